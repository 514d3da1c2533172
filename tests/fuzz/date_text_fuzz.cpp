// Fuzz target: arbitrary text read as a date. The bytes up to the first zero byte are a pattern
// that reads the rest, strictly and leniently; the whole input is then converted as a script's
// convert would, from every form to seconds and back to a date. Whatever reads must format again,
// and a parse writes nothing unless it succeeds.
#include "fuzz-engine-support.h"
#include "base/script-run-globals.h"
#include "exec/exec-context.h"
#include "exec/exec-date-time.h"
#include "script/variable.h"
#include "system/date-patterns.h"

#include <cstring>

static KwStringRef Text(const uint8_t* bytes, size_t size) {
    KwStringRef text = nullptr;
    FuzzRequire(KwStringCreateWithNativeChars(reinterpret_cast<const char_t*>(bytes),
                                              uindex_t(size), text));
    return text;
}

static void ReadByPattern(KwStringRef pattern, KwStringRef text) {
    const KwDateTimeLocale& english = *KwDateTimeEnglishLocale();
    for (bool lenient : {false, true}) {
        KwDateTime date = {-7, -7, -7, -7, -7, -7, -7};
        uindex_t position = 0;
        uint32_t flags = 0;
        if (!KwDateTimeParse(english, kKwDefaultCenturyCutOff, lenient, pattern, text, position,
                             date, flags)) {
            FuzzRequire(position == 0 && flags == 0 && date.year == -7 && date.bias == -7);
            continue;
        }
        FuzzRequire(position <= KwStringGetLength(text) && flags < 64);
        KwDateTimeNormalize(date);
        FuzzRequire(date.month >= 1 && date.month <= 12 && date.day >= 1 && date.hour >= 0 &&
                    date.hour < 24 && date.minute >= 0 && date.minute < 60 && date.second >= 0 &&
                    date.second < 60);
        KwStringRef formatted = nullptr;
        FuzzRequire(KwDateTimeFormat(date, english, pattern, formatted));
        KwValueRelease(formatted);
    }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzStartEngine();
    static bool s_ready = (KwDateTimeInitialize() && KwVariableCreate(Kwresult), true);
    (void)s_ready;
    const uint8_t* zero = static_cast<const uint8_t*>(std::memchr(data, 0, size));
    size_t pattern_size = zero != nullptr ? size_t(zero - data) : size;
    KwStringRef pattern = Text(data, pattern_size);
    KwStringRef rest = Text(data + (zero != nullptr ? pattern_size + 1 : size),
                            zero != nullptr ? size - pattern_size - 1 : 0);
    ReadByPattern(pattern, rest);
    KwValueRelease(pattern);
    KwValueRelease(rest);

    KwStringRef text = Text(data, size);
    KwExecContext ctxt(nullptr, nullptr, nullptr);
    const KwDateFormatPair sources[] = {{0, 0}, {6, 0}, {15, 0}, {12, 8}, {14, 10}, {1015, 0}};
    for (KwDateFormatPair from : sources) {
        KwStringRef seconds = nullptr;
        if (!KwDateTimeConvert(ctxt, text, from, {kKwDateFormatSeconds, 0}, seconds))
            continue;
        KwStringRef date = nullptr;
        // Seconds written from a date read as seconds again.
        FuzzRequire(KwDateTimeConvert(ctxt, seconds, {kKwDateFormatSeconds, 0}, {14, 10}, date));
        KwValueRelease(date);
        KwValueRelease(seconds);
    }
    KwValueRelease(text);
    FuzzDropPendingError();
    return 0;
}
