// Tests of send, call and dispatch: message texts split into values, delays and the answers.
#include "script/script_run_support.h"

#include "objects/object_test_support.h"

#include "app/display-base.h"
#include "objects/interface-state.h"
#include "objects/object-globals.h"
#include "system/system-interface.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using MessageCommands = DefaultStackScriptRunTest;

using Case = LoggedCase;

// Handlers the sends reach, in the same script as "run".
constexpr const char* kHandlers = "\non foo a, b\nnote a & \"|\" & b\nend foo\n"
                                  "on counted\nprobe\nend counted\n"
                                  "on passes\npass passes\nend passes\n"
                                  "on handles\nend handles\n"
                                  "function inc @x\nadd 1 to x\nreturn x\nend inc\n"
                                  "private command hidden\nnote never\nend hidden";

// "foo" logs a, a bar and b, so an entry ending in the bar means that b was empty. In the first
// case the message text is foo 1+1,"a,b": it splits at the first comma only, 1+1 becomes 2, and
// the quoted piece arrives as a,b. In the "put v" cases v is evaluated once to its text, and that
// text is not evaluated again: msg holds 1+1, not 2.
TEST_F(MessageCommands, MessageTextsTravelAsValues) {
    const Case kCases[] = {
        // The piece 1+1 is evaluated; the comma inside quotes does not split.
        {"send \"foo 1+1,\" & quote & \"a,b\" & quote", {"2|a,b"}},
        {"call \"foo 1+1,\" & quote & \"a,b\" & quote", {"2|a,b"}},
        {"send \"counted \"", {"1:counted:"}}, // a trailing space: one empty parameter
        {"send \"counted\"", {"0:counted"}},
        {"send \"foo hello world, 3\"", {"hello world|3"}}, // no single expression: the text
        {"put 5 into n\nsend \"foo n*2\"", {"10|"}},        // the sender's variables
        {"send \"foo\" && quote & \"; note x\" & quote", {"; note x|"}},
        // Nobody handles put: it runs as the command, its parameter passed as the value it had.
        {"put \"1+1\" into v\nsend \"put v\"\nnote msg", {"1+1"}},
        {"put quote & \"; note x\" into v\nsend \"put v\"\nnote msg", {"\"; note x"}},
    };
    ExpectLogs(kCases, std::size(kCases), kHandlers);
}

// The error ends the handler at the send, so the note after it is not reached and the log stays
// empty.
TEST_F(MessageCommands, AMessageNobodyHandlesFailsAsAStatement) {
    ScriptObject object("on run\nsend \"nobody 1\"\nnote never\nend run");
    EXPECT_EQ(object.send("run"), kKwExecStatusError);
    EXPECT_EQ(ErrorLines(Kwexecutionerrors).front(), "573");
    EXPECT_EQ(object.log, Strings{});
}

// The message finds the handler by name but is refused with 529, which carries the message name.
// The empty log shows that the body of "hidden" did not run.
TEST_F(MessageCommands, APrivateHandlerIsNoMessageTarget) {
    ScriptObject object(("on run\nsend \"hidden\"\nend run" + std::string(kHandlers)).c_str());
    EXPECT_EQ(object.send("run"), kKwExecStatusError);
    EXPECT_EQ(ErrorLines(Kwexecutionerrors, true).front(), "529:hidden");
    EXPECT_EQ(object.log, Strings{});
}

// The lock is on before the send, yet "foo" runs and logs. Once the send is over the lock has to
// be on again, since the sender's setting must survive.
TEST_F(MessageCommands, SendUnlocksMessagesWhileItRuns) {
    Kwlockmessages = true;
    ScriptObject object(("on run\nsend \"foo 1\"\nend run" + std::string(kHandlers)).c_str());
    EXPECT_EQ(object.send("run"), kKwExecStatusNormal);
    EXPECT_EQ(object.log, Strings{"1|"});
    EXPECT_TRUE(Kwlockmessages);
    // The lock is global; left on, it would carry over into the tests that follow.
    Kwlockmessages = false;
}

