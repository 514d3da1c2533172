// Tests of convert and wait: the codes their words make, their parse errors, what convert writes
// back, and the waits they ask of the display.
#include "script/script_run_support.h"

#include "objects/object_test_support.h"

#include "app/display-base.h"
#include "base/engine-settings.h"
#include "objects/object-globals.h"
#include "syntax/convert-command.h"
#include "syntax/wait-command.h"
#include "time_zone_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <string>

namespace {

// A code is a base for the form plus an offset for the locale: none for the plain forms, 1000 for
// english and 2000 for system. So "english long date" is 14 + 1000 = 1014. The secondary code is
// the part after "and", and 0 stands for a part that was not given.
TEST(ConvertParse, FormatWordsMakeTheirCodes) {
    const struct {
        const char* line;
        KwDateFormatPair from, to;
    } kCases[] = {
        {"convert 1 to date", {0, 0}, {12, 0}},
        {"convert 1 to short date", {0, 0}, {12, 0}},
        {"convert 1 to abbreviated date", {0, 0}, {13, 0}},
        {"convert 1 to abbr date", {0, 0}, {13, 0}},
        {"convert 1 to long date", {0, 0}, {14, 0}},
        {"convert 1 to detailed date", {0, 0}, {14, 0}},
        {"convert 1 to internet date", {0, 0}, {15, 0}},
        {"convert 1 to time", {0, 0}, {8, 0}},
        {"convert 1 to long time", {0, 0}, {10, 0}},
        {"convert 1 to system date", {0, 0}, {2012, 0}},
        {"convert 1 to english long date", {0, 0}, {1014, 0}},
        {"convert 1 to long date and long time", {0, 0}, {14, 10}},
        {"convert 1 to date and time", {0, 0}, {12, 8}},
        {"convert 1 to english date and time", {0, 0}, {1012, 1008}}, // the locale carries on
        {"convert 1 to seconds", {0, 0}, {5, 0}},
        {"convert 1 to secs", {0, 0}, {5, 0}},
        {"convert 1 to dateitems", {0, 0}, {6, 0}},
        {"convert 1 from seconds to date", {5, 0}, {12, 0}},
        {"convert 1 from short date and long time to internet date", {12, 10}, {15, 0}},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.line);
        ScriptLine line(c.line);
        // Takes the command word off the line, since the parser expects to start just after it.
        line.nextToken();
        KwConvert convert;
        ASSERT_EQ(convert.parse(line.sp), kKwParseOk) << ::testing::PrintToString(ParseErrors());
        EXPECT_EQ(convert.getSource().primary, c.from.primary);
        EXPECT_EQ(convert.getSource().secondary, c.from.secondary);
        EXPECT_EQ(convert.getTarget().primary, c.to.primary);
        EXPECT_EQ(convert.getTarget().secondary, c.to.secondary);
        EXPECT_FALSE(convert.hasContainer()); // a literal is no container
        // An empty token shows that the whole line was used; a format word left unread would turn
        // up here.
        EXPECT_EQ(line.nextToken(), "");
        EXPECT_EQ(ParseErrors(), Strings{});
    }
}

// The codes separate the ways a format can break: 59 no source, 62 no "to", 60 a line that ends
// too soon, 61 a word that does not fit, and 58 an "and" straight after a length or locale word,
// as in "long and date".
TEST(ConvertParse, ErrorCodes) {
    const struct {
        const char* line;
        Strings codes;
    } kCases[] = {
        {"convert", {"59"}},
        {"convert 1", {"62"}},
        {"convert 1 from date", {"62"}},
        {"convert 1 to", {"60"}},
        {"convert 1 to long", {"60"}},
        {"convert 1 to date and", {"60"}},
        {"convert 1 to long and date", {"58"}},
        {"convert 1 to english and date", {"58"}},
        {"convert 1 to foo", {"61"}},
        {"convert 1 to and date", {"61"}},
        {"convert 1 to date and and time", {"61"}},
        {"convert 1 from foo to date", {"61"}},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.line);
        ScriptLine line(c.line);
        line.nextToken();
        KwConvert convert;
        EXPECT_EQ(convert.parse(line.sp), kKwParseError);
        Strings codes = ParseErrors();
        ASSERT_FALSE(codes.empty());
        // Only the last code is compared, so codes that the operand reports before it do not
        // matter.
        EXPECT_EQ(codes.back(), c.codes.back());
    }
}

