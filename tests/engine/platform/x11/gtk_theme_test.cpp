// Controls in the desktop's theme: the engine program shows a stack of controls (a push button,
// two scrollbars, a check box and a radio button; then a slider, a progress bar, a field, a combo
// box, tabs and a group) under the test's own X server and the pinned GTK theme (Adwaita, which
// comes with GTK); the test compares what the window shows with a stored image, then has the
// script choose the Motif look, which the controls draw themselves, and compares that too. The
// two must differ.
// Regenerate the images with ORVANE_WRITE_GOLDEN=<folder> set, and look at what it wrote.
// GoogleTest comes before Xlib, whose None macro its templates would meet.
#include <gtest/gtest.h>

#include "png-file.h"
#include "engine_run.h"
#include "x_test_windows.h"
#include "x_test_server.h"

#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <cstdlib>
#include <vector>

namespace {

constexpr const char* kStackScript = R"(script "GtkThemeTest"
on startUp
  set the title of this stack to "Themed"
  set the rect of this stack to 100,100,300,220
  set the backgroundColor of this stack to 246,245,244
  create button "OK"
  set the rect of button "OK" to 20,20,110,50
  create scrollbar "Down"
  set the rect of scrollbar "Down" to 170,10,186,110
  set the endValue of scrollbar "Down" to 100
  set the thumbSize of scrollbar "Down" to 25
  set the thumbPosition of scrollbar "Down" to 30
  create scrollbar "Across"
  set the rect of scrollbar "Across" to 20,80,150,96
  set the endValue of scrollbar "Across" to 100
  set the thumbSize of scrollbar "Across" to 50
  create button "Yes"
  set the style of button "Yes" to "checkbox"
  set the rect of button "Yes" to 16,100,86,118
  set the hilite of button "Yes" to true
  create button "No"
  set the style of button "No" to "radioButton"
  set the rect of button "No" to 90,100,160,118
  set the visible of this stack to true
  go this stack
end startUp
)";

constexpr const char* kMoreControlsScript = R"(script "GtkThemeMoreTest"
on startUp
  set the title of this stack to "Themed"
  set the rect of this stack to 100,100,300,220
  set the backgroundColor of this stack to 246,245,244
  create scrollbar "Level"
  set the style of it to "scale"
  set the rect of it to 10,8,110,28
  set the endValue of it to 100
  set the thumbPosition of it to 30
  create scrollbar "Done"
  set the style of it to "progress"
  set the rect of it to 10,36,110,48
  set the endValue of it to 100
  set the thumbPosition of it to 60
  create field "Name"
  set the rect of it to 10,56,110,80
  put "text" into field "Name"
  create button "Choice"
  set the style of it to "menu"
  set the menuMode of it to "comboBox"
  set the text of it to "Red" & return & "Green"
  set the rect of it to 120,8,190,32
  create button "Pages"
  set the style of it to "menu"
  set the menuMode of it to "tabbed"
  set the text of it to "A" & return & "B"
  set the rect of it to 120,40,190,110
  create group "Box"
  set the lockLoc of group "Box" to true
  set the rect of group "Box" to 10,84,110,116
  create button "Inner" in group "Box"
  set the style of button "Inner" to "transparent"
  set the showName of button "Inner" to false
  set the rect of button "Inner" to 20,96,40,106
  set the showName of group "Box" to true
  set the showBorder of group "Box" to true
  set the threeD of group "Box" to true
  set the borderWidth of group "Box" to 2
  set the visible of this stack to true
  go this stack
end startUp
)";

// A pulldown button whose menu has two items and a separator, and a button with a tooltip.
constexpr const char* kMenuAndTipScript = R"(script "GtkThemeMenuTest"
on startUp
  set the title of this stack to "Themed"
  set the rect of this stack to 100,100,300,220
  set the backgroundColor of this stack to 246,245,244
  set the tooltipDelay to 100
  create button "Pick"
  set the style of it to "menu"
  set the menuMode of it to "pulldown"
  set the text of it to "Red" & return & "-" & return & "Blue"
  set the rect of it to 10,10,90,32
  create button "Tip"
  set the rect of it to 110,10,190,32
  set the tooltip of it to "Hello"
  set the visible of this stack to true
  go this stack
