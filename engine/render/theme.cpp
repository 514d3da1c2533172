// The loaded theme, and when it draws.
#include "render/theme.h"

#include "base/engine-settings.h"

KwTheme* Kwtheme = nullptr;

KwTheme* KwThemeForWidget(uint32_t type) {
    if (Kwtheme == nullptr || Kwlookandfeel != Kwtheme->getLookAndFeel() ||
        !Kwtheme->isSupported(type))
        return nullptr;
    return Kwtheme;
}
