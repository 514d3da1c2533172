// Fuzz target: arbitrary UTF-8 text read as a style list, and cut into the runs fonts measure in.
// A word that parses formats as a list that parses again; runs cover the text exactly, forward
// and from the end, and never end inside a surrogate pair.
#include "fuzz-engine-support.h"
#include "base/name-constants.h"
#include "base/script-error-globals.h"
#include "base/text-style.h"
#include "text/font-runs.h"

static void ReadStyleList(KwStringRef text) {
    uint16_t style;
    if (!KwTextAttributeParse(kKwTextAttributeTextStyle, text, style))
        return;
    KwStringRef list = nullptr;
    FuzzRequire(KwTextAttributeFormat(kKwTextAttributeTextStyle, style, list));
    uint16_t again;
    FuzzRequire(KwTextAttributeParse(kKwTextAttributeTextStyle, list, again));
    KwValueRelease(list);
}

static bool IsLowSurrogate(unichar_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }
static bool IsHighSurrogate(unichar_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }

static void CutIntoRuns(const unichar_t* units, uindex_t count) {
    for (bool reverse : {false, true}) {
        uindex_t done = 0;
        while (done < count) {
            uindex_t left = count - done;
            const unichar_t* rest = reverse ? units : units + done;
            uindex_t run = KwFontNextRunLength(rest, left, reverse);
            FuzzRequire(run >= 1 && run <= left);
            // The boundary the run leaves inside the text splits no pair.
            uindex_t boundary = reverse ? left - run : done + run;
            if (boundary > 0 && boundary < count)
                FuzzRequire(!(IsHighSurrogate(units[boundary - 1]) && IsLowSurrogate(units[boundary])));
            done += run;
        }
    }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzStartEngine();
    static bool s_names = (KwInitializeNames(), KwScriptErrorListsCreate(), true);
    (void)s_names;
    KwStringRef text;
    FuzzRequire(KwStringCreateWithBytes(data, uindex_t(size), kKwStringEncodingUTF8, false, text));
    ReadStyleList(text);
    Kwexecutionerrors.clear();
    const unichar_t* units = KwStringGetCharPtr(text);
    if (units != nullptr)
        CutIntoRuns(units, KwStringGetLength(text));
    KwValueRelease(text);
    FuzzDropPendingError();
    return 0;
}