// An object of a stack of its own, which logs whether that stack is the default stack.
class StackedObject : public ScriptObject {
  public:
    explicit StackedObject(const char* script) : ScriptObject(script) {}
    // Gives the object a stack other than the fixture's stack_, so that a switch of the default
    // stack can be seen.
    KwObjectHandle getStack() const override { return KwObjectHandle(&stack); }
    // Catches "noteDefault" before the script is asked, because the default stack has to be looked
    // at while the message is being handled; after the send it has already been switched back.
    // Other messages go on to the script's handlers.
    KwExecStatus handle(uint32_t kind, KwNameRef message, KwParameter* parameters,
                        KwObject* from) override {
        if (TextOf(KwNameGetString(message)) == "noteDefault") {
            log.push_back(Kwdefaultstack.getObject() == &stack ? "own stack" : "other stack");
            return kKwExecStatusNormal;
        }
        return ScriptObject::handle(kind, message, parameters, from);
    }
    TestStack stack;
};

// The three entries are, in order, the default stack inside the send, inside the call, and in
// "run" after both. The last one shows that the send restores the earlier default stack as soon as
// it returns, not only when the handler ends.
TEST_F(MessageCommands, SendSwitchesTheDefaultStackAndCallKeepsIt) {
    StackedObject object("on run\nsend \"shows\"\ncall \"shows\"\nnoteDefault\nend run\n"
                         "on shows\nnoteDefault\nend shows");
    EXPECT_EQ(object.send("run"), kKwExecStatusNormal);
    EXPECT_EQ(object.log, (Strings{"own stack", "other stack", "other stack"}));
    EXPECT_EQ(Kwdefaultstack.getObject(), &stack_);
}

// A delay without a unit counts in ticks, 60 to the second: "60" is due after 1 second and "120
// ticks" after 2, while "30 milliseconds" is 0.03 seconds.
TEST_F(MessageCommands, ADelayedSendQueuesAPendingMessage) {
    ASSERT_TRUE(KwS_initialize());
    KwDisplayBase display;
    KwDisplayBase* saved = Kwscreen;
    // Pending messages are queued on the display that Kwscreen points to, so this local one starts
    // with an empty queue and can be counted.
    Kwscreen = &display;
    const struct {
        const char* delay;
        double seconds;
    } kCases[] = {{"30 milliseconds", 0.03}, {"60", 1}, {"2 seconds", 2}, {"120 ticks", 2}};
    uint32_t queued = 0;
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.delay);
        ScriptObject object(
            ("on run\nsend \"foo 1\" in " + std::string(c.delay) + "\nend run" + kHandlers)
                .c_str());
        // Read after the script is set up and just before the send, so that due minus before is
        // the delay plus only the time the send takes. The tolerance below covers that time.
        double before = KwS_time();
        EXPECT_EQ(object.send("run"), kKwExecStatusNormal);
        EXPECT_EQ(object.log, Strings{}); // not yet
        // The count is 1 in every round: the message is cancelled at the end of the round and
        // queued goes back to 0. A cancel that left the message in the queue would make the next
        // round find 2.
        EXPECT_EQ(display.getPendingMessageCount(), ++queued);
        Owned<__KwString> result;
        ExecContextFixture f;
        // A delayed send leaves the id of its pending message in the result; it is needed to find
        // the message in the list and to cancel it.
        f.ctxt.convertToString(Kwresult->getValueRef(), result.out());
        std::string id = TextOf(result.get());
        ASSERT_FALSE(id.empty());
        EXPECT_NE(std::stoul(id), 0u);
        // The due time of the message with that id.
        Owned<__KwString> list;
        ASSERT_TRUE(display.listPendingMessages(f.ctxt, list.out()));
        std::string text = TextOf(list.get());
        // The id is followed by a comma and then the due time. With the id 12 the search is for
        // "12,", and the number is read from just behind that comma up to the first character that
        // cannot belong to it.
        size_t at = text.find(id + ",");
        ASSERT_NE(at, std::string::npos) << text;
        double due = std::stod(text.substr(at + id.size() + 1));
        EXPECT_NEAR(due - before, c.seconds, 0.25);
        // The message was queued for an object that lives only for this round, so it is taken out
        // before the object goes.
        display.cancelMessageById(std::stoul(id));
        queued--;
    }
    Kwscreen = saved;
    KwS_finalize();
}

