// String formatting: printf runs, "%@" values and ranges, argument stepping, refused conversions.
#include "foundation.h"
#include "value-test-helpers.h"

#include "../decimal_comma_locale.h"
#include "foundation-c-locale.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

using test_values::MakeNative;
using test_values::NativeTextOf;

// Formats and answers the text, releasing the string.
template <typename... Args> std::string Format(const char* format, Args... args) {
    KwStringRef string = nullptr;
    if (!KwStringFormat(string, format, args...))
        return "<failed>";
    EXPECT_FALSE(KwStringIsMutable(string));
    std::string text = NativeTextOf(string);
    KwValueRelease(string);
    return text;
}

TEST(StringFormat, ConversionsAndValuesInterleave) {
    KwStringRef x = MakeNative("x");
    EXPECT_EQ(Format("%d-%@-%s", 5, x, "y"), "5-x-y");
    KwValueRelease(x);
}

TEST(StringFormat, RangedValueKeepsItsRange) {
    KwStringRef abcd = MakeNative("abcd");
    KwRange range = {1, 2};
    EXPECT_EQ(Format("[%*@]", &range, abcd), "[bc]");
    KwRange past_end = {3, 0xFFFFFFFF};
    EXPECT_EQ(Format("%*@", &past_end, abcd), "d");
    KwValueRelease(abcd);
}

// Every argument is fetched by its own type, so arguments after 64-bit integers, doubles, long
// doubles and "*" widths still arrive in place.
TEST(StringFormat, ArgumentsStayInStepAcrossKinds) {
    KwStringRef v = MakeNative("V");
    EXPECT_EQ(Format("%lld|%@|%g|%@|%*d|%@", (long long)1 << 40, v, 2.5, v, 4, 7, v), "1099511627776|V|2.5|V|   7|V");
    EXPECT_EQ(Format("%I64d %I32d %@", int64_t(-3) << 33, int32_t(9), v), "-25769803776 9 V");
    EXPECT_EQ(Format("%Lg %zu %.*f %@", (long double)0.25, size_t(12), 2, 3.14159, v), "0.25 12 3.14 V");
    EXPECT_EQ(Format("%c%%%s%@", 'A', "b", v), "A%bV");
    KwValueRelease(v);
}

TEST(StringFormat, ValuesOtherThanStringsAppearAsTheirDescriptions) {
    KwStringRef description = nullptr;
    ASSERT_TRUE(KwValueCopyDescription(kKwTrue, description));
    EXPECT_EQ(Format("<%@>", kKwTrue), "<" + NativeTextOf(description) + ">");
    KwValueRelease(description);
}

TEST(StringFormat, NullValueDoesNotCrash) {
    EXPECT_EQ(Format("a%@b", static_cast<KwValueRef>(nullptr)), "a(null)b");
}

TEST(StringFormat, UnknownConversionFailsWithNothingPending) {
    for (const char* format : {"%q", "abc%", "%n", "%5@"}) {
        KwStringRef string = nullptr;
        int sink = 0;
        EXPECT_FALSE(KwStringFormat(string, format, &sink)) << format;
        EXPECT_FALSE(KwErrorIsPending()) << format;
    }
}

TEST(StringFormat, UnicodeValuesMakeUnicodeResults) {
    const unichar_t omega[] = {0x3A9};
    KwStringRef string = nullptr;
    ASSERT_TRUE(KwStringCreateWithChars(omega, 1, string));
    KwStringRef formatted = nullptr;
    ASSERT_TRUE(KwStringFormat(formatted, "%d%@", 1, string));
    EXPECT_EQ(KwStringGetLength(formatted), 2u);
    EXPECT_EQ(KwStringGetCharAtIndex(formatted, 1), 0x3A9);
    KwValueRelease(formatted);
    KwValueRelease(string);
}

// A run is formatted once into a buffer on the stack; one too long for it is formatted again at its
// measured length.
TEST(StringFormat, RunsLongerThanTheStackBufferComeOutWhole) {
    for (size_t length : {254, 255, 256, 257, 5000}) {
        std::string text(length, 'x');
        EXPECT_EQ(Format("<%s>%d", text.c_str(), 7), "<" + text + ">7") << length;
    }
}

TEST(StringFormat, AppendFormatAddsToAMutableString) {
    KwStringRef string = nullptr;
    ASSERT_TRUE(KwStringCreateMutable(0, string));
    ASSERT_TRUE(KwStringAppendFormat(string, "%d,", 1));
    ASSERT_TRUE(KwStringAppendFormat(string, "%s", "two"));
    EXPECT_EQ(NativeTextOf(string), "1,two");
    KwValueRelease(string);
}

// Descriptions and stack files need "." whatever locale the process runs in.
TEST(StringFormat, RealsIgnoreTheProcessLocale) {
    std::string saved = std::setlocale(LC_NUMERIC, nullptr);
    if (!UseDecimalCommaLocale())
        GTEST_SKIP() << "no locale with a decimal comma can be made";
    char check[8];
    std::snprintf(check, sizeof check, "%.1f", 1.5);
    EXPECT_STREQ(check, "1,5"); // the process locale is in force
    EXPECT_EQ(Format("%.1f", 1.5), "1.5");
    EXPECT_EQ(KwCLocaleParseReal("2.25", nullptr), 2.25);
    std::setlocale(LC_NUMERIC, saved.c_str());
}

} // namespace
