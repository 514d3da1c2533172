// The Math module: arithmetic and its errors, rounding, functions, statistics, arrays and tests.
#include "base/random.h"
#include "base/script-error-globals.h"
#include "engine_test_support.h"
#include "exec/exec-math.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

using NumberOperation = void (*)(KwExecContext&, double, double, double&);
using NumberFunction = void (*)(KwExecContext&, double, double&);
using Statistic = void (*)(KwExecContext&, double*, uint32_t, double&);

class MathTest : public ::testing::Test, public ExecContextFixture {
  protected:
    void SetUp() override {
        Kwexecutionerrors.clear();
        ctxt.setLineAndColumn(4, 11);
    }
    void TearDown() override { Kwexecutionerrors.clear(); }

    std::string errors() { return ExecutionErrorsText(); }

    // The error line the operation left ("" for none), and the status set to match.
    std::string expectOutcome(uint16_t code) {
        // The text is taken before the list is cleared below. The check that follows does not stop
        // the test, so the reset happens even when it fails. Only whether the code is zero matters
        // here: the caller has to compare the returned line itself.
        std::string listed = errors();
        bool failed = ctxt.getStatus() == kKwExecStatusError;
        EXPECT_EQ(failed, code != 0);
        ctxt.setStatus(kKwExecStatusNormal);
        Kwexecutionerrors.clear();
        return listed;
    }

    // The number an array holds under a key, NaN when it has none.
    static double element(KwArrayRef array, const char* key) {
        KwValueRef value;
        KwNameRef name = KwNAME(key);
        // The fetch comes first because value is set only when the key is found. NaN equals
        // nothing, not even itself, so a missing key or a non-number fails any EXPECT_EQ made on
        // the result.
        if (!KwArrayFetchValue(array, false, name, value) ||
            KwValueGetTypeCode(value) != kKwValueTypeCodeNumber)
            return NAN;
        return KwNumberFetchAsReal(static_cast<KwNumberRef>(value));
    }

    // Returns an array the caller must release. Each number is released once stored, leaving the
    // array's reference as the only one.
    static KwArrayRef makeArray(std::initializer_list<std::pair<const char*, double>> entries) {
        KwArrayRef array;
        KwArrayCreateMutable(array);
        for (auto [key, number] : entries) {
            KwNumberRef value;
            KwNumberCreateWithReal(number, value);
            KwArrayStoreValue(array, false, KwNAME(key), value);
            KwValueRelease(value);
        }
        return array;
    }
};

