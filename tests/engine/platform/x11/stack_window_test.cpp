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
#include <X11/keysym.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <vector>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

constexpr const char* kTitle = "X11 Window Test";

// A stack that logs what reaches it, one line each, to log.txt in the working folder.
constexpr const char* kStackScript = R"(script "X11WindowTest"
on startUp
  set the title of this stack to "X11 Window Test"
  set the rect of this stack to 100,100,260,220
  set the backgroundColor of this stack to 40,90,160
  create button "Press"
  set the rect of button "Press" to 20,20,100,60
  set the backgroundColor of button "Press" to 230,200,60
  set the blendLevel of this stack to 50
  set the visible of this stack to true
  go this stack
end startUp
on mouseDown b
  logLine "mouseDown" && b
end mouseDown
on mouseUp b
  logLine "mouseUp" && b
end mouseUp
on mouseDoubleDown b
  logLine "mouseDoubleDown" && b
end mouseDoubleDown
on mouseDoubleUp b
  logLine "mouseDoubleUp" && b
end mouseDoubleUp
on rawKeyDown k
  logLine "rawKeyDown" && k
  pass rawKeyDown
end rawKeyDown
on rawKeyUp k
  logLine "rawKeyUp" && k
  pass rawKeyUp
end rawKeyUp
on keyDown k
  logLine "keyDown" && k
end keyDown
on keyUp k
  logLine "keyUp" && k
end keyUp
on dragStart
  logLine "dragStart"
end dragStart
global gCloseRequests
on closeStackRequest
  add 1 to gCloseRequests
  logLine "closeStackRequest" && gCloseRequests
  -- The first request is refused: the stack stays open.
  if gCloseRequests > 1 then pass closeStackRequest
end closeStackRequest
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

std::string Title(Display* display, Window window) {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::string title;
    if (XGetWindowProperty(display, window, XInternAtom(display, "_NET_WM_NAME", False), 0, 256,
                           False, XInternAtom(display, "UTF8_STRING", False), &type, &format,
                           &count, &after, &data) == Success &&
        data != nullptr)
        title.assign(reinterpret_cast<char*>(data), count);
    if (data != nullptr)
        XFree(data);
    return title;
}

Window FindWindow(Display* display, const char* title) {
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    Window found = 0;
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) {
        for (unsigned i = 0; i < count && found == 0; ++i)
            if (Title(display, children[i]) == title)
                found = children[i];
        XFree(children);
    }
    return found;
}

bool IsShown(Display* display, Window window) {
    XWindowAttributes attributes{};
    return XGetWindowAttributes(display, window, &attributes) &&
           attributes.map_state == IsViewable;
}

// The window's pixels as premultiplied ARGB with opaque alpha.
std::vector<uint32_t> Capture(Display* display, Window window, int width, int height) {
    std::vector<uint32_t> pixels;
    XImage* image = XGetImage(display, window, 0, 0, unsigned(width), unsigned(height), AllPlanes,
                              ZPixmap);
    if (image == nullptr)
        return pixels;
    pixels.reserve(size_t(width) * size_t(height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            pixels.push_back(0xFF000000u | uint32_t(XGetPixel(image, x, y)));
    XDestroyImage(image);
    return pixels;
}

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

    XTestServer server_;
    Display* display_ = nullptr;
};

TEST_F(X11StackWindowTest, AStackOpensDrawsTakesInputAndCloses) {
    EngineRun engine;
    ASSERT_TRUE(engine.start(server_.displayName(), kStackScript));
    Window window = 0;
    ASSERT_TRUE(WaitFor(
        [&] { return (window = FindWindow(display_, kTitle)) != 0 && IsShown(display_, window); },
        20000))
        << "no window titled " << kTitle;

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
    PngImage shown = PngImageFromPremultiplied(pixels.data(), 160, 120, 160 * 4);
    const char* golden = "x11-stack-window.png";
    if (const char* out = std::getenv("ORVANE_WRITE_GOLDEN")) {
        ASSERT_TRUE(PngWrite(std::string(out) + "/" + golden, shown));
    }
    PngImage stored;
    std::string error;
    ASSERT_TRUE(PngRead(std::string(ORVANE_SOURCE_DIR "/tests/fixtures/platform/") + golden,
                        stored, error))
        << error;
    ASSERT_EQ(stored.rgba.size(), shown.rgba.size());
    int worst = 0;
    for (size_t i = 0; i < shown.rgba.size(); i++)
        worst = std::max(worst, std::abs(int(shown.rgba[i]) - int(stored.rgba[i])));
    EXPECT_LE(worst, 8);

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

    int x = attributes.x, y = attributes.y;
    Window child = 0;
    XTranslateCoordinates(display_, window, DefaultRootWindow(display_), 0, 0, &x, &y, &child);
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
    XEvent close{};
    close.xclient.type = ClientMessage;
    close.xclient.window = window;
    close.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
    close.xclient.format = 32;
    close.xclient.data.l[0] = long(XInternAtom(display_, "WM_DELETE_WINDOW", False));
    close.xclient.data.l[1] = CurrentTime;
    XSendEvent(display_, window, False, NoEventMask, &close);
    XSync(display_, False);
    settle();
    EXPECT_TRUE(IsShown(display_, window)) << "a refused close leaves the window";
    XSendEvent(display_, window, False, NoEventMask, &close);
    XSync(display_, False);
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

} // namespace
