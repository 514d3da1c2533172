// Tests of the control structures: the loop forms, if, switch, and the transfers out of them.
#include "script/script_run_support.h"

#include "app/display-base.h"
#include "base/run-hooks.h"
#include "exec/debugger-hooks.h"
#include "script/literals.h"
#include "script/repeat-loops.h"
#include "syntax/control-structures.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace {

using ControlStructures = ScriptRunTest;

using Case = LoggedCase;

// After a loop the counter keeps the value of the last pass, not the one that overran: 1 to 3
// leaves 3. A loop that makes no pass still writes the counter, one step before the start, so 1 to
// 0 leaves 0.
TEST_F(ControlStructures, WithLoops) {
    // With "add 4 to i" the first pass turns 1 into 5, the next starts at 6 and makes it 10, and
    // 11 is past the bound, so i stays 10. Appending "2" turns 1 into the text 12, which counts as
    // a number, and 13 ends the loop. Adding 0.1 three times in doubles gives a little more than
    // 0.3, so a plain running sum would lose the last pass of 0 to 0.3.
    const Case kCases[] = {
        {"repeat with i = 1 to 3\nnote i\nend repeat\nnote i", {"1", "2", "3", "3"}},
        {"repeat with i = 3 down to 1\nnote i\nend repeat", {"3", "2", "1"}},
        {"repeat with i = 1 to 0\nnote i\nend repeat\nnote i", {"0"}},
        {"repeat with i = 1 to 5 step 2\nnote i\nend repeat", {"1", "3", "5"}},
        {"repeat with i = 3 down to 1 step -2\nnote i\nend repeat", {"3", "1"}},
        {"repeat with i = 1 to 10\nnote i\nsetTo i, 100\nend repeat\nnote i", {"1", "100"}},
        // A body that changes the counter, as a number or as text, moves the count on from it.
        {"repeat with i = 1 to 10\nadd 4 to i\nnote i\nend repeat\nnote i", {"5", "10", "10"}},
        {"repeat with i = 1 to 3\nput \"2\" after i\nnote i\nend repeat\nnote i", {"12", "12"}},
        {"repeat with i = 1 to 2.5\nnote i\nend repeat\nnote i", {"1", "2", "2"}},
        // Fractional steps do not drift past the bound, nor stop short of it.
        {"repeat with i = 0 to 0.3 step 0.1\nnote i\nend repeat\nnote i",
         {"0", "0.1", "0.2", "0.3", "0.3"}},
        {"repeat with i = 1 to 0 step -0.25\nnote i\nend repeat",
         {"1", "0.75", "0.5", "0.25", "0"}},
    };
    ExpectLogs(kCases, std::size(kCases));
}

// Both ends count: 0, 0.1 and so on up to 1 make eleven passes. Ten additions of 0.1 in doubles
// come to slightly less than 1, so the last entry also checks that the value is still written as
// "1".
TEST_F(ControlStructures, ATenthStepRunsElevenPasses) {
    ScriptObject object("on run\nrepeat with i = 0 to 1 step 0.1\nnote i\nend repeat\nend run");
    EXPECT_EQ(object.send("run"), kKwExecStatusNormal);
    // Must be an ASSERT, since back() on an empty log is undefined.
    ASSERT_EQ(object.log.size(), 11u);
    EXPECT_EQ(object.log.back(), "1");
}

// Conditions are read before the first pass, so "until true" and "while false" never enter the
// body, and a count of zero or less makes no pass and no error. In the "until n = 2" row the body
// runs once with 0, sets 2, and the next look ends the loop.
TEST_F(ControlStructures, CountWhileAndUntilLoops) {
    const Case kCases[] = {
        {"repeat 3\nnote x\nend repeat", {"x", "x", "x"}},
        {"repeat 2 times\nnote x\nend repeat", {"x", "x"}},
        {"repeat for 2 times\nnote x\nend repeat", {"x", "x"}},
        {"repeat 0\nnote x\nend repeat", {}},
        {"repeat -5\nnote x\nend repeat", {}},
        {"repeat until true\nnote x\nend repeat", {}},
        {"repeat while false\nnote x\nend repeat", {}},
        {"setTo n, 0\nrepeat until n = 2\nnote n\nsetTo n, 2\nend repeat", {"0"}},
        {"repeat forever\nnote x\nexit repeat\nend repeat\nnote done", {"x", "done"}},
        {"repeat\nnote x\nexit repeat\nend repeat", {"x"}},
        {"repeat with i = 1 to 5\nif i = 2 then next repeat\nif i = 4 then exit repeat\n"
         "note i\nend repeat",
         {"1", "3"}},
    };
    ExpectLogs(kCases, std::size(kCases));
}

