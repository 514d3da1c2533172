// Fuzz target: ramp text of arbitrary bytes reads as at most 255 stops in order, whose own text
// reads again without a fault as stops of the same colours.
#include "fuzz-engine-support.h"
#include "render/gradient-fill.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzStartEngine();
    KwStringRef text;
    FuzzRequire(KwStringCreateWithNativeChars(data, uindex_t(size), text));
    KwGradientStop* stops = nullptr;
    uint32_t count = 0;
    KwGradientRampParse(text, stops, count);
    KwValueRelease(text);
    FuzzRequire(count <= kKwGradientRampMaxStops && (count == 0) == (stops == nullptr));
    for (uint32_t i = 0; i < count; i++)
        FuzzRequire(stops[i].offset <= 65535 && (i == 0 || stops[i - 1].offset <= stops[i].offset));
    KwStringRef written;
    FuzzRequire(KwGradientRampFormat(stops, count, written));
    KwGradientStop* again = nullptr;
    uint32_t again_count = 0;
    FuzzRequire(KwGradientRampParse(written, again, again_count));
    FuzzRequire(again_count == count);
    for (uint32_t i = 0; i < count; i++) {
        int64_t drift = int64_t(again[i].offset) - int64_t(stops[i].offset);
        FuzzRequire(again[i].color == stops[i].color && drift >= -1 && drift <= 1);
    }
    KwValueRelease(written);
    delete[] stops;
    delete[] again;
    FuzzDropPendingError();
    return 0;
}