// Subtraction takes left minus right, so 5 and 7 give -2. The div operator drops the fraction
// towards zero, and mod takes the sign of its left operand: -7 div 2 is -3 and -7 mod 3 is -1.
// Wrap counts from 1 rather than 0, so 3 wrap 3 stays 3 and 4 wrap 3 returns to 1; zero stays zero
// and a negative left operand gives a negative result.
TEST_F(MathTest, ArithmeticOnNumbersAndItsErrors) {
    struct Case {
        const char* what;
        NumberOperation operation;
        double left, right, expected;
        // Zero means success. Dividing by zero and overflowing have separate codes, such as 379
        // and 378 for "/". Mod and wrap fail on 1e308 with 1e-10 as well: a remainder would be
        // small, but the quotient, 1e318, is beyond a double. Power uses 402 both for overflow and
        // for a result that is not real.
        uint16_t error;
    } cases[] = {
        {"1 + 2", KwMathEvalAddNumberToNumber, 1, 2, 3, 0},
        {"5 - 7", KwMathEvalSubtractNumberFromNumber, 5, 7, -2, 0},
        {"1e308 + 1e308", KwMathEvalAddNumberToNumber, 1e308, 1e308, 0, 396},
        {"-1e308 - 1e308", KwMathEvalSubtractNumberFromNumber, -1e308, 1e308, 0, 315},
        {"3 * 4", KwMathEvalMultiplyNumberByNumber, 3, 4, 12, 0},
        {"1e308 * 10", KwMathEvalMultiplyNumberByNumber, 1e308, 10, 0, 396},
        {"1 / 4", KwMathEvalDivideNumberByNumber, 1, 4, 0.25, 0},
        {"1 / 0", KwMathEvalDivideNumberByNumber, 1, 0, 0, 379},
        {"1e308 / 1e-10", KwMathEvalDivideNumberByNumber, 1e308, 1e-10, 0, 378},
        {"7 div 2", KwMathEvalDiv, 7, 2, 3, 0},
        {"-7 div 2", KwMathEvalDiv, -7, 2, -3, 0},
        {"7 div -2", KwMathEvalDiv, 7, -2, -3, 0},
        {"1 div 0", KwMathEvalDiv, 1, 0, 0, 159},
        {"1e308 div 1e-10", KwMathEvalDiv, 1e308, 1e-10, 0, 158},
        {"-7 mod 3", KwMathEvalMod, -7, 3, -1, 0},
        {"7 mod -3", KwMathEvalMod, 7, -3, 1, 0},
        {"1 mod 0", KwMathEvalMod, 1, 0, 0, 322},
        {"1e308 mod 1e-10", KwMathEvalMod, 1e308, 1e-10, 0, 321},
        {"3 wrap 3", KwMathEvalWrap, 3, 3, 3, 0},
        {"4 wrap 3", KwMathEvalWrap, 4, 3, 1, 0},
        {"0 wrap 3", KwMathEvalWrap, 0, 3, 0, 0},
        {"-1 wrap 3", KwMathEvalWrap, -1, 3, -1, 0},
        {"4 wrap -3", KwMathEvalWrap, 4, -3, 1, 0},
        {"1 wrap 0", KwMathEvalWrap, 1, 0, 0, 647},
        {"1e308 wrap 1e-10", KwMathEvalWrap, 1e308, 1e-10, 0, 646},
        {"2 ^ 10", KwMathEvalPower, 2, 10, 1024, 0},
        {"10 ^ 400", KwMathEvalPower, 10, 400, 0, 402},
        {"-8 ^ 0.5", KwMathEvalPower, -8, 0.5, 0, 402},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // No row expects 99, so finding it afterwards proves that nothing was stored.
        double result = 99;
        c.operation(ctxt, c.left, c.right, result);
        // Has to run on every pass, since a status or error left here would spoil the next row.
        std::string listed = expectOutcome(c.error);
        if (c.error == 0) {
            EXPECT_EQ(result, c.expected);
            EXPECT_EQ(listed, "");
        } else {
            EXPECT_EQ(result, 99); // a failure stores nothing
            EXPECT_EQ(listed, std::to_string(c.error) + ",4,11");
        }
    }
}

