// A card's controls through its layers: numbers by kind and through groups, ordinals, ids and
// names, the HyperCard qualifiers, shared backgrounds, the selected button and relayering.
#include "stacks/card.h"

#include "base/engine-settings.h"
#include "stack_test_support.h"
#include "stacks/group.h"

namespace {
// A button in a radio family, hilited on the cards listed.
class TestButton : public TestControl {
  public:
    TestButton() : TestControl(kKwObjectTypeButton) {}
    uint16_t getFamily() const override { return family; }
    bool getHiliteForCard(uint32_t card_id) const override {
        return std::find(hilited.begin(), hilited.end(), card_id) != hilited.end();
    }
    uint16_t family = 0;
    std::vector<uint32_t> hilited;
};

struct CardLayersTest : StackServicesFixture {
    void SetUp() override {
        StackServicesFixture::SetUp();
        card = AddCard(stack, "C");
    }
    void TearDown() override {
        Kwrelayergroupedcontrols = false;
        StackServicesFixture::TearDown();
    }
    TestControl* OnCard(KwCard* on, KwObjectTypeCode type = kKwObjectTypeButton) {
        auto* control = AddControl<TestControl>(stack, type);
        on->insertObject(control);
        return control;
    }
    // A group on the stack's control list, on the card, holding the controls given.
    KwGroup* GroupOnCard(KwCard* on, bool background, std::vector<KwCardControl*> children) {
        auto* group = AddControl<KwGroup>(stack);
        group->setFlag(!background, kKwGroupFlagNotBackground);
        group->setFlag(background, kKwGroupFlagShared);
        for (KwCardControl* child : children) {
            child->assignId(stack.newObjectId());
            group->appendAndOpenControl(child);
        }
        on->insertObject(group);
        return group;
    }
    uint32_t Number(KwObject* control, KwObjectTypeCode type = kKwObjectTypeAnyControl) {
        uint32_t number = 0;
        EXPECT_TRUE(card->getObjectNumber(type, kKwQualifierNone, control, number, false));
        return number;
    }

