// Tests of handlers and handler lists: parsing scripts, finding and running handlers, calls by name.
#include "script_run_support.h"

#include "app/main-loop.h"
#include "base/engine-fiber.h"
#include "base/exec-errors.h"
#include "exec/debugger-hooks.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using HandlerTest = ScriptRunTest;
// The error a failed handler adds, naming the object it ran in (a test object owned by a plain one).
const char* const kInObject = "353:control id 0 of the templateControl";

// The parse error codes a script leaves, innermost first; empty when it parses.
Strings ScriptParseErrors(const char* script) {
    Owned<__KwString> text(MakeString(script));
    KwHandlerList list;
    bool parsed = list.parse(nullptr, text.get());
    Strings codes = ParseErrors();
    EXPECT_EQ(parsed, codes.empty()) << script;
    return codes;
}

TEST_F(HandlerTest, ParseErrorsOfHandlers) {
    const struct {
        const char* script;
        Strings codes;
    } kCases[] = {
        {"on", {"175", "165"}},
        {"on put\nend put", {"169", "165"}},
        {"on length\nend length", {"169", "165"}}, // a function word
        {"on x length\nend x", {"170", "165"}},
        {"on x a, A\nend x", {"493", "165"}},
        {"on x", {"171", "165"}},
        {"on x\n", {"168", "165"}},
        {"on x\nnote 1", {"173", "165"}},
        {"on x\n3\nend x", {"173", "165"}},
        {"on x\nend y", {"167", "165"}},
        {"on x\nend", {"174", "165"}},
        {"on x\nelse\nend x", {"176", "165"}},
        {"on x\nnext\nend x", {"255", "166", "165"}},
        {"on x\nexit mouseUp\nend x", {"97", "166", "165"}},
        {"on x\nexit to\nend x", {"98", "166", "165"}},
        {"private on x\npass x\nend x", {"472", "166", "165"}},
        {"private getprop x\nend x", {"165"}},
        {"on x\nrepeat 2\nend x", {"339", "166", "165"}},
        {"on x\nrepeat 2\ncase 1\nend x", {"325", "166", "165"}},
        {"on x\nrepeat 2\nnote 1\n", {"326", "166", "165"}},
        {"stray words\non x\nexit X\npass x to anything\nend X", {}},
        {"private function f\nend f\ngetprop p[k] v\nend p\nsetprop p v\nend p", {}},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.script);
        EXPECT_EQ(ScriptParseErrors(c.script), c.codes);
    }
}

// The counts of a stored handler are 16-bit: one more parameter is refused, not wrapped.
TEST_F(HandlerTest, MoreThan65535ParametersAreRefused) {
    std::string header = "on x p0";
    for (uint32_t i = 1; i <= KwHandler::kMaxSlots; i++)
        header += ",p" + std::to_string(i);
    EXPECT_EQ(ScriptParseErrors((header + "\nend x").c_str()), (Strings{"170", "165"}));
    header.resize(header.rfind(','));
    EXPECT_EQ(ScriptParseErrors((header + "\nend x").c_str()), Strings{});
}

TEST_F(HandlerTest, TheFirstOfTwoCaselessNamesWinsAndEndIsCaseless) {
    ScriptObject object("on foo\nnote 1\nend FOO\non FOO\nnote 2\nend foo");
    EXPECT_EQ(object.send("Foo"), kKwExecStatusNormal);
    EXPECT_EQ(object.log, Strings{"1"});
}

TEST_F(HandlerTest, ListingNamesKindsAndLines) {
    ScriptObject object("on a\nnote 1\nend a\n\nfunction b\nend b\nprivate on c\nend c");
    KwHandlerList* list = object.getHandlers();
    ASSERT_NE(list, nullptr);
    Owned<__KwString> lines, with_private;
    ASSERT_TRUE(list->listHandlers(false, false, lines.out()));
    EXPECT_EQ(TextOf(lines.get()), "M a 1 3\nF b 5 6");
    ASSERT_TRUE(list->listHandlers(true, false, with_private.out()));
    EXPECT_NE(TextOf(with_private.get()).find("PM c 7 8"), std::string::npos);
}

