// A stack's card changes and its operations on the whole card list: the messages of opening and
// of each change, moving, counting, inserting, removing, showing, sorting and finding cards,
// and background editing.
#include "stack_test_support.h"

#include "objects/interface-state.h"
#include "objects/selection-list.h"
#include "script/exec-strings-sort.h"
#include "stacks/card-list.h"
#include "stacks/group.h"

#include <algorithm>

namespace {
// Each test starts with a closed 400 by 300 stack that holds four named cards. The vector `cards`
// keeps the order of creation while the stack's own ring is reordered, so a test can always name
// the same card by its index. Tests act on the stack and then compare `sent`, where the fixture's
// sender records each message as "object:message" followed by its parameters.
struct StackNavigationTest : StackServicesFixture {
    void SetUp() override {
        StackServicesFixture::SetUp();
        Name(stack, "Main");
        stack.applyRect(KwRectangleMake(0, 0, 400, 300));
        for (const char* name : {"one", "two", "three", "four"})
            cards.push_back(AddCard(stack, name));
    }
    void TearDown() override {
        // These are globals that outlive the test, while the cards they can name belong to the
        // `stack` member, which is destroyed after TearDown. Clearing them here keeps the next
        // test from meeting cards that are gone, or a screen lock left over from this one.
        Kwrecent.clear();
        Kwpushedcards.clear();
        Kwlockscreen = 0;
        StackServicesFixture::TearDown();
    }
    // Opens the stack on its first card and forgets the open messages.
    void open() {
        // The card is set while the stack is still closed, so the change itself sends nothing. The
        // messages of opening are then dropped, and a test sees only what it causes.
        stack.setCurrentCard(cards[0]);
        ASSERT_TRUE(stack.openInWindow(stack.getRect(), kKwWindowModeDefault, nullptr));
        sent.clear();
    }
    std::string order() {
        std::string names;
        KwCard* first = stack.getCards();
        KwCard* card = first;
        // The cards form a ring, so the walk ends on meeting the first card again and not on null.
        // The do-while lets the first pass run although `card` equals `first`; the stack must have
        // at least one card.
        do {
            names += (names.empty() ? "" : " ") + NameOf(card);
            card = static_cast<KwCard*>(card->next());
        } while (card != first);
        return names;
    }
    std::string currentName() { return NameOf(stack.getCurrentCard()); }

