// The selection list: adding, removing, clearing, purging deleted objects and notifications.
#include "base/object-services.h"
#include "objects/selection-list.h"

#include "../objects/object_test_support.h"
#include "objects/object-pool.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {
// Two stacks, each with a card holding two buttons; the selection under test is Kwselected.
struct SelectionTest : testing::Test {
    // Static because the callback installed in SetUp is a lambda without captures and cannot reach
    // the fixture's own members.
    static inline std::vector<KwObject*> notified;
    TestStack stack_a, stack_b;
    TestObject card_a{kKwObjectTypeCard, "card"}, card_b{kKwObjectTypeCard, "card"};
    TestObject a1{kKwObjectTypeButton, "button"}, a2{kKwObjectTypeButton, "button"};
    TestObject b1{kKwObjectTypeButton, "button"};
    // Declared last and so destroyed first, while the objects it may still list are alive.
    KwSelectionList selection;

    void SetUp() override {
        notified.clear();
        Kwobjectservices.notifySelectionChanged = [](KwObject* object) {
            notified.push_back(object);
        };
        Kwselected = &selection;
        // The stacks get names but the cards and buttons only ids, which gives the descriptions
        // their form: button id 11 of card id 1 of stack "A".
        SetName(stack_a, "A");
        SetName(stack_b, "B");
        card_a.setOwner(&stack_a);
        card_b.setOwner(&stack_b);
        for (auto [button, card, id] :
             {std::tuple{&a1, &card_a, 11u}, {&a2, &card_a, 12u}, {&b1, &card_b, 21u}}) {
            button->setOwner(card);
            button->assignId(id);
        }
        card_a.assignId(1);
        card_b.assignId(2);
    }
    void TearDown() override {
        // The unlock has to come first, because clear does nothing on a locked list and the
        // objects would stay selected. The clear is silent, and the globals are unset last, before
        // the members they point to die.
        selection.setLocked(false);
        selection.clear(false);
        Kwselected = nullptr;
        Kwobjectservices.notifySelectionChanged = nullptr;
    }
    std::string Selected() {
        Owned<__KwString> text;
        // EXPECT rather than ASSERT, since gtest's fatal assertions need a function that returns
        // void.
        EXPECT_TRUE(selection.getSelectedObjects(text.out()));
        return TextOf(text.get());
    }
};

TEST_F(SelectionTest, AddSelectsAndNotifiesInOrder) {
    selection.add(&a1, true);
    selection.add(&a2, false);
    EXPECT_TRUE(a1.getState(kKwObjectStateSelected));
    EXPECT_TRUE(a2.getState(kKwObjectStateSelected));
    EXPECT_EQ(selection.count(), 2u);
    // The flag counts per call: a2 was added with false, so only a1 is reported. Adding a2 does
    // not move the first node or the cursor off a1 either.
    EXPECT_EQ(notified, std::vector<KwObject*>{&a1});
    EXPECT_EQ(selection.first().getObject(), &a1);
    EXPECT_EQ(selection.getCursor()->getObject(), &a1);
    EXPECT_EQ(Selected(), "button id 11 of card id 1 of stack \"A\"\n"
                          "button id 12 of card id 1 of stack \"A\"");
    selection.raise(&a2);
    EXPECT_EQ(selection.first().getObject(), &a2);
}

TEST_F(SelectionTest, AnotherStackOrANonControlStartsAnewSilently) {
    selection.add(&a1, false);
    // b1 belongs to another stack, so a1 is dropped before b1 goes in, and the notify flag covers
    // b1 alone.
    selection.add(&b1, true);
    EXPECT_FALSE(a1.getState(kKwObjectStateSelected));
    EXPECT_EQ(selection.count(), 1u);
    EXPECT_EQ(notified, std::vector<KwObject*>{&b1}); // nothing for the cleared a1
    selection.replace(&card_b);
    EXPECT_FALSE(b1.getState(kKwObjectStateSelected));
    selection.add(&b1, false); // a card was selected: it goes, though it is of the same stack
    EXPECT_FALSE(card_b.getState(kKwObjectStateSelected));
    EXPECT_EQ(selection.count(), 1u);
}