// What the body stores in the loop variable is lost: x is set to "changed" in each pass, yet the
// loop ends with the last item, "c". Over an empty source the chunk and key forms differ: "each
// line" leaves the variable empty, "each key" leaves it as it was. Two spaces part words like one,
// and elements come in the order of their numeric keys although key 3 was set first.
TEST_F(ControlStructures, ForEachLoops) {
    const Case kCases[] = {
        {"repeat for each item x in \"a,b,c\"\nnote x\nsetTo x, changed\nend repeat\nnote x",
         {"a", "b", "c", "c"}},
        {"repeat for each word w in \"one  two\"\nnote w\nend repeat", {"one", "two"}},
        {"repeat for each line l in \"a\" & cr & \"b\"\nnote l\nend repeat", {"a", "b"}},
        {"repeat for each char c in \"ab\"\nnote c\nend repeat\nnote c", {"a", "b", "b"}},
        {"repeat for each token t in \"put 1\"\nnote t\nend repeat", {"put", "1"}},
        {"setTo x, kept\nrepeat for each line x in empty\nnote x\nend repeat\nnote x", {""}},
        {"setTo k, kept\nrepeat for each key k in empty\nnote k\nend repeat\nnote k", {"kept"}},
        {"setTo a[3], \"c\"\nsetTo a[1], \"a\"\nsetTo a[2], \"b\"\n"
         "repeat for each element e in a\nnote e\nend repeat",
         {"a", "b", "c"}},
    };
    ExpectLogs(kCases, std::size(kCases));
}

// The list runs from the cause outwards. In the nested row that is 573 for the unknown command,
// 490 for the loop, 253 for the if, 241 for the handler and 353 at the outside. In the last row
// the first exit is fine, but "next repeat" outside a loop has no code of its own, so only the
// outer two appear.
TEST_F(ControlStructures, LoopErrors) {
    const struct {
        const char* body;
        Strings errors;
    } kCases[] = {
        {"repeat with i = 1 to 10 step 0\nnote i\nend repeat", {"495", "241", "353"}},
        {"repeat with i = \"a\" to 10\nnote i\nend repeat", {"494", "241", "353"}},
        {"repeat \"abc\"\nnote x\nend repeat", {"489", "241", "353"}},
        {"repeat 1.5\nnote x\nend repeat", {"489", "241", "353"}},
        {"if true then\nrepeat 2\nnosuch\nend repeat\nend if", {"573", "490", "253", "241", "353"}},
        {"repeat 2\nexit repeat\nend repeat\nnext repeat", {"241", "353"}},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.body);
        // The error list is global and shared by the rows, so without this an earlier row's codes
        // would be compared too.
        Kwexecutionerrors.clear();
        ScriptObject object(("on run\n" + std::string(c.body) + "\nend run").c_str());
        EXPECT_EQ(object.send("run"), kKwExecStatusError);
        EXPECT_EQ(ErrorLines(Kwexecutionerrors), c.errors);
        // No body got as far as a note, so a bad operand is found before the first pass, not after
        // it.
        EXPECT_TRUE(object.log.empty());
    }
}

// The step of zero is refused before anything is stored.
TEST_F(ControlStructures, AZeroStepStoresNothing) {
    // The loop routine is called directly instead of through a script, so that the variable can be
    // looked at after the failure.
    KwVariable* variable;
    ASSERT_TRUE(KwVariableCreateWithName(KwNAME("i"), variable));
    // Seven is neither the start, 1, nor one step of 0 before it, so a store by the loop would
    // show.
    variable->setNumber(7);
    KwVariableRef ref(variable);
    KwUnquotedLiteral zero(MakeNumber(0)), one(MakeNumber(1)), ten(MakeNumber(10));
    KwExecContext ctxt(nullptr, nullptr, nullptr);
    KwRepeatWithStep(ctxt, nullptr, &zero, &one, &ten, &ref, 1, 1, 1);
    EXPECT_EQ(ctxt.getStatus(), kKwExecStatusError);
    EXPECT_EQ(errors(), Strings{"495"});
    // The type is checked along with the value, so that storing the same number in another form
    // would be noticed too.
    EXPECT_EQ(variable->getExecValue().type, kKwExecTypeDouble);
    EXPECT_EQ(variable->getExecValue().payload.doubleValue, 7);
    variable->destroy();
}