    KwStack stack;
    std::vector<KwCard*> cards;
};

using Strings = std::vector<std::string>;

TEST_F(StackNavigationTest, OpeningThenEachCardChangeSendsItsMessagesInOrder) {
    auto* background = AddControl<TestGroup>(stack);
    Name(*background, "Bg");
    // The same group is entered on two cards, which makes it a background shared by "one" and
    // "two". "three" and "four" are without it.
    cards[0]->appendEntryForId(background->getId());
    cards[1]->appendEntryForId(background->getId());
    // Background messages carry the group's id as a parameter, recorded after a space; card
    // messages carry none.
    std::string bg = " " + std::to_string(background->getId());
    ASSERT_TRUE(stack.openInWindow(stack.getRect(), kKwWindowModeDefault, nullptr));
    EXPECT_EQ(sent, (Strings{"one:preOpenStack", "one:preOpenBackground" + bg, "one:preOpenCard",
                             "one:openStack", "one:openBackground" + bg, "one:openCard"}));
    EXPECT_EQ(stack.getMode(), kKwWindowModeTopLevel);
    EXPECT_EQ(cards[0]->getRect().width, 400);
    // Each row starts from the card the row before ended on, so their order matters: one to two
    // keeps the background open, two to three closes it, three to three does nothing, and three to
    // one opens it again.
    const struct {
        int card;
        Strings messages;
    } kChanges[] = {
        {1, {"one:closeCard", "two:preOpenCard", "two:openCard"}}, // the background is shared
        {2, {"two:closeCard", "two:closeBackground" + bg, "three:preOpenCard", "three:openCard"}},
        {2, {}}, // the current card: nothing
        {0,
         {"three:closeCard", "one:preOpenBackground" + bg, "one:preOpenCard",
          "one:openBackground" + bg, "one:openCard"}},
    };
    for (const auto& change : kChanges) {
        SCOPED_TRACE(change.card);
        sent.clear();
        EXPECT_TRUE(stack.goToCard(cards[change.card], true, false));
        EXPECT_EQ(sent, change.messages);
        EXPECT_EQ(stack.getCurrentCard(), cards[change.card]);
        // One opening per visit: going to the card that is already current must not raise its
        // count to 2.
        EXPECT_EQ(cards[change.card]->getOpenCount(), 1u);
    }
    EXPECT_EQ(cards[1]->getOpenCount(), 0u);
    // After four changes the screen lock must be back at 0, so a change has to undo any lock it
    // takes.
    EXPECT_EQ(Kwlockscreen, 0);
    stack.close();
    EXPECT_EQ(sent.back(), "one:closeStack");
    EXPECT_EQ(stack.getMode(), kKwWindowModeClosed);
    EXPECT_EQ(cards[0]->getOpenCount(), 0u);
}

// Without an open window goToCard still succeeds and sets the current card, but it sends no
// messages and adds nothing to the list of recent cards.
TEST_F(StackNavigationTest, AClosedStackTakesTheCardWithoutMessages) {
    EXPECT_TRUE(stack.goToCard(cards[2], true, false));
    EXPECT_EQ(currentName(), "three");
    EXPECT_TRUE(sent.empty());
    EXPECT_TRUE(Kwrecent.isEmpty());
}

// The send that fails, and the card a handler goes to instead, for the tests of failures.
struct Redirect {
    // The members are static so that the sender below, a lambda without captures, can reach them.
    // They keep their values after a test, so each use sets what it depends on first.
    static inline std::string failing;
    static inline std::string message_to_move;
    static inline KwStack* stack = nullptr;
    static inline KwCard* to = nullptr;
};

TEST_F(StackNavigationTest, AFailingCloseKeepsTheCardAndAHandlerGoingElsewhereEndsTheChange) {
    open();
    Redirect::stack = &stack;
    Kwstackservices.sendMessage = [](KwObject* object, KwNameRef message, KwParameter*) {
        std::string line = NameOf(object) + ":" + KwNameGetCString(message);
        // This sender replaces the recording one of the fixture and so has to record by itself. It
        // does so before any redirect, which puts the outer message ahead of those the nested
        // change sends.
        StackServicesFixture::current->sent.push_back(line);
        // `to` is emptied by the exchange before the nested goToCard runs, so the redirect happens
        // once, even though the nested change sends its messages through this same lambda.
        if (line == Redirect::message_to_move && Redirect::to != nullptr)
            Redirect::stack->goToCard(std::exchange(Redirect::to, nullptr), true, false);
        return line == Redirect::failing ? kKwExecStatusError : kKwExecStatusNormal;
    };
    // An error from closeCard stops the change at its first step: goToCard answers false, "one"
    // stays current and "two" gets no message at all.
    Redirect::failing = "one:closeCard";
    EXPECT_FALSE(stack.goToCard(cards[1], true, false));
    EXPECT_EQ(currentName(), "one");
    EXPECT_EQ(sent, Strings{"one:closeCard"});

    // The outer change goes from one to two; during two:preOpenCard the handler goes on to three.
    // The nested change closes "two" and opens "three" completely, and the outer one then stops
    // without sending two:openCard. It still answers true, although the stack ends on another card
    // than the one asked for.
    Redirect::failing.clear();
    Redirect::message_to_move = "two:preOpenCard";
    Redirect::to = cards[2];
    sent.clear();
    EXPECT_TRUE(stack.goToCard(cards[1], true, false));
    EXPECT_EQ(currentName(), "three");
    EXPECT_EQ(sent, (Strings{"one:closeCard", "two:preOpenCard", "two:closeCard",
                             "three:preOpenCard", "three:openCard"}));
    // The abandoned card must not stay counted as open: the nested change brought "two" back to 0
    // and "three" to 1.
    EXPECT_EQ(cards[1]->getOpenCount(), 0u);
    EXPECT_EQ(cards[2]->getOpenCount(), 1u);
}

TEST_F(StackNavigationTest, MovingACardToAPosition) {
    // Positions count from 1 and are clamped at both ends: 1, 0 and -5 all put "four" in front,
    // while 4 and 99 both leave it last. Position 2 gives "one four two three", so the number is
    // the place the card has after the move.
    const struct {
        int position;
        const char* order;
    } kCases[] = {{1, "four one two three"}, {0, "four one two three"}, {-5, "four one two three"},
                  {2, "one four two three"}, {3, "one two four three"}, {4, "one two three four"},
                  {99, "one two three four"}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.position);
        stack.moveCardToPosition(cards[3], c.position);
        EXPECT_EQ(order(), c.order);
        // Each row expects to start from "one two three four", so the move is undone before the
        // next one.
        stack.moveCardToPosition(cards[3], 4); // back at the end
    }
}

