// Case changes of mutable strings: folding, lower case and upper case.
#include "foundation-memory.h"
#include "foundation-string-edit.h"
#include "foundation-unicode-text.h"
#include "string-edit-internal.h"

#include <array>
#include <cstring>

// Native text maps byte by byte, whatever the locale.
static void MapNative(KwStringRecord* string, const std::array<char_t, 256>& table) {
    char_t* chars = KwStringNativeChars(string);
    for (uindex_t i = 0; i < string->length; i++)
        chars[i] = table[chars[i]];
    KwStringFinishNativeEdit(string);
}

// UTF-16 text maps into a new buffer, whose length may differ (one German sharp s upper-cases to two
// letters); the result is analysed again, since case changes can add or remove native forms.
template <typename Map> static bool MapUnicode(KwStringRecord* string, Map map) {
    unichar_t* mapped;
    uindex_t mapped_count;
    if (!map(KwStringUnicodeChars(string), string->length, mapped, mapped_count))
        return false;
    unichar_t* units;
    bool allocated = KwMemoryNewArray(mapped_count + 1, units);
    if (allocated) {
        std::memcpy(units, mapped, size_t(mapped_count) * sizeof(unichar_t));
        KwStringTakeBuffer(string, units, mapped_count, mapped_count + 1, true);
        KwStringFinishUnicodeEdit(string, false, true);
    }
    KwMemoryDeallocate(mapped);
    return allocated;
}

extern "C" bool KwStringFold(KwStringRef string_ref, KwStringOptions option) {
    KwStringRecord* string = KwStringBeginEdit(string_ref);
    if (string == nullptr)
        return false;
    if (option != kKwStringOptionCaseless && option != kKwStringOptionFolded)
        return true;
    if (KwStringRecordIsNative(string)) {
        MapNative(string, kKwStringNativeLowercase);
        return true;
    }
    return MapUnicode(string, KwUnicodeFold);
}

extern "C" bool KwStringLowercase(KwStringRef string_ref, KwLocaleRef locale) {
    KwStringRecord* string = KwStringBeginEdit(string_ref);
    if (string == nullptr)
        return false;
    if (KwStringRecordIsNative(string)) {
        MapNative(string, kKwStringNativeLowercase);
        return true;
    }
    return MapUnicode(string, [locale](const unichar_t* units, uindex_t count, unichar_t*& r_units, uindex_t& r_count) {
        return KwUnicodeLowercase(locale, units, count, r_units, r_count);
    });
}

extern "C" bool KwStringUppercase(KwStringRef string_ref, KwLocaleRef locale) {
    KwStringRecord* string = KwStringBeginEdit(string_ref);
    if (string == nullptr)
        return false;
    if (KwStringRecordIsNative(string)) {
        MapNative(string, kKwStringNativeUppercase);
        return true;
    }
    return MapUnicode(string, [locale](const unichar_t* units, uindex_t count, unichar_t*& r_units, uindex_t& r_count) {
        return KwUnicodeUppercase(locale, units, count, r_units, r_count);
    });
}
