// Tests of beep: its optional count, the beeps and waits it asks of the display, and its errors.
#include "script/script_run_support.h"

#include "objects/object_test_support.h"

#include "app/display-base.h"
#include "objects/object-globals.h"
#include "syntax/interface-commands.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A display that logs each beep and each wait, and can end every wait as interrupted.
class BeepLog : public KwDisplayBase {
  public:
    void beep() override { log.push_back("beep"); }
    bool wait(double duration, bool dispatch, bool any_event) override {
        log.push_back("wait " + std::to_string(duration).substr(0, 3) +
                      (dispatch ? " dispatch" : "") + (any_event ? " any" : ""));
        return interrupted;
    }
    Strings log;
    bool interrupted = false;
};

// The beeps go to the stand-in display; messages travel in the default stack.
class InterfaceCommands : public DefaultStackScriptRunTest {
  protected:
    void SetUp() override {
        DefaultStackScriptRunTest::SetUp();
        saved_screen_ = Kwscreen;
        Kwscreen = &display_;
    }
    void TearDown() override {
        Kwscreen = saved_screen_;
        DefaultStackScriptRunTest::TearDown();
    }
    // Runs the body as the handler "run", with more handlers after it.
    KwExecStatus run(const std::string& body, const char* more_handlers = "") {
        ScriptObject object(("on run\n" + body + "\nend run" + more_handlers).c_str());
        return object.send("run");
    }
    BeepLog display_;

  private:
    KwDisplayBase* saved_screen_ = nullptr;
};

TEST(BeepParse, TheCountIsOptionalAndNeverFailsTheParse) {
    const struct {
        const char* line;
        bool has_count;
        const char* next_token; // what the handler parser sees next
    } kCases[] = {
        {"beep", false, ""},          {"beep 3", true, ""}, {"beep 1 + 2 else", true, "else"},
        {"beep else", false, "else"}, // the then-part of a one-line if ends there
        {"beep )", false, ")"},       // no expression: the tokenizer is back after the keyword
        {"beep 1 +", false, "1"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.line);
        ScriptLine line(c.line);
        line.nextToken();
        KwBeep beep;
        EXPECT_EQ(beep.parse(line.sp), kKwParseOk);
        EXPECT_EQ(beep.hasCount(), c.has_count);
        EXPECT_EQ(beep.getLine(), 1u);
        EXPECT_EQ(beep.getColumn(), 1u);
        EXPECT_EQ(line.nextToken(), c.next_token);
        EXPECT_EQ(ParseErrors(), Strings{}); // the failed try recorded nothing
    }
}

// What follows a count that is no expression ends the statement with the handler's error.
TEST(BeepParse, ALeftoverTokenFailsTheHandler) {
    Kwparsingerrors.clear();
    Owned<__KwString> text(MakeString("on run\nbeep )\nend run"));
    KwHandlerList list;
    EXPECT_FALSE(list.parse(nullptr, text.get()));
    EXPECT_EQ(ParseErrors(), (Strings{"173", "165"}));
}

TEST_F(InterfaceCommands, BeepsCountTimesHalfASecondApart) {
    const struct {
        const char* body;
        Strings log;
    } kCases[] = {
        {"beep", {"beep"}},
        {"beep 0", {}},
        {"beep -1", {}}, // a negative count is 0, as every unsigned operand is
        {"beep 3", {"beep", "wait 0.5", "beep", "wait 0.5", "beep"}},
        {"put 2 into n\nbeep n", {"beep", "wait 0.5", "beep"}},
        {"if true then beep else beep 2", {"beep"}},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.body);
        display_.log.clear();
        EXPECT_EQ(run(c.body), kKwExecStatusNormal);
        EXPECT_EQ(errors(), Strings{});
        EXPECT_EQ(display_.log, c.log);
    }
}

TEST_F(InterfaceCommands, ACountThatIsNoUnsignedIntegerIs44) {
    for (const char* body : {"beep \"x\"", "beep 1,2"}) {
        SCOPED_TRACE(body);
        Kwexecutionerrors.clear();
        display_.log.clear();
        EXPECT_EQ(run(body), kKwExecStatusError);
        ASSERT_FALSE(errors().empty());
        EXPECT_EQ(errors().front(), "44");
        EXPECT_EQ(display_.log, Strings{});
    }
}

TEST_F(InterfaceCommands, AnInterruptedWaitIs624AndEndsTheBeeps) {
    display_.interrupted = true;
    EXPECT_EQ(run("beep 3"), kKwExecStatusError);
    ASSERT_FALSE(errors().empty());
    EXPECT_EQ(errors().front(), "624");
    EXPECT_EQ(display_.log, (Strings{"beep", "wait 0.5"}));
}

// An unhandled message of a command's name runs the command. No handler, private or not, can
// take the name of a command (169), so a private handler's 529 never stands in the beep's way.
TEST_F(InterfaceCommands, SendingBeepRunsTheCommand) {
    EXPECT_EQ(run("send \"beep\" to me\nsend \"beep 2\""), kKwExecStatusNormal);
    EXPECT_EQ(errors(), Strings{});
    EXPECT_EQ(display_.log, (Strings{"beep", "beep", "wait 0.5", "beep"}));

    Kwparsingerrors.clear();
    Owned<__KwString> text(MakeString("private command beep\nend beep"));
    KwHandlerList list;
    EXPECT_FALSE(list.parse(nullptr, text.get()));
    EXPECT_EQ(ParseErrors(), (Strings{"169", "165"}));
}

} // namespace
