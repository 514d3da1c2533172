// Tests of running script text in a context: do, do in caller and value.
#include "exec/debug_script_object.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using DoScript = ScriptRunTest;

// Holds copies of what a run left behind, since the object that ran it ends inside RunBody.
struct Outcome {
    KwExecStatus status;
    Strings log;
    std::string errors;
};

// Runs the body as the handler "run" (with more handlers after it when given); the script must
// parse, though text run by it may not.
Outcome RunBody(const std::string& body, const std::string& more_handlers = "") {
    // Both lists are global and a test may call this several times; without clearing, records of
    // an earlier run would show up in the next outcome.
    Kwexecutionerrors.clear();
    Kwparsingerrors.clear();
    std::string script = "on run\n" + body + "\nend run\n" + more_handlers;
    DebugScriptObject object(script.c_str());
    Owned<__KwString> text(MakeString(script.c_str()));
    KwHandlerList list;
    // Parsing into a separate list catches a mistake in the test's own script and prints it, so it
    // is not mistaken for a failure of the text under test.
    EXPECT_TRUE(list.parse(nullptr, text.get())) << script;
    // Drops whatever the check above recorded before the script is run.
    Kwparsingerrors.clear();
    KwExecStatus status = object.send("run");
    return {status, object.log, ExecutionErrorsText()};
}

TEST_F(DoScript, TheTextSeesAndChangesTheHandlersVariables) {
    Outcome run = RunBody("local x = 5\ndo \"note x\" & cr & \"setTo x, 1\"\nnote x");
    EXPECT_EQ(run.status, kKwExecStatusNormal);
    // The 5 is noted by the text, the 1 by the handler after the text has changed x: both use the
    // same variable, not a copy.
    EXPECT_EQ(run.log, (Strings{"5", "1"}));
}

TEST_F(DoScript, ASecondLineThatFailsGives162AtTheAskingStatement) {
    Outcome run = RunBody("note begun\ndo \"note a\" & cr & \"nosuch\"\nnote skipped");
    EXPECT_EQ(run.status, kKwExecStatusError);
    EXPECT_EQ(run.log, (Strings{"begun", "a"}));
    EXPECT_NE(run.errors.find("162,3,1,note a"), std::string::npos) << run.errors;
    // The failing line of the text is numbered from the asking statement's line.
    EXPECT_EQ(run.errors.rfind("573,4,1,nosuch", 0), 0u) << run.errors;
}

TEST_F(DoScript, FailuresBeforeAnythingRuns) {
    const struct {
        const char* text;
        const char* code;
    } kCases[] = {
        {"\"3 + 4\"", "166,2,1,3"},                 // not a word
        {"\"else\"", "167,2,1,else"},               // a control word
        {"\"note a\" & cr & \"if\"", "161,2,1,note a"}, // a statement that does not parse
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.text);
        Outcome run = RunBody("do " + std::string(c.text) + "\nnote ran");
        EXPECT_EQ(run.status, kKwExecStatusError);
        // Even "note a" leaves no trace in the third case: the text is parsed as a whole before
        // its first line runs. A word that fails while running, as in the test above, comes too
        // late for that.
        EXPECT_EQ(run.log, Strings{});
        EXPECT_NE(run.errors.find(c.code), std::string::npos) << run.errors;
    }
}

// Text made of nothing but line ends counts as empty too: no error, and the handler goes on.
TEST_F(DoScript, EmptyTextRunsNothing) {
    Outcome run = RunBody("do empty\ndo cr & cr\nnote ran");
    EXPECT_EQ(run.status, kKwExecStatusNormal);
    EXPECT_EQ(run.log, Strings{"ran"});
    EXPECT_EQ(run.errors, "");
}

TEST_F(DoScript, OptionsSetByTheTextStayItsOwn) {
    Outcome run = RunBody("do \"useDelimiter q\" & cr & \"noteDelimiter\"\nnoteDelimiter");
    EXPECT_EQ(run.status, kKwExecStatusNormal);
    // The text sees its own delimiter, while the handler afterwards still has the default comma.
    // Variables are shared with the text, but options set in it are not carried back.
    EXPECT_EQ(run.log, (Strings{"q", ","}));
}