// The abort key ends a loop after its pass (488) and refuses a call as it begins (240); until the
// alarm rings or the run is abandoned the display is not asked, and a press waits for the next
// look.
TEST_F(ControlStructures, TheAbortKeyStopsLoopsAndCalls) {
    // A display on which the abort key was pressed once; it looks when the alarm has rung, and
    // answers for an abandoned run at once, as the hosts' displays do.
    class PressedOnce : public KwDisplayBase {
      public:
        // The order of the tests matters. An abandoned run is answered first and uses up neither
        // the alarm nor the press. Otherwise the alarm is taken down by the look itself, and the
        // press is used up only if the alarm had rung, so one press stops one thing.
        bool abortKeyPressed() override {
            looks += 1;
            return Kwabortflag ||
                   (Kwalarmraised.exchange(false) && std::exchange(pressed, false));
        }
        bool pressed = true;
        int looks = 0;
    } display;
    // The display lives on this test's stack, so the global pointer has to be put back before the
    // test returns or it would dangle.
    KwDisplayBase* saved = Kwscreen;
    Kwscreen = &display;
    ScriptObject object("on run\nrepeat 3\nend repeat\nend run\non calls\nnote x\nend calls");
    Kwalarmraised = false;
    EXPECT_EQ(object.send("run"), kKwExecStatusNormal);
    // The press is already waiting, but without the alarm a loop of three passes does not even
    // ask.
    EXPECT_EQ(display.looks, 0);
    Kwalarmraised = true;
    EXPECT_EQ(object.send("run"), kKwExecStatusError);
    EXPECT_EQ(errors(), (Strings{"488", "241", "353"}));
    Kwexecutionerrors.clear();
    // The run above used up both the press and the alarm, so both are set again for the second
    // case.
    display.pressed = true;
    Kwalarmraised = true;
    // This handler has no loop, so the press is met at its call of note. That gives 240 instead of
    // 488, and the log stays empty.
    EXPECT_EQ(object.send("calls"), kKwExecStatusError);
    EXPECT_EQ(errors(), (Strings{"240", "241", "353"}));
    Kwexecutionerrors.clear();
    Kwalarmraised = false;
    // The alarm is down and the press used up here, so the flag alone must make the loop ask and
    // get a yes.
    Kwabortflag = true;
    EXPECT_EQ(object.send("run"), kKwExecStatusError);
    Kwabortflag = false;
    EXPECT_EQ(errors(), (Strings{"488", "241", "353"}));
    Kwscreen = saved;
    EXPECT_TRUE(object.log.empty());
}

// The inner handler is called from two nested loops, so a "never" in the log would mean that some
// level went on. The send reports a normal status without errors, which leaves Kwexitall as the
// sign that everything was stopped.
TEST_F(ControlStructures, ExitToTopStopsEveryLevelWithoutErrors) {
    ScriptObject object("on run\nrepeat 3\nrepeat 3\ninner\nnote never\nend repeat\nend repeat\n"
                        "note never\nend run\non inner\nnote x\nexit to top\nend inner");
    EXPECT_EQ(object.send("run"), kKwExecStatusNormal);
    EXPECT_TRUE(Kwexitall);
    EXPECT_EQ(object.log, Strings{"x"});
    EXPECT_TRUE(errors().empty());
}

// An else may start the line after a one-line if and still belongs to it, and an else with nothing
// after it is accepted. In the block form, an else with its statement on the same line closes the
// structure without "end if", so the "note c" after it runs whatever the condition.
TEST_F(ControlStructures, IfForms) {
    const Case kCases[] = {
        {"if true then note a", {"a"}},
        {"if false then note a else note b", {"b"}},
        {"if false then note a\nelse note b", {"b"}},
        {"if true then\nnote a\nnote b\nend if\nnote c", {"a", "b", "c"}},
        {"if false then\nnote a\nelse\nnote b\nnote c\nend if", {"b", "c"}},
        {"if false then\nnote a\nelse note b\nnote c", {"b", "c"}},
        {"if true then note a\nnote b", {"a", "b"}},
        {"if 1 < 2\nthen note a", {"a"}},
        {"if false then note a else", {}},
    };
    ExpectLogs(kCases, std::size(kCases));
}

