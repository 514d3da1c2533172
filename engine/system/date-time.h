// Dates and times: broken-down records in local and universal time, and seconds since 1970.
#pragma once

#include "foundation.h"

// One moment as a calendar date and a time of day, with its offset from universal time in
// minutes east (daylight saving included; 0 for a universal-time record).
struct KwDateTime {
    int32_t year;
    int32_t month; // 1-12
    int32_t day;   // 1-31
    int32_t hour;  // 0-23
    int32_t minute;
    int32_t second;
    int32_t bias;
};

// Seconds are 64-bit throughout, so dates beyond 2038 convert both ways. A date "cannot be
// represented" when it lies before 1970 or its seconds do not fit the system's time.

// The current local date and time with its offset.
bool KwS_getlocaltime(KwDateTime& r_date);
// A universal record rewritten as local time with its offset.
bool KwS_datetimetolocal(KwDateTime& x_date);
// A local record (its offset ignored: the system decides whether daylight saving applies)
// rewritten as universal time.
bool KwS_datetimetouniversal(KwDateTime& x_date);
// A universal record (its offset ignored) as seconds since 1970.
bool KwS_datetimetoseconds(const KwDateTime& date, double& r_seconds);
// Seconds since 1970, rounded to the nearest second (halves up), as a universal record.
bool KwS_secondstodatetime(double seconds, KwDateTime& r_date);
// The offset as text, sign and four digits of hours and minutes: 330 is "+0530", -300 "-0500".
bool KwDateTimeFormatBias(int32_t bias, KwStringRef& r_text);
