// Dates and times: broken-down records in local and universal time, and seconds since 1970.
#include "system/date-time.h"

#include <cmath>
#include <cstdint>
#include <ctime>

// Seconds since 1970 of broken-down fields read as universal time, months out of range carried
// into the year (as timegm does, which not every C library has).
static int64_t CivilSeconds(const struct tm& fields) {
    int64_t year = int64_t(fields.tm_year) + 1900 + fields.tm_mon / 12;
    int64_t month = fields.tm_mon % 12;
    if (month < 0) {
        month += 12;
        year -= 1;
    }
    // Days from 1970-01-01 of the first of the month, counting years from March.
    int64_t shifted = month < 2 ? year - 1 : year;
    int64_t era = (shifted >= 0 ? shifted : shifted - 399) / 400;
    int64_t year_of_era = shifted - era * 400;
    int64_t day_of_year = (153 * (month < 2 ? month + 10 : month - 2) + 2) / 5;
    int64_t day_of_era = year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
    int64_t days = era * 146097 + day_of_era - 719468 + (fields.tm_mday - 1);
    return ((days * 24 + fields.tm_hour) * 60 + fields.tm_min) * 60 + fields.tm_sec;
}

// The offset from universal time is how far the local fields run ahead of the moment.
static void DateOfTm(const struct tm& broken_down, time_t seconds, KwDateTime& r_date) {
    r_date.year = broken_down.tm_year + 1900;
    r_date.month = broken_down.tm_mon + 1;
    r_date.day = broken_down.tm_mday;
    r_date.hour = broken_down.tm_hour;
    r_date.minute = broken_down.tm_min;
    r_date.second = broken_down.tm_sec;
    r_date.bias = int32_t((CivilSeconds(broken_down) - int64_t(seconds)) / 60);
}

// The fields as the C library takes them, daylight saving left for the system to decide; false
// for a year before 1970 or one whose field (an int, counted from 1900) would overflow, and for a
// month that cannot be counted from 0.
static bool TmOfDate(const KwDateTime& date, struct tm& r_broken_down) {
    if (date.year < 1970 || date.year > 100000000 || date.month == INT32_MIN)
        return false;
    r_broken_down = {};
    r_broken_down.tm_year = date.year - 1900;
    r_broken_down.tm_mon = date.month - 1;
    r_broken_down.tm_mday = date.day;
    r_broken_down.tm_hour = date.hour;
    r_broken_down.tm_min = date.minute;
    r_broken_down.tm_sec = date.second;
    r_broken_down.tm_isdst = -1;
    return true;
}

// The record of a moment in local or universal time (offset 0).
static bool DateOfSeconds(time_t seconds, bool universal, KwDateTime& r_date) {
    struct tm broken_down;
    if ((universal ? gmtime_r(&seconds, &broken_down) : localtime_r(&seconds, &broken_down)) ==
        nullptr)
        return false;
    DateOfTm(broken_down, seconds, r_date);
    if (universal)
        r_date.bias = 0;
    return true;
}

static bool UniversalSecondsOfDate(const KwDateTime& date, time_t& r_seconds) {
    struct tm broken_down;
    if (!TmOfDate(date, broken_down))
        return false;
    broken_down.tm_isdst = 0;
    int64_t seconds = CivilSeconds(broken_down);
    if (seconds < 0)
        return false;
    r_seconds = time_t(seconds);
    return true;
}

bool KwS_getlocaltime(KwDateTime& r_date) {
    return DateOfSeconds(time(nullptr), false, r_date);
}

bool KwS_datetimetolocal(KwDateTime& x_date) {
    time_t seconds;
    return UniversalSecondsOfDate(x_date, seconds) && DateOfSeconds(seconds, false, x_date);
}

bool KwS_datetimetouniversal(KwDateTime& x_date) {
    struct tm broken_down;
    if (!TmOfDate(x_date, broken_down))
        return false;
    time_t seconds = mktime(&broken_down);
    return seconds >= 0 && DateOfSeconds(seconds, true, x_date);
}

bool KwS_datetimetoseconds(const KwDateTime& date, double& r_seconds) {
    time_t seconds;
    if (!UniversalSecondsOfDate(date, seconds))
        return false;
    r_seconds = double(seconds);
    return true;
}

bool KwS_secondstodatetime(double seconds, KwDateTime& r_date) {
    double rounded = std::floor(seconds + 0.5);
    // Beyond the years a record can hold (or not a number): the nearest representable moment.
    constexpr double kLimit = 1e15;
    if (!(rounded > -kLimit))
        rounded = -kLimit;
    if (rounded > kLimit)
        rounded = kLimit;
    return DateOfSeconds(time_t(rounded), true, r_date);
}

bool KwDateTimeFormatBias(int32_t bias, KwStringRef& r_text) {
    int64_t magnitude = bias < 0 ? -int64_t(bias) : bias;
    return KwStringFormat(r_text, "%c%02d%02d", bias < 0 ? '-' : '+', int(magnitude / 60),
                          int(magnitude % 60));
}