// The answer is read from "it" straight after the statement. "foo" logs its own line first, so
// "2|b" comes before "handled". For "inc", v itself has become 2, because the handler declares its
// parameter with @ and the dispatch passes the variable, not a copy of its value.
TEST_F(MessageCommands, DispatchTellsHowTheCallWent) {
    const Case kCases[] = {
        {"dispatch \"nobody\"\nnote it", {"unhandled"}},
        {"dispatch \"passes\"\nnote it", {"passed"}},
        {"dispatch command \"handles\"\nnote it", {"handled"}},
        {"dispatch \"foo\" with 1+1, \"b\"\nnote it", {"2|b", "handled"}},
        // A variable parameter goes by reference.
        {"put 1 into v\ndispatch function \"inc\" with v\nnote v, it", {"2,handled"}},
    };
    ExpectLogs(kCases, std::size(kCases), kHandlers);
}

// This system has no events between programs: each form answers "not supported", and the
// requests leave "it" empty.
TEST_F(MessageCommands, InterApplicationFormsAreNotSupported) {
    // The request cases put 1 into "it" first, so that an empty "it" afterwards must come from the
    // request and not from a variable that was never set.
    const char* kStatements[] = {
        "send \"x\" to program \"y\"",
        "send \"x\" to program \"y\" with \"aevtodoc\"",
        "reply \"x\"",
        "reply \"x\" with keyword \"k\"",
        "reply error \"x\"",
        "put 1 into it\nrequest \"x\" from program \"y\"\nnote \"[\" & it & \"]\"",
        "put 1 into it\nrequest ae data with keyword \"k\"\nnote \"[\" & it & \"]\"",
    };
    for (const char* statement : kStatements) {
        SCOPED_TRACE(statement);
        ScriptObject object(("on run\n" + std::string(statement) + "\nend run").c_str());
        // Lack of support is no execution error: the handler runs to its end and the answer is
        // found in the result.
        EXPECT_EQ(object.send("run"), kKwExecStatusNormal);
        Owned<__KwString> result;
        ExecContextFixture f;
        f.ctxt.convertToString(Kwresult->getValueRef(), result.out());
        EXPECT_EQ(TextOf(result.get()), "not supported");
        // Statements without a note log nothing; the two requests log the brackets with nothing
        // between them. A leftover value would show as "[1]".
        EXPECT_TRUE(object.log.empty() || object.log == Strings{"[]"});
    }
}

// Each statement is parsed inside a handler of its own, and only the code of the statement itself
// is compared, not those of an expression within it.
TEST_F(MessageCommands, ParseErrors) {
    const struct {
        const char* statement;
        const char* code;
    } kCases[] = {
        {"send", "369"},
        {"send \"x\" to", "371"},
        {"send \"x\" in", "392"},
        {"dispatch", "478"},
        {"dispatch \"x\" with 1,", "479"},
        {"dispatch \"x\" to", "480"},
        {"insert script of this card", "199"},
        {"insert script of this card into side", "200"},
        {"insert this card into front", "201"},
        {"insert script of into front", "198"},
        {"remove script of this card", "316"},
        {"remove all scripts from side", "317"},
        {"remove script of", "315"},
        {"start", "390"},
        {"start nowhere", "389"},
        {"start using stack", "388"},
        {"stop", "403"},
        {"stop nowhere", "402"},
        {"cancel", "30"},
        {"reply", "343"},
        {"reply \"x\" with keyword", "344"},
        {"request", "345"},
        {"request \"x\" from", "346"},
        {"request ae", "347"},
        {"request ae nowhere", "348"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.statement);
        Kwparsingerrors.clear();
        std::string script = "on run\n" + std::string(c.statement) + "\nend run";
        Owned<__KwString> text(MakeString(script.c_str()));
        KwHandlerList list;
        EXPECT_FALSE(list.parse(nullptr, text.get()));
        Strings codes = ParseErrors();
        // Stops the test before the index below is worked out: the size is unsigned, so with fewer
        // than three codes size minus 3 would wrap to a huge number.
        ASSERT_GE(codes.size(), 3u);
        // Codes are listed innermost first and the last two belong to the handler and the handler
        // list, so the statement's code is third from the end. In a list of four it is at index 1,
        // behind one code from deeper inside.
        EXPECT_EQ(codes[codes.size() - 3], c.code);
    }
}

} // namespace