TEST_F(DoScript, ATransferEndsTheTextOnly) {
    Outcome run = RunBody("repeat 2\nnote r\ndo \"exit repeat\" & cr & \"note skip\"\nend repeat\n"
                      "do \"exit run\"\nnote ended");
    EXPECT_EQ(run.status, kKwExecStatusNormal);
    // "exit repeat" skips the rest of the text, yet the loop makes its second pass; "exit run"
    // likewise does not end the handler, so "ended" is noted.
    EXPECT_EQ(run.log, (Strings{"r", "r", "ended"}));
}

TEST_F(DoScript, DoInCallerRunsInTheCallersContext) {
    Outcome run = RunBody("local v = outer\ninner\nnote v",
                          "on inner\nlocal v = mine\ndo \"setTo v, changed\" in caller\nnote v\n"
                          "end inner");
    EXPECT_EQ(run.status, kKwExecStatusNormal);
    // Both handlers have a local v. The text started in "inner" changes the one in "run": "inner"
    // still notes "mine", and "run" notes "changed" after it returns.
    EXPECT_EQ(run.log, (Strings{"mine", "changed"}));
}

TEST_F(DoScript, DoInCallerWithoutACallerIs778) {
    KwExecContext ctxt(nullptr, nullptr, nullptr);
    // The test itself sends "run", so no handler stands above it to lend its context.
    Outcome run = RunBody("do \"note x\" in caller");
    EXPECT_EQ(run.status, kKwExecStatusError);
    EXPECT_NE(run.errors.find("778,"), std::string::npos) << run.errors;
}

TEST_F(DoScript, ValueEvaluatesOneWholeExpression) {
    Outcome run = RunBody("local x = 4\nnote value(\"x * 2\"), the value of \"1 + 2\"");
    EXPECT_EQ(run.status, kKwExecStatusNormal);
    // With x at 4 the first text gives 8 and the second 3; note logs its two parameters as one
    // entry joined by a comma.
    EXPECT_EQ(run.log, Strings{"8,3"});

    // "1" alone would be an expression, but the 2 left over makes the evaluation fail, and the
    // note is not run.
    run = RunBody("note value(\"1 2\")");
    EXPECT_EQ(run.status, kKwExecStatusError);
    EXPECT_EQ(run.log, Strings{});
}

TEST_F(DoScript, EvalStringAsExpressionRunsNothingOfATextWithATrailingWord) {
    DebugScriptObject object("on run\nend run");
    KwExecContext ctxt(&object, nullptr, nullptr);
    Owned<__KwString> text(MakeString("twice(2) nosuch"));
    KwValueRef value = nullptr;
    EXPECT_FALSE(ctxt.evalStringAsExpression(text.get(), 831, value));
    EXPECT_EQ(ctxt.getStatus(), kKwExecStatusError);
    // The result stays null on failure, so the caller has nothing to release.
    EXPECT_EQ(value, nullptr);
}

// Text that runs itself again would recurse until the native stack ran out: the recursion
// guard turns it into a script error.
TEST_F(DoScript, SelfRecursiveTextFailsWithAScriptError) {
    // In both bodies the variable holds the very statement or call that runs it, so each level
    // starts another.
    for (const char* body : {"local x = \"do x\"\ndo x\nnote ended",
                             "local v = \"value(v)\"\nnote value(v)\nnote ended"}) {
        SCOPED_TRACE(body);
        Outcome run = RunBody(body);
        EXPECT_EQ(run.status, kKwExecStatusError);
        EXPECT_EQ(run.log, Strings{});
        // The prefix with its comma pins the first record to code 2. The printed text is cut to
        // 200 characters because the error list of a deep recursion can be long.
        EXPECT_EQ(run.errors.rfind("2,", 0), 0u) << run.errors.substr(0, 200);
        // The unwinding must pop the context of every level that was entered.
        EXPECT_EQ(Kwdebugdepth, 0);
    }
}

} // namespace
