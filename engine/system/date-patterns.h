// The pattern engine every date and time passes through: a record formatted as text by a
// pattern, text read into a record by a pattern, and the calendar rules both rely on.
#pragma once

#include "system/date-locale.h"
#include "system/date-time.h"

// A pattern is text with "%" conversions ("%d", "%#d": "#" drops the zero padding when
// formatting). Its first character may be a mode mark, never output nor matched: "!" reads the
// text strictly; "^" lets a lenient read skip a failed conversion and end before the pattern's
// last conversion (a short date whose year is left out).

// The fields a parse read, ORed into the caller's flags.
enum : uint32_t {
    kKwDateFieldYear = 1,
    kKwDateFieldMonth = 2,
    kKwDateFieldDay = 4,
    kKwDateFieldHour = 8,
    kKwDateFieldMinute = 16,
    kKwDateFieldSecond = 32,
};

// The two-digit years below this become 20xx, the others 19xx, unless a script sets its own.
constexpr int32_t kKwDefaultCenturyCutOff = 35;

// The English table: made by KwDateTimeInitialize (or on first use) and released by
// KwDateTimeFinalize. Null only when its strings cannot be made.
bool KwDateTimeInitialize();
void KwDateTimeFinalize();
const KwDateTimeLocale* KwDateTimeEnglishLocale();
// The fixed patterns of internet dates ("Tue, 15 Jan 2024 10:30:00 -0500") and of date items
// ("2024,1,15,10,30,0,2": year, month, day, hour, minute, second, weekday); null as above.
KwStringRef KwDateTimeInternetPattern();
KwStringRef KwDateTimeItemsPattern();

// The record as text by the pattern, names from the locale; the record is not converted.
bool KwDateTimeFormat(const KwDateTime& date, const KwDateTimeLocale& locale, KwStringRef pattern,
                      KwStringRef& r_text);
// Reads the input from x_position by the pattern. On success the fields read are written into
// x_date (its bias always: 0 when the pattern read none), x_position is advanced and the fields'
// flags are ORed into x_flags; the input need not be read to its end. On failure nothing is
// written. A number of more than nine digits fails the parse.
bool KwDateTimeParse(const KwDateTimeLocale& locale, int32_t century_cut_off, bool lenient,
                     KwStringRef pattern, KwStringRef input, uindex_t& x_position,
                     KwDateTime& x_date, uint32_t& x_flags);

// 1 (Sunday) to 7 by the Gregorian calendar.
int32_t KwDateTimeWeekDay(const KwDateTime& date);
// Carries fields out of their range into the larger ones, both ways (-1 second is the last
// second of the minute before; day 0 is the last day of the month before). The bias stays.
void KwDateTimeNormalize(KwDateTime& x_date);
// Month 1-12, day within the month, hour 0-23, minute and second 0-59.
bool KwDateTimeValidate(const KwDateTime& date);
bool KwDateTimeIsLeapYear(int32_t year);
