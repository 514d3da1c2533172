// When the controls draw through the native theme: only while it is loaded, its look is in force
// and it draws widgets of the type.
#include "render/theme.h"

#include "base/engine-settings.h"

#include <gtest/gtest.h>

namespace {

// A theme that imitates the look 5 and draws push buttons only.
class ButtonTheme : public KwTheme {
  public:
    uint16_t getLookAndFeel() override { return 5; }
    bool isSupported(uint32_t type) override { return type == kKwThemeWidgetPushButton; }
};

TEST(Theme, ControlsUseItOnlyWhileItsLookIsInForceForTheTypesItDraws) {
    ButtonTheme theme;
    uint16_t saved_look = Kwlookandfeel;
    struct Case {
        KwTheme* loaded;
        uint16_t look;
        uint32_t type;
        bool used;
    } cases[] = {
        {nullptr, 5, kKwThemeWidgetPushButton, false},
        {&theme, 5, kKwThemeWidgetPushButton, true},
        // A script that chose the Motif look gets the controls' own drawing.
        {&theme, kKwLookAndFeelMotif, kKwThemeWidgetPushButton, false},
        {&theme, 5, kKwThemeWidgetScrollbar, false},
    };
    for (const Case& c : cases) {
        Kwtheme = c.loaded;
        Kwlookandfeel = c.look;
        EXPECT_EQ(KwThemeForWidget(c.type) != nullptr, c.used) << c.look << " " << c.type;
    }
    Kwtheme = nullptr;
    Kwlookandfeel = saved_look;
}

} // namespace
