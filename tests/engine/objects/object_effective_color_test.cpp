// What an object draws a colour code with: its own colour or pattern, the disabled gray, the
// theme's background of opaque objects, its owners', the theme's and the fixed defaults.
#include "../stacks/stack_test_support.h"
#include "base/display-colors.h"
#include "base/drawing-services.h"
#include "base/engine-settings.h"

namespace {

struct Drawn {
    bool is_color;
    KwColor color;
    uint32_t pattern;
    int16_t x, y;
};

class EffectiveColor : public StackServicesFixture {
  protected:
    void SetUp() override {
        StackServicesFixture::SetUp();
        saved_look = Kwlookandfeel;
        card = AddCard(stack);
        card->setOwner(&stack);
        button = AddControl(stack);
        button->setOwner(card);
        button->applyRect(KwRectangleMake(30, 40, 50, 20));
    }
    void TearDown() override {
        Kwdrawingservices.getThemeColor = nullptr;
        Kwlookandfeel = saved_look;
        StackServicesFixture::TearDown();
    }
    Drawn drawn(const KwObject& object, uint32_t code, bool use_theme = false,
                bool reverse = false) {
        Drawn d{};
        d.is_color = object.getEffectiveColor(code, reverse, use_theme, d.color, d.pattern, d.x,
                                              d.y, object, false);
        return d;
    }
    static constexpr KwColor kRed = {0xFFFF, 0, 0};
    static constexpr KwColor kBlack = {0, 0, 0};
    static constexpr KwColor kWhite = {0xFFFF, 0xFFFF, 0xFFFF};

    uint16_t saved_look = 0;
    KwStack stack;
    KwCard* card = nullptr;
    TestControl* button = nullptr;
};

bool Same(const KwColor& a, const KwColor& b) {
    return a.red == b.red && a.green == b.green && a.blue == b.blue;
}

TEST_F(EffectiveColor, OwnColourThenOwnersThenTheDefaults) {
    struct Case {
        uint32_t code;
        bool reverse;
        KwColor expected;
    } cases[] = {
        {0, false, kBlack},  {0, true, kWhite},  {4, false, kWhite}, {4, true, kBlack},
        {5, false, kBlack},  {3, false, kBlack}, {6, false, kBlack},
        {1, false, kKwDefaultStandardColors.background},
        {9, false, kKwDefaultStandardColors.background}, // a pseudo code for the background
        {13, true, kWhite},                               // and one for the foreground
    };
    for (const Case& c : cases) {
        Drawn d = drawn(*button, c.code, false, c.reverse);
        EXPECT_TRUE(d.is_color);
        EXPECT_TRUE(Same(d.color, c.expected)) << "code " << c.code;
    }
    card->setSlotColor(1, kRed, nullptr);
    EXPECT_TRUE(Same(drawn(*button, 1).color, kRed));
    EXPECT_TRUE(Same(drawn(*button, 11).color, kRed));
    button->setSlotColor(1, kWhite, nullptr);
    EXPECT_TRUE(Same(drawn(*button, 1).color, kWhite));
}

TEST_F(EffectiveColor, ADisabledForegroundIsGrayUnlessTheObjectSetsIt) {
    button->setFlag(true, kKwObjectFlagDisabled);
    EXPECT_TRUE(Same(drawn(*button, 0).color, kKwDefaultStandardColors.gray));
    EXPECT_TRUE(Same(drawn(*button, 3).color, kBlack)); // only the foreground
    button->setSlotColor(0, kRed, nullptr);
    EXPECT_TRUE(Same(drawn(*button, 0).color, kRed));
}

TEST_F(EffectiveColor, APatternTilesFromTheObjectThatSetsIt) {
    uint32_t five = 5;
    card->applyRect(KwRectangleMake(0, 0, 400, 300));
    stack.setSlotPattern(1, &five);
    Drawn d = drawn(*button, 1);
    EXPECT_FALSE(d.is_color);
    EXPECT_EQ(d.pattern, 5u);
    EXPECT_EQ(d.x, 0);
    EXPECT_EQ(d.y, 0); // a stack's origin is 0, 0
    button->setSlotPattern(1, &five);
    d = drawn(*button, 1);
    EXPECT_EQ(d.x, 30);
    EXPECT_EQ(d.y, 40);
}

TEST_F(EffectiveColor, AnOpaqueObjectTakesTheThemeBackgroundOutsideMotif) {
    static uint32_t asked_property;
    Kwdrawingservices.getThemeColor = [](uint32_t, uint32_t, uint32_t, uint32_t property,
                                         KwColor& r_color) {
        asked_property = property;
        r_color = KwColor{0x1010, 0x2020, 0x3030};
        return true;
    };
    card->setSlotColor(1, kRed, nullptr);
    button->setFlag(true, kKwObjectFlagOpaque);
    Kwlookandfeel = 2; // Motif: the owners first
    EXPECT_TRUE(Same(drawn(*button, 1, true).color, kRed));
    Kwlookandfeel = 5;
    EXPECT_TRUE(Same(drawn(*button, 1, true).color, KwColor{0x1010, 0x2020, 0x3030}));
    EXPECT_EQ(asked_property, 3u);
    EXPECT_TRUE(Same(drawn(*button, 1, false).color, kRed)); // unless the caller asks otherwise
    button->setFlag(true, kKwObjectFlagDisabled);
    EXPECT_TRUE(Same(drawn(*button, 1, true).color, kRed));
}

TEST_F(EffectiveColor, TheThemeAnswersWhatNoOwnerSets) {
    static uint32_t asked_property, asked_state;
    Kwdrawingservices.getThemeColor = [](uint32_t, uint32_t, uint32_t state, uint32_t property,
                                         KwColor& r_color) {
        asked_property = property;
        asked_state = state;
        r_color = KwColor{0x4040, 0x4040, 0x4040};
        return true;
    };
    EXPECT_TRUE(Same(drawn(*button, 6).color, KwColor{0x4040, 0x4040, 0x4040}));
    EXPECT_EQ(asked_property, 5u); // the shadow
    EXPECT_EQ(asked_state & 0x100, 0u);
    drawn(*button, 14);
    EXPECT_EQ(asked_state & 0x100, 0x100u); // a pseudo code of the hilited state
}

} // namespace
