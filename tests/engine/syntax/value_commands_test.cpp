// Tests of put, get, return and the arithmetic commands, run as handler bodies.
#include "script/script_run_support.h"

#include "app/startup.h"
#include "base/exec-errors.h"
#include "base/name-constants.h"
#include "exec/debugger-hooks.h"
#include "objects/debugger.h"
#include "objects/exec-engine.h"
#include "syntax/value-commands.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace {

class ValueCommands : public ScriptRunTest {
  protected:
    void SetUp() override {
        ScriptRunTest::SetUp();
        KwVariable* msg = nullptr;
        ASSERT_TRUE(KwVariableFindOrCreateGlobal(KwN_msg, msg));
        msg->clear();
    }
    static std::string messageBox() {
        KwVariable* msg = KwVariableLookupGlobal(KwN_msg);
        Owned<__KwString> text;
        ExecContextFixture f;
        f.ctxt.convertToString(msg->getValueRef(), text.out());
        return TextOf(text.get());
    }
};

using Case = LoggedCase;

// The errors a handler body leaves, with the failing statement's position: "code,line,column",
// up to the line that names the failing object.
Strings RunErrors(const char* body) {
    Kwexecutionerrors.clear();
    ScriptObject object(("on run\n" + std::string(body) + "\nend run").c_str());
    object.send("run");
    Strings lines;
    std::string text = ExecutionErrorsText();
    for (size_t start = 0; start < text.size();) {
        size_t end = text.find('\n', start);
        std::string line = text.substr(start, end - start);
        if (line.rfind("353,", 0) == 0)
            break;
        lines.push_back(line);
        start = end == std::string::npos ? text.size() : end + 1;
    }
    return lines;
}

TEST_F(ValueCommands, PutIntoVariables) {
    const Case kCases[] = {
        {"put 1,2 into x\nput x & \"!\" into y\nnote y", {"1,2!"}},
        {"put \"b\" into x\nput \"a\" before x\nput \"c\" after x\nnote x", {"abc"}},
        {"put 5 into x[2]\nput 6 after x[2]\nnote x[2]", {"56"}},
        {"put \"new\" into x\nnote x", {"new"}}, // an undeclared word is a variable to store into
        {"put x into y\nnote y", {"x"}},         // ... and reads as its name until stored
        {"get 1+2\nnote it", {"3"}},
        {"get \"a\" & \"b\"\nput it after it\nnote it", {"abab"}},
        {"if true then put 1 into x else put 2 into x\nnote x", {"1"}},
    };
    ExpectLogs(kCases, std::size(kCases));
}

// After its first change a text is held editable, and the next puts after or before edit it in
// place: a copy taken between them keeps its own text.
TEST_F(ValueCommands, PutAfterAndBeforeEditInPlace) {
    const Case kCases[] = {
        {"put empty into t\nput \"a\" after t\nput t into u\nput \"b\" after t\nnote t, u",
         {"ab,a"}},
        {"put \"b\" into t\nput \"a\" before t\nput \"c\" before t\nnote t", {"cab"}},
        {"put \"a\" into t\nput \"b\" after t\nput \"\u2192\" after t\nput \"c\" after t\nnote t",
         {"ab\u2192c"}},
        {"put \"ab\" into t\nput \"c\" after t\nput t after t\nput t before t\nnote t",
         {"abcabcabcabc"}},
        {"put \"a\" into t\nput \"b\" after t\nput 5 after t\nput 1+1 after t\nnote t", {"ab52"}},
        {"put 1 into a[1]\nput \"x\" after a\nput \"y\" after a\nnote a", {"xy"}},
        {"put \"a\" into t[1]\nput \"b\" after t[1]\nput \"c\" after t[1]\nnote t[1]", {"abc"}},
    };
    ExpectLogs(kCases, std::size(kCases));
}

