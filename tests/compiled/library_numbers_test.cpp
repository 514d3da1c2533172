// The arithmetic, math foundation, math and bitwise modules, called from compiled code.
#include "library-caller.h"

namespace {

// Integers are 32 bits wide and fail when a result does not fit: -2147483648 divided by -1 would
// be 2147483648, one more than the largest. Reals give inf or nan instead of an error. The number
// forms compute in reals, so 2 plus 40 is 42.0 and 1 over 0 is inf. Among the commands, add and
// subtract change their second argument, while multiply and divide change the first: subtracting
// with 50, 8 leaves 8 - 50 = -42.
TEST(ArithmeticModule, OperatorsCommandsAndConversions) {
    // Integer division drops the fraction, so -7 by 2 is -3, and mod takes the sign of the left
    // operand: -7 mod 3 is -1 and 7 mod -3 is 1. Wrap runs from 1 to the divisor instead of from
    // 0, again with the left operand's sign: 3.0 wraps at 3.0 to 3.0, and -4 at 3 gives (4 - 1)
    // mod 3 + 1 = 1, so -1. Zero stays zero. Negating the number -2147483648 moves on to a real,
    // where the integer form overflows.
    CheckCalls(
        "com.orvane.arithmetic",
        {
            // In-place commands: integers only when exact.
            {"KwArithmeticExecAddIntegerToInteger", "2, 40", "42"},
            {"KwArithmeticExecAddIntegerToInteger", "1, 2147483647",
             "!GenericError: integer overflow"},
            {"KwArithmeticExecAddRealToReal", "0.5, 1.0", "1.5"},
            {"KwArithmeticExecAddNumberToNumber", "2, 40", "42.0"},
            {"KwArithmeticExecSubtractIntegerFromInteger", "50, 8", "-42"},
            {"KwArithmeticExecSubtractIntegerFromInteger", "1, -2147483648",
             "!GenericError: integer overflow"},
            {"KwArithmeticExecSubtractRealFromReal", "0.5, 2.0", "1.5"},
            {"KwArithmeticExecSubtractNumberFromNumber", "1, 3", "2.0"},
            {"KwArithmeticExecMultiplyIntegerByInteger", "5, -2", "-10"},
            {"KwArithmeticExecMultiplyIntegerByInteger", "-3, -4", "12"},
            {"KwArithmeticExecMultiplyIntegerByInteger", "65536, 65536",
             "!GenericError: integer overflow"},
            {"KwArithmeticExecMultiplyRealByReal", "1.5, 2.0", "3.0"},
            {"KwArithmeticExecMultiplyNumberByNumber", "3, 0.5", "1.5"},
            {"KwArithmeticExecDivideIntegerByInteger", "-7, 2", "-3"},
            {"KwArithmeticExecDivideIntegerByInteger", "7, 0", "!GenericError: divide by zero"},
            {"KwArithmeticExecDivideIntegerByInteger", "-2147483648, -1",
             "!GenericError: integer overflow"},
            {"KwArithmeticExecDivideRealByReal", "1.0, 0.0", "inf"},
            {"KwArithmeticExecDivideNumberByNumber", "7, 2", "3.5"},
            // Operators.
            {"KwArithmeticEvalIntegerPlusInteger", "2, 3, _", "5"},
            {"KwArithmeticEvalRealPlusReal", "2.5, 3.0, _", "5.5"},
            {"KwArithmeticEvalNumberPlusNumber", "2, 3, _", "5.0"},
            {"KwArithmeticEvalIntegerMinusInteger", "-2147483648, 1, _",
             "!GenericError: integer overflow"},
            {"KwArithmeticEvalRealMinusReal", "2.5, 3.0, _", "-0.5"},
            {"KwArithmeticEvalNumberMinusNumber", "2, 3, _", "-1.0"},
            {"KwArithmeticEvalIntegerTimesInteger", "-3, -4, _", "12"},
            {"KwArithmeticEvalRealTimesReal", "2.5, 2.0, _", "5.0"},
            {"KwArithmeticEvalNumberTimesNumber", "2, 3, _", "6.0"},
            {"KwArithmeticEvalIntegerOverInteger", "7, 2, _", "3"},
            {"KwArithmeticEvalIntegerOverInteger", "7, 0, _", "!GenericError: divide by zero"},
            {"KwArithmeticEvalRealOverReal", "7.0, 2.0, _", "3.5"},
            {"KwArithmeticEvalNumberOverNumber", "1, 0, _", "inf"},
            {"KwArithmeticEvalIntegerModInteger", "-7, 3, _", "-1"},
            {"KwArithmeticEvalIntegerModInteger", "7, 0, _", "!GenericError: divide by zero"},
            {"KwArithmeticEvalRealModReal", "7.0, -3.0, _", "1.0"},
            {"KwArithmeticEvalNumberModNumber", "-7, 3, _", "-1.0"},
            {"KwArithmeticEvalNumberModNumber", "7, -3, _", "1.0"},
            {"KwArithmeticEvalIntegerWrapInteger", "-4, 3, _", "-1"},
            {"KwArithmeticEvalIntegerWrapInteger", "7, -3, _", "1"},
            {"KwArithmeticEvalIntegerWrapInteger", "7, 0, _", "!GenericError: divide by zero"},
            {"KwArithmeticEvalRealWrapReal", "3.0, 3.0, _", "3.0"},
            {"KwArithmeticEvalRealWrapReal", "1.0, 0.0, _", "nan"},
            {"KwArithmeticEvalNumberWrapNumber", "7, 3, _", "1.0"},
            {"KwArithmeticEvalNumberWrapNumber", "0, 3, _", "0.0"},
            {"KwArithmeticEvalNumberWrapNumber", "-1, 3, _", "-1.0"},
            {"KwArithmeticEvalNumberWrapNumber", "-4, 3, _", "-1.0"},
            {"KwArithmeticEvalNumberWrapNumber", "7, -3, _", "1.0"},
            // Comparisons.
            {"KwArithmeticEvalIntegerIsGreaterThanInteger", "3, 2, _", "true"},
            {"KwArithmeticEvalRealIsGreaterThanReal", "2.0, 2.0, _", "false"},
            {"KwArithmeticEvalNumberIsGreaterThanNumber", "2.5, 2, _", "true"},
            {"KwArithmeticEvalIntegerIsGreaterThanOrEqualToInteger", "2, 2, _", "true"},
            {"KwArithmeticEvalRealIsGreaterThanOrEqualToReal", "1.0, 2.0, _", "false"},
            {"KwArithmeticEvalNumberIsGreaterThanOrEqualToNumber", "2, 2.0, _", "true"},
            {"KwArithmeticEvalIntegerIsLessThanInteger", "3, 2, _", "false"},
            {"KwArithmeticEvalRealIsLessThanReal", "1.0, 2.0, _", "true"},
            {"KwArithmeticEvalNumberIsLessThanNumber", "-1, 0, _", "true"},
            {"KwArithmeticEvalIntegerIsLessThanOrEqualToInteger", "2, 2, _", "true"},
            {"KwArithmeticEvalRealIsLessThanOrEqualToReal", "3.0, 2.0, _", "false"},
            {"KwArithmeticEvalNumberIsLessThanOrEqualToNumber", "2, 3, _", "true"},
            {"KwArithmeticEvalEqualToInteger", "2, 2, _", "true"},
            {"KwArithmeticEvalEqualToReal", "nan, nan, _", "false"},
            {"KwArithmeticEvalEqualToNumber", "2, 2.0, _", "true"},
            {"KwArithmeticEvalNotEqualToInteger", "2, 3, _", "true"},
            {"KwArithmeticEvalNotEqualToReal", "2.0, 2.0, _", "false"},
            {"KwArithmeticEvalNotEqualToNumber", "2, 2.0, _", "false"},
            // Unary operators: the number form keeps an integer an integer where it can.
            {"KwArithmeticEvalPlusInteger", "-4, _", "-4"},
            {"KwArithmeticEvalPlusReal", "2.5, _", "2.5"},
            {"KwArithmeticEvalPlusNumber", "7, _", "7"},
            {"KwArithmeticEvalMinusInteger", "-2147483648, _", "!GenericError: integer overflow"},
            {"KwArithmeticEvalMinusReal", "2.5, _", "-2.5"},
            {"KwArithmeticEvalMinusNumber", "7, _", "-7"},
            {"KwArithmeticEvalMinusNumber", "2.5, _", "-2.5"},
            {"KwArithmeticEvalMinusNumber", "-2147483648, _", "2147483648.0"},
            // Numbers and strings.
            {"KwArithmeticExecFormatNumberAsString", "1.5", "=> \"1.5\""},
            {"KwArithmeticExecFormatNumberAsString", "42", "=> \"42\""},
            {"KwArithmeticExecFormatNumberAsString", "3.0", "=> \"3\""},
            {"KwArithmeticEvalNumberFormattedAsString", "0.1234567, _", "\"0.123457\""},
            {"KwArithmeticExecParseStringAsNumber", "\"3\"", "=> 3.0"},
            {"KwArithmeticExecParseStringAsNumber", "\"abc\"", ""},
            {"KwArithmeticEvalStringParsedAsNumber", "\"-2.5e1\", _", "-25.0"},
            {"KwArithmeticEvalStringParsedAsNumber", "\"abc\", _", "nothing"},
            {"KwArithmeticExecParseListOfStringAsListOfNumber", "[\"1\", \"x\"]", "=> [1.0, nothing]"},
            {"KwArithmeticExecParseListOfStringAsListOfNumber", "[\"1\", 2]",
             "!GenericError: not a list of string"},
            {"KwArithmeticEvalListOfStringParsedAsListOfNumber", "[], _", "[]"},
            // Arguments that are not of the parameters' types.
            {"KwArithmeticEvalNumberPlusNumber", "\"2\", 3, _",
             "!ArgumentValueTypeError: Value is not of correct type for passing as argument - "
             "expected type orvane.lang.number for passing to parameter Left of "
             "com.orvane.arithmetic.KwArithmeticEvalNumberPlusNumber"},
            {"KwArithmeticEvalIntegerPlusInteger", "2, _",
             "!WrongNumberOfArgumentsError: Wrong number of arguments passed to handler "
             "tests.caller.com.orvane.arithmetic.KwArithmeticEvalIntegerPlusInteger"},
        });
}

// A formatted real remembers its whole value, so that parsing the text gives the number back.
TEST(ArithmeticModule, AFormattedRealParsesBackWhole) {
    LibraryCaller caller("com.orvane.arithmetic");
    // The first value is the number and the second the empty slot, which after the call holds the
    // formatted string.
    std::vector<KwValueRef> values = library_values::Reader("0.1234567, _").list();
    KwValueRef result = nullptr;
    ASSERT_TRUE(caller.invoke("KwArithmeticEvalNumberFormattedAsString", values, result));
    // The formatted text comes back through the slot, so the result is dropped at once, before the
    // second call uses the variable again.
    KwValueRelease(result);
    // The visible text has only six decimals. It is checked before parsing, to show that the
    // missing digit is not in the characters.
    EXPECT_EQ(library_values::Write(values[1]), "\"0.123457\"");
    // The very string that the formatting made is passed on. A new string with the same characters
    // would not do, since the digits in it stop at 0.123457. Its reference moves from values[1] to
    // parse[0] without a retain, which decides what is released at the end.
    std::vector<KwValueRef> parse = {values[1], nullptr};
    ASSERT_TRUE(caller.invoke("KwArithmeticEvalStringParsedAsNumber", parse, result));
    KwValueRelease(result);
    // Parsing the characters alone would give 0.123457 here, so the seventh digit shows that the
    // remembered value was used.
    EXPECT_EQ(library_values::Write(parse[1]), "0.1234567");
    // Only the number is released from the first vector. The string is released once, as parse[0];
    // releasing values[1] as well would drop the same reference twice.
    KwValueRelease(values[0]);
    KwValueRelease(parse[0]);
    KwValueRelease(parse[1]);
}

// Halves round away from zero: 2.5 gives 3.0, -2.5 gives -3.0 and -0.5 gives -1.0, where rounding
// to even would give 2.0, -2.0 and zero. Floor and ceiling go by direction and not by size, so
// -1.5 becomes -2.0 with floor and -1.0 with ceiling.
TEST(MathFoundationModule, RoundingFloorCeilingAndPi) {
    // The Exec handlers round the argument itself, and the Eval handlers leave the answer in the
    // `_` slot. Results stay reals even when they are whole, hence 3.0 and not 3. Pi is written
    // with fifteen significant digits.
    CheckCalls("com.orvane.mathfoundation",
               {
                   {"KwMathFoundationExecRoundRealToNearest", "2.5", "3.0"},
                   {"KwMathFoundationExecRoundRealToNearest", "-2.5", "-3.0"},
                   {"KwMathFoundationExecRoundNumberToNearest", "0.49999", "0.0"},
                   {"KwMathFoundationEvalRoundedRealToNearest", "-0.5, _", "-1.0"},
                   {"KwMathFoundationEvalRoundedNumberToNearest", "2.5, _", "3.0"},
                   {"KwMathFoundationEvalFloorReal", "-1.5, _", "-2.0"},
                   {"KwMathFoundationEvalFloorNumber", "1.5, _", "1.0"},
                   {"KwMathFoundationEvalCeilingReal", "-1.5, _", "-1.0"},
                   {"KwMathFoundationEvalCeilingNumber", "1.2, _", "2.0"},
                   {"KwMathFoundationEvalPi", "_", "3.14159265358979"},
               });
}

// Input outside a function's domain is an error, as with the logarithm of -1 or the arcsine of 2,
// but limits and nan pass through: the logarithm of 0 is -inf, nan to the power of 2 is nan and
// the tangent of inf is nan. Abs and trunc of a number keep an integer an integer, while min and
// max of numbers give reals, so the smaller of 2 and 1 is 1.0. Of two zeros, min picks -0.0 and
// max 0.0.
TEST(MathModule, FunctionsDomainsAndBases) {
    // Bases run from 2 to 32. Hexadecimal "7FFFFFFF" is the largest integer and "80000000" is one
    // too many, yet "-80000000" fits, since the negative range reaches one further. A value too
    // big even for 32 bits, such as "100000001", fails with the same message as a wrong digit.
    // Leading zeros do not count towards the size. Digits are read in either case and written in
    // capitals. The random handler's row only checks the argument count, because its value cannot
    // be written into a table.
    CheckCalls(
        "com.orvane.math",
        {
            {"KwMathEvalRealToPowerOfReal", "2.0, 10.0, _", "1024.0"},
            {"KwMathEvalRealToPowerOfReal", "-8.0, 0.5, _",
             "!DomainError: mathematical function domain error"},
            {"KwMathEvalNumberToPowerOfNumber", "nan, 2, _", "nan"},
            {"KwMathEvalBase10LogReal", "1000.0, _", "3.0"},
            {"KwMathEvalBase10LogNumber", "-1, _", "!DomainError: mathematical function domain error"},
            {"KwMathEvalBase10LogNumber", "0, _", "-inf"},
            {"KwMathEvalNaturalLogReal", "1.0, _", "0.0"},
            {"KwMathEvalNaturalLogNumber", "-1, _", "!DomainError: mathematical function domain error"},
            {"KwMathEvalExpReal", "0.0, _", "1.0"},
            {"KwMathEvalExpNumber", "1, _", "2.71828182845905"},
            {"KwMathEvalSinReal", "0.0, _", "0.0"},
            {"KwMathEvalSinNumber", "0, _", "0.0"},
            {"KwMathEvalCosReal", "0.0, _", "1.0"},
            {"KwMathEvalCosNumber", "0, _", "1.0"},
            {"KwMathEvalTanReal", "0.0, _", "0.0"},
            {"KwMathEvalTanNumber", "inf, _", "nan"},
            {"KwMathEvalAsinReal", "1.0, _", "1.5707963267949"},
            {"KwMathEvalAsinNumber", "2, _", "!DomainError: mathematical function domain error"},
            {"KwMathEvalAcosReal", "1.0, _", "0.0"},
            {"KwMathEvalAcosNumber", "-2, _", "!DomainError: mathematical function domain error"},
            {"KwMathEvalAtanReal", "0.0, _", "0.0"},
            {"KwMathEvalAtanNumber", "inf, _", "1.5707963267949"},
            {"KwMathEvalAtan2Real", "1.0, 0.0, _", "1.5707963267949"},
            {"KwMathEvalAtan2Number", "0, -1, _", "3.14159265358979"},
            {"KwMathEvalAbsInteger", "-5, _", "5"},
            {"KwMathEvalAbsInteger", "-2147483648, _", "!GenericError: integer overflow"},
            {"KwMathEvalAbsReal", "-2.5, _", "2.5"},
            {"KwMathEvalAbsNumber", "-5, _", "5"},
            {"KwMathEvalAbsNumber", "-2.5, _", "2.5"},
            {"KwMathEvalTruncInteger", "-5, _", "-5"},
            {"KwMathEvalTruncReal", "-2.7, _", "-2.0"},
            {"KwMathEvalTruncNumber", "7, _", "7"},
            {"KwMathEvalTruncNumber", "2.7, _", "2.0"},
            {"KwMathEvalMinInteger", "3, -1, _", "-1"},
            {"KwMathEvalMinReal", "0.0, -0.0, _", "-0.0"},
            {"KwMathEvalMinNumber", "2, 1, _", "1.0"},
            {"KwMathEvalMaxInteger", "3, -1, _", "3"},
            {"KwMathEvalMaxReal", "-0.0, 0.0, _", "0.0"},
            {"KwMathEvalMaxNumber", "2, 1, _", "2.0"},
            {"KwMathEvalMinList", "[3, 1, 1.0], _", "1.0"},
            {"KwMathEvalMinList", "[], _", "!GenericError: list must be non-empty"},
            {"KwMathEvalMaxList", "[3, 5.5, 1], _", "5.5"},
            {"KwMathEvalMaxList", "[3, \"5\"], _", "!GenericError: list must be numeric"},
            {"KwMathEvalRandomReal", "",
             "!WrongNumberOfArgumentsError: Wrong number of arguments passed to handler "
             "tests.caller.com.orvane.math.KwMathEvalRandomReal"},
            {"KwMathEvalConvertToBase10", "\"7FFFFFFF\", 16, _", "2147483647"},
            {"KwMathEvalConvertToBase10", "\"80000000\", 16, _", "!GenericError: integer overflow"},
            {"KwMathEvalConvertToBase10", "\"-80000000\", 16, _", "-2147483648"},
            {"KwMathEvalConvertToBase10", "\"1f\", 16, _", "31"},
            {"KwMathEvalConvertToBase10", "\"1g\", 16, _",
             "!GenericError: integer overflow, or invalid character in source"},
            {"KwMathEvalConvertToBase10", "\"\", 10, _",
             "!GenericError: integer overflow, or invalid character in source"},
            {"KwMathEvalConvertToBase10", "\"100000001\", 16, _",
             "!GenericError: integer overflow, or invalid character in source"},
            {"KwMathEvalConvertToBase10", "\"0000000000000000012\", 10, _", "12"},
            {"KwMathEvalConvertToBase10", "\"11\", 33, _",
             "!GenericError: source base must be between 2 and 32"},
            {"KwMathEvalConvertFromBase10", "-255, 16, _", "\"-FF\""},
            {"KwMathEvalConvertFromBase10", "-2147483648, 2, _",
             "\"-10000000000000000000000000000000\""},
            {"KwMathEvalConvertFromBase10", "5, 1, _",
             "!GenericError: destination base must be between 2 and 32"},
            {"KwMathEvalConvertBase", "\"-ff\", 16, 2, _", "\"-11111111\""},
            {"KwMathEvalConvertBase", "\"9999999999\", 10, 16, _",
             "!GenericError: integer overflow, or invalid character in source"},
            {"KwMathEvalConvertBase", "\"ff\", 16, 40, _",
             "!GenericError: destination base must be between 2 and 32"},
            // The handlers written in the compiled language.
            {"Sin", "0", "=> 0.0"},
            {"Cos", "0", "=> 1.0"},
            {"Tan", "0", "=> 0.0"},
            {"Asin", "2", "!DomainError: mathematical function domain error"},
            {"Acos", "1", "=> 0.0"},
            {"Atan", "0", "=> 0.0"},
            {"log10", "100", "=> 2.0"},
            {"Ln", "1", "=> 0.0"},
            {"Exp", "0", "=> 1.0"},
            {"atan2", "1, 0", "=> 0.0"},
            {"Min", "1, 2", "=> 1.0"},
            {"Max", "1, 2", "=> 2.0"},
        });
}

// Random reals lie in [0, 1) and differ from one call to the next.
TEST(MathModule, RandomRealsLieInTheUnitInterval) {
    LibraryCaller caller("com.orvane.math");
    // Holds the outcomes as text, where equal ones fall together, so its size is the number of
    // different results.
    std::set<std::string> seen;
    for (int i = 0; i < 8; i++) {
        // The `_` is the slot for the random number, and call gives the outcome back as text.
        std::string outcome = caller.call("KwMathEvalRandomReal", "_");
        // An outcome that is no number, such as an error text, makes std::stod throw, which also
        // fails the test.
        double value = std::stod(outcome);
        EXPECT_GE(value, 0.0);
        // Strictly less, since 1 itself lies outside the interval.
        EXPECT_LT(value, 1.0);
        seen.insert(outcome);
    }
    // Two different results among the eight are enough. A chance repeat does not fail the test,
    // but a handler that gives one constant does.
    EXPECT_GT(seen.size(), 1u);
}

// In binary 12 is 1100 and 10 is 1010, so and gives 1000 = 8, or gives 1110 = 14 and exclusive or
// gives 0110 = 6. Integers are signed with 32 bits, which is why inverting 0 gives -1. A left
// shift fails when the result does not fit: 1 shifted by 31 would be 2147483648, while -1 shifted
// by 31 is -2147483648, the smallest integer, and is accepted.
TEST(BitwiseModule, LogicAndShifts) {
    // Distances beyond 31 behave like 31, so -1 shifted left by 40 gives the same as by 31. In C++
    // a shift of a 32-bit integer by 32 or more is undefined, so the distance has to be limited
    // before the native shift. Right shifts keep the sign: -8 by 1 is -4, and by 100 only copies
    // of the sign bit remain, which is -1 for -8 and 0 for 8.
    CheckCalls("com.orvane.bitwise",
               {
                   {"KwBitwiseEvalBitwiseAnd", "12, 10, _", "8"},
                   {"KwBitwiseEvalBitwiseOr", "12, 10, _", "14"},
                   {"KwBitwiseEvalBitwiseXor", "12, 10, _", "6"},
                   {"KwBitwiseEvalBitwiseNot", "0, _", "-1"},
                   {"KwBitwiseEvalBitwiseShiftLeft", "3, 2, _", "12"},
                   {"KwBitwiseEvalBitwiseShiftLeft", "1, 31, _",
                    "!GenericError: overflow in bitwise operation"},
                   {"KwBitwiseEvalBitwiseShiftLeft", "-1, 31, _", "-2147483648"},
                   {"KwBitwiseEvalBitwiseShiftLeft", "-1, 40, _", "-2147483648"},
                   {"KwBitwiseEvalBitwiseShiftLeft", "0, 31, _", "0"},
                   {"KwBitwiseEvalBitwiseShiftRight", "-8, 1, _", "-4"},
                   {"KwBitwiseEvalBitwiseShiftRight", "-8, 100, _", "-1"},
                   {"KwBitwiseEvalBitwiseShiftRight", "8, 100, _", "0"},
               });
}

} // namespace
