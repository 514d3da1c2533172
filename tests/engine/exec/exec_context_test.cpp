// The execution context: defaults, copies, errors, evaluation, secure mode and debugger offers.
#include "base/script-error-globals.h"
#include "base/script-run-globals.h"
#include "base/secure-mode.h"
#include "engine_test_support.h"
#include "exec/debugger-hooks.h"
#include "exec/exec-context.h"
#include "script/container.h"
#include "script/expression.h"
#include "script/parameter.h"

#include <gtest/gtest.h>

#include <utility>

namespace {

// An expression that gives a copy of its exec value, or fails with the status it was given.
class FixedExpression : public KwExpression {
  public:
    // Takes over the reference in the value; the destructor releases it.
    explicit FixedExpression(KwExecValue value) : value_(value) {}
    // Its value stays empty, since eval returns before reading it. The caller owns the new
    // expression.
    static FixedExpression* failing(KwExecStatus status) {
        auto* expr = new FixedExpression(KwExecValue{});
        expr->failure_ = status;
        return expr;
    }
    ~FixedExpression() override { KwExecValueRelease(value_); }
    // A failure sets the status and adds no error record, so a record in the list comes from the
    // evaluating context. On success a copy is given, which lets a test evaluate one expression
    // several times.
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

// The new string's reference passes into the value and from there to the expression, which the
// caller must delete.
FixedExpression* Text(const char* text) {
    KwExecValue value;
    KwExecValueSetValueRef(value, MakeString(text));
    return new FixedExpression(value);
}

class ExecContext : public testing::Test, public ExecContextFixture {
  protected:
    void SetUp() override {
        Kwexecutionerrors.clear();
        // Errors thrown through ctxt are placed at this position, hence the "12,7" in the expected
        // records.
        ctxt.setLineAndColumn(12, 7);
    }
    // The error list is global, so it is emptied on both sides of a test.
    void TearDown() override { Kwexecutionerrors.clear(); }
    std::string errors() { return ExecutionErrorsText(); }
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
    // Both low bits are set while case and form are ignored. Making case count below clears the
    // bit of value 2 and leaves 1.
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
        // A copy takes over the status and the delimiters as they stand; what is set in it
        // afterwards does not reach the source.
        EXPECT_EQ(nested.getStatus(), kKwExecStatusExitRepeat);
        EXPECT_EQ(TextOf(nested.getItemDelimiter()), ";");
        Owned<__KwString> bar(MakeString("|"));
        nested.setItemDelimiter(bar.get());
        nested.setConvertOctals(true);
    }
    EXPECT_EQ(TextOf(ctxt.getItemDelimiter()), ";"); // survives the copy's release
    EXPECT_FALSE(ctxt.getConvertOctals());
    // One reference is the test's own and one is ctxt's. The copy's was given up when it took "|",
    // and must not be released a second time as it ends.
    EXPECT_EQ(KwValueGetRetainCount(semicolon.get()), 2u);
}

// What a context holds is released as it ends, whether it set a delimiter itself, took it in a
// copy, or set one back to the default after setting it.
TEST_F(ExecContext, DelimitersAreReleasedWhenTheContextEnds) {
    Owned<__KwString> semicolon(MakeString(";"));
    Owned<__KwString> bar(MakeString("|"));
    {
        KwExecContext own(nullptr, nullptr, nullptr);
        own.setItemDelimiter(semicolon.get());
        own.setLineDelimiter(bar.get());
        own.setLineDelimiter(nullptr); // released here, the item delimiter as the context ends
        EXPECT_EQ(KwValueGetRetainCount(bar.get()), 1u);
        EXPECT_EQ(KwValueGetRetainCount(semicolon.get()), 2u);
        KwExecContext copy(own);
        // The test, the first context and the copy hold one reference each; the block's end takes
        // the count back to 1.
        EXPECT_EQ(KwValueGetRetainCount(semicolon.get()), 3u);
    }
    EXPECT_EQ(KwValueGetRetainCount(semicolon.get()), 1u);
    {
        KwExecContext target(nullptr, nullptr, nullptr);
        KwExecContext source(nullptr, nullptr, nullptr);
        source.setRowDelimiter(bar.get());
        target.assign(source);
        // Held by the test, the source and the target: assign takes a reference of its own, so the
        // two contexts can end in either order.
        EXPECT_EQ(KwValueGetRetainCount(bar.get()), 3u);
    }
    EXPECT_EQ(KwValueGetRetainCount(bar.get()), 1u);
}

// Error, not handled and not found leave an evaluation without a value; every other status
// (those statements end with) does not.
TEST_F(ExecContext, HasErrorForTheFailingStatusesOnly) {
    // The table goes through twelve statuses, of which three count as failures. The others are
    // ways for a statement to end, and taking one for an error would stop a script that merely
    // leaves a loop or handler.
    const std::pair<KwExecStatus, bool> cases[] = {
        {kKwExecStatusError, true},        {kKwExecStatusNormal, false},
        {kKwExecStatusNextRepeat, false},  {kKwExecStatusExitRepeat, false},
        {kKwExecStatusExitHandler, false}, {kKwExecStatusExitSwitch, false},
        {kKwExecStatusExitAll, false},     {kKwExecStatusReturnHandler, false},
        {kKwExecStatusPass, false},        {kKwExecStatusPassAll, false},
        {kKwExecStatusNotHandled, true},   {kKwExecStatusNotFound, true},
    };
    for (auto [status, failed] : cases) {
        SCOPED_TRACE(status);
        ctxt.setStatus(status);
        EXPECT_EQ(ctxt.hasError(), failed);
    }
    ctxt.setStatus(kKwExecStatusNormal);
}

TEST_F(ExecContext, ErrorsCarryCodeLineColumnAndHint) {
    Owned<__KwString> hint(MakeString("myFunction\nsecond line"));
    ctxt.throwError(219, hint.get());
    EXPECT_EQ(ctxt.getStatus(), kKwExecStatusError);
    ctxt.throwErrorWithNumber(380, 4);
    // Records are split by line feeds, so the hint is cut at its first one: "second line" is
    // dropped. A number can stand in the hint's place, as the 4 does.
    EXPECT_EQ(errors(), "219,12,7,myFunction\n380,12,7,4");

    Owned<__KwString> thrown(MakeString("thrown text"));
    ctxt.userThrow(thrown.get());
    ctxt.throwError(253);
    // The throw replaces the two records already listed, and the later 253 is not added.
    EXPECT_EQ(errors(), "thrown text"); // locked after a throw
}

// The error list writes numbers in the default format, whatever format the failing script set.
TEST_F(ExecContext, ErrorHintsUseTheDefaultNumberFormat) {
    ctxt.setNumberFormat(KwNumberFormat{5, 2, 2}); // "00.00"
    Owned<__KwNumber> half(MakeNumber(2.5));
    ctxt.throwError(219, half.get());
    // In the format set above the hint would read 02.50.
    EXPECT_EQ(errors(), "219,12,7,2.5");
}

TEST_F(ExecContext, FailedConversionAddsTheCallersCode) {
    std::unique_ptr<KwExpression> word(Text("abc"));
    double real;
    EXPECT_FALSE(ctxt.evalExprAsDouble(word.get(), 400, real));
    EXPECT_EQ(ctxt.getStatus(), kKwExecStatusError);
    // "abc" evaluates without trouble but is no number; the record carries the code passed in, at
    // the context's position.
    EXPECT_EQ(errors(), "400,12,7");

    // The failed conversion left an error status, which hasError would still report during the
    // next evaluation.
    ctxt.setStatus(kKwExecStatusNormal);
    std::unique_ptr<KwExpression> not_handled(FixedExpression::failing(kKwExecStatusNotHandled));
    KwStringRef text;
    EXPECT_FALSE(ctxt.evalExprAsString(not_handled.get(), 401, text));
    // An expression that was not handled fails in the same way as a bad conversion, and its record
    // goes after the earlier one.
    EXPECT_EQ(errors(), "400,12,7\n401,12,7");
}

TEST_F(ExecContext, EvaluationConvertsToTheKindAsked) {
    std::unique_ptr<KwExpression> half(Text("2.5"));
    int32_t n;
    ASSERT_TRUE(ctxt.evalExprAsInt(half.get(), 1, n));
    // The half is rounded up, not cut off.
    EXPECT_EQ(n, 3);
    double twice;
    ASSERT_TRUE(ctxt.evalExprAsDouble(half.get(), 1, twice));
    EXPECT_EQ(twice * 2, 5.0);

    // A real is stored directly here, not as text, so the conversion to a string has to format it.
    KwExecValue third;
    third.type = kKwExecTypeDouble;
    third.payload.doubleValue = 1.0 / 3;
    std::unique_ptr<KwExpression> real(new FixedExpression(third));
    Owned<__KwString> text;
    ASSERT_TRUE(ctxt.evalExprAsString(real.get(), 1, text.out()));
    // The default format's precision of 6 gives six decimals.
    EXPECT_EQ(TextOf(text.get()), "0.333333");
    EXPECT_EQ(errors(), "");
}

// The word "true" in any mix of case gives true. Other text, the empty string included, gives
// false and is not an error.
TEST_F(ExecContext, BoolsAndStrictIntegers) {
    struct Case {
        const char* text;
        bool value;
    } cases[] = {{"TrUe", true}, {"false", false}, {"yes", false}, {"", false}};
    for (const Case& c : cases) {
        std::unique_ptr<KwExpression> expr(Text(c.text));
        // Starting from the opposite of the expected value shows that the call really wrote its
        // result.
        bool value = !c.value;
        ASSERT_TRUE(ctxt.evalExprAsBool(expr.get(), 1, value)) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
    }

    std::unique_ptr<KwExpression> empty(Text(""));
    uint32_t n = 9;
    ASSERT_TRUE(ctxt.evalExprAsUInt(empty.get(), 1, n));
    // Empty text counts as 0 in the plain form, replacing the 9. The strict form refuses it and
    // records the caller's code.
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
    ASSERT_TRUE(ctxt.evalOptionalExprAsStringWithDefault(nullptr, fallback.get(), 1, got.out()));
    // The pointers are compared, not the texts: the default itself is handed out, with a reference
    // that got releases.
    EXPECT_EQ(got.get(), fallback.get());
    int32_t n;
    ASSERT_TRUE(ctxt.evalOptionalExprAsInt(nullptr, -5, 1, n));
    EXPECT_EQ(n, -5);
    KwPoint storage{0, 0};
    KwPoint* point = &storage;
    // The result is a pointer to the point. With no expression and no default it is set to null,
    // so a caller can tell "none given" from the point 0,0.
    ASSERT_TRUE(ctxt.evalOptionalExprAsPoint(nullptr, nullptr, 1, point));
    EXPECT_EQ(point, nullptr);

    std::unique_ptr<KwExpression> failing(FixedExpression::failing(kKwExecStatusError));
    Owned<__KwArray> array;
    // A failed evaluation is turned into an empty array here: the status goes back to normal and
    // no record is added, so the caller cannot see that anything failed.
    ASSERT_TRUE(ctxt.evalExprAsArrayOrEmpty(failing.get(), array.out()));
    EXPECT_EQ(ctxt.getStatus(), kKwExecStatusNormal);
    EXPECT_TRUE(KwArrayIsEmpty(array.get()));
    EXPECT_EQ(errors(), "");
}

} // namespace

