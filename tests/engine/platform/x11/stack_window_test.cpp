// A stack in a real X window: the engine program runs a stack under the test's own X server; the
// test finds its window, compares what it shows with a stored image, clicks, drags, turns the
// wheel and types through XTest (with a German layout for AltGr and a dead key), closes the
// window as a window manager would, and reads the messages the stack's script logged.
// Regenerate the image with ORVANE_WRITE_GOLDEN=<folder> set, and look at what it wrote.
#include "engine_run.h"
#include "x_test_server.h"

#include "png-file.h"

#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/shape.h>
#include <X11/keysym.h>

#include "x_test_capture.h"
#include "x_test_windows.h"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <vector>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <utility>
#include <unistd.h>

namespace {

constexpr const char* kTitle = "X11 Window Test";

// A stack that logs what reaches it, one line each, to log.txt in the working folder; the
// Windows build's window check runs the same stack under Wine.
std::string StackScript() {
    return ReadFile(ORVANE_SOURCE_DIR "/tests/fixtures/platform/window-test-stack.txt");
}

constexpr const char* kFormTitle = "X11 Form Test";

// With a display the controls take the desktop's theme: the test pins GTK's own, and keeps GTK
// from the user's settings and session bus.
const EngineRun::Environment kPinnedTheme{
    {"GTK_THEME", "Adwaita"}, {"GSETTINGS_BACKEND", "memory"}, {"NO_AT_BRIDGE", "1"}};

// A form: a field, two buttons whose own mouseUp logs their name and the field's text, and an
// image of colour bands; it logs the screen first.
constexpr const char* kFormScript = R"(script "X11FormTest"
on startUp
  set the title of this stack to "X11 Form Test"
  set the rect of this stack to 100,100,300,240
  set the backgroundColor of this stack to 236,236,236
  create field "Entry"
  set the rect of field "Entry" to 10,10,190,40
  repeat for each item tName in "OK,Cancel"
    create button tName
    put "on mouseUp" & return & "logLine the short name of me && field 1" into tScript
    set the script of button tName to tScript & return & "end mouseUp"
  end repeat
  set the rect of button "OK" to 10,50,90,80
  set the rect of button "Cancel" to 100,50,190,80
  create image "Bands"
  set the rect of image "Bands" to 10,90,190,130
  put empty into tPixels
  repeat with y = 0 to 39
    repeat with x = 0 to 179
      put numToByte(0) & numToByte(x) & numToByte(y * 6) & numToByte(255 - x) after tPixels
    end repeat
  end repeat
  set the imageData of image "Bands" to tPixels
  logLine the screenRect && the working screenRects && the screenLoc
  set the visible of this stack to true
  go this stack
end startUp
on closeStack
  logLine "closeStack" && field 1
end closeStack
command logLine pText
  put pText & return after url "file:log.txt"
end logLine
)";

// The 32-bit items of a window property, none when it is missing.
std::vector<long> Cardinals(Display* display, Window window, const char* name) {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::vector<long> items;
    if (XGetWindowProperty(display, window, XInternAtom(display, name, False), 0, 64, False,
                           AnyPropertyType, &type, &format, &count, &after, &data) == Success &&
        data != nullptr && format == 32)
        items.assign(reinterpret_cast<long*>(data), reinterpret_cast<long*>(data) + count);
    if (data != nullptr)
        XFree(data);
    return items;
}

// The window's pixels against the stored image tests/fixtures/platform/NAME, no channel further
// off than a few steps (font hinting and the server's rounding).
void ExpectMatchesGolden(const char* name, const std::vector<uint32_t>& pixels, uint32_t width,
                         uint32_t height) {
    xtest::ExpectMatchesGolden(name, pixels, width, height, 8);
}

using xtest::Capture;

