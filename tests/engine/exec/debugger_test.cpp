// Tests of the script debugger: breakpoint and watch texts, the messages it sends, the message box and the debug contexts.
#include "exec/debug_script_object.h"

#include "base/exec-errors.h"
#include "base/script-error-list.h"
#include "script/handler.h"
#include "stacks/exec-debugging.h"
#include "system/system-settings.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// The resolver installed in Kwdebuggerservices is a free function, so it reaches the object under
// test through this borrowed pointer. object_ owns the object; scripted() sets the pointer and
// TearDown clears it.
DebugScriptObject* g_resolvable = nullptr;
// Keeps every description the resolver was asked for, refused ones included, so a test can check
// how a text was split into fields.
std::vector<std::string> g_descriptions;

// Resolves "obj" and any quoted description to the test's object.
bool ResolveTestObject(KwExecContext&, KwStringRef description, KwObjectHandle& r_object) {
    std::string text = TextOf(description);
    g_descriptions.push_back(text);
    // The names "other" and "nowhere" used in the tests fail here, which makes them the objects
    // that cannot be resolved.
    if (g_resolvable == nullptr || (text != "obj" && text.front() != '"'))
        return false;
    r_object = KwObjectHandle(g_resolvable);
    return true;
}

class Debugger : public DebuggerTest {
  protected:
    void SetUp() override {
        DebuggerTest::SetUp();
        saved_error_lock_ = Kwerrorlock;
        g_descriptions.clear();
        // Must follow the base SetUp, which saves Kwdebuggerservices first; installed earlier,
        // this resolver would be saved with it and outlive the test.
        Kwdebuggerservices.resolveObject = ResolveTestObject;
    }
    // object_ is a member and so outlives this call: the base TearDown clears breakpoints and
    // watches while the object they were set on still exists.
    void TearDown() override {
        g_resolvable = nullptr;
        Kwerrorlock = saved_error_lock_;
        DebuggerTest::TearDown();
    }
    DebugScriptObject& object(const std::string& body) {
        return scripted("on run\n" + body + "\nend run");
    }
    // Replaces the previous object, so a reference from an earlier call is dead afterwards.
    // Handler line numbers in the tests count from the first line of this text.
    DebugScriptObject& scripted(const std::string& script) {
        object_ = std::make_unique<DebugScriptObject>(script.c_str());
        g_resolvable = object_.get();
        return *object_;
    }
    // Needs object() or scripted() to have run. Expected texts are built from the long id because
    // the lists name an object that way, whatever description set the entry.
    std::string longId() const {
        Owned<__KwString> id;
        object_->getNameForm(kKwNameFormLongId, id.out());
        return TextOf(id.get());
    }
    // The context has neither object nor handler and its status is dropped, so a test judges a
    // parse by the entries it leaves.
    void setText(void (*parse)(KwExecContext&, KwStringRef), const char* text) {
        KwExecContext ctxt(nullptr, nullptr, nullptr);
        Owned<__KwString> string(MakeString(text));
        parse(ctxt, string.get());
    }
    static std::string listed(bool (*list)(KwStringRef&)) {
        Owned<__KwString> text;
        EXPECT_TRUE(list(text.out()));
        return TextOf(text.get());
    }

    std::unique_ptr<DebugScriptObject> object_;

  private:
    uint32_t saved_error_lock_ = 0;
};

TEST_F(Debugger, BreakpointTextSetsTheLinesItUnderstands) {
    object("note a");
    // Two of the six lines are taken. The others fall to a line number of 0, a line that is not a
    // number, a missing comma and an object that does not resolve.
    setText(KwDebugParseBreakpoints,
            "obj,12\n\"stack a,b\",5,x > 1\nobj,0\nobj,x\nnocomma\nother,3");
    EXPECT_EQ(Kwnbreakpoints, 2);
    // Both descriptions resolve to the same object, so both entries show one long id; the
    // condition is what follows the second comma after it.
    EXPECT_EQ(listed(KwDebugListBreakpoints), longId() + ",12\n" + longId() + ",5,x > 1");
    // A comma inside quotes stays part of the object's description.
    EXPECT_NE(std::find(g_descriptions.begin(), g_descriptions.end(), "\"stack a,b\""),
              g_descriptions.end());

    KwDebugClearBreakpoints(object_.get()); // the object's entries stay, emptied
    // The count covers emptied entries too: it is still 2 while the list reads empty, and goes to
    // 0 when cleared with a null object.
    EXPECT_EQ(Kwnbreakpoints, 2);
    EXPECT_EQ(listed(KwDebugListBreakpoints), "");
    KwDebugClearBreakpoints(nullptr);
    EXPECT_EQ(Kwnbreakpoints, 0);
}

TEST_F(Debugger, ABreakpointStopsBeforeItsLineWithItsCondition) {
    DebugScriptObject& target = object("note a\nnote b\nnote c");
    setText(KwDebugParseBreakpoints, "obj,3,x = 1");
    EXPECT_EQ(target.send("run"), kKwExecStatusNormal);
    // The fields are handler, line, column and condition. The script never gives x the value 1,
    // yet the message is sent: the condition travels with it as text for the debugger to judge.
    EXPECT_EQ(target.debugged, Strings{"traceBreak:run|3|1|x = 1"});
    EXPECT_EQ(target.log, (Strings{"a", "b", "c"}));
    // Contexts pushed for the run have to be popped again by its end.
    EXPECT_EQ(Kwdebugdepth, 0);
}

