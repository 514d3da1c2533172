// The date and time pattern engine: the English table, formatting, parsing and the calendar.
#include "system/date-patterns.h"

#include <cstdio>
#include <initializer_list>
#include <string>

namespace {

// Formats and parses dates by "%" patterns with names from a locale record, and does the calendar
// sums behind them. The English strings and two fixed patterns live in one static table, built on
// first demand and released by KwDateTimeFinalize, so pointers taken from the getters are good
// only until then. Parsing checks which fields occur together but not their ranges;
// KwDateTimeNormalize carries values that are out of range and KwDateTimeValidate rejects them.
constexpr const char* kEnglishStrings[kKwLocaleStringCount] = {
    "Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday",
    "Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat",
    "January", "February", "March", "April", "May", "June", "July", "August", "September",
    "October", "November", "December",
    "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec",
    "^%#m/%#d/%y", "%a, %b %#d, %#Y", "%A, %B %#d, %#Y",
    "!%#I:%M %p", "!%#I:%M:%S %p", "!%H:%M", "!%H:%M:%S",
    "AM", "PM",
};

// Holds one reference to each string; made is set only once all of them exist.
struct EnglishTable {
    KwDateTimeLocale locale;
    KwStringRef internet;
    KwStringRef items;
    bool made;
};
EnglishTable s_english = {};

// Also works on a half-built table: entries not yet made are null and are skipped, and clearing
// the rest lets a later initialization start afresh.
void ReleaseEnglish() {
    for (KwStringRef& entry : s_english.locale.strings)
        if (entry != nullptr)
            KwValueRelease(entry), entry = nullptr;
    for (KwStringRef* pattern : {&s_english.internet, &s_english.items})
        if (*pattern != nullptr)
            KwValueRelease(*pattern), *pattern = nullptr;
    s_english.made = false;
}

using Text = std::u16string;

Text CharsOf(KwStringRef string) {
    Text chars(KwStringGetLength(string), u'\0');
    KwStringGetChars(string, 0, uindex_t(chars.size()), chars.data());
    return chars;
}

void AppendString(Text& x_out, KwStringRef string) {
    size_t at = x_out.size();
    x_out.resize(at + KwStringGetLength(string));
    KwStringGetChars(string, 0, uindex_t(x_out.size() - at), x_out.data() + at);
}

void AppendNumber(Text& x_out, const char* format, long long value) {
    char digits[32];
    int count = snprintf(digits, sizeof digits, format, value);
    for (int index = 0; index < count; index++)
        x_out.push_back(char16_t(digits[index]));
}

// Tab, line feed, vertical tab, form feed, carriage return and space; no other Unicode space
// counts.
bool IsWhite(unichar_t c) {
    return (c >= 9 && c <= 13) || c == 32;
}

bool IsDigit(unichar_t c) {
    return c >= '0' && c <= '9';
}

// Rounds down for a positive d, where C++ division cuts towards zero. -1 / 60 is 0 with remainder
// -1, so the result is -1; -60 / 60 has no remainder and stays -1.
int64_t FloorDivide(int64_t n, int64_t d) {
    return n / d - (n % d < 0 ? 1 : 0);
}

bool IsLeap(int64_t year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// The month must already be 1 to 12, since it indexes the table.
int64_t MonthLength(int64_t year, int64_t month) {
    constexpr int64_t kLengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeap(year) ? 29 : kLengths[month - 1];
}

// The first of count names from index first that the input shows at position, each compared
// over its own length, caseless; its index from first, or -1. Empty names never match.
int MatchName(const KwDateTimeLocale& locale, uint32_t first, int count, KwStringRef input,
              uindex_t position, uindex_t& r_length) {
    for (int index = 0; index < count; index++) {
        KwStringRef name = locale.strings[first + uint32_t(index)];
        uindex_t length = KwStringGetLength(name);
        // The first name that fits wins, even if a later one would cover more of the input.
        if (length != 0 && KwStringSubstringIsEqualTo(input, position, length, name,
                                                      kKwStringOptionFolded)) {
            r_length = length;
            return index;
        }
    }
    return -1;
}

// The weekday or month names the letter tries first, then the other list when allowed.
int MatchNames(const KwDateTimeLocale& locale, unichar_t letter, bool try_other,
               KwStringRef input, uindex_t position, uindex_t& r_length) {
    bool weekday = letter == 'A' || letter == 'a';
    // The order matters because an abbreviation can begin its full name: on "March" in the English
    // table, 'B' takes five characters and 'b' takes three.
    bool full_first = letter == 'A' || letter == 'B';
    uint32_t full = weekday ? kKwLocaleWeekdayNames : kKwLocaleMonthNames;
    uint32_t abbreviated = weekday ? kKwLocaleAbbreviatedWeekdayNames : kKwLocaleAbbreviatedMonthNames;
    int count = weekday ? 7 : 12;
    int found = MatchName(locale, full_first ? full : abbreviated, count, input, position, r_length);
    if (found < 0 && try_other)
        found = MatchName(locale, full_first ? abbreviated : full, count, input, position, r_length);
    return found;
}

// More digits than this make no date field: the parse fails rather than overflow.
constexpr size_t kMaxDigits = 9;

} // namespace

bool KwDateTimeInitialize() {
    if (s_english.made)
        return true;
    bool made = true;
    // The flag in the loop condition stops at the first string that cannot be made, and the chain
    // below then makes no pattern either.
    for (uint32_t index = 0; made && index < kKwLocaleStringCount; index++)
        made = KwStringCreateWithCString(kEnglishStrings[index], s_english.locale.strings[index]);
    made = made && KwStringCreateWithCString("!%a, %#d %b %Y %H:%M:%S %z", s_english.internet) &&
           KwStringCreateWithCString("!%#Y,%#m,%#d,%#H,%#M,%#S,%#w", s_english.items);
    if (!made) {
        ReleaseEnglish();
        return false;
    }
    s_english.made = true;
    return true;
}

void KwDateTimeFinalize() {
    ReleaseEnglish();
}

const KwDateTimeLocale* KwDateTimeEnglishLocale() {
    return KwDateTimeInitialize() ? &s_english.locale : nullptr;
}

KwStringRef KwDateTimeInternetPattern() {
    return KwDateTimeInitialize() ? s_english.internet : nullptr;
}

KwStringRef KwDateTimeItemsPattern() {
    return KwDateTimeInitialize() ? s_english.items : nullptr;
}

bool KwDateTimeFormat(const KwDateTime& date, const KwDateTimeLocale& locale, KwStringRef pattern,
                      KwStringRef& r_text) {
    Text chars = CharsOf(pattern), out;
    int32_t weekday = KwDateTimeWeekDay(date);
    // A month outside 1 to 12 has no name to index, so the name is left out, while %m still writes
    // the number.
    bool month_known = date.month >= 1 && date.month <= 12;
    // A leading "!" or "^" only steers parsing, so it is not written.
    size_t index = !chars.empty() && (chars[0] == '!' || chars[0] == '^') ? 1 : 0;
    for (; index < chars.size(); index++) {
        if (chars[index] != '%') {
            out.push_back(chars[index]);
            continue;
        }
        // For "%#d" the index lands on '#', padding is turned off and the index moves on to 'd';
        // for "%d" it is on the letter at once. A pattern that ends before its letter ends the
        // text there.
        bool padded = ++index >= chars.size() || chars[index] != '#';
        if (!padded)
            index++;
        if (index >= chars.size())
            break;
        const char* number = padded ? "%02lld" : "%lld";
        int32_t twelve = date.hour % 12;
        switch (chars[index]) {
        // The weekday is 1 to 7 with Sunday as 1, whatever the date holds, so the index stays
        // within the seven names.
        case 'A': AppendString(out, locale.strings[kKwLocaleWeekdayNames + uint32_t(weekday - 1)]); break;
        case 'a':
            AppendString(out, locale.strings[kKwLocaleAbbreviatedWeekdayNames + uint32_t(weekday - 1)]);
            break;
        case 'B':
            if (month_known)
                AppendString(out, locale.strings[kKwLocaleMonthNames + uint32_t(date.month - 1)]);
            break;
        case 'b':
            if (month_known)
                AppendString(out,
                             locale.strings[kKwLocaleAbbreviatedMonthNames + uint32_t(date.month - 1)]);
            break;
        case 'd': AppendNumber(out, number, date.day); break;
        case 'm': AppendNumber(out, number, date.month); break;
        case 'Y': AppendNumber(out, padded ? "%04lld" : "%lld", date.year); break;
        case 'y': AppendNumber(out, number, date.year % 100); break;
        case 'H': AppendNumber(out, number, date.hour); break;
        // Hours 0 and 12 are written as 12 here and as 0 by 'J'.
        case 'I': AppendNumber(out, number, twelve == 0 ? 12 : twelve); break;
        case 'J': AppendNumber(out, number, twelve); break;
        case 'M': AppendNumber(out, number, date.minute); break;
        case 'S': AppendNumber(out, number, date.second); break;
        case 'p':
            AppendString(out, locale.strings[date.hour > 11 ? kKwLocalePMDesignator : kKwLocaleAMDesignator]);
            break;
        case 'w': AppendNumber(out, "%lld", weekday); break;
        // Turns minutes into hours and minutes as one number by adding 40 for each whole hour: 330
        // becomes 530, written "+0530", and -90 becomes -130, written "-0130".
        case 'z': AppendNumber(out, "%+05lld", int64_t(date.bias) + int64_t(date.bias / 60) * 40); break;
        case '%': out.push_back(u'%'); break;
        default: break;
        }
    }
    return KwStringCreateWithChars(out.data(), uindex_t(out.size()), r_text);
}

// Walks pattern and input together on local copies of the fields. The caller's position, date and
// flags are written only after every check has passed, so a failed parse leaves them untouched and
// another pattern can be tried from the same place.
bool KwDateTimeParse(const KwDateTimeLocale& locale, int32_t century_cut_off, bool lenient,
                     KwStringRef pattern, KwStringRef input, uindex_t& x_position,
                     KwDateTime& x_date, uint32_t& x_flags) {
    Text chars = CharsOf(pattern), in = CharsOf(input);
    size_t count = chars.size(), length = in.size();
    size_t index = 0, p = x_position < length ? x_position : length;
    // A strict read skips nothing; "^" keeps literals exact but lets conversions go, and the
    // pattern end early before a last conversion.
    bool skip_mismatches = lenient, skip_failures = lenient;
    // "!" makes even a lenient call strict.
    if (count > 0 && chars[0] == '!') {
        index = 1;
        skip_mismatches = skip_failures = false;
    } else if (count > 0 && chars[0] == '^' && lenient) {
        index = 1;
        skip_mismatches = false;
    }
    int32_t year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, bias = 0;
    uint32_t flags = 0;
    bool pm = false;
    auto skipWhite = [&] {
        while (p < length && IsWhite(in[p]))
            p++;
    };
    // Gives up on the pattern up to its next "%". On the input side only white space is passed
    // over, so the next conversion must match what stands there.
    auto skipToConversion = [&] {
        while (index < count && chars[index] != '%')
            index++;
        skipWhite();
    };
    while (index < count) {
        unichar_t c = chars[index];
        if (c != '%') {
            // A run of white space in the pattern matches a run of any length in the input, or
            // none.
            if (IsWhite(c)) {
                skipWhite();
                while (index < count && IsWhite(chars[index]))
                    index++;
            } else if (p < length && in[p] == c) {
                p++;
                index++;
            } else if (skip_mismatches) {
                skipToConversion();
            } else if (!skip_failures) {
                return false;
            } else {
                while (index < count && chars[index] != '%')
                    index++;
                // Two characters left are a conversion such as "%y", three one such as "%#d". With
                // "^%#m/%#d/%y" and the input "3/5", the second "/" finds no input, "%y" is left,
                // and the year is then let go below, giving a month and a day.
                size_t rest = count - index; // one last conversion, or nothing
                if (rest != 0 && rest != 2 && rest != 3)
                    return false;
                skipWhite();
            }
            continue;
        }
        // The '#' changes only how a field is written; digits are read the same with or without
        // it.
        if (++index < count && chars[index] == '#')
            index++;
        if (index >= count)
            return false;
        unichar_t letter = chars[index++];
        // Spaces before a conversion are passed over even in a strict read.
        while (p < length && in[p] == ' ')
            p++;
        uindex_t matched = 0;
        switch (letter) {
        case 'A': case 'a': case 'B': case 'b': {
            // A strict read accepts only the list its letter names; a lenient one may use the
            // other list too.
            int found = MatchNames(locale, letter, skip_failures, input, uindex_t(p), matched);
            bool weekday = letter == 'A' || letter == 'a';
            // A weekday name adds nothing to the date, so a lenient read can do without it. A
            // missing month name fails in either mode.
            if (found < 0 && weekday && skip_failures) {
                skipToConversion();
                continue;
            }
            if (found < 0)
                return false;
            p += matched;
            if (!weekday) {
                month = found + 1;
                flags |= kKwDateFieldMonth;
            }
            continue;
        }
        case 'p': {
            KwStringRef am = locale.strings[kKwLocaleAMDesignator];
            KwStringRef pm_marker = locale.strings[kKwLocalePMDesignator];
            uindex_t pm_length = KwStringGetLength(pm_marker), am_length = KwStringGetLength(am);
            // The PM marker is tried first. If it does not match, the AM marker is required,
            // unless the locale has none, in which case the text may go without a marker.
            if (pm_length != 0 &&
                KwStringSubstringIsEqualTo(input, uindex_t(p), pm_length, pm_marker,
                                           kKwStringOptionFolded)) {
                p += pm_length;
                pm = true;
            } else if (am_length != 0) {
                if (!KwStringSubstringIsEqualTo(input, uindex_t(p), am_length, am,
                                                kKwStringOptionFolded))
                    return false;
                p += am_length;
            }
            continue;
        }
        case 'd': case 'm': case 'Y': case 'y': case 'H': case 'I': case 'J': case 'M': case 'S':
        case 'w': case 'z':
            break;
        default:
            return false;
        }
        size_t start = p;
        bool negative = p < length && in[p] == '-';
        if (p < length && (in[p] == '+' || in[p] == '-'))
            p++;
        size_t first_digit = p;
        int32_t value = 0;
        for (; p < length && IsDigit(in[p]); p++) {
            // Refuses a tenth digit, so the value is at most 999999999 and fits in 32 bits.
            if (p - first_digit == kMaxDigits)
                return false;
            value = value * 10 + (in[p] - '0');
        }
        if (p == first_digit) {
            // Goes back before any sign that was read, so the next conversion sees the input
            // unchanged.
            if ((letter == 'Y' || letter == 'y') && skip_failures) {
                p = start;
                skipToConversion();
                continue;
            }
            return false;
        }
        if (negative)
            value = -value;
        switch (letter) {
        case 'd': day = value, flags |= kKwDateFieldDay; break;
        case 'm': month = value, flags |= kKwDateFieldMonth; break;
        case 'Y': case 'y':
            // Only a year of at most two characters gets a century: with a cut-off of 35, "34" is
            // 2034 and "35" is 1935, while "0034" stays 34.
            if (value < 100 && p - start <= 2)
                value += value < century_cut_off ? 2000 : 1900;
            year = value, flags |= kKwDateFieldYear;
            break;
        case 'H': case 'J': hour = value, flags |= kKwDateFieldHour; break;
        // Twelve counts as 0 so that the 12 added for PM makes noon 12 and midnight stays 0.
        case 'I': hour = value == 12 ? 0 : value, flags |= kKwDateFieldHour; break;
        case 'M': minute = value, flags |= kKwDateFieldMinute; break;
        case 'S': second = value, flags |= kKwDateFieldSecond; break;
        // Undoes the sum of the format's 'z': 530 - 5 * 40 is 330 minutes, and -130 + 40 is -90.
        case 'z': bias = value - (value / 100) * 40; break;
        default: break; // the weekday number is read and ignored
        }
    }
    auto has = [&](uint32_t field) { return (flags & field) != 0; };
    // Month and day come together, as do hour and minute; a year needs a month and a second needs
    // a minute. A time alone passes, and so does a month and day without a year.
    if ((has(kKwDateFieldYear) && !has(kKwDateFieldMonth)) ||
        has(kKwDateFieldMonth) != has(kKwDateFieldDay) ||
        (has(kKwDateFieldSecond) && !has(kKwDateFieldMinute)) ||
        has(kKwDateFieldHour) != has(kKwDateFieldMinute))
        return false;
    // Waits until the whole pattern is read, as the marker may stand before the hour.
    if (pm)
        hour += 12;
    // Stored on every success, so a pattern without %z sets the bias to 0, whereas the six fields
    // below keep the caller's values when they were not read.
    x_date.bias = bias;
    int32_t* fields[] = {&x_date.year, &x_date.month, &x_date.day,
                         &x_date.hour, &x_date.minute, &x_date.second};
    const int32_t values[] = {year, month, day, hour, minute, second};
    // Bit n of the flags belongs to entry n, so both arrays must keep the order of the flag bits,
    // from year to second.
    for (int field = 0; field < 6; field++)
        if (has(1u << field))
            *fields[field] = values[field];
    x_position = uindex_t(p);
    // Added to the flags already there, so a date and a time read by separate calls build up one
    // record.
    x_flags |= flags;
    return true;
}

// January and February count as months 13 and 14 of the year before, which puts the leap day at
// the end of the counted year. For 1 January 2000, y is 1999 and m is 13, the sum is 2519, its
// remainder by 7 is 6, and the result is 7, Saturday.
int32_t KwDateTimeWeekDay(const KwDateTime& date) {
    int64_t early = date.month == 1 || date.month == 2;
    int64_t y = int64_t(date.year) - early, m = int64_t(date.month) + 12 * early;
    int64_t sum = (6 * m + 6) / 10 + date.day + y / 400 + 2 * m + y / 4 + y - y / 100 + 1;
    // The second remainder brings a negative sum back into 0 to 6.
    return int32_t((sum % 7 + 7) % 7 + 1);
}

// Carries each unit into the next larger one, working in 64 bits so that the carries do not
// overflow.
void KwDateTimeNormalize(KwDateTime& x_date) {
    int64_t second = x_date.second, minute = x_date.minute, hour = x_date.hour;
    int64_t day = x_date.day, month = x_date.month, year = x_date.year;
    // The carry is added before the unit is reduced, since both use the unreduced value. A second
    // of -1 takes one minute away and becomes 59.
    minute += FloorDivide(second, 60), second -= FloorDivide(second, 60) * 60;
    hour += FloorDivide(minute, 60), minute -= FloorDivide(minute, 60) * 60;
    day += FloorDivide(hour, 24), hour -= FloorDivide(hour, 24) * 24;
    // Months count from 1, hence the shift: month 14 becomes month 2 of the next year, and month 0
    // becomes month 12 of the year before. This comes before the day steps because MonthLength
    // needs a month in range.
    year += FloorDivide(month - 1, 12), month -= FloorDivide(month - 1, 12) * 12;
    // Every 400 years hold the same number of days, so whole cycles move the year alone and the
    // month steps below stay few.
    constexpr int64_t kCycleDays = 146097;
    // The division cuts towards zero, so less than one cycle is left with either sign, and the two
    // loops below settle it.
    int64_t cycles = day / kCycleDays;
    year += cycles * 400, day -= cycles * kCycleDays;
    // Day 0 is the last day of the month before: day 0 of March 2023 becomes 28 February.
    while (day <= 0) {
        if (--month < 1)
            month = 12, year--;
        day += MonthLength(year, month);
    }
    while (day > MonthLength(year, month)) {
        day -= MonthLength(year, month);
        if (++month > 12)
            month = 1, year++;
    }
    // The year is the one field that can outgrow 32 bits here, so it is held at the limits.
    x_date.year = int32_t(year < INT32_MIN ? INT32_MIN : year > INT32_MAX ? INT32_MAX : year);
    x_date.month = int32_t(month);
    x_date.day = int32_t(day);
    x_date.hour = int32_t(hour);
    x_date.minute = int32_t(minute);
    x_date.second = int32_t(second);
}

// The month is tested before the day because MonthLength indexes its table by it. A second of 60
// is refused, and the bias is not looked at.
bool KwDateTimeValidate(const KwDateTime& date) {
    return date.month >= 1 && date.month <= 12 && date.day >= 1 &&
           date.day <= MonthLength(date.year, date.month) && date.hour >= 0 && date.hour <= 23 &&
           date.minute >= 0 && date.minute <= 59 && date.second >= 0 && date.second <= 59;
}

bool KwDateTimeIsLeapYear(int32_t year) {
    return IsLeap(year);
}