TEST_F(HandlerTest, ParametersBeyondTheFormalsAndParamZero) {
    ScriptObject object("on foo x\nprobe\nend foo");
    NumberParameters three({1, 2, 3});
    EXPECT_EQ(object.send("foo", three.get()), kKwExecStatusNormal);
    NumberParameters none({});
    EXPECT_EQ(object.send("foo", none.get()), kKwExecStatusNormal);
    EXPECT_EQ(object.log, (Strings{"3:foo:1:2:3", "0:foo"}));
}

// A run kept from a call of fewer parameters takes more, and then fewer again: a formal the
// last call did not give and a parameter beyond the formals read empty, not as the call before.
TEST_F(HandlerTest, AKeptRunTakesMoreParametersThanItHeldAndThenFewer) {
    ScriptObject object("on foo x, y\nnote the paramCount, x, y, param(3)\nend foo");
    NumberParameters one({1});
    NumberParameters four({4, 5, 6, 7});
    EXPECT_EQ(object.send("foo", one.get()), kKwExecStatusNormal);
    EXPECT_EQ(object.send("foo", four.get()), kKwExecStatusNormal);
    EXPECT_EQ(object.send("foo", one.get()), kKwExecStatusNormal);
    EXPECT_EQ(object.log, (Strings{"1,1,,", "4,4,5,6", "1,1,,"}));
}

TEST_F(HandlerTest, PropertyHandlersSkipTheKeyUnlessTheyNameIt) {
    ScriptObject object("setprop p[k] v\nprobe\nend p\ngetprop q v\nprobe\nend q");
    KwHandler* with_key = nullptr;
    KwHandler* without_key = nullptr;
    ASSERT_TRUE(object.findHandler(kKwHandlerKindSetProp, KwNAME("p"), with_key));
    ASSERT_TRUE(object.findHandler(kKwHandlerKindGetProp, KwNAME("q"), without_key));
    NumberParameters key_and_value({7, 8});
    object.execHandler(with_key, key_and_value.get());
    object.execHandler(without_key, key_and_value.get());
    EXPECT_EQ(object.log, (Strings{"2:p:7:8", "1:q:8"}));
}

TEST_F(HandlerTest, AByReferenceParameterWithoutAContainerFailsTheBinding) {
    ScriptObject object("on bar\nfoo 1\nend bar\n\non foo @x\nnote x\nend foo");
    EXPECT_EQ(object.send("bar"), kKwExecStatusError);
    EXPECT_TRUE(object.log.empty());
    // Each failed handler adds the object it ran in.
    EXPECT_EQ(ErrorLines(Kwexecutionerrors, true),
              (Strings{"242:foo", kInObject, "573:foo", "241:bar", kInObject}));
    EXPECT_EQ(ExecutionErrorsText().substr(0, 9), "242,4,1,f"); // the line before the header
}

TEST_F(HandlerTest, ByReferenceChangesReachTheCallerAndByValueOnesDoNot) {
    ScriptObject object("on bar\n"
                        "setTo y, 5\nkeep y\nnote y\nchange y\nnote y\n"
                        "setTo a[1], 6\nchange a[1]\nnote a[1]\nchange 1 + 1\n"
                        "end bar\n"
                        "on change @v\nsetTo v, 9\nend change\n"
                        "on keep v\nsetTo v, 7\nend keep");
    EXPECT_EQ(object.send("bar"), kKwExecStatusError); // the last call: no container for @v
    EXPECT_EQ(object.log, (Strings{"5", "9", "9"}));
}

