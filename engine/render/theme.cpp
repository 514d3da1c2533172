// The loaded theme, and when it draws.
#include "render/theme.h"

#include "base/engine-settings.h"

// Holds the one loaded theme and hands it out only while the look in force is the theme's own.
KwTheme* Kwtheme = nullptr;

KwTheme* KwThemeInForce() {
    return Kwtheme != nullptr && Kwlookandfeel == Kwtheme->getLookAndFeel() ? Kwtheme : nullptr;
}

KwTheme* KwThemeForWidget(uint32_t type) {
    KwTheme* theme = KwThemeInForce();
    return theme != nullptr && theme->isSupported(type) ? theme : nullptr;
}