class X11StackWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(server_.start(640, 480)) << server_.error();
        // A German layout: AltGr+e types the euro sign, the key beside Backspace is a dead acute.
        std::string layout = "setxkbmap -display " + server_.displayName() + " de";
        ASSERT_EQ(std::system(layout.c_str()), 0) << "setxkbmap";
        display_ = XOpenDisplay(server_.displayName().c_str());
        ASSERT_NE(display_, nullptr);
        int event = 0, error = 0, major = 0, minor = 0;
        ASSERT_TRUE(XTestQueryExtension(display_, &event, &error, &major, &minor));
    }
    void TearDown() override {
        if (display_ != nullptr)
            XCloseDisplay(display_);
    }

    void moveTo(int x, int y) {
        XTestFakeMotionEvent(display_, DefaultScreen(display_), x, y, CurrentTime);
        XSync(display_, False);
    }
    // Each event delay_ms after the one before, on the server's clock.
    void button(unsigned which, bool press, unsigned long delay_ms = 0) {
        XTestFakeButtonEvent(display_, which, press ? True : False, delay_ms);
        XSync(display_, False);
    }
    void click(unsigned which, unsigned long delay_ms = 0) {
        button(which, true, delay_ms);
        button(which, false, 20);
    }
    void key(KeySym keysym, bool press) {
        KeyCode code = XKeysymToKeycode(display_, keysym);
        ASSERT_NE(code, 0) << keysym;
        XTestFakeKeyEvent(display_, code, press ? True : False, 10);
        XSync(display_, False);
    }
    void type(KeySym keysym) {
        key(keysym, true);
        key(keysym, false);
    }
    // Lets the engine take what came before going on.
    void settle() { std::this_thread::sleep_for(std::chrono::milliseconds(400)); }
    // The shown window of the title, 0 when none showed within 20 seconds.
    Window waitForWindow(const char* title) {
        Window window = 0;
        WaitFor([&] { return (window = xtest::FindShownWindow(display_, title)) != 0; }, 20000);
        return window;
    }
    // The window's top-left corner on the screen.
    std::pair<int, int> originOf(Window window) {
        int x = 0, y = 0;
        Window child = 0;
        XTranslateCoordinates(display_, window, DefaultRootWindow(display_), 0, 0, &x, &y, &child);
        return {x, y};
    }
    // The window manager's close: WM_DELETE_WINDOW.
    void requestClose(Window window) {
        XEvent close{};
        close.xclient.type = ClientMessage;
        close.xclient.window = window;
        close.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
        close.xclient.format = 32;
        close.xclient.data.l[0] = long(XInternAtom(display_, "WM_DELETE_WINDOW", False));
        close.xclient.data.l[1] = CurrentTime;
        XSendEvent(display_, window, False, NoEventMask, &close);
        XSync(display_, False);
    }

    XTestServer server_;
    Display* display_ = nullptr;
};