TEST_F(HandlerTest, ReturnedValuesGoIntoItOrAreTheFunctionsValue) {
    ScriptObject object("on bar\ngiveBack 5\nnote it\nnote twice(4), g(3), it\nend bar\n"
                        "function g x\nkeepResult x\nend g");
    EXPECT_EQ(object.send("bar"), kKwExecStatusNormal);
    EXPECT_EQ(object.log, (Strings{"5", "8,3,5"}));
    EXPECT_TRUE(errors().empty());

    // A function that returns for value gives it as its value and leaves the result empty.
    ScriptObject returning("on bar\nnote giveBack(6)\nend bar");
    EXPECT_EQ(returning.send("bar"), kKwExecStatusNormal);
    EXPECT_EQ(returning.log, Strings{"6"});
    EXPECT_TRUE(Kwresult->isEmpty() || Kwresult->isUnset());
    EXPECT_EQ(Kwresultmode, kKwResultModePlain);
}

TEST_F(HandlerTest, CallsNoHandlerCompletesFail) {
    const struct {
        const char* script;
        Strings errors;
    } kCases[] = {
        {"on bar\nnosuch 1\nend bar", {"573:nosuch", "241:bar", kInObject}},
        {"on bar\nnote nosuch()\nend bar", {"219:nosuch", "572", "241:bar", kInObject}},
        {"on bar\npassing\nend bar\non passing\npass passing\nend passing",
         {"573:passing", "241:bar", kInObject}},
        {"on bar\nnext repeat\nend bar", {"241:bar", kInObject}},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.script);
        Kwexecutionerrors.clear();
        ScriptObject object(c.script);
        EXPECT_EQ(object.send("bar"), kKwExecStatusError);
        EXPECT_EQ(ErrorLines(Kwexecutionerrors, true), c.errors);
    }
}

// A function that passes when nothing further takes it completes; its value is the result.
TEST_F(HandlerTest, APassedFunctionCompletes) {
    ScriptObject object("on bar\nnote f()\nend bar\nfunction f\nkeepResult 4\npass f\nend f");
    EXPECT_EQ(object.send("bar"), kKwExecStatusNormal);
    EXPECT_EQ(object.log, Strings{"4"});
}

TEST_F(HandlerTest, PrivateHandlersAreCalledDirectly) {
    ScriptObject object("on bar\nhidden 2\nend bar\nprivate command hidden n\nnote n\nend hidden");
    EXPECT_EQ(object.send("bar"), kKwExecStatusNormal);
    EXPECT_EQ(object.send("hidden"), kKwExecStatusNotHandled); // not a message target
    EXPECT_EQ(object.log, Strings{"2"});
}

// Runaway recursion is a script error, never a crash: every level reports its way out.
TEST_F(HandlerTest, RunawayRecursionIsRefused) {
    ScriptObject object("on r\nr\nend r");
    EXPECT_EQ(object.send("r"), kKwExecStatusError);
    Strings codes = errors();
    ASSERT_FALSE(codes.empty());
    EXPECT_EQ(codes.front(), "2");
    EXPECT_EQ(codes.back(), "353");    // after the outermost handler's own 241
    EXPECT_EQ(Kwstackbottom, nullptr); // measured from the outermost run, then forgotten
}

// A lower limit stops the recursion sooner: fewer levels report their way out.
TEST_F(HandlerTest, TheRecursionLimitSetsTheDepth) {
    ScriptObject object("on r\nr\nend r");
    object.send("r");
    size_t at_default = errors().size();
    Kwexecutionerrors.clear();
    uint32_t saved = Kwrecursionlimit;
    Kwrecursionlimit = saved / 4;
    object.send("r");
    Kwrecursionlimit = saved;
    EXPECT_LT(errors().size(), at_default);
    EXPECT_EQ(errors().front(), "2");
}

// After f exits to top, g() in the same expression must not undo the exit: nothing more runs.
TEST_F(HandlerTest, AnExitToTopHoldsAcrossLaterCalls) {
    ScriptObject object("on bar\nnote f() & g()\nnote 3\nend bar\n"
                        "function f\nexit to top\nend f\nfunction g\nnote 2\nend g");
    EXPECT_EQ(object.send("bar"), kKwExecStatusNormal);
    EXPECT_TRUE(Kwexitall);
    EXPECT_TRUE(object.log.empty());
    EXPECT_TRUE(errors().empty());
}

