// The Logic module: equality with the number tolerance, text and arrays; ordering; and, or, not.
#include "exec/exec-logic.h"
#include "engine_test_support.h"

#include <gtest/gtest.h>

namespace {

// An array of keys to values; takes over the values.
KwValueRef Array(std::initializer_list<std::pair<const char*, KwValueRef>> entries) {
    KwArrayRef array = nullptr;
    KwArrayCreateMutable(array);
    for (auto [key, value] : entries) {
        KwArrayStoreValue(array, false, KwNAME(key), value);
        // The store leaves the array with its own reference, so the one passed in is given up
        // here. That lets calls be nested without naming, or leaking, the inner values.
        KwValueRelease(value);
    }
    return array;
}

// GoogleTest builds a new fixture, and so a new context, for each test. The error list is global
// and is not reset here, so a test that reads it has to clear it first.
class LogicTest : public ::testing::Test, public ExecContextFixture {};

// Each row owns its two values and the loop releases them after use, so a value that should appear
// twice must be created or retained twice. Equality is not transitive: nothing equals both 0 and
// the empty text, yet those two differ from each other. Texts that both read as numbers compare as
// numbers, so "1" equals "1.0".
TEST_F(LogicTest, Equality) {
    struct Case {
        const char* what;
        KwValueRef left, right;
        bool equal;
    } cases[] = {
        {"0.1 + 0.2 = 0.3", MakeNumber(0.1 + 0.2), MakeNumber(0.3), true},
        {"1 = 1.0000001", MakeNumber(1), MakeNumber(1.0000001), false},
        {"tiny numbers", MakeNumber(1e-16), MakeNumber(2e-16), true},
        {"small and zero", MakeNumber(1e-14), MakeNumber(0), false},
        {"text 1.0 = number 1", MakeString("1.0"), MakeNumber(1), true},
        {"text 1 = text 1.0", MakeString("1"), MakeString("1.0"), true},
        {"caseless text", MakeString("abc"), MakeString("ABC"), true},
        {"different text", MakeString("abc"), MakeString("abd"), false},
        {"empty = empty", MakeString(""), MakeString(""), true},
        {"empty = 0", MakeString(""), MakeNumber(0), false},
        {"0 = empty", MakeString("0"), MakeString(""), false},
        {"nothing = 0", KwValueRetain(kKwNull), MakeNumber(0), true},
        {"nothing = empty", KwValueRetain(kKwNull), MakeString(""), true},
        {"nothing = abc", KwValueRetain(kKwNull), MakeString("abc"), false},
        {"empty array = empty", KwValueRetain(kKwEmptyArray), MakeString(""), true},
        {"data bytes", MakeData("ab"), MakeData("ab"), true},
        {"data bytes differ", MakeData("ab"), MakeData("aB"), false},
        {"arrays in any order", Array({{"a", MakeNumber(1)}, {"b", MakeString("x")}}),
         Array({{"b", MakeString("X")}, {"a", MakeString("1.0")}}), true},
        {"arrays differing in one element", Array({{"a", MakeNumber(1)}}), Array({{"a", MakeNumber(2)}}),
         false},
        {"arrays of other keys", Array({{"a", MakeNumber(1)}}), Array({{"b", MakeNumber(1)}}), false},
        {"arrays of other counts", Array({{"a", MakeNumber(1)}}),
         Array({{"a", MakeNumber(1)}, {"b", MakeNumber(1)}}), false},
        {"array and text", Array({{"a", MakeNumber(1)}}), MakeString(""), false},
        {"nested arrays", Array({{"a", Array({{"x", MakeNumber(3)}})}}),
         Array({{"a", Array({{"x", MakeString("3")}})}}), true},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Starting from the wrong answer makes a call that stores nothing fail the check. The same
        // is done for the opposite operator, which must give the exact negation.
        bool equal = !c.equal;
        KwLogicEvalIsEqualTo(ctxt, c.left, c.right, equal);
        EXPECT_EQ(equal, c.equal);
        bool unequal = c.equal;
        KwLogicEvalIsNotEqualTo(ctxt, c.left, c.right, unequal);
        EXPECT_EQ(unequal, !c.equal);
        EXPECT_EQ(ctxt.getStatus(), kKwExecStatusNormal);
        KwValueRelease(c.left);
        KwValueRelease(c.right);
    }
}

// The same four values are compared under both settings, so only the context's option can change
// the answers. It governs text, ordering and the keys of arrays alike.
TEST_F(LogicTest, TextComparisonsFollowTheContextsOptions) {
    Owned<__KwString> lower(MakeString("abc"));
    Owned<__KwString> upper(MakeString("ABC"));
    // Array returns a general value reference, so it has to be cast back before the typed Owned
    // can take it over.
    Owned<__KwArray> keyed_lower(static_cast<KwArrayRef>(Array({{"k", MakeString("abc")}})));
    Owned<__KwArray> keyed_upper(static_cast<KwArrayRef>(Array({{"K", MakeString("abc")}})));
    bool answer;
    ctxt.setCaseSensitive(true);
    KwLogicEvalIsEqualTo(ctxt, lower.get(), upper.get(), answer);
    EXPECT_FALSE(answer);
    KwLogicEvalIsLessThan(ctxt, upper.get(), lower.get(), answer);
    EXPECT_TRUE(answer); // "A" sorts before "a" once case counts
    KwLogicEvalIsEqualTo(ctxt, keyed_lower.get(), keyed_upper.get(), answer);
    EXPECT_FALSE(answer); // keys too
    ctxt.setCaseSensitive(false);
    KwLogicEvalIsLessThan(ctxt, upper.get(), lower.get(), answer);
    // With case folded the two texts are equal, and equal texts are not less than one another.
    EXPECT_FALSE(answer);
    KwLogicEvalIsEqualTo(ctxt, keyed_lower.get(), keyed_upper.get(), answer);
    EXPECT_TRUE(answer);
}

// Operands compare as numbers only when both read as numbers. "10" against "9" is numeric and
// greater, but "9a" is no number, so "10" against it goes by characters, where "1" sorts before
// "9". The sum 0.1 + 0.2 is stored slightly above 0.3, but the tolerance makes them equal: "less"
// is false, while "at most" and "at least" are true.
TEST_F(LogicTest, Ordering) {
    using Compare = void (*)(KwExecContext&, KwValueRef, KwValueRef, bool&);
    struct Case {
        const char* what;
        Compare compare;
        KwValueRef left, right;
        bool expected;
    } cases[] = {
        {"empty < 1", KwLogicEvalIsLessThan, MakeString(""), MakeNumber(1), true},
        {"10 > 9 as numbers", KwLogicEvalIsGreaterThan, MakeString("10"), MakeString("9"), true},
        {"10 > 9a as text", KwLogicEvalIsGreaterThan, MakeString("10"), MakeString("9a"), false},
        {"abc < abd", KwLogicEvalIsLessThan, MakeString("abc"), MakeString("abd"), true},
        {"close numbers are not less", KwLogicEvalIsLessThan, MakeNumber(0.3), MakeNumber(0.1 + 0.2),
         false},
        {"close numbers are <=", KwLogicEvalIsLessThanOrEqualTo, MakeNumber(0.3), MakeNumber(0.1 + 0.2),
         true},
        {"close numbers are >=", KwLogicEvalIsGreaterThanOrEqualTo, MakeNumber(0.1 + 0.2), MakeNumber(0.3),
         true},
        {"-2 < -1", KwLogicEvalIsLessThan, MakeNumber(-2), MakeNumber(-1), true},
        {"2 <= 1", KwLogicEvalIsLessThanOrEqualTo, MakeNumber(2), MakeNumber(1), false},
        {"B >= a caseless", KwLogicEvalIsGreaterThanOrEqualTo, MakeString("B"), MakeString("a"),
         true},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Preset to the wrong answer, so a comparison that leaves it untouched is noticed.
        bool answer = !c.expected;
        c.compare(ctxt, c.left, c.right, answer);
        EXPECT_EQ(answer, c.expected);
        KwValueRelease(c.left);
        KwValueRelease(c.right);
    }
}

// A value with no text (a proper list) cannot be compared as text: the status is error, no code
// is listed and the answer is left alone.
TEST_F(LogicTest, ComparingAValueWithoutTextFails) {
    using Compare = void (*)(KwExecContext&, KwValueRef, KwValueRef, bool&);
    Owned<__KwString> word(MakeString("abc"));
    for (Compare compare : {KwLogicEvalIsEqualTo, KwLogicEvalIsNotEqualTo, KwLogicEvalIsLessThan,
                            KwLogicEvalIsGreaterThanOrEqualTo}) {
        // The previous pass ends with the status at error, so both the list and the status are
        // reset before each comparison.
        Kwexecutionerrors.clear();
        ctxt.setStatus(kKwExecStatusNormal);
        bool answer = true;
        compare(ctxt, kKwEmptyProperList, word.get(), answer);
        EXPECT_EQ(ctxt.getStatus(), kKwExecStatusError);
        EXPECT_EQ(ExecutionErrorsText(), "");
        EXPECT_TRUE(answer);
    }
    // The last comparison also left an error behind, so the context is put back to normal.
    ctxt.setStatus(kKwExecStatusNormal);
}

// Arrays nested far deeper than the native stack could follow by recursion.
TEST_F(LogicTest, DeeplyNestedArraysCompareWithoutRecursion) {
    // Wraps the leaf in one array per level. Array takes over the value it is given, so the loop
    // has nothing to release and the caller owns only the outermost array.
    auto nest = [](int depth, double leaf) {
        KwValueRef value = MakeNumber(leaf);
        for (int i = 0; i < depth; i++)
            value = Array({{"k", value}});
        return value;
    };
    // The first two are built separately, so they cannot be found equal by being the same object:
    // the comparison has to go down all 20000 levels to the leaf. The third differs only there.
    // Releasing them at the end of the test has to cope with the same depth.
    Owned<__KwValue> left(nest(20000, 1));
    Owned<__KwValue> same(nest(20000, 1));
    Owned<__KwValue> other(nest(20000, 2));
    bool answer = false;
    KwLogicEvalIsEqualTo(ctxt, left.get(), same.get(), answer);
    EXPECT_TRUE(answer);
    KwLogicEvalIsEqualTo(ctxt, left.get(), other.get(), answer);
    EXPECT_FALSE(answer);
}

// And and or are checked over their whole truth table. The boolean test accepts the words true and
// false in any case, and refuses "1", "yes" and the empty text.
TEST_F(LogicTest, BooleanOperatorsAndTheBooleanTest) {
    for (bool a : {false, true})
        for (bool b : {false, true}) {
            bool answer;
            KwLogicEvalAnd(ctxt, a, b, answer);
            EXPECT_EQ(answer, a && b);
            KwLogicEvalOr(ctxt, a, b, answer);
            EXPECT_EQ(answer, a || b);
        }
    bool negation;
    KwScriptLogicEvalNot(ctxt, true, negation);
    EXPECT_FALSE(negation);

    struct Case {
        const char* text;
        bool boolean;
    } cases[] = {{"true", true}, {"FALSE", true}, {"yes", false}, {"", false}, {"1", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Owned<__KwString> value(MakeString(c.text));
        bool answer;
        KwLogicEvalIsABoolean(ctxt, value.get(), answer);
        EXPECT_EQ(answer, c.boolean);
        KwLogicEvalIsNotABoolean(ctxt, value.get(), answer);
        EXPECT_EQ(answer, !c.boolean);
    }
    bool answer;
    // A real boolean value must pass as well, not just text that spells one.
    KwLogicEvalIsABoolean(ctxt, kKwTrue, answer);
    EXPECT_TRUE(answer);
}

} // namespace