// A branch of one statement hands its statement's outcome to the structure around the if: the
// loop's transfers, the handler's exits, a function's value.
TEST_F(ControlStructures, OneStatementBranchesPassTheirOutcomeOn) {
    const Case kCases[] = {
        {"repeat with i = 1 to 3\nif i = 2 then next repeat\nnote i\nend repeat", {"1", "3"}},
        {"repeat with i = 1 to 3\nif i = 2 then exit repeat else note i\nend repeat\nnote done",
         {"1", "done"}},
        {"if true then exit run\nnote never", {}},
        {"if false then note a else exit run\nnote never", {}},
        {"note half(8)\nnote half(-8)", {"4", "0"}},
    };
    // The extra text adds a function after the run handler. half(8) leaves through the one-line if
    // with 8 / 2 = 4; half(-8) passes over it and reaches "return 0".
    ExpectLogs(kCases, std::size(kCases),
               "\nfunction half n\nif n > 0 then return n / 2\nreturn 0\nend half");
}

// A failing branch statement is reported at its own position (a one-line form's: its then or
// else), then by the if there and by the handler at the if, as a block's statement is; next and
// exit repeat outside any loop fail at the handler.
TEST_F(ControlStructures, OneStatementBranchesFailAtTheirStatement) {
    const struct {
        const char* body;
        const char* errors;
    } kCases[] = {
        {"put 1 into x\nif true then nosuch\nnote never", "573,3,9,nosuch\n253,3,9\n241,3,1,run"},
        {"if false then note a else nosuch", "573,2,22,nosuch\n253,2,22\n241,2,1,run"},
        {"if true then\nnosuch\nend if", "573,3,1,nosuch\n253,3,1\n241,2,1,run"},
        {"if true then exit repeat", "241,2,1,run"},
        {"if true then next repeat\nnote never", "241,2,1,run"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.body);
        Kwexecutionerrors.clear();
        ScriptObject object(("on run\n" + std::string(c.body) + "\nend run").c_str());
        EXPECT_EQ(object.send("run"), kKwExecStatusError);
        std::string text = ExecutionErrorsText();
        // The text is cut before the outermost entry, 353, whose remaining fields are not part of
        // this test.
        EXPECT_EQ(text.substr(0, text.find("\n353,")), c.errors) << text;
        EXPECT_EQ(object.log, Strings{});
    }
}

// The code of the structure comes first, then 166 for the statement and 165 for the handler. The
// code tells what was out of place: after "i = 1", for instance, "down" without "to" is 331, "of"
// is 336 and "until" is 337.
TEST_F(ControlStructures, ParseErrorsOfTheStructures) {
    const struct {
        const char* body;
        Strings codes;
    } kCases[] = {
        {"if true then\nend", {"190", "166", "165"}},
        {"if true note a", {"189", "166", "165"}},
        {"if true then 3", {"188", "166", "165"}},
        {"if true then\ncase", {"190", "166", "165"}},
        {"repeat each", {"166", "165"}}, // the bad-form message stands for its own code
        {"repeat with = 1 to 2\nend repeat", {"338", "166", "165"}},
        {"repeat with i to 2\nend repeat", {"335", "166", "165"}},
        {"repeat with i = 1 down 2\nend repeat", {"331", "166", "165"}},
        {"repeat with i = 1 of 2\nend repeat", {"336", "166", "165"}},
        {"repeat with i = 1 until 2\nend repeat", {"337", "166", "165"}},
        {"repeat for each item x of y\nend repeat", {"333", "166", "165"}},
        {"repeat with pi = 1 to 2\nend repeat", {"330", "166", "165"}},
        {"repeat 2\n3\nend repeat", {"334", "166", "165"}},
        {"switch 3\ncase 1 2\nend switch", {"409", "166", "165"}},
        {"switch 3\nthen\nend switch", {"409", "166", "165"}},
        {"switch 3\nend if", {"414", "166", "165"}},
        {"next", {"255", "166", "165"}},
        {"next item", {"256", "166", "165"}},
        {"pass other", {"269", "166", "165"}},
        {"pass run to", {"269", "166", "165"}},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.body);
        Kwparsingerrors.clear();
        // The handler list parses a string object, so the body is wrapped in a full handler first;
        // the owner releases the text at the end of each row.
        Owned<__KwString> text(
            MakeString(("on run\n" + std::string(c.body) + "\nend run").c_str()));
        KwHandlerList list;
        EXPECT_FALSE(list.parse(nullptr, text.get()));
        EXPECT_EQ(ParseErrors(), c.codes);
    }
}

