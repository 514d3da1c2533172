// The desktop's font for a kind of control fills what neither the object nor its owners set,
// and the "(Default)" font is the desktop's; without a desktop font the engine's Helvetica 14.
#include "../stacks/stack_test_support.h"
#include "base/drawing-services.h"

namespace {

// The desktop of the test: "Cantarell" 15 for every kind but the menus (types 9 to 14), which
// get none; the kind asked is kept.
uint32_t s_asked_type = 0;
bool FakeThemeFont(uint32_t control_type, uint32_t, uint32_t, KwNameRef& r_name,
                   uint16_t& r_size) {
    s_asked_type = control_type;
    if (control_type >= 9 && control_type <= 14)
        return false;
    r_name = KwNAME("Cantarell");
    r_size = 15;
    return true;
}

class ThemeFont : public StackServicesFixture {
  protected:
    void SetUp() override {
        StackServicesFixture::SetUp();
        card = AddCard(stack);
        card->setOwner(&stack);
        control = AddControl(stack);
        control->setOwner(card);
        Kwdrawingservices.getThemeFont = FakeThemeFont;
    }
    void TearDown() override {
        Kwdrawingservices.getThemeFont = nullptr;
        StackServicesFixture::TearDown();
    }
    std::string font(const KwObject& object) {
        KwNameRef name = nullptr;
        uint16_t size = 0, style = 0;
        object.getEffectiveFont(name, size, style);
        return TextOf(KwNameGetString(name)) + " " + std::to_string(size);
    }

    KwStack stack;
    KwCard* card = nullptr;
    TestControl* control = nullptr;
};

TEST_F(ThemeFont, TheDesktopFontFillsWhatNoOwnerSets) {
    EXPECT_EQ(font(*control), "Cantarell 15");
    EXPECT_EQ(s_asked_type, control->getThemeControlType());
    // A size the card sets stands; the face still comes from the desktop.
    card->setTextSize(20);
    EXPECT_EQ(font(*control), "Cantarell 20");
    KwExecContext ctxt(nullptr, nullptr, nullptr);
    control->setTextFont(ctxt, KwSTR("Times"));
    EXPECT_EQ(font(*control), "Times 20");
}

TEST_F(ThemeFont, AKindTheDesktopGivesNoFontTakesTheEngineDefault) {
    control->setThemeClass(12);
    EXPECT_EQ(font(*control), "Helvetica 14");
    Kwdrawingservices.getThemeFont = nullptr;
    control->setThemeClass(0);
    EXPECT_EQ(font(*control), "Helvetica 14");
}

} // namespace
