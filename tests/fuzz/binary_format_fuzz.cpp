// Fuzz target: a format of letters and outside bytes given to binaryDecode, and the same format
// given to binaryEncode and format over a few values. The first byte is the format's length; the
// format follows, then the data.
#include "base/script-error-globals.h"
#include "exec/exec-context.h"
#include "exec/exec-filters.h"
#include "exec/exec-strings.h"
#include "fuzz-engine-support.h"

#include <algorithm>

namespace {

constexpr uint32_t kSlots = 8;

void Decode(KwStringRef format, KwDataRef data) {
    KwExecContext ctxt(nullptr, nullptr, nullptr);
    KwValueRef slots[kSlots];
    int32_t stored = -1;
    KwFiltersEvalBinaryDecode(ctxt, format, data, slots, kSlots, stored);
    uint32_t filled = 0;
    for (KwValueRef slot : slots)
        if (slot != nullptr) {
            filled += 1;
            KwValueRelease(slot);
        }
    // A failure leaves every slot empty; a success counts every filled slot, and the ones x passed
    // over.
    FuzzRequire(ctxt.hasError() ? filled == 0 && stored == -1
                                : int32_t(filled) <= stored && stored <= int32_t(kSlots));
}

void Encode(KwStringRef format, KwValueRef* values, uint32_t count) {
    KwExecContext ctxt(nullptr, nullptr, nullptr);
    KwDataRef packed = nullptr;
    KwFiltersEvalBinaryEncode(ctxt, format, values, count, packed);
    FuzzRequire(ctxt.hasError() == (packed == nullptr));
    if (packed != nullptr)
        KwValueRelease(packed);
    KwExecContext format_ctxt(nullptr, nullptr, nullptr);
    KwStringRef formatted = nullptr;
    KwStringsEvalFormat(format_ctxt, format, values, count, formatted);
    FuzzRequire(format_ctxt.hasError() == (formatted == nullptr));
    if (formatted != nullptr)
        KwValueRelease(formatted);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    static bool s_started = (FuzzStartEngine(), KwScriptErrorListsCreate(), true);
    (void)s_started;
    if (size == 0)
        return 0;
    size_t format_length = std::min<size_t>(bytes[0], size - 1);
    KwStringRef format, text;
    KwDataRef data;
    FuzzRequire(KwStringCreateWithNativeChars(reinterpret_cast<const char_t*>(bytes + 1),
                                              uindex_t(format_length), format));
    const uint8_t* rest = bytes + 1 + format_length;
    uindex_t rest_length = uindex_t(size - 1 - format_length);
    FuzzRequire(KwDataCreateWithBytes(rest, rest_length, data));
    FuzzRequire(KwStringCreateWithNativeChars(reinterpret_cast<const char_t*>(rest), rest_length,
                                              text));
    Decode(format, data);
    KwValueRef values[] = {text, KwSTR("12"), KwSTR("-2.5"), KwSTR("0101"), data};
    Encode(format, values, sizeof values / sizeof values[0]);
    KwValueRelease(format);
    KwValueRelease(text);
    KwValueRelease(data);
    Kwexecutionerrors.clear();
    FuzzDropPendingError();
    return 0;
}