TEST_F(X11StackWindowTest, AStackOpensDrawsTakesInputAndCloses) {
    EngineRun engine;
    ASSERT_TRUE(engine.start(server_.displayName(), StackScript(), kPinnedTheme));
    Window window = waitForWindow(kTitle);
    ASSERT_NE(window, 0u) << "no window titled " << kTitle;

    // What the window shows: the stack's colour with the button on it.
    XWindowAttributes attributes{};
    ASSERT_TRUE(XGetWindowAttributes(display_, window, &attributes));
    EXPECT_EQ(attributes.width, 160);
    EXPECT_EQ(attributes.height, 120);
    std::vector<uint32_t> pixels;
    ASSERT_TRUE(WaitFor(
        [&] {
            pixels = Capture(display_, window, 160, 120);
            return pixels.size() == 160 * 120 && pixels[5 * 160 + 5] == 0xFF285AA0u;
        },
        10000))
        << "the stack's colour never showed";
    ExpectMatchesGolden("x11-stack-window.png", pixels, 160, 120);

    // What the window manager is told: a normal window of the stack's opacity, resizable within
    // the protocol's sizes, owned by no other window.
    EXPECT_EQ(Cardinals(display_, window, "_NET_WM_WINDOW_TYPE"),
              std::vector<long>{long(XInternAtom(display_, "_NET_WM_WINDOW_TYPE_NORMAL", False))});
    EXPECT_EQ(Cardinals(display_, window, "_NET_WM_WINDOW_OPACITY"),
              std::vector<long>{0x7F7F7F7FL});
    XSizeHints hints{};
    long supplied = 0;
    ASSERT_TRUE(XGetWMNormalHints(display_, window, &hints, &supplied));
    EXPECT_NE(hints.flags & PMaxSize, 0);
    EXPECT_LE(hints.max_width, 32767);
    EXPECT_LE(hints.max_height, 32767);
    EXPECT_LT(hints.min_width, 160);
    Window owner = 0;
    EXPECT_FALSE(XGetTransientForHint(display_, window, &owner));

    auto [x, y] = originOf(window);
    // A click on the button; a double click; then two clicks too far apart in time.
    moveTo(x + 60, y + 40);
    settle();
    click(1);
    settle();
    click(1, 300);
    click(1, 30);
    settle();
    click(1, 600);
    click(1, 600);
    settle();
    // A press moved 3 pixels starts no drag, moved 4 it does, once.
    button(1, true, 600);
    moveTo(x + 63, y + 40);
    moveTo(x + 63, y + 43);
    settle();
    moveTo(x + 64, y + 40);
    moveTo(x + 70, y + 40);
    button(1, false, 20);
    settle();
    // The wheel away from the user and towards the user.
    click(4, 600);
    click(5);
    settle();
    // Typing: a, Shift+a, AltGr+e, the dead acute then e.
    type(XK_a);
    key(XK_Shift_L, true);
    type(XK_a);
    key(XK_Shift_L, false);
    key(XK_ISO_Level3_Shift, true);
    type(XK_e);
    key(XK_ISO_Level3_Shift, false);
    type(XK_dead_acute);
    type(XK_e);
    settle();

    // The window manager's close, twice: the script refuses the first.
    requestClose(window);
    settle();
    EXPECT_TRUE(xtest::IsShown(display_, window)) << "a refused close leaves the window";
    requestClose(window);
    EXPECT_EQ(engine.finish(20000), 0) << "the engine did not end when its only stack closed";

    EXPECT_EQ(ReadFile(engine.folder + "/log.txt"),
              "mouseDown 1\nmouseUp 1\n"
              "mouseDown 1\nmouseUp 1\nmouseDoubleDown 1\nmouseDoubleUp 1\n"
              "mouseDown 1\nmouseUp 1\nmouseDown 1\nmouseUp 1\n"
              "mouseDown 1\ndragStart\nmouseUp 1\n"
              "rawKeyDown 65309\nrawKeyDown 65308\n"
              "rawKeyDown 97\nkeyDown a\nrawKeyUp 97\nkeyUp a\n"
              // Shift, then a with it: A; Shift's own up has no text.
              "rawKeyDown 65505\nrawKeyDown 65\nkeyDown A\nrawKeyUp 65\nkeyUp A\n"
              "rawKeyUp 65505\nkeyUp \n"
              // AltGr (the Alt keysym), then e with it: the euro sign, 0x10020AC; the file is
              // written in the engine's native character set, where it is 0x80.
              "rawKeyDown 65513\nrawKeyDown 16785580\nkeyDown \x80\nrawKeyUp 16785580\n"
              "keyUp \x80\nrawKeyUp 65513\nkeyUp \n"
              // The dead acute and e: one é, down and up together.
              "rawKeyDown 233\nkeyDown \xE9\nrawKeyUp 233\nkeyUp \xE9\n"
              "closeStackRequest 1\ncloseStackRequest 2\n");
}

// The form in its window: what it shows, a click on each button running the button's own
// mouseUp, a click into the field and typing changing the field's text, and the window manager's
// close sending closeStack and ending the engine.
TEST_F(X11StackWindowTest, AFormTakesClicksAndTypingAndClosesTheEngine) {
    EngineRun engine;
    ASSERT_TRUE(engine.start(server_.displayName(), kFormScript, kPinnedTheme));
    Window window = waitForWindow(kFormTitle);
    ASSERT_NE(window, 0u) << "no window titled " << kFormTitle;
    std::vector<uint32_t> pixels;
    // The image's top-left pixel: red 0, green 0, blue 255.
    ASSERT_TRUE(WaitFor(
        [&] {
            pixels = Capture(display_, window, 200, 140);
            return pixels.size() == 200 * 140 && pixels[90 * 200 + 10] == 0xFF0000FFu;
        },
        10000))
        << "the form never showed its image";
    ExpectMatchesGolden("x11-form-window.png", pixels, 200, 140);

    auto [x, y] = originOf(window);
    auto click_at = [&](int left, int top) {
        moveTo(x + left, y + top);
        settle();
        click(1, 600);
        settle();
    };
    click_at(50, 65);  // OK
    click_at(100, 25); // into the field
    type(XK_h);
    type(XK_i);
    settle();
    click_at(50, 65);  // OK
    click_at(145, 65); // Cancel
    requestClose(window);
    EXPECT_EQ(engine.finish(20000), 0) << "the engine did not end when its only stack closed";
    EXPECT_EQ(ReadFile(engine.folder + "/log.txt"),
              "0,0,640,480 0,0,640,480 320,240\nOK \nOK hi\nCancel hi\ncloseStack hi\n");
}

