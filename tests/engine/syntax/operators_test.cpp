// The operator classes: operand codes, kinds of results, short-circuits, errors and precedence.
#include "base/number-format.h"
#include "base/script-error-globals.h"
#include "engine_test_support.h"
#include "exec/exec-context.h"
#include "foundation-sanitizers.h"
#include "script/expression.h"
#include "script/literals.h"
#include "script/script-constants.h"
#include "script/script-tokenizer.h"
#include "syntax/arithmetic-operators.h"
#include "syntax/bitwise-operators.h"
#include "syntax/comparison-operators.h"
#include "syntax/logical-operators.h"
#include "syntax/string-operators.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#if defined(KW_ADDRESS_SANITIZED)
// The sanitizer runtime's allocation hooks (its header is not always installed).
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*)(const volatile void*, size_t),
                                                         void (*)(const volatile void*));
#endif

namespace {

constexpr uint16_t kOperandError = 1000; // what a failing operand lists of its own

// A leaf that hands out a copy of its value, or fails with its own error; it counts its runs.
class Leaf : public KwExpression {
  public:
    explicit Leaf(KwExecValue value) : value_(value) {}
    ~Leaf() override { KwExecValueRelease(value_); }
    void eval(KwExecContext& ctxt, KwExecValue& r_value) override {
        runs += 1;
        if (fails) {
            ctxt.throwError(kOperandError);
            return;
        }
        KwExecValueCopy(value_, r_value);
    }
    bool fails = false;
    int runs = 0;

  private:
    KwExecValue value_;
};

Leaf* Num(double n) {
    KwExecValue value;
    value.payload.doubleValue = n;
    value.type = kKwExecTypeDouble;
    return new Leaf(value);
}

Leaf* Ref(KwValueRef ref) {
    KwExecValue value;
    KwExecValueSetValueRef(value, ref);
    return new Leaf(value);
}

Leaf* Text(const char* text) {
    KwStringRef string = nullptr;
    KwStringCreateWithCString(text, string);
    return Ref(string);
}

Leaf* Bytes(const char* bytes) {
    KwDataRef data = nullptr;
    KwDataCreateWithBytes(reinterpret_cast<const uint8_t*>(bytes), strlen(bytes), data);
    return Ref(data);
}

// An array of the keys "1" to "n" holding the numbers.
Leaf* Numbers(std::initializer_list<double> numbers) {
    KwArrayRef array = nullptr;
    KwArrayCreateMutable(array);
    index_t index = 1;
    for (double n : numbers) {
        KwNumberRef number;
        KwNumberCreateWithReal(n, number);
        KwArrayStoreValueAtIndex(array, index++, number);
        KwValueRelease(number);
    }
    return Ref(array);
}

Leaf* Failing() {
    Leaf* leaf = Num(0);
    leaf->fails = true;
    return leaf;
}

template <typename Operator>
std::unique_ptr<KwExpression> Binary(KwExpression* left, KwExpression* right) {
    auto node = std::make_unique<Operator>();
    node->setLeft(left);
    node->setRight(right);
    return node;
}

template <typename Operator> std::unique_ptr<KwExpression> Unary(KwExpression* right) {
    return Binary<Operator>(nullptr, right);
}

class OperatorsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Kwexecutionerrors.clear();
        Kwparsingerrors.clear();
        ctxt.setLineAndColumn(7, 3);
    }
    void TearDown() override {
        KwExecValueRelease(result);
        Kwexecutionerrors.clear();
        Kwparsingerrors.clear();
    }

    // Evaluates into result (released first); answers the execution error list and empties it.
    std::string run(KwExpression& node) {
        KwExecValueRelease(result);
        ctxt.setStatus(kKwExecStatusNormal);
        node.eval(ctxt, result);
        EXPECT_EQ(ctxt.getStatus() == kKwExecStatusError, result.type == kKwExecTypeNone);
        std::string listed = listText(Kwexecutionerrors);
        Kwexecutionerrors.clear();
        return listed;
    }

    static std::string listText(const KwScriptErrorList& list) {
        KwStringRef text = nullptr;
        list.copyAsString(text);
        std::string listed = TextOf(text);
        KwValueRelease(text);
        return listed;
    }

    double number() {
        EXPECT_EQ(result.type, kKwExecTypeDouble);
        return result.type == kKwExecTypeDouble ? result.payload.doubleValue : NAN;
    }

    bool truth() {
        EXPECT_EQ(result.type, kKwExecTypeBool);
        return result.type == kKwExecTypeBool && result.payload.boolValue;
    }

    std::string text() {
        EXPECT_EQ(result.type, kKwExecTypeStringRef);
        return result.type == kKwExecTypeStringRef ? TextOf(result.payload.stringRef) : "";
    }

    // The number under index of an array result.
    double element(index_t index) {
        EXPECT_EQ(result.type, kKwExecTypeArrayRef);
        KwValueRef value;
        if (result.type != kKwExecTypeArrayRef ||
            !KwArrayFetchValueAtIndex(result.payload.arrayRef, index, value))
            return NAN;
        return KwNumberFetchAsReal(static_cast<KwNumberRef>(value));
    }

    KwExecContext ctxt{nullptr, nullptr, nullptr};
    KwExecValue result;
};

using Make = std::unique_ptr<KwExpression> (*)(KwExpression*, KwExpression*);

// The arithmetic operators of two operands, each by its name.
const struct {
    const char* name;
    Make make;
} kArithmeticOperators[] = {{"+", Binary<KwPlus>}, {"-", Binary<KwMinus>}, {"*", Binary<KwTimes>},
                            {"/", Binary<KwOver>}, {"div", Binary<KwDiv>}, {"mod", Binary<KwMod>},
                            {"wrap", Binary<KwWrap>}};