TEST_F(HandlerTest, ACallBeyondTheDebugContextLimitRunsUnpushed) {
    ScriptObject object("on bar\nnote 1\nend bar\non outer\nbar\nend outer");
    Kwdebugdepth = kKwDebugContextMax;
    EXPECT_EQ(object.send("outer"), kKwExecStatusNormal);
    EXPECT_EQ(Kwdebugdepth, kKwDebugContextMax);
    Kwdebugdepth = 0;
    EXPECT_EQ(object.log, Strings{"1"});
}

TEST_F(HandlerTest, ScriptLevelImplicitVariablesAreNotFoundFromHandlers) {
    Owned<__KwString> script(MakeString(""));
    KwHandlerList list;
    ASSERT_TRUE(list.parse(nullptr, script.get()));
    KwVariableRef* ref = nullptr;
    ASSERT_EQ(list.addScriptLocal(KwNAME("word"), nullptr, true, ref), kKwParseOk);
    delete ref;
    EXPECT_EQ(list.findVariable(KwNAME("word"), true, ref), kKwParseNotFound);
    ASSERT_EQ(list.findVariable(KwNAME("WORD"), false, ref), kKwParseOk);
    EXPECT_TRUE(ref->isScriptLocal());
    delete ref;
}

TEST_F(HandlerTest, TheContextReachesItAndVariablesThroughItsHandler) {
    ScriptObject object("on foo a\nnote b\nend foo");
    KwHandler* handler = nullptr;
    ASSERT_TRUE(object.findHandler(kKwHandlerKindMessage, KwNAME("foo"), handler));
    KwExecContext outside(&object, object.getHandlers(), nullptr);
    KwVariableRef* ref = nullptr;
    EXPECT_EQ(outside.getIt(), nullptr);
    outside.setItToValue(kKwTrueString); // nowhere to go, and no harm
    EXPECT_FALSE(outside.findVariable(KwNAME("b"), ref));

    KwVariable* locals[2] = {};
    ASSERT_TRUE(KwVariableCreateWithName(KwNAME("it"), locals[0]));
    ASSERT_TRUE(KwVariableCreateWithName(KwNAME("b"), locals[1]));
    handler->setRunningSlots(locals, 2, nullptr, 0);
    KwExecContext inside(&object, object.getHandlers(), handler);
    inside.setItToValue(kKwTrueString);
    EXPECT_EQ(locals[0]->getValueRef(), kKwTrueString);
    ASSERT_TRUE(inside.findVariable(KwNAME("B"), ref));
    EXPECT_EQ(ref->evalVariable(inside), locals[1]);
    delete ref;
    EXPECT_FALSE(inside.findVariable(KwNAME("nothing"), ref));
    handler->setRunningSlots(nullptr, 0, nullptr, 0);
    for (KwVariable* local : locals)
        local->destroy();
}

// The counts of a stored handler are 16-bit: one more local is refused, not wrapped.
TEST_F(HandlerTest, MoreThan65535LocalsAreRefused) {
    KwHandler handler;
    KwVariableRef* ref = nullptr;
    for (uint32_t i = 0; i < KwHandler::kMaxSlots; i++) {
        ASSERT_EQ(handler.newVariable(KwNAME("v"), nullptr, ref), kKwParseOk);
        delete ref;
    }
    EXPECT_EQ(handler.newVariable(KwNAME("v"), nullptr, ref), kKwParseError);
}

// Each of tens of thousands of locals keeps its own slot, found by any case of its name.
TEST_F(HandlerTest, ManyLocalsEachKeepTheirOwnSlot) {
    constexpr int kLocals = 40000;
    std::string script = "on run\n";
    for (int i = 0; i < kLocals; i++)
        script += "put " + std::to_string(i) + " into local" + std::to_string(i) + "\n";
    script += "note LOCAL12345 + local39999\nend run";
    ScriptObject object(script.c_str());
    EXPECT_EQ(object.send("run"), kKwExecStatusNormal);
    EXPECT_EQ(object.log, Strings{"52344"});
}

