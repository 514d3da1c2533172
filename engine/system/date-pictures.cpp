// Windows date and time pictures translated into the engine's "%"-style formats.
#include "system/date-locale.h"

namespace {

// The formats of a run of one picture letter by its length (1 to 4); null drops the run.
struct PictureLetter {
    unichar_t letter;
    const char* formats[4];
};

constexpr PictureLetter kDateLetters[] = {
    {'d', {"%#d", "%d", "%a", "%A"}},
    {'M', {"%#m", "%m", "%b", "%B"}},
    {'y', {"%#y", "%y", nullptr, "%Y"}},
};

constexpr PictureLetter kTimeLetters[] = {
    {'H', {"%#H", "%H", nullptr, nullptr}},
    {'h', {"%#I", "%I", nullptr, nullptr}},
    {'m', {"%#M", "%M", nullptr, nullptr}},
    {'s', {"%#S", "%S", nullptr, nullptr}},
};

// Quoted text is copied without its quotes (an unterminated quote runs to the end); a run of a
// table letter becomes its format; a run of "t" of any length is "%p" when am_pm is set; every
// other character is copied.
template <size_t N>
KwStringRef ConvertPicture(KwStringRef picture, const PictureLetter (&letters)[N], bool am_pm) {
    KwStringRef format = nullptr;
    bool made = KwStringCreateMutable(0, format);
    uindex_t length = KwStringGetLength(picture);
    for (uindex_t index = 0; made && index < length;) {
        unichar_t character = KwStringGetCharAtIndex(picture, index);
        uindex_t run = 1;
        while (index + run < length && KwStringGetCharAtIndex(picture, index + run) == character)
            run++;
        if (character == '\'') {
            uindex_t end = index + 1;
            while (end < length && KwStringGetCharAtIndex(picture, end) != '\'')
                end++;
            made = KwStringAppendSubstring(format, picture, index + 1, end - index - 1);
            index = end + 1;
            continue;
        }
        const PictureLetter* letter = nullptr;
        for (const PictureLetter& row : letters)
            if (row.letter == character)
                letter = &row;
        if (letter != nullptr) {
            if (run <= 4 && letter->formats[run - 1] != nullptr)
                made = KwStringAppendFormat(format, "%s", letter->formats[run - 1]);
            index += run;
        } else if (am_pm && character == 't') {
            made = KwStringAppendFormat(format, "%%p");
            index += run;
        } else {
            made = KwStringAppendChar(format, character);
            index += 1;
        }
    }
    KwValueRelease(picture);
    KwStringRef result = nullptr;
    if (format != nullptr && (!made || !KwStringCopyAndRelease(format, result))) {
        KwValueRelease(format);
        return nullptr;
    }
    return result;
}

} // namespace

KwStringRef KwDatePictureToFormat(KwStringRef picture) {
    return ConvertPicture(picture, kDateLetters, false);
}

KwStringRef KwTimePictureToFormat(KwStringRef picture) {
    return ConvertPicture(picture, kTimeLetters, true);
}
