// The desktop's settings become the engine's defaults: the engine program starts under the test's
// own X server with a GTK settings file of its own, and its script reads the engine's settings
// and the font its stack takes from the desktop.
// A setting the desktop leaves at GTK's own default keeps the engine's.
// GoogleTest comes before Xlib, whose None macro its templates would meet.
#include <gtest/gtest.h>

#include "engine_run.h"
#include "x_test_windows.h"
#include "x_test_server.h"

#include <cstdlib>
#include <fstream>
#include <sys/stat.h>

namespace {

constexpr const char* kStackScript = R"(script "GtkSettingsTest"
on startUp
  put the doubleClickInterval, the doubleClickDelta, the dragDelta, the blinkRate, \
      the effective textFont of this stack, the effective textSize of this stack \
      into url "file:settings.txt"
  quit 0
end startUp
)";

TEST(GtkSettings, TheDesktopsSettingsBecomeTheEnginesDefaults) {
    XTestServer server;
    ASSERT_TRUE(server.start(320, 240)) << server.error();
    struct Case {
        const char* settings;
        const char* engine;
    } cases[] = {
        {"gtk-double-click-time=500\ngtk-double-click-distance=7\n"
         "gtk-dnd-drag-threshold=12\ngtk-cursor-blink-time=1000\n"
         "gtk-font-name=DejaVu Serif 12\n",
         "500,7,12,500,DejaVu Serif,16"},
        // GTK's own defaults (400 ms, 5 pixels, 8 pixels, 1200 ms, "Sans 10") are no choice of
        // the desktop.
        {"gtk-double-click-time=400\ngtk-font-name=Sans 10\n", "250,4,4,600,Helvetica,14"},
    };
    for (const Case& c : cases) {
        char pattern[] = "/tmp/orvane-gtk-settings-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        std::string config = pattern;
        mkdir((config + "/gtk-3.0").c_str(), 0700);
        std::ofstream(config + "/gtk-3.0/settings.ini") << "[Settings]\n" << c.settings;
        EngineRun engine;
        ASSERT_TRUE(engine.start(server.displayName(), kStackScript,
                                 {{"XDG_CONFIG_HOME", config},
                                  {"GSETTINGS_BACKEND", "memory"},
                                  {"NO_AT_BRIDGE", "1"}}));
        EXPECT_EQ(engine.finish(30000), 0);
        EXPECT_EQ(ReadFile(engine.folder + "/settings.txt"), c.engine) << c.settings;
        std::system(("rm -rf '" + config + "'").c_str());
    }
}

} // namespace