// At a pixel scale of 1.5 (the server's DPI setting 144) the form's window and what it shows are
// device pixels, and the pointer's device positions find the controls at their logical places.
TEST_F(X11StackWindowTest, AtAPixelScaleTheWindowIsDevicePixelsAndClicksFindTheirControls) {
    const char* resources = "Xft.dpi:\t144\n";
    XChangeProperty(display_, DefaultRootWindow(display_), XA_RESOURCE_MANAGER, XA_STRING, 8,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(resources),
                    int(strlen(resources)));
    XSync(display_, False);
    EngineRun engine;
    ASSERT_TRUE(engine.start(server_.displayName(), kFormScript, kPinnedTheme));
    Window window = waitForWindow(kFormTitle);
    ASSERT_NE(window, 0u) << "no window titled " << kFormTitle;
    XWindowAttributes attributes{};
    ASSERT_TRUE(XGetWindowAttributes(display_, window, &attributes));
    EXPECT_EQ(attributes.width, 300);
    EXPECT_EQ(attributes.height, 210);
    // The image's top-left pixel, at logical (10, 90), is drawn at device (15, 135).
    std::vector<uint32_t> pixels;
    EXPECT_TRUE(WaitFor(
        [&] {
            pixels = Capture(display_, window, 300, 210);
            return pixels.size() == 300 * 210 && pixels[136 * 300 + 16] == 0xFF0000FFu;
        },
        10000))
        << "the image is not where the scale puts it";
    auto [x, y] = originOf(window);
    auto click_at = [&](int left, int top) {
        moveTo(x + left, y + top);
        settle();
        click(1, 600);
        settle();
    };
    click_at(150, 37); // into the field: logical (100, 25)
    type(XK_h);
    type(XK_i);
    settle();
    click_at(75, 97); // OK: logical (50, 65)
    requestClose(window);
    EXPECT_EQ(engine.finish(20000), 0);
    // The screen in logical pixels: 640 by 480 device pixels over 1.5, rounded up.
    EXPECT_EQ(ReadFile(engine.folder + "/log.txt"),
              "0,0,427,320 0,0,427,320 213,160\nOK hi\ncloseStack hi\n");
}

// A stack whose image is drawn on with the polygon tool.
constexpr const char* kPolygonTitle = "X11 Polygon Test";
constexpr const char* kPolygonScript = R"(script "X11PolygonTest"
on startUp
  set the title of this stack to "X11 Polygon Test"
  set the rect of this stack to 100,100,300,240
  create image "Canvas"
  set the rect of image "Canvas" to 10,10,190,130
  choose polygon tool
  set the visible of this stack to true
  go this stack
end startUp
)";

// Between the clicks of a polygon the engine keeps the pointer (another client cannot grab
// it); the click on the first vertex closes the polygon and lets it go.
TEST_F(X11StackWindowTest, APolygonHoldsThePointerBetweenItsClicksUntilItCloses) {
    EngineRun engine;
    ASSERT_TRUE(engine.start(server_.displayName(), kPolygonScript, kPinnedTheme));
    Window window = waitForWindow(kPolygonTitle);
    ASSERT_NE(window, 0u) << "no window titled " << kPolygonTitle;
    settle();
    auto [x, y] = originOf(window);
    auto click_at = [&](int left, int top) {
        moveTo(x + left, y + top);
        settle();
        click(1, 100);
        settle();
    };
    auto peer_can_grab = [&] {
        bool grabbed = XGrabPointer(display_, DefaultRootWindow(display_), False, 0, GrabModeAsync,
                                    GrabModeAsync, None, None, CurrentTime) == GrabSuccess;
        if (grabbed)
            XUngrabPointer(display_, CurrentTime);
        XSync(display_, False);
        return grabbed;
    };
    ASSERT_TRUE(peer_can_grab());
    click_at(30, 30);
    click_at(150, 30);
    EXPECT_FALSE(peer_can_grab()) << "the polygon let the pointer go before it closed";
    click_at(30, 30);
    EXPECT_TRUE(peer_can_grab()) << "the closed polygon kept the pointer";
    requestClose(window);
    EXPECT_EQ(engine.finish(20000), 0);
}