TEST_F(OperatorsTest, ArithmeticOnNumbersStaysInDoubles) {
    struct Case {
        const char* what;
        Make make;
        double left, right, expected;
        const char* errors;
    } cases[] = {
        {"2 + 3", Binary<KwPlus>, 2, 3, 5, ""},
        {"2 - 3", Binary<KwMinus>, 2, 3, -1, ""},
        {"2 * 3", Binary<KwTimes>, 2, 3, 6, ""},
        {"3 / 2", Binary<KwOver>, 3, 2, 1.5, ""},
        {"7 div 2", Binary<KwDiv>, 7, 2, 3, ""},
        {"-7 div 2", Binary<KwDiv>, -7, 2, -3, ""},
        {"-7 mod 3", Binary<KwMod>, -7, 3, -1, ""},
        {"4 wrap 3", Binary<KwWrap>, 4, 3, 1, ""},
        {"2 ^ 10", Binary<KwPower>, 2, 10, 1024, ""},
        {"1 / 0", Binary<KwOver>, 1, 0, 0, "379,7,3"},
        {"1 div 0", Binary<KwDiv>, 1, 0, 0, "159,7,3"},
        {"1 mod 0", Binary<KwMod>, 1, 0, 0, "322,7,3"},
        {"1 wrap 0", Binary<KwWrap>, 1, 0, 0, "647,7,3"},
        {"1e308 * 10", Binary<KwTimes>, 1e308, 10, 0, "396,7,3"},
        {"10 ^ 400", Binary<KwPower>, 10, 400, 0, "402,7,3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto node = c.make(Num(c.left), Num(c.right));
        EXPECT_EQ(run(*node), c.errors);
        if (*c.errors == '\0') {
            EXPECT_EQ(number(), c.expected);
        }
    }
}

#if defined(KW_ADDRESS_SANITIZED)
// The sanitizer's allocation hooks count every allocation while counting is on.
int g_allocations = 0;
bool g_counting = false;
void CountAllocation(const volatile void*, size_t) {
    if (g_counting)
        g_allocations += 1;
}
void IgnoreRelease(const volatile void*) {}

TEST_F(OperatorsTest, ArithmeticOnNumbersAllocatesNothing) {
    static bool installed =
        __sanitizer_install_malloc_and_free_hooks(CountAllocation, IgnoreRelease);
    ASSERT_TRUE(installed);
    KwNumberRef stored = nullptr;
    ASSERT_TRUE(KwNumberCreateWithReal(6, stored));
    KwNumberRef literal = nullptr;
    ASSERT_TRUE(KwNumberCreateWithReal(2, literal));
    // (v + 2) * 3 - v / 2 ^ 2 mod 5, with v a number value and 2 a constant literal.
    auto tree = Binary<KwMinus>(
        Binary<KwTimes>(Binary<KwPlus>(Ref(stored), new KwLiteral(literal, 2)).release(), Num(3))
            .release(),
        Binary<KwMod>(
            Binary<KwOver>(Ref(KwValueRetain(stored)), Binary<KwPower>(Num(2), Num(2)).release())
                .release(),
            Num(5))
            .release());
    // Values are recycled from per-kind pools of at most 32 records: holding more of each kind
    // empties the pools, so that any value made below must come from the allocator.
    std::vector<KwValueRef> held;
    for (int i = 0; i < 40; i++) {
        KwNumberRef number = nullptr;
        KwStringRef string = nullptr;
        KwDataRef data = nullptr;
        KwArrayRef array = nullptr;
        KwListRef list = nullptr;
        KwNumberCreateWithReal(i + 0.5, number);
        KwStringFormat(string, "text %d", i);
        KwDataCreateWithBytes(reinterpret_cast<const uint8_t*>("ab"), 2, data);
        KwArrayCreateMutable(array);
        KwListCreateMutable(',', list);
        held.insert(held.end(), {number, string, data, array, list});
    }
    // The hooks see the foundation's allocations: a new number is counted.
    g_allocations = 0;
    g_counting = true;
    KwNumberRef probe = nullptr;
    KwNumberCreateWithReal(1.5, probe);
    g_counting = false;
    held.push_back(probe); // released later, so that it cannot refill the pool
    ASSERT_GT(g_allocations, 0);

    KwExecValue value;
    g_allocations = 0;
    g_counting = true;
    for (int i = 0; i < 100; i++)
        tree->eval(ctxt, value);
    g_counting = false;
    for (KwValueRef kept : held)
        KwValueRelease(kept);
    EXPECT_EQ(g_allocations, 0);
    ASSERT_EQ(value.type, kKwExecTypeDouble);
    EXPECT_EQ(value.payload.doubleValue, 24 - 1.5);
}
#endif

// A constant literal: a number the operators read in place, without evaluating it.
KwExpression* InPlace(double n) {
    KwNumberRef value = nullptr;
    KwNumberCreateWithReal(n, value);
    return new KwLiteral(value, n);
}

// The answer's bits (negative zero and not-a-number told apart) and the errors listed.
struct Outcome {
    std::string errors;
    uint64_t bits = 0;
    bool operator==(const Outcome&) const = default;
};

// Two operands read in place are combined inline; the same numbers as evaluated operands go the
// general way. Every answer, every error list and the direct read of a real must agree, for
// every operator on signed zeros, tiny and huge values, infinities and not-a-number.
TEST_F(OperatorsTest, NumbersReadInPlaceAgreeWithEvaluatedOperands) {
    const double values[] = {0,     -0.0,   1,     -1,       0.25,      3,         -7.5,
                             1e308, -1e308, 1e-308, 5e-324,  INFINITY,  -INFINITY, NAN};
    auto outcome = [&](KwExpression& node) {
        Outcome o{run(node)};
        if (o.errors.empty())
            o.bits = std::bit_cast<uint64_t>(number());
        return o;
    };
    for (const auto& op : kArithmeticOperators)
        for (double a : values)
            for (double b : values) {
                SCOPED_TRACE(std::to_string(a) + " " + op.name + " " + std::to_string(b));
                auto general = op.make(Num(a), Num(b));
                Outcome expected = outcome(*general);
                auto in_place = op.make(InPlace(a), InPlace(b));
                EXPECT_EQ(outcome(*in_place), expected);
                auto left_only = op.make(InPlace(a), Num(b));
                EXPECT_EQ(outcome(*left_only), expected);
                auto right_only = op.make(Num(a), InPlace(b));
                EXPECT_EQ(outcome(*right_only), expected);

                // The number asked for as a real, and as a call's argument asks for it (as the
                // value): the same answer either way.
                using AskDirectly = bool (KwExpression::*)(KwExecContext&, double&, bool&);
                double real = 0;
                bool done = false;
                for (AskDirectly ask :
                     {&KwExpression::evalRealDirectly, &KwExpression::evalNumberDirectly}) {
                    ctxt.setStatus(kKwExecStatusNormal);
                    done = false;
                    bool read = (in_place.get()->*ask)(ctxt, real, done);
                    EXPECT_TRUE(done);
                    Outcome direct{listText(Kwexecutionerrors)};
                    Kwexecutionerrors.clear();
                    EXPECT_EQ(read, direct.errors.empty());
                    if (read)
                        direct.bits = std::bit_cast<uint64_t>(real);
                    EXPECT_EQ(direct, expected);
                }
                // Evaluated operands are not taken: nothing is evaluated, nothing listed.
                ctxt.setStatus(kKwExecStatusNormal);
                Leaf* left = Num(a);
                auto evaluated = op.make(left, InPlace(b));
                EXPECT_FALSE(evaluated->evalRealDirectly(ctxt, real, done));
                EXPECT_FALSE(done);
                EXPECT_EQ(left->runs, 0);
                EXPECT_EQ(listText(Kwexecutionerrors), "");
            }
    for (double a : values) {
        SCOPED_TRACE(std::to_string(a));
        auto general = Unary<KwMinus>(Num(a));
        auto in_place = Unary<KwMinus>(InPlace(a));
        Outcome expected = outcome(*general);
        EXPECT_EQ(outcome(*in_place), expected);
    }
}

// A join takes the number an operator gives directly and writes it as the number format prints
// it: the text, and the errors of a failing operator, are those of the general evaluation.
TEST_F(OperatorsTest, JoinsOfOperatorsReadInPlace) {
    const struct {
        double a, b;
    } operands[] = {{10, 4}, {-1, 8}, {-0.0, 3}, {1, 3}, {2.5, 1e-7}, {1e300, 1e-10},
                    {-1e300, 1e-10}, {1, 0}, {5e-324, 0.5}};
    const KwNumberFormat formats[] = {{8, 6, 0}, {5, 2, 2}, {1, 0, 0}};
    for (const KwNumberFormat& format : formats)
        for (const auto& c : operands) {
            SCOPED_TRACE(std::to_string(c.a) + " / " + std::to_string(c.b));
            ctxt.setNumberFormat(format);
            auto general = Binary<KwConcat>(Binary<KwOver>(Num(c.a), Num(c.b)).release(), Text(""));
            std::string errors = run(*general);
            std::string expected = errors.empty() ? text() : "";
            auto in_place =
                Binary<KwConcat>(Binary<KwOver>(InPlace(c.a), InPlace(c.b)).release(), Text(""));
            EXPECT_EQ(run(*in_place), errors);
            if (errors.empty()) {
                EXPECT_EQ(text(), expected);
            }
        }
    ctxt.setNumberFormat(KwNumberFormat{});
    EXPECT_EQ(run(*Binary<KwConcat>(Binary<KwOver>(InPlace(1), InPlace(0)).release(), Text(""))),
              "379,7,3\n118,7,3");

    // An operator below a join whose left operand is no join is a lower link of the chain: its
    // outcome, failure included, is evaluated once and handed over, never read again.
    for (double b : {2.0, 1e308}) {
        SCOPED_TRACE(b);
        auto chain =
            Binary<KwConcat>(Binary<KwPlus>(InPlace(1e308), InPlace(b)).release(), Text("x"));
        KwExecValueRelease(result);
        ctxt.setStatus(kKwExecStatusNormal);
        bool evaluated = ctxt.evalQuietly(chain.get(), result);
        std::string listed = listText(Kwexecutionerrors);
        Kwexecutionerrors.clear();
        if (b == 2.0) {
            EXPECT_TRUE(evaluated);
            EXPECT_EQ(listed, "");
            std::string joined = text();
            EXPECT_EQ(joined.substr(0, 4), "1000");
            EXPECT_EQ(joined.size(), 310u); // the sum's 309 digits, then the "x"
            EXPECT_EQ(joined.back(), 'x');
        } else {
            EXPECT_FALSE(evaluated);
            EXPECT_EQ(listed, "396,7,3\n118,7,3");
        }
    }
}

TEST_F(OperatorsTest, ArithmeticOperandsAndTheirCodes) {
    // Nothing and empty text count as 0; text that reads as a number is one.
    auto empty_plus = Binary<KwPlus>(Text(""), Num(1));
    EXPECT_EQ(run(*empty_plus), "");
    EXPECT_EQ(number(), 1);
    auto nothing_times = Binary<KwTimes>(Ref(KwValueRetain(kKwNull)), Text(" 4"));
    EXPECT_EQ(run(*nothing_times), "");
    EXPECT_EQ(number(), 0);

    struct Case {
        const char* what;
        Make make;
        bool fail_left; // else the right operand fails
        const char* errors;
    } cases[] = {
        {"+", Binary<KwPlus>, true, "394"},    {"+", Binary<KwPlus>, false, "395"},
        {"-", Binary<KwMinus>, true, "312"},   {"-", Binary<KwMinus>, false, "313"},
        {"*", Binary<KwTimes>, true, "594"},   {"*", Binary<KwTimes>, false, "595"},
        {"/", Binary<KwOver>, true, "375"},    {"/", Binary<KwOver>, false, "376"},
        {"div", Binary<KwDiv>, true, "155"},   {"div", Binary<KwDiv>, false, "156"},
        {"mod", Binary<KwMod>, true, "318"},   {"mod", Binary<KwMod>, false, "319"},
        {"wrap", Binary<KwWrap>, true, "643"}, {"wrap", Binary<KwWrap>, false, "644"},
        {"^", Binary<KwPower>, true, "400"},   {"^", Binary<KwPower>, false, "401"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.what) + (c.fail_left ? " left" : " right"));
        std::string code = std::string(c.errors) + ",7,3";
        // A word that is no number: the operator's code alone.
        auto word = c.fail_left ? c.make(Text("abc"), Num(2)) : c.make(Num(2), Text("abc"));
        EXPECT_EQ(run(*word), code);
        // An operand that fails itself: its own error, then the operator's code.
        Leaf* failing = Failing();
        Leaf* other = Num(2);
        auto nested = c.fail_left ? c.make(failing, other) : c.make(other, failing);
        EXPECT_EQ(run(*nested), "1000,7,3\n" + code);
        if (c.fail_left) {
            EXPECT_EQ(other->runs, 0); // evaluation stops at the first failure
        }
    }
}

