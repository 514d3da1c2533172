// Short scripts run with each allocation of the foundation failing in turn: every run ends with
// what a clean run gives, or with the out-of-memory error (catchable by try); never with a crash,
// nor with a run that completes normally and gives something else.
#include "script/script_run_support.h"

#include "memory-internal.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using ScriptAllocationFailure = ScriptRunTest;

// What a run gives: its status, the errors it listed and the text of the global "gResult".
struct Outcome {
    KwExecStatus status;
    Strings errors;
    std::string result;
};

// The run of "run", with the n-th allocation failing when n is not 0; r_reached tells whether the
// run came that far. The result is read once the failure is disarmed.
Outcome RunOnce(ScriptObject& object, uint32_t n, bool& r_reached) {
    Kwexecutionerrors.clear();
    KwVariable* result = nullptr;
    EXPECT_TRUE(KwVariableFindOrCreateGlobal(KwNAME("gResult"), result));
    result->clear();
    KwNameRef run = KwNAME("run"); // made before the failure is armed
    KwMemoryFailAllocation(n);
    KwExecStatus status = object.handle(kKwHandlerKindMessage, run, nullptr, &object);
    r_reached = KwMemoryDisarmFailure();
    Kwabortflag = false; // running out of memory abandons the run; the next starts afresh
    Owned<__KwString> text;
    ExecContextFixture f;
    f.ctxt.convertToString(result->getValueRef(), text.out());
    return {status, ErrorLines(Kwexecutionerrors), TextOf(text.get())};
}

bool ListsOutOfMemory(const Strings& errors) {
    for (const std::string& line : errors)
        if (line == "1")
            return true;
    return false;
}

// The handler "run" of each script runs clean once (which also parses the script), then once
// for each allocation it makes, with that allocation failing.
void ExpectEveryFailureReported(const char* body) {
    SCOPED_TRACE(body);
    ScriptObject object(("on run\nglobal gResult\n" + std::string(body) + "\nend run").c_str());
    bool reached;
    Outcome clean = RunOnce(object, 0, reached);
    ASSERT_EQ(clean.status, kKwExecStatusNormal);
    ASSERT_EQ(clean.errors, Strings{});
    for (uint32_t n = 1;; n++) {
        Outcome outcome = RunOnce(object, n, reached);
        KwErrorRef pending = nullptr;
        EXPECT_FALSE(KwErrorCatch(pending)) << "allocation " << n << " left its error pending";
        KwValueRelease(pending);
        if (!reached) {
            EXPECT_EQ(outcome.result, clean.result);
            break;
        }
        SCOPED_TRACE("allocation " + std::to_string(n));
        if (outcome.status == kKwExecStatusNormal && outcome.result == clean.result)
            continue; // the run coped: nothing it gave differs
        EXPECT_TRUE(outcome.status == kKwExecStatusError && ListsOutOfMemory(outcome.errors))
            << "status " << outcome.status << ", result " << outcome.result << ", errors "
            << testing::PrintToString(outcome.errors);
        if (testing::Test::HasFailure())
            break; // one report per script is enough to read
    }
}

TEST_F(ScriptAllocationFailure, StoresAppendsAndElements) {
    for (const char* body : {
             "put \"ab\" into x\nput x after x\nput \"c\" before x\nput x into gResult",
             "put \"ab\" into x\nrepeat 4\nput x after x\nend repeat\nput x into gResult",
             "put 1 into x[\"k\"]\nput \"v\" into x[2]\nput x[2] after x[\"k\"]\nput x[\"k\"] into gResult",
             "put \"a,b\" into x\nput \"z\" into item 5 of x\nput \"y\" into line 3 of x\nput x into gResult",
             "put \"a b c\" into x\nput \"q\" after word 2 of x\nput x into gResult",
             "put 1 into n\nadd 2 to n\nmultiply n by 4\nput n & \"!\" into gResult",
             "put \"1,2\" into x\nadd 3 to item 2 of x\nput x into gResult",
             "get \"a\" & \"b\"\nput it into gResult",
         })
        ExpectEveryFailureReported(body);
}

