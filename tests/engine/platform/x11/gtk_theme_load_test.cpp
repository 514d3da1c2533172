// Without an X display no GTK starts and no theme loads: a headless run keeps the portable look.
#include "app/display-base.h"
#include "base/drawing-services.h"
#include "app/startup-services.h"
#include "platform/platform-services.h"
#include "platform/x11/gtk-host.h"
#include "render/theme.h"

#include <gtest/gtest.h>

namespace {

TEST(GtkThemeLoad, WithoutAnXDisplayNoGtkStartsAndNoThemeLoads) {
    KwStartupServices saved = Kwstartupservices;
    KwDrawingServices saved_drawing = Kwdrawingservices;
    KwDisplayBase* previous = Kwscreen;
    KwDisplayBase portable;
    Kwscreen = &portable;
    KwPlatformInstallServices();
    uint16_t look = 99;
    EXPECT_FALSE(Kwstartupservices.loadTheme(look));
    EXPECT_EQ(look, 0);
    EXPECT_EQ(Kwtheme, nullptr);
    EXPECT_FALSE(KwGtkIsRunning());
    Kwscreen = previous;
    Kwstartupservices = saved;
    Kwdrawingservices = saved_drawing;
}

} // namespace
