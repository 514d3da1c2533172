// The object's colour and pattern rows, their effective forms through owners and the theme.
#include "../stacks/stack_test_support.h"
#include "base/display-services.h"
#include "base/drawing-services.h"
#include "exec/exec-context.h"
#include "objects/interface-state.h"
#include "objects/object-globals.h"

namespace {

// Property numbers as the rows know them. The colour rows from 238 and the pattern rows from 247
// follow the same slot order: fore 0, back 1, hilite 2, border 3. There are eight slots, so each
// list row comes eight numbers after the first row of its kind.
enum : uint32_t {
    kForePixel = 230,
    kForeColor = 238,
    kBackColor = 239,
    kHiliteColor = 240,
    kBorderColor = 241,
    kColors = 246,
    kForePattern = 247,
    kBackPattern = 248,
    kPatterns = 255,
    kBrushPattern = 278,
    kPenBack = 290,
};

// A button on a card on a stack, read and written through the property rows as text. Tests set a
// value on one level and read it from the button, in the plain form for its own value and in the
// effective form for the inherited one.
class ObjectAppearance : public StackServicesFixture {
  protected:
    void SetUp() override {
        StackServicesFixture::SetUp();
        card = AddCard(stack);
        card->setOwner(&stack);
        button = AddControl(stack);
        button->setOwner(card);
    }
    // The theme hook is global, so it is cleared here, or the lambda of one test would colour the
    // next.
    void TearDown() override {
        Kwdrawingservices.getThemeColor = nullptr;
        StackServicesFixture::TearDown();
    }
    // The property as text, "<failed>" when the read fails.
    std::string get(KwObject& object, uint32_t property, bool effective = false) {
        return PropertyText(ctxt, object, property, effective);
    }
    bool set(KwObject& object, uint32_t property, const char* text) {
        return SetPropertyText(ctxt, object, property, text);
    }
    // The stored id of the slot's pattern, 0 when it has none.
    static uint32_t storedPattern(const KwObject& object, uint32_t slot) {
        // The index is filled in only when the slot has a pattern, so it must not be read unless
        // the call returns true.
        uint16_t index;
        return object.getPatternIndex(slot, index) ? object.getPatternAt(index).id : 0;
    }

