// Tests of assert and quit, and of the stores into character ranges of a variable.
#include "script/script_run_support.h"

#include "objects/object-globals.h"
#include "objects/object_test_support.h"

#include "app/main-loop.h"
#include "app/startup.h"
#include "objects/exec-engine.h"
#include "script/exec-variable-stores.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using ScriptCommands = DefaultStackScriptRunTest;

// A failed assertion sends assertError with the handler's name, row and column, and the handler
// then goes on, as the entry "later" shows. The success and failure forms test whether the
// expression can be evaluated, so "assert failure 1 + "a"" holds.
TEST_F(ScriptCommands, Assertions) {
    const struct {
        const char* body;
        Strings log;
    } kCases[] = {
        {"assert true\nnote ok", {"ok"}}, // the word is the value, not a mode
        {"assert 1 < 2\nassert false 1 > 2\nassert success 1\nnote ok", {"ok"}},
        {"assert failure 1 + \"a\"\nnote ok", {"ok"}},
        {"assert 1 > 2\nnote later", {"run,2,1", "later"}},
        {"assert success 1 + \"a\"\nnote later", {"run,2,1", "later"}},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.body);
        // Execution errors are global, so those of an earlier row are dropped before the next
        // script runs.
        Kwexecutionerrors.clear();
        // The body starts on the second row, below "on run", which is why a failure in its first
        // line is logged as "run,2,1".
        ScriptObject object(("on run\n" + std::string(c.body) +
                             "\nend run\non assertError pWho, pRow, pCol\n"
                             "note pWho, pRow, pCol\nend assertError")
                                .c_str());
        EXPECT_EQ(object.send("run"), kKwExecStatusNormal);
        EXPECT_EQ(ParseErrors(), Strings{});
        EXPECT_EQ(object.log, c.log);
    }
    // A plain assertion that cannot be evaluated is an error of the handler.
    ScriptObject failing("on run\nassert 1 + \"a\"\nnote never\nend run");
    // Without the success or failure word, the evaluation error ends the handler, so the note
    // after it is not reached.
    EXPECT_EQ(failing.send("run"), kKwExecStatusError);
    EXPECT_EQ(failing.log, Strings{});
}

TEST_F(ScriptCommands, QuitEndsTheLoopWithItsExitCode) {
    const struct {
        const char* body;
        int32_t code;
    } kCases[] = {{"quit 3\nnote never", 3},
                  {"quit\nnote never", 0},
                  {"if true then quit else quit 5\nnote never", 0}}; // "else" is no exit code
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.body);
        Kwquitting = false;
        // 99 is a value no row expects, so a plain quit has to write 0 itself rather than leave
        // the old code in place.
        Kwexitcode = 99;
        ScriptObject object(("on run\n" + std::string(c.body) + "\nend run").c_str());
        // Quitting is not an error: send still returns the normal status, and the stop shows only
        // in the flags and in the missing note.
        EXPECT_EQ(object.send("run"), kKwExecStatusNormal);
        EXPECT_TRUE(Kwquitting);
        EXPECT_TRUE(Kwexitall);
        EXPECT_EQ(Kwexitcode, c.code);
        EXPECT_EQ(object.log, Strings{});
        // quit leaves this global flag set, so it is lowered before the next row sends its
        // message.
        Kwexitall = false;
    }
    Kwquitting = false;
    Kwexitcode = 0;
}

// The card's shutDownRequest handler decides the outcome. Handling the message without passing it
// cancels the quit, so the script runs on to "still" and shutDown is not sent. Passing it lets the
// quit go ahead, and the card then gets shutDown.
TEST_F(ScriptCommands, ACardThatKeepsShutDownRequestStopsTheQuit) {
    ScriptObject card("on shutDownRequest\nnote asked\nend shutDownRequest\n"
                      "on shutDown\nnote down\nend shutDown");
    stack_.cards.push_back(&card);
    Kwquitting = false;
    ScriptObject object("on run\nquit 2\nnote still\nend run");
    EXPECT_EQ(object.send("run"), kKwExecStatusNormal);
    EXPECT_FALSE(Kwquitting);
    EXPECT_EQ(object.log, Strings{"still"});
    EXPECT_EQ(card.log, Strings{"asked"});

    // The log still holds "asked" from the first run, which would otherwise come before "down" in
    // the second check.
    card.log.clear();
    Owned<__KwString> passing(MakeString("on shutDownRequest\npass shutDownRequest\n"
                                         "end shutDownRequest\n"
                                         "on shutDown\nnote down\nend shutDown"));
    // The same card gets a new script, so the second run differs from the first only in how
    // shutDownRequest is handled.
    card.assignScript(passing.get());
    EXPECT_EQ(object.send("run"), kKwExecStatusNormal);
    EXPECT_TRUE(Kwquitting);
    EXPECT_EQ(Kwexitcode, 2);
    EXPECT_EQ(card.log, Strings{"down"});
    // The stack holds a plain pointer to the local card and outlives this function, so the entry
    // must go before the card does.
    stack_.cards.clear();
    Kwquitting = false;
    Kwexitall = false;
    Kwexitcode = 0;
}

