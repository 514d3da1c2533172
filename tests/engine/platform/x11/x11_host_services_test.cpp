// The X11 display's screen-wide services against an X server of the test's own: snapshots of an
// area, a window, the window under a point and an area dragged out through XTest; the backdrop's
// one window below the others, its colour and its following the work area; colour cursors and the
// standard cursors that a stack's window shows.
#include <gtest/gtest.h>

#include "app/display-changed.h"
#include "images/image-bitmap.h"
#include "platform/x11/backdrop.h"
#include "platform/x11/x11-display.h"
#include "stacks/stack.h"
#include "x_test_server.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xfixes.h>
#include <X11/keysym.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <thread>

namespace {

// The tests rely on this small size: (1000, 1000) lies off the screen, and an area that starts at
// kScreenWidth - 5 has just five columns left to show.
constexpr int kScreenWidth = 320, kScreenHeight = 240;
// Stands for "no area given" in a snapshot call. Zero size alone can't mean that, since a
// zero-size rectangle at a real position asks for the window under that point. With a window the
// call takes its whole inside; without one it lets a person drag out an area.
constexpr KwRectangle kNoRectangle{-32768, -32768, 0, 0};

// One server serves the whole suite, while each test gets two connections of its own: display_ is
// the engine's, peer_ an independent client that makes windows and checks results. The server
// keeps no order between requests of different connections, so a change made through one must be
// flushed with XSync on that connection before the other reads it.
class X11HostServices : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        server_ = new XTestServer;
        // Only recorded here; SetUp asserts it, so a server that failed to start fails each test
        // with the server's own error text.
        started_ = server_->start(kScreenWidth, kScreenHeight);
    }
    static void TearDownTestSuite() {
        delete server_;
        server_ = nullptr;
    }
    void SetUp() override {
        ASSERT_TRUE(started_) << server_->error();
        peer_ = XOpenDisplay(server_->displayName().c_str());
        ASSERT_NE(peer_, nullptr);
        root_ = DefaultRootWindow(peer_);
        // Root properties outlive a test because the server is shared. The backdrop test sets a
        // work area, which would otherwise still be there for the next display_. The sync makes
        // sure it is gone before that display connects.
        XDeleteProperty(peer_, root_, XInternAtom(peer_, "_NET_WORKAREA", False));
        XSync(peer_, False);
        display_ = KwX11Display::connect(server_->displayName().c_str());
        ASSERT_NE(display_, nullptr);
        ASSERT_TRUE(display_->open());
        Kwscreen = display_;
    }
    void TearDown() override {
        // GoogleTest runs this even when an assertion stopped SetUp, so display_ and peer_ may
        // still be null. The global is cleared first so that it never points at a deleted display.
        Kwscreen = nullptr;
        delete display_;
        if (peer_ != nullptr)
            XCloseDisplay(peer_);
    }

    // A mapped window of the peer filled with the colour.
    Window colouredWindow(int x, int y, int width, int height, unsigned long rgb) {
        XSetWindowAttributes attributes{};
        // Override-redirect keeps a window manager from moving or framing the window, so the
        // coordinates given are the ones on screen.
        attributes.override_redirect = True;
        // The server fills the background itself, so the peer needs no event loop to paint. The
        // value goes in as a raw pixel, which relies on the screen's pixels being laid out as
        // 0xRRGGBB.
        attributes.background_pixel = rgb;
        Window window = XCreateWindow(peer_, root_, x, y, unsigned(width), unsigned(height), 0,
                                      CopyFromParent, InputOutput, CopyFromParent,
                                      CWOverrideRedirect | CWBackPixel, &attributes);
        XMapRaised(peer_, window);
        XSync(peer_, False);
        return window;
    }
    uint32_t pixel(const KwImageBitmap* bitmap, uint32_t x, uint32_t y) {
        return KwImageBitmapRow(bitmap, y)[x];
    }
    // The root's pixel as the peer reads it.
    unsigned long rootPixel(int x, int y) {
        XImage* image = XGetImage(peer_, root_, x, y, 1, 1, AllPlanes, ZPixmap);
        // A failed read comes out of the mask below as 0xFFFFFF, which is none of the colours the
        // tests name.
        unsigned long value = image != nullptr ? XGetPixel(image, 0, 0) : ~0ul;
        if (image != nullptr)
            XDestroyImage(image);
        return value & 0xFFFFFF;
    }
    // Runs the snapshot while another connection drives the pointer and keyboard.
    KwImageBitmap* dragSnapshot(const std::function<void(Display*)>& person) {
        // snapshot() keeps the test's thread busy until the drag ends, so the input has to come
        // from another thread. That thread opens its own connection instead of sharing peer_ or
        // display_. It is joined before the return because it uses this call's locals by
        // reference.
        std::thread driver([&] {
            Display* hands = XOpenDisplay(server_->displayName().c_str());
            // The snapshot grabs the pointer first: wait until another grab would fail.
            for (int i = 0; i < 200; i++) {
                // Success means that nobody holds the pointer yet, so the drag would start too
                // early and the snapshot would miss it. The loop waits about two seconds at most,
                // then goes on regardless.
                if (XGrabPointer(hands, DefaultRootWindow(hands), False, 0, GrabModeAsync,
                                 GrabModeAsync, None, None, CurrentTime) != GrabSuccess)
                    break;
                // The trial grab must be given back at once, or it would itself keep the snapshot
                // from grabbing the pointer.
                XUngrabPointer(hands, CurrentTime);
                XSync(hands, False);
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            person(hands);
            XCloseDisplay(hands);
        });
        KwImageBitmap* bitmap = display_->snapshot(kNoRectangle, 0, nullptr, nullptr);
        driver.join();
        return bitmap;
    }
    static void move(Display* hands, int x, int y) {
        XTestFakeMotionEvent(hands, DefaultScreen(hands), x, y, CurrentTime);
        XSync(hands, False);
    }
    static void button(Display* hands, bool press) {
        XTestFakeButtonEvent(hands, 1, press ? True : False, CurrentTime);
        XSync(hands, False);
    }
    static void drag(Display* hands, int x1, int y1, int x2, int y2) {
        move(hands, x1, y1);
        button(hands, true);
        // A stop halfway gives the snapshot a motion with the button down before the last one.
        // From 44 to 41 the halfway column is 42.
        move(hands, (x1 + x2) / 2, (y1 + y2) / 2);
        move(hands, x2, y2);
        button(hands, false);
    }
    // The peer's windows of the desktop type, bottom first, and where a window is in the order.
    std::vector<Window> stacking() {
        // Lists every child of the root, mapped or not and whatever its type; desktopWindowCount()
        // does the filtering through isDesktop().
        Window root = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        std::vector<Window> order;
        if (XQueryTree(peer_, root_, &root, &parent, &children, &count)) {
            order.assign(children, children + count);
            XFree(children);
        }
        return order;
    }
    bool isDesktop(Window window) {
        Atom type = 0;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        bool desktop = false;
        // A window without the property still yields Success, with no items, hence the check of
        // count. Xlib hands out 32-bit items as an array of longs, so the data can be read as an
        // Atom.
        if (XGetWindowProperty(peer_, window, XInternAtom(peer_, "_NET_WM_WINDOW_TYPE", False), 0,
                               1, False, XA_ATOM, &type, &format, &count, &after,
                               &data) == Success &&
            data != nullptr && count == 1)
            desktop = *reinterpret_cast<Atom*>(data) ==
                      XInternAtom(peer_, "_NET_WM_WINDOW_TYPE_DESKTOP", False);
        if (data != nullptr)
            XFree(data);
        return desktop;
    }
    size_t desktopWindowCount() {
        size_t count = 0;
        for (Window window : stacking())
            count += isDesktop(window);
        return count;
    }
    // The exposures the server sends once it has them, taken as a paint pump takes them.
    void paintBackdrop() {
        // The first sync brings the pending exposures into the queue, the pump paints for them,
        // and the second sync gets that painting to the server before the peer reads pixels.
        XSync(display_->getXDisplay(), False);
        display_->pumpMessages();
        XSync(display_->getXDisplay(), False);
    }
    bool viewable(Window window) {
        XWindowAttributes attributes{};
        return XGetWindowAttributes(peer_, window, &attributes) &&
               attributes.map_state == IsViewable;
    }

    // Static because GoogleTest builds a new fixture object for each test; the plain members below
    // start afresh every time.
    static inline XTestServer* server_ = nullptr;
    static inline bool started_ = false;
    Display* peer_ = nullptr;
    Window root_ = 0;
    KwX11Display* display_ = nullptr;
};

