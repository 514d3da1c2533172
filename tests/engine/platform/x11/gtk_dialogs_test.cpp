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
        // Without a window manager nobody else hands the new window the focus. Once it goes
        // the keyboard goes nowhere, so a key typed again at a dialog that was only slow to
        // close reaches no other window.
        XSetInputFocus(display_, window, RevertToNone, CurrentTime);
        XSync(display_, False);
        return window;
    }
    bool gone(const char* title, int milliseconds) {
        return WaitFor([&] { return xtest::FindShownWindow(display_, title) == 0; },
                              milliseconds);
    }
    // Types the key at the dialog until it goes. A dialog still building its widgets drops the
    // keys that reach a widget not yet realized, and nothing outside it tells when it is done;
    // the keys here do the same however often they come.
    void pressUntilGone(const char* title, KeySym key, const std::vector<KeySym>& modifiers) {
        for (int attempt = 0; attempt < 30; attempt++) {
            xtest::TypeKey(display_, key, modifiers);
            if (gone(title, 1000))
                return;
        }
        ADD_FAILURE() << "the dialog titled " << title << " stayed";
    }
    // Makes the focused entry hold the text, over what it held, typing it again while the
    // entry shows no sign of it within the time: the entry holds it once, its text all
    // selected, it owns PRIMARY with the text.
    bool typeIntoEntry(const std::string& text, int attempts, int milliseconds) {
        for (int attempt = 0; attempt < attempts; attempt++) {
            xtest::TypeKey(display_, XK_a, {XK_Control_L});
            xtest::TypeText(display_, text);
            xtest::TypeKey(display_, XK_a, {XK_Control_L});
            if (WaitFor([&] { return xtest::SelectionText(display_, "PRIMARY", 1000) == text; },
                        milliseconds))
                return true;
        }
        return false;
    }
    // Types the path, which starts with a tilde or a slash, into the chooser's location entry
    // and accepts it. Either character typed at the chooser opens the entry (Control-L would
    // too, but pressed again it hides a focused one), and the entry holding it is built and
    // takes the path; the one character is quick to type again until then.
    void answerWithPath(const char* title, const std::string& path) {
        if (focusDialog(title) == 0)
            return;
        if (typeIntoEntry(path.substr(0, 1), 30, 1000) && typeIntoEntry(path, 3, 10000))
            pressUntilGone(title, XK_Return, {});
        else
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

    // From the home, whose folder the entry lists as it completes the name: a path through
    // the shared temporary folder makes it list every entry there after each key.
    answerWithPath("Choose A File", "~/chosen-file.txt");

    ASSERT_NE(focusDialog("Choose A File"), 0u);
    pressUntilGone("Choose A File", XK_Escape, {});

    Window colour = focusDialog("Choose A Colour");
    ASSERT_NE(colour, 0u);
    Window owner = 0;
    EXPECT_TRUE(XGetTransientForHint(display_, colour, &owner));
    EXPECT_EQ(owner, xtest::FindShownWindow(display_, "Owner"));
    EXPECT_NE(owner, 0u);
    // Select's mnemonic: the chooser's swatches take Return for themselves.
    pressUntilGone("Choose A Colour", XK_s, {XK_Alt_L});

    EXPECT_EQ(engine.finish(30000), 0);
    EXPECT_EQ(ReadFile(engine.folder + "/log.txt"),
              chosen + "|\n" + "|Cancel\n" + "255,128,0|\n" + "0,0,255\n255,255,0\n");
    std::system(("rm -rf '" + home + "'").c_str());
}

} // namespace
