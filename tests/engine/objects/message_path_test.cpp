// The message path: passing up the owners, behaviours before, own and after, the send rules, and
// the one standard-error line of a headless run.
#include "message_path_support.h"

namespace {

// Neither the card nor the stack has a handler here, so the pass finds no taker and its status
// comes back unchanged.
TEST_F(MessagePathTest, APassThatNothingAboveTakesStaysPassed) {
    button.setScript("on mouseUp\nnote \"up\"\npass mouseUp\nend mouseUp");
    EXPECT_EQ(button.message(KwNAME("mouseUp")), kKwExecStatusPass);
    EXPECT_EQ(PathObject::log, Strings{"B:up"});
    // No handler ran at all for this name, so the status is not-handled. A caller can tell that
    // apart from a handler that ran and passed.
    EXPECT_EQ(button.message(KwNAME("nothingHandlesThis")), kKwExecStatusNotHandled);
}

// The log entry starts with "C" because the note command logs the name of the object whose script
// runs it, here the card. The status returned is that of the card's handler, not the button's
// pass.
TEST_F(MessagePathTest, TheOwnersGetWhatIsPassed) {
    button.setScript("on mouseUp\npass mouseUp\nend mouseUp");
    card.setScript("on mouseUp\nnote \"card\"\nend mouseUp");
    EXPECT_EQ(button.message(KwNAME("mouseUp")), kKwExecStatusNormal);
    EXPECT_EQ(PathObject::log, Strings{"C:card"});
    EXPECT_FALSE(Kwtarget.isValid()); // the target is put back after the delivery
}

// The vanish command removes the references to the target, so by the time the handler passes, the
// target's handle is empty and the delivery stops. The card's handler is there to show up in the
// log if the message did go on. The status is normal although the handler ended in a pass.
TEST_F(MessagePathTest, ATargetDeletedInItsHandlerIsNotPassedOn) {
    button.setScript("on mouseUp\nvanish\npass mouseUp\nend mouseUp");
    card.setScript("on mouseUp\nnote \"card\"\nend mouseUp");
    EXPECT_EQ(button.message(KwNAME("mouseUp")), kKwExecStatusNormal);
    EXPECT_TRUE(PathObject::log.empty());
}

TEST_F(MessagePathTest, BehavioursRunBeforeAndAfterTheOwnHandler) {
    PathObject behavior(&stack, "button", "Beh",
                        "before mouseUp\nnote \"before\"\nend mouseUp\n"
                        "on mouseUp\nnote \"class\"\nend mouseUp\n"
                        "after mouseUp\nnote \"after\"\nend mouseUp");
    // The behaviour is bound at once, so its handlers are ready before the first message is sent.
    SetBehavior(button, behavior, 7);
    // The own handler has to end in a pass for the behaviour's "on" handler to get its turn.
    button.setScript("on mouseUp\nnote \"own\"\npass mouseUp\nend mouseUp");
    EXPECT_EQ(button.message(KwNAME("mouseUp")), kKwExecStatusNormal);
    // Every entry carries the button's name: the behaviour's handlers run as the object that uses
    // them, not as "Beh".
    EXPECT_EQ(PathObject::log, (Strings{"B:before", "B:own", "B:class", "B:after"}));
    EXPECT_NE(behavior.getPrivateBits() & kKwObjectBehaviorSource, 0);
    // The behaviour is a local and the button belongs to the fixture, so the button outlives it.
    // The use must be dropped while the behaviour still exists.
    button.setBehaviorUse(nullptr);
    EXPECT_EQ(behavior.getPrivateBits() & kKwObjectBehaviorSource, 0); // the last use went
}

TEST_F(MessagePathTest, ABeforeHandlerThatExitsToTopSkipsTheRest) {
    PathObject behavior(&stack, "button", "Beh",
                        "before mouseUp\nexit to top\nend mouseUp\n"
                        "after mouseUp\nnote \"after\"\nend mouseUp");
    SetBehavior(button, behavior, 7);
    button.setScript("on mouseUp\nnote \"own\"\nend mouseUp");
    // The exit status goes back to the sender as it is, so neither the button's own handler nor
    // the "after" handler leaves a note.
    EXPECT_EQ(button.message(KwNAME("mouseUp")), kKwExecStatusExitAll);
    EXPECT_TRUE(PathObject::log.empty());
    button.setBehaviorUse(nullptr);
}

TEST_F(MessagePathTest, APassGoesUpABehaviourChainThreeDeep) {
    PathObject third(&stack, "button", "B3", "on mouseUp\nnote \"third\"\nend mouseUp");
    PathObject second(&stack, "button", "B2", "on mouseUp\npass mouseUp\nend mouseUp");
    PathObject first(&stack, "button", "B1", "on mouseUp\npass mouseUp\nend mouseUp");
    // The links are made from the far end: the button uses first, first uses second and second
    // uses third.
    SetBehavior(second, third, 3);
    SetBehavior(first, second, 2);
    SetBehavior(button, first, 1);
    ASSERT_TRUE(button.getBehaviorUse()->resolveChain());
    EXPECT_EQ(button.message(KwNAME("mouseUp")), kKwExecStatusNormal);
    EXPECT_EQ(PathObject::log, Strings{"B:third"}); // run as the button
    // With the last script empty, the passes of first and second find no taker further on, and the
    // card and stack have no handler either, so the result is a pass again.
    third.setScript("");
    EXPECT_EQ(button.message(KwNAME("mouseUp")), kKwExecStatusPass);
    // The three behaviours are locals that die before the button, so each link is cut by hand
    // while both its ends are alive.
    for (KwObject* object : {static_cast<KwObject*>(&button), static_cast<KwObject*>(&first),
                             static_cast<KwObject*>(&second)})
        object->setBehaviorUse(nullptr);
}

// The formula gives a different result for each number of parameters. Four numbers: 1 + 2 * 3 - 4
// = 3. Three: d is empty and counts as 0, so 1 + 2 * 3 = 7. Two strings: c and d are empty, so 2 +
// 2 * 0 - 0 = 2.
TEST_F(MessagePathTest, TheSendVariantsPassEachValueAsAParameter) {
    button.setScript("on ping a, b, c, d\nnote a + b * c - d\nend ping");
    EXPECT_EQ(button.messageWithFourNumbers(KwNAME("ping"), 1, 2, 3, 4), kKwExecStatusNormal);
    EXPECT_EQ(button.messageWithThreeNumbers(KwNAME("ping"), 1, 2, 3), kKwExecStatusNormal);
    Owned<__KwString> two(MakeString("2"));
    EXPECT_EQ(button.messageWithTwoValues(KwNAME("ping"), two.get(), two.get()),
              kKwExecStatusNormal);
    EXPECT_EQ(PathObject::log, (Strings{"B:3", "B:7", "B:2"}));
}

TEST_F(MessagePathTest, TheMessageWatcherHearsOfEachHandlerStart) {
    button.setScript("on mouseUp\nend mouseUp");
    // The watcher's handler gets the kind of handler and the message name. It sits on the card, so
    // the notice travels up the path like other messages. The single log entry shows that the
    // start of messageHandled is not itself reported.
    card.setScript("on messageHandled k, n\nnote k && n\nend messageHandled");
    // This fixture's TearDown does not reset this flag, so it is switched off again right after
    // the send.
    Kwmessagemessages = true;
    EXPECT_EQ(button.message(KwNAME("mouseUp")), kKwExecStatusNormal);
    Kwmessagemessages = false;
    EXPECT_EQ(PathObject::log, Strings{"C:message mouseUp"});
}

TEST_F(MessagePathTest, LockedMessagesReachOnlyExtensions) {
    button.setScript("on mouseUp\nnote \"up\"\nend mouseUp");
    Kwlockmessages = true;
    EXPECT_EQ(button.message(KwNAME("mouseUp")), kKwExecStatusNotHandled);
    EXPECT_TRUE(PathObject::log.empty());
    // The extension entry point does not look at the lock, so the same handler runs while the lock
    // is still on.
    EXPECT_EQ(button.handleFromExtension(kKwHandlerKindMessage, KwNAME("mouseUp"), nullptr),
              kKwExecStatusNormal);
    EXPECT_EQ(PathObject::log, Strings{"B:up"});
}

TEST_F(MessagePathTest, ADisabledObjectTakesOnlySentMessages) {
    button.setScript("on mouseUp\nnote \"up\"\nend mouseUp");
    button.setFlag(true, kKwObjectFlagDisabled);
    EXPECT_EQ(button.message(KwNAME("mouseUp")), kKwExecStatusNotHandled);
    // The fourth argument marks a send. This call and the next differ in their last arguments, and
    // either form gets through to the disabled button.
    EXPECT_EQ(button.message(KwNAME("mouseUp"), nullptr, true, true), kKwExecStatusNormal);
    EXPECT_EQ(button.message(KwNAME("mouseUp"), nullptr, true, false, true), kKwExecStatusNormal);
    EXPECT_EQ(PathObject::log.size(), 2u);
}

TEST_F(MessagePathTest, FrontScriptsComeFirst) {
    PathObject front(&stack, "button", "F", "on mouseUp\nnote \"front\"\npass mouseUp\nend mouseUp");
    button.setScript("on mouseUp\nnote \"up\"\nend mouseUp");
    // A front script runs as itself, unlike a behaviour, so its note carries its own name "F". Its
    // pass then lets the button's handler run.
    ASSERT_TRUE(KwScriptListInsert(Kwfrontscripts, &front));
    EXPECT_EQ(button.message(KwNAME("mouseUp")), kKwExecStatusNormal);
    // Marking leaves the entry in the list until the purge, which takes it out and leaves the list
    // null. The front object is a local, so it has to be out of the list before the test ends.
    KwScriptListMarkRemoved(Kwfrontscripts, &front);
    EXPECT_EQ(button.message(KwNAME("mouseUp")), kKwExecStatusNormal); // marked: skipped
    KwScriptListsPurge();
    EXPECT_EQ(Kwfrontscripts, nullptr);
    EXPECT_EQ(PathObject::log, (Strings{"F:front", "B:up", "B:up"}));
}

// Headless, each failure that reaches the outermost send is one line with its own position.
TEST_F(MessagePathTest, HeadlessErrorsAreOneLineEachWithTheirOwnPosition) {
    Kwnoui = true;
    Owned<__KwString> command(MakeString("orvane"));
    // The global is lent the string that the local owns, so the old value goes back before that
    // local is released.
    KwStringRef saved_command = Kwcommandname;
    Kwcommandname = command.get();
    button.setScript("on first\nnote 1\nnosuch\nend first\non second\nnote 2\n\nnosuch\nend second");
    testing::internal::CaptureStderr();
    EXPECT_EQ(button.message(KwNAME("first")), kKwExecStatusError);
    EXPECT_EQ(button.message(KwNAME("second")), kKwExecStatusError);
    std::string printed = testing::internal::GetCapturedStderr();
    Kwcommandname = saved_command;
    EXPECT_EQ(printed, "orvane: Script execution error at line 3, column 1 in button \"B\"\n"
                       "orvane: Script execution error at line 8, column 1 in button \"B\"\n");
    // Once the line is printed, the error list and the error object are cleared, so the second
    // failure did not start with the remains of the first.
    EXPECT_EQ(Kwexecutionerrors.getCount(), 0u);
    EXPECT_FALSE(Kwerrorobject.isValid());
}

TEST_F(MessagePathTest, LockedAndSentErrorsPrintNothingAndStayListed) {
    Kwnoui = true;
    button.setScript("on inner\nnosuch\nend inner");
    testing::internal::CaptureStderr();
    // The lock is a counter, so it is raised and lowered in pairs. It silences the printing, but
    // the sender still gets the error status.
    Kwerrorlock++;
    EXPECT_EQ(button.message(KwNAME("inner")), kKwExecStatusError);
    Kwerrorlock--;
    // A send command's failure reaches the handler that sent it, which reports it in turn: one
    // line for one error.
    EXPECT_EQ(button.message(KwNAME("inner"), nullptr, true, true), kKwExecStatusError);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    // Nothing was printed, so the errors and the object they came from are kept for whoever
    // reports them.
    EXPECT_TRUE(Kwerrorobject.refersTo(&button));
    EXPECT_NE(Kwexecutionerrors.getCount(), 0u);
}

} // namespace
