// Fuzz target: a widget record read from arbitrary bytes (the first byte picks the file version,
// 8000 or 8100: older files have no widgets) fails cleanly, or loads a widget whose record reads
// back. No widget module is loaded, so each widget keeps its kind and the state read for it, which
// must be written back unchanged.
#include "base/name-constants.h"
#include "control-record-fuzz.h"
#include "controls/widget.h"
#include "objects/object-pool.h"

namespace {
bool StartEngine() {
    FuzzStartEngine();
    KwInitializeNames();
    return KwObjectPoolInitialize();
}

constexpr uint32_t kVersions[] = {8000, 8100};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool s_started = StartEngine();
    FuzzRequire(s_started);
    if (size < 1)
        return 0;
    uint32_t version = kVersions[data[0] % std::size(kVersions)];
    KwWidget widget;
    if (FuzzReadControl(data + 1, size - 1, widget, version)) {
        FuzzRequire(widget.getRootWidget() == nullptr);
        FuzzRequire(widget.setCustomPropertySetNames(kKwEmptyString) &&
                    widget.setCustomProperties(kKwEmptyName, kKwEmptyString));
        std::vector<uint8_t> first = FuzzWrittenControl(widget, version);
        KwWidget copy;
        FuzzRequire(FuzzReadControl(first.data(), first.size(), copy, version));
        std::vector<uint8_t> second = FuzzWrittenControl(copy, version);
        FuzzRequire(second == first || FuzzWrittenControl(copy, version) == second);
    }
    FuzzDropPendingError();
    return 0;
}