// `make run`: with a display the example's window opens and the run lasts until it is closed;
// without one the example runs headless, its lines on standard output, and ends by itself.
TEST_F(X11StackWindowTest, TheExampleOpensAWindowWithADisplayAndRunsHeadlessWithout) {
    constexpr const char* kLines =
        "Hello from Orvane\n1 + 2 * 3 is 7\na line for 1\na line for 2\na line for 3\n";
    {
        EngineRun example;
        ASSERT_TRUE(example.startExample(server_.displayName().c_str()));
        Window window = waitForWindow("Hello from Orvane");
        ASSERT_NE(window, 0u) << "the example opened no window";
        settle();
        EXPECT_TRUE(xtest::IsShown(display_, window)) << "the example did not wait for its window";
        requestClose(window);
        EXPECT_EQ(example.finish(20000), 0);
    }
    EngineRun headless;
    ASSERT_TRUE(headless.startExample(nullptr));
    EXPECT_EQ(headless.finish(20000), 0) << "the headless example did not end by itself";
    EXPECT_EQ(ReadFile(headless.folder + "/output.txt"), kLines);
}

} // namespace

// A stack whose windowShape names an image whose first columns are opaque and the rest clear: the
// window keeps the image's pixels that are not clear. The Windows build's check runs it too.
std::string ShapedStackScript(int opaque_columns) {
    std::string script =
        ReadFile(ORVANE_SOURCE_DIR "/tests/fixtures/platform/shaped-window-stack.txt");
    std::string mark = "OPAQUE_COLUMNS";
    script.replace(script.find(mark), mark.size(), std::to_string(opaque_columns));
    return script;
}

TEST_F(X11StackWindowTest, AShapedStacksWindowKeepsOnlyTheImagesPixelsThatAreNotClear) {
    int shape_events = 0, shape_errors = 0;
    ASSERT_TRUE(XShapeQueryExtension(display_, &shape_events, &shape_errors));
    struct Case {
        int opaque_columns;
        long area, right;
    };
    for (Case c : {Case{50, 50 * 60, 50}, Case{0, 0, 0}}) {
        EngineRun engine;
        ASSERT_TRUE(engine.start(server_.displayName(), ShapedStackScript(c.opaque_columns)));
        Window window = waitForWindow("X11 Shape Test");
        ASSERT_NE(window, 0u) << "no shaped window";
        int count = 0, ordering = 0;
        XRectangle* rectangles = XShapeGetRectangles(display_, window, ShapeBounding, &count,
                                                     &ordering);
        long area = 0, right = 0;
        for (int i = 0; i < count; i++) {
            area += long(rectangles[i].width) * rectangles[i].height;
            right = std::max(right, long(rectangles[i].x) + rectangles[i].width);
        }
        if (rectangles != nullptr)
            XFree(rectangles);
        EXPECT_EQ(area, c.area) << c.opaque_columns << " opaque columns";
        EXPECT_EQ(right, c.right) << c.opaque_columns << " opaque columns";
    }
}

// The modified mark shows before the title, the mouse passes through while the stack ignores
// it, and a minimised stack's window shows its icon image; each follows the stack's setting.
TEST_F(X11StackWindowTest, TheWindowShowsTheModifiedMarkPassesTheMouseAndTakesTheIcon) {
    int shape_events = 0, shape_errors = 0;
    ASSERT_TRUE(XShapeQueryExtension(display_, &shape_events, &shape_errors));
    const char* script = R"(script "X11MarksTest"
on startUp
  set the title of this stack to "X11 Marks Test"
  set the rect of this stack to 100,100,180,150
  create image "Icon"
  set the rect of image "Icon" to 0,0,4,2
  repeat 8
    put numToByte(0) & numToByte(255) & numToByte(0) & numToByte(0) after tPixels
  end repeat
  set the imageData of image "Icon" to tPixels
  set the visible of this stack to true
  go this stack
  set the modifiedMark of this stack to true
  set the ignoreMouseEvents of this stack to true
  set the icon of this stack to the id of image "Icon"
  send "restore" to me in 1500 milliseconds
end startUp
on restore
  set the modifiedMark of this stack to false
  set the ignoreMouseEvents of this stack to false
  send "minimise" to me in 1500 milliseconds
end restore
on minimise
  set the iconic of this stack to true
end minimise
)";
    auto inputArea = [&](Window window) {
        int count = 0, ordering = 0;
        XRectangle* rectangles =
            XShapeGetRectangles(display_, window, ShapeInput, &count, &ordering);
        long area = 0;
        for (int i = 0; i < count; i++)
            area += long(rectangles[i].width) * rectangles[i].height;
        if (rectangles != nullptr)
            XFree(rectangles);
        return area;
    };
    EngineRun engine;
    ASSERT_TRUE(engine.start(server_.displayName(), script));
    Window window = waitForWindow("*X11 Marks Test");
    ASSERT_NE(window, 0u) << "no window with the modified mark";
    // The script sets the pass-through just after the mark, and clears it just after the mark.
    EXPECT_TRUE(WaitFor([&] { return inputArea(window) == 0; }, 1000)) << inputArea(window);
    ASSERT_NE(waitForWindow("X11 Marks Test"), 0u) << "the mark stayed";
    EXPECT_TRUE(WaitFor([&] { return inputArea(window) == 80 * 50; }, 1000))
        << inputArea(window);

    Atom icon = XInternAtom(display_, "_NET_WM_ICON", False);
    std::vector<unsigned long> data;
    WaitFor(
        [&] {
            Atom type = None;
            int format = 0;
            unsigned long count = 0, after = 0;
            unsigned char* bytes = nullptr;
            if (XGetWindowProperty(display_, window, icon, 0, 64, False, XA_CARDINAL, &type,
                                   &format, &count, &after, &bytes) == Success &&
                bytes != nullptr) {
                auto* longs = reinterpret_cast<unsigned long*>(bytes);
                data.assign(longs, longs + count);
                XFree(bytes);
            }
            return !data.empty();
        },
        10000);
    ASSERT_EQ(data.size(), 2u + 4 * 2) << "no icon on the minimised window";
    EXPECT_EQ(data[0], 4u);
    EXPECT_EQ(data[1], 2u);
    EXPECT_EQ(data[2] & 0xFFFFFFFFu, 0xFFFF0000u); // opaque red, unpremultiplied ARGB
}