TEST_F(OperatorsTest, UnaryPlusAndMinus) {
    auto minus = Unary<KwMinus>(Num(5));
    EXPECT_EQ(run(*minus), "");
    EXPECT_EQ(number(), -5);
    auto plus = Unary<KwPlus>(Text(""));
    plus->setRank(13); // the parser marks a unary plus by its rank
    EXPECT_EQ(run(*plus), "");
    EXPECT_EQ(number(), 0);
}

TEST_F(OperatorsTest, ArithmeticOnArrays) {
    auto plus_one = Binary<KwPlus>(Numbers({1, 2}), Num(1));
    EXPECT_EQ(run(*plus_one), "");
    EXPECT_EQ(element(1), 2);
    EXPECT_EQ(element(2), 3);
    auto one_plus = Binary<KwPlus>(Num(1), Numbers({1, 2}));
    EXPECT_EQ(run(*one_plus), "");
    EXPECT_EQ(element(2), 3);
    auto one_times = Binary<KwTimes>(Num(3), Numbers({1, 2}));
    EXPECT_EQ(run(*one_times), "");
    EXPECT_EQ(element(2), 6);
    auto pairwise = Binary<KwMinus>(Numbers({10, 20}), Numbers({1, 2}));
    EXPECT_EQ(run(*pairwise), "");
    EXPECT_EQ(element(1), 9);
    EXPECT_EQ(element(2), 18);

    struct Case {
        Make make;
        const char* errors;
    } number_by_array[] = {
        {Binary<KwMinus>, "314,7,3"}, {Binary<KwOver>, "377,7,3"}, {Binary<KwDiv>, "157,7,3"},
        {Binary<KwMod>, "320,7,3"},   {Binary<KwWrap>, "645,7,3"},
    };
    for (const Case& c : number_by_array) {
        SCOPED_TRACE(c.errors);
        auto node = c.make(Num(1), Numbers({1, 2}));
        EXPECT_EQ(run(*node), c.errors);
    }
    auto missing_key = Binary<KwPlus>(Numbers({1}), Numbers({1, 2}));
    EXPECT_EQ(run(*missing_key), "8,7,3");
    auto element_by_zero = Binary<KwOver>(Numbers({1, 2}), Num(0));
    EXPECT_EQ(run(*element_by_zero), "379,7,3");
}

