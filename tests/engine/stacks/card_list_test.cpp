// The recent-card and pushed-card lists: recording shown cards, the trim to 32, walking back and
// forth without reordering, push and pop, and forgetting deleted cards and stacks.
#include "stack_test_support.h"

#include "objects/interface-state.h"
#include "stacks/card-list.h"

namespace {
// The 40 cards are eight more than the 32 that a trim keeps, so pushing them all makes the trim
// visible. The cards belong to the stack, and the tests push them by pointer.
struct CardListTest : StackServicesFixture {
    void SetUp() override {
        StackServicesFixture::SetUp();
        Name(stack, "Main");
        for (int i = 0; i < 40; i++)
            cards.push_back(AddCard(stack, ("c" + std::to_string(i)).c_str()));
        home = &stack;
        // The lambda captures nothing, so it reaches the stack through the static home. SetUp has
        // to set home each time, because every test gets a new fixture and so a new stack.
        Kwstackservices.getFirstStack = [] { return home; };
    }
    void TearDown() override {
        // Both lists are emptied while the stack and its cards still exist. Kwrecent and
        // Kwlockrecent outlive the fixture, so a lock left on would stop the next test from
        // recording.
        list.clear();
        Kwrecent.clear();
        Kwlockrecent = false;
        StackServicesFixture::TearDown();
    }
    // The short names of the list's cards in ring order, newest first.
    std::string names() {
        // Listing is more than a read: it also trims the list, so a test that wants the untrimmed
        // count must take it before calling this.
        Owned<__KwString> text;
        EXPECT_TRUE(list.getRecentNames(nullptr, kKwNameFormShortName, text.out()));
        std::string lines = TextOf(text.get());
        std::replace(lines.begin(), lines.end(), '\n', ' ');
        return lines;
    }
    std::string nameOf(KwCard* card) { return card != nullptr ? NameOf(card) : "none"; }

    static inline KwStack* home = nullptr;
    KwStack stack;
    std::vector<KwCard*> cards;
    KwCardList list;
};

TEST_F(CardListTest, ACardShownTwiceInARowIsRecordedOnce) {
    list.push(cards[0]);
    list.push(cards[0]);
    list.push(cards[1]);
    list.push(cards[0]);
    // The second c0 equals the newest entry and is dropped. The last c0 counts, since c1 came
    // between.
    EXPECT_EQ(list.getCount(), 3);
    EXPECT_EQ(names(), "c0 c1 c0");
}

TEST_F(CardListTest, PushesTrimTo32BeforeAddingAndListingTrimsAgain) {
    for (KwCard* card : cards)
        list.push(card);
    // Each push trims to 32 and then adds one, so from the 33rd push on the count stays 33. After
    // 40 pushes the list holds c39 down to c7.
    EXPECT_EQ(list.getCount(), 33);
    std::string listed = names();
    EXPECT_EQ(list.getCount(), 32);
    EXPECT_EQ(listed.substr(0, 8), "c39 c38 ");
    EXPECT_EQ(listed.substr(listed.rfind(' ') + 1), "c8"); // c7, the oldest, is gone
}

TEST_F(CardListTest, NothingIsRecordedWhileRecentIsLocked) {
    Kwlockrecent = true;
    list.push(cards[0]);
    EXPECT_TRUE(list.isEmpty());
}

TEST_F(CardListTest, GoingBackAndForthMovesOnlyTheCurrentPlace) {
    for (int i = 0; i < 4; i++)
        list.push(cards[i]);
    std::string before = names();
    EXPECT_EQ(before, "c3 c2 c1 c0");
    // Traced on the ring c3 c2 c1 c0, starting at c3: -1 goes one older to c2, -2 reaches c0, -1
    // wraps to c3, 1 wraps back to c0, 1 goes newer to c1, and 0 stays there.
    const struct {
        int step;
        const char* reached;
    } kSteps[] = {{-1, "c2"}, {-2, "c0"}, {-1, "c3"}, {1, "c0"}, {1, "c1"}, {0, "c1"}};
    for (const auto& s : kSteps) {
        SCOPED_TRACE(s.step);
        list.goRelative(s.step);
        EXPECT_EQ(nameOf(static_cast<KwCard*>(stack.getCurrentCard())), s.reached);
        EXPECT_EQ(nameOf(list.getRelativeCard(0)), s.reached);
    }
    list.goEnd(true);
    EXPECT_EQ(nameOf(static_cast<KwCard*>(stack.getCurrentCard())), "c0");
    list.goEnd(false);
    EXPECT_EQ(nameOf(static_cast<KwCard*>(stack.getCurrentCard())), "c3");
    list.goRelative(-1);
    EXPECT_EQ(list.getCount(), 4); // the walk itself records nothing new
    EXPECT_EQ(Kwdefaultstack.getObject(), &stack);
}

TEST_F(CardListTest, PopGivesThePushedCardsInReverseThenTheHomeCard) {
    stack.setCurrentCard(cards[7]);
    list.pushFront(cards[1]);
    list.pushFront(cards[2]);
    list.pushFront(nullptr); // nothing to push
    EXPECT_EQ(nameOf(list.pop()), "c2");
    EXPECT_EQ(nameOf(list.pop()), "c1");
    // With both pushed cards used up, pop falls back to the current card of the stack that
    // getFirstStack returns. That fallback is not consumed, so a further pop gives c7 again.
    EXPECT_EQ(nameOf(list.pop()), "c7");
    EXPECT_EQ(nameOf(list.pop()), "c7");
}

TEST_F(CardListTest, DeletedCardsAndRemovedStacksLeaveTheList) {
    for (int i = 0; i < 3; i++)
        list.push(cards[i]);
    list.removeCard(cards[0]); // the oldest: the newest becomes where start goes
    EXPECT_EQ(names(), "c2 c1");
    list.goEnd(true);
    EXPECT_EQ(nameOf(static_cast<KwCard*>(stack.getCurrentCard())), "c2");

    // This stack dies at the end of the test body, before TearDown clears the list, so its cards
    // have to leave the list first.
    KwStack other;
    KwCard* gone = AddCard(other, "gone");
    list.push(gone);
    KwCard* deleted = AddCard(other, "deleted");
    list.push(deleted);
    delete deleted; // its handle reads empty: the node is purged by the next walk
    EXPECT_EQ(list.getRelativeCard(0), nullptr);
    EXPECT_EQ(names(), "gone c2 c1");
    list.removeStack(&other);
    EXPECT_EQ(names(), "c2 c1");
    EXPECT_EQ(list.getCount(), 2);
}
} // namespace