end startUp
)";

// A field, a list field and a combo box, whose text and background both come from the theme.
constexpr const char* kTextControlsScript = R"(script "GtkThemeDarkTest"
on startUp
  set the title of this stack to "Themed"
  set the rect of this stack to 100,100,300,220
  create field "Name"
  set the rect of it to 10,10,110,40
  set the textSize of it to 18
  put "Wide" into field "Name"
  create field "List"
  set the listBehavior of it to true
  set the rect of it to 10,50,110,110
  put "One" & return & "Two" into field "List"
  create button "Choice"
  set the style of it to "menu"
  set the menuMode of it to "comboBox"
  set the text of it to "Red" & return & "Green"
  set the rect of it to 120,10,190,34
  set the label of it to "Red"
  set the visible of this stack to true
  go this stack
end startUp
)";

// A metal stack with a menu bar of two pulldowns, an opaque group box, little arrows and a list.
constexpr const char* kBarsAndBoxesScript = R"(script "GtkThemeBarsTest"
on startUp
  set the title of this stack to "Themed"
  set the rect of this stack to 100,100,300,220
  set the metal of this stack to true
  create group "Bar"
  create button "File" in group "Bar"
  set the style of button "File" to "menu"
  set the menuMode of button "File" to "pulldown"
  set the text of button "File" to "Open"
  set the rect of button "File" to 4,2,54,22
  create button "Edit" in group "Bar"
  set the style of button "Edit" to "menu"
  set the menuMode of button "Edit" to "pulldown"
  set the text of button "Edit" to "Copy"
  set the rect of button "Edit" to 54,2,104,22
  set the disabled of button "Edit" to true
  set the rect of group "Bar" to 0,0,200,24
  set the menubar of this stack to "Bar"
  create group "Box"
  set the lockLoc of group "Box" to true
  set the rect of group "Box" to 10,40,110,110
  set the opaque of group "Box" to true
  set the showBorder of group "Box" to true
  set the threeD of group "Box" to true
  set the borderWidth of group "Box" to 2
  set the showName of group "Box" to true
  create scrollbar "Spin"
  set the rect of it to 170,40,186,80
  create field "List"
  set the listBehavior of it to true
  set the rect of it to 120,40,160,80
  put "A" & return & "B" into field "List"
  create button "Go"
  set the rect of it to 120,86,190,112
  set the default of it to true
  set the visible of this stack to true
  go this stack
end startUp
)";

// The script of both stacks: the key "m" has the controls take the Motif look.
constexpr const char* kLookSwitch = R"(
on keyDown k
  if k is "m" then
    set the lookAndFeel to "Motif"
    repeat with i = 1 to the number of controls
      hide control i
      show control i
    end repeat
    put "Motif" into url "file:look.txt"
  end if
end keyDown
)";

constexpr int kWidth = 200, kHeight = 120;

class GtkThemeTest : public ::testing::Test {
  public:
    // The screen's pixels in the rectangle once two looks a while apart agree.
    PngImage settledScreen(int x, int y, int width, int height) {
        std::vector<uint32_t> last, now;
        WaitFor(
            [&] {
                usleep(300 * 1000);
                now = capture(DefaultRootWindow(display_), x, y, width, height);
                bool same = !now.empty() && now == last;
                last = now;
                return same;
            },
            10000);
        return PngImageFromPremultiplied(now.data(), uint32_t(width), uint32_t(height),
                                         uint32_t(width) * 4);
    }
    void pointerTo(Window window, int x, int y) {
        XWarpPointer(display_, 0, window, 0, 0, 0, 0, x, y);
        XSync(display_, False);
        usleep(200 * 1000);
    }