// An operator learns at its first evaluation that its operands are nodes only their own
// evaluation reads (function calls, most often), and from then on evaluates them on a path of
// their own: every later evaluation must answer, fail and list its codes as the first one did,
// and evaluate each operand once, the right one not at all after the left one failed.
TEST_F(OperatorsTest, EvaluatedOperandsAnswerAsAtTheFirstEvaluation) {
    using Operand = Leaf* (*)();
    const struct {
        const char* what;
        Operand left, right;
    } pairs[] = {
        {"7, 2", [] { return Num(7); }, [] { return Num(2); }},
        {"-0, 0.25", [] { return Num(-0.0); }, [] { return Num(0.25); }},
        {"1e308, 1e308", [] { return Num(1e308); }, [] { return Num(1e308); }},
        {"-1e308, 1e308", [] { return Num(-1e308); }, [] { return Num(1e308); }},
        {"1, 0", [] { return Num(1); }, [] { return Num(0); }},
        {"inf, 2", [] { return Num(INFINITY); }, [] { return Num(2); }},
        {"nan, 1", [] { return Num(NAN); }, [] { return Num(1); }},
        {"text 4, empty", [] { return Text(" 4"); }, [] { return Text(""); }},
        {"abc, 1", [] { return Text("abc"); }, [] { return Num(1); }},
        {"1, abc", [] { return Num(1); }, [] { return Text("abc"); }},
        {"failing, 1", Failing, [] { return Num(1); }},
        {"1, failing", [] { return Num(1); }, Failing},
        {"array, 2",
         [] {
             return Numbers({1, 4});
         },
         [] { return Num(2); }},
        {"2, array", [] { return Num(2); },
         [] {
             return Numbers({1, 4});
         }},
        {"array, array",
         [] {
             return Numbers({6, 8});
         },
         [] {
             return Numbers({3, 0});
         }},
        {"array, abc", [] { return Numbers({6}); }, [] { return Text("abc"); }},
    };
    // The errors listed and the answer: a number's bits, or an array's two elements.
    auto outcome = [&](KwExpression& node) {
        std::string described = run(node) + "|";
        if (result.type == kKwExecTypeDouble)
            described += std::to_string(std::bit_cast<uint64_t>(result.payload.doubleValue));
        else if (result.type == kKwExecTypeArrayRef)
            described += std::to_string(element(1)) + "," + std::to_string(element(2));
        else if (result.type != kKwExecTypeNone)
            described += "type " + std::to_string(int(result.type));
        return described;
    };
    for (const auto& op : kArithmeticOperators)
        for (const auto& pair : pairs) {
            SCOPED_TRACE(std::string(op.name) + " of " + pair.what);
            Leaf* left = pair.left();
            Leaf* right = pair.right();
            auto node = op.make(left, right);
            std::string first = outcome(*node);
            int right_runs = right->runs; // none after a left operand that failed
            for (int again = 2; again <= 3; again++) {
                EXPECT_EQ(outcome(*node), first);
                EXPECT_EQ(left->runs, again);
                EXPECT_EQ(right->runs, right_runs * again);
            }
        }
    // A left operand failing once both shapes are learnt (a failure at the first evaluation
    // leaves the right one unlearnt): the right one is not evaluated, and the codes are those of
    // a node whose left operand failed from the first.
    for (const auto& op : kArithmeticOperators) {
        SCOPED_TRACE(std::string(op.name) + " of a left operand failing later");
        Leaf* left = Num(7);
        Leaf* right = Num(2);
        auto node = op.make(left, right);
        outcome(*node);
        left->fails = true;
        auto failing_first = op.make(Failing(), Num(2));
        EXPECT_EQ(outcome(*node), outcome(*failing_first));
        EXPECT_EQ(right->runs, 1);
    }
}