// A chain of "&" put after or before an editable text is written from the chain's own buffer;
// it gives what the joined text put there would, and fails as it would.
TEST_F(ValueCommands, PutJoinedTextEditsInPlace) {
    const Case kCases[] = {
        {"put \"a\" into t\nput \"b\" after t\nput \"x\" & 1 & \"y\" after t\n"
         "put \"<\" & 2.5 & \">\" before t\nnote t",
         {"<2.5>abx1y"}},
        {"put \"a\" into t\nput \"b\" after t\nput t into u\nput u & \"-\" & t after t\nnote t, u",
         {"abab-ab,ab"}},
        {"put \"a\" into t\nput \"b\" after t\nput \"\u2192\" & 1 & \"c\" after t\nnote t",
         {"ab\u21921c"}},
        {"put \"a\" & 1 & \"b\" into t\nput \"c\" & 2 & \"d\" after t\n"
         "put \"e\" & 3 & \"f\" after t\nnote t",
         {"a1bc2de3f"}},
        {"put 1 into t\nadd 1 to t\nput \"c\" & 2 & \"d\" after t\nput \"\" & \"\" after t\nnote t",
         {"2c2d"}},
    };
    ExpectLogs(kCases, std::size(kCases));
    const char* kFailing = "put \"x\" & (\"q\" + 1) & \"y\"";
    Strings general =
        RunErrors(("put \"a\" into t\nput 1 into u\n" + std::string(kFailing) + " into t").c_str());
    EXPECT_FALSE(general.empty());
    EXPECT_EQ(RunErrors(("put \"a\" into msg\nput \"b\" after msg\n" + std::string(kFailing) +
                         " after msg")
                            .c_str()),
              general);
    EXPECT_EQ(messageBox(), "ab");
}

TEST_F(ValueCommands, PutWithoutDestinationWritesTheMessageBox) {
    ScriptObject object("on run\nput \"a\" into msg\nput \"b\" after message box\nend run");
    EXPECT_EQ(object.send("run"), kKwExecStatusNormal);
    EXPECT_EQ(messageBox(), "ab");
    ScriptObject output("on run\nput \"c\" before msg\nput 7\nend run");
    EXPECT_EQ(output.send("run"), kKwExecStatusNormal);
    EXPECT_EQ(messageBox(), "7"); // a put without preposition replaces the contents
}

// Without a user interface start-up makes standard output the message box.
TEST_F(ValueCommands, TheMessageBoxOfAHeadlessRunIsStandardOutput) {
    KwVariableLookupGlobal(KwN_msg)->setMessageBox(true); // as start-up marks it
    Kwdebuggerservices.setMessageBox = KwSetMessageBox;
    testing::internal::CaptureStdout();
    // The later stores change the text and the number in place, and still show each change.
    ScriptObject object("on run\nput \"a\"\nput \"b\" after msg\nput \"c\" after msg\n"
                        "put 1 into msg\nadd 1 to msg\nadd 1 to msg\nend run");
    EXPECT_EQ(object.send("run"), kKwExecStatusNormal);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "a\nab\nabc\n1\n2\n3\n");
    Kwdebuggerservices.setMessageBox = nullptr;
    KwVariableLookupGlobal(KwN_msg)->setMessageBox(false);
}

// The message box has one writer: a text ending in a line end gets no second one, and the
// debugger being attached changes nothing of it.
TEST_F(ValueCommands, TheMessageBoxWritesTheSameBytesWithOrWithoutTheDebugger) {
    KwVariableLookupGlobal(KwN_msg)->setMessageBox(true);
    KwDebuggerServices saved = Kwdebuggerservices;
    Kwdebuggerservices.setMessageBox = KwSetMessageBox;
    auto run = [] {
        testing::internal::CaptureStdout();
        ScriptObject object("on run\nput \"a\" & return\nput \"b\" & return & return\n"
                            "put \"c\"\nend run");
        EXPECT_EQ(object.send("run"), kKwExecStatusNormal);
        return testing::internal::GetCapturedStdout();
    };
    std::string without_debugger = run();
    KwDebuggerAttach();
    std::string with_debugger = run();
    Kwdebuggerservices = saved;
    KwVariableLookupGlobal(KwN_msg)->setMessageBox(false);
    EXPECT_EQ(without_debugger, "a\nb\n\nc\n");
    EXPECT_EQ(with_debugger, without_debugger);
}

TEST_F(ValueCommands, ServerFormsCannotStoreHere) {
    EXPECT_EQ(RunErrors("put header \"X: 1\""), (Strings{"467,2,1", "241,2,1,run"}));
    ScriptObject cookie("on run\nput cookie \"n\" with \"v\"\nnote done\nend run");
    EXPECT_EQ(cookie.send("run"), kKwExecStatusNormal);
    EXPECT_EQ(cookie.log, Strings{"done"});
}