TEST_F(X11HostServices, SnapshotsOfAreasWindowsAndPoints) {
    // The two windows touch: red covers columns 40 to 59 and blue 60 to 79, both on rows 30 to 39.
    Window red = colouredWindow(40, 30, 20, 10, 0xFF0000);
    Window blue = colouredWindow(60, 30, 20, 10, 0x0000FF);

    KwImageBitmap* strip = display_->snapshot(KwRectangle{40, 30, 4, 1}, 0, nullptr, nullptr);
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(strip->width, 4u);
    EXPECT_EQ(strip->height, 1u);
    EXPECT_EQ(pixel(strip, 3, 0), 0xFFFF0000u);
    KwImageBitmapDestroy(strip);

    // A requested size stretches: ten columns from the red half and ten from the blue one.
    KwPoint size{10, 4};
    KwImageBitmap* stretched = display_->snapshot(KwRectangle{50, 30, 20, 10}, 0, nullptr, &size);
    ASSERT_NE(stretched, nullptr);
    EXPECT_EQ(stretched->width, 10u);
    EXPECT_EQ(stretched->height, 4u);
    // Each result column stands for two source columns: column 1 for 52 and 53, in the red, and
    // column 8 for 66 and 67, in the blue. Both keep clear of the seam at 60.
    EXPECT_EQ(pixel(stretched, 1, 3), 0xFFFF0000u);
    EXPECT_EQ(pixel(stretched, 8, 0), 0xFF0000FFu);
    KwImageBitmapDestroy(stretched);

    // A window's inside; an area of it; the window under a point.
    KwImageBitmap* inside = display_->snapshot(kNoRectangle, uintptr_t(blue), nullptr, nullptr);
    ASSERT_NE(inside, nullptr);
    EXPECT_EQ(inside->width, 20u);
    EXPECT_EQ(inside->height, 10u);
    EXPECT_EQ(pixel(inside, 19, 9), 0xFF0000FFu);
    KwImageBitmapDestroy(inside);
    KwImageBitmap* part =
        display_->snapshot(KwRectangle{2, 2, 3, 3}, uintptr_t(red), nullptr, nullptr);
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(part->width, 3u);
    KwImageBitmapDestroy(part);
    // Zero size at (45, 35) picks the red window there, and the result is the whole window, 20
    // wide, not just the part from the point on.
    KwImageBitmap* under = display_->snapshot(KwRectangle{45, 35, 0, 0}, 0, nullptr, nullptr);
    ASSERT_NE(under, nullptr);
    EXPECT_EQ(under->width, 20u);
    EXPECT_EQ(pixel(under, 0, 0), 0xFFFF0000u);
    KwImageBitmapDestroy(under);

    // Clipped to the screen; nothing outside it, under an empty point, or of no window.
    KwImageBitmap* edge =
        display_->snapshot(KwRectangle{kScreenWidth - 5, 0, 50, 2}, 0, nullptr, nullptr);
    ASSERT_NE(edge, nullptr);
    EXPECT_EQ(edge->width, 5u);
    KwImageBitmapDestroy(edge);
    EXPECT_EQ(display_->snapshot(KwRectangle{1000, 1000, 5, 5}, 0, nullptr, nullptr), nullptr);
    EXPECT_EQ(display_->snapshot(KwRectangle{300, 200, 0, 0}, 0, nullptr, nullptr), nullptr);
    // An id that belongs to no window must give null, not an X error that ends the program.
    EXPECT_EQ(display_->snapshot(kNoRectangle, 0x7FFFFF, nullptr, nullptr), nullptr);
    XDestroyWindow(peer_, red);
    XDestroyWindow(peer_, blue);
    XSync(peer_, False);
}