TEST_F(OperatorsTest, GroupHandsBackItsOperand) {
    auto group = Unary<KwGrouping>(Text("x"));
    EXPECT_EQ(run(*group), "");
    EXPECT_EQ(text(), "x");
    auto failing = Unary<KwGrouping>(Failing());
    EXPECT_EQ(run(*failing), "1000,7,3\n239,7,3");
    KwGrouping empty;
    EXPECT_EQ(run(empty), "239,7,3");
}

TEST_F(OperatorsTest, Comparisons) {
    struct Case {
        const char* what;
        Make make;
        KwExpression *left, *right;
        bool expected;
    } cases[] = {
        {"0.1 + 0.2 = 0.3", Binary<KwEqual>, Binary<KwPlus>(Num(0.1), Num(0.2)).release(), Num(0.3),
         true},
        {"1 = 1.0000001", Binary<KwEqual>, Num(1), Num(1.0000001), false},
        {"1 = 1.0 as text", Binary<KwEqual>, Text("1"), Text("1.0"), true},
        {"abc = ABC", Binary<KwEqual>, Text("abc"), Text("ABC"), true},
        {"abc <> abd", Binary<KwNotEqual>, Text("abc"), Text("abd"), true},
        {"empty < 1", Binary<KwLessThan>, Text(""), Num(1), true},
        {"10 > 9", Binary<KwGreaterThan>, Text("10"), Text("9"), true},
        {"10 > 9a", Binary<KwGreaterThan>, Text("10"), Text("9a"), false},
        {"2 <= 2", Binary<KwLessThanOrEqual>, Num(2), Num(2), true},
        {"a >= B", Binary<KwGreaterThanOrEqual>, Text("a"), Text("B"), false},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto node = c.make(c.left, c.right);
        EXPECT_EQ(run(*node), "");
        EXPECT_EQ(truth(), c.expected);
    }
    ctxt.setCaseSensitive(true);
    auto cased = Binary<KwEqual>(Text("abc"), Text("ABC"));
    EXPECT_EQ(run(*cased), "");
    EXPECT_FALSE(truth());

    auto bad_left = Binary<KwLessThan>(Failing(), Num(1));
    EXPECT_EQ(run(*bad_left), "1000,7,3\n198,7,3");
    auto bad_right = Binary<KwEqual>(Num(1), Failing());
    EXPECT_EQ(run(*bad_right), "1000,7,3\n199,7,3");
}

// Numbers read in place are compared inline, asking the tolerance only where the answer turns on
// it; the same numbers as evaluated values take the Logic module's order. Both must agree for
// every comparison, as a value and as a condition, on numbers equal within the tolerance (by its
// relative test near 1 and 1e300, by its absolute one near 0) and just outside it, signed zeros,
// infinities and not-a-number.
TEST_F(OperatorsTest, ComparisonsReadInPlaceAgreeWithEvaluatedOperands) {
    const double values[] = {0,         -0.0,  1,     std::nextafter(1.0, 2.0),
                             1 + 1e-12, 1 - 1e-12, 2, -2,
                             1e-12,     1e-16, 1e300, 1e300 * (1 + 4e-16),
                             INFINITY,  -INFINITY, NAN};
    const struct {
        const char* name;
        Make make;
    } comparisons[] = {{"=", Binary<KwEqual>},          {"<>", Binary<KwNotEqual>},
                       {"<", Binary<KwLessThan>},       {"<=", Binary<KwLessThanOrEqual>},
                       {">", Binary<KwGreaterThan>},    {">=", Binary<KwGreaterThanOrEqual>}};
    for (const auto& op : comparisons)
        for (double a : values)
            for (double b : values) {
                SCOPED_TRACE(std::to_string(a) + " " + op.name + " " + std::to_string(b));
                auto general = op.make(Num(a), Num(b));
                ASSERT_EQ(run(*general), "");
                bool expected = truth();
                auto in_place = op.make(InPlace(a), InPlace(b));
                ASSERT_EQ(run(*in_place), "");
                EXPECT_EQ(truth(), expected);
                bool condition = !expected;
                EXPECT_TRUE(in_place->evalConditionDirectly(ctxt, condition));
                EXPECT_EQ(condition, expected);
            }
}

