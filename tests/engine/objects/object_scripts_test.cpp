// Object scripts: parsing on demand, the script flags, the parse-error report, and running script
// text in an object's context.
#include "message_path_support.h"

namespace {

using ObjectScriptsTest = MessagePathTest;

// The card's handler logs "C:parse" when the button's script fails to parse. Both messages answer
// not handled, but the log holds one entry, so the second message must not report the same failure
// again.
TEST_F(ObjectScriptsTest, AFailedParseIsReportedOnce) {
    card.setScript("on scriptParsingError e\nnote \"parse\"\nend scriptParsingError");
    button.setScript("on mouseUp\nif\nend mouseUp");
    EXPECT_EQ(button.message(KwNAME("mouseUp")), kKwExecStatusNotHandled);
    EXPECT_EQ(button.message(KwNAME("mouseUp")), kKwExecStatusNotHandled);
    EXPECT_EQ(PathObject::log, Strings{"C:parse"});
    // The failure stays recorded in the script flags after both messages. Setting a new script has
    // to lift it, or the corrected handler below would never run.
    EXPECT_NE(button.getScriptFlags() & kKwScriptFlagParseFailed, 0);
    EXPECT_EQ(Kwparsingerrors.getCount(), 0u); // the report cleared them
    button.setScript("on mouseUp\nnote \"fixed\"\nend mouseUp"); // a new script parses again
    EXPECT_EQ(button.message(KwNAME("mouseUp")), kKwExecStatusNormal);
}

// A public handler sets the flag of its message whether it is declared with on, before or after.
// Private commands and functions leave it unset, even under a flagged name such as idle.
TEST_F(ObjectScriptsTest, TheFlagsRecordPublicBeforeAndAfterHandlers) {
    const struct {
        const char* script;
        uint8_t flags;
    } kCases[] = {
        {"", 0},
        {"private command idle\nend idle", 0},
        {"on idle\nend idle", kKwScriptFlagIdle},
        {"before mouseWithin\nend mouseWithin", kKwScriptFlagMouseWithin},
        {"after closeControl\nend closeControl\non resizeControl\nend resizeControl",
         kKwScriptFlagCloseControl | kKwScriptFlagResizeControl},
        {"function idle\nend idle", 0},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.script);
        button.setScript(c.script);
        EXPECT_TRUE(button.parseScript(true, false));
        // The comparison is with the whole flags byte, so a flag left from the previous case's
        // script would show up here.
        EXPECT_EQ(button.getScriptFlags(), c.flags);
    }
    button.setScript("");
    EXPECT_EQ(button.getHandlers(), nullptr);
}

// The object has no owner. Its script is broken like the one in AFailedParseIsReportedOnce, yet
// the call answers true with no errors and no failure flag, because the script was not parsed at
// all.
TEST_F(ObjectScriptsTest, MessagesDoNotParseObjectsOutsideTheTree) {
    PathObject loose(nullptr, "button", "T", "on mouseUp\nif\nend mouseUp");
    EXPECT_TRUE(loose.parseScript(true, false));
    EXPECT_EQ(loose.getScriptFlags(), 0);
    EXPECT_EQ(Kwparsingerrors.getCount(), 0u);
}

// The flag passed in decides, not the message name: with the idle flag the existing mouseWithin
// handler is not run. The single log entry confirms that the first call ran nothing.
TEST_F(ObjectScriptsTest, OnlyFlaggedObjectsGetFlaggedMessages) {
    button.setScript("on mouseWithin\nnote \"within\"\nend mouseWithin");
    EXPECT_EQ(button.messageIfFlagged(kKwScriptFlagIdle, KwNAME("mouseWithin")),
              kKwExecStatusNotHandled);
    EXPECT_EQ(button.messageIfFlagged(kKwScriptFlagMouseWithin, KwNAME("mouseWithin")),
              kKwExecStatusNormal);
    EXPECT_EQ(PathObject::log, Strings{"B:within"});
}

TEST_F(ObjectScriptsTest, HasHandlerLooksThroughTheBehaviour) {
    PathObject behavior(&stack, "button", "Beh", "after mouseUp\nend mouseUp");
    SetBehavior(button, behavior, 4);
    button.setScript("private command mouseDown\nend mouseDown");
    button.parseScript(false, false);
    behavior.parseScript(false, false);
    EXPECT_TRUE(button.hasHandler(KwNAME("mouseUp")));
    EXPECT_FALSE(button.hasHandler(KwNAME("mouseDown")));
    // The behaviour is a local and dies before the fixture's button, so the button must let go of
    // it first.
    button.setBehaviorUse(nullptr);
}

TEST_F(ObjectScriptsTest, DoScriptRunsAndKeepsItsParseErrors) {
    auto doScript = [this](const char* text, bool clear_errors) {
        Owned<__KwString> script(MakeString(text));
        return button.doScript(script.get(), clear_errors);
    };
    EXPECT_EQ(doScript("note \"done\"", false), kKwExecStatusNormal);
    EXPECT_EQ(PathObject::log, Strings{"B:done"});
    EXPECT_EQ(doScript("if", false), kKwExecStatusError);
    EXPECT_NE(Kwparsingerrors.getCount(), 0u); // left for the caller to report
    EXPECT_EQ(doScript("nosuch", true), kKwExecStatusError);
    EXPECT_EQ(Kwexecutionerrors.getCount(), 0u);
}

// (The value path needs the return command, which the script front end does not run yet.)
TEST_F(ObjectScriptsTest, AnIncompleteExpressionGivesTheErrorText) {
    KwExecContext ctxt(&button, nullptr, nullptr);
    Owned<__KwString> incomplete(MakeString("6 *"));
    Owned<__KwValue> value;
    // The result is read from the context's status. On failure the value receives the error text,
    // which ends in a newline.
    button.evalExpression(ctxt, incomplete.get(), value.out());
    EXPECT_EQ(ctxt.getStatus(), kKwExecStatusError);
    Owned<__KwString> text;
    ctxt.convertToString(value.get(), text.out());
    EXPECT_EQ(TextOf(text.get()), "Error parsing expression\n");
}

} // namespace