namespace {

// A count too large for an integer is the caller's error, never a wrapped number.
// Signed integers out of range fail; unsigned ones are taken modulo 2^32.
TEST_F(ExecContext, OutOfRangeIntegersFailWithTheCallersCode) {
    std::unique_ptr<KwExpression> huge(Text("1e12"));
    int32_t n = 7;
    EXPECT_FALSE(ctxt.evalExprAsInt(huge.get(), 420, n));
    // A failed conversion leaves the caller's variable as it was.
    EXPECT_EQ(n, 7);
    uint32_t u = 7;
    ctxt.setStatus(kKwExecStatusNormal);
    EXPECT_TRUE(ctxt.evalExprAsUInt(huge.get(), 421, u));
    // 2^32 goes 232 times into 1e12, which takes up 996432412672 and leaves 3567587328.
    EXPECT_EQ(u, 3567587328u);
    std::unique_ptr<KwExpression> endless(Text("inf"));
    // Infinity has no remainder to take, so even the unsigned form fails.
    EXPECT_FALSE(ctxt.evalExprAsUInt(endless.get(), 421, u));
    EXPECT_EQ(errors(), "420,12,7\n421,12,7");
}

TEST_F(ExecContext, PositionsPastSixteenBitsAreKept) {
    ctxt.setLineAndColumn(70000, 65536);
    ctxt.throwError(5);
    // Kept in sixteen bits these positions would read 4464 and 0.
    EXPECT_EQ(errors(), "5,70000,65536");
}

TEST_F(ExecContext, SecureModeDeniesAtTheStartOfTheScript) {
    // With just this mode set, disk access still passes while the network is denied.
    Kwsecuremode = kKwSecureModeNetwork;
    EXPECT_TRUE(ctxt.ensureDiskAccessIsAllowed());
    EXPECT_EQ(ctxt.getStatus(), kKwExecStatusNormal);
    EXPECT_FALSE(ctxt.ensureNetworkIsAllowed());
    EXPECT_EQ(ctxt.getStatus(), kKwExecStatusError);
    EXPECT_EQ(errors(), "680,0,0"); // not at the context's 12,7

    // Emptied so that the next list shows the denials of the second mode alone.
    Kwexecutionerrors.clear();
    Kwsecuremode = kKwSecureModeAll;
    ctxt.setStatus(kKwExecStatusNormal);
    EXPECT_FALSE(ctxt.ensureDiskAccessIsAllowed());
    EXPECT_FALSE(ctxt.ensureProcessIsAllowed());
    EXPECT_FALSE(ctxt.ensurePrintingIsAllowed());
    EXPECT_FALSE(ctxt.ensurePrivacyIsAllowed());
    // Disk, process, printing and privacy each have their own code. A denial sets the error
    // status, yet the later checks still add their records.
    EXPECT_EQ(errors(), "679,0,0\n681,0,0\n684,0,0\n685,0,0");
    // The mode is global and would otherwise go on denying access in later tests.
    Kwsecuremode = 0;
}

TEST_F(ExecContext, ColoursFromTextAndTheNullableForm) {
    std::unique_ptr<KwExpression> orange(Text("255,128,0"));
    KwExecColor color{};
    ASSERT_TRUE(ctxt.evalExprAsColor(orange.get(), 1, color));
    EXPECT_EQ(color.red, 0xFFFF);
    // Each part from 0 to 255 is spread over sixteen bits by repeating its byte: 128 is 0x80 and
    // becomes 0x8080, 255 becomes 0xFFFF.
    EXPECT_EQ(color.green, 0x8080);
    EXPECT_EQ(color.blue, 0);

    std::unique_ptr<KwExpression> junk(Text("no colour"));
    KwExecColor storage{};
    KwExecColor* given = &storage;
    // The nullable form succeeds on text that is no colour, so the returned true does not mean a
    // colour was given; the caller has to test the pointer.
    ASSERT_TRUE(ctxt.evalOptionalExprAsNullableColor(junk.get(), nullptr, 415, given));
    EXPECT_EQ(given, nullptr); // as if none was given
    EXPECT_EQ(ctxt.getStatus(), kKwExecStatusNormal);
    EXPECT_EQ(errors(), "415,12,7"); // but reported

    given = &storage;
    // The same text makes the plain optional form fail, with an error status.
    EXPECT_FALSE(ctxt.evalOptionalExprAsColor(junk.get(), nullptr, 416, given));
    EXPECT_EQ(ctxt.getStatus(), kKwExecStatusError);

    // A failing evaluation is not a failed conversion: its error stands.
    ctxt.setStatus(kKwExecStatusNormal);
    std::unique_ptr<KwExpression> failing(FixedExpression::failing(kKwExecStatusError));
    given = &storage;
    EXPECT_FALSE(ctxt.evalOptionalExprAsNullableColor(failing.get(), nullptr, 417, given));
    EXPECT_EQ(ctxt.getStatus(), kKwExecStatusError);
}

// Fails its first evaluations, then gives "true".
class FailsAtFirst : public KwExpression {
  public:
    explicit FailsAtFirst(int failures) : failures_(failures) {}
    void eval(KwExecContext& ctxt, KwExecValue& r_value) override {
        evaluations += 1;
        // The count is tested before it is lowered: with 2 failures the first and second
        // evaluations fail and the third succeeds.
        if (failures_-- > 0) {
            ctxt.setStatus(kKwExecStatusError);
            return;
        }
        // The constant is shared, so it is retained first; releasing the value later gives back
        // that reference and not the constant's own.
        KwExecValueSetValueRef(r_value, KwValueRetain(kKwTrueString));
    }
    // Counts failed evaluations as well, so a test can tell a retry from a single attempt.
    int evaluations = 0;

