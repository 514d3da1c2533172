// The DateTime module: conversions between the date forms, the date test, and the functions'
// forms, in time zones the tests pin.
#include "base/engine-settings.h"
#include "base/script-run-globals.h"
#include "engine_test_support.h"
#include "exec/exec-date-time.h"
#include "script/variable.h"
#include "system/date-patterns.h"
#include "time_zone_support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

// Format codes as the convert command makes them.
constexpr uint32_t kShortTime = 8, kLongTime = 10, kShortDate = 12, kAbbreviatedDate = 13,
                   kLongDate = 14, kEnglish = 1000;

class DateTimeExec : public testing::Test, public ExecContextFixture {
  protected:
    void SetUp() override {
        ASSERT_TRUE(KwVariableCreate(result_));
        saved_result_ = Kwresult;
        Kwresult = result_;
        Kwtwelvehourtime = true;
    }
    void TearDown() override {
        Kwresult = saved_result_;
        result_->destroy();
    }
    void useZone(const char* zone) { zone_.use(zone); }
    // The converted text, or "invalid".
    std::string convert(KwValueRef value, KwDateFormatPair from, KwDateFormatPair to) {
        KwStringRef converted = nullptr;
        bool done = KwDateTimeConvert(ctxt, value, from, to, converted);
        KwValueRelease(value);
        if (!done)
            return "invalid";
        std::string text = TextOf(converted);
        KwValueRelease(converted);
        return text;
    }
    std::string resultText() {
        Owned<__KwString> text;
        if (!ctxt.convertToString(Kwresult->getValueRef(), text.out()))
            return "<no text>";
        return TextOf(text.get());
    }

    KwVariable* result_ = nullptr;
    KwVariable* saved_result_ = nullptr;
    ScopedTimeZone zone_{"UTC0"};
};

constexpr KwDateFormatPair kDetect = {kKwDateFormatDetect, 0};
constexpr KwDateFormatPair kSeconds = {kKwDateFormatSeconds, 0};

