// Placing, copying and deleting controls: where attach puts a control and what it is told, the
// copies clone makes, and what deletion takes away; and the undo list's message.
#include "objects/undo-list.h"
#include "stack_test_support.h"
#include "stacks/group.h"

namespace {
// The card's 400 by 300 size is what the centring numbers below are worked out from.
struct ControlLifecycleTest : StackServicesFixture {
    void SetUp() override {
        StackServicesFixture::SetUp();
        Name(stack, "S");
        card = AddCard(stack, "C");
        card->applyRect(KwRectangleMake(0, 0, 400, 300));
    }
    // A control owned by the card, not yet placed.
    TestControl* NewControl(const char* name, KwRectangle rect) {
        auto* control = new TestControl;
        Name(*control, name);
        control->applyRect(rect);
        // The owner tells attach which card to use. Until attach runs, the control has no id, no
        // entry in the card and no place in the stack's list.
        control->setOwner(card);
        return control;
    }
    std::vector<KwObject*> StackControls() const {
        std::vector<KwObject*> controls;
        if (KwObject* first = stack.getControls()) {
            KwListNode* node = first;
            // The controls form a ring, so the walk ends on returning to the first node. The test
            // comes after the body because the start and the end are the same node; an empty stack
            // is caught by the null check before it.
            do {
                controls.push_back(static_cast<KwObject*>(node));
                node = node->next();
            } while (node != first);
        }
        return controls;
    }

    KwStack stack;
    KwCard* card = nullptr;
};

TEST_F(ControlLifecycleTest, AttachRegistersTheControlOnTopOfItsCardAndTellsIt) {
    TestControl* below = NewControl("Below", KwRectangleMake(0, 0, 10, 10));
    below->attach(0, false);
    TestControl* control = NewControl("New", KwRectangleMake(-1, -1, 40, 20));
    control->attach(3, true);
    EXPECT_NE(control->getId(), 0u);
    EXPECT_GT(control->getId(), below->getId());
    EXPECT_EQ(StackControls(), (std::vector<KwObject*>{below, control}));
    EXPECT_EQ(card->getEntries()->nextEntry()->getObject(), control); // the top layer
    // (400 - 40) / 2 = 180 across and (300 - 20) / 2 = 140 down.
    EXPECT_EQ(control->getRect().x, 180);                             // centred on the card
    EXPECT_EQ(control->getRect().y, 140);
    EXPECT_FALSE(control->getFlag(kKwObjectFlagVisible));
    EXPECT_EQ(sent, (std::vector<std::string>{"Below:newButton", "New:newButton"}));
}

TEST_F(ControlLifecycleTest, CloneCopiesWithoutIdsAndCascadesByTheGrid) {
    TestControl* original = NewControl("O", KwRectangleMake(10, 20, 30, 40));
    original->attach(0, false);
    KwCardControl* unplaced = original->clone(false, 0, false);
    EXPECT_EQ(unplaced->getId(), 0u);
    EXPECT_EQ(unplaced->getOwner(), original->getOwner());
    // This copy was not placed, so the stack does not list it and the test has to delete it. That
    // is also why the count at the end is 2: the original and the placed copy.
    delete unplaced;
    KwCardControl* copy = original->clone(true, 11, false);
    EXPECT_NE(copy->getId(), 0u);
    EXPECT_NE(copy->getId(), original->getId());
    // A placed copy is shifted by one grid step each way from the original's 10, 20, so that it
    // does not cover it.
    EXPECT_EQ(copy->getRect().x, 10 + Kwgridsize);
    EXPECT_EQ(copy->getRect().y, 20 + Kwgridsize);
    EXPECT_EQ(StackControls().size(), 2u);
}

TEST_F(ControlLifecycleTest, AGroupCopyGivesItsChildrenNewIds) {
    auto* group = new KwGroup;
    group->setOwner(card);
    auto* child = new TestControl;
    group->appendAndOpenControl(child);
    group->attach(0, false);
    // The child gets its id when its group is attached. The check comes first because comparing
    // the copy's id with a zero id would prove little.
    ASSERT_NE(child->getId(), 0u);
    auto* copy = static_cast<KwGroup*>(group->clone(true, 0, false));
    ASSERT_NE(copy->getControls(), nullptr);
    EXPECT_NE(copy->getControls()->getId(), 0u);
    EXPECT_NE(copy->getControls()->getId(), child->getId());
    EXPECT_NE(copy->getId(), group->getId());
}

TEST_F(ControlLifecycleTest, DeletionTellsTheControlAndTakesItOffCardAndStack) {
    TestControl* control = NewControl("Gone", KwRectangleMake(0, 0, 10, 10));
    control->attach(0, false);
    TestControl* kept = NewControl("Kept", KwRectangleMake(0, 0, 10, 10));
    kept->attach(0, false);
    // Drops the messages sent by the two attach calls, so that only those from the deletion are
    // compared.
    sent.clear();
    ASSERT_TRUE(control->deleteObject(true));
    EXPECT_EQ(sent, (std::vector<std::string>{"Gone:deleteButton"}));
    EXPECT_EQ(StackControls(), (std::vector<KwObject*>{kept}));
    EXPECT_EQ(card->findEntry(control), nullptr);
    EXPECT_NE(card->findEntry(kept), nullptr);
    // Deletion takes the control off the card and the stack but leaves the object itself, which
    // the test then frees.
    delete control;

    // A control whose handler runs refuses, and stays.
    kept->enterHandler();
    // The refusal changes nothing: the control keeps its entry in the card, and the call reports
    // false.
    EXPECT_FALSE(kept->deleteObject(true));
    kept->leaveHandler();
    EXPECT_NE(card->findEntry(kept), nullptr);
}

TEST_F(ControlLifecycleTest, AGroupIsToldItIsDeletedAsAGroupAndAsABackground) {
    auto* group = new KwGroup;
    Name(*group, "G");
    group->setOwner(card);
    group->attach(0, false);
    sent.clear();
    ASSERT_TRUE(group->deleteObject(true));
    // One deletion sends both messages, the group's first and the background's second.
    EXPECT_EQ(sent, (std::vector<std::string>{"G:deleteGroup", "G:deleteBackground"}));
    delete group;
}

TEST_F(ControlLifecycleTest, RecordingAnEditTellsTheDefaultStacksCurrentCard) {
    KwUndoList list;
    TestControl control;
    list.savestate(&control, new KwUndoRecord(kKwUndoKindMove));
    EXPECT_TRUE(sent.empty()); // no default stack
    Kwdefaultstack.setObject(&stack);
    list.savestate(&control, new KwUndoRecord(kKwUndoKindMove));
    // Only the second record sends anything, since the first was made with no default stack to
    // take a current card from.
    EXPECT_EQ(sent, (std::vector<std::string>{"C:undoChanged"}));
    // The control is declared after the list and so is destroyed before it; clearing here drops
    // the records while the control still exists.
    list.clear();
}
} // namespace