TEST_F(OperatorsTest, AndOrShortCircuit) {
    Leaf* unused = Failing();
    auto and_false = Binary<KwAnd>(Text("false"), unused);
    EXPECT_EQ(run(*and_false), "");
    EXPECT_FALSE(truth());
    EXPECT_EQ(unused->runs, 0);

    Leaf* also_unused = Failing();
    auto or_true = Binary<KwOr>(Text("TRUE"), also_unused);
    EXPECT_EQ(run(*or_true), "");
    EXPECT_TRUE(truth());
    EXPECT_EQ(also_unused->runs, 0);

    auto and_fails = Binary<KwAnd>(Text("true"), Failing());
    EXPECT_EQ(run(*and_fails), "1000,7,3\n15,7,3");
    auto or_fails = Binary<KwOr>(Failing(), Text("true"));
    EXPECT_EQ(run(*or_fails), "1000,7,3\n370,7,3");

    struct Case {
        Make make;
        const char *left, *right;
        bool expected;
    } cases[] = {
        {Binary<KwAnd>, "true", "true", true},
        {Binary<KwAnd>, "true", "yes", false},
        {Binary<KwOr>, "no", "True", true},
        {Binary<KwOr>, "1", "0", false},
    };
    for (const Case& c : cases) {
        auto node = c.make(Text(c.left), Text(c.right));
        EXPECT_EQ(run(*node), "");
        EXPECT_EQ(truth(), c.expected) << c.left << " " << c.right;
    }
    auto negation = Unary<KwNot>(Text("true"));
    EXPECT_EQ(run(*negation), "");
    EXPECT_FALSE(truth());
    auto not_word = Unary<KwNot>(Text("maybe")); // anything but "true" is false
    EXPECT_EQ(run(*not_word), "");
    EXPECT_TRUE(truth());
    auto not_fails = Unary<KwNot>(Failing());
    EXPECT_EQ(run(*not_fails), "1000,7,3\n339,7,3");
}

TEST_F(OperatorsTest, StringOperators) {
    auto joined = Binary<KwConcat>(Text("ab"), Num(2));
    EXPECT_EQ(run(*joined), "");
    EXPECT_EQ(text(), "ab2");
    auto spaced = Binary<KwConcatSpace>(Text("a"), Text("b"));
    EXPECT_EQ(run(*spaced), "");
    EXPECT_EQ(text(), "a b");

    auto data = Binary<KwConcat>(Bytes("ab"), Bytes("cd"));
    EXPECT_EQ(run(*data), "");
    ASSERT_EQ(result.type, kKwExecTypeDataRef);
    EXPECT_EQ(KwDataGetLength(result.payload.dataRef), 4u);
    auto mixed = Binary<KwConcat>(Bytes("ab"), Text("cd"));
    EXPECT_EQ(run(*mixed), "");
    EXPECT_EQ(text(), "abcd");

    struct Case {
        const char* what;
        Make make;
        const char *left, *right;
        bool expected;
    } tests[] = {
        {"contains", Binary<KwContains>, "Hello", "ELL", true},
        {"contains empty", Binary<KwContains>, "Hello", "", false},
        {"empty contains empty", Binary<KwContains>, "", "", false},
        {"contains not", Binary<KwContains>, "Hello", "lo!", false},
        {"begins with", Binary<KwBeginsWith>, "Hello", "he", true},
        {"begins with not", Binary<KwBeginsWith>, "Hello", "lo", false},
        {"ends with", Binary<KwEndsWith>, "Hello", "LO", true},
        {"ends with not", Binary<KwEndsWith>, "Hello", "he", false},
    };
    for (const Case& c : tests) {
        SCOPED_TRACE(c.what);
        auto node = c.make(Text(c.left), Text(c.right));
        EXPECT_EQ(run(*node), "");
        EXPECT_EQ(truth(), c.expected);
    }

    struct Codes {
        Make make;
        const char *left, *right;
    } codes[] = {
        {Binary<KwConcat>, "118", "119"},   {Binary<KwConcatSpace>, "116", "117"},
        {Binary<KwContains>, "120", "121"}, {Binary<KwBeginsWith>, "649", "648"},
        {Binary<KwEndsWith>, "649", "648"},
    };
    for (const Codes& c : codes) {
        SCOPED_TRACE(c.left);
        auto left = c.make(Failing(), Text("x"));
        EXPECT_EQ(run(*left), std::string("1000,7,3\n") + c.left + ",7,3");
        auto right = c.make(Text("x"), Failing());
        EXPECT_EQ(run(*right), std::string("1000,7,3\n") + c.right + ",7,3");
    }
}

// "a" & b & c ... as the parser builds it: each link the left operand of the next.
std::unique_ptr<KwExpression> JoinChain(std::vector<KwExpression*> operands) {
    std::unique_ptr<KwExpression> chain(operands[0]);
    for (size_t i = 1; i < operands.size(); i++)
        chain = Binary<KwConcat>(chain.release(), operands[i]);
    return chain;
}

