// Fuzz target: arbitrary UTF-8 text as the text of a menu under each menu mode. Every line gives
// one item whose mnemonic lies within its label and whose accelerator names a known key; the
// path finder visits as many lines as it is asked for; and a button builds its menu stacks from
// the text and frees them again.
#include "base/name-constants.h"
#include "controls/button.h"
#include "controls/menu-text.h"
#include "fuzz-engine-support.h"
#include "objects/object-pool.h"

#include <algorithm>

namespace {
constexpr uint8_t kModes[] = {0, 1, 7, 8, 9, 10, 11};

class Checker : public KwMenuParseCallback {
  public:
    bool addItem(const KwMenuItem& item) override {
        FuzzRequire(item.mnemonic <= item.label.size());
        FuzzRequire(item.accelerator_name.empty() || KwKeyCodeFromName(item.accelerator_name) != 0);
        FuzzRequire(item.accelerator_key != 0 || item.accelerator_modifiers == 0);
        FuzzRequire(!item.tag.empty() || item.label.empty());
        KwMenuAcceleratorText(item);
        lines++;
        return false;
    }
    uint32_t lines = 0;
};

bool StartEngine() {
    FuzzStartEngine();
    KwInitializeNames();
    return KwObjectPoolInitialize();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool s_started = StartEngine();
    FuzzRequire(s_started);
    KwStringRef text;
    FuzzRequire(KwStringCreateWithBytes(data, uindex_t(size), kKwStringEncodingUTF8, false, text));
    for (uint8_t mode : kModes) {
        Checker checker;
        KwMenuParseString(text, checker, mode);
        for (uint32_t n : {1u, checker.lines, checker.lines + 1}) {
            std::u16string path;
            uint32_t visited = 0;
            KwMenuFindItemPath(text, mode, n, path, visited);
            FuzzRequire(visited == std::min(n, checker.lines));
        }
    }
    // The builder's levels and stacks over the same text, in a pulldown and a popup button.
    for (uint8_t mode : {uint8_t(kKwButtonMenuModePulldown), uint8_t(kKwButtonMenuModePopup)}) {
        auto* button = new KwButton;
        button->setStyleValue(kKwButtonStyleMenu);
        button->menu_mode_ = mode;
        button->assignMenuText(text);
        button->findMenu(false);
        button->freeMenu(true);
        delete button;
    }
    KwValueRelease(text);
    KwObjectPoolDrain();
    FuzzDropPendingError();
    return 0;
}
