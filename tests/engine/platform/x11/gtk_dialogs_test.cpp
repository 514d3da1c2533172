// The desktop's choosers under the test's own X server: the engine program runs a script that
// asks for a file and a colour; the test answers the file chooser by typing a path into its
// location entry, cancels it with Escape, and takes the colour chooser's starting colour with
// its Select button. The script logs what each dialog gave. The dialogs belong to the stack's
// window.
// GoogleTest comes before Xlib, whose None macro its templates would meet.
#include <gtest/gtest.h>

#include "engine_run.h"
#include "x_test_windows.h"
#include "x_test_server.h"

#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <fstream>

namespace {

constexpr const char* kStackScript = R"(script "GtkDialogTest"
on startUp
  set the title of this stack to "Owner"
  set the visible of this stack to true
  go this stack
  answer file "Pick" titled "Choose A File"
  logLine it & "|" & the result
  answer file "Pick" titled "Choose A File"
  logLine it & "|" & the result
  set the colorDialogColors to "0,0,255" & return & "255,255,0"
  answer color with "255,128,0" titled "Choose A Colour"
  logLine it & "|" & the result
  logLine line 1 to 2 of the colorDialogColors
  quit 0
end startUp
command logLine pText
  put pText & return after url "file:log.txt"
end logLine
)";

class GtkDialogsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(server_.start(1024, 768)) << server_.error();
        display_ = XOpenDisplay(server_.displayName().c_str());
        ASSERT_NE(display_, nullptr);
    }
    void TearDown() override {
        if (display_ != nullptr)
            XCloseDisplay(display_);
    }

    // Waits for the dialog of the title and gives it the keyboard.
    Window focusDialog(const char* title) {
        Window window = 0;
        EXPECT_TRUE(WaitFor(
            [&] { return (window = xtest::FindShownWindow(display_, title)) != 0; }, 30000))
            << "no dialog titled " << title;
        if (window == 0)
            return 0;
        // Without a window manager nobody else hands the new window the focus.
        XSetInputFocus(display_, window, RevertToPointerRoot, CurrentTime);
        XSync(display_, False);
        // The chooser lists its folder before it takes keys in earnest.
        usleep(800 * 1000);
        return window;
    }
    bool gone(const char* title, int milliseconds) {
        return WaitFor([&] { return xtest::FindShownWindow(display_, title) == 0; },
                              milliseconds);
    }
    void waitGone(const char* title) {
        EXPECT_TRUE(gone(title, 10000)) << "the dialog titled " << title << " stayed";
    }
    // Types the path into the chooser's location entry and accepts it. A chooser still busy
    // with its folder may miss the first keys (more so under the sanitizers), so the typing is
    // tried again, over what the entry holds, while the dialog stays.
    void answerWithPath(const char* title, const std::string& path) {
        for (int attempt = 0; attempt < 3; attempt++) {
            if (focusDialog(title) == 0)
                return;
            xtest::TypeKey(display_, XK_l, {XK_Control_L});
            usleep(300 * 1000);
            xtest::TypeKey(display_, XK_a, {XK_Control_L});
            xtest::TypeText(display_, path);
            usleep(300 * 1000);
            xtest::TypeKey(display_, XK_Return);
            if (gone(title, 4000))
                return;
        }
        ADD_FAILURE() << "the dialog titled " << title << " took no path";
    }

    XTestServer server_;
    Display* display_ = nullptr;
};

TEST_F(GtkDialogsTest, ChoosersAnswerWithTheTypedPathCancelAndTheColour) {
    EngineRun engine;
    // GTK writes nothing of the user's and asks no session bus: the pinned theme, a home of the
    // run's own, settings kept in memory.
    char home_pattern[] = "/tmp/orvane-gtk-home-XXXXXX";
    ASSERT_NE(mkdtemp(home_pattern), nullptr);
    std::string home = home_pattern;
    std::string chosen = home + "/chosen-file.txt";
    std::ofstream(chosen) << "x";
    ASSERT_TRUE(engine.start(server_.displayName(), kStackScript,
                             {{"HOME", home},
                              {"XDG_CONFIG_HOME", home},
                              {"XDG_DATA_HOME", home},
                              {"XDG_CACHE_HOME", home},
                              {"GTK_THEME", "Adwaita"},
                              {"GSETTINGS_BACKEND", "memory"},
                              {"NO_AT_BRIDGE", "1"},
                              {"GIO_USE_VFS", "local"}}));

    answerWithPath("Choose A File", chosen);

    ASSERT_NE(focusDialog("Choose A File"), 0u);
    xtest::TypeKey(display_, XK_Escape);
    waitGone("Choose A File");

    Window colour = focusDialog("Choose A Colour");
    ASSERT_NE(colour, 0u);
    Window owner = 0;
    EXPECT_TRUE(XGetTransientForHint(display_, colour, &owner));
    EXPECT_EQ(owner, xtest::FindShownWindow(display_, "Owner"));
    EXPECT_NE(owner, 0u);
    // Select's mnemonic: the chooser's swatches take Return for themselves.
    xtest::TypeKey(display_, XK_s, {XK_Alt_L});

    EXPECT_EQ(engine.finish(30000), 0);
    EXPECT_EQ(ReadFile(engine.folder + "/log.txt"),
              chosen + "|\n" + "|Cancel\n" + "255,128,0|\n" + "0,0,255\n255,255,0\n");
    std::system(("rm -rf '" + home + "'").c_str());
}

} // namespace