TEST_F(X11HostServices, ADraggedSnapshotNeedsFourPixelsAndEscapeLeavesNoBand) {
    Window red = colouredWindow(40, 30, 20, 10, 0xFF0000);
    KwImageBitmap* click = dragSnapshot([](Display* hands) { drag(hands, 41, 31, 43, 33); });
    EXPECT_EQ(click, nullptr); // 3 x 3

    // Both ends count, so 44 back to 41 is four columns by one row. One side of four pixels is
    // enough, and a drag to the left works like one to the right.
    KwImageBitmap* line = dragSnapshot([](Display* hands) { drag(hands, 44, 31, 41, 31); });
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->width, 4u);
    EXPECT_EQ(line->height, 1u);
    EXPECT_EQ(pixel(line, 0, 0), 0xFFFF0000u);
    KwImageBitmapDestroy(line);

    unsigned long corner = rootPixel(100, 100);
    KwImageBitmap* cancelled = dragSnapshot([](Display* hands) {
        move(hands, 100, 100);
        button(hands, true);
        move(hands, 150, 140);
        // Escape comes while the button is still down. The button is released afterwards all the
        // same, as the shared server would otherwise carry a pressed button into the next test.
        XTestFakeKeyEvent(hands, XKeysymToKeycode(hands, XK_Escape), True, CurrentTime);
        XTestFakeKeyEvent(hands, XKeysymToKeycode(hands, XK_Escape), False, CurrentTime);
        button(hands, false);
    });
    EXPECT_EQ(cancelled, nullptr);
    EXPECT_EQ(rootPixel(100, 100), corner);
    // The drag ended at (150, 140), so a band left behind would show as a difference between that
    // corner and the pixel just inside it.
    EXPECT_EQ(rootPixel(150, 140), rootPixel(149, 139));
    XDestroyWindow(peer_, red);
    XSync(peer_, False);
}