TEST_F(ScriptAllocationFailure, LoopsTryAndScriptText) {
    for (const char* body : {
             "repeat with i = 1 to 5\nput i after x\nend repeat\nput x into gResult",
             "repeat for each item w in \"a,b,c\"\nput w before x\nend repeat\nput x into gResult",
             "repeat with i = 1 to 4\nput i / 4 into x[\"\" & i]\nend repeat\n"
             "repeat for each element e in x\nput e after s\nend repeat\nput s into gResult",
             "put 0 into n\nrepeat forever\nadd 1 to n\nput n after x\nif n = 6 then exit repeat\n"
             "end repeat\nput x into gResult",
             "do \"put 2 into z\"\nput z + value(\"3*4\") into gResult",
             "put \"a\" & 1 + 2 & \"b\" into gResult",
         })
        ExpectEveryFailureReported(body);
}

// Elements put by a joined key hold their reals, and their keys, in their slots: a read that
// hands one out makes its number value or its key's name, and a failure there is the error,
// never an early end of the array, an absent key or an unequal pair.
const char* const kFillHeldReals =
    "repeat with i = 1 to 5\nput i / 4 into x[\"k\" & i]\nput i / 4 into y[\"k\" & i]\n"
    "end repeat\n";
const char* const kReadsOfHeldReals[] = {
    "repeat for each element e in x\nadd e to n\nend repeat\nput n into gResult",
    "repeat for each key k in x\nput k after n\nend repeat\nput the length of n into gResult",
    "put the keys of x into k\nsort k\nput k into gResult",
    "put the length of arrayEncode(x) into gResult",
    "put the length of arrayEncode(x, \"6.5\") into gResult",
    "put \"k3\" into t\nput x[t] into gResult",
    "put sum(x) into gResult",
    "put (x = y) into gResult",
    "combine x using comma\nput x into gResult",
    "union x with y\nput the number of lines of the keys of x into gResult",
    "put x + 1 into z\nput z[\"k2\"] into gResult",
};

TEST_F(ScriptAllocationFailure, ReadsOfElementsHeldInSlots) {
    for (const char* read : kReadsOfHeldReals)
        ExpectEveryFailureReported((std::string(kFillHeldReals) + read).c_str());
}

// An error that earlier work left pending (a step that handled its own failure) stops no read:
// each read, the first statement to run after the array is filled, gives what it gives with
// nothing pending.
TEST_F(ScriptAllocationFailure, AnErrorPendingFromEarlierWorkStopsNoRead) {
    for (const char* read : kReadsOfHeldReals) {
        SCOPED_TRACE(read);
        std::string fill = kFillHeldReals;
        ScriptObject object(("global x, y, gResult\non fill\nput empty into x\nput empty into y\n" +
                             fill + "end fill\non run\n" + read + "\nend run")
                                .c_str());
        std::string results[2];
        for (int pending = 0; pending < 2; pending++) {
            ASSERT_EQ(object.handle(kKwHandlerKindMessage, KwNAME("fill"), nullptr, &object),
                      kKwExecStatusNormal);
            if (pending)
                KwErrorThrowGeneric(KwNameGetString(KwNAME("earlier")));
            bool reached;
            Outcome outcome = RunOnce(object, 0, reached);
            EXPECT_EQ(outcome.status, kKwExecStatusNormal);
            EXPECT_EQ(outcome.errors, Strings{});
            results[pending] = outcome.result;
            KwErrorRef left = nullptr;
            KwErrorCatch(left); // taken after the read's first statement, or still pending
            KwValueRelease(left);
        }
        EXPECT_NE(results[0], "");
        EXPECT_EQ(results[1], results[0]);
    }
}

// Memory that runs out inside a try is caught there, as any error is.
TEST_F(ScriptAllocationFailure, ATryCatchesRunningOutOfMemory) {
    ScriptObject object("on run\nglobal gResult\ntry\nput \"ab\" into x\nput x after x\n"
                        "catch e\nput item 1 of e into gResult\nend try\nend run");
    bool reached;
    ASSERT_EQ(RunOnce(object, 0, reached).status, kKwExecStatusNormal); // parses the script
    for (uint32_t n = 1;; n++) {
        Outcome outcome = RunOnce(object, n, reached);
        if (!reached)
            break;
        if (outcome.status == kKwExecStatusNormal && outcome.result == "1")
            return; // a failure inside the try ran the catch, with error 1 first
    }
    ADD_FAILURE() << "no failure reached the catch";
}

} // namespace
