// Dates and times: broken-down records in local and universal time, and seconds since 1970.
#include "system/date-time.h"

#include <cmath>
#include <ctime>

static void DateOfTm(const struct tm& broken_down, KwDateTime& r_date) {
    r_date.year = broken_down.tm_year + 1900;
    r_date.month = broken_down.tm_mon + 1;
    r_date.day = broken_down.tm_mday;
    r_date.hour = broken_down.tm_hour;
    r_date.minute = broken_down.tm_min;
    r_date.second = broken_down.tm_sec;
    r_date.bias = int32_t(broken_down.tm_gmtoff / 60);
}

// The fields as the C library takes them; daylight saving left for the system to decide.
static struct tm TmOfDate(const KwDateTime& date) {
    struct tm broken_down = {};
    broken_down.tm_year = date.year - 1900;
    broken_down.tm_mon = date.month - 1;
    broken_down.tm_mday = date.day;
    broken_down.tm_hour = date.hour;
    broken_down.tm_min = date.minute;
    broken_down.tm_sec = date.second;
    broken_down.tm_isdst = -1;
    return broken_down;
}

static bool LocalDateOfSeconds(time_t seconds, KwDateTime& r_date) {
    struct tm broken_down;
    if (localtime_r(&seconds, &broken_down) == nullptr)
        return false;
    DateOfTm(broken_down, r_date);
    return true;
}

static bool UniversalDateOfSeconds(time_t seconds, KwDateTime& r_date) {
    struct tm broken_down;
    if (gmtime_r(&seconds, &broken_down) == nullptr)
        return false;
    DateOfTm(broken_down, r_date);
    r_date.bias = 0;
    return true;
}

// The year limit keeps the tm_year field (an int) from overflowing.
static bool UniversalSecondsOfDate(const KwDateTime& date, time_t& r_seconds) {
    if (date.year < 1970 || date.year > 100000000)
        return false;
    struct tm broken_down = TmOfDate(date);
    broken_down.tm_isdst = 0;
    r_seconds = timegm(&broken_down);
    return r_seconds >= 0;
}

bool KwS_getlocaltime(KwDateTime& r_date) { return LocalDateOfSeconds(time(nullptr), r_date); }

bool KwS_datetimetolocal(KwDateTime& x_date) {
    time_t seconds;
    return UniversalSecondsOfDate(x_date, seconds) && LocalDateOfSeconds(seconds, x_date);
}

bool KwS_datetimetouniversal(KwDateTime& x_date) {
    if (x_date.year < 1970 || x_date.year > 100000000)
        return false;
    struct tm broken_down = TmOfDate(x_date);
    time_t seconds = mktime(&broken_down);
    return seconds >= 0 && UniversalDateOfSeconds(seconds, x_date);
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
    return UniversalDateOfSeconds(time_t(rounded), r_date);
}

bool KwDateTimeFormatBias(int32_t bias, KwStringRef& r_text) {
    int64_t magnitude = bias < 0 ? -int64_t(bias) : bias;
    return KwStringFormat(r_text, "%c%02d%02d", bias < 0 ? '-' : '+', int(magnitude / 60),
                          int(magnitude % 60));
}