TEST_F(ValueCommands, ParseErrors) {
    const struct {
        const char* script;
        Strings codes;
    } kCases[] = {
        {"on run\nput unicode header \"x\"\nend run", {"302", "166", "165"}},
        {"on run\nput secure \"x\"\nend run", {"302", "166", "165"}},
        {"on run\nput 1 into\nend run", {"300", "166", "165"}},
        {"on run\nput 1 as x\nend run", {"302", "166", "165"}},
        // A function word names no container: the destination chunk gives up without a code.
        {"on run\nput 9 into abs\nend run", {"300", "166", "165"}},
        {"on run\nput 9 after the result\nend run", {"300", "166", "165"}},
        {"on run\nadd 1 to sqrt\nend run", {"6", "166", "165"}},
        {"on run\nput 1 into the x\nend run", {"44", "300", "166", "165"}},
        {"on run\nreturn 1 for nothing\nend run", {"574", "166", "165"}},
        {"getprop p\nreturn 1 for value\nend p", {"573", "166", "165"}},
        {"setprop p v\nreturn 1 for error\nend p", {"573", "166", "165"}},
        {"on run\nadd 1 to\nend run", {"6", "166", "165"}},
        {"on run\ndivide x by\nend run", {"81", "166", "165"}},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.script);
        Kwparsingerrors.clear();
        Owned<__KwString> text(MakeString(c.script));
        KwHandlerList list;
        EXPECT_FALSE(list.parse(nullptr, text.get()));
        Strings codes = ParseErrors();
        ASSERT_GE(codes.size(), c.codes.size());
        EXPECT_EQ(Strings(codes.end() - c.codes.size(), codes.end()), c.codes);
    }
}

// The command's code, then each enclosing list's and the handler's, all at one line and column.
TEST_F(ValueCommands, ABareGetEndsTheListAtOnePosition) {
    const struct {
        const char* body;
        Strings tail;
    } kCases[] = {
        {"  get", {"147", "166", "165"}},
        {"if true then get", {"147", "186", "166", "165"}},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.body);
        Kwparsingerrors.clear();
        std::string script = "on run\n" + std::string(c.body) + "\nend run";
        Owned<__KwString> text(MakeString(script.c_str()));
        KwHandlerList list;
        EXPECT_FALSE(list.parse(nullptr, text.get()));
        std::string all = ErrorListText(Kwparsingerrors);
        SCOPED_TRACE(all);
        Strings codes, positions;
        for (size_t start = 0; start < all.size();) {
            size_t end = all.find('\n', start);
            std::string line = all.substr(start, end - start);
            size_t first = line.find(',');
            codes.push_back(line.substr(0, first));
            positions.push_back(line.substr(first, line.find(',', line.find(',', first + 1) + 1)));
            start = end == std::string::npos ? all.size() : end + 1;
        }
        ASSERT_GE(codes.size(), c.tail.size());
        EXPECT_EQ(Strings(codes.end() - c.tail.size(), codes.end()), c.tail);
        for (const std::string& position : positions)
            EXPECT_EQ(position, positions.back());
    }
}

TEST_F(ValueCommands, ReturnSetsTheResultAndEndsTheHandler) {
    const struct {
        const char* body;
        Strings log;
        const char* result; // the result afterwards
    } kCases[] = {
        {"note f()", {"5"}, "5"},                // a function's plain result stays
        {"keepResult 3\ng\nnote it", {"9"}, ""}, // for value: into the caller's it
        {"get 1\ne\nnote it", {""}, "bad"},      // for error: it is emptied, the result kept
        {"note twice(h())", {"8"}, "8"},
    };
    KwVariable* url_result = nullptr;
    ASSERT_TRUE(KwVariableCreate(url_result));
    KwVariable* saved_url_result = std::exchange(Kwurlresult, url_result);
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.body);
        Kwexecutionerrors.clear();
        ScriptObject object(("on run\n" + std::string(c.body) +
                             "\nend run\nfunction f\nreturn 5\nnote never\nend f\n"
                             "on g\nreturn 9 for value\nend g\n"
                             "on e\nreturn \"bad\" for error\nend e\n"
                             "function h\nreturn 4 with urlresult \"u\"\nend h")
                                .c_str());
        EXPECT_EQ(object.send("run"), kKwExecStatusNormal);
        EXPECT_EQ(ErrorLines(Kwexecutionerrors), Strings{});
        EXPECT_EQ(object.log, c.log);
        Owned<__KwString> result;
        ExecContextFixture f;
        f.ctxt.convertToString(Kwresult->getValueRef(), result.out());
        EXPECT_EQ(TextOf(result.get()), c.result);
    }
    Owned<__KwString> url;
    ExecContextFixture f;
    f.ctxt.convertToString(url_result->getValueRef(), url.out());
    EXPECT_EQ(TextOf(url.get()), "u");
    Kwurlresult = saved_url_result;
    url_result->destroy();
}

