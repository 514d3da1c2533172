// The execution context: defaults and copies, errors on the execution error list, and the
// evaluation operations that convert or fail with the caller's code.
#include "exec/exec-context.h"
#include "exec_test_support.h"
#include "runtime/script-error-globals.h"
#include "script/expression.h"

#include <gtest/gtest.h>

namespace {

// An expression that gives a copy of its exec value, or fails with the status it was given.
class FixedExpression : public KwExpression {
  public:
    explicit FixedExpression(KwExecValue value) : value_(value) {}
    static FixedExpression* failing(KwExecStatus status) {
        auto* expr = new FixedExpression(KwExecValue{});
        expr->failure_ = status;
        return expr;
    }
    ~FixedExpression() override { KwExecValueRelease(value_); }
    void eval(KwExecContext& ctxt, KwExecValue& r_value) override {
        if (failure_ != kKwExecStatusNormal) {
            ctxt.setStatus(failure_);
            return;
        }
        KwExecValueCopy(value_, r_value);
    }

  private:
    KwExecValue value_;
    KwExecStatus failure_ = kKwExecStatusNormal;
};

FixedExpression* Text(const char* text) {
    KwExecValue value;
    KwExecValueSetValueRef(value, MakeString(text));
    return new FixedExpression(value);
}

class ExecContext : public testing::Test, public ExecContextFixture {
  protected:
    void SetUp() override {
        Kwexecutionerrors.clear();
        ctxt.setLineAndColumn(12, 7);
    }
    void TearDown() override { Kwexecutionerrors.clear(); }
    std::string errors() {
        Owned<__KwString> text;
        Kwexecutionerrors.copyAsString(text.out());
        return TextOf(text.get());
    }
};

TEST_F(ExecContext, NewContextDefaults) {
    KwExecContext fresh(nullptr, nullptr, nullptr);
    EXPECT_EQ(fresh.getStatus(), kKwExecStatusNormal);
    EXPECT_EQ(TextOf(fresh.getItemDelimiter()), ",");
    EXPECT_EQ(TextOf(fresh.getColumnDelimiter()), "\t");
    EXPECT_EQ(TextOf(fresh.getLineDelimiter()), "\n");
    EXPECT_EQ(TextOf(fresh.getRowDelimiter()), "\n");
    KwNumberFormat format = fresh.getNumberFormat();
    EXPECT_EQ(format.width, 8);
    EXPECT_EQ(format.precision, 6);
    EXPECT_EQ(format.forced, 0);
    EXPECT_EQ(fresh.getCenturyCutOff(), 35);
    EXPECT_EQ(fresh.getStringOptions(), 3u);
    EXPECT_EQ(fresh.getFlags(), 0);
    EXPECT_FALSE(fresh.getCaseSensitive());
    EXPECT_FALSE(fresh.getFormSensitive());

    fresh.setCaseSensitive(true);
    EXPECT_EQ(fresh.getStringOptions(), 1u);
}

TEST_F(ExecContext, CopiesKeepTheirOwnDelimiters) {
    Owned<__KwString> semicolon(MakeString(";"));
    ctxt.setItemDelimiter(semicolon.get());
    ctxt.setStatus(kKwExecStatusExitRepeat);
    {
        KwExecContext nested(ctxt);
        EXPECT_EQ(nested.getStatus(), kKwExecStatusExitRepeat);
        EXPECT_EQ(TextOf(nested.getItemDelimiter()), ";");
        Owned<__KwString> bar(MakeString("|"));
        nested.setItemDelimiter(bar.get());
        nested.setConvertOctals(true);
    }
    EXPECT_EQ(TextOf(ctxt.getItemDelimiter()), ";"); // survives the copy's release
    EXPECT_FALSE(ctxt.getConvertOctals());
    EXPECT_EQ(KwValueGetRetainCount(semicolon.get()), 2u);
}

TEST_F(ExecContext, ErrorsCarryCodeLineColumnAndHint) {
    Owned<__KwString> hint(MakeString("myFunction\nsecond line"));
    ctxt.throwError(219, hint.get());
    EXPECT_EQ(ctxt.getStatus(), kKwExecStatusError);
    ctxt.throwErrorWithNumber(380, 4);
    EXPECT_EQ(errors(), "219,12,7,myFunction\n380,12,7,4");

    Owned<__KwString> thrown(MakeString("thrown text"));
    ctxt.userThrow(thrown.get());
    ctxt.throwError(253);
    EXPECT_EQ(errors(), "thrown text"); // locked after a throw
}

TEST_F(ExecContext, FailedConversionAddsTheCallersCode) {
    std::unique_ptr<KwExpression> word(Text("abc"));
    double real;
    EXPECT_FALSE(ctxt.evalExprAsDouble(word.get(), 400, real));
    EXPECT_EQ(ctxt.getStatus(), kKwExecStatusError);
    EXPECT_EQ(errors(), "400,12,7");

    ctxt.setStatus(kKwExecStatusNormal);
    std::unique_ptr<KwExpression> not_handled(FixedExpression::failing(kKwExecStatusNotHandled));
    KwStringRef text;
    EXPECT_FALSE(ctxt.evalExprAsString(not_handled.get(), 401, text));
    EXPECT_EQ(errors(), "400,12,7\n401,12,7");
}

TEST_F(ExecContext, EvaluationConvertsToTheKindAsked) {
    std::unique_ptr<KwExpression> half(Text("2.5"));
    int32_t n;
    ASSERT_TRUE(ctxt.evalExprAsInt(half.get(), 1, n));
    EXPECT_EQ(n, 3);
    double twice;
    ASSERT_TRUE(ctxt.evalExprAsDouble(half.get(), 1, twice));
    EXPECT_EQ(twice * 2, 5.0);

    KwExecValue third;
    third.type = kKwExecTypeDouble;
    third.payload.doubleValue = 1.0 / 3;
    std::unique_ptr<KwExpression> real(new FixedExpression(third));
    Owned<__KwString> text;
    ASSERT_TRUE(ctxt.evalExprAsString(real.get(), 1, text.out()));
    EXPECT_EQ(TextOf(text.get()), "0.333333");
    EXPECT_EQ(errors(), "");
}

TEST_F(ExecContext, BoolsAndStrictIntegers) {
    struct Case {
        const char* text;
        bool value;
    } cases[] = {{"TrUe", true}, {"false", false}, {"yes", false}, {"", false}};
    for (const Case& c : cases) {
        std::unique_ptr<KwExpression> expr(Text(c.text));
        bool value = !c.value;
        ASSERT_TRUE(ctxt.evalExprAsBool(expr.get(), 1, value)) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
    }

    std::unique_ptr<KwExpression> empty(Text(""));
    uint32_t n = 9;
    ASSERT_TRUE(ctxt.evalExprAsUInt(empty.get(), 1, n));
    EXPECT_EQ(n, 0u);
    EXPECT_FALSE(ctxt.evalExprAsStrictUInt(empty.get(), 77, n));
    std::unique_ptr<KwExpression> nothing(new FixedExpression(KwExecValue{}));
    int32_t i;
    EXPECT_FALSE(ctxt.evalExprAsStrictInt(nothing.get(), 78, i));
    EXPECT_EQ(errors(), "77,12,7\n78,12,7");
}

TEST_F(ExecContext, OptionalsAndTheArrayOrEmpty) {
    Owned<__KwString> fallback(MakeString("fallback"));
    Owned<__KwString> got;
    ASSERT_TRUE(
        ctxt.evalOptionalExprAsStringWithDefault(nullptr, fallback.get(), 1, got.out()));
    EXPECT_EQ(got.get(), fallback.get());
    int32_t n;
    ASSERT_TRUE(ctxt.evalOptionalExprAsInt(nullptr, -5, 1, n));
    EXPECT_EQ(n, -5);
    KwPoint storage{0, 0};
    KwPoint* point = &storage;
    ASSERT_TRUE(ctxt.evalOptionalExprAsPoint(nullptr, nullptr, 1, point));
    EXPECT_EQ(point, nullptr);

    std::unique_ptr<KwExpression> failing(FixedExpression::failing(kKwExecStatusError));
    Owned<__KwArray> array;
    ASSERT_TRUE(ctxt.evalExprAsArrayOrEmpty(failing.get(), array.out()));
    EXPECT_EQ(ctxt.getStatus(), kKwExecStatusNormal);
    EXPECT_TRUE(KwArrayIsEmpty(array.get()));
    EXPECT_EQ(errors(), "");
}

} // namespace
