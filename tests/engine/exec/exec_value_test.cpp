// Exec values: conversions between kinds, remembered numbers, colours, enums and option arrays.
#include "base/script-error-globals.h"
#include "engine_test_support.h"
#include "exec/exec-context.h"
#include "exec/exec-enum-type.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>
#ifdef _WIN32
#include "system/system-interface.h"

#include <windows.h>
#endif

namespace {

// Converts values from one exec kind to another and checks the outcome, the status left in the
// context and the references held. Most tests go through KwExecValueConvert, either directly or by
// convertText and textOf, and the rest call the context's own convert, tryConvert and copyElement
// methods. A failed conversion leaves an error in the shared context, so loops over cases set the
// status back to normal before each one. Enumeration tests also write to the global execution
// error list, which they clear themselves. The tests on option arrays build a mutable array, store
// text under names and read it back as lists, booleans, enumerations and paths.
class ExecValue : public testing::Test, public ExecContextFixture {
  protected:
    // The text converted to the kind, through the general conversion.
    bool convertText(const char* text, KwExecType to, KwExecValuePayload& r_payload) {
        // The new string is not released here, because the conversion takes over the reference
        // held by its source payload.
        KwExecValuePayload from;
        from.stringRef = MakeString(text);
        return KwExecValueConvert(ctxt, kKwExecTypeStringRef, from, to, r_payload);
    }
    // Any exec value as text.
    std::string textOf(KwExecType type, KwExecValuePayload payload) {
        // A reference in the payload is used up by the conversion, so a caller that still needs
        // its value must retain it first. The text that comes out belongs to this method, and
        // Owned releases it after the copy into a std::string.
        KwExecValuePayload out;
        if (!KwExecValueConvert(ctxt, type, payload, kKwExecTypeStringRef, out))
            return "<failed>";
        Owned<__KwString> text(out.stringRef);
        return TextOf(text.get());
    }
    std::string realText(double x) {
        KwExecValuePayload p;
        p.doubleValue = x;
        return textOf(kKwExecTypeDouble, p);
    }
};

TEST_F(ExecValue, RealsPrintThroughTheNumberFormat) {
    EXPECT_EQ(realText(1.0 / 3), "0.333333");
    EXPECT_EQ(realText(2.0 / 3), "0.666667");
    EXPECT_EQ(realText(2.5), "2.5");
    EXPECT_EQ(realText(10.0), "10");
    EXPECT_EQ(realText(0.1), "0.1");
    // A value that rounds to zero prints without its minus sign.
    EXPECT_EQ(realText(-1e-16), "0");

    // The format belongs to the context and applies to the conversions that follow. With this one
    // 3.14159 prints as five characters, with a leading zero and two decimals.
    ctxt.setNumberFormat(KwNumberFormat{5, 2, 2});
    EXPECT_EQ(realText(3.14159), "03.14");
}

TEST_F(ExecValue, IntegersPrintWholeAndRememberTheirNumber) {
    Owned<__KwNumber> number;
    ASSERT_TRUE(KwNumberCreateWithInteger(-42, number.out()));
    Owned<__KwString> text;
    ASSERT_TRUE(ctxt.convertToString(number.get(), text.out()));
    EXPECT_EQ(TextOf(text.get()), "-42");
    double remembered;
    // The text made from a number carries that number along, so a later numeric read finds -42
    // without parsing the digits again.
    ASSERT_TRUE(KwStringGetNumericValue(text.get(), remembered));
    EXPECT_EQ(remembered, -42);
}

TEST_F(ExecValue, PlainDataPrints) {
    KwExecValuePayload p;
    p.point = KwPoint{3, -4};
    EXPECT_EQ(textOf(kKwExecTypePoint, p), "3,-4");
    // A rectangle is held as origin and size but prints as its edges: left 1, top 2, right 1 + 10
    // = 11 and bottom 2 + 20 = 22.
    p.rectangle = KwRectangle{1, 2, 10, 20};
    EXPECT_EQ(textOf(kKwExecTypeRectangle, p), "1,2,11,22");
    // Channels are 16 bits wide and print as their high byte, so 0x8000 gives 0x80, which is 128.
    p.color = KwExecColor{0xFF00, 0x8000, 0x0000};
    EXPECT_EQ(textOf(kKwExecTypeColor, p), "255,128,0");
    p.charValue = 'x';
    EXPECT_EQ(textOf(kKwExecTypeChar, p), "x");
    p.boolValue = true;
    EXPECT_EQ(textOf(kKwExecTypeBool, p), "true");
    // The number is above 2147483647, so printing it as a signed integer would show a negative
    // value.
    p.uintValue = 4000000000u;
    EXPECT_EQ(textOf(kKwExecTypeUInt, p), "4000000000");
}

TEST_F(ExecValue, BooleansFromTrueAndFalseInAnyCase) {
    struct Case {
        const char* text;
        bool converts;
        bool value;
    } cases[] = {{"true", true, true},  {"TRUE", true, true}, {"fAlSe", true, false},
                 {"yes", false, false}, {"", false, false},   {"1", false, false}};
    for (const Case& c : cases) {
        KwExecValuePayload out;
        // Without this reset the error of one refused text would still be there when the next case
        // checks hasError.
        ctxt.setStatus(kKwExecStatusNormal);
        EXPECT_EQ(convertText(c.text, kKwExecTypeBool, out), c.converts) << c.text;
        EXPECT_EQ(ctxt.hasError(), !c.converts) << c.text;
        if (c.converts) {
            EXPECT_EQ(out.boolValue, c.value) << c.text;
        }
    }
    Owned<__KwBoolean> boolean;
    Owned<__KwString> upper(MakeString("TRUE"));
    // The Boolean value comes back as the shared constant, so comparing pointers is enough.
    ASSERT_TRUE(ctxt.convertToBooleanValue(upper.get(), boolean.out()));
    EXPECT_EQ(boolean.get(), kKwTrue);
    Owned<__KwNumber> one;
    KwNumberCreateWithInteger(1, one.out());
    KwBooleanRef none;
    EXPECT_FALSE(ctxt.convertToBooleanValue(one.get(), none)); // numbers are no booleans
}

TEST_F(ExecValue, TextToIntegersRoundsAndRefusesJunk) {
    // Halves round away from zero, so -2.5 gives -3 and 2.5 gives 3. Empty text reads as zero and
    // spaces around a number are ignored. 3e9 is beyond the signed maximum of 2147483647 and fails
    // there, but fits an unsigned integer. For unsigned integers a negative number becomes 0,
    // while one too large wraps: 5000000000 - 4294967296 = 705032704.
    struct Case {
        const char* text;
        KwExecType type;
        bool converts;
        double value;
    } cases[] = {
        {"42", kKwExecTypeInt, true, 42},          {"-2.5", kKwExecTypeInt, true, -3},
        {"2.5", kKwExecTypeUInt, true, 3},         {"-7", kKwExecTypeUInt, true, 0},
        {"0x10", kKwExecTypeInt, true, 16},        {"", kKwExecTypeInt, true, 0},
        {" 12 ", kKwExecTypeDouble, true, 12},     {"1e3", kKwExecTypeDouble, true, 1000},
        {"12abc", kKwExecTypeInt, false, 0},       {"abc", kKwExecTypeDouble, false, 0},
        {"3e9", kKwExecTypeInt, false, 0},         {"3e9", kKwExecTypeUInt, true, 3e9},
        {"5e9", kKwExecTypeUInt, true, 705032704}, {"-3e9", kKwExecTypeInt, false, 0},
    };
    for (const Case& c : cases) {
        KwExecValuePayload out;
        ctxt.setStatus(kKwExecStatusNormal);
        ASSERT_EQ(convertText(c.text, c.type, out), c.converts) << c.text;
        EXPECT_EQ(ctxt.getStatus(), c.converts ? kKwExecStatusNormal : kKwExecStatusError)
            << c.text;
        // A refused conversion promises nothing about the payload, so it is not read.
        if (!c.converts)
            continue;
        // Only the member that belongs to the requested kind may be read. A double holds any
        // 32-bit integer exactly, so one comparison serves the three kinds.
        double got = c.type == kKwExecTypeInt    ? out.intValue
                     : c.type == kKwExecTypeUInt ? out.uintValue
                                                 : out.doubleValue;
        EXPECT_EQ(got, c.value) << c.text;
    }
}

// A count read from "2.5" must not leave the text remembering 3: the next read as a number sees
// the text's own value.
TEST_F(ExecValue, TextRemembersTheExactNumberAfterAnIntegerRead) {
    Owned<__KwString> text(MakeString("2.5"));
    KwExecValuePayload from, count;
    // The conversion uses up one reference and Owned releases another at the end, so the text is
    // retained before it is handed over.
    from.stringRef = KwValueRetain(text.get());
    ASSERT_TRUE(KwExecValueConvert(ctxt, kKwExecTypeStringRef, from, kKwExecTypeUInt, count));
    EXPECT_EQ(count.uintValue, 3u);
    double remembered;
    ASSERT_TRUE(KwStringGetNumericValue(text.get(), remembered));
    EXPECT_EQ(remembered, 2.5);

    double operand;
    ASSERT_TRUE(ctxt.convertToReal(text.get(), operand));
    // The doubling tells the two cases apart: the exact 2.5 gives 5, whereas a remembered 3 would
    // give 6.
    EXPECT_EQ(operand * 2, 5.0);
    // The remembered number reads back to the same integer as the first parse did.
    from.stringRef = KwValueRetain(text.get());
    ASSERT_TRUE(KwExecValueConvert(ctxt, kKwExecTypeStringRef, from, kKwExecTypeInt, count));
    EXPECT_EQ(count.intValue, 3);
}

TEST_F(ExecValue, OctalsFollowTheContextFlag) {
    // With the flag off, a leading zero means nothing and the digits are read as decimal ten.
    Owned<__KwString> plain(MakeString("010"));
    Owned<__KwNumber> number;
    ASSERT_TRUE(ctxt.convertToNumber(plain.get(), number.out()));
    EXPECT_EQ(KwNumberFetchAsReal(number.get()), 10);

    ctxt.setConvertOctals(true);
    // A new string is used so that nothing remembered by the first one can decide this read.
    Owned<__KwString> octal(MakeString("010"));
    Owned<__KwNumber> eight;
    ASSERT_TRUE(ctxt.convertToNumber(octal.get(), eight.out()));
    EXPECT_EQ(KwNumberFetchAsReal(eight.get()), 8);
    double remembered;
    EXPECT_FALSE(KwStringGetNumericValue(octal.get(), remembered)); // number reads keep no octals

    KwExecValuePayload from, out;
    from.stringRef = KwValueRetain(octal.get());
    // Unlike the read as a number value above, the conversion to an integer does leave its number
    // with the text, so 8 can be fetched afterwards.
    ASSERT_TRUE(KwExecValueConvert(ctxt, kKwExecTypeStringRef, from, kKwExecTypeInt, out));
    EXPECT_EQ(out.intValue, 8);
    ASSERT_TRUE(KwStringGetNumericValue(octal.get(), remembered));
    EXPECT_EQ(remembered, 8);
}

TEST_F(ExecValue, RealsToIntegersRoundSignedFailOutOfRangeUnsignedWrap) {
    // Rounding comes before the range check: 2147483647.4 rounds to the signed maximum and passes,
    // while 2147483647.5 rounds to 2147483648 and fails. For unsigned integers 4294967295.5 rounds
    // to 4294967296, which wraps to 0, and 4294967301.25 rounds to 4294967301, which leaves 5. A
    // negative real does not wrap but becomes 0.
    struct Case {
        double real;
        KwExecType type;
        bool converts;
        int64_t value;
    } cases[] = {
        {2.5, kKwExecTypeInt, true, 3},
        {-2.5, kKwExecTypeInt, true, -3},
        {-1.0, kKwExecTypeUInt, true, 0},
        {2147483647.4, kKwExecTypeInt, true, 2147483647},
        {-2147483648.4, kKwExecTypeInt, true, -2147483648LL},
        {2147483647.5, kKwExecTypeInt, false, 0},
        {-2147483648.5, kKwExecTypeInt, false, 0},
        {1e300, kKwExecTypeInt, false, 0},
        {NAN, kKwExecTypeInt, false, 0},
        {4294967295.4, kKwExecTypeUInt, true, 4294967295LL},
        // Unsigned integers are taken modulo 2^32; only the non-finite have no such value.
        {4294967295.5, kKwExecTypeUInt, true, 0},
        {4294967301.25, kKwExecTypeUInt, true, 5},
        {1e20, kKwExecTypeUInt, true, 1661992960},
        {INFINITY, kKwExecTypeUInt, false, 0},
        {NAN, kKwExecTypeUInt, false, 0},
    };
    for (const Case& c : cases) {
        KwExecValuePayload from, out;
        from.doubleValue = c.real;
        ctxt.setStatus(kKwExecStatusNormal);
        ASSERT_EQ(KwExecValueConvert(ctxt, kKwExecTypeDouble, from, c.type, out), c.converts)
            << c.real;
        EXPECT_EQ(ctxt.hasError(), !c.converts) << c.real;
        if (c.converts) {
            // A 64-bit signed integer holds both 32-bit ranges, so the expected values need no
            // cast that could change their sign.
            int64_t got = c.type == kKwExecTypeInt ? int64_t(out.intValue) : int64_t(out.uintValue);
            EXPECT_EQ(got, c.value) << c.real;
        }
    }
    // A number value held as a real fails the same way, and text wraps like the number.
    Owned<__KwNumber> huge;
    // 1e12 fits neither 32-bit kind, so the signed read has to fail and the unsigned read has to
    // wrap.
    KwNumberCreateWithReal(1e12, huge.out());
    int32_t n;
    EXPECT_FALSE(ctxt.convertToInt(huge.get(), n));
    uint32_t u = 0;
    EXPECT_TRUE(ctxt.convertToUInt(huge.get(), u));
    // 1000000000000 holds 4294967296 whole 232 times, which leaves 3567587328.
    EXPECT_EQ(u, uint32_t(1000000000000ULL % 4294967296ULL));
    // One more than 4294967300, so taking away 4294967296 leaves 5, as for the real with the same
    // whole part.
    Owned<__KwString> text(MakeString("4294967301"));
    KwExecValuePayload from, out;
    from.stringRef = KwValueRetain(text.get());
    ASSERT_TRUE(KwExecValueConvert(ctxt, kKwExecTypeStringRef, from, kKwExecTypeUInt, out));
    EXPECT_EQ(out.uintValue, 5u);
}

TEST_F(ExecValue, IntegerKindsShareTheirBits) {
    KwExecValuePayload from, out;
    // Between the two integer kinds the bits are kept, so -1 becomes the largest unsigned integer.
    // This differs from the real -1.0, which becomes 0.
    from.intValue = -1;
    ASSERT_TRUE(KwExecValueConvert(ctxt, kKwExecTypeInt, from, kKwExecTypeUInt, out));
    EXPECT_EQ(out.uintValue, 0xFFFFFFFFu);
}

TEST_F(ExecValue, RectanglesPointsAndCharacters) {
    // The four numbers are edges, and here the right and bottom edges lie before the left and top
    // ones.
    Owned<__KwString> crossed(MakeString("10,10,5,5"));
    KwRectangle rect;
    // This form keeps the origin and raises a size that would be negative to 1.
    ASSERT_TRUE(ctxt.convertToRect(crossed.get(), rect));
    EXPECT_EQ(rect.x, 10);
    EXPECT_EQ(rect.y, 10);
    EXPECT_EQ(rect.width, 1);
    EXPECT_EQ(rect.height, 1);
    bool converted;
    // The try form keeps the size as computed, 5 - 10 = -5, so the two forms are not
    // interchangeable for crossed edges.
    ctxt.tryConvertToRect(crossed.get(), converted, rect);
    ASSERT_TRUE(converted);
    // The cast reads the width as a signed 16-bit number, so -5 is seen whether or not the field
    // itself has a sign.
    EXPECT_EQ(int16_t(rect.width), -5);

    Owned<__KwString> point_text(MakeString("3,-4"));
    KwPoint point;
    ASSERT_TRUE(ctxt.convertToPoint(point_text.get(), point));
    EXPECT_EQ(point.x, 3);
    EXPECT_EQ(point.y, -4);
    Owned<__KwString> junk(MakeString("3,x"));
    // A try form reports a bad text through its flag alone and leaves the status normal, so a
    // caller may go on to try another kind.
    ctxt.tryConvertToPoint(junk.get(), converted, point);
    EXPECT_FALSE(converted);
    EXPECT_EQ(ctxt.getStatus(), kKwExecStatusNormal);

    // The start value differs from the expected one, which proves that empty text really stores
    // character zero instead of leaving the output alone.
    char_t c = 'z';
    ASSERT_TRUE(ctxt.convertToChar(kKwEmptyString, c));
    EXPECT_EQ(c, 0);
    Owned<__KwString> two(MakeString("ab"));
    EXPECT_FALSE(ctxt.convertToChar(two.get(), c));
}

TEST_F(ExecValue, ArraysAndTheirEmptyText) {
    Owned<__KwArray> array;
    KwNameRef key = KwNAME("k");
    KwValueRef element = kKwTrue;
    ASSERT_TRUE(KwArrayCreate(false, &key, &element, 1, array.out()));
    Owned<__KwString> empty;
    // An array with elements still converts to text successfully, but the text is empty and the
    // elements don't show in it.
    ASSERT_TRUE(ctxt.convertToString(array.get(), empty.out()));
    EXPECT_TRUE(KwStringIsEmpty(empty.get()));
    Owned<__KwArray> same;
    // An array converted to an array is the same object with a further reference, not a copy, so
    // both owners release it.
    ASSERT_TRUE(ctxt.convertToArray(array.get(), same.out()));
    EXPECT_EQ(same.get(), array.get());

    Owned<__KwString> text(MakeString("abc"));
    Owned<__KwArray> none;
    // Text that is no array counts as an empty one by default. The third argument in the call
    // below makes the same text a failure.
    ASSERT_TRUE(ctxt.convertToArray(text.get(), none.out()));
    EXPECT_TRUE(KwArrayIsEmpty(none.get()));
    KwArrayRef strict;
    EXPECT_FALSE(ctxt.convertToArray(text.get(), strict, true));
}

TEST_F(ExecValue, ArithmeticOperands) {
    KwExecValue text;
    // The exec value takes over the new string. Once the conversion has succeeded it holds a plain
    // double, so there is nothing left to release.
    KwExecValueSetValueRef(text, MakeString("1.5"));
    ASSERT_TRUE(ctxt.convertForArithmetic(text));
    EXPECT_EQ(text.type, kKwExecTypeDouble);
    EXPECT_EQ(text.payload.doubleValue, 1.5);

    KwExecValue junk;
    KwExecValueSetValueRef(junk, MakeString("abc"));
    EXPECT_FALSE(ctxt.convertForArithmetic(junk));
    EXPECT_EQ(junk.type, kKwExecTypeStringRef); // unchanged, still owned
    // After a failure the string still belongs to the exec value, so the caller has to release it.
    KwExecValueRelease(junk);

    KwExecValue point;
    point.type = kKwExecTypePoint;
    // A point holds no single number, so it is refused as an operand.
    EXPECT_FALSE(ctxt.convertForArithmetic(point));
}

TEST_F(ExecValue, ReferencesMoveWithoutLeaksOrLoss) {
    KwStringRef string = MakeString("keep");
    KwExecValue value;
    KwExecValueSetValueRef(value, string);
    EXPECT_EQ(value.type, kKwExecTypeStringRef);
    KwExecValue copy;
    // A copy shares the string and adds a reference, so the count goes from 1 to 2 and falls back
    // when the copy is released.
    ASSERT_TRUE(KwExecValueCopy(value, copy));
    EXPECT_EQ(KwValueGetRetainCount(string), 2u);
    KwExecValueRelease(copy);
    EXPECT_EQ(KwValueGetRetainCount(string), 1u);

    KwExecValuePayload out;
    // The one reference moves from value to out. Only out is released afterwards; releasing value
    // as well would release the string twice.
    ASSERT_TRUE(KwExecValueConvert(ctxt, value.type, value.payload, kKwExecTypeValueRef, out));
    EXPECT_EQ(out.valueRef, string); // handed over, not copied
    KwValueRelease(out.valueRef);

    KwExecValuePayload nothing{}, null_out;
    // A value of no kind comes out as a reference to the null constant, and the caller releases it
    // like any other result.
    ASSERT_TRUE(KwExecValueConvert(ctxt, kKwExecTypeNone, nothing, kKwExecTypeNone, null_out));
    EXPECT_EQ(null_out.valueRef, kKwNull);
    KwValueRelease(null_out.valueRef);
}

TEST_F(ExecValue, OptionArrayElements) {
    Owned<__KwArray> options;
    ASSERT_TRUE(KwArrayCreateMutable(options.out()));
    Owned<__KwString> lines(MakeString("a\nb\nc"));
    KwArrayStoreValue(options.get(), false, KwNAME("files"), lines.get());
    Owned<__KwString> yes(MakeString("True"));
    KwArrayStoreValue(options.get(), false, KwNAME("flag"), yes.get());

    Owned<__KwArray> list;
    // The name was stored in lower case and is asked for in upper case. With false as the second
    // argument the lookup finds it all the same.
    ASSERT_TRUE(ctxt.copyElementAsLineList(options.get(), false, KwNAME("FILES"), list.out()));
    EXPECT_EQ(KwArrayGetCount(list.get()), 3u);
    Owned<__KwBoolean> flag;
    // The element was stored as the text "True" and is converted on the way out; the array itself
    // keeps the text.
    ASSERT_TRUE(ctxt.copyElementAsBooleanValue(options.get(), false, KwNAME("flag"), flag.out()));
    EXPECT_EQ(flag.get(), kKwTrue);
    KwStringRef missing;
    // The plain form fails when the element is missing, while the optional form below succeeds and
    // gives an empty string.
    EXPECT_FALSE(ctxt.copyElementAsString(options.get(), false, KwNAME("absent"), missing));
    Owned<__KwString> fallback;
    ASSERT_TRUE(
        ctxt.copyOptionalElementAsString(options.get(), false, KwNAME("absent"), fallback.out()));
    EXPECT_TRUE(KwStringIsEmpty(fallback.get()));
}

} // namespace