TEST_F(DateTimeExec, ConversionsInUniversalTime) {
    struct Case {
        const char* value;
        KwDateFormatPair from, to;
        const char* converted;
    } cases[] = {
        {"0", kDetect, {kLongDate, 0}, "Thursday, January 1, 1970"},
        {"0", kDetect, {kLongDate, kLongTime}, "Thursday, January 1, 1970 12:00:00 AM"},
        {"0", kDetect, {kKwDateFormatInternet, kLongTime}, "Thu, 1 Jan 1970 00:00:00 +0000"},
        {"0", kDetect, {kKwDateFormatItems, 0}, "1970,1,1,0,0,0,5"},
        {"Tue, 15 Jan 2024 10:30:00 -0500", kDetect, kSeconds, "1705332600"},
        {"Tue, 15 Jan 2024 10:30:00 -0500", kDetect, {kShortDate, kShortTime}, "1/15/24 3:30 PM"},
        {"Tue, 15 Jan 2024 10:30:00 -0500", {kKwDateFormatInternet, 0}, kSeconds, "1705332600"},
        {"Mon, 31 Feb 2024 10:30:00 +0000", kDetect, kSeconds, "invalid"},
        // The English internet form is read as local time, its offset not applied.
        {"Tue, 15 Jan 2024 10:30:00 -0500", {kKwDateFormatInternet + kEnglish, 0}, kSeconds,
         "1705314600"},
        // Date items: the weekday is read and ignored; fields carry into range.
        {"2024,1,15,10,30,0,2", kDetect, kSeconds, "1705314600"},
        {"2024,1,15,10,30,0,6", kDetect, kSeconds, "1705314600"},
        {"2024,1,32,0,0,-1,1", kDetect, {kLongDate, kLongTime}, "Wednesday, January 31, 2024 11:59:59 PM"},
        {"2024,1,15,10,30", kDetect, kSeconds, "invalid"},
        {"2024,1,15,10,30,0,2 and more", kDetect, kSeconds, "invalid"}, // read whole
        {"Tue, 15 Jan 2024 10:30:00 -0500 and more", kDetect, kSeconds, "invalid"},
        // Numbers are seconds from 0 to the year 3001.
        {"-1", kDetect, {kLongDate, 0}, "invalid"},
        {"32535244800", kDetect, {kLongDate, 0}, "invalid"},
        {"32535244799", kDetect, {kLongDate, 0}, "Thursday, January 1, 3001"},
        {"", kDetect, kSeconds, "invalid"},
        // After 2038 both ways.
        {"4107585600", kDetect, {kLongDate, kLongTime}, "Monday, March 1, 2100 12:00:00 PM"},
        {"Monday, March 1, 2100 12:00:00 PM", kDetect, kSeconds, "4107585600"},
        {"Mon, Mar 1, 2100", kDetect, kSeconds, "4107542400"},
        {"4107585600", kSeconds, {kAbbreviatedDate, 0}, "Mon, Mar 1, 2100"},
        // The scan: a date, a time, or both, and nothing left over.
        {"1/15/24", kDetect, kSeconds, "1705276800"},
        {"1/15/24 10:30 AM", kDetect, kSeconds, "1705314600"},
        {"10:30 AM 1/15/24", kDetect, kSeconds, "1705314600"},
        {"1/15/24 10:30 AM x", kDetect, kSeconds, "invalid"},
        {"2/30/24", kDetect, kSeconds, "invalid"},
        {"1/15/24 13:00 PM", kDetect, kSeconds, "invalid"},
        {"1/15/1234567890123456789012345678901234567890", kDetect, kSeconds, "invalid"},
        // Named source forms must read the whole text.
        {"1/15/24 10:30 AM", {kShortDate, kShortTime}, kSeconds, "1705314600"},
        {"1/15/24 x", {kShortDate, 0}, kSeconds, "invalid"},
        {"1/15/24 ", {kShortDate, 0}, kSeconds, "invalid"},
        {"1/15/24", {kLongDate, 0}, kSeconds, "invalid"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(convert(MakeString(c.value), c.from, c.to), c.converted)
            << c.value << " from " << c.from.primary << "," << c.from.secondary << " to "
            << c.to.primary << "," << c.to.secondary;
}

TEST_F(DateTimeExec, MissingPartsComeFromToday) {
    time_t now = time(nullptr);
    struct tm today;
    gmtime_r(&now, &today);
    char expected[64];
    snprintf(expected, sizeof expected, "%d,%d,%d,15,30,5,", today.tm_year + 1900,
             today.tm_mon + 1, today.tm_mday);
    EXPECT_EQ(convert(MakeString("15:30:05"), {kLongTime, 0}, {kKwDateFormatItems, 0})
                  .substr(0, strlen(expected)),
              expected);
    snprintf(expected, sizeof expected, "1/15/%02d", today.tm_year % 100);
    EXPECT_EQ(convert(MakeString("1/15"), {kShortDate, 0}, {kShortDate, 0}), expected);
}

TEST_F(DateTimeExec, LocalTimeAndTheZoneOffset) {
    useZone("EST5EDT,M3.2.0,M11.1.0");
    EXPECT_EQ(convert(MakeString("Tue, 15 Jan 2024 10:30:00 -0500"), kDetect,
                      {kLongDate, kLongTime}),
              "Monday, January 15, 2024 10:30:00 AM");
    EXPECT_EQ(convert(MakeNumber(0), kDetect, {kKwDateFormatInternet, 0}),
              "Wed, 31 Dec 1969 19:00:00 -0500");
#ifndef _WIN32 // TZ's daylight-saving rules are POSIX's; Windows takes the system zone's
    EXPECT_EQ(convert(MakeString("7/4/24 12:00 PM"), kDetect, {kKwDateFormatInternet, 0}),
              "Thu, 4 Jul 2024 12:00:00 -0400");
    EXPECT_EQ(convert(MakeString("2024,7,4,12,0,0,5"), kDetect, kSeconds), "1720108800");
#endif
    Kwtwelvehourtime = false;
    EXPECT_EQ(convert(MakeString("7/4/24 3:05 PM"), kDetect, {kShortTime, 0}), "15:05");
}

TEST_F(DateTimeExec, TheCommandAndTheTestTellTheResult) {
    KwStringRef value = MakeString("1/15/24"), output = nullptr;
    KwDateTimeExecConvert(ctxt, value, kDetect, {kLongDate, 0}, output);
    EXPECT_EQ(TextOf(output), "Monday, January 15, 2024");
    EXPECT_EQ(resultText(), "");
    KwValueRelease(output);
    KwValueRelease(value);

    value = MakeString("1/15/24 x");
    KwDateTimeExecConvert(ctxt, value, kDetect, {kLongDate, 0}, output);
    EXPECT_EQ(TextOf(output), "1/15/24 x");
    EXPECT_EQ(resultText(), "invalid date");
    KwValueRelease(output);

    bool is_a_date = true;
    KwDateTimeEvalIsADate(ctxt, value, is_a_date);
    EXPECT_FALSE(is_a_date);
    KwDateTimeEvalIsNotADate(ctxt, value, is_a_date);
    EXPECT_TRUE(is_a_date);
    KwValueRelease(value);
    value = MakeString("Tue, 15 Jan 2024 10:30:00 -0500");
    KwDateTimeEvalIsADate(ctxt, value, is_a_date);
    EXPECT_TRUE(is_a_date);
    EXPECT_EQ(resultText(), "1705332600");
    KwValueRelease(value);
}

TEST_F(DateTimeExec, FunctionKindsPickFormAndTable) {
    struct Case {
        void (*routine)(KwExecContext&, uint32_t, KwStringRef&);
        uint32_t kind;
        const char* text;
    } cases[] = {
        {KwDateTimeGetMonthNames, 0, "January\nFebruary\nMarch\nApril\nMay\nJune\nJuly\nAugust\n"
                                     "September\nOctober\nNovember\nDecember"},
        {KwDateTimeGetMonthNames, kKwDateKindShort, "1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n12"},
        {KwDateTimeGetWeekDayNames, kKwDateKindAbbreviated, "Sun\nMon\nTue\nWed\nThu\nFri\nSat"},
        {KwDateTimeGetWeekDayNames, kKwDateKindLong + kKwDateKindEnglish,
         "Sunday\nMonday\nTuesday\nWednesday\nThursday\nFriday\nSaturday"},
        {KwDateTimeGetDateFormat, kKwDateKindEnglish + kKwDateKindShort, "%#m/%#d/%y"},
        {KwDateTimeGetDateFormat, kKwDateKindEnglish + kKwDateKindLong, "%A, %B %#d, %#Y"},
    };
    for (const Case& c : cases) {
        KwStringRef text = nullptr;
        c.routine(ctxt, c.kind, text);
        ASSERT_NE(text, nullptr) << c.kind;
        EXPECT_EQ(TextOf(text), c.text) << c.kind;
        KwValueRelease(text);
    }
}

TEST_F(DateTimeExec, CurrentDateAndTimeReadTheLocalClock) {
    useZone("IST-5:30");
    time_t now = time(nullptr);
    struct tm local;
    localtime_r(&now, &local);
    KwStringRef text = nullptr;
    KwDateTimeGetDate(ctxt, kKwDateKindInternet, text);
    ASSERT_NE(text, nullptr);
    EXPECT_NE(TextOf(text).find("+0530"), std::string::npos) << TextOf(text);
    KwValueRelease(text);
    KwDateTimeGetDate(ctxt, kKwDateKindEnglish + kKwDateKindShort, text);
    char expected[32];
    snprintf(expected, sizeof expected, "%d/%d/%02d", local.tm_mon + 1, local.tm_mday,
             local.tm_year % 100);
    EXPECT_EQ(TextOf(text), expected);
    KwValueRelease(text);
}

} // namespace