    // The stack's window in the pinned theme and after the Motif look was chosen, each like its
    // stored image, and not like each other.
    void expectBothLooks(const char* stack_script, const char* themed_golden,
                         const char* portable_golden) {
        EngineRun engine;
        ASSERT_TRUE(startThemed(engine, std::string(stack_script) + kLookSwitch, "Adwaita"));
        Window window = 0;
        ASSERT_TRUE(WaitFor(
            [&] { return (window = xtest::FindShownWindow(display_, "Themed")) != 0; }, 20000));
        PngImage themed = captureLike(window, themed_golden);
        expectLike(themed, themed_golden);

        // Keys go to the window under the pointer.
        pointerTo(window, 150, 60);
        usleep(100 * 1000);
        xtest::TypeText(display_, "m");
        ASSERT_TRUE(
            WaitFor([&] { return ReadFile(engine.folder + "/look.txt") == "Motif"; }, 10000));
        PngImage portable = captureLike(window, portable_golden);
        expectLike(portable, portable_golden);
        EXPECT_TRUE(themed.rgba != portable.rgba) << "the Motif look showed the theme's";
    }
    bool startThemed(EngineRun& engine, const std::string& script, const char* theme) {
        return engine.start(server_.displayName(), script,
                                 {{"GTK_THEME", theme},
                                  {"GSETTINGS_BACKEND", "memory"},
                                  {"NO_AT_BRIDGE", "1"}});
    }

  protected:
    void SetUp() override {
        ASSERT_TRUE(server_.start(640, 480)) << server_.error();
        display_ = XOpenDisplay(server_.displayName().c_str());
        ASSERT_NE(display_, nullptr);
    }
    void TearDown() override {
        if (display_ != nullptr)
            XCloseDisplay(display_);
    }

    // The window's pixels once two looks a while apart agree, as a PNG image.
    PngImage settledCapture(Window window) {
        std::vector<uint32_t> last, now;
        WaitFor(
            [&] {
                usleep(300 * 1000);
                now = capture(window, 0, 0, kWidth, kHeight);
                bool same = !now.empty() && now == last;
                last = now;
                return same;
            },
            10000);
        return PngImageFromPremultiplied(now.data(), kWidth, kHeight, kWidth * 4);
    }
    std::vector<uint32_t> capture(Window window, int left, int top, int width, int height) {
        std::vector<uint32_t> pixels;
        XImage* image = XGetImage(display_, window, left, top, unsigned(width), unsigned(height),
                                  AllPlanes, ZPixmap);
        if (image == nullptr)
            return pixels;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                pixels.push_back(0xFF000000u | uint32_t(XGetPixel(image, x, y)));
        XDestroyImage(image);
        return pixels;
    }
    static bool ReadGolden(const char* golden, PngImage& r_stored, std::string& r_error) {
        return PngRead(std::string(ORVANE_SOURCE_DIR "/tests/fixtures/platform/") + golden,
                       r_stored, r_error);
    }
    // The largest difference of a channel from the stored image.
    static int Worst(const PngImage& shown, const PngImage& stored) {
        int worst = 0;
        for (size_t i = 0; i < shown.rgba.size(); i++)
            worst = std::max(worst, std::abs(int(shown.rgba[i]) - int(stored.rgba[i])));
        return worst;
    }
    void expectLike(const PngImage& shown, const char* golden) {
        if (const char* out = std::getenv("ORVANE_WRITE_GOLDEN")) {
            ASSERT_TRUE(PngWrite(std::string(out) + "/" + golden, shown));
        }
        PngImage stored;
        std::string error;
        ASSERT_TRUE(ReadGolden(golden, stored, error)) << error;
        ASSERT_EQ(stored.rgba.size(), shown.rgba.size());
        EXPECT_LE(Worst(shown, stored), 8) << golden;
    }
    // A settled look, waited for until it is like the stored image (a loaded machine can settle
    // on a look the engine has not finished drawing, or before a tip's delay has passed), or the
    // last one.
    template <typename Settled>
    PngImage settledLike(Settled settled, const char* golden) {
        PngImage shown, stored;
        std::string error;
        bool read = ReadGolden(golden, stored, error);
        WaitFor(
            [&] {
                shown = settled();
                return !read || (shown.rgba.size() == stored.rgba.size() &&
                                 Worst(shown, stored) <= 8);
            },
            15000);
        return shown;
    }
    PngImage captureLike(Window window, const char* golden) {
        return settledLike([&] { return settledCapture(window); }, golden);
    }
    PngImage screenLike(int x, int y, int width, int height, const char* golden) {
        return settledLike([&] { return settledScreen(x, y, width, height); }, golden);
    }