TEST_F(StackNavigationTest, CountingCardsGroupsAndControls) {
    cards[1]->setMark(true);
    cards[3]->setMark(true);
    auto* group = AddControl<TestGroup>(stack);
    auto* button = AddControl<TestControl>(stack);
    cards[0]->appendEntryForId(group->getId());
    cards[0]->appendEntryForId(button->getId());
    EXPECT_EQ(stack.countObjects(kKwObjectTypeCard, kKwQualifierNone, nullptr), 4u);
    // With an object given, the count stops at that object and includes it, which yields its
    // number: "three" is card 3 of 4.
    EXPECT_EQ(stack.countObjects(kKwObjectTypeCard, kKwQualifierNone, cards[2]), 3u);
    // Only "two" and "four" are marked. The count without an object falls to 2, and the number of
    // "four" changes from 4 to 2 because the unmarked cards are no longer counted.
    stack.setOnlyMarked(true);
    EXPECT_EQ(stack.countObjects(kKwObjectTypeCard, kKwQualifierNone, nullptr), 2u);
    EXPECT_EQ(stack.countObjects(kKwObjectTypeCard, kKwQualifierNone, cards[3]), 2u);
    stack.clearOnlyMarked();
    EXPECT_EQ(stack.countObjects(0x2d, kKwQualifierNone, nullptr), 1u); // the stack's groups
    EXPECT_EQ(stack.countObjects(kKwObjectTypeButton, kKwQualifierNone, nullptr), 1u);
    EXPECT_EQ(stack.countObjects(kKwObjectTypeStack, kKwQualifierNone, nullptr), 0u);
    EXPECT_EQ(stack.findBackgroundByChunk(kKwOrdinalThis, nullptr, kKwObjectTypeGroup), group);
    // The text "1" is taken as a number here and finds the first background, although the test
    // gave the group no such name.
    Owned<__KwString> one(MakeString("1"));
    EXPECT_EQ(stack.findBackgroundByName(one.get()), group);
    EXPECT_EQ(stack.findBackground(group->getId()), group);
    // The id exists in the stack but belongs to a button, and the lookup answers with groups only.
    EXPECT_EQ(stack.findBackground(button->getId()), nullptr);
    // The id passed is that of a card, not of a group: the answer tells whether the button has a
    // place on that card. It was entered on "one" and not on "two".
    EXPECT_TRUE(stack.isObjectInGroup(cards[0]->getId(), button));
    EXPECT_FALSE(stack.isObjectInGroup(cards[1]->getId(), button));
}

TEST_F(StackNavigationTest, ClipsByOrdinalNumberIdAndName) {
    TestClip* clips[3];
    for (int i = 0; i < 3; i++) {
        clips[i] = new TestClip;
        // The names are "a", "b" and "c", so that a name can't be confused with a number in the
        // lookups below.
        Name(*clips[i], std::string(1, char('a' + i)).c_str());
        stack.appendAudioClip(clips[i]);
    }
    std::string second_id = std::to_string(clips[1]->getId());
    // Position ordinals count from the first clip, so first + 2 is the third, and the tenth of
    // three is null. "Next" yields null for clips. Lookup by id needs a number, so "b" fails even
    // though a clip has that name. Lookup by name tries a number as a position: "2" is the second
    // clip, "0" is none, and "c" is matched as a name.
    const struct {
        uint32_t ordinal;
        const char* value;
        KwObject* clip;
    } kCases[] = {
        {kKwOrdinalFirst, nullptr, clips[0]},
        {kKwOrdinalFirst + 2, nullptr, clips[2]},
        {kKwOrdinalTenth, nullptr, nullptr},
        {kKwOrdinalLast, nullptr, clips[2]},
        {kKwOrdinalMiddle, nullptr, clips[1]},
        {kKwOrdinalNext, nullptr, nullptr},
        {kKwOrdinalById, second_id.c_str(), clips[1]},
        {kKwOrdinalById, "b", nullptr},
        {kKwOrdinalByName, "2", clips[1]},
        {kKwOrdinalByName, "0", nullptr},
        {kKwOrdinalByName, "c", clips[2]},
        {kKwOrdinalByName, "z", nullptr},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(std::to_string(c.ordinal) + " " + (c.value != nullptr ? c.value : ""));
        // Rows without a value pass null, which the position ordinals accept.
        Owned<__KwString> value(c.value != nullptr ? MakeString(c.value) : nullptr);
        EXPECT_EQ(stack.getClipByOrdinal(c.ordinal, value.get(), kKwObjectTypeAudioClip), c.clip);
    }
    // The type is part of the lookup: three audio clips don't make a first video clip.
    EXPECT_EQ(stack.getClipByOrdinal(kKwOrdinalFirst, nullptr, kKwObjectTypeVideoClip), nullptr);
}