TEST_F(X11HostServices, TheBackdropIsOneWindowBelowTheOthers) {
    Window above = colouredWindow(10, 10, 30, 30, 0x00FF00);
    // Channels have 16 bits: 0xFFFF, 0x8080 and 0 become the pixel 0xFF8000 checked below.
    display_->configureBackdrop(KwColor{0xFFFF, 0x8080, 0}, 0, nullptr);
    display_->enableBackdrop(false);
    // The second call must find the window already there; a repeat may not add another.
    display_->enableBackdrop(false);
    XSync(display_->getXDisplay(), False);
    EXPECT_EQ(desktopWindowCount(), 1u);
    KwX11Backdrop* backdrop = display_->getBackdrop();
    ASSERT_NE(backdrop, nullptr);
    Window window = backdrop->getXWindow();
    std::vector<Window> order = stacking();
    auto at = [&](Window w) { return std::find(order.begin(), order.end(), w) - order.begin(); };
    EXPECT_LT(at(window), at(above));

    // Its colour, once it has painted.
    paintBackdrop();
    EXPECT_EQ(rootPixel(200, 200), 0xFF8000u);
    EXPECT_EQ(rootPixel(20, 20), 0x00FF00u);

    // A pattern's picture tiles over the colour: a clear pixel shows it, a half one blends.
    KwImageBitmap* picture = nullptr;
    ASSERT_TRUE(KwImageBitmapCreate(2, 1, picture));
    KwImageBitmapRow(picture, 0)[1] = 0x800000FF; // half blue, unpremultiplied
    display_->configureBackdrop(KwColor{0xFFFF, 0x8080, 0}, 7, picture);
    KwImageBitmapDestroy(picture); // the backdrop keeps its own copy
    paintBackdrop();
    EXPECT_EQ(rootPixel(200, 200), 0xFF8000u);
    // Alpha 0x80 is 128 of 255. Red keeps 255 * 127 / 255 = 127 (0x7F), green 128 * 127 / 255,
    // about 64 (0x40), and blue gets 128 (0x80). The picture is two pixels wide, so even columns
    // show the clear pixel and odd ones the blue.
    EXPECT_EQ(rootPixel(201, 200), 0x7F4080u);

    // The work area shrinks: the backdrop follows it.
    long area[4] = {0, 20, kScreenWidth, kScreenHeight - 40};
    XChangeProperty(peer_, root_, XInternAtom(peer_, "_NET_WORKAREA", False), XA_CARDINAL, 32,
                    PropModeReplace, reinterpret_cast<unsigned char*>(area), 4);
    // The new work area has to be on the server before the handler below makes the engine look at
    // the display again.
    XSync(peer_, False);
    KwHandleDisplayChanged();
    XSync(display_->getXDisplay(), False);
    XWindowAttributes attributes{};
    ASSERT_TRUE(XGetWindowAttributes(peer_, window, &attributes));
    EXPECT_EQ(attributes.y, 20);
    EXPECT_EQ(attributes.height, kScreenHeight - 40);

    // The other use never showed it: hiding that does nothing. Hiding the script's hides it.
    display_->disableBackdrop(true);
    XSync(display_->getXDisplay(), False);
    EXPECT_TRUE(viewable(window));
    display_->disableBackdrop(false);
    XSync(display_->getXDisplay(), False);
    EXPECT_FALSE(viewable(window));
    display_->enableBackdrop(false);
    XSync(display_->getXDisplay(), False);
    // Hidden windows are counted too, so this also rules out an old backdrop left unmapped beside
    // a new one.
    EXPECT_EQ(desktopWindowCount(), 1u);
    XDestroyWindow(peer_, above);
    XSync(peer_, False);
}