TEST_F(Debugger, TheBreakpointCommandBreaksWithoutACondition) {
    DebugScriptObject& target = object("note a\nbreakpoint\nnote b");
    EXPECT_EQ(target.send("run"), kKwExecStatusNormal);
    EXPECT_EQ(target.debugged, Strings{"traceBreak:run|3|1"});
}

TEST_F(Debugger, SteppingEndsWhenNoTracedStackKeepsItOn) {
    DebugScriptObject& target = object("note a\nnote b");
    Kwtrace = true;
    EXPECT_EQ(target.send("run"), kKwExecStatusNormal);
    // The handler's own check on its first line comes before any statement's.
    EXPECT_EQ(target.debugged, Strings{"trace:run|1|0"});
    EXPECT_FALSE(Kwtrace);
}

TEST_F(Debugger, TraceAbortStopsEveryRunningHandlerWithNormalCompletion) {
    DebugScriptObject& target = scripted("on run\nnote a\ninner\nnote b\nend run\n"
                                         "on inner\nnote c\nnote d\nend inner");
    target.abort_when_debugged = true;
    setText(KwDebugParseBreakpoints, "obj,8");
    EXPECT_EQ(target.send("run"), kKwExecStatusNormal);
    EXPECT_EQ(target.debugged, Strings{"traceBreak:inner|8|1"});
    // "d" is missing because the stop comes before its line, and "b" because the abort unwinds the
    // calling handler too.
    EXPECT_EQ(target.log, (Strings{"a", "c"}));
    EXPECT_TRUE(Kwexitall);
}

TEST_F(Debugger, TextRunByDoIsNeverTraced) {
    // The text's lines are numbered 2 to 4 from the do's; the handler ends on line 3.
    DebugScriptObject& target = object("do \"note a\" & cr & \"note b\" & cr & \"note c\"");
    setText(KwDebugParseBreakpoints, "obj,2\nobj,4");
    EXPECT_EQ(target.send("run"), kKwExecStatusNormal);
    EXPECT_EQ(target.debugged, Strings{"traceBreak:run|2|1"});
    EXPECT_EQ(target.log, (Strings{"a", "b", "c"}));
}

TEST_F(Debugger, AFailingStatementIsOfferedWithTheErrorList) {
    DebugScriptObject& target = object("note a\nnosuch\nnote b");
    // The script has five lines, so this breakpoint cannot stop it; it is set because a breakpoint
    // is enough to engage the debugger for errors while Kwtrace is off.
    setText(KwDebugParseBreakpoints, "obj,99");
    EXPECT_EQ(target.send("run"), kKwExecStatusError);
    ASSERT_EQ(target.debugged.size(), 1u);
    // The fourth field is the whole error list as one parameter, its records split by line feeds:
    // the failing word first, the object last.
    EXPECT_EQ(target.debugged[0],
              "traceError:run|3|1|573,3,1,nosuch\n241,3,1\n353,0,0," + longId());
}

TEST_F(Debugger, AWatchReportsEachChangeOnce) {
    DebugScriptObject& target = object("putInto x, 1\nputInto x, 2\nputInto y, 3");
    setText(KwDebugParseWatchedVariables, "obj,run,x");
    EXPECT_EQ(target.send("run"), kKwExecStatusNormal);
    EXPECT_EQ(target.debugged, (Strings{"updateVariable:2|x|1", "updateVariable:3|x|2"}));
    // The trailing comma is the empty condition field.
    EXPECT_EQ(listed(KwDebugListWatchedVariables), longId() + ",run,x,");
}

TEST_F(Debugger, WatchesWithConditionsHandlersAndGlobals) {
    const struct {
        const char* watches;
        Strings debugged;
    } kCases[] = {
        {"obj,run,x,x > 1", {"updateVariable:3|x|2"}},
        {"obj,other,x", {}},
        {",,gWatched", {"updateVariable:5|gWatched|5"}},
        {",,x", {}},           // a watch of neither object nor handler is for globals only
        {"nowhere,run,x", {}}, // not added
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.watches);
        DebugScriptObject& target =
            object("putInto x, 1\nputInto x, 2\nglobal gWatched\nputInto gWatched, 5");
        setText(KwDebugParseWatchedVariables, c.watches);
        EXPECT_EQ(target.send("run"), kKwExecStatusNormal);
        EXPECT_EQ(target.debugged, c.debugged);
    }
}

TEST_F(Debugger, WithoutAUserInterfaceTheMessageBoxIsStandardOutput) {
    DebugScriptObject& target = object("putInto msg, hello\nputInto msg, \"two\" & lf");
    bool saved_noui = Kwnoui;
    Kwnoui = true;
    testing::internal::CaptureStdout();
    EXPECT_EQ(target.send("run"), kKwExecStatusNormal);
    std::string out = testing::internal::GetCapturedStdout();
    Kwnoui = saved_noui;
    // A line feed is added where the text lacks one: "hello" gains it, while "two" already ends in
    // one and is not given a second.
    EXPECT_EQ(out, "hello\ntwo\n");
}