TEST_F(MathTest, RoundingHalfAwayAndHalfToEven) {
    struct Case {
        double x, digits, away, even;
    } cases[] = {
        {2.5, 0, 3, 2},
        {3.5, 0, 4, 4},
        {-2.5, 0, -3, -2},
        {-3.5, 0, -4, -4},
        {2.4, 0, 2, 2},
        {0.5, 0, 1, 0},
        {1234.5, -2, 1200, 1200},
        // Places beyond the range of a double: nothing to drop, or everything.
        {0, 400, 0, 0},
        {1.5, 400, 1.5, 1.5},
        {1e300, 20, 1e300, 1e300},
        {123, -400, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        double away;
        double even;
        KwMathEvalRoundToPrecision(ctxt, c.x, c.digits, away);
        KwMathEvalStatRoundToPrecision(ctxt, c.x, c.digits, even);
        EXPECT_DOUBLE_EQ(away, c.away);
        EXPECT_DOUBLE_EQ(even, c.even);
        // Zero places must agree with the operations that take no precision, and here the match is
        // exact instead of within a few units in the last place.
        if (c.digits == 0) {
            KwMathEvalRound(ctxt, c.x, away);
            KwMathEvalStatRound(ctxt, c.x, even);
            EXPECT_EQ(away, c.away);
            EXPECT_EQ(even, c.even);
        }
    }
    // 1.005 is stored a little below itself: only the factor above 100 lifts it to 1.01.
    double rounded;
    KwMathEvalRoundToPrecision(ctxt, 1.005, 2, rounded);
    Owned<__KwString> text;
    // Compares the text a script would see, not the double, because 1.01 has no exact binary form.
    ASSERT_TRUE(ctxt.formatReal(rounded, text.out()));
    EXPECT_EQ(TextOf(text.get()), "1.01");
}

// Exp1 is the exponential less one, so it gives 0 at 0. Ln1 is the logarithm of one plus its
// argument, so -2 is already outside its domain. Overflow in the exponentials and bad arguments
// elsewhere are listed under a code of the function's own; ln uses 287 for zero and negative
// arguments alike.
TEST_F(MathTest, FunctionsOfOneNumberAndTheirDomainErrors) {
    struct Case {
        const char* what;
        NumberFunction function;
        double x, expected;
        uint16_t error;
    } cases[] = {
        {"abs", KwMathEvalAbs, -3, 3, 0},
        {"trunc -2.5", KwMathEvalTrunc, -2.5, -2, 0},
        {"trunc 2.5", KwMathEvalTrunc, 2.5, 2, 0},
        {"floor", KwMathEvalFloor, -2.5, -3, 0},
        {"ceil", KwMathEvalCeil, -2.5, -2, 0},
        {"acos 1", KwMathEvalAcos, 1, 0, 0},
        {"acos 2", KwMathEvalAcos, 2, 0, 7},
        {"asin -2", KwMathEvalAsin, -2, 0, 27},
        {"exp 0", KwMathEvalExp, 0, 1, 0},
        {"exp 1000", KwMathEvalExp, 1000, 0, 196},
        {"exp1 0", KwMathEvalExp1, 0, 0, 0},
        {"exp1 1000", KwMathEvalExp1, 1000, 0, 185},
        {"exp2 3", KwMathEvalExp2, 3, 8, 0},
        {"exp2 5000", KwMathEvalExp2, 5000, 0, 187},
        {"exp10 2", KwMathEvalExp10, 2, 100, 0},
        {"exp10 400", KwMathEvalExp10, 400, 0, 183},
        {"ln 1", KwMathEvalLn, 1, 0, 0},
        {"ln 0", KwMathEvalLn, 0, 0, 287},
        {"ln -1", KwMathEvalLn, -1, 0, 287},
        {"ln1 -2", KwMathEvalLn1, -2, 0, 285},
        {"log2 8", KwMathEvalLog2, 8, 3, 0},
        {"log2 -1", KwMathEvalLog2, -1, 0, 294},
        {"log10 1000", KwMathEvalLog10, 1000, 3, 0},
        {"log10 -1", KwMathEvalLog10, -1, 0, 292},
        {"sqrt 9", KwMathEvalSqrt, 9, 3, 0},
        {"sqrt -1", KwMathEvalSqrt, -1, 0, 555},
        {"sin", KwMathEvalSin, M_PI / 2, 1, 0},
        {"cos", KwMathEvalCos, M_PI, -1, 0},
        {"tan", KwMathEvalTan, M_PI / 4, 1, 0},
        {"atan", KwMathEvalAtan, 1, M_PI / 4, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        double result = 99;
        c.function(ctxt, c.x, result);
        std::string listed = expectOutcome(c.error);
        // Several expected values come from rounded multiples of pi, so results are compared
        // within a few units in the last place.
        if (c.error == 0)
            EXPECT_DOUBLE_EQ(result, c.expected);
        else
            EXPECT_EQ(listed, std::to_string(c.error) + ",4,11");
    }
    double angle = 0;
    KwMathEvalAtan2(ctxt, 1, -1, angle); // y first: the second quadrant
    EXPECT_DOUBLE_EQ(angle, 3 * M_PI / 4);
    double annuity;
    // At a rate of 0.1 over 2 periods the growth factor is 1.1 squared, or 1.21. Annuity is one
    // less its reciprocal, divided by the rate, about 1.7355; compound is the factor itself.
    KwMathEvalAnnuity(ctxt, 0.1, 2, annuity);
    EXPECT_NEAR(annuity, (1 - 1 / 1.21) / 0.1, 1e-12);
    double compound;
    KwMathEvalCompound(ctxt, 0.1, 2, compound);
    EXPECT_DOUBLE_EQ(compound, 1.21);
}

// Population variance divides the squared deviations by the count: for 1 to 4 the mean is 2.5, the
// squares add up to 5, and the result is 1.25. Sample variance divides by one less: the eight
// values have squares adding up to 32, hence 32/7. An even count makes the median the mean of the
// middle two, here 2 and 3. No values at all give 0 rather than an error.
TEST_F(MathTest, Statistics) {
    struct Case {
        const char* what;
        Statistic statistic;
        std::vector<double> values;
        double expected;
    } cases[] = {
        {"median even", KwMathEvalMedian, {3, 1, 2, 10}, 2.5},
        {"median odd", KwMathEvalMedian, {5, 1, 3}, 3},
        {"average deviation", KwMathEvalAverageDeviation, {1, 2, 3}, 2.0 / 3},
        {"mean", KwMathEvalArithmeticMean, {1, 2, 3, 4}, 2.5},
        {"geometric mean", KwMathEvalGeometricMean, {2, 8}, 4},
        {"harmonic mean", KwMathEvalHarmonicMean, {1, 2, 4}, 3 / 1.75},
        {"population variance", KwMathEvalPopulationVariance, {1, 2, 3, 4}, 1.25},
        {"population std dev", KwMathEvalPopulationStdDev, {2, 4, 4, 4, 5, 5, 7, 9}, 2},
        {"sample variance", KwMathEvalSampleVariance, {2, 4, 4, 4, 5, 5, 7, 9}, 32.0 / 7},
        {"sample std dev", KwMathEvalSampleStdDev, {1, 3}, sqrt(2.0)},
        {"min", KwMathEvalMin, {3, -1, 2}, -1},
        {"max", KwMathEvalMax, {3, -1, 2}, 3},
        {"sum", KwMathEvalSum, {1e16, 1, 1, -1e16}, 2}, // extended precision keeps the ones
        {"empty mean", KwMathEvalArithmeticMean, {}, 0},
        {"empty median", KwMathEvalMedian, {}, 0},
        {"empty min", KwMathEvalMin, {}, 0},
        {"empty sample variance", KwMathEvalSampleVariance, {}, 0},
    };
    // The rows are not const because the statistics take a pointer to mutable values, and the
    // median sorts them in place.
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        double result = 99;
        c.statistic(ctxt, c.values.data(), uint32_t(c.values.size()), result);
        EXPECT_DOUBLE_EQ(result, c.expected);
    }
    double one[] = {5};
    double variance;
    // One value has no deviation and the divisor is 1 - 1, so the result is zero over zero, NaN,
    // unlike the 0 for no values.
    KwMathEvalSampleVariance(ctxt, one, 1, variance);
    EXPECT_TRUE(std::isnan(variance));
    // Not-a-number values sort last instead of breaking the sort.
    std::vector<double> with_nan(40, NAN);
    // Only two of the forty values are numbers. After the call they must be the first two, in
    // order, so the test reads the sorted input back rather than the median.
    with_nan[7] = 1;
    with_nan[30] = 2;
    double median;
    KwMathEvalMedian(ctxt, with_nan.data(), uint32_t(with_nan.size()), median);
    EXPECT_EQ(with_nan[0], 1);
    EXPECT_EQ(with_nan[1], 2);
}

// Bases run from 2 to 36, and digits may be in either case. A null expected text marks a failure.
// A bad source base, a bad target base and a digit outside the base each have their own code, and
// the last also lists the text. Values above 4294967295 fail with nothing listed: "100000000" in
// base 16 is exactly one too many.
TEST_F(MathTest, BaseConvert) {
    struct Case {
        const char* value;
        uint32_t from, to;
        const char* expected;
        const char* error;
    } cases[] = {
        {"FF", 16, 2, "11111111", ""},
        {"ff", 16, 10, "255", ""},
        {"-101", 2, 10, "-5", ""},
        {"z", 36, 10, "35", ""},
        {"1", 37, 10, nullptr, "41,4,11"},
        {"1", 1, 10, nullptr, "41,4,11"},
        {"1", 10, 37, nullptr, "39,4,11"},
        {"12", 2, 10, nullptr, "42,4,11,12"},
        // The largest 32-bit magnitude, leading zeros, and values past it that must not wrap.
        {"ffffffff", 16, 10, "4294967295", ""},
        {"-0010", 2, 10, "-2", ""},
        {"000", 10, 2, "0", ""},
        {"100000000", 16, 10, nullptr, ""},
        {"9999999999", 10, 16, nullptr, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        Owned<__KwString> value(MakeString(c.value));
        Owned<__KwString> result;
        KwMathEvalBaseConvert(ctxt, value.get(), c.from, c.to, result.out());
        // The 1 only says that a failure is due. The full error line is compared next, because
        // some failures list none.
        std::string listed = expectOutcome(c.expected == nullptr ? 1 : 0);
        EXPECT_EQ(listed, c.error);
        if (c.expected != nullptr)
            EXPECT_EQ(TextOf(result.get()), c.expected);
        else
            EXPECT_EQ(result.get(), nullptr);
    }
}

// In binary 6 is 110 and 3 is 011, so and gives 010, or gives 111 and xor gives 101. Not works on
// all 32 bits, turning 0 into the largest unsigned value.
TEST_F(MathTest, BitOperations) {
    uint32_t result;
    KwMathEvalBitwiseAnd(ctxt, 6, 3, result);
    EXPECT_EQ(result, 2u);
    KwMathEvalBitwiseOr(ctxt, 6, 3, result);
    EXPECT_EQ(result, 7u);
    KwMathEvalBitwiseXor(ctxt, 6, 3, result);
    EXPECT_EQ(result, 5u);
    KwMathEvalBitwiseNot(ctxt, 0, result);
    EXPECT_EQ(result, 4294967295u);
}

TEST_F(MathTest, RandomNumbersAndTheSeed) {
    // The limit is rounded first and must then lie between 1 and 4294967295. So 0.4 fails because
    // it becomes 0, and 4294967296 is one above the top.
    for (double bad : {0.4, -3.0, 4294967296.0, double(NAN)}) {
        SCOPED_TRACE(bad);
        double result = 99;
        KwMathEvalRandom(ctxt, bad, result);
        EXPECT_EQ(expectOutcome(469), "469,4,11");
        EXPECT_EQ(result, 99);
    }
    KwMathSetRandomSeed(ctxt, 1234);
    int32_t seed;
    KwMathGetRandomSeed(ctxt, seed);
    EXPECT_EQ(seed, 1234);
    std::vector<double> first;
    bool all_in_range = true;
    for (int i = 0; i < 200; i++) {
        double one;
        // A limit of 1 leaves a single possible answer.
        KwMathEvalRandom(ctxt, 1, one);
        EXPECT_EQ(one, 1);
        double die;
        KwMathEvalRandom(ctxt, 5.6, die); // the limit rounds to 6
        all_in_range = all_in_range && die >= 1 && die <= 6 && die == floor(die);
        first.push_back(die);
    }
    EXPECT_TRUE(all_in_range);
    // Setting the same seed must restart the same sequence.
    KwMathSetRandomSeed(ctxt, 1234);
    for (size_t i = 0; i < first.size(); i++) {
        double again;
        // The result is thrown away, but the call repeats the first loop's order exactly, so that
        // the draws stay in step even if a limit of 1 uses up a random number.
        KwMathEvalRandom(ctxt, 1, again);
        KwMathEvalRandom(ctxt, 5.6, again);
        ASSERT_EQ(again, first[i]) << "draw " << i;
    }
}

// Whether a text is an integer goes by value, not spelling: "3.0" counts and "3.5" does not.
// Spaces around the digits are allowed, but the empty text is no number. Each negative test must
// give the opposite answer.
TEST_F(MathTest, NumberAndIntegerTests) {
    struct Case {
        const char* text;
        bool number, integer;
    } cases[] = {
        {"3.0", true, true},   {"3.5", true, false}, {"", false, false},
        {"abc", false, false}, {"-12", true, true},  {" 7 ", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Owned<__KwString> value(MakeString(c.text));
        bool answer;
        KwMathEvalIsANumber(ctxt, value.get(), answer);
        EXPECT_EQ(answer, c.number);
        KwMathEvalIsNotANumber(ctxt, value.get(), answer);
        EXPECT_EQ(answer, !c.number);
        KwMathEvalIsAnInteger(ctxt, value.get(), answer);
        EXPECT_EQ(answer, c.integer);
        KwMathEvalIsNotAnInteger(ctxt, value.get(), answer);
        EXPECT_EQ(answer, !c.integer);
    }
    bool answer;
    // Nothing is not taken for a zero here.
    KwMathEvalIsAnInteger(ctxt, kKwNull, answer);
    EXPECT_FALSE(answer);
}

// The number is applied to each element, and the results go into a new array under the same keys:
// 1 and -7 plus 10 give 11 and 3.
TEST_F(MathTest, ArraysWithANumber) {
    Owned<__KwArray> array(makeArray({{"a", 1}, {"b", -7}}));
    Owned<__KwArray> sum;
    KwMathEvalAddNumberToArray(ctxt, array.get(), 10, sum.out());
    ASSERT_EQ(expectOutcome(0), "");
    EXPECT_EQ(KwArrayGetCount(sum.get()), 2u);
    EXPECT_EQ(element(sum.get(), "a"), 11);
    EXPECT_EQ(element(sum.get(), "b"), 3);
    EXPECT_EQ(element(array.get(), "a"), 1); // the operand is not changed

    Owned<__KwArray> quotients;
    KwMathEvalDivArrayByNumber(ctxt, array.get(), 2, quotients.out());
    // Elements follow the same rule as single numbers: -7 div 2 drops the fraction towards zero.
    EXPECT_EQ(element(quotients.get(), "b"), -3);

    Owned<__KwArray> failed;
    // One failing element fails the whole operation, with the code that plain division by zero
    // uses, and no partial array comes back.
    KwMathEvalDivideArrayByNumber(ctxt, array.get(), 0, failed.out());
    EXPECT_EQ(expectOutcome(379), "379,4,11");
    EXPECT_EQ(failed.get(), nullptr);

    Owned<__KwArray> empty;
    // With no elements there is nothing to divide, so the zero is never reported.
    KwMathEvalWrapArrayByNumber(ctxt, kKwEmptyArray, 0, empty.out());
    EXPECT_EQ(expectOutcome(0), "");
    EXPECT_TRUE(KwArrayIsEmpty(empty.get()));

    Owned<__KwArray> words;
    // Built by hand, since makeArray stores only numbers and this array needs a text.
    KwArrayCreateMutable(words.out());
    Owned<__KwString> word(MakeString("abc"));
    KwArrayStoreValue(words.get(), false, KwNAME("x"), word.get());
    Owned<__KwArray> product;
    // An element that is no number ends the operation with the status error and no code: the
    // array codes belong to keys missing from a second array.
    KwMathEvalMultiplyArrayByNumber(ctxt, words.get(), 2, product.out());
    EXPECT_EQ(ctxt.getStatus(), kKwExecStatusError);
    EXPECT_EQ(errors(), "");
    EXPECT_EQ(product.get(), nullptr);
}

// The left array decides which keys the result has. A key found only there keeps its value, as
// "only" keeps 5, but a key found only on the right is an error.
TEST_F(MathTest, ArraysWithAnArray) {
    Owned<__KwArray> left(makeArray({{"a", 10}, {"b", 20}, {"only", 5}}));
    Owned<__KwArray> right(makeArray({{"A", 1}, {"b", 2}})); // keys match without case
    Owned<__KwArray> difference;
    KwMathEvalSubtractArrayFromArray(ctxt, left.get(), right.get(), difference.out());
    ASSERT_EQ(expectOutcome(0), "");
    EXPECT_EQ(element(difference.get(), "a"), 9);
    EXPECT_EQ(element(difference.get(), "b"), 18);
    EXPECT_EQ(element(difference.get(), "only"), 5);

    struct Case {
        void (*operation)(KwExecContext&, KwArrayRef, KwArrayRef, KwArrayRef&);
        uint16_t error;
    } missing_key[] = {
        {KwMathEvalAddArrayToArray, 8},        {KwMathEvalSubtractArrayFromArray, 311},
        {KwMathEvalMultiplyArrayByArray, 332}, {KwMathEvalDivideArrayByArray, 374},
        {KwMathEvalDivArrayByArray, 147},      {KwMathEvalModArrayByArray, 593},
        {KwMathEvalWrapArrayByArray, 642},
    };
    // "a" is in both arrays and "z" only in this one, so every operation must fail on "z", each
    // with a code of its own.
    Owned<__KwArray> extra(makeArray({{"a", 1}, {"z", 1}}));
    for (const Case& c : missing_key) {
        SCOPED_TRACE(c.error);
        Owned<__KwArray> result;
        c.operation(ctxt, left.get(), extra.get(), result.out());
        EXPECT_EQ(expectOutcome(c.error), std::to_string(c.error) + ",4,11");
        EXPECT_EQ(result.get(), nullptr);
    }

    // Once case counts, "A" on the right no longer finds "a" on the left, so arrays that could be
    // subtracted above now fail as a missing key.
    ctxt.setCaseSensitive(true);
    Owned<__KwArray> strict;
    KwMathEvalAddArrayToArray(ctxt, left.get(), right.get(), strict.out());
    EXPECT_EQ(expectOutcome(8), "8,4,11");

    // The key is present, so 10 / 0 is reported as division by zero, 379, and not as the missing
    // key's 374.
    Owned<__KwArray> zero(makeArray({{"a", 0}}));
    Owned<__KwArray> quotient;
    KwMathEvalDivideArrayByArray(ctxt, left.get(), zero.get(), quotient.out());
    EXPECT_EQ(expectOutcome(379), "379,4,11");
    EXPECT_EQ(quotient.get(), nullptr);
}

} // namespace
