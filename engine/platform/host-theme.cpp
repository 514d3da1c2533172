// The loaded native theme's lifetime.
#include "platform/host-theme.h"

// Loads a theme and publishes it through the global Kwtheme, or deletes it when loading fails;
// uninstalling unloads, deletes and clears that same pointer.
bool KwHostThemeInstall(KwTheme* theme, uint16_t& r_look_and_feel) {
    r_look_and_feel = 0;
    if (theme == nullptr || !theme->load()) {
        delete theme;
        return false;
    }
    Kwtheme = theme;
    r_look_and_feel = theme->getLookAndFeel();
    return true;
}

void KwHostThemeUninstall() {
    if (Kwtheme != nullptr)
        Kwtheme->unload();
    delete Kwtheme;
    Kwtheme = nullptr;
}