    XTestServer server_;
    Display* display_ = nullptr;
};

TEST_F(GtkThemeTest, ControlsTakeThePinnedThemeAndTheMotifLookIsTheirOwn) {
    expectBothLooks(kStackScript, "gtk-themed-controls.png", "gtk-portable-controls.png");
}

TEST_F(GtkThemeTest, SlidersProgressBarsFieldsMenusTabsAndGroupsTakeThePinnedTheme) {
    expectBothLooks(kMoreControlsScript, "gtk-themed-more-controls.png",
                    "gtk-portable-more-controls.png");
}

TEST_F(GtkThemeTest, MenuBarsMetalGroupBoxesLittleArrowsAndListsTakeThePinnedTheme) {
    expectBothLooks(kBarsAndBoxesScript, "gtk-themed-bars-and-boxes.png",
                    "gtk-portable-bars-and-boxes.png");
}

TEST_F(GtkThemeTest, TooltipsAndButtonMenusTakeThePinnedTheme) {
    EngineRun engine;
    ASSERT_TRUE(startThemed(engine, kMenuAndTipScript, "Adwaita"));
    Window window = 0;
    ASSERT_TRUE(WaitFor(
        [&] { return (window = xtest::FindShownWindow(display_, "Themed")) != 0; }, 20000));
    int x = 0, y = 0;
    Window child = 0;
    XTranslateCoordinates(display_, window, DefaultRootWindow(display_), 0, 0, &x, &y, &child);
    // The tip shows under the pointer over its button, in the focused window.
    XSetInputFocus(display_, window, RevertToParent, CurrentTime);
    pointerTo(window, 150, 20);
    expectLike(screenLike(x + 100, y + 10, 120, 60, "gtk-themed-tooltip.png"), "gtk-themed-tooltip.png");

    // The menu opens under its button while it is held, its first item under the pointer.
    pointerTo(window, 50, 20);
    XTestFakeButtonEvent(display_, 1, True, CurrentTime);
    XSync(display_, False);
    usleep(300 * 1000);
    pointerTo(window, 40, 42);
    expectLike(screenLike(x, y, 120, 100, "gtk-themed-menu.png"), "gtk-themed-menu.png");
    xtest::TypeKey(display_, XK_Escape);
    XTestFakeButtonEvent(display_, 1, False, CurrentTime);
    XSync(display_, False);
}

// Under a dark theme a field's light text lies on the theme's dark entry, not on white.
TEST_F(GtkThemeTest, TextControlsTakeTheirBackgroundAndTextFromADarkTheme) {
    EngineRun engine;
    ASSERT_TRUE(startThemed(engine, kTextControlsScript, "Adwaita:dark"));
    Window window = 0;
    ASSERT_TRUE(WaitFor(
        [&] { return (window = xtest::FindShownWindow(display_, "Themed")) != 0; }, 20000));
    PngImage shown = captureLike(window, "gtk-dark-text-controls.png");
    expectLike(shown, "gtk-dark-text-controls.png");
    auto luma = [&](int x, int y) {
        const uint8_t* p = &shown.rgba[size_t(y * kWidth + x) * 4];
        return (p[0] * 3 + p[1] * 6 + p[2]) / 10;
    };
    // Each control's brightest pixel inside it is its text, on a dark background.
    struct Area {
        const char* name;
        int left, top, right, bottom;
    };
    for (Area area : {Area{"field", 14, 14, 100, 36}, Area{"list", 14, 54, 100, 100},
                      Area{"combo box", 124, 14, 160, 30}}) {
        EXPECT_LT(luma(area.left, area.top), 100) << area.name << " background";
        int brightest = 0;
        for (int y = area.top; y < area.bottom; y++)
            for (int x = area.left; x < area.right; x++)
                brightest = std::max(brightest, luma(x, y));
        EXPECT_GT(brightest, 180) << area.name << " text";
    }
}

} // namespace