TEST_F(X11HostServices, CursorsComeFromImages) {
    KwImageBitmap* bitmap = nullptr;
    ASSERT_TRUE(KwImageBitmapCreate(8, 8, bitmap));
    KwImageBitmapFill(bitmap, 0x80FF0000);
    // X refuses a cursor whose hot spot lies outside its picture. On 8 x 8 pixels, (20, -3) has to
    // be brought inside, the nearest place being (7, 0).
    KwCursorRef cursor = display_->createCursor(bitmap, KwPoint{20, -3}, 0); // hot spot clamped
    ASSERT_NE(cursor, nullptr);
    Window window = colouredWindow(0, 0, 10, 10, 0);
    XDefineCursor(display_->getXDisplay(), window, Cursor(reinterpret_cast<uintptr_t>(cursor)));
    XSync(display_->getXDisplay(), False);
    // X errors arrive later than the request that caused them; only after the sync does 0 prove
    // that the cursor was accepted.
    EXPECT_EQ(KwX11Display::takeLastError(), 0);
    display_->freeCursor(cursor);
    XSync(display_->getXDisplay(), False);
    EXPECT_EQ(KwX11Display::takeLastError(), 0);
    KwImageBitmapDestroy(bitmap);
    XDestroyWindow(peer_, window);
}

// What the server shows at the pointer: size, hot spot and pixels.
struct ShownCursor {
    unsigned width = 0, height = 0, hot_x = 0, hot_y = 0;
    std::vector<unsigned long> pixels;
    bool operator==(const ShownCursor&) const = default;
};