    KwStack stack;
    KwCard* card = nullptr;
    TestControl* button = nullptr;
    KwExecContext ctxt{nullptr, nullptr, nullptr};
};

// The effective colour is looked for in the object, then its owners from the nearest up, then the
// theme, then the built-in default. Each step below adds or removes one source to show which of
// them wins.
TEST_F(ObjectAppearance, AnUnsetColourInheritsFromOwnersThenTheThemeThenTheDefault) {
    EXPECT_EQ(get(*button, kBackColor), "");
    EXPECT_EQ(get(*button, kBackColor, true), "white");
    EXPECT_EQ(get(*button, kForeColor, true), "black");
    // An unset pixel reads as 0 and not as empty, unlike the colour rows.
    EXPECT_EQ(get(*button, kForePixel), "0");

    // These are static because the hook is a plain function pointer: a lambda with captures would
    // not convert to it.
    static uint32_t asked_property, asked_state;
    Kwdrawingservices.getThemeColor = [](uint32_t, uint32_t, uint32_t state, uint32_t property,
                                         KwColor& r_color) {
        asked_property = property;
        asked_state = state;
        // Channels are 16 bits wide and the text shows 8 of them, so 0x1010 reads as 16, 0x2020 as
        // 32 and 0x3030 as 48.
        r_color = KwColor{0x1010, 0x2020, 0x3030};
        return true;
    };
    EXPECT_EQ(get(*button, kBackColor, true), "16,32,48"); // the theme's colour has no name
    EXPECT_EQ(asked_property, 3u);
    EXPECT_EQ(get(*button, kBorderColor, true), "16,32,48");
    EXPECT_EQ(asked_property, 6u);
    EXPECT_EQ(asked_state, 0u);
    button->setFlag(true, kKwObjectFlagDisabled);
    EXPECT_EQ(get(*button, kHiliteColor, true), "16,32,48");
    EXPECT_EQ(asked_property, 3u); // the back colour's property in the hilited state
    // Two bits are set: 0x1 for the disabled button and 0x100 for the hilited form of the back
    // colour.
    EXPECT_EQ(asked_state, 0x101u);
    button->setFlag(false, kKwObjectFlagDisabled);
    EXPECT_EQ(get(*button, kForePixel, true), std::to_string(0x102030));

    // The theme hook is still installed, so this also shows that an owner's colour goes before the
    // theme's.
    EXPECT_TRUE(set(stack, kBackColor, "red"));
    EXPECT_EQ(get(*button, kBackColor, true), "red");
    EXPECT_TRUE(set(*card, kBackColor, "10,20,30"));
    EXPECT_EQ(get(*button, kBackColor, true), "10,20,30");
    EXPECT_EQ(get(*button, kBackColor), ""); // the plain form is still unset
    // An empty text unsets the card's colour, and the stack's red shows through again.
    EXPECT_TRUE(set(*card, kBackColor, ""));
    EXPECT_EQ(get(*button, kBackColor, true), "red");

    // A name that is no colour fails with error 415 and leaves the slot unset.
    EXPECT_FALSE(set(*button, kBackColor, "no such colour"));
    EXPECT_EQ(ExecutionErrorsText().substr(0, 3), "415");
    EXPECT_EQ(get(*button, kBackColor), "");
}

TEST_F(ObjectAppearance, AColourAndAPatternShareTheirSlotButThePixelLeavesThePattern) {
    EXPECT_TRUE(set(*button, kForePattern, "5"));
    // 0xff8000 splits into the bytes 255, 128 and 0, which the colour row then shows. After this
    // the slot holds a colour and a pattern together, which the other two ways of setting it do
    // not allow.
    EXPECT_TRUE(set(*button, kForePixel, std::to_string(0xff8000).c_str()));
    EXPECT_EQ(get(*button, kForePattern), "5"); // the pixel left the pattern
    EXPECT_EQ(get(*button, kForeColor), "255,128,0");
    EXPECT_TRUE(set(*button, kForeColor, "blue"));
    EXPECT_EQ(get(*button, kForePattern), ""); // the colour removed it
    EXPECT_TRUE(set(*button, kForePattern, "7"));
    EXPECT_EQ(get(*button, kForeColor), ""); // and the pattern the colour
    EXPECT_EQ(get(*button, kForePixel), "0");
}

// Numbers 1 to 164 are stored with 136 added: 5 becomes 141 and 164 becomes 300. A number from 137
// to 300 that is not in that range, such as 165, is stored as it is and reads back with 136 taken
// off, as 29. From 301 on, the number and the id are the same. 0 and empty text remove the
// pattern.
TEST_F(ObjectAppearance, PatternNumbersAndTheirStoredIds) {
    struct Case {
        const char* number;
        uint32_t stored;
        const char* read;
    } cases[] = { // 137-300 are the built-in ids themselves
                 {"5", 141, "5"}, {"164", 300, "164"}, {"165", 165, "29"}, {"301", 301, "301"},
                 {"1001", 1001, "1001"},
                 {"0", 0, ""}, {"", 0, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        EXPECT_TRUE(set(*button, kBackPattern, c.number));
        // Slot 1 is the back pattern.
        EXPECT_EQ(storedPattern(*button, 1), c.stored);
        EXPECT_EQ(get(*button, kBackPattern), c.read);
    }
    ASSERT_TRUE(button->setPatternFromString(1, KwSTR("200"))); // as a stack file keeps it
    // The string gives the stored id itself, so 200 reads as 200 - 136 = 64.
    EXPECT_EQ(get(*button, kBackPattern), "64");

    // The effective pattern comes from the owners; there is no default.
    EXPECT_EQ(get(*button, kForePattern, true), "");
    EXPECT_TRUE(set(stack, kForePattern, "3"));
    EXPECT_EQ(get(*button, kForePattern, true), "3");
    // The stack's pattern shows only in the effective form; the button still has none of its own.
    EXPECT_EQ(get(*button, kForePattern), "");

    // The brush pattern sets the fore pattern and reads nothing; the pen back does nothing.
    EXPECT_TRUE(set(*button, kBrushPattern, "9"));
    EXPECT_EQ(get(*button, kForePattern), "9");
    EXPECT_EQ(get(*button, kBrushPattern), "");
    EXPECT_TRUE(set(*button, kPenBack, "red"));
    EXPECT_EQ(get(*button, kPenBack), "");
}

TEST_F(ObjectAppearance, TheColourListSetsTheSlotsItHasLinesFor) {
    // Eight empty slots give seven line breaks, so a line's position tells its slot.
    EXPECT_EQ(get(*button, kColors), "\n\n\n\n\n\n\n");
    EXPECT_EQ(get(*button, kColors, true), "black\nwhite\nwhite\nblack\nblack\nblack\nblack\nblack");
    EXPECT_TRUE(set(*button, kBorderColor, "green"));
    EXPECT_TRUE(set(*button, kBackPattern, "4"));
    // Two lines reach slots 0 and 1 and no further, so the border's green in slot 3 stays.
    EXPECT_TRUE(set(*button, kColors, "red\n1,2,3"));
    EXPECT_EQ(get(*button, kColors), "red\n1,2,3\n\ngreen\n\n\n\n"); // slot 3 left alone
    EXPECT_EQ(get(*button, kBackPattern), ""); // the colour took the pattern's slot

    // An empty line clears its slot; a bad colour stops the non-empty lines after it.
    EXPECT_FALSE(set(*button, kColors, "\nyellow\nnot a colour\nwhite\n"));
    // The empty first line cleared the red and yellow was set. The bad third line failed, so white
    // was not applied and the border kept its green.
    EXPECT_EQ(get(*button, kColors), "\nyellow\n\ngreen\n\n\n\n");
    EXPECT_FALSE(set(*button, kColors, "bad\nred\n\n\n"));
    // The bad first line kept red from being applied, so yellow stays. The fourth line is empty,
    // and that still cleared the border's green.
    EXPECT_EQ(get(*button, kColors), "\nyellow\n\n\n\n\n\n"); // the empty line still cleared
}

TEST_F(ObjectAppearance, ThePatternListKeepsSlotsOfEmptyLinesAndReportsABadLine) {
    // Pattern numbers may be written in hex: 0x10 reads back as 16.
    EXPECT_TRUE(set(*button, kPatterns, "1\n2\n\n0x10"));
    EXPECT_EQ(get(*button, kPatterns), "1\n2\n\n16\n\n\n\n");
    // An empty line leaves its slot alone here, so slot 0 keeps 1. In the colour list it would
    // clear the slot.
    EXPECT_TRUE(set(*button, kPatterns, "\n5"));
    EXPECT_EQ(get(*button, kPatterns), "1\n5\n\n16\n\n\n\n");
    // The bad line leaves slot 0 at 1 and makes the whole set fail, but unlike in the colour list,
    // the 7 after it is still applied.
    EXPECT_FALSE(set(*button, kPatterns, "x\n\n7"));
    EXPECT_EQ(get(*button, kPatterns), "1\n5\n7\n16\n\n\n\n"); // the other lines still set
    EXPECT_TRUE(set(stack, kPatterns, "\n\n\n\n\n\n\n9"));
    // Inheritance goes slot by slot: four patterns are the button's own and the last comes from
    // the stack.
    EXPECT_EQ(get(*button, kPatterns, true), "1\n5\n7\n16\n\n\n\n9");
}

TEST_F(ObjectAppearance, SizesKeepTheCentreUnlessTheLocationIsLocked) {
    constexpr uint32_t kWidth = 273, kHeight = 256, kLeft = 257, kRight = 264, kLoc = 258,
                       kLockLoc = 259, kRect = 263, kBottomRight = 229;
    // A rectangle is made of x, y, width and height, while the rect row reads left, top, right and
    // bottom. This one runs from 10 to 110 with its centre at 60, so a width of 50 puts it from 35
    // to 85.
    button->applyRect(KwRectangle{10, 20, 100, 40});
    EXPECT_TRUE(set(*button, kWidth, "50"));
    EXPECT_EQ(get(*button, kRect), "35,20,85,60");
    EXPECT_TRUE(set(*button, kLockLoc, "true"));
    // With the location locked, the left edge stays at 35 and the right edge moves to 55.
    EXPECT_TRUE(set(*button, kWidth, "20"));
    EXPECT_EQ(get(*button, kLeft), "35");
    EXPECT_TRUE(set(*button, kHeight, "0"));
    EXPECT_EQ(get(*button, kRect), "35,20,55,21"); // a size of 0 is 1
    EXPECT_TRUE(set(*button, kLockLoc, "false"));

    button->applyRect(KwRectangle{0, 0, 11, 4});
    EXPECT_EQ(get(*button, kLoc), "5,2");
    // Halves are rounded down: 11 / 2 is 5 and 4 / 2 is 2. Setting the location just read must not
    // shift the object.
    EXPECT_TRUE(set(*button, kLoc, "5,2"));
    EXPECT_EQ(get(*button, kRect), "0,0,11,4");
    // Setting an edge moves the object and keeps its size: 100 - 11 puts the left at 89. The
    // corner below does so both ways, with 50 - 11 = 39 and 50 - 4 = 46.
    EXPECT_TRUE(set(*button, kRight, "100"));
    EXPECT_EQ(get(*button, kRect), "89,0,100,4");
    EXPECT_TRUE(set(*button, kBottomRight, "50,50"));
    EXPECT_EQ(get(*button, kRect), "39,46,50,50");
}

TEST_F(ObjectAppearance, StateRowsAndTheirForms) {
    constexpr uint32_t kBlendLevel = 516, kShadow = 265, kShadowOffset = 266, kHidden = 271,
                       kVisible = 272, kEnabled = 261, kDisabled = 260;
    struct Case {
        uint32_t property;
        const char* value;
        uint32_t read_property;
        const char* read;
    } cases[] = {
        {kBlendLevel, "150", kBlendLevel, "100"}, {kBlendLevel, "0", kBlendLevel, "0"},
        {kBlendLevel, "30", kBlendLevel, "30"},   {kShadow, "4", kShadow, "true"},
        {kShadow, "-3", kShadowOffset, "-3"},     {kShadow, "false", kShadow, "false"},
        {kHidden, "true", kVisible, "false"},     {kVisible, "true", kHidden, "false"},
        {kEnabled, "false", kDisabled, "true"},   {kDisabled, "false", kEnabled, "true"},
    };
    // The cases share one button and run in order. The pairs write one row and read its opposite,
    // and the later ones leave the button visible and enabled for the group checks below.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.property) + " " + c.value);
        EXPECT_TRUE(set(*button, c.property, c.value));
        EXPECT_EQ(get(*button, c.read_property), c.read);
    }
    // The shadow row takes a number or a truth value; this is neither and fails with error 352.
    EXPECT_FALSE(set(*button, kShadow, "maybe"));
    EXPECT_EQ(ExecutionErrorsText().substr(0, 3), "352");

    // A visible control in an invisible group is not visible in effect; a card does not count.
    auto* group = AddControl<TestGroup>(stack);
    group->setOwner(card);
    // The group now stands between the button and the card, so its visible flag counts in the
    // button's effective form.
    button->setOwner(group);
    card->setFlag(false, kKwObjectFlagVisible);
    EXPECT_EQ(get(*button, kVisible, true), "true");
    EXPECT_TRUE(set(*group, kVisible, "false"));
    // The plain form reads the button's own flag, which hiding the group did not touch.
    EXPECT_EQ(get(*button, kVisible), "true");
    EXPECT_EQ(get(*button, kVisible, true), "false");
    button->setOwner(card);
}

TEST_F(ObjectAppearance, TextAttributesAndTheirEffectiveForms) {
    constexpr uint32_t kTextAlign = 296, kTextFont = 297, kTextHeight = 298, kTextSize = 299,
                       kTextStyle = 658;
    EXPECT_EQ(get(*button, kTextFont), "");
    EXPECT_EQ(get(*button, kTextSize), "");
    EXPECT_EQ(get(*button, kTextStyle), "");
    EXPECT_EQ(get(*button, kTextStyle, true), "plain");
    EXPECT_EQ(get(*button, kTextHeight, true), "18"); // 14 * 4 / 3

    // The font reads back as "Arial": the part after the comma is not in the name.
    EXPECT_TRUE(set(stack, kTextFont, "Arial,unicode"));
    EXPECT_TRUE(set(stack, kTextSize, "12"));
    EXPECT_TRUE(set(stack, kTextStyle, "bold, italic"));
    // Each attribute is inherited by itself, so the button's own size goes with the stack's font
    // and style.
    EXPECT_TRUE(set(*button, kTextSize, "18"));
    EXPECT_EQ(get(stack, kTextFont), "Arial");
    EXPECT_EQ(get(stack, kTextStyle), "bold,italic");
    EXPECT_EQ(get(*button, kTextFont), "");
    EXPECT_EQ(get(*button, kTextFont, true), "Arial");
    EXPECT_EQ(get(*button, kTextSize, true), "18");
    EXPECT_EQ(get(*button, kTextStyle, true), "bold,italic");

    EXPECT_TRUE(set(*button, kTextHeight, "30"));
    EXPECT_EQ(get(*button, kTextHeight), "30");
    // A new size drops the button's own height, and the effective height is worked out again: 21 *
    // 4 / 3 = 28.
    EXPECT_TRUE(set(*button, kTextSize, "21"));
    EXPECT_EQ(get(*button, kTextHeight), ""); // the size cleared it
    EXPECT_EQ(get(*button, kTextHeight, true), "28");

    // The two box styles do not combine; threedbox is what remains.
    EXPECT_TRUE(set(*button, kTextStyle, "box,threedbox"));
    EXPECT_EQ(get(*button, kTextStyle), "threedbox");
    // One unknown name fails the whole list, so bold is not applied either.
    EXPECT_FALSE(set(*button, kTextStyle, "bold,shiny"));
    EXPECT_EQ(ExecutionErrorsText().substr(0, 3), "346");
    EXPECT_EQ(get(*button, kTextStyle), "threedbox");
    EXPECT_TRUE(set(*button, kTextStyle, ""));
    EXPECT_EQ(get(*button, kTextStyle, true), "bold,italic");

    // One style by name: an object without its own style starts from plain.
    ctxt.setStatus(kKwExecStatusNormal);
    // From here setProperty is called directly, with the style's name as the index and a bool that
    // switches it on or off.
    KwExecValue value;
    value.type = kKwExecTypeBool;
    value.payload.boolValue = false;
    EXPECT_TRUE(button->setProperty(ctxt, 0, kTextStyle, KwNAME("bold"), false, value));
    // The stack's style is bold,italic. Had the change started from that inherited style,
    // switching bold off would have left italic.
    EXPECT_EQ(get(*button, kTextStyle), "plain");
    value.payload.boolValue = true;
    EXPECT_TRUE(button->setProperty(ctxt, 0, kTextStyle, KwNAME("underline"), false, value));
    EXPECT_EQ(get(*button, kTextStyle), "underline");
    value.payload.boolValue = true;
    EXPECT_FALSE(button->setProperty(ctxt, 0, kTextStyle, KwNAME("shiny"), false, value));

    EXPECT_TRUE(set(*button, kTextAlign, "center"));
    EXPECT_EQ(get(*button, kTextAlign), "center");
    // The alignment is kept in the two flag bits under 0x600, and center is 0x200.
    EXPECT_EQ(button->getFlags() & 0x600, 0x200u);
    EXPECT_FALSE(set(*button, kTextAlign, "sideways"));
}

// The theme draws what is under the mouse and what holds the keyboard focus in their states.
TEST_F(ObjectAppearance, TheThemeStateHasTheMouseAndFocusBits) {
    // Static so that the lambda below can read them without a capture. The test moves the mouse by
    // assigning to them.
    static int16_t mouse_x, mouse_y;
    auto saved_query = Kwdisplayservices.queryMouse;
    Kwdisplayservices.queryMouse = [](int16_t& r_x, int16_t& r_y) {
        r_x = mouse_x;
        r_y = mouse_y;
    };
    button->applyRect(KwRectangleMake(10, 10, 20, 20));
    mouse_x = 15;
    mouse_y = 15;
    // The point 15,15 is inside the button, but no stack is set as the one under the mouse, so the
    // position alone sets no bit.
    EXPECT_EQ(button->getThemeControlState(), 0u); // the mouse is over another stack
    Kwmousestack.setObject(&stack);
    EXPECT_EQ(button->getThemeControlState(), 0x4u);
    Kwmousecontrol.setObject(button);
    // 0x4 is there for the mouse being over the button, and 0x8 joins it once the button is also
    // the mouse control.
    EXPECT_EQ(button->getThemeControlState(), 0xcu);
    // The button covers x from 10 to 29, since 10 + 20 = 30 is already outside. Both mouse bits
    // go, although the button is still the mouse control.
    mouse_x = 30; // the right edge is outside
    EXPECT_EQ(button->getThemeControlState(), 0u);
    stack.setState(true, kKwObjectStateFocused);
    button->setFlag(true, kKwObjectFlagDisabled);
    // 0x200 comes from the focus, which is set on the stack, and 0x1 from the disabled flag. The
    // mouse is still outside, so its bits stay clear.
    EXPECT_EQ(button->getThemeControlState(), 0x201u);
    stack.setState(false, kKwObjectStateFocused);
    // The mouse globals refer to objects of this fixture, so they are emptied before those objects
    // go.
    Kwmousecontrol.reset();
    Kwmousestack.reset();
    Kwdisplayservices.queryMouse = saved_query;
}

} // namespace