// Ticks are the unit when none is named, also for the until and while forms, which have no
// duration. The word "with" is enough to let messages run, even at the end of the line. A bare
// "messages" sets both flags. In "wait 5 else" the parser stops before the else and leaves it for
// the next reader.
TEST(WaitParse, FormsUnitsAndMessages) {
    const struct {
        const char* line;
        uint32_t form, unit;
        bool messages, for_messages;
        const char* next_token;
    } kCases[] = {
        {"wait 10", KwWait::kFormFor, kKwDelayUnitTicks, false, false, ""},
        {"wait for 10 ticks", KwWait::kFormFor, kKwDelayUnitTicks, false, false, ""},
        {"wait 100 milliseconds with messages", KwWait::kFormFor, kKwDelayUnitMilliseconds, true,
         false, ""},
        {"wait 2 secs with", KwWait::kFormFor, kKwDelayUnitSeconds, true, false, ""},
        {"wait 1 second", KwWait::kFormFor, kKwDelayUnitSeconds, false, false, ""},
        {"wait until 1 > 0 with messages", KwWait::kFormUntil, kKwDelayUnitTicks, true, false, ""},
        {"wait while 1 > 0", KwWait::kFormWhile, kKwDelayUnitTicks, false, false, ""},
        {"wait each 5", 1, kKwDelayUnitTicks, false, false, ""},
        {"wait for messages", KwWait::kFormFor, kKwDelayUnitTicks, true, true, ""},
        {"wait messages", KwWait::kFormFor, kKwDelayUnitTicks, true, true, ""},
        {"wait 5 else", KwWait::kFormFor, kKwDelayUnitTicks, false, false, "else"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.line);
        ScriptLine line(c.line);
        line.nextToken();
        KwWait wait;
        ASSERT_EQ(wait.parse(line.sp), kKwParseOk) << ::testing::PrintToString(ParseErrors());
        EXPECT_EQ(wait.getForm(), c.form);
        EXPECT_EQ(wait.getUnit(), c.unit);
        EXPECT_EQ(wait.letsMessagesRun(), c.messages);
        EXPECT_EQ(wait.waitsForMessages(), c.for_messages);
        EXPECT_EQ(line.nextToken(), c.next_token);
    }
    for (const char* line_text : {"wait", "wait until"}) {
        ScriptLine line(line_text);
        line.nextToken();
        KwWait wait;
        EXPECT_EQ(wait.parse(line.sp), kKwParseError) << line_text;
        Strings codes = ParseErrors();
        ASSERT_FALSE(codes.empty()) << line_text;
        // Turning one side into a std::string compares the characters; two char pointers would be
        // compared by address.
        EXPECT_EQ(codes.back(), line_text == std::string("wait") ? "450" : "449");
    }
}

// A display that logs each wait and can end every wait as the engine quits.
class WaitLog : public KwDisplayBase {
  public:
    // Nothing sleeps here: the call is written down and returns at once, which keeps the tests
    // quick and the durations exact. The return value tells the caller whether the wait was cut
    // short by quitting.
    bool wait(double duration, bool dispatch, bool any_event) override {
        char text[64];
        snprintf(text, sizeof text, "wait %.3f%s%s", duration, dispatch ? " dispatch" : "",
                 any_event ? " any" : "");
        log.push_back(text);
        return quit;
    }
    Strings log;
    bool quit = false;
};

// Fixes what the output depends on besides the script: the display that waits are sent to, the
// twelve-hour clock and the time zone. Without these the expected texts would vary with the
// machine.
class DateTimeCommands : public DefaultStackScriptRunTest {
  protected:
    // The base goes first, so the values saved here are the ones it leaves behind, and TearDown
    // puts them back before the base undoes its own work.
    void SetUp() override {
        DefaultStackScriptRunTest::SetUp();
        saved_screen_ = Kwscreen;
        Kwscreen = &display_;
        saved_twelve_hours_ = Kwtwelvehourtime;
        Kwtwelvehourtime = true;
    }
    void TearDown() override {
        // display_ goes away with the fixture, so the global must stop pointing at it first.
        Kwscreen = saved_screen_;
        // Cleared here as well as in the test that sets it, so a test left early does not leave
        // the engine quitting for the next one.
        Kwquitting = false;
        Kwtwelvehourtime = saved_twelve_hours_;
        DefaultStackScriptRunTest::TearDown();
    }
    WaitLog display_;

  private:
    KwDisplayBase* saved_screen_ = nullptr;
    // Built with the fixture, before SetUp. In this zone second 0 is midnight on January 1, 1970,
    // which the expected dates rely on.
    ScopedTimeZone zone_{"UTC0"};
    bool saved_twelve_hours_ = false;
};

