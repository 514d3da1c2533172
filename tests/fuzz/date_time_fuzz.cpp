// Fuzz target: arbitrary bytes as a moment in seconds, an offset from universal time and a date
// or time picture: the date and time conversions and the picture readers take any of them.
#include "fuzz-support.h"
#include "system/date-locale.h"
#include "system/date-time.h"

#include <cmath>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzStartFoundation();
    double seconds = 0;
    int32_t bias = 0;
    if (size >= sizeof seconds + sizeof bias) {
        std::memcpy(&seconds, data, sizeof seconds);
        std::memcpy(&bias, data + sizeof seconds, sizeof bias);
        data += sizeof seconds + sizeof bias;
        size -= sizeof seconds + sizeof bias;
    }
    KwDateTime date{};
    if (KwS_secondstodatetime(seconds, date)) {
        // A moment from 1970 on comes back as the same whole second, halves rounded up (the
        // records reach before 1970 and clamp far moments; seconds start at 1970).
        double rounded = std::floor(seconds + 0.5), again = 0;
        if (KwS_datetimetoseconds(date, again) && rounded >= 0 && rounded <= 1e15)
            FuzzRequire(again == rounded);
        KwDateTime local = date;
        if (KwS_datetimetolocal(local))
            KwS_datetimetouniversal(local);
    }
    KwStringRef text = nullptr;
    if (KwDateTimeFormatBias(bias, text))
        KwValueRelease(text);
    for (bool date_picture : {true, false}) {
        KwStringRef picture;
        FuzzRequire(KwStringCreateWithNativeChars(reinterpret_cast<const char_t*>(data),
                                                  uindex_t(size), picture));
        KwStringRef format =
            date_picture ? KwDatePictureToFormat(picture) : KwTimePictureToFormat(picture);
        if (format != nullptr)
            KwValueRelease(format);
    }
    FuzzDropPendingError();
    return 0;
}