namespace {

TEST_F(ExecValue, ColoursFromChannelsAndHexDigits) {
    // A byte channel is widened by repeating it, so 128 is 0x80 and becomes 0x8080. Hex digits are
    // split evenly over three channels and repeated to fill 16 bits: "8" gives 0x8888, "abc" gives
    // 0xABCA, and four digits are taken as they are. Four digits in all can't be split over three
    // channels and fail. A single number is clamped first, so 300 is read as colour 256 and 0 as
    // colour 1.
    struct Case {
        const char* text;
        bool converts;
        uint16_t red, green, blue;
    } cases[] = {
        {"255,0,0", true, 0xFFFF, 0, 0},
        {"255,128,0", true, 0xFFFF, 0x8080, 0},
        {"#ff8000", true, 0xFFFF, 0x8080, 0},
        {"#F80", true, 0xFFFF, 0x8888, 0},
        {"#abcabcabc", true, 0xABCA, 0xABCA, 0xABCA},
        {"#123456789abc", true, 0x1234, 0x5678, 0x9ABC},
        {"300,-5,7", true, 0xFFFF, 0, 0x0707}, // channels beyond a byte are clamped, not wrapped
        {"#ff80", false, 0, 0, 0},
        {"#ff800g", false, 0, 0, 0},
        {"1,2", false, 0, 0, 0},
        {"1,2,3,4", false, 0, 0, 0},
        {"", false, 0, 0, 0},
        {"Alice Blue", true, 0xEFEF, 0xF7F7, 0xFFFF}, // names from the display's colour table
        {"NoSuchColour", false, 0, 0, 0},
        {"300", true, 0, 0, 0}, // a single number is a palette colour, clamped to 1-256
        {"0", true, 0xFFFF, 0xFFFF, 0xFFFF},
    };
    for (const Case& c : cases) {
        // The payload starts zeroed, so no case can pass on the channels left by the case before
        // it.
        KwExecValuePayload out{};
        ctxt.setStatus(kKwExecStatusNormal);
        ASSERT_EQ(convertText(c.text, kKwExecTypeColor, out), c.converts) << c.text;
        EXPECT_EQ(ctxt.hasError(), !c.converts) << c.text;
        if (!c.converts)
            continue;
        EXPECT_EQ(out.color.red, c.red) << c.text;
        EXPECT_EQ(out.color.green, c.green) << c.text;
        EXPECT_EQ(out.color.blue, c.blue) << c.text;
        // The printed text keeps only the high byte of each channel. "#F80" was widened to 0xFFFF,
        // 0x8888, 0 and prints as "255,136,0".
        EXPECT_EQ(textOf(kKwExecTypeColor, out), [&] { // and prints back as 8-bit channels
            char buffer[32];
            snprintf(buffer, sizeof buffer, "%u,%u,%u", c.red >> 8, c.green >> 8, c.blue >> 8);
            return std::string(buffer);
        }());
    }
    // The flag starts as true, so the check below shows that the call really clears it.
    bool converted = true;
    KwExecColor color;
    Owned<__KwString> junk(MakeString("junk"));
    ctxt.setStatus(kKwExecStatusNormal);
    ctxt.tryConvertToColor(junk.get(), converted, color);
    EXPECT_FALSE(converted);
    EXPECT_EQ(ctxt.getStatus(), kKwExecStatusNormal);
}

// Each row gives a name, its value and whether the name is refused on reading. Two names may share
// a value, and the empty name is an ordinary row. The order matters for writing, where the first
// row with the value wins.
const KwEnumTypeRow kAlignRows[] = {
    {"left", 0, false},  {"center", 1, false}, {"centre", 1, false},
    {"right", 2, false}, {"justify", 3, true}, {"", 4, false},
};
// The count has to be kept equal to the number of rows in the table above.
const KwEnumTypeInfo kAlign = {"Test.Align", 6, kAlignRows};

TEST_F(ExecValue, EnumerationsParseAcceptedNamesOnly) {
    // The error list is global and is compared as a whole below, so entries from earlier tests
    // must be gone.
    Kwexecutionerrors.clear();
    struct Case {
        const char* text;
        bool parses;
        int32_t value;
    } cases[] = {{"CENTRE", true, 1},
                 {"left", true, 0},
                 {"", true, 4},
                 {"justify", false, 0},
                 {"middle", false, 0}};
    for (const Case& c : cases) {
        KwExecValue value;
        KwExecValueSetValueRef(value, MakeString(c.text));
        // No row has the value -1, so an output that was never set can't be taken for a parsed
        // one.
        int32_t parsed = -1;
        ctxt.setStatus(kKwExecStatusNormal);
        KwExecParseEnum(ctxt, kAlign, value, parsed);
        EXPECT_EQ(ctxt.hasError(), !c.parses) << c.text;
        if (c.parses) {
            EXPECT_EQ(parsed, c.value) << c.text;
        }
    }
    // Two of the five cases are refused, "justify" and "middle", and each adds one line. The
    // accepted names add none.
    EXPECT_EQ(ExecutionErrorsText(), "855,0,0\n855,0,0");
    Kwexecutionerrors.clear();

    ctxt.setStatus(kKwExecStatusNormal);
    KwExecValue name;
    KwExecFormatEnum(ctxt, kAlign, 1, name);
    ASSERT_EQ(name.type, kKwExecTypeStringRef);
    EXPECT_EQ(TextOf(name.payload.stringRef), "center"); // the first row of the value
    KwExecValueRelease(name);
    KwExecFormatEnum(ctxt, kAlign, 3, name);
    EXPECT_EQ(TextOf(name.payload.stringRef), "justify"); // written out, never read
    KwExecValueRelease(name);
    // No row has the value 99. The result is then a value of no kind and not an error, and there
    // is no string to release.
    KwExecFormatEnum(ctxt, kAlign, 99, name);
    EXPECT_EQ(name.type, kKwExecTypeNone);
    EXPECT_EQ(ctxt.getStatus(), kKwExecStatusNormal);
}

TEST_F(ExecValue, OptionArrayEnumsAndPaths) {
    Owned<__KwArray> options;
    ASSERT_TRUE(KwArrayCreateMutable(options.out()));
    // The capital letter is deliberate input: the name still matches the row "right", whose value
    // is 2.
    Owned<__KwString> right(MakeString("Right"));
    KwArrayStoreValue(options.get(), false, KwNAME("align"), right.get());
    Owned<__KwString> files(MakeString("/tmp/a\nsub/b"));
    KwArrayStoreValue(options.get(), false, KwNAME("files"), files.get());

    int32_t align = -1;
    ASSERT_TRUE(ctxt.copyElementAsEnum(options.get(), false, KwNAME("align"), kAlign, align));
    EXPECT_EQ(align, 2);
    EXPECT_FALSE(ctxt.copyElementAsEnum(options.get(), false, KwNAME("absent"), kAlign, align));
    EXPECT_EQ(ctxt.getStatus(), kKwExecStatusNormal); // a missing element is no parse error
    Kwexecutionerrors.clear();
    // Here the element exists but its text is not a name in the table, which is an error, unlike
    // the missing element above.
    EXPECT_FALSE(ctxt.copyElementAsEnum(options.get(), false, KwNAME("files"), kAlign, align));
    EXPECT_EQ(ctxt.getStatus(), kKwExecStatusError);
    // Only the list is emptied and the status stays at error, so the path calls below are judged
    // by what they return.
    Kwexecutionerrors.clear();

#ifdef _WIN32
    // Windows resolves paths through its system interface, one from the root on the current
    // drive.
    ASSERT_TRUE(KwS_initialize());
    char folder[MAX_PATH + 1] = {};
    // On success the call returns the length without the closing zero, which is the length the
    // string needs.
    std::string current(folder, GetCurrentDirectoryA(sizeof folder, folder));
    for (char& c : current)
        if (c == '\\')
            c = '/';
    // The first two characters are the drive, so a current folder of "C:/work" makes the first
    // path "C:/tmp/a".
    const std::string expected_first = current.substr(0, 2) + "/tmp/a";
    const std::string expected_second = current + "/sub/b";
#else
    // With a null buffer getcwd allocates the text itself, so it has to be freed once the expected
    // path is built.
    char* cwd = getcwd(nullptr, 0);
    const std::string expected_first = "/tmp/a", expected_second = std::string(cwd) + "/sub/b";
    free(cwd);
#endif
    Owned<__KwArray> paths;
    // The outcome is kept and asserted later, because a failing ASSERT returns at once and would
    // skip the finalizing call for Windows.
    bool listed =
        ctxt.copyElementAsFilePathList(options.get(), false, KwNAME("files"), paths.out());
#ifdef _WIN32
    KwS_finalize();
#endif
    ASSERT_TRUE(listed);
    ASSERT_EQ(KwArrayGetCount(paths.get()), 2u);
    KwValueRef first, second;
    // Array indexes start at 1. The fetched values still belong to the array, so they are not
    // released here and are good only while paths lives.
    ASSERT_TRUE(KwArrayFetchValueAtIndex(paths.get(), 1, first));
    ASSERT_TRUE(KwArrayFetchValueAtIndex(paths.get(), 2, second));
    EXPECT_EQ(TextOf(static_cast<KwStringRef>(first)), expected_first);
    EXPECT_EQ(TextOf(static_cast<KwStringRef>(second)), expected_second);

    Owned<__KwString> path;
    // For a missing element the optional forms succeed with an empty string or an empty array, not
    // with null.
    ASSERT_TRUE(
        ctxt.copyOptionalElementAsFilePath(options.get(), false, KwNAME("absent"), path.out()));
    EXPECT_TRUE(KwStringIsEmpty(path.get()));
    Owned<__KwArray> none;
    ASSERT_TRUE(
        ctxt.copyOptionalElementAsFilePathList(options.get(), false, KwNAME("absent"), none.out()));
    EXPECT_TRUE(KwArrayIsEmpty(none.get()));
    KwStringRef missing;
    EXPECT_FALSE(ctxt.copyElementAsFilePath(options.get(), false, KwNAME("absent"), missing));
}

#ifndef _WIN32 // the root folder and the home folder's "~" are this host's
// Paths from the root folder, or from a home folder that ends with a slash, get one slash.
TEST_F(ExecValue, OptionArrayPathsFromTheRootFolder) {
    char* cwd = getcwd(nullptr, 0);
    const char* home = getenv("HOME");
    // The text is copied because the pointer from getenv may no longer be good once setenv changes
    // the variable.
    std::string saved_home = home != nullptr ? home : "";
    ASSERT_EQ(chdir("/"), 0);
    setenv("HOME", "/", 1);
    Owned<__KwArray> options;
    ASSERT_TRUE(KwArrayCreateMutable(options.out()));
    // With "/" as both the current and the home folder, simply joining with a slash would give
    // "//sub/b" and "//x". "~/" and "~" both name the home folder itself.
    Owned<__KwString> files(MakeString("sub/b\n~/x\n~/\n~"));
    KwArrayStoreValue(options.get(), false, KwNAME("files"), files.get());
    Owned<__KwArray> paths;
    bool resolved =
        ctxt.copyElementAsFilePathList(options.get(), false, KwNAME("files"), paths.out());
    // The folder and HOME belong to the whole process, so they are put back before the assertions,
    // any of which could leave the test early.
    EXPECT_EQ(chdir(cwd), 0);
    free(cwd);
    // The old pointer only tells whether HOME was set at all; its text comes from the saved copy.
    // A variable that was not set is removed again, not left empty.
    if (home != nullptr)
        setenv("HOME", saved_home.c_str(), 1);
    else
        unsetenv("HOME");
    ASSERT_TRUE(resolved);
    const char* expected[] = {"/sub/b", "/x", "/", "/"};
    ASSERT_EQ(KwArrayGetCount(paths.get()), 4u);
    // The array counts from 1 and the table of expected paths from 0, hence the i - 1 below.
    for (index_t i = 1; i <= 4; ++i) {
        KwValueRef path;
        ASSERT_TRUE(KwArrayFetchValueAtIndex(paths.get(), i, path));
        EXPECT_EQ(TextOf(static_cast<KwStringRef>(path)), expected[i - 1]) << i;
    }
}
#endif

} // namespace