// A container, even one item of a variable, gets the converted text back; a literal's goes into
// "it". On failure the source keeps its text and the result becomes "invalid date"; on success
// both "it" and the result are empty, hence the two trailing commas after 1705276800.
TEST_F(DateTimeCommands, ConvertWritesBackOrIntoIt) {
    // 86400 seconds is one full day, so it gives 1/2/70. 4107585600 is noon on March 1, 2100; the
    // trip to internet date and back checks a value beyond signed 32 bits, just after the February
    // of a century year without a leap day.
    const LoggedCase kCases[] = {
        {"put 0 into x\nconvert x to long date\nnote x, the result",
         {"Thursday, January 1, 1970,"}},
        {"put 0 into x\nconvert x to long date and long time\nnote x",
         {"Thursday, January 1, 1970 12:00:00 AM"}},
        {"put \"x\" into it\nconvert 86400 to short date\nnote it", {"1/2/70"}},
        {"put \"1/15/24\" into x\nconvert x to seconds\nnote x, it, the result", {"1705276800,,"}},
        {"put \"1/15/24 x\" into x\nconvert x to seconds\nnote x, the result",
         {"1/15/24 x,invalid date"}},
        {"put \"a,86400\" into x\nconvert item 2 of x from seconds to short date\nnote x",
         {"a,1/2/70"}},
        {"put 4107585600 into x\nconvert x to internet date\nconvert x to seconds\nnote x",
         {"4107585600"}},
    };
    ExpectLogs(kCases, std::size(kCases));
}

// A function's value is no container: its conversion goes into "it".
TEST_F(DateTimeCommands, ConvertOfAFunctionGoesIntoIt) {
    // A date without a time is midnight in this zone, so its seconds divide evenly by 86400; the
    // lower bound rules out a zero or otherwise empty date. Item 4 of the dateitems is the hour on
    // a 24-hour clock, so 10:00 PM gives 22.
    const LoggedCase kCases[] = {
        {"convert the date to seconds\nnote it mod 86400, it > 1700000000", {"0,true"}},
        {"convert the english date && \"10:00 PM\" to dateitems\nnote item 4 of it", {"22"}},
    };
    ExpectLogs(kCases, std::size(kCases));
}

// Durations reach the display in seconds: 10 ticks at 60 a second are 0.1667, logged as 0.167.
// "wait for messages" asks for 60 seconds and to be woken by any event. A condition is read before
// any wait, so one that is already met asks nothing, and "wait each" asks nothing either.
TEST_F(DateTimeCommands, WaitsAskTheDisplay) {
    const struct {
        const char* body;
        Strings log;
    } kCases[] = {
        {"wait 10", {"wait 0.167"}},
        {"wait 100 milliseconds with messages", {"wait 0.100 dispatch"}},
        {"wait 2 seconds", {"wait 2.000"}},
        {"wait for messages", {"wait 60.000 dispatch any"}},
        {"wait each 10", {}},
        {"wait until true", {}},
        {"wait while false", {}},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.body);
        display_.log.clear();
        ScriptObject object(("on run\n" + std::string(c.body) + "\nend run").c_str());
        EXPECT_EQ(object.send("run"), kKwExecStatusNormal);
        EXPECT_EQ(errors(), Strings{});
        EXPECT_EQ(display_.log, c.log);
    }
}

// The condition is read again after every quarter of a second until it holds.
TEST_F(DateTimeCommands, WaitUntilReadsTheConditionEveryQuarterSecond) {
    // bump returns 1, 2, 3 and 4 in turn. The first three are not above 3 and each is followed by
    // a wait; the fourth ends it. So g is 4 after three waits, and no wait comes before the first
    // reading.
    ScriptObject object("global g\non run\nput 0 into g\nwait until bump() > 3 with messages\n"
                        "note g\nend run\nfunction bump\nglobal g\nadd 1 to g\nreturn g\nend bump");
    EXPECT_EQ(object.send("run"), kKwExecStatusNormal);
    EXPECT_EQ(object.log, Strings{"4"});
    // The parentheses choose the constructor that makes three copies of the text.
    EXPECT_EQ(display_.log, Strings(3, "wait 0.250 dispatch any"));
}

TEST_F(DateTimeCommands, AWaitEndedByQuittingIs624AndABadOperand625) {
    display_.quit = true;
    Kwquitting = true;
    ScriptObject object("on run\nwait 1 second\nend run");
    EXPECT_EQ(object.send("run"), kKwExecStatusError);
    ASSERT_FALSE(errors().empty());
    // The innermost error is listed first, so the front is the wait's own code.
    EXPECT_EQ(errors().front(), "624");
    // Both signs of quitting are taken back before the second half, which has to fail because of
    // its operands and not because of the engine's state.
    Kwquitting = false;
    display_.quit = false;
    Kwexecutionerrors.clear();
    for (const char* body : {"wait \"soon\"", "wait until \"x\" + 1"}) {
        SCOPED_TRACE(body);
        Kwexecutionerrors.clear();
        ScriptObject bad(("on run\n" + std::string(body) + "\nend run").c_str());
        EXPECT_EQ(bad.send("run"), kKwExecStatusError);
        Strings codes = errors();
        // Evaluating the operand can leave codes ahead of 625, as adding 1 to "x" may do, so the
        // code is looked for anywhere in the list.
        EXPECT_NE(std::find(codes.begin(), codes.end(), "625"), codes.end())
            << ::testing::PrintToString(codes);
    }
}

} // namespace
