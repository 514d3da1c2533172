// The user's date conventions: day and month names, AM and PM, and date and time formats.
#pragma once

#include "foundation.h"

#ifdef _WIN32
// A locale by its name ("en-US"), as the system's locale items are read.
using KwSystemLocale = const wchar_t*;
#else
#include <locale.h>
using KwSystemLocale = locale_t;
#endif

// The 47 strings of the record, in their fixed order. Formats are the engine's "%"-style date
// formats ("%#" marks a field without a leading zero); the "^" and "!" prefixes are read by the
// date functions of the language.
enum KwDateTimeLocaleIndex : uint32_t {
    kKwLocaleWeekdayNames = 0,             // 7 full names, Sunday first
    kKwLocaleAbbreviatedWeekdayNames = 7,  // 7
    kKwLocaleMonthNames = 14,              // 12 full names, January first
    kKwLocaleAbbreviatedMonthNames = 26,   // 12
    kKwLocaleShortDateFormat = 38,         // "^" and the short date
    kKwLocaleAbbreviatedDateFormat = 39,
    kKwLocaleLongDateFormat = 40,
    kKwLocaleShortTimeFormat = 41,         // "!" and the time without seconds
    kKwLocaleLongTimeFormats = 42,         // 3 times "!" and the time with seconds
    kKwLocaleAMDesignator = 45,
    kKwLocalePMDesignator = 46,
    kKwLocaleStringCount = 47,
};

// Every entry is a string (the empty string for an item the locale does not give).
struct KwDateTimeLocale {
    KwStringRef strings[kKwLocaleStringCount];
};

// The user's record, read from the environment's locale on first use and kept for the life of
// the process; null when it cannot be made.
const KwDateTimeLocale* KwS_getdatetimelocale();
// The record of one locale into empty entries (the caller releases them); false when a string
// cannot be made.
bool KwDateTimeLocaleFill(KwSystemLocale locale, KwDateTimeLocale& r_record);
// The foundation locale of the user's locale; the basic locale when the environment names none.
KwLocaleRef KwS_getsystemlocale();

// What each host gives the two above: the user's locale for KwDateTimeLocaleFill (false when it
// cannot be had) and its release, and the name of the user's language ("de_DE" here, "de-DE" on
// Windows; false when the environment names none).
bool KwSystemLocaleOpenUser(KwSystemLocale& r_locale);
void KwSystemLocaleCloseUser(KwSystemLocale locale);
bool KwSystemLocaleUserLanguage(KwStringRef& r_name);

// Windows date and time pictures ("dddd, MMMM d, yyyy", "h:mm:ss tt") as engine formats. Each
// takes over the picture's reference and gives a new string (null when it cannot be made).
KwStringRef KwDatePictureToFormat(KwStringRef picture);
KwStringRef KwTimePictureToFormat(KwStringRef picture);