    KwStack stack;
    KwCard* card = nullptr;
};

TEST_F(CardLayersTest, TheMiddleOfFiveOrOfFourButtonsIsButtonThree) {
    std::vector<TestControl*> buttons;
    for (int i = 0; i < 5; i++)
        buttons.push_back(OnCard(card));
    EXPECT_EQ(card->findObjectByOrdinal(kKwOrdinalMiddle, kKwObjectTypeButton, 0), buttons[2]);
    card->removeObject(buttons[4], true);
    EXPECT_EQ(card->findObjectByOrdinal(kKwOrdinalMiddle, kKwObjectTypeButton, 0), buttons[2]);
    EXPECT_EQ(card->findObjectByOrdinal(kKwOrdinalLast, kKwObjectTypeButton, 0), buttons[3]);
    EXPECT_EQ(card->findObjectByOrdinal(kKwOrdinalFirst + 1, kKwObjectTypeButton, 0), buttons[1]);
    EXPECT_EQ(card->findObjectByOrdinal(kKwOrdinalNext, kKwObjectTypeButton, 0), nullptr);
    KwObject* any = card->findObjectByOrdinal(kKwOrdinalAny, kKwObjectTypeButton, 0);
    EXPECT_TRUE(any == buttons[0] || any == buttons[1] || any == buttons[2] || any == buttons[3]);
}

TEST_F(CardLayersTest, ControlsAreNumberedByLayerAndByKindThroughGroups) {
    TestControl* b1 = OnCard(card);
    auto* f1 = new TestControl(kKwObjectTypeField);
    auto* b2 = new TestControl(kKwObjectTypeButton);
    KwGroup* group = GroupOnCard(card, false, {f1, b2});
    TestControl* f2 = OnCard(card, kKwObjectTypeField);
    KwObject* layers[] = {b1, group, f1, b2, f2};
    for (int32_t n = 1; n <= 5; n++) {
        EXPECT_EQ(card->getControlByNumber(n), layers[n - 1]) << n;
        EXPECT_EQ(Number(layers[n - 1]), uint32_t(n));
    }
    EXPECT_EQ(card->getControlByNumber(0), nullptr);
    EXPECT_EQ(card->getControlByNumber(6), nullptr);
    EXPECT_EQ(card->getControlByNumber(65536), nullptr);
    EXPECT_EQ(card->findObjectByNumber(2, kKwObjectTypeField, 0), f2);
    EXPECT_EQ(card->findObjectByNumber(2, kKwObjectTypeButton, 0), b2);
    EXPECT_EQ(card->findObjectByNumber(1, kKwObjectTypeGroup, 0), group);
    EXPECT_EQ(card->findObjectByNumber(3, kKwObjectTypeButton, 0), nullptr);
    EXPECT_EQ(card->findObjectByNumber(1, kKwObjectTypeCard, 0), nullptr);
    EXPECT_EQ(Number(f2, kKwObjectTypeField), 2u);
    uint32_t count = 0;
    EXPECT_TRUE(card->getObjectNumber(kKwObjectTypeButton, 0, nullptr, count, false));
    EXPECT_EQ(count, 2u);
}

TEST_F(CardLayersTest, NumbersFollowEveryChangeOfTheLayers) {
    TestControl* a = OnCard(card);
    TestControl* b = OnCard(card);
    auto* inner = new TestControl(kKwObjectTypeButton);
    KwGroup* group = GroupOnCard(card, false, {inner});
    EXPECT_EQ(card->findObjectByNumber(3, kKwObjectTypeButton, 0), inner);
    card->relayerChild(b, a); // b goes below a
    EXPECT_EQ(card->getControlByNumber(1), b);
    group->removeControl(inner, true);
    EXPECT_EQ(card->findObjectByNumber(3, kKwObjectTypeButton, 0), nullptr);
    group->appendAndOpenControl(inner);
    EXPECT_EQ(card->getControlByNumber(4), inner);
    card->removeObject(a, true);
    stack.removeControl(a);
    a->removeReferences();
    delete a; // a deleted control leaves the numbering at once
    EXPECT_EQ(card->getControlByNumber(2), group);
}

TEST_F(CardLayersTest, ControlsAreFoundByNameAndById) {
    TestControl* a = OnCard(card);
    Name(*a, "Alpha");
    auto* inner = new TestControl(kKwObjectTypeField);
    GroupOnCard(card, false, {inner});
    Name(*inner, "Inner");
    Owned<__KwName> alpha(MakeName("Alpha"));
    Owned<__KwName> quoted(MakeName("field \"Inner\""));
    Owned<__KwName> two(MakeName("2"));
    EXPECT_EQ(card->findObjectByName(alpha.get(), kKwObjectTypeButton, 0), a);
    EXPECT_EQ(card->findObjectByName(alpha.get(), kKwObjectTypeField, 0), nullptr);
    EXPECT_EQ(card->findObjectByName(quoted.get(), kKwObjectTypeField, 0), inner);
    EXPECT_EQ(card->findObjectByName(two.get(), kKwObjectTypeAnyControl, 0),
              card->getControlByNumber(2));
    EXPECT_EQ(card->findObjectById(inner->getId(), kKwObjectTypeField, 0), inner);
    EXPECT_EQ(card->findObjectById(inner->getId(), kKwObjectTypeButton, 0), nullptr);
    Owned<__KwString> hex(MakeString(("0x" +
                                      [](uint32_t id) {
                                          char text[16];
                                          snprintf(text, sizeof text, "%x", id);
                                          return std::string(text);
                                      }(a->getId()))
                                         .c_str()));
    Owned<__KwString> junk(MakeString("12a"));
    EXPECT_EQ(card->findObject(kKwOrdinalById, hex.get(), kKwObjectTypeAnyControl, 0), a);
    EXPECT_EQ(card->findObject(kKwOrdinalById, junk.get(), kKwObjectTypeAnyControl, 0), nullptr);
    Owned<__KwString> name(MakeString("Alpha"));
    EXPECT_EQ(card->findObject(kKwOrdinalByName, name.get(), kKwObjectTypeButton, 0), a);
}

TEST_F(CardLayersTest, AnIdCachedForAControlOnAnotherCardIsNotAnsweredHere) {
    KwCard* other = AddCard(stack, "D");
    TestControl* there = OnCard(other);
    there->setOwner(other);
    stack.cacheObject(there);
    EXPECT_EQ(card->findObjectById(there->getId(), kKwObjectTypeButton, 0), nullptr);
    TestControl* here = OnCard(card);
    EXPECT_EQ(card->findObjectById(here->getId(), kKwObjectTypeButton, 0), here);
    EXPECT_EQ(stack.findCachedObject(here->getId()), here); // a walk's answer is cached
}

TEST_F(CardLayersTest, HyperCardAddressingLooksForFieldsInBackgroundsOnly) {
    stack.setFlag(true, kKwStackFlagHcAddressing);
    TestControl* card_field = OnCard(card, kKwObjectTypeField);
    auto* bg_field = new TestControl(kKwObjectTypeField);
    KwGroup* background = GroupOnCard(card, true, {bg_field});
    KwGroup* plain = GroupOnCard(card, false, {});
    EXPECT_EQ(card->findObjectByNumber(1, kKwObjectTypeField, 0), bg_field);
    EXPECT_EQ(card->findObjectByNumber(1, kKwObjectTypeField, kKwQualifierCard), card_field);
    EXPECT_EQ(card->findObjectByNumber(2, kKwObjectTypeField, kKwQualifierCard), nullptr);
    EXPECT_EQ(card->findObjectByNumber(1, kKwObjectTypeButton, kKwQualifierBackground), nullptr);
    // Groups are counted whether they are backgrounds or not.
    EXPECT_EQ(card->findObjectByNumber(1, kKwObjectTypeGroup, 0), background);
    EXPECT_EQ(card->findObjectByNumber(2, kKwObjectTypeGroup, kKwQualifierBackground), plain);
    // Without HyperCard addressing no qualifier means every entry.
    stack.setFlag(false, kKwStackFlagHcAddressing);
    EXPECT_EQ(card->findObjectByNumber(1, kKwObjectTypeField, 0), card_field);
}

TEST_F(CardLayersTest, ABackgroundOnTwoCardsIsOneObjectThatPointsToTheCardSearched) {
    KwCard* other = AddCard(stack, "D");
    auto* field = new TestControl(kKwObjectTypeField);
    KwGroup* background = GroupOnCard(card, true, {field});
    other->appendEntryForId(background->getId());
    EXPECT_EQ(other->findObjectByNumber(1, kKwObjectTypeField, 0), field);
    EXPECT_EQ(background->getOwner(), other);
    EXPECT_EQ(card->findObjectByNumber(1, kKwObjectTypeField, 0), field);
    EXPECT_EQ(background->getOwner(), card);
    uint32_t cards = 0;
    EXPECT_TRUE(background->count(kKwObjectTypeCard, nullptr, cards));
    EXPECT_EQ(cards, 2u);
}

TEST_F(CardLayersTest, TheSelectedButtonIsNamedByItsNumberOnTheCurrentCard) {
    OnCard(card);
    auto* radio = AddControl<TestButton>(stack);
    card->insertObject(radio);
    radio->family = 2;
    radio->hilited = {card->getId()};
    Owned<__KwString> found, other_family, in_backgrounds;
    card->getSelectedButton(2, false, found.out());
    EXPECT_EQ(TextOf(found.get()), "card button 2");
    card->getSelectedButton(1, false, other_family.out());
    EXPECT_EQ(other_family.get(), nullptr);
    card->getSelectedButton(2, true, in_backgrounds.out());
    EXPECT_EQ(in_backgrounds.get(), nullptr);
}

// An open card with four buttons a, b, c, d from the bottom.
struct RelayerTest : CardLayersTest {
    void SetUp() override {
        CardLayersTest::SetUp();
        for (auto** control : {&a, &b, &c, &d})
            *control = OnCard(card);
        card->open();
    }
    void TearDown() override {
        card->close();
        CardLayersTest::TearDown();
    }
    std::vector<KwObject*> Layers() {
        std::vector<KwObject*> layers;
        for (int32_t n = 1; KwObject* control = card->getControlByNumber(n); n++)
            layers.push_back(control);
        return layers;
    }
    TestControl *a = nullptr, *b = nullptr, *c = nullptr, *d = nullptr;
};

TEST_F(RelayerTest, AControlMovesToTheLayerAsked) {
    struct Case {
        TestControl* RelayerTest::*control;
        int32_t layer;
        std::vector<TestControl * RelayerTest::*> expected;
    } cases[] = {
        {&RelayerTest::c, 1, {&RelayerTest::c, &RelayerTest::a, &RelayerTest::b, &RelayerTest::d}},
        {&RelayerTest::c, 99, {&RelayerTest::a, &RelayerTest::b, &RelayerTest::d, &RelayerTest::c}},
        {&RelayerTest::a, 3, {&RelayerTest::b, &RelayerTest::d, &RelayerTest::a, &RelayerTest::c}},
        {&RelayerTest::a, 0, {&RelayerTest::a, &RelayerTest::b, &RelayerTest::d, &RelayerTest::c}},
    };
    for (const Case& k : cases) {
        EXPECT_TRUE(card->relayer(this->*k.control, k.layer));
        std::vector<KwObject*> expected;
        for (auto member : k.expected)
            expected.push_back(this->*member);
        EXPECT_EQ(Layers(), expected) << k.layer;
        EXPECT_EQ((this->*k.control)->getOpenCount(), 1u);
        EXPECT_EQ((this->*k.control)->getOwner(), card);
    }
}

TEST_F(RelayerTest, TheKeyboardFocusStaysWithTheRelayeredControl) {
    card->setKeyboardFocusEntry(card->findEntry(b));
    card->setMouseFocus(card->findEntry(b));
    EXPECT_TRUE(card->relayer(b, 4));
    EXPECT_EQ(card->getKeyboardFocus(), card->findEntry(b));
    EXPECT_EQ(card->getMouseFocus(), card->findEntry(b));
    EXPECT_EQ(card->getControlByNumber(4), b);
}

TEST_F(RelayerTest, ControlsOfAnotherCardOrOfAGroupStayWhereTheyAre) {
    KwCard* other = AddCard(stack, "D");
    other->open();
    EXPECT_FALSE(other->relayer(a, 1));
    other->close();
    card->close();
    EXPECT_FALSE(card->relayer(a, 2)); // the card is not open
    card->open();
    auto* inner = new TestControl;
    GroupOnCard(card, false, {inner});
    EXPECT_FALSE(card->relayer(inner, 1));
}

TEST_F(RelayerTest, GroupedControlsMoveInAndOutOfGroupsWhenAllowed) {
    Kwrelayergroupedcontrols = true;
    auto* inner = new TestControl;
    KwGroup* group = GroupOnCard(card, false, {inner}); // layers 5 and 6
    // Above the group's layer: the control goes in first (bottom) of the group.
    EXPECT_TRUE(card->relayer(a, 5));
    EXPECT_EQ(a->getOwner(), group);
    EXPECT_EQ(group->getControls(), a);
    EXPECT_EQ(Layers(), (std::vector<KwObject*>{b, c, d, group, a, inner}));
    // Out again onto the card, on top.
    EXPECT_TRUE(card->relayer(a, 99));
    EXPECT_EQ(a->getOwner(), card);
    EXPECT_EQ(Layers(), (std::vector<KwObject*>{b, c, d, group, inner, a}));
    EXPECT_NE(stack.findControlById(kKwObjectTypeButton, a->getId(), false), nullptr);
}
} // namespace