  private:
    int failures_;
};

// Records each offer and the error list as it stood then; asks for a retry while told to.
struct DebuggerProbe {
    // The members are static because the hook is a plain function with no probe object to write
    // to. The offer count and the retry answer are reset in the fixture's SetUp.
    static inline int offers = 0;
    static inline bool retry = false;
    static inline std::string errors_when_offered;
    static inline uint32_t line = 0, column = 0;
    static inline uint16_t error = 0;
    static bool hook(KwExecContext&, uint32_t at_line, uint32_t at_column, uint16_t code) {
        offers += 1;
        line = at_line;
        column = at_column;
        error = code;
        // Read while the offer is being made, because the list changes once the hook has returned.
        errors_when_offered = ExecutionErrorsText();
        return retry;
    }
};

// Engages the debugger by installing the probe as the error hook and turning tracing on. The tests
// change several globals that steer the offers, and TearDown puts them back to their idle values.
class ExecContextDebugger : public ExecContext {
  protected:
    void SetUp() override {
        ExecContext::SetUp();
        DebuggerProbe::offers = 0;
        DebuggerProbe::retry = false;
        Kwdebuggerservices.traceError = DebuggerProbe::hook;
        Kwtrace = true;
    }
    void TearDown() override {
        Kwdebuggerservices.traceError = nullptr;
        Kwtrace = false;
        Kwnbreakpoints = 0;
        Kwtrydepth = 0;
        Kwlockerrordialogs = false;
        ExecContext::TearDown();
    }
};

TEST_F(ExecContextDebugger, FailureIsOfferedBeforeItsErrorIsAdded) {
    // With no retry asked for, one of the five failures is used up: one evaluation and one offer.
    FailsAtFirst expr(5);
    bool value;
    EXPECT_FALSE(ctxt.tryEvalExprAsBool(&expr, 40, 3, 601, value));
    EXPECT_EQ(DebuggerProbe::offers, 1);
    EXPECT_EQ(DebuggerProbe::errors_when_offered, "");
    EXPECT_EQ(DebuggerProbe::line, 40u);
    EXPECT_EQ(DebuggerProbe::column, 3u);
    EXPECT_EQ(DebuggerProbe::error, 601);
    // Two positions are in play: the debugger is told 40,3, as passed to the call, while the
    // record is placed at the context's 12,7.
    EXPECT_EQ(errors(), "601,12,7");
    EXPECT_EQ(ctxt.getStatus(), kKwExecStatusError);
}

TEST_F(ExecContextDebugger, RetryRunsTheEvaluationAgain) {
    DebuggerProbe::retry = true;
    FailsAtFirst expr(2);
    Owned<__KwValue> value;
    ASSERT_TRUE(ctxt.tryEvalExpr(&expr, 1, 1, 602, value.out()));
    // Two failures, each followed by an offer that asks for a retry, then the third evaluation
    // succeeds. The failed attempts leave neither a record nor an error status.
    EXPECT_EQ(expr.evaluations, 3);
    EXPECT_EQ(DebuggerProbe::offers, 2);
    EXPECT_EQ(ctxt.getStatus(), kKwExecStatusNormal);
    EXPECT_EQ(errors(), "");
}

TEST_F(ExecContextDebugger, NotOfferedInsideTryWithLockedDialogsOrWhenDisengaged) {
    // Tracing or a nonzero breakpoint count engages the debugger. An open try or locked error
    // dialogs then hold the offer back, as the first two rows show with tracing on.
    struct Case {
        bool trace;
        uint16_t breakpoints;
        int32_t try_depth;
        bool lock_dialogs;
        int offers;
    } cases[] = {
        {true, 0, 1, false, 0},  {true, 0, 0, true, 0},  {false, 0, 0, false, 0},
        {false, 2, 0, false, 1}, {true, 0, 0, false, 1},
    };
    for (const Case& c : cases) {
        Kwtrace = c.trace;
        Kwnbreakpoints = c.breakpoints;
        Kwtrydepth = c.try_depth;
        Kwlockerrordialogs = c.lock_dialogs;
        DebuggerProbe::offers = 0;
        Kwexecutionerrors.clear();
        ctxt.setStatus(kKwExecStatusNormal);
        std::unique_ptr<KwExpression> word(Text("abc"));
        double real;
        EXPECT_FALSE(ctxt.tryEvalExprAsDouble(word.get(), 1, 1, 603, real));
        EXPECT_EQ(DebuggerProbe::offers, c.offers) << c.trace << c.breakpoints << c.try_depth;
        // The record is added whether or not the failure was offered.
        EXPECT_EQ(errors(), "603,12,7");
    }
}

TEST_F(ExecContextDebugger, SuccessNeedsNoDebugger) {
    std::unique_ptr<KwExpression> number(Text("2.5"));
    double real;
    ASSERT_TRUE(ctxt.tryEvalExprAsDouble(number.get(), 1, 1, 604, real));
    EXPECT_EQ(real, 2.5);
    // The debugger is engaged here, but an evaluation that succeeds does not reach the hook.
    EXPECT_EQ(DebuggerProbe::offers, 0);
}

// A parameter's expression is offered like any other; what it already holds is no evaluation.
TEST_F(ExecContextDebugger, ParametersAreRetriedAndFailWithTheCallersCode) {
    for (bool retry : {true, false}) {
        DebuggerProbe::retry = retry;
        DebuggerProbe::offers = 0;
        Kwexecutionerrors.clear();
        ctxt.setStatus(kKwExecStatusNormal);
        // The raw pointer is kept so that the evaluation count can be read after the parameter has
        // taken the expression.
        auto* expr = new FailsAtFirst(1);
        KwParameter parameter;
        parameter.setExpression(expr);
        KwExecValue value;
        // One failure is due: with a retry the second evaluation succeeds and the call returns
        // true; without one the call gives up after the first and returns false.
        EXPECT_EQ(ctxt.tryEvalParameter(parameter, 8, 2, 606, value), retry);
        EXPECT_EQ(DebuggerProbe::offers, 1);
        EXPECT_EQ(DebuggerProbe::line, 8u);
        EXPECT_EQ(expr->evaluations, retry ? 2 : 1);
        EXPECT_EQ(errors(), retry ? "" : "606,12,7"); // not the parameter's own 380
        if (retry) {
            ASSERT_EQ(value.type, kKwExecTypeStringRef);
            EXPECT_EQ(TextOf(value.payload.stringRef), "true");
        }
        KwExecValueRelease(value);

        // The parameter now holds a value, so the next call gives that without evaluating: the
        // count stays at 2 or 1 and the very same string comes back.
        parameter.setValueRef(kKwFalseString);
        ASSERT_TRUE(ctxt.tryEvalParameter(parameter, 8, 2, 606, value));
        EXPECT_EQ(expr->evaluations, retry ? 2 : 1);
        EXPECT_EQ(value.payload.stringRef, kKwFalseString);
        KwExecValueRelease(value);
    }
}

// The container takes the value whether or not a debugger could ask for the put again.
TEST_F(ExecContextDebugger, GivingAValueToAContainer) {
    KwVariable* variable;
    ASSERT_TRUE(KwVariableCreate(variable));
    KwContainer* container;
    ASSERT_TRUE(KwContainerCreate(variable, container));
    for (bool engaged : {false, true}) {
        Kwtrace = engaged;
        KwExecValue value;
        KwExecValueSetValueRef(value, MakeString(engaged ? "traced" : "plain"));
        // The value is not released afterwards, as the call takes it over.
        ASSERT_TRUE(ctxt.tryGiveExecValue(*container, 1, 1, 605, value));
        Owned<__KwString> text;
        // Reading the variable directly, not through the container, shows that the put arrived
        // where the container points.
        ASSERT_TRUE(ctxt.convertToString(variable->getValueRef(), text.out()));
        EXPECT_EQ(TextOf(text.get()), engaged ? "traced" : "plain");
    }
    EXPECT_EQ(DebuggerProbe::offers, 0);
    // The container was made on the variable, so it goes first; freeing it does not free the
    // variable, which is destroyed separately.
    KwContainerFree(container);
    variable->destroy();
}

} // namespace
