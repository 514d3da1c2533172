// Dates and times: seconds and records in universal and local time, offsets and the locale record.
#include "system/date-locale.h"
#include "system/date-time.h"
#include "system_test_support.h"

#include <ctime>

namespace {

std::string TextAndRelease(KwStringRef string) {
    std::string text = TextOf(string);
    KwValueRelease(string);
    return text;
}

std::string Describe(const KwDateTime& date) {
    char text[64];
    snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d %+d", date.year, date.month,
             date.day, date.hour, date.minute, date.second, date.bias);
    return text;
}

// Runs a test in a time zone of its choosing and puts the process's zone back afterwards.
class DateTimeInZone : public testing::Test {
  protected:
    void useZone(const char* zone) {
        setenv("TZ", zone, 1);
        tzset();
    }
    void SetUp() override {
        const char* zone = getenv("TZ");
        had_zone_ = zone != nullptr;
        saved_zone_ = had_zone_ ? zone : "";
    }
    void TearDown() override {
        if (had_zone_)
            setenv("TZ", saved_zone_.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

  private:
    bool had_zone_ = false;
    std::string saved_zone_;
};

TEST(DateTime, SecondsToUniversalRecordsRoundToTheNearestSecond) {
    struct Case {
        double seconds;
        const char* date;
    } cases[] = {
        {0, "1970-01-01 00:00:00 +0"},          {0.5, "1970-01-01 00:00:01 +0"},
        {0.4, "1970-01-01 00:00:00 +0"},        {86399.5, "1970-01-02 00:00:00 +0"},
        {2147483648.0, "2038-01-19 03:14:08 +0"}, {4107585600.0, "2100-03-01 12:00:00 +0"},
    };
    for (const Case& c : cases) {
        KwDateTime date;
        ASSERT_TRUE(KwS_secondstodatetime(c.seconds, date));
        EXPECT_EQ(Describe(date), c.date) << c.seconds;
    }
}

TEST(DateTime, UniversalRecordsToSecondsFrom1970On) {
    KwDateTime after_2038 = {2100, 3, 1, 12, 0, 0, 0};
    double seconds = 0;
    ASSERT_TRUE(KwS_datetimetoseconds(after_2038, seconds));
    EXPECT_EQ(seconds, 4107585600.0);
    KwDateTime epoch = {1970, 1, 1, 0, 0, 0, 0};
    ASSERT_TRUE(KwS_datetimetoseconds(epoch, seconds));
    EXPECT_EQ(seconds, 0.0);
    KwDateTime before = {1969, 12, 31, 23, 59, 59, 0};
    EXPECT_FALSE(KwS_datetimetoseconds(before, seconds));
    // Fields out of their range carry into the next ones, as the calendar does.
    KwDateTime carried = {1970, 1, 1, 0, 0, 86400, 0};
    ASSERT_TRUE(KwS_datetimetoseconds(carried, seconds));
    EXPECT_EQ(seconds, 86400.0);
    // A month the C library cannot count from 0 is refused, not wrapped.
    KwDateTime far_month = {2000, INT32_MIN, 1, 0, 0, 0, 0};
    EXPECT_FALSE(KwS_datetimetoseconds(far_month, seconds));
    EXPECT_FALSE(KwS_datetimetouniversal(far_month));
}

TEST(DateTime, BiasFormatsAsSignHoursAndMinutes) {
    struct Case {
        int32_t bias;
        const char* text;
    } cases[] = {{330, "+0530"}, {0, "+0000"}, {-300, "-0500"}, {-570, "-0930"}, {840, "+1400"}};
    for (const Case& c : cases) {
        KwStringRef text = nullptr;
        ASSERT_TRUE(KwDateTimeFormatBias(c.bias, text));
        EXPECT_EQ(TextAndRelease(text), c.text);
    }
}

TEST_F(DateTimeInZone, LocalTimeCarriesTheZoneOffset) {
    useZone("IST-5:30");
    KwDateTime now;
    ASSERT_TRUE(KwS_getlocaltime(now));
    EXPECT_EQ(now.bias, 330);
    KwDateTime date = {2024, 1, 15, 10, 30, 0, 0};
    ASSERT_TRUE(KwS_datetimetolocal(date));
    EXPECT_EQ(Describe(date), "2024-01-15 16:00:00 +330");
}

#ifndef _WIN32 // TZ's daylight-saving rules are POSIX's; Windows takes the system zone's
TEST_F(DateTimeInZone, DaylightSavingIsPartOfTheOffset) {
    useZone("CET-1CEST,M3.5.0,M10.5.0/3");
    KwDateTime summer = {2024, 7, 1, 12, 0, 0, 0}, winter = {2024, 1, 1, 12, 0, 0, 0};
    ASSERT_TRUE(KwS_datetimetolocal(summer));
    ASSERT_TRUE(KwS_datetimetolocal(winter));
    EXPECT_EQ(Describe(summer), "2024-07-01 14:00:00 +120");
    EXPECT_EQ(Describe(winter), "2024-01-01 13:00:00 +60");
}

// Local to universal to seconds and back to local, hour by hour across both changes of 2024 and
// one after 2038. The hour that the spring change skips is left out; the autumn hour that comes
// twice is either one, as the system decides.
TEST_F(DateTimeInZone, LocalTimeRoundTripsThroughSecondsAcrossDaylightSaving) {
    useZone("CET-1CEST,M3.5.0,M10.5.0/3");
    struct Day {
        int32_t year, month, day;
    } days[] = {{2024, 3, 31}, {2024, 10, 27}, {2040, 3, 25}};
    for (const Day& day : days) {
        for (int32_t hour = 0; hour < 24; hour++) {
            if (day.month == 3 && hour == 2)
                continue;
            KwDateTime local = {day.year, day.month, day.day, hour, 15, 30, 0};
            std::string original = Describe(local).substr(0, 19);
            KwDateTime universal = local;
            double seconds = 0;
            ASSERT_TRUE(KwS_datetimetouniversal(universal)) << original;
            EXPECT_EQ(universal.bias, 0);
            ASSERT_TRUE(KwS_datetimetoseconds(universal, seconds)) << original;
            KwDateTime back;
            ASSERT_TRUE(KwS_secondstodatetime(seconds, back));
            ASSERT_TRUE(KwS_datetimetolocal(back));
            EXPECT_EQ(Describe(back).substr(0, 19), original);
            if (day.month == 10 && hour == 2)
                continue;
            bool summer = (day.month == 3 && hour >= 3) || (day.month == 10 && hour < 2);
            EXPECT_EQ(back.bias, summer ? 120 : 60) << original;
        }
    }
}
#endif

TEST_F(DateTimeInZone, UniversalSecondsDoNotDependOnTheZone) {
    useZone("IST-5:30");
    KwS_initialize();
    double now = KwS_time();
    KwS_finalize();
    EXPECT_LE(std::abs(now - double(time(nullptr))), 2.0);
}

TEST(DatePictures, WindowsPicturesBecomeEngineFormats) {
    struct Case {
        const char* picture;
        const char* format;
        bool time;
    } cases[] = {
        {"dddd, MMMM d, yyyy", "%A, %B %#d, %Y", false},
        {"d/M/yy", "%#d/%#m/%y", false},
        {"yyy", "", false},
        {"ddddd MMMMM yyyyy", "  ", false},
        {"dd.MM.yyyy 'at' ddd", "%d.%m.%Y at %a", false},
        {"'unterminated d", "unterminated d", false},
        {"d''d", "%#d%#d", false},
        {"h:mm:ss tt", "%#I:%M:%S %p", true},
        {"HH'h'mm", "%Hh%M", true},
        {"H:m:s t", "%#H:%#M:%#S %p", true},
        {"hhh ttt", " %p", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.picture);
        KwStringRef picture = MakeString(c.picture);
        KwStringRef format = c.time ? KwTimePictureToFormat(picture) : KwDatePictureToFormat(picture);
        ASSERT_NE(format, nullptr);
        EXPECT_EQ(TextAndRelease(format), c.format);
    }
}

// The system's own locale of the user's names and formats: the POSIX "C" locale here, the
// system's "en-US" on Windows, whose pictures are converted.
TEST(DateLocale, SystemLocaleBecomesTheRecord) {
    KwDateTimeLocale record = {};
#ifdef _WIN32
    ASSERT_TRUE(KwDateTimeLocaleFill(L"en-US", record));
    std::map<uint32_t, std::string> expected = {
        {kKwLocaleShortDateFormat, "^%#m/%#d/%Y"},
        {kKwLocaleAbbreviatedDateFormat, "%a, %b %#d, %Y"},
        {kKwLocaleLongDateFormat, "%A, %B %#d, %Y"},
        {kKwLocaleLongTimeFormats, "!%#I:%M:%S %p"},
        {kKwLocaleLongTimeFormats + 2, "!%#I:%M:%S %p"},
#else
    locale_t posix = newlocale(LC_ALL_MASK, "C", nullptr);
    ASSERT_NE(posix, nullptr);
    ASSERT_TRUE(KwDateTimeLocaleFill(posix, record));
    freelocale(posix);
    std::map<uint32_t, std::string> expected = {
        {kKwLocaleShortDateFormat, "^%m/%d/%y"},
        {kKwLocaleAbbreviatedDateFormat, "%a %b %#d %Y"},
        {kKwLocaleLongDateFormat, "%A %B %#d %Y"},
        {kKwLocaleShortTimeFormat, "!%H:%M"},
        {kKwLocaleLongTimeFormats, "!%H:%M:%S"},
        {kKwLocaleLongTimeFormats + 2, "!%H:%M:%S"},
#endif
        {kKwLocaleWeekdayNames, "Sunday"},
        {kKwLocaleWeekdayNames + 4, "Thursday"},
        {kKwLocaleAbbreviatedWeekdayNames + 6, "Sat"},
        {kKwLocaleMonthNames, "January"},
        {kKwLocaleAbbreviatedMonthNames + 11, "Dec"},
        {kKwLocaleAMDesignator, "AM"},
        {kKwLocalePMDesignator, "PM"},
    };
    for (const auto& [index, text] : expected)
        EXPECT_EQ(TextOf(record.strings[index]), text) << index;
    for (KwStringRef entry : record.strings) {
        ASSERT_NE(entry, nullptr);
        KwValueRelease(entry);
    }
}

TEST(DateLocale, UserRecordIsMadeOnceAndComplete) {
    const KwDateTimeLocale* record = KwS_getdatetimelocale();
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(KwS_getdatetimelocale(), record);
    for (KwStringRef entry : record->strings)
        EXPECT_NE(entry, nullptr);
    EXPECT_EQ(TextOf(record->strings[kKwLocaleShortDateFormat]).substr(0, 1), "^");
    KwLocaleRef locale = KwS_getsystemlocale();
    ASSERT_NE(locale, nullptr);
    KwLocaleRelease(locale);
}

} // namespace
