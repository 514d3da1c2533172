// The group's property rows that scripts cannot reach with the controls of this build: the
// hilited button of a family, and the behaviours refused for a nested group.
#include "stacks/group.h"

#include "exec/exec-context.h"
#include "stack_test_support.h"

namespace {

// Reads and writes group properties by number, through the same text helpers for every row, and
// checks the value, the success of the write and the error it leaves. The fixture gives the stack
// one card and makes the stack the group's owner, but puts the group on no card and never opens
// it; the refusal to unshare and the ignored scroll depend on this. Child adds named controls with
// ids from the stack. Errors stay in a global list, so it is cleared before each further refusal.
enum : uint32_t {
    kHilitedButton = 391,
    kHilitedButtonId = 392,
    kHilitedButtonName = 393,
    kBackgroundBehavior = 396,
    kSharedBehavior = 401,
    kHScroll = 560,
};

// A button that keeps its hilite for each card.
class HiliteButton : public TestControl {
  public:
    // A card that was never set reads as not hilited; find keeps the lookup from adding an entry
    // for it.
    bool getHiliteForCard(uint32_t card_id) const override {
        auto found = hilites.find(card_id);
        return found != hilites.end() && found->second;
    }
    void setHiliteForCard(uint32_t card_id, bool hilite) override { hilites[card_id] = hilite; }
    std::map<uint32_t, bool> hilites;
};

struct GroupPropertiesTest : StackServicesFixture {
    void SetUp() override {
        StackServicesFixture::SetUp();
        card = AddCard(stack);
        group.assignId(stack.newObjectId());
        group.setOwner(&stack);
    }
    // The id, name and type are settled before the control joins the owner. The pointer returned
    // is for inspection, as the group keeps the control.
    template <typename T> T* Child(KwGroup& owner, const char* name) {
        auto* control = new T;
        control->assignId(stack.newObjectId());
        Name(*control, name);
        owner.appendAndOpenControl(control);
        return control;
    }
    std::string get(KwObject& object, uint32_t property) {
        return PropertyText(ctxt, object, property);
    }
    bool set(KwObject& object, uint32_t property, const char* text) {
        return SetPropertyText(ctxt, object, property, text);
    }

    // Declared before the group so that it is destroyed after it, while the group still names it
    // as owner.
    KwStack stack;
    KwCard* card = nullptr;
    KwGroup group;
    KwExecContext ctxt{nullptr, nullptr, nullptr};
};

// Buttons are numbered among themselves: the field before them does not count.
TEST_F(GroupPropertiesTest, TheHilitedButtonCountsOnlyButtons) {
    auto* field = new TestControl(kKwObjectTypeField);
    field->assignId(stack.newObjectId());
    group.appendAndOpenControl(field);
    auto* first = Child<HiliteButton>(group, "First");
    auto* second = Child<HiliteButton>(group, "Second");
    EXPECT_EQ(get(group, kHilitedButton), "0");
    // Button 2 is the third control in the group, as the field in front is passed over.
    EXPECT_TRUE(set(group, kHilitedButton, "2"));
    EXPECT_FALSE(first->getHiliteForCard(card->getId()));
    EXPECT_TRUE(second->getHiliteForCard(card->getId()));
    EXPECT_EQ(get(group, kHilitedButton), "2");
    EXPECT_EQ(get(group, kHilitedButtonName), "Second");
    EXPECT_EQ(get(group, kHilitedButtonId), std::to_string(second->getId()));
    // The name is matched without regard to case.
    EXPECT_TRUE(set(group, kHilitedButtonName, "first"));
    EXPECT_EQ(get(group, kHilitedButton), "1");
    EXPECT_TRUE(set(group, kHilitedButton, "7")); // past the last: none
    // An id of 0 means that no button is hilited any more, neither the first nor the second.
    EXPECT_EQ(get(group, kHilitedButtonId), "0");
}

TEST_F(GroupPropertiesTest, ANestedGroupIsNeitherABackgroundNorShared) {
    KwGroup* nested = Child<KwGroup>(group, "inner");
    // The flags are set directly, so the checks below start from a known state that a refused
    // write must leave alone.
    nested->setFlag(true, kKwGroupFlagNotBackground);
    nested->setFlag(false, kKwGroupFlagShared);
    EXPECT_FALSE(set(*nested, kBackgroundBehavior, "true"));
    // Only the error number and its comma are compared, not the details after them.
    EXPECT_EQ(ExecutionErrorsText().substr(0, 4), "721,");
    EXPECT_EQ(get(*nested, kBackgroundBehavior), "false");
    Kwexecutionerrors.clear();
    EXPECT_FALSE(set(*nested, kSharedBehavior, "true"));
    EXPECT_EQ(ExecutionErrorsText().substr(0, 4), "721,");
    EXPECT_FALSE(nested->isShared());

    // A top-level group that no card shows cannot be unshared either.
    Kwexecutionerrors.clear();
    EXPECT_FALSE(set(group, kSharedBehavior, "false"));
    EXPECT_EQ(ExecutionErrorsText().substr(0, 4), "722,");
    EXPECT_TRUE(group.isShared());
}

TEST_F(GroupPropertiesTest, AClosedGroupIgnoresItsScroll) {
    // The write succeeds without an error, yet the offset stays 0 because the group is not open.
    EXPECT_TRUE(set(group, kHScroll, "40"));
    EXPECT_EQ(get(group, kHScroll), "0");
}

} // namespace