// Stores into characters start..end of a variable holding abcde, by preposition.
TEST_F(ScriptCommands, ChunkStoresIntoAVariable) {
    const struct {
        uint32_t preposition;
        bool whole_value;
        const char* expected;
    } kCases[] = {
        {kKwPutBefore, false, "abxcde"},
        {kKwPutAfter, false, "abcxde"},
        {kKwPutInto, false, "abxde"},
        {kKwPutInto, true, "abxde"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.expected);
        // Each store changes the value, so every row starts from a new variable holding abcde.
        KwVariable* variable = nullptr;
        ASSERT_TRUE(KwVariableCreate(variable));
        variable->setCString("abcde");
        KwVariableRef ref(variable);
        ExecContextFixture f;
        Owned<__KwString> x(MakeString("x"));
        Owned<__KwValue> old;
        ASSERT_TRUE(variable->copyValueRef(old.out()));
        // The range 2 to 3 counts from zero and leaves out its end, so it covers only the "c":
        // before gives ab+x+cde, after gives abc+x+de, and into replaces the "c". The whole_value
        // flag makes no difference to this result.
        KwChunkStoreIntoVariable(f.ctxt, x.get(), c.preposition, ref, true, old.get(), 2, 3,
                                 c.whole_value);
        EXPECT_EQ(f.ctxt.getStatus(), kKwExecStatusNormal);
        Owned<__KwString> text;
        f.ctxt.convertToString(variable->getValueRef(), text.out());
        EXPECT_EQ(TextOf(text.get()), c.expected);
        variable->destroy();
    }
}

// Text into a byte range of data turns both into text; data into data stays data.
TEST_F(ScriptCommands, ChunkStoresIntoData) {
    KwVariable* variable = nullptr;
    ASSERT_TRUE(KwVariableCreate(variable));
    KwDataRef bytes = nullptr;
    // The length is given explicitly, so the literal's closing null is not part of the data.
    ASSERT_TRUE(KwDataCreateWithBytes(reinterpret_cast<const uint8_t*>("abc"), 3, bytes));
    ExecContextFixture f;
    ASSERT_TRUE(variable->set(f.ctxt, bytes));
    KwVariableRef ref(variable);
    KwDataRef y = nullptr;
    ASSERT_TRUE(KwDataCreateWithBytes(reinterpret_cast<const uint8_t*>("Y"), 1, y));
    // Bytes 1 to 2 are the "b", so abc becomes aYc. The variable was just set to bytes, so bytes
    // can serve as the old value here.
    KwChunkStoreIntoVariable(f.ctxt, y, kKwPutInto, ref, true, bytes, 1, 2, false);
    EXPECT_EQ(KwValueGetTypeCode(variable->getValueRef()), kKwValueTypeCodeData);
    Owned<__KwValue> old;
    // The first store changed the variable, so the old value is read again; passing bytes would
    // bring back abc.
    ASSERT_TRUE(variable->copyValueRef(old.out()));
    Owned<__KwString> x(MakeString("x"));
    // The range 0 to 3 spans all of aYc, so storing after it appends the x.
    KwChunkStoreIntoVariable(f.ctxt, x.get(), kKwPutAfter, ref, true, old.get(), 0, 3, false);
    EXPECT_EQ(KwValueGetTypeCode(variable->getValueRef()), kKwValueTypeCodeString);
    Owned<__KwString> text;
    f.ctxt.convertToString(variable->getValueRef(), text.out());
    EXPECT_EQ(TextOf(text.get()), "aYcx");
    // These two references are held as plain pointers, not in Owned, so they are released by hand.
    KwValueRelease(bytes);
    KwValueRelease(y);
    variable->destroy();
}

} // namespace