// The pushes are declared after the contexts they refer to, so they are popped before those
// contexts end.
TEST_F(Debugger, DebugContextSelection) {
    object("note a");
    KwExecContext bottom(object_.get(), nullptr, nullptr);
    KwExecContext top(object_.get(), nullptr, nullptr);
    KwDebugContextPush first(bottom, 3, 1);
    KwDebugContextPush second(top, 7, 1);
    auto debug_context = [&]() {
        Owned<__KwString> text;
        KwDebuggingGetDebugContext(top, text.out());
        return TextOf(text.get());
    };
    auto set = [&](const char* value) {
        Owned<__KwString> text(MakeString(value));
        // Clears what an earlier call left, so the status returned belongs to this call.
        top.setStatus(kKwExecStatusNormal);
        KwDebuggingSetDebugContext(top, text.get());
        return top.getStatus();
    };
    EXPECT_EQ(debug_context(), "");
    set("2");
    EXPECT_EQ(debug_context(), longId() + ",,7");
    set("0");
    EXPECT_EQ(debug_context(), "");
    set("3");
    EXPECT_EQ(debug_context(), "");
    set("obj,3");
    EXPECT_EQ(debug_context(), longId() + ",,3");
    EXPECT_EQ(set("nowhere,3"), kKwExecStatusError);
    // A selection that fails reports an error and leaves the earlier one in force.
    EXPECT_EQ(debug_context(), longId() + ",,3");

    Owned<__KwString> contexts;
    KwExecContext reader(object_.get(), nullptr, nullptr);
    reader.setLineAndColumn(9, 1);
    KwDebuggingGetExecutionContexts(reader, contexts.out());
    // The stack is listed from the bottom up, then the asking context at its current line. Without
    // a handler this list leaves the field out, unlike the debug context's ",,7".
    EXPECT_EQ(TextOf(contexts.get()), longId() + ",3\n" + longId() + ",7\n" + longId() + ",9");
}

// The handler that text run on its own gets has no name: its context names none.
TEST_F(Debugger, ExecutionContextsOfAHandlerWithoutAName) {
    object("note a");
    KwHandler handler;
    KwExecContext reader(object_.get(), nullptr, &handler);
    reader.setLineAndColumn(4, 1);
    Owned<__KwString> contexts;
    KwDebuggingGetExecutionContexts(reader, contexts.out());
    // A handler is present here, so its field is written, though empty: two commas, against one
    // for a context with no handler.
    EXPECT_EQ(TextOf(contexts.get()), longId() + ",,4");
}

TEST_F(Debugger, DebugDoWithoutASelectionRunsInTheCallersContext) {
    DebugScriptObject& target = object("note a");
    KwExecContext ctxt(&target, nullptr, nullptr);
    Owned<__KwString> script(MakeString("note hi"));
    // "hi" reaches the target's log through ctxt; the object's own handler "run" is not sent and
    // so logs no "a".
    EXPECT_EQ(KwDebuggingExecDebugDo(ctxt, script.get(), 1, 1), kKwExecStatusNormal);
    EXPECT_EQ(target.log, Strings{"hi"});
    EXPECT_EQ(Kwdebugcontext, 0);
    EXPECT_EQ(Kwdebugdepth, 0);
}

TEST_F(Debugger, TheDebugContextStackHoldsAtMost100) {
    KwExecContext ctxt(nullptr, nullptr, nullptr);
    {
        std::vector<std::unique_ptr<KwDebugContextPush>> pushes;
        for (int i = 0; i < 105; i++)
            pushes.push_back(std::make_unique<KwDebugContextPush>(ctxt, i, 0));
        // The last five pushes find the stack full and leave the depth as it is.
        EXPECT_EQ(Kwdebugdepth, kKwDebugContextMax);
    }
    // All 105 objects end with the block, so those that found no room must not lower the depth
    // below 0.
    EXPECT_EQ(Kwdebugdepth, 0);
}

TEST_F(Debugger, TraceStackNamesNoStackIs454) {
    KwExecContext ctxt(nullptr, nullptr, nullptr);
    Owned<__KwString> name(MakeString("no such stack"));
    KwDebuggingSetTraceStack(ctxt, name.get());
    EXPECT_EQ(ctxt.getStatus(), kKwExecStatusError);
    EXPECT_EQ(ErrorLines(Kwexecutionerrors), Strings{"454"});
    Owned<__KwString> empty(MakeString(""));
    // The first call left an error status in the context; it is reset before the empty name, which
    // stands for no stack, is set.
    ctxt.setStatus(kKwExecStatusNormal);
    KwDebuggingSetTraceStack(ctxt, empty.get());
    Owned<__KwString> traced;
    KwDebuggingGetTraceStack(ctxt, traced.out());
    EXPECT_EQ(TextOf(traced.get()), "");
}

} // namespace