// Gives the cursor the server displays at the moment, whichever client set it. If there is no
// reply the result stays empty, which the test's check for a width above 0 catches.
ShownCursor CursorShownTo(Display* peer) {
    XSync(peer, False);
    ShownCursor shown;
    if (XFixesCursorImage* image = XFixesGetCursorImage(peer)) {
        shown = {image->width, image->height, image->xhot, image->yhot,
                 std::vector<unsigned long>(image->pixels,
                                            image->pixels + image->width * image->height)};
        XFree(image);
    }
    return shown;
}

// The standard numbers show the server's shapes of the cursor font over the stack's window, each
// its own; an image's cursor shows its picture with its hot spot; none gives back the root's.
TEST_F(X11HostServices, AStandardNumberShowsItsCursorOnTheStacksWindow) {
    int event_base = 0, error_base = 0;
    if (!XFixesQueryExtension(peer_, &event_base, &error_base))
        GTEST_SKIP() << "the server has no XFixes";
    KwStack stack;
    KwStackWindowSpec spec{};
    spec.mode = 1;
    spec.kind = KwStackWindowKindForMode(1);
    spec.rect = {0, 0, 100, 100};
    spec.title = kKwEmptyString;
    KwWindowRef window = nullptr;
    ASSERT_TRUE(display_->createStackWindow(&stack, spec, window));
    display_->showWindow(window, false);
    XSync(display_->getXDisplay(), False);
    // The server shows the cursor of the window under the pointer, so the pointer must rest inside
    // the 100 x 100 window. Until that window has a cursor of its own it shows the root's, which
    // is kept for comparison.
    XWarpPointer(peer_, None, root_, 0, 0, 0, 0, 50, 50);
    ShownCursor root_cursor = CursorShownTo(peer_);

    display_->resetCursors();
    display_->showCursor(window, display_->cursorForNumber(9));
    // The engine's connection is synced first so that the new cursor is in force when the peer
    // asks for it.
    XSync(display_->getXDisplay(), False);
    ShownCursor text = CursorShownTo(peer_);
    display_->showCursor(window, display_->cursorForNumber(14));
    XSync(display_->getXDisplay(), False);
    ShownCursor watch = CursorShownTo(peer_);
    EXPECT_GT(text.width, 0u);
    EXPECT_NE(text, watch);
    EXPECT_NE(text, root_cursor);

    KwImageBitmap* bitmap = nullptr;
    ASSERT_TRUE(KwImageBitmapCreate(8, 6, bitmap));
    KwImageBitmapFill(bitmap, 0xFF00FF00);
    // From here on number 2 stands for this picture. The bitmap is destroyed right after, so the
    // cursor must not depend on it.
    display_->setStandardCursor(2, display_->createCursor(bitmap, KwPoint{3, 4}, 0));
    KwImageBitmapDestroy(bitmap);
    display_->showCursor(window, display_->cursorForNumber(2));
    XSync(display_->getXDisplay(), False);
    ShownCursor brush = CursorShownTo(peer_);
    // Width, height and the two hot spot coordinates are all different, so a mix-up between them
    // would show.
    EXPECT_EQ(brush.width, 8u);
    EXPECT_EQ(brush.height, 6u);
    EXPECT_EQ(brush.hot_x, 3u);
    EXPECT_EQ(brush.hot_y, 4u);
    // XFixes gives each pixel in an unsigned long, which may be wider than 32 bits; the mask keeps
    // just the ARGB part.
    EXPECT_EQ(brush.pixels.at(0) & 0xFFFFFFFF, 0xFF00FF00u);

    display_->showCursor(window, nullptr);
    XSync(display_->getXDisplay(), False);
    EXPECT_EQ(CursorShownTo(peer_), root_cursor);
    // The window goes while the local stack it was made for still exists. The cursors are freed
    // after it, and the last check shows that the server objected to none of this.
    display_->destroyWindow(window);
    display_->freeCursors();
    XSync(display_->getXDisplay(), False);
    EXPECT_EQ(KwX11Display::takeLastError(), 0);
}

} // namespace
