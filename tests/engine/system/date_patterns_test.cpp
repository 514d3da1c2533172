// The date and time pattern engine: formatting, parsing by the English table, and the calendar.
#include "engine_test_support.h"
#include "system/date-patterns.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>

namespace {

// Fields are printed unpadded, so an unread -1 stays visible, and the bias always has a sign, so
// zero reads "+0". Seven 32-bit fields of at most 11 characters, 6 separators and the terminator
// need 84 bytes, which fit in the 96.
std::string Describe(const KwDateTime& date) {
    char text[96];
    snprintf(text, sizeof text, "%d-%d-%d %d:%d:%d %+d", date.year, date.month, date.day,
             date.hour, date.minute, date.second, date.bias);
    return text;
}

// Formats with the English table. The result string is released only when it was made; a failure
// gives "(not made)", which no row expects.
std::string Format(const KwDateTime& date, const char* pattern) {
    KwStringRef text = nullptr, pattern_string = MakeString(pattern);
    bool made = KwDateTimeFormat(date, *KwDateTimeEnglishLocale(), pattern_string, text);
    KwValueRelease(pattern_string);
    if (!made)
        return "(not made)";
    std::string result = TextOf(text);
    KwValueRelease(text);
    return result;
}

// The parse of the whole call: "fails", or the record (fields not read stay at -1), the flags
// and the position reached.
std::string Parse(const char* pattern, const char* input, bool lenient) {
    KwStringRef pattern_string = MakeString(pattern), text = MakeString(input);
    // Fields start at -1 so that the tables show which ones a parse wrote. The bias starts there
    // too, yet successful rows without a zone expect +0, so a parse that succeeds must set it.
    KwDateTime date = {-1, -1, -1, -1, -1, -1, -1};
    uindex_t position = 0;
    uint32_t flags = 0;
    bool parsed = KwDateTimeParse(*KwDateTimeEnglishLocale(), kKwDefaultCenturyCutOff, lenient,
                                  pattern_string, text, position, date, flags);
    KwValueRelease(pattern_string);
    KwValueRelease(text);
    // A failed parse must leave its outputs alone. If the position, the flags or the year changed,
    // the text becomes "fails, writing" and the row's comparison fails.
    if (!parsed)
        return position == 0 && flags == 0 && date.year == -1 ? "fails" : "fails, writing";
    // The flags are printed as a decimal sum: 6 is month and day, 7 adds the year, and 24 is hour
    // and minute. Weekday names and zones add nothing.
    return Describe(date) + " flags " + std::to_string(flags) + " at " + std::to_string(position);
}

// A leading "!" or "^" is not printed, and "#" drops the padding zero. An unknown conversion such
// as %q and a lone final percent sign write nothing, so "100%% %q%" gives "100% ".
TEST(DatePatterns, FormattingByEachConversion) {
    const KwDateTime morning = {2024, 2, 3, 9, 5, 7, 0};
    const KwDateTime half_past_midnight = {2024, 2, 3, 0, 30, 0, 330};
    const KwDateTime evening = {1999, 12, 31, 23, 59, 59, -300};
    struct Case {
        // A reference is enough here: the named dates outlive the array, and brace initialization
        // of an aggregate keeps the temporary in the last row alive as long as the array. Giving
        // Case a constructor would end that extension and leave the reference dangling.
        const KwDateTime& date;
        const char* pattern;
        const char* text;
    } cases[] = {
        {morning, "%#m/%#d/%y", "2/3/24"},
        {morning, "%H:%M:%S", "09:05:07"},
        {morning, "!%#I:%M %p", "9:05 AM"},
        {morning, "^%m/%d/%Y", "02/03/2024"},
        {morning, "%A %a %B %b %w", "Saturday Sat February Feb 7"},
        {half_past_midnight, "%I %J %#I %#J %p", "12 00 12 0 AM"},
        {half_past_midnight, "%z", "+0530"},
        {evening, "%z %I %p %y", "-0500 11 PM 99"},
        {morning, "100%% %q%", "100% "},
        {{5, 1, 1, 0, 0, 0, 0}, "%Y %#Y", "0005 5"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Format(c.date, c.pattern), c.text) << c.pattern;
}

// A weekday name is matched but not checked against the date: 15 January 2024 was a Monday, yet
// the row with "Tue" parses. The meridiem adds 12 to a PM hour other than 12, so 13 PM becomes 25.
// The position is where reading stopped, so "9:05 and more" succeeds at 4 and callers must look at
// the rest themselves.
TEST(DatePatterns, ParsingByTheEnglishTable) {
    struct Case {
        const char* pattern;
        const char* input;
        bool lenient;
        const char* result;
    } cases[] = {
        // The short date without its year: month and day only, and no year flag.
        {"^%#m/%#d/%y", "1/15", true, "-1-1-15 -1:-1:-1 +0 flags 6 at 4"},
        {"^%#m/%#d/%y", "1/15/24", true, "2024-1-15 -1:-1:-1 +0 flags 7 at 7"},
        {"^%#m/%#d/%y", "1/15/24", false, "fails"}, // the mark is a literal then
        {"^%#m/%#d/%y", "10:30", true, "fails"},
        // Long date names tried in the other list only when the read is lenient.
        {"%A, %B %#d, %#Y", "Tue, Jan 15, 2024", true, "2024-1-15 -1:-1:-1 +0 flags 7 at 17"},
        {"%A, %B %#d, %#Y", "Tue, Jan 15, 2024", false, "fails"},
        {"%A, %B %#d, %#Y", "tuesday, JANUARY 15, 2024", false, "2024-1-15 -1:-1:-1 +0 flags 7 at 25"},
        {"%a", "Sunday", false, "-1--1--1 -1:-1:-1 +0 flags 0 at 3"}, // "Sun"
        {"%a %#m/%#d", "Sunday 1/2", false, "fails"},
        {"%A%#m/%#d", "Sunday 1/2", true, "-1-1-2 -1:-1:-1 +0 flags 6 at 10"},
        // The meridiem: 12 AM is hour 0, 12 PM hour 12; a 13 PM is left to validation.
        {"!%#I:%M %p", "12:30 PM", false, "-1--1--1 12:30:-1 +0 flags 24 at 8"},
        {"!%#I:%M %p", "12:30 AM", false, "-1--1--1 0:30:-1 +0 flags 24 at 8"},
        {"!%#I:%M %p", "13:00 pm", false, "-1--1--1 25:0:-1 +0 flags 24 at 8"},
        {"!%#I:%M %p", "9:05 XM", false, "fails"},
        {"!%H:%M", "9:05 and more", false, "-1--1--1 9:5:-1 +0 flags 24 at 4"},
        // Two-digit years by the cut-off, a sign counting as a digit; longer years as written.
        {"!%y/%#m/%#d", "-5/1/1", false, "1995-1-1 -1:-1:-1 +0 flags 7 at 6"},
        {"!%y/%#m/%#d", "34/1/1", false, "2034-1-1 -1:-1:-1 +0 flags 7 at 6"},
        {"!%y/%#m/%#d", "35/1/1", false, "1935-1-1 -1:-1:-1 +0 flags 7 at 6"},
        {"!%Y/%#m/%#d", "035/1/1", false, "35-1-1 -1:-1:-1 +0 flags 7 at 7"},
        // The zone: hours and minutes as minutes east.
        {"!%H:%M %z", "10:30 -0500", false, "-1--1--1 10:30:-1 -300 flags 24 at 11"},
        {"!%H:%M %z", "10:30 +0530", false, "-1--1--1 10:30:-1 +330 flags 24 at 11"},
        // Fields that need each other.
        {"!%#m/%Y", "1/2024", false, "fails"},
        {"!%H", "10", false, "fails"},
        {"!%M:%S", "10:00", false, "fails"},
        // A strict literal mismatch fails; a lenient one skips to the next conversion.
        {"!%#m/%#d", "1 15", false, "fails"},
        {"%#m/%#d", "1 15", true, "-1-1-15 -1:-1:-1 +0 flags 6 at 4"},
        // Digits are read to a limit: a forty-digit year is no date and no overflow.
        {"!%Y,%#m,%#d", "1234567890123456789012345678901234567890,1,1", false, "fails"},
        {"!%Y,%#m,%#d", "999999999,1,1", false, "999999999-1-1 -1:-1:-1 +0 flags 7 at 13"},
        {"!%#d %q", "1", false, "fails"},
        {"!%#d %", "1", false, "fails"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Parse(c.pattern, c.input, c.lenient), c.result)
            << c.pattern << " on " << c.input << (c.lenient ? " (lenient)" : "");
}

TEST(DatePatterns, ParsingFromAPositionOrsTheFlags) {
    // Position 3 is the space before "10:30", so even a strict parse has to skip it. Reading ends
    // at 9, the length of the text.
    KwStringRef pattern = MakeString("!%H:%M"), text = MakeString("1/2 10:30");
    // The date already holds what an earlier parse would have read; this one may change only the
    // time.
    KwDateTime date = {2024, 1, 2, 0, 0, 0, 0};
    uindex_t position = 3;
    // The flags come in as 6 and the time adds 24, giving 30. Overwriting them would lose the
    // month and day.
    uint32_t flags = kKwDateFieldMonth | kKwDateFieldDay;
    ASSERT_TRUE(KwDateTimeParse(*KwDateTimeEnglishLocale(), 35, false, pattern, text, position,
                                date, flags));
    EXPECT_EQ(Describe(date), "2024-1-2 10:30:0 +0");
    EXPECT_EQ(position, 9u);
    EXPECT_EQ(flags, uint32_t(kKwDateFieldMonth | kKwDateFieldDay | kKwDateFieldHour |
                              kKwDateFieldMinute));
    KwValueRelease(pattern);
    KwValueRelease(text);
}

// Seconds carry into minutes, then hours, days, months and years. In the fifth row 60 seconds make
// minute 61, which is 1:01 more than 24 hours, so hour 25 is 1:01 on the next day, and month 13 is
// January 2025. Month 0 is the December before, so month -1 is November 2023, and 25 hours before
// its first day is 30 October, 23:00. The bias is kept and shifts nothing. In the last row the
// month still reduces to March while the year stays at INT32_MAX instead of overflowing.
TEST(DatePatterns, NormalizingCarriesEveryFieldBothWays) {
    struct Case {
        KwDateTime date;
        const char* normal;
    } cases[] = {
        {{2024, 1, 32, 0, 0, 0, 0}, "2024-2-1 0:0:0 +0"},
        {{2024, 3, 0, 0, 0, 0, 0}, "2024-2-29 0:0:0 +0"},
        {{2023, 2, 29, 0, 0, 0, 0}, "2023-3-1 0:0:0 +0"},
        {{2024, 1, 1, 0, 0, -1, 60}, "2023-12-31 23:59:59 +60"},
        {{2024, 13, 1, 24, 60, 60, 0}, "2025-1-2 1:1:0 +0"},
        {{2024, -1, 1, -25, 0, 0, 0}, "2023-10-30 23:0:0 +0"},
        {{1970, 1, 1, 0, 0, 999999999, 0}, "2001-9-9 1:46:39 +0"},
        {{2000, 1, 999999999, 0, 0, 0, 0}, "2739907-1-2 0:0:0 +0"},
        {{2000, 1, -999999999, 0, 0, 0, 0}, "-2735908-12-28 0:0:0 +0"},
        {{INT32_MAX, 999999999, 1, 0, 0, 0, 0}, "2147483647-3-1 0:0:0 +0"},
    };
    for (const Case& c : cases) {
        // Normalizing works in place, so a copy keeps the original for the failure message.
        KwDateTime date = c.date;
        KwDateTimeNormalize(date);
        EXPECT_EQ(Describe(date), c.normal) << Describe(c.date);
    }
}

// Weekdays count from Sunday as 1 to Saturday as 7, the same numbers that %w prints.
TEST(DatePatterns, CalendarRules) {
    EXPECT_EQ(KwDateTimeWeekDay({1970, 1, 1, 0, 0, 0, 0}), 5);  // Thursday
    EXPECT_EQ(KwDateTimeWeekDay({2024, 2, 29, 0, 0, 0, 0}), 5); // Thursday
    EXPECT_EQ(KwDateTimeWeekDay({2000, 1, 2, 0, 0, 0, 0}), 1);  // Sunday
    // This depends on 2100 having no 29 February; with one, the day would be a Tuesday.
    EXPECT_EQ(KwDateTimeWeekDay({2100, 3, 1, 0, 0, 0, 0}), 2);  // Monday
    // Centuries are leap years only when 400 divides them, and the rule runs on below zero, where
    // -4 is a leap year.
    for (int32_t year : {2024, 2000, 1600, -4})
        EXPECT_TRUE(KwDateTimeIsLeapYear(year)) << year;
    for (int32_t year : {2023, 1900, 2100, -1})
        EXPECT_FALSE(KwDateTimeIsLeapYear(year)) << year;
    EXPECT_TRUE(KwDateTimeValidate({2024, 2, 29, 23, 59, 59, 0}));
    // Each record has a single field out of range. Validation refuses what normalizing would
    // carry, such as hour 24 or second -1.
    for (KwDateTime bad : {KwDateTime{2023, 2, 29, 0, 0, 0, 0}, KwDateTime{2024, 13, 1, 0, 0, 0, 0},
                           KwDateTime{2024, 1, 0, 0, 0, 0, 0}, KwDateTime{2024, 1, 1, 24, 0, 0, 0},
                           KwDateTime{2024, 1, 1, 0, 60, 0, 0}, KwDateTime{2024, 1, 1, 0, 0, -1, 0}})
        EXPECT_FALSE(KwDateTimeValidate(bad)) << Describe(bad);
}

} // namespace