// A chain of "&" is joined in one loop by its top link: it gives the texts and data its links
// joining in turn give, and on a failure the same codes, one per link above, evaluating nothing
// after the failing operand.
TEST_F(OperatorsTest, ChainsOfJoins) {
    auto line = JoinChain({Text("a,b,"), Num(7), Text(",c"), Text("\n")});
    EXPECT_EQ(run(*line), "");
    EXPECT_EQ(text(), "a,b,7,c\n");
    std::vector<KwExpression*> many;
    for (int i = 0; i < 40; i++) // more parts than are gathered before joining
        many.push_back(Num(i % 10));
    auto long_chain = JoinChain(many);
    EXPECT_EQ(run(*long_chain), "");
    EXPECT_EQ(text(), "0123456789012345678901234567890123456789");

    // Numbers as the number format prints them, whole or not; long and non-native texts.
    auto numbers = JoinChain({Text("<"), Num(1.5), Num(-0.0), Num(3), Num(1e300), Text(">")});
    EXPECT_EQ(run(*numbers), "");
    std::string huge = text();
    EXPECT_EQ(huge.substr(0, 7), "<1.5031");
    EXPECT_EQ(huge.size(), 7 + 300 + 1u);
    ctxt.setNumberFormat(KwNumberFormat{5, 2, 2});
    auto formatted = JoinChain({Num(3), Text("|"), Num(1.5)});
    EXPECT_EQ(run(*formatted), "");
    EXPECT_EQ(text(), "03.00|01.50");
    ctxt.setNumberFormat(KwNumberFormat{});
    std::string long_text(300, 'a');
    auto mixed_forms = JoinChain(
        {Text(long_text.c_str()), Num(1), Ref(MakeUnicodeString(u"\u20ac")), Num(2), Text("z")});
    EXPECT_EQ(run(*mixed_forms), "");
    ASSERT_EQ(result.type, kKwExecTypeStringRef);
    EXPECT_EQ(UnitsOf(result.payload.stringRef), std::u16string(300, u'a') + u"1\u20ac" + u"2z");

    auto data = JoinChain({Bytes("ab"), Bytes("cd"), Bytes("ef")});
    EXPECT_EQ(run(*data), "");
    ASSERT_EQ(result.type, kKwExecTypeDataRef);
    EXPECT_EQ(KwDataGetLength(result.payload.dataRef), 6u);
    auto data_then_text = JoinChain({Bytes("ab"), Bytes("cd"), Text("e"), Bytes("f")});
    EXPECT_EQ(run(*data_then_text), "");
    EXPECT_EQ(text(), "abcdef");
    auto text_then_data = JoinChain({Text("x"), Bytes("cd"), Bytes("e")});
    EXPECT_EQ(run(*text_then_data), "");
    EXPECT_EQ(text(), "xcde");

    for (size_t failing = 0; failing < 4; failing++) {
        SCOPED_TRACE(failing);
        std::vector<KwExpression*> operands = {Text("a"), Text("b"), Text("c"), Text("d")};
        delete operands[failing];
        Leaf* failure = Failing();
        operands[failing] = failure;
        Leaf* after = failing < 3 ? Text("e") : nullptr;
        if (after != nullptr) {
            delete operands[3];
            operands[3] = after;
        }
        auto chain = JoinChain(operands);
        // The lowest link lists 118 for its left operand and 119 for its right; each of the
        // others 119 for its own right operand, then every link above it 118.
        std::string expected = "1000,7,3\n" + std::string(failing == 0 ? "118" : "119") + ",7,3";
        for (size_t above = std::max<size_t>(failing, 1); above < 3; above++)
            expected += "\n118,7,3";
        EXPECT_EQ(run(*chain), expected);
        if (after != nullptr && failing < 3) {
            EXPECT_EQ(after->runs, 0);
        }
    }

    // An array joins as its text, as it does in a single join.
    auto pair = Binary<KwConcat>(Text("x"), Numbers({1}));
    EXPECT_EQ(run(*pair), "");
    std::string joined = text() + "yz";
    auto with_array = JoinChain({Text("x"), Numbers({1}), Text("y"), Text("z")});
    EXPECT_EQ(run(*with_array), "");
    EXPECT_EQ(text(), joined);
}

// A literal text node, as the parser makes one for a quoted text.
KwExpression* LiteralText(const char* text) {
    KwStringRef string = nullptr;
    KwStringCreateWithCString(text, string);
    return new KwLiteral(string, kKwScriptConstantNoNumber);
}

// A chain of one number among literal texts is written without the general join: its text,
// the number that text remembers and the errors of a failing quotient are those of the same
// chain with evaluated operands (which the general join takes), for every number format and
// every place of the number, on values the quick writing gives and values it leaves to the
// general one.
TEST_F(OperatorsTest, NumberAmongLiteralTextsJoinsAsTheGeneralJoin) {
    const struct {
        double a, b;
    } quotients[] = {{10, 4}, {-1, 8}, {-0.0, 3}, {0, 5}, {1, 3}, {2, 3}, {1, 0}, {-5, 2},
                     {1e300, 1e-10}, {1, 1e300}, {1e-300, 1e10}, {5, 1e-7}, {999999.5, 1},
                     {0.125, 1}, {0.0000005, 1}, {-0.0000005, 1}, {4503599627370497, 1}};
    const KwNumberFormat formats[] = {{0, 6, 0}, {5, 2, 2}, {1, 0, 0}, {0, 3, 1}, {0, 12, 0}};
    // The texts around the number, the number's place among them.
    const std::vector<std::vector<const char*>> shapes = {
        {"", "#"}, {"#", ""}, {"k", "#"}, {"#", ","}, {"a", "b", "#", "c", "d"}, {"#", "", ""},
        {"a long text of more than forty-eight characters to copy", "#"}};
    auto join = [&](const std::vector<const char*>& shape, double a, double b, bool literal) {
        std::vector<KwExpression*> operands;
        for (const char* part : shape) {
            if (strcmp(part, "#") == 0)
                operands.push_back(literal ? Binary<KwOver>(InPlace(a), InPlace(b)).release()
                                           : Binary<KwOver>(Num(a), Num(b)).release());
            else
                operands.push_back(literal ? LiteralText(part) : Text(part));
        }
        return JoinChain(operands);
    };
    auto outcome = [&](KwExpression& node) {
        Outcome o{run(node)};
        double remembered;
        if (o.errors.empty() && result.type == kKwExecTypeStringRef &&
            KwStringGetNumericValue(result.payload.stringRef, remembered))
            o.bits = std::bit_cast<uint64_t>(remembered) | 1; // told apart from no number
        return std::pair(o, o.errors.empty() ? text() : "");
    };
    size_t quick = 0;
    for (const KwNumberFormat& format : formats)
        for (const auto& shape : shapes)
            for (const auto& q : quotients) {
                SCOPED_TRACE(std::to_string(format.precision) + " " + std::to_string(shape.size()) +
                             " " + std::to_string(q.a) + " / " + std::to_string(q.b));
                ctxt.setNumberFormat(format);
                auto general = join(shape, q.a, q.b, false);
                auto expected = outcome(*general);
                auto literal = join(shape, q.a, q.b, true);
                EXPECT_EQ(outcome(*literal), expected);

                char_t written[KwConcat::kWrittenTextRoom];
                uindex_t length = 0;
                const double* number = nullptr;
                double room;
                bool done;
                ctxt.setStatus(kKwExecStatusNormal);
                bool wrote = static_cast<KwConcat*>(literal.get())
                                 ->writeNumberAmongTexts(ctxt, written, length, number, room, done);
                std::string listed = listText(Kwexecutionerrors);
                Kwexecutionerrors.clear();
                if (!done) {
                    EXPECT_EQ(listed, ""); // left to the general join, nothing shown
                    continue;
                }
                quick += 1;
                EXPECT_EQ(listed, expected.first.errors);
                EXPECT_EQ(wrote, listed.empty());
                if (wrote) {
                    EXPECT_EQ(std::string(reinterpret_cast<char*>(written), length),
                              expected.second);
                    EXPECT_EQ(number != nullptr ? std::bit_cast<uint64_t>(*number) | 1 : 0,
                              expected.first.bits);
                }
            }
    EXPECT_GT(quick, 100u); // the common values are written quickly
    ctxt.setNumberFormat(KwNumberFormat{});

    // A second number, a text that is no literal or an operand not read in place: the general
    // join's.
    auto two_numbers =
        JoinChain({Binary<KwOver>(InPlace(1), InPlace(4)).release(), LiteralText("|"),
                   Binary<KwPlus>(InPlace(1), InPlace(1)).release()});
    EXPECT_EQ(run(*two_numbers), "");
    EXPECT_EQ(text(), "0.25|2");
    Leaf* evaluated = Num(3);
    auto not_in_place =
        JoinChain({Binary<KwOver>(evaluated, InPlace(4)).release(), LiteralText("")});
    EXPECT_EQ(run(*not_in_place), "");
    EXPECT_EQ(text(), "0.75");
    EXPECT_EQ(evaluated->runs, 1);
}