// A player shows its movie (a test pattern made in the build by GStreamer's test source) in a
// child window of the stack's window at its rectangle, and the window follows the player when a
// press moves it.
TEST_F(X11StackWindowTest, APlayersMovieShowsInItsOwnWindowAtThePlayerAndFollowsIt) {
    std::string script = R"(script "X11PlayerTest"
on startUp
  set the title of this stack to "X11 Player Test"
  set the rect of this stack to 100,100,220,180
  set the backgroundColor of this stack to 236,236,236
  create player "Movie"
  set the showController of player "Movie" to false
  set the showBorder of player "Movie" to false
  set the lockLocation of player "Movie" to true
  set the rect of player "Movie" to 20,20,52,44
  set the filename of player "Movie" to ")" ORVANE_SCRIPT_FIXTURES R"(/movie.avi"
  set the visible of this stack to true
  go this stack
end startUp
on mouseDown
  set the topLeft of player "Movie" to 60,30
end mouseDown
)";
    EngineRun engine;
    ASSERT_TRUE(engine.start(server_.displayName(), script, kPinnedTheme));
    Window window = waitForWindow("X11 Player Test");
    ASSERT_NE(window, 0u) << "no window";
    // The movie's window: the one child of the stack's window, holding the view.
    auto movieWindow = [&](XWindowAttributes& r_attributes) {
        Window root = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        bool found = XQueryTree(display_, window, &root, &parent, &children, &count) &&
                     count == 1 && XGetWindowAttributes(display_, children[0], &r_attributes) &&
                     r_attributes.map_state == IsViewable;
        if (children != nullptr)
            XFree(children);
        return found;
    };
    // The pattern's top-left bar is light grey, where the card is lighter.
    auto showsMovieAt = [&](int x, int y) {
        std::vector<uint32_t> pixel = Capture(display_, window, 120, 80);
        return pixel.size() == 120u * 80 && (pixel[size_t(y) * 120 + x] & 0xFFFFFF) != 0xECECEC;
    };
    XWindowAttributes movie{};
    ASSERT_TRUE(WaitFor([&] { return movieWindow(movie); }, 10000)) << "no movie window";
    EXPECT_EQ(movie.x, 20);
    EXPECT_EQ(movie.y, 20);
    EXPECT_EQ(movie.width, 32);
    EXPECT_EQ(movie.height, 24);
    ASSERT_TRUE(WaitFor([&] { return showsMovieAt(22, 22); }, 10000)) << "no picture";
    settle();
    ExpectMatchesGolden("x11-player-movie.png", Capture(display_, window, 120, 80), 120, 80);

    auto [left, top] = originOf(window);
    moveTo(left + 100, top + 70);
    settle();
    click(1, 600);
    ASSERT_TRUE(WaitFor([&] { return movieWindow(movie) && movie.x == 60 && movie.y == 30; },
                        10000))
        << "the movie's window stayed at " << movie.x << "," << movie.y;
    EXPECT_TRUE(WaitFor([&] { return showsMovieAt(62, 32); }, 10000)) << "no picture there";
    EXPECT_EQ(engine.finish(0), -1); // still running: ended by the test
}