TEST_F(SelectionTest, ClearRespectsTheLockAndNotifiesTheLast) {
    selection.add(&a1, false);
    selection.add(&a2, false);
    selection.setLocked(true);
    // While locked, even a clear that asks for notification changes nothing: both objects stay
    // listed and selected, and nothing is reported.
    selection.clear(true);
    EXPECT_EQ(selection.count(), 2u);
    EXPECT_TRUE(a1.getState(kKwObjectStateSelected));
    selection.setLocked(false);
    selection.clear(true);
    EXPECT_EQ(selection.count(), 0u);
    EXPECT_FALSE(a2.getState(kKwObjectStateSelected));
    // Two objects were deselected but one notification is sent, for a2, the last in the list.
    EXPECT_EQ(notified, std::vector<KwObject*>{&a2});
    // An empty list still answers first(), with a node that holds no record, so callers test the
    // record before using it.
    EXPECT_EQ(selection.first().getRecord(), nullptr);
}

TEST_F(SelectionTest, RemoveDeselectsAndNotifiesWhenAsked) {
    selection.add(&a1, false);
    selection.add(&a2, false);
    selection.remove(&a1, true);
    EXPECT_FALSE(a1.getState(kKwObjectStateSelected));
    EXPECT_EQ(notified, std::vector<KwObject*>{&a1});
    selection.remove(&a1, true); // no longer selected: nothing
    EXPECT_EQ(notified.size(), 1u);
    EXPECT_EQ(selection.first().getObject(), &a2);
}

// Deleted objects leave their nodes behind, which every walk skips and purge drops; destroying a
// selected object takes it off the list at once.
TEST_F(SelectionTest, DeletedObjectsAreSkippedAndPurged) {
    auto doomed = std::make_unique<TestObject>(kKwObjectTypeButton, "button");
    doomed->setOwner(&card_a);
    selection.add(&a1, false);
    selection.add(doomed.get(), false);
    selection.add(&a2, false);
    doomed->removeReferences(); // out of the tree: its node lingers
    // Three nodes are in the list but only two are counted, because the walk passes over the one
    // whose object was taken out of the tree.
    EXPECT_EQ(selection.count(), 2u);
    EXPECT_EQ(Selected(), "button id 11 of card id 1 of stack \"A\"\n"
                          "button id 12 of card id 1 of stack \"A\"");
    // The purge drops the lingering node while its object still exists; only then is the object
    // freed.
    selection.purge();
    doomed.reset();
    auto dying = std::make_unique<TestObject>(kKwObjectTypeButton, "button");
    dying->setOwner(&card_a);
    selection.add(dying.get(), false);
    // Raised to the front so that its destruction takes away the head of the list; a1 must then
    // become the first.
    selection.raise(dying.get());
    dying.reset(); // the first node goes with its object
    EXPECT_EQ(selection.count(), 2u);
    EXPECT_EQ(selection.first().getObject(), &a1);
}

TEST_F(SelectionTest, AllDeletableAsksEveryObject) {
    // An empty selection answers false, not true for want of an object that objects.
    EXPECT_FALSE(selection.allDeletable());
    selection.add(&a1, false);
    selection.add(&a2, false);
    EXPECT_TRUE(selection.allDeletable());
    Kwexecutionerrors.clear();
    {
        // The guard marks a2 as running a handler until the block ends. a1 can still be deleted,
        // so the false answer shows that the check goes past the first object.
        KwRunningHandlerGuard running(&a2);
        EXPECT_FALSE(selection.allDeletable());
    }
    // The error list is global, so anything the refused check left there is dropped before the
    // next test.
    Kwexecutionerrors.clear();
}

TEST_F(SelectionTest, MoveStartsOnlyWithASelection) {
    // With nothing selected the call is ignored: the start stays at 0 and the duplicate flag stays
    // off, though true was passed.
    selection.beginMove(5, 6, true);
    int16_t x, y;
    selection.getStart(x, y);
    EXPECT_EQ(x, 0);
    EXPECT_FALSE(selection.getDuplicateOnMove());
    selection.add(&a1, false);
    selection.beginMove(5, 6, true);
    selection.getCurrent(x, y);
    EXPECT_EQ(x, 5);
    EXPECT_EQ(y, 6);
    EXPECT_TRUE(selection.getDuplicateOnMove());
}
} // namespace

namespace {
TEST(SelectionListLifetime, DestroyingALockedSelectionStillDeselects) {
    TestObject button(kKwObjectTypeButton, "button");
    {
        // The inner block ends the list's life while the button lives on, so its state can be read
        // afterwards. The destructor has to deselect in spite of the lock, which would stop an
        // ordinary clear.
        KwSelectionList selection;
        selection.add(&button, false);
        selection.setLocked(true);
    }
    EXPECT_FALSE(button.getState(kKwObjectStateSelected));
}
} // namespace