TEST_F(ValueCommands, ReturnOfEmptyGivesTheReturnStatus) {
    ScriptLine line("return empty");
    uint32_t type;
    ASSERT_EQ(line.sp.next(type), kKwParseOk);
    KwReturn statement;
    ASSERT_EQ(statement.parse(line.sp), kKwParseOk);
    ExecContextFixture f;
    Kwresult->setCString("old");
    statement.exec(f.ctxt);
    EXPECT_EQ(f.ctxt.getStatus(), kKwExecStatusReturnHandler);
    EXPECT_TRUE(Kwresult->isEmpty());
}

TEST_F(ValueCommands, Arithmetic) {
    const Case kCases[] = {
        {"add 1 to x\nnote x", {"1"}}, // a new variable is empty, and empty counts as 0
        {"put 2 into x\nadd 5 x\nnote x", {"7"}},
        {"put 10 into x\nsubtract 3 from x\nnote x", {"7"}},
        {"put 10 into x\nmultiply x by 3\ndivide x by 4\nnote x", {"7.5"}},
        {"put 1 into x[1]\nput 2 into x[2]\nadd 1 to x[2]\nnote x[1], x[2]", {"1,3"}},
        {"put 1 into a[1]\nput 2 into a[2]\nadd 10 to a\nnote a[1], a[2]", {"11,12"}},
        {"put 1 into a[1]\nput 2 into b[1]\nmultiply a by b\nsubtract b from a\nnote a[1]", {"0"}},
        {"put 5 into x\nrepeat 3\nsubtract 1 from x\nend repeat\nnote x", {"2"}},
    };
    ExpectLogs(kCases, std::size(kCases));
}

// After its first change a destination holds a number, which the next ones change in place.
TEST_F(ValueCommands, ArithmeticOnANumberHeldInPlace) {
    const Case kCases[] = {
        {"put 1 into x\nadd 1 to x\nadd 2.5 to x\nsubtract pi from x\nnote x", {"1.358407"}},
        {"put 3 into x\nmultiply x by 2\nmultiply x by 2\ndivide x by 8\nnote x", {"1.5"}},
        {"put 2 into n\nadd 0 to n\nput 1 into x\nadd 0 to x\nadd n to x\nadd n to x\nnote x",
         {"5"}},
        {"put \"3\" into n\nput 1 into x\nadd 0 to x\nadd n to x\nnote x", {"4"}}, // text amount
        {"put 1 into x\nadd 1 to x\nput \"a\" after x\nnote x", {"2a"}}, // read back as text
        {"put 1 into x\nadd 1 to x\nput 5 into x[1]\nadd 1 to x\nnote x[1]", {"6"}},
        {"put 1 into x\nadd 1 to x\nadd x to x\nnote x", {"4"}},
        // Operators read a number held in place as evaluating the variable would.
        {"put 1 into x\nadd 1 to x\nnote x * 3 + x, x - 1", {"8,1"}},
        {"put 1 into a[1]\nput 2 into n\nadd 0 to n\nput a + n into b\nnote b[1]", {"3"}},
    };
    ExpectLogs(kCases, std::size(kCases));
    // A parameter by reference changes the caller's variable, which held a number, and reads it.
    const Case kByReference[] = {
        {"put 1 into v\nadd 1 to v\nbump v\nbump v\nnote v", {"4"}},
        {"put 1 into v\nadd 1 to v\nbump v\nnote twice(v), twice(2)", {"6,4"}},
    };
    ExpectLogs(kByReference, std::size(kByReference),
               "\non bump @p\nadd 1 to p\nend bump\nfunction twice @q\nreturn q + q\nend twice");
}

