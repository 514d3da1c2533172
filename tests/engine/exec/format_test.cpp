// The format routine's number conversions give what the C library's printf gives for the same
// directive, whichever way they are printed.
#include "exec/exec-strings.h"
#include "engine_test_support.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

// Formats one number through the engine and compares the text with what snprintf writes for the
// same directive, over every pairing of directive and value in two tables. Each call works in a
// context of its own, and the number is released only after formatting, because the argument array
// holds a bare pointer to it. A null result becomes the word "failed", which no directive here can
// print.
std::string Formatted(const char* format, double value) {
    ExecContextFixture fixture;
    Owned<__KwString> spec(MakeString(format));
    KwNumberRef number = nullptr;
    KwNumberCreateWithReal(value, number);
    KwValueRef values[] = {number};
    Owned<__KwString> result;
    KwStringsEvalFormat(fixture.ctxt, spec.get(), values, 1, result.out());
    KwValueRelease(number);
    return result.get() != nullptr ? TextOf(result.get()) : "failed";
}

TEST(Format, NumbersAsPrintfPrintsThem) {
    const char* reals[] = {"%f", "%.2f", "%8.3f", "%-8.1f|", "%e", "%.0e", "%E", "%g", "%.3g",
                           "%G", "%12g|", "%.0f", "%+.1f", "%08.2f", "% e", "%#g", "%.15g"};
    for (double value : {0.0, -0.0, 1.0, 2.5, -3.14159, 12345.678, 1e-7, 6.02e23, 1e300, 0.125}) {
        for (const char* spec : reals) {
            // "%f" of 1e300 takes 301 digits, a point and six decimals, 308 characters in all, so
            // a small buffer would cut the expected text short.
            char expected[512];
            snprintf(expected, sizeof expected, spec, value);
            EXPECT_EQ(Formatted(spec, value), expected) << spec << " " << value;
        }
    }
    const char* integers[] = {"%d", "%5d|", "%-5d|", "%x", "%X", "%o", "%u", "%+d", "%05d", "%.3d"};
    // The engine receives each value as a double, which holds any 32-bit integer exactly. Negative
    // values under "%x", "%o" and "%u" must come out as 32-bit patterns: -42 prints as ffffffd6 in
    // hexadecimal.
    for (int value : {0, 7, -42, 65535, 2147483647, -2147483647}) {
        for (const char* spec : integers) {
            char expected[64];
            snprintf(expected, sizeof expected, spec, value);
            EXPECT_EQ(Formatted(spec, value), expected) << spec << " " << value;
        }
    }
}

} // namespace