TEST_F(StackNavigationTest, InsertingGoesAfterTheCurrentCardAndRemovingNeverLeavesNone) {
    open();
    stack.setCurrentCard(cards[0]);
    // The card is made outside the stack, so it needs an id from the stack's counter before it is
    // inserted.
    auto* inserted = new KwCard;
    inserted->assignId(stack.newObjectId());
    Name(*inserted, "new");
    EXPECT_EQ(stack.insertCard(inserted), kKwExecStatusNormal);
    EXPECT_EQ(order(), "one new two three four");
    EXPECT_EQ(sent.back(), "new:newCard");
    EXPECT_EQ(currentName(), "new");
    // The card is also put on the list of pushed cards, so that the check below can show that
    // removing a card takes it off that list.
    Kwpushedcards.pushFront(inserted);

    stack.removeCard(inserted); // the current card: the stack goes to the next one first
    // removeCard only detaches the card. It belongs to the caller afterwards, who has to delete
    // it.
    delete inserted;
    EXPECT_EQ(currentName(), "two");
    EXPECT_EQ(order(), "one two three four");
    EXPECT_TRUE(Kwpushedcards.isEmpty());
    // "two" is left as the only card, so the next removal would empty the stack.
    for (int i : {0, 2, 3}) {
        stack.removeCard(cards[i]);
        delete cards[i];
    }
    KwCard* last = cards[1];
    stack.removeCard(last);
    delete last;
    ASSERT_NE(stack.getCards(), nullptr); // a new card from the template took its place
    EXPECT_TRUE(stack.getCards()->isLone());
    EXPECT_EQ(stack.getCurrentCard(), stack.getCards());
    // The stack is still open, so the replacement card is opened too and not merely made current.
    EXPECT_EQ(stack.getCards()->getOpenCount(), 1u);
}

TEST_F(StackNavigationTest, StepCardsGoesRoundAndOnlyMarkedSkipsUnmarkedCards) {
    open();
    stack.removeCard(cards[3]);
    delete cards[3];
    KwExecContext ctxt(nullptr, nullptr, nullptr);
    // Counts the cards shown by their openCard messages and keeps only the name before the colon:
    // "two:openCard" gives "two".
    auto shown = [&](uint32_t count) {
        sent.clear();
        stack.stepCards(ctxt, count);
        Strings opened;
        for (const std::string& line : sent)
            if (line.ends_with(":openCard"))
                opened.push_back(line.substr(0, line.find(':')));
        return opened;
    };
    // Three cards are left and "one" is current. Five steps go round the ring past its end and
    // stop on "three", which is where the next call starts.
    EXPECT_EQ(shown(5), (Strings{"two", "three", "one", "two", "three"}));
    cards[1]->setMark(true);
    stack.setOnlyMarked(true);
    EXPECT_EQ(shown(2), (Strings{"two"})); // the one marked card, shown from another: once
    // Stepping must leave the stack's setting for marked cards as it found it.
    EXPECT_TRUE(stack.getState(kKwStackStateOnlyMarked));
    cards[1]->setMark(false);
    EXPECT_EQ(shown(3), Strings{}); // no card passes: the walk ends after one round
    EXPECT_EQ(shown(0), Strings{});
    EXPECT_EQ(ctxt.getStatus(), kKwExecStatusNormal);
}