TEST_F(OperatorsTest, BeginsAndEndsNeedWith) {
    struct Case {
        const char* text;
        uint32_t parsed;
    } cases[] = {{"with x", kKwParseOk},
                 {"WITH x", kKwParseOk},
                 {"at x", kKwParseError},
                 {"", kKwParseError}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        KwBeginsWith begins;
        KwEndsWith ends;
        for (KwExpression* node :
             {static_cast<KwExpression*>(&begins), static_cast<KwExpression*>(&ends)}) {
            KwStringRef script = nullptr;
            KwStringCreateWithCString(c.text, script);
            KwScriptTokenizer sp(script);
            KwValueRelease(script);
            EXPECT_EQ(node->parse(sp, false), c.parsed);
            std::string listed = listText(Kwparsingerrors);
            EXPECT_EQ(listed.rfind("473,", 0) == 0, c.parsed == kKwParseError) << listed;
            Kwparsingerrors.clear();
        }
    }
}

TEST_F(OperatorsTest, BitOperators) {
    struct Case {
        Make make;
        KwExpression *left, *right;
        uint32_t expected;
    } cases[] = {
        {Binary<KwBitAnd>, Num(6), Num(3), 2},
        {Binary<KwBitOr>, Num(6), Text("3"), 7},
        {Binary<KwBitXor>, Num(6), Num(3), 5},
        {Binary<KwBitNot>, nullptr, Num(0), 4294967295u},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.expected);
        auto node = c.make(c.left, c.right);
        EXPECT_EQ(run(*node), "");
        ASSERT_EQ(result.type, kKwExecTypeUInt);
        EXPECT_EQ(result.payload.uintValue, c.expected);
    }
    struct Codes {
        Make make;
        const char *left, *right;
    } codes[] = {
        {Binary<KwBitAnd>, "16", "17"},
        {Binary<KwBitXor>, "630", "631"},
        {Binary<KwBitOr>, "372", "373"},
    };
    for (const Codes& c : codes) {
        SCOPED_TRACE(c.left);
        auto left = c.make(Text("abc"), Num(1));
        EXPECT_EQ(run(*left), std::string(c.left) + ",7,3");
        auto right = c.make(Num(1), Text("abc"));
        EXPECT_EQ(run(*right), std::string(c.right) + ",7,3");
    }
    auto bitnot = Unary<KwBitNot>(Text("abc"));
    EXPECT_EQ(run(*bitnot), "340,7,3");
}

// The ranks as the expression parser uses them, through script text.
TEST_F(OperatorsTest, PrecedenceInScriptText) {
    struct Case {
        const char* text;
        const char* expected;
    } cases[] = {
        {"- 2 ^ 2", "4"}, // the unary minus binds tighter than "^"
        {"2 + 3 * 4", "14"},
        {"(2 + 3) * 4", "20"},
        {"2 ^ 3 ^ 2", "512"},
        {"10 - 4 - 3", "3"},
        {"1 + 1 = 2 and 3 > 2", "true"},
        {"6 bitand 3 bitor 8", "10"},
        {"\"a\" & 1 + 2", "a3"},
        {"not 1 = 2", "false"}, // "not" binds tighter than "="
        {"1 < 2 = 2 > 1", "true"},
        {"(2 ^ 32 + 5) bitand 7", "5"}, // bit operands are taken modulo 2^32
        // Literal operands give arithmetic their numbers as converting their text would.
        {"1.50 + 1", "2.5"},
        {"\"2\" * 3 - 1e1", "-4"},
        {"\"\" + 1", "1"},
        {"pi - pi", "0"},
        {"1 + \" 1\"", "2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        KwStringRef script = nullptr;
        KwStringCreateWithCString(c.text, script);
        KwScriptTokenizer sp(script);
        KwValueRelease(script);
        KwExpression* root = nullptr;
        ASSERT_EQ(sp.parseExpression(false, false, root), kKwParseOk) << listText(Kwparsingerrors);
        std::unique_ptr<KwExpression> tree(root);
        EXPECT_EQ(run(*tree), "");
        KwValueRef value = nullptr;
        ASSERT_TRUE(KwExecTypeToValueRef(ctxt, result.type, result.payload, value));
        result = KwExecValue{};
        KwStringRef shown = nullptr;
        ASSERT_TRUE(ctxt.convertToString(value, shown));
        EXPECT_EQ(TextOf(shown), c.expected);
        KwValueRelease(shown);
        KwValueRelease(value);
    }
}

} // namespace
