// A card of themed controls (push button, check box, radio button, scrollbars, slider, progress
// bar, field) drawn through its stack's view with the system's visual styles in force: compared
// with a stored picture, and unlike the card the controls draw in the same look without it. Skipped where
// the system has no styles on. Regenerate with ORVANE_WRITE_GOLDEN=<folder> set (a Windows path,
// "Z:/tmp/golden" under Wine), and look at what it wrote.
#include "../../golden_image_support.h"
#include "../../stacks/card_fixture.h"
#include "../../text/fonts_fixture.h"
#include "base/drawing-services.h"
#include "base/engine-settings.h"
#include "controls/button.h"
#include "controls/scrollbar.h"
#include "platform/win32/win32-theme.h"
#include "png-file.h"
#include "render/stack-view.h"
#include "text/field.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Draws one card twice, first by the controls' own code and then through a loaded theme, and
// checks the second picture. The fixture points the global drawing services at the Win32 renderer
// and puts the globals back afterwards. The test loads the theme, places the controls, then calls
// Show before and after setting Kwtheme, so both pictures come from the same window and controls.
constexpr int kWidth = 240, kHeight = 150;

struct Win32ThemeCard : CardFixture {
    static void SetUpTestSuite() { StartFonts(); }
    static void TearDownTestSuite() { StopFonts(); }

    void SetUp() override {
        StackServicesFixture::SetUp();
        saved_render_ = Kwdrawingservices.drawThemeIntoGContext;
        saved_size_ = Kwdrawingservices.getThemeDrawInfoSize;
        saved_look_ = Kwlookandfeel;
        Kwdrawingservices.drawThemeIntoGContext = KwWin32ThemeRenderPiece;
        // Reports the size of the struct that KwWin32ThemeRenderPiece is handed; having no
        // captures, the lambda converts to a plain function pointer.
        Kwdrawingservices.getThemeDrawInfoSize = [] { return uint32_t(sizeof(KwThemeDrawInfo)); };
        SetUpCard(KwRectangleMake(100, 100, kWidth, kHeight));
        SetColor(*card, 1, 0xF0F0F0);
        card->setFlag(false, kKwObjectFlagShowBorder);
    }
    void TearDown() override {
        // Cleared before the unload, so that no drawing goes through an unloaded theme and the
        // global does not outlive theme_, which it points to.
        Kwtheme = nullptr;
        Kwlookandfeel = saved_look_;
        theme_.unload();
        Kwdrawingservices.drawThemeIntoGContext = saved_render_;
        Kwdrawingservices.getThemeDrawInfoSize = saved_size_;
        CardFixture::TearDown();
    }

    KwScrollbar* PlaceBar(KwRectangle rect, KwScrollbarStyle style, double size, double value) {
        auto* bar = Place<KwScrollbar>(rect);
        bar->setStyle(style);
        // With the end at 100, size and value read as hundredths: 25 and 30 give a thumb of 25
        // placed at 30.
        bar->end_value_ = 100;
        bar->thumb_size_ = size;
        bar->thumb_position_ = value;
        // The fields above are written directly, so this call comes last, once the rectangle and
        // style are in place.
        bar->updateOrientation();
        return bar;
    }

    void BuildControls() {
        Place<KwButton>(KwRectangleMake(10, 10, 80, 24))->assignNameFromCString("OK");
        auto* check = Place<KwButton>(KwRectangleMake(10, 42, 80, 20));
        check->setStyleValue(kKwButtonStyleCheckBox);
        check->assignNameFromCString("Yes");
        // Hilited for this card, while the radio button stays unhilited, so the picture holds both
        // states.
        check->setHiliteForCard(card->getId(), true);
        auto* radio = Place<KwButton>(KwRectangleMake(10, 66, 80, 20));
        radio->setStyleValue(kKwButtonStyleRadioButton);
        radio->assignNameFromCString("No");
        PlaceBar(KwRectangleMake(210, 10, 17, 120), kKwScrollbarStyleScrollbar, 25, 30);
        PlaceBar(KwRectangleMake(10, 96, 150, 17), kKwScrollbarStyleScrollbar, 50, 0);
        PlaceBar(KwRectangleMake(10, 122, 150, 14), kKwScrollbarStyleProgress, 0, 60);
        PlaceBar(KwRectangleMake(100, 10, 100, 24), kKwScrollbarStyleScale, 0, 30);
        auto* field = AddControl<KwField>(stack);
        field->applyRect(KwRectangleMake(100, 42, 100, 40));
        card->insertObject(field);
    }

    std::vector<uint32_t> Show() {
        if (!stack.isOpen()) {
            EXPECT_TRUE(stack.openInWindow(stack.getRect(), kKwWindowModeDefault, nullptr));
        }
        // Changing Kwtheme alone marks nothing for redrawing, so the whole view is dirtied;
        // otherwise the second picture could keep pixels of the first.
        KwStackGetView(stack)->dirtyAll();
        Kwpendingupdates |= kKwPendingUpdateRedraw;
        KwRedrawUpdateScreen(kKwPendingUpdateRedraw);
        return PixelsOf(KwStackGetView(stack)->getSurfacePixels());
    }

    KwWin32Theme theme_;
    decltype(Kwdrawingservices.drawThemeIntoGContext) saved_render_ = nullptr;
    decltype(Kwdrawingservices.getThemeDrawInfoSize) saved_size_ = nullptr;
    uint16_t saved_look_ = 0;
};

TEST_F(Win32ThemeCard, ThemedControlsMatchTheStoredPicture) {
    if (!theme_.load())
        GTEST_SKIP() << "visual styles are off on this system";
    BuildControls();
    // The same look without the theme: the controls' own drawing of it.
    Kwlookandfeel = theme_.getLookAndFeel();
    std::vector<uint32_t> own_look = Show();
    // Set only after the first picture; the look stays the same for both, so a difference comes
    // from the theme.
    Kwtheme = &theme_;
    std::vector<uint32_t> themed = Show();
    // Stops here on a wrong size, since the raw pointer below is read as 240 * 150 = 36000 pixels.
    ASSERT_EQ(themed.size(), size_t(kWidth * kHeight));
    EXPECT_NE(themed, own_look);
    // Written before the comparison, so a new picture is saved even when the stored one no longer
    // matches.
    if (const char* out = std::getenv("ORVANE_WRITE_GOLDEN")) {
        ASSERT_TRUE(
            PngWrite(std::string(out) + "/win32-themed-card.png",
                     PngImageFromPremultiplied(themed.data(), kWidth, kHeight, kWidth * 4)));
    }
    ExpectMatchesStoredImage("win32-themed-card", themed.data(), kWidth, kHeight, 2);
}

} // namespace