// A key expression: the card's name as a number, the name "x" none.
class CardNameKey : public KwExpression {
  public:
    explicit CardNameKey(KwStack& stack) : stack_(stack) {}
    void eval(KwExecContext&, KwExecValue& r_value) override {
        // The key sees a card only through the stack's current card, so a sort must make each card
        // current before it evaluates the key. The string is retained because the result holds a
        // reference of its own next to the one the name keeps.
        KwExecValueSetValueRef(r_value,
                               KwValueRetain(KwNameGetString(stack_.getCurrentCard()->getName())));
    }

  private:
    KwStack& stack_;
};

TEST_F(StackNavigationTest, SortingMarkedCardsKeysTheUnmarkedOnesLowestAndKeepsTheVisitOrder) {
    for (auto [card, name, marked] :
         {std::tuple{0, "2", true}, {1, "9", false}, {2, "1", true}, {3, "5", false}}) {
        Name(*cards[card], name);
        cards[card]->setMark(marked);
    }
    KwExecContext ctxt(nullptr, nullptr, nullptr);
    CardNameKey key(stack);
    // Unmarked cards share the lowest key, and equal keys keep the order of the visit, which
    // starts at the current card. From "2" the visit is 2 9 1 5, so ascending gives "9 5 1 2";
    // from "1" it is 1 5 2 9, which gives "5 9 1 2". Descending puts the unmarked cards last but
    // doesn't reverse them: "2 1 9 5". Without the restriction to marked cards all four are sorted
    // by their number.
    const struct {
        int current;
        uint32_t direction;
        bool marked_only;
        const char* order;
    } kCases[] = {
        {0, kKwSortAscending, true, "9 5 1 2"},  {0, kKwSortDescending, true, "2 1 9 5"},
        {2, kKwSortAscending, true, "5 9 1 2"},  {2, kKwSortDescending, true, "2 1 5 9"},
        {0, kKwSortAscending, false, "1 2 5 9"}, {0, kKwSortDescending, false, "9 5 2 1"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(std::to_string(c.current) + " " + std::to_string(c.direction));
        // Every sort leaves the ring reordered. Placing the cards from the front to the back
        // restores it, since a later move doesn't disturb the places already filled.
        for (int i = 0; i < 4; i++)
            stack.moveCardToPosition(cards[i], i + 1); // the original order
        stack.setCurrentCard(cards[c.current]);
        EXPECT_TRUE(stack.sortCards(ctxt, c.direction, kKwSortTypeNumeric, &key, c.marked_only));
        EXPECT_EQ(order(), c.order);
        // After a sort the stack shows the first card of the new order, whichever card was current
        // before.
        EXPECT_EQ(stack.getCurrentCard(), stack.getCards());
    }
    EXPECT_FALSE(stack.sortCards(ctxt, kKwSortAscending, kKwSortTypeNumeric, nullptr, false));
}

// A field of one line of text; it finds a word once, and again only after it when continuing.
class TestField : public KwFieldBase {
  public:
    explicit TestField(const char* text) : text_(text) {}
    KwCardControl* cloneControl() const override { return new TestField(*this); }
    bool findText(KwExecContext&, uint32_t mode, KwStringRef text, uint32_t, bool continuing,
                  bool) override {
        std::string word = TextOf(text);
        // When continuing, the search starts one character after the last hit. "apple" in "apple
        // pie" was found at 0, so the next search starts at 1 and fails, which sends the stack on
        // to another card.
        size_t from = continuing ? found_ + 1 : 0;
        size_t at = mode == 2 ? (text_ == word ? 0 : std::string::npos) : text_.find(word, from);
        if (at == std::string::npos)
            return false;
        found_ = at;
        // The global found field tells a later find where the last hit was; without it the stack
        // couldn't continue from there.
        Kwfoundfield.setObject(this);
        return true;
    }
    void showFound() override { shown++; }
    void clearFound() override { cleared++; }
    int shown = 0, cleared = 0;

  private:
    std::string text_;
    size_t found_ = 0;
};

TEST_F(StackNavigationTest, FindLooksAcrossTheCardsFromTheCurrentOneAndContinues) {
    const char* texts[] = {"apple pie", "cherry", "apple tart", "pear"};
    for (int i = 0; i < 4; i++)
        cards[i]->appendEntryForId(AddControl<TestField>(stack, texts[i])->getId());
    open();
    KwExecContext ctxt(nullptr, nullptr, nullptr);
    auto find = [&](const char* text, uint32_t mode) {
        Owned<__KwString> what(MakeString(text));
        stack.find(ctxt, mode, what.get(), nullptr);
        return currentName();
    };
    EXPECT_EQ(find("apple", 1), "one");
    // The field on "one" has no second "apple", so the search moves on to "apple tart" on "three".
    // The third call finds nothing more there, goes round past "four" and comes back to "one".
    EXPECT_EQ(find("apple", 1), "three"); // after the text found last
    EXPECT_EQ(find("apple", 1), "one");
    // Mode 1 splits the text into words, and their order doesn't matter. "one" has "apple" but not
    // "tart", so only "three" matches.
    EXPECT_EQ(find("tart apple", 1), "three"); // every word on one card
    EXPECT_EQ(find("apple tart", 2), "three"); // the whole text as one piece
    // A text found nowhere leaves the current card as it was.
    EXPECT_EQ(find("zzz", 1), "three");
    // The global still names a field of this stack, which is destroyed at the end of the test.
    Kwfoundfield.reset();
    std::vector<KwStringRef> words;
    // Leading, doubled and trailing spaces must not produce empty words: mode 1 gives "big", "red"
    // and "dog", while mode 5 keeps the whole text as one piece.
    Owned<__KwString> spaced(MakeString("  big  red dog "));
    ASSERT_TRUE(KwStack::splitFindText(spaced.get(), 1, words));
    EXPECT_EQ(words.size(), 3u);
    // The caller holds a reference to each word and has to release it.
    for (KwStringRef word : words)
        KwValueRelease(word);
    words.clear();
    ASSERT_TRUE(KwStack::splitFindText(spaced.get(), 5, words));
    EXPECT_EQ(words.size(), 1u);
    for (KwStringRef word : words)
        KwValueRelease(word);
}

// A condition: whether the current card's name is in the text.
class CardNameIn : public KwExpression {
  public:
    CardNameIn(KwStack& stack, std::string names) : stack_(stack), names_(std::move(names)) {}
    void eval(KwExecContext&, KwExecValue& r_value) override {
        // The name is searched for as a substring, so a card whose name is part of a listed one
        // would match as well. The four names used here don't contain each other.
        std::string name = KwNameGetCString(stack_.getCurrentCard()->getName());
        KwExecValueSetValueRef(
            r_value, KwValueRetain(names_.find(name) != std::string::npos ? kKwTrue : kKwFalse));
    }

  private:
    KwStack& stack_;
    std::string names_;
};

TEST_F(StackNavigationTest, MarkingByAConditionOrAFoundTextLeavesTheCurrentCard) {
    open();
    // "three" is made current and its messages are dropped, so that the final checks show both
    // that the card is unchanged and that marking itself sent nothing.
    stack.goToCard(cards[2], true, false);
    sent.clear();
    KwExecContext ctxt(nullptr, nullptr, nullptr);
    // One digit for each card in order of creation: "1001" means that "one" and "four" are marked.
    auto marks = [&] {
        std::string marked;
        for (KwCard* card : cards)
            marked += card->isMarked() ? "1" : "0";
        return marked;
    };
    CardNameIn condition(stack, "one four");
    stack.setMarkOnCards(ctxt, &condition, true);
    EXPECT_EQ(marks(), "1001");
    // Without a condition the mark is set on every card.
    stack.setMarkOnCards(ctxt, nullptr, true);
    EXPECT_EQ(marks(), "1111");
    // Clearing touches only the cards that meet the condition; "two" and "three" keep their marks.
    stack.setMarkOnCards(ctxt, &condition, false);
    EXPECT_EQ(marks(), "0110");

    const char* texts[] = {"red fox", "blue", "red hen", "fox"};
    for (int i = 0; i < 4; i++)
        cards[i]->appendEntryForId(AddControl<TestField>(stack, texts[i])->getId());
    Owned<__KwString> fox(MakeString("fox"));
    // "fox" is on "one" and "four", whose marks are added to those of "two" and "three". Clearing
    // by "red" then takes the marks from "one" and "three", which leaves "0101".
    stack.markCardsByFind(ctxt, 1, fox.get(), nullptr, true);
    EXPECT_EQ(marks(), "1111");
    Owned<__KwString> red(MakeString("red"));
    stack.markCardsByFind(ctxt, 1, red.get(), nullptr, false);
    EXPECT_EQ(marks(), "0101");
    EXPECT_EQ(currentName(), "three");
    EXPECT_TRUE(sent.empty()); // no card was opened or closed
    EXPECT_EQ(ctxt.getStatus(), kKwExecStatusNormal);
}

TEST_F(StackNavigationTest, BackgroundEditingShowsTheGroupOnAScratchCardAndKeepsItsLayerOrder) {
    auto* group = new KwGroup;
    group->assignId(stack.newObjectId());
    group->setOwner(&stack);
    stack.appendControl(group);
    auto* first = new TestControl;
    auto* second = new TestControl;
    for (TestControl* child : {first, second}) {
        child->assignId(stack.newObjectId());
        // Inserting with null appends the child, so the group holds `first` at the bottom and
        // `second` above it.
        group->insertChild(child, nullptr);
    }
    cards[1]->appendEntryForId(group->getId());
    open();
    stack.goToCard(cards[1], true, false);
    uint32_t card_id = cards[1]->getId();

    stack.startEditingGroup(group);
    ASSERT_TRUE(stack.isEditingGroup());
    // During editing the stack's ring is the scratch card alone, under the id of the card it
    // stands for. Looking up the last card still reaches the real cards, so getCards() and the
    // lookup by chunk differ here.
    KwCard* scratch = stack.getCards();
    EXPECT_TRUE(scratch->isLone());
    EXPECT_EQ(scratch->getId(), card_id);
    EXPECT_EQ(stack.getCardByChunk(kKwOrdinalLast, nullptr, kKwObjectTypeCard), cards[3]);
    ASSERT_TRUE(scratch->relayer(second, 1)); // the second child to the bottom

    stack.stopEditingGroup();
    EXPECT_FALSE(stack.isEditingGroup());
    EXPECT_EQ(currentName(), "two");
    EXPECT_EQ(order(), "one two three four");
    // The new layer order made on the scratch card has been carried back into the group, the
    // children belong to the group again, and the ring of real cards is in place with "two"
    // current.
    EXPECT_EQ(group->getControls(), second);
    EXPECT_EQ(group->getControls()->next(), first);
    EXPECT_EQ(first->getOwner(), group);
}

TEST_F(StackNavigationTest, UngroupingPutsTheChildrenOnTheCardInThePlaceOfTheGroup) {
    auto* below = AddControl<TestControl>(stack);
    auto* group = new KwGroup;
    group->assignId(stack.newObjectId());
    group->setOwner(&stack);
    stack.appendControl(group);
    auto* above = AddControl<TestControl>(stack);
    auto* first = new TestControl;
    auto* second = new TestControl;
    first->assignId(stack.newObjectId());
    second->assignId(below->getId()); // a duplicate: renumbered when it leaves the group
    for (TestControl* child : {first, second})
        group->insertChild(child, nullptr);
    // The entries are made in layer order, with the group between two other controls, so that the
    // place its children take can be seen.
    for (KwObject* control : {static_cast<KwObject*>(below), static_cast<KwObject*>(group),
                              static_cast<KwObject*>(above)})
        cards[0]->appendEntryForId(control->getId());
    open();

    // Renumbering the duplicate prints a line to stderr; it is captured to check the text and to
    // keep it out of the test output.
    testing::internal::CaptureStderr();
    ASSERT_TRUE(stack.ungroup(group));
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "ERROR: found duplicate id " + std::to_string(below->getId()) + "\n");
    EXPECT_NE(second->getId(), below->getId());
    EXPECT_EQ(group->getControls(), nullptr);
    EXPECT_FALSE(cards[0]->hasEntryForId(group->getId()));
    std::vector<KwObject*> in_order;
    // The controls form a ring as well. The test for an empty vector lets the first pass run,
    // since the walk starts on the very node it ends on.
    for (KwListNode* node = stack.getControls(); in_order.empty() || node != stack.getControls();
         node = node->next())
        in_order.push_back(static_cast<KwObject*>(node));
    EXPECT_EQ(in_order, (std::vector<KwObject*>{below, first, second, above}));
    for (TestControl* child : {first, second}) {
        EXPECT_EQ(child->getOwner(), cards[0]); // the open card holds its controls
        EXPECT_TRUE(cards[0]->hasEntryForId(child->getId()));
    }
    // Ungrouping detaches the emptied group without destroying it. A second call answers false
    // because no card entry is left, and the test deletes the group itself.
    EXPECT_FALSE(stack.ungroup(group)); // no longer on the card
    delete group;
}
} // namespace