TEST_F(ValueCommands, ArithmeticFailuresLeaveTheDestination) {
    EXPECT_EQ(RunErrors("put 6 into msg\ndivide msg by 0"), (Strings{"379,3,1", "241,3,1,run"}));
    EXPECT_EQ(messageBox(), "6");
    EXPECT_EQ(RunErrors("put 1 into a[1]\nput 5 into msg\nadd a to msg"),
              (Strings{"12,4,1", "241,4,1,run"}));
    EXPECT_EQ(messageBox(), "5");
    EXPECT_EQ(RunErrors("put \"abc\" into msg\nadd 1 to msg"), (Strings{"9,3,1", "241,3,1,run"}));
    EXPECT_EQ(RunErrors("put 1 into x\nadd \"a\" to x"), (Strings{"10,3,1", "241,3,1,run"}));
    // The same failures on a number held in place.
    EXPECT_EQ(RunErrors("put 6 into msg\nadd 1 to msg\ndivide msg by 0"),
              (Strings{"379,4,1", "241,4,1,run"}));
    EXPECT_EQ(messageBox(), "7");
    EXPECT_EQ(RunErrors("put 1e308 into msg\nadd 0 to msg"), Strings{});
    std::string before = messageBox();
    EXPECT_EQ(RunErrors("add 1e308 to msg"),
              (Strings{std::to_string(kKwExecErrorAddOverflow) + ",2,1", "241,2,1,run"}));
    EXPECT_EQ(messageBox(), before);
}

// An amount that is a whole number in a text chunk is read where it lies; every other amount
// (empty, a fraction, the whole text, text that is no number) converts as a copy would.
TEST_F(ValueCommands, ArithmeticTakesAChunkAmountInPlace) {
    const Case kCases[] = {
        {"put \"a,b,5,c\" into r\nput 1 into x\nadd 0 to x\nadd item 3 of r to x\nnote x", {"6"}},
        {"put \"a,,c\" into r\nput 1 into x\nadd 0 to x\nadd item 2 of r to x\nnote x", {"1"}},
        {"put 1 into x\nadd 0 to x\nadd item 2 of \"a,2.5\" to x\nnote x", {"3.5"}},
        {"put 7 into r\nput 1 into x\nadd 0 to x\nadd item 1 of r to x\nnote x", {"8"}},
        {"put -4 into r\nput \"a,\" before r\nadd item 2 of r to x\nnote x", {"-4"}},
        {"put \"4\" into x\nsubtract item 2 of \"a,3\" from x\nnote x", {"1"}},
        {"put 2 into x\nadd 0 to x\nmultiply x by word 2 of \"by 5\"\nnote x", {"10"}},
        {"put 1 into a[1]\nput 2 into a[2]\nadd item 2 of \"x,10\" to a\nnote a[1], a[2]",
         {"11,12"}},
        {"put \"a,12,c\" into r\nadd item 2 of r to x\nput item 2 of r & \"x\" into y\n"
         "add 1 to x\nput \"!\" after x\nnote x, y",
         {"13!,12x"}},
    };
    ExpectLogs(kCases, std::size(kCases));
    const Case kByReference[] = {{"put 1 into v\nadd 0 to v\nbump v, \"a,5\"\nnote v", {"6"}}};
    ExpectLogs(kByReference, 1, "\non bump @p, t\nadd item 2 of t to p\nend bump");
    // Text that is no number fails as a copy of it does, and leaves the destination.
    EXPECT_EQ(RunErrors("put 1 into msg\nadd 0 to msg\nadd item 1 of \"12abc,1\" to msg"),
              (Strings{"10,4,1", "241,4,1,run"}));
    EXPECT_EQ(messageBox(), "1");
    EXPECT_EQ(RunErrors("put 1 into x\nadd item 2 of \"a,b\" to x"),
              (Strings{"10,3,1", "241,3,1,run"}));
    EXPECT_EQ(RunErrors("put 1 into x\nadd item 2 of \"a,2,b\" to x\nadd item 5 of x to y"),
              Strings{});
}

// Whoever watches a variable hears of every change, also of those made in place.
TEST_F(ValueCommands, WatchersHearOfChangesInPlace) {
    static std::vector<std::string> heard;
    heard.clear();
    Kwdebuggerservices.variableChanged = [](KwExecContext&, KwVariable& variable) {
        heard.push_back(TextOf(KwNameGetString(variable.getName())));
    };
    ScriptObject object("on run\nput 0 into x\nput empty into t\nrepeat with i = 1 to 2\n"
                        "add 1 to x\nput x * 2 into x\nput \"a\" after t\n"
                        "put i & \",\" before t\nadd item 1 of t to x\nend repeat\n"
                        "note x\nend run");
    EXPECT_EQ(object.send("run"), kKwExecStatusNormal);
    Kwdebuggerservices.variableChanged = nullptr;
    EXPECT_EQ(heard,
              (Strings{"x", "t", "i", "i", "x", "x", "t", "t", "x", "i", "x", "x", "t", "t", "x"}));
    EXPECT_EQ(object.log, Strings{"10"});
}

} // namespace