// Without a value each case is a condition, and the first true one starts the run. From there
// control falls through the later cases, even "case false", until a break or "exit switch". With a
// value, default is passed over while a match is looked for: 3 finds its case below the default,
// and 4 finds none, so it enters at default and falls into case 3. Text is compared without regard
// to case.
TEST_F(ControlStructures, Switches) {
    const Case kCases[] = {
        {"switch\ncase 5 > 3\nnote a\ncase false\nnote b\ndefault\nnote c\nend switch",
         {"a", "b", "c"}},
        {"switch\ncase \"TRUE\"\nnote caseless\nend switch", {"caseless"}},
        {"switch 2\ncase 1\nnote alpha\ncase 2\nnote beta\nbreak\ncase 3\nnote gamma\nend switch",
         {"beta"}},
        {"switch 9\ncase 1\nnote alpha\nend switch\nnote done", {"done"}},
        {"switch 3\ndefault\nnote d\ncase 3\nnote gamma\nend switch", {"gamma"}},
        {"switch 4\ndefault\nnote d\ncase 3\nnote gamma\nend switch", {"d", "gamma"}},
        {"switch \"b\"\ncase \"a\"\nnote a\ncase \"B\"\nnote b\nexit switch\nnote never\n"
         "end switch",
         {"b"}},
    };
    ExpectLogs(kCases, std::size(kCases));
}

// Each transfer must leave the loop as well as the handler: "x" is logged once out of three
// passes. A pass, plain or to top, comes back as its own status and not as an error.
TEST_F(ControlStructures, TransfersReachTheHandler) {
    ScriptObject object("on run\nrepeat 3\nnote x\nexit run\nend repeat\nnote never\nend run\n"
                        "on passes\nrepeat 2\npass passes\nend repeat\nend passes\n"
                        "on tops\npass tops to top\nend tops");
    EXPECT_EQ(object.send("run"), kKwExecStatusNormal);
    EXPECT_EQ(object.log, Strings{"x"});
    EXPECT_EQ(object.send("passes"), kKwExecStatusPass);
    EXPECT_EQ(object.send("tops"), kKwExecStatusPass);
    EXPECT_TRUE(errors().empty());
}

// Where the debugger was offered a stop, as "line:column", while RecordStop is its check.
std::vector<std::string> s_stops;
// A plain function has no place of its own for results, so the stops go into the file-level list,
// which each test has to empty before it runs a script.
void RecordStop(KwExecContext&, uint32_t line, uint32_t column) {
    s_stops.push_back(std::to_string(line) + ":" + std::to_string(column));
}

// Stepping stops on the repeat line between passes, as well as before each statement.
TEST_F(ControlStructures, TheDebuggerSeesEachStatementAndEachPass) {
    s_stops.clear();
    Kwdebuggerservices.checkBreakpoint = RecordStop;
    // Tracing is what makes the debugger stop at each statement here, as no breakpoint is set.
    Kwtrace = true;
    ScriptObject object("on run\nrepeat 2\nnote x\nend repeat\nend run");
    object.send("run");
    Kwtrace = false;
    // The check and the trace flag are global; left set, they would go on recording stops in later
    // tests.
    Kwdebuggerservices.checkBreakpoint = nullptr;
    EXPECT_EQ(s_stops, (Strings{"1:0", "2:1", "3:1", "2:1", "3:1", "2:1", "5:0"}));
}

// A breakpoint alone engages the debugger, whatever its count: the one-statement branch then
// takes the stop before its statement too.
TEST_F(ControlStructures, BreakpointsStopBeforeABranchStatement) {
    Kwdebuggerservices.checkBreakpoint = RecordStop;
    // 256 has a low byte of zero, so a count narrowed to eight bits or tested as a byte would look
    // like no breakpoints at all.
    for (uint16_t count : {uint16_t(1), uint16_t(256)}) {
        SCOPED_TRACE(count);
        s_stops.clear();
        Kwnbreakpoints = count;
        ScriptObject object("on run\nif true then note x\nend run");
        object.send("run");
        Kwnbreakpoints = 0;
        // The stop at 2:9 is the then of the one-line if, the same position that its errors carry;
        // 2:1 is the if itself.
        EXPECT_EQ(s_stops, (Strings{"1:0", "2:1", "2:9", "3:0"}));
        EXPECT_EQ(object.log, Strings{"x"});
    }
    Kwdebuggerservices.checkBreakpoint = nullptr;
}

} // namespace