// A local that text run by do declares lives for that run only: the next run, which declares it
// again, finds it fresh.
TEST_F(HandlerTest, LocalsDeclaredByDoTextEndWithTheRun) {
    ScriptObject object("on run\ndo \"note w\"\ndo \"put 5 into w\"\ndo \"note w\"\nend run");
    EXPECT_EQ(object.send("run"), kKwExecStatusNormal);
    EXPECT_EQ(object.send("run"), kKwExecStatusNormal);
    EXPECT_EQ(object.log, (Strings{"w", "5", "w", "5"}));
}

// Each level of a recursion keeps its own parameters and locals, whether its run is one the
// handler keeps for its depth or, deeper, one made for the call alone: every level reads its own
// after the levels below it returned, and a second recursion finds the runs emptied.
TEST_F(HandlerTest, EachLevelOfADeepRecursionKeepsItsOwnSlots) {
    ScriptObject object("on bar\n"
                        "put 0 into t\nget descend(70, t, \"x\")\nnote it, t\n"
                        "get descend(40, t)\nnote it, t\n"
                        "end bar\n"
                        "function descend n, @total\n"
                        "put n into mine\n"
                        "if n > 0 then get descend(n - 1, total, param(3) & n, n)\n"
                        "add mine to total\n"
                        "return mine & \"/\" & the paramCount & \"/\" & param(3) & \"/\" & param(4)\n"
                        "end descend");
    EXPECT_EQ(object.send("bar"), kKwExecStatusNormal);
    EXPECT_EQ(object.log, (Strings{"70/3/x/,2485", "40/2//,3305"}));
    EXPECT_TRUE(errors().empty());
}

// A local that do declares while a recursion runs is a local of every level started after it,
// each level's own and fresh, and ends with the level that declared it: runs kept for the deeper
// levels hold no value from before.
TEST_F(HandlerTest, ALocalDeclaredByDoInARecursionIsEachLevelsOwn) {
    ScriptObject object("on bar\nget deep(2)\nget deep(2)\nend bar\n"
                        "function deep n\n"
                        "do \"note w\"\ndo \"put n into w\"\n"
                        "if n > 0 then get deep(n - 1)\n"
                        "do \"note w\"\n"
                        "end deep");
    EXPECT_EQ(object.send("bar"), kKwExecStatusNormal);
    const Strings once{"w", "w", "w", "0", "1", "2"};
    Strings twice = once;
    twice.insert(twice.end(), once.begin(), once.end());
    EXPECT_EQ(object.log, twice);
    EXPECT_TRUE(errors().empty());
}

// A depth's kept run holds the locals declared while it ran: the next round declares another
// name at the same place, which the deeper depth must see as its own, not as the name before.
TEST_F(HandlerTest, AKeptRunOfADeeperDepthTakesTheLocalsDeclaredSince) {
    ScriptObject object("on bar\nget deep(1, \"w\")\nget deep(1, \"z\")\nend bar\n"
                        "function deep n, v\n"
                        "do \"note\" && v\n"
                        "if n > 0 then get deep(n - 1, v)\n"
                        "end deep");
    EXPECT_EQ(object.send("bar"), kKwExecStatusNormal);
    EXPECT_EQ(object.log, (Strings{"w", "w", "z", "z"}));
    EXPECT_TRUE(errors().empty());
}

TEST_F(HandlerTest, VariableNamesOfAHandler) {
    ScriptObject object("on foo a, b\nnote c\nend foo");
    KwHandler* handler = nullptr;
    ASSERT_TRUE(object.findHandler(kKwHandlerKindMessage, KwNAME("foo"), handler));
    Owned<__KwString> names;
    ASSERT_TRUE(handler->getVariableNames(false, names.out()));
    EXPECT_EQ(TextOf(names.get()), "a,b\nit,c\n");
}

} // namespace
