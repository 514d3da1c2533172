// The card object: its message path, entries and layer notifications, open and close,
// backgrounds, copies and deletion.
#include "stacks/card.h"

#include "objects/object-visitor.h"
#include "stack_test_support.h"

namespace {
// Stack S has the one card C at the start. Tests add controls to the stack and give the card
// entries for them, in layer order from the bottom up.
struct CardTest : StackServicesFixture {
    void SetUp() override {
        StackServicesFixture::SetUp();
        Name(stack, "S");
        card = AddCard(stack, "C");
    }
    // A background group (shared unless asked otherwise) on the card, with a name.
    TestGroup* AddBackground(const char* name, bool shared = true) {
        // The stack holds the group and the card only gets an entry for it, which is why a test
        // can insert the same group into a second card.
        auto* group = AddControl<TestGroup>(stack);
        Name(*group, name);
        group->setFlag(shared, kKwGroupFlagShared);
        card->insertObject(group);
        return group;
    }
    // The argument names the object the message came from, and it decides how far the walk goes:
    // the card itself, one of its backgrounds, or null.
    KwExecStatus Send(KwObject* from) {
        return card->handle(kKwHandlerKindMessage, kKwEmptyName, nullptr, from);
    }

    KwStack stack;
    KwCard* card = nullptr;
};

TEST_F(CardTest, AMessageGoesToTheCardItsBackgroundsTopFirstAndTheStack) {
    TestGroup* bottom = AddBackground("Bottom");
    TestGroup* top = AddBackground("Top");
    TestGroup* not_background = AddBackground("Plain");
    not_background->setFlag(true, kKwGroupFlagNotBackground);
    EXPECT_EQ(Send(card), kKwExecStatusNotHandled);
    // The background inserted last is the top layer and is asked first. Plain is in the card too,
    // but its flag takes it out of the message path.
    EXPECT_EQ(handled, (std::vector<std::string>{"C", "Top", "Bottom", "S"}));
    // Backgrounds are asked not to pass the message on: the card does that.
    EXPECT_EQ(bottom->passed_on, std::vector<bool>{false});
    EXPECT_EQ(top->passed_on, std::vector<bool>{false});
}

TEST_F(CardTest, AMessageFromABackgroundIsNotSentToItAgain) {
    TestGroup* bottom = AddBackground("Bottom");
    TestGroup* top = AddBackground("Top");
    Send(top);
    // The card is asked first even though the message came from Top. Only the sender is left out,
    // and the walk still ends at the stack.
    EXPECT_EQ(handled, (std::vector<std::string>{"C", "Bottom", "S"}));
    handled.clear();
    Send(bottom);
    EXPECT_EQ(handled, (std::vector<std::string>{"C", "Top", "S"}));
}

TEST_F(CardTest, TheWalkStopsWhereAHandlerTakesItAndAPassStaysPassed) {
    AddBackground("Bottom");
    TestGroup* top = AddBackground("Top");
    // The statuses map sets what an object answers; an object without an entry answers that it did
    // not handle the message.
    statuses[top] = kKwExecStatusNormal;
    EXPECT_EQ(Send(card), kKwExecStatusNormal);
    EXPECT_EQ(handled, (std::vector<std::string>{"C", "Top"}));

    handled.clear();
    // A pass lets the walk go on just as not handled does, but it is remembered: Bottom and S
    // answer not handled later and the result is still a pass.
    statuses[top] = kKwExecStatusPass; // the stack then does not handle it either
    EXPECT_EQ(Send(card), kKwExecStatusPass);
    EXPECT_EQ(handled, (std::vector<std::string>{"C", "Top", "Bottom", "S"}));

    handled.clear();
    // Top still has its pass status from above, but the card takes the message first, so Top is
    // not asked.
    statuses[card] = kKwExecStatusNormal;
    EXPECT_EQ(Send(card), kKwExecStatusNormal);
    EXPECT_EQ(handled, std::vector<std::string>{"C"});
}

TEST_F(CardTest, WithoutFromTheCardKeepsTheMessageAndAnErrorIsRecorded) {
    AddBackground("Bottom");
    EXPECT_EQ(Send(nullptr), kKwExecStatusNotHandled);
    EXPECT_EQ(handled, std::vector<std::string>{"C"});
    // An error ends the walk as well, and the object that gave it is stored in Kwerrorobject.
    statuses[card] = kKwExecStatusError;
    EXPECT_EQ(Send(card), kKwExecStatusError);
    EXPECT_EQ(Kwerrorobject.getObject(), card);
}

// Kept at namespace scope because the callbacks are plain functions with no access to the fixture.
// It outlives a test, so the user clears it first.
std::vector<std::string> layer_log;
// "+control below above" for an added layer, "-..." for a removed one; "-" for no neighbour.
template <char kSign> void LogLayer(KwObject*, KwObject* control, KwObject* below, KwObject* above) {
    auto name = [](KwObject* object) {
        return object != nullptr ? StackServicesFixture::NameOf(object) : std::string("-");
    };
    layer_log.push_back(kSign + name(control) + " " + name(below) + " " + name(above));
}

TEST_F(CardTest, LayerNotificationsNameTheNeighbours) {
    layer_log.clear();
    Kwstackservices.layerAdded = LogLayer<'+'>;
    Kwstackservices.layerRemoved = LogLayer<'-'>;
    TestControl* a = AddControl(stack);
    Name(*a, "a");
    card->insertObject(a);
    // The second argument true means the control is leaving for good; false means it is coming
    // back, as when it changes layer. Removing an object that has no entry returns false and
    // notifies nobody.
    EXPECT_TRUE(card->removeObject(a, true)); // the only entry: nothing either side
    EXPECT_FALSE(card->removeObject(a, true));
    TestControl* b = AddControl(stack);
    TestControl* c = AddControl(stack);
    Name(*b, "b");
    Name(*c, "c");
    card->insertObject(a);
    card->insertObject(b);
    card->insertObject(c);
    card->relayerChild(c, a); // c goes first, below a
    card->relayerChild(a, nullptr); // a goes on top
    card->relayerChild(a, nullptr); // already on top: nothing
    // A relayer is logged as a removal and an addition, each with the neighbours at that moment.
    // From a b c, moving c below a logs "-c b -" and then "+c - a", giving c a b. Moving a to the
    // top logs "-a c b" and then "+a b -", giving c b a. The last call changes nothing and logs
    // nothing.
    EXPECT_EQ(layer_log, (std::vector<std::string>{"+a - -", "-a - -", "+a - -", "+b a -", "+c b -",
                                             "-c b -", "+c - a", "-a c b", "+a b -"}));
    std::vector<KwObject*> order;
    // The loop ends by count and not at a null entry, so it relies on the card having entries.
    for (KwObjectPointer* e = card->getEntries(); order.size() < 3; e = e->nextEntry())
        order.push_back(e->getObject());
    EXPECT_EQ(order, (std::vector<KwObject*>{c, b, a}));
}

TEST_F(CardTest, FocusFollowsARelayeredControlAndForgettingEndsTheGrab) {
    TestControl* a = AddControl(stack);
    TestControl* b = AddControl(stack);
    KwObjectPointer* entry = card->insertObject(a);
    card->insertObject(b);
    card->setKeyboardFocusEntry(entry);
    card->setMouseFocus(entry);
    card->setMouseGrabbed(true);
    // Removal deletes the entry, so the focus fields cannot keep pointing at it. With false the
    // card remembers which roles the entry had, and adoptRemovedEntry gives them to the new entry.
    // That works once: a second call finds nothing to hand over and leaves the focus alone.
    ASSERT_TRUE(card->removeObject(a, false)); // as a relayer does
    EXPECT_EQ(card->getKeyboardFocus(), nullptr); // no field names the deleted entry
    KwObjectPointer* back = card->insertObject(a);
    card->adoptRemovedEntry(back);
    EXPECT_EQ(card->getKeyboardFocus(), back);
    EXPECT_EQ(card->getMouseFocus(), back);
    EXPECT_TRUE(card->isMouseGrabbed());
    card->adoptRemovedEntry(nullptr); // used up: nothing
    EXPECT_EQ(card->getKeyboardFocus(), back);

    // With true nothing is remembered for a later entry: both focus fields become null and the
    // mouse grab ends, since no entry is left to hold it.
    ASSERT_TRUE(card->removeObject(a, true));
    EXPECT_EQ(card->getKeyboardFocus(), nullptr);
    EXPECT_EQ(card->getMouseFocus(), nullptr);
    EXPECT_FALSE(card->isMouseGrabbed());
}

TEST_F(CardTest, AClosedCardPurgesEntriesOfDeletedControlsAndKeepsNoHandles) {
    TestControl* kept = AddControl(stack);
    TestControl* doomed = AddControl(stack);
    // Entries made from an id are not checked against the stack at this point, so 9999 is accepted
    // here and goes only in the purge.
    card->appendEntryForId(kept->getId());
    card->appendEntryForId(doomed->getId());
    card->appendEntryForId(9999); // never existed
    stack.removeControl(doomed);
    delete doomed;
    card->purgeEntries();
    ASSERT_NE(card->getEntries(), nullptr);
    EXPECT_EQ(card->getEntries()->getId(), kept->getId());
    EXPECT_TRUE(card->getEntries()->isLone());
    // True as the first argument asks for marked cards only, and 0 as the second asks for no
    // particular background. 4242 is an id the card has no entry for, so that filter fails
    // whatever the mark.
    EXPECT_TRUE(card->passesFilter(false, 0));
    EXPECT_FALSE(card->passesFilter(true, 0));
    card->setMark(true);
    EXPECT_TRUE(card->passesFilter(true, 0));
    EXPECT_FALSE(card->passesFilter(false, 4242));
    card->openBackgrounds(true, nullptr);
    EXPECT_FALSE(card->getEntries()->hasHandle()); // a walk of a closed card drops its handles
}

// A card whose every entry names a control that is not there (a damaged file) opens empty.
TEST_F(CardTest, APurgeThatRemovesEveryEntryEndsTheWalk) {
    for (uint32_t id : {9997u, 9998u, 9999u})
        card->appendEntryForId(id);
    // Opening purges too. Each removal here takes away the first entry, so the walk must notice
    // when none is left instead of waiting to come back to where it began.
    card->open();
    EXPECT_EQ(card->getEntries(), nullptr);
    card->close();
}

TEST_F(CardTest, AcceleratorsAndVisitsReachEveryControlOfTheCard) {
    TestControl* a = AddControl(stack);
    TestControl* b = AddControl(stack);
    card->appendEntryForId(a->getId());
    card->appendEntryForId(b->getId());
    card->installAccelerators(&stack);
    EXPECT_EQ(a->accelerators + b->accelerators, 2);
    EXPECT_FALSE(card->getEntries()->hasHandle()); // a closed card keeps no handles
    card->removeAccelerators(&stack);
    EXPECT_EQ(a->accelerators + b->accelerators, 0);

    struct Count : KwObjectVisitor {
        int objects = 0;
        // The comma expression counts the object and returns true, which keeps the walk going.
        bool OnObject(KwObject*) override { return ++objects, true; }
    } all, mine, other;
    // An id of 0 fits any card. The three objects are the card and its two controls; an id that
    // belongs to another card skips the controls as well as the card.
    card->visit(kKwVisitRecursive, 0, all);
    card->visit(kKwVisitRecursive, card->getId(), mine);
    card->visit(kKwVisitRecursive, card->getId() + 1, other); // names another card
    EXPECT_EQ(all.objects, 3);
    EXPECT_EQ(mine.objects, 3);
    EXPECT_EQ(other.objects, 0);
}

TEST_F(CardTest, OpeningAndClosingOpensItsControls) {
    TestControl* control = AddControl(stack);
    card->insertObject(control);
    card->open();
    EXPECT_EQ(control->getOpenCount(), 1u);
    EXPECT_EQ(control->getOwner(), card);
    TestControl* later = AddControl(stack);
    // Inserting into an open card raises the control's open count to 1, so the close that follows
    // brings both controls back to 0, whichever way they were opened.
    card->insertObject(later); // an open card opens what it takes
    EXPECT_EQ(later->getOpenCount(), 1u);
    card->close();
    EXPECT_EQ(control->getOpenCount(), 0u);
    EXPECT_EQ(later->getOpenCount(), 0u);
    EXPECT_FALSE(card->getEntries()->hasHandle());
}

TEST_F(CardTest, BackgroundsOpenAndCloseOnlyWhereTheOtherCardLacksThem) {
    TestGroup* shared = AddBackground("Shared");
    TestGroup* own = AddBackground("Own");
    KwCard* other = AddCard(stack, "D");
    other->insertObject(shared);
    // Both cards hold Shared and only C holds Own. Going between them therefore sends messages for
    // Own alone, with the group's id as the parameter.
    EXPECT_TRUE(card->openBackgrounds(true, other));
    EXPECT_TRUE(card->closeBackgrounds(other));
    std::string id = std::to_string(own->getId());
    EXPECT_EQ(sent, (std::vector<std::string>{"C:preOpenBackground " + id,
                                              "C:closeBackground " + id}));
}

TEST_F(CardTest, CloningSharesASharedGroupWithinTheStackAndCopiesItAcross) {
    TestGroup* shared = AddBackground("Shared");
    TestControl* button = AddControl(stack);
    card->insertObject(button);
    // The copy is put into the default stack, so changing this object switches between a copy
    // within the stack and a copy across stacks.
    Kwdefaultstack.setObject(&stack);
    KwCard* same = card->clone(true, true);
    ASSERT_NE(same, nullptr);
    EXPECT_EQ(same->getEntries()->getId(), shared->getId());
    EXPECT_EQ(same->getEntries()->getObject(), shared);
    KwObject* copied_button = same->getEntries()->nextEntry()->getObject();
    EXPECT_NE(copied_button, button);
    // Ids are handed out in rising order during the copy: the button's copy gets one above the
    // original's, and the new card gets its own after its controls.
    EXPECT_GT(copied_button->getId(), button->getId());
    EXPECT_EQ(same->previous(), card); // after the current card
    EXPECT_GT(same->getId(), copied_button->getId());

    KwStack other;
    Kwdefaultstack.setObject(&other);
    KwCard* across = card->clone(true, true);
    ASSERT_NE(across, nullptr);
    EXPECT_EQ(across->getOwner(), &other);
    KwObject* copied_group = across->getEntries()->getObject();
    ASSERT_NE(copied_group, nullptr);
    EXPECT_NE(copied_group, shared);
    EXPECT_EQ(copied_group->getId(), 1002u); // a new id of the other stack
    EXPECT_EQ(other.findControlById(kKwObjectTypeGroup, 1002, false), copied_group);
}

TEST_F(CardTest, DeletingACardLeavesASharedGroupOfAnotherCardAlive) {
    TestGroup* shared = AddBackground("Shared");
    TestControl* button = AddControl(stack);
    card->insertObject(button);
    KwCard* other = AddCard(stack, "D");
    other->insertObject(shared);
    // Handles are used because the raw button pointer must not be followed once the card's
    // deletion has destroyed the control; a handle can still be asked whether its object exists.
    KwObjectHandle button_handle(button), shared_handle(shared);
    ASSERT_TRUE(card->deleteObject(true));
    EXPECT_EQ(sent, (std::vector<std::string>{"C:closeCard", "C:deleteCard"}));
    // With C gone, D is both the current card and the first in the stack. Shared survives because
    // D still has an entry for it, and it goes back to being owned by the stack.
    EXPECT_EQ(stack.getCurrentCard(), other);
    EXPECT_EQ(stack.getCards(), other);
    EXPECT_TRUE(shared_handle.isValid());
    EXPECT_EQ(shared->getOwner(), &stack);
    EXPECT_FALSE(button_handle.isValid());
    EXPECT_EQ(stack.findControlById(kKwObjectTypeAnyControl, shared->getId(), false), shared);
    card->scheduleDeletion(false);
}

TEST_F(CardTest, ACantDeleteCardReports347WithItsLongName) {
    card->setFlag(true, kKwCardFlagCantDelete);
    EXPECT_FALSE(card->deleteObject(true));
    std::vector<std::string> lines = ErrorLines(Kwexecutionerrors, true);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].substr(0, 3), "347");
    EXPECT_NE(lines[0].find("card \"C\" of stack \"S\""), std::string::npos) << lines[0];
    // False leaves the flag out of the check, so the same card counts as deletable here.
    EXPECT_TRUE(card->isDeletable(false));
}
} // namespace
