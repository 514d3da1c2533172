// The engine program's host services under the test's own X server: a second start hands its
// command line to the first and quits; the status icon docks in a small tray the test runs,
// reports its clicks and shows its menu; the backdrop reports clicks on it; the mouse colour is
// the screen's pixel under the pointer.
// Regenerate the image with ORVANE_WRITE_GOLDEN=<folder> set, and look at what it wrote.
#include "engine_run.h"
#include "x_test_server.h"

#include "png-file.h"

#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <algorithm>
#include <cstdlib>
#include <dirent.h>

namespace {

// The handler's result decides what happens to the second copy: empty or "background" makes it
// quit, while passing the message lets it start as an instance of its own. The log line holds
// param(2), param(3) and the count, so the arguments "-x" and "a file" give "relaunch -x|a
// file|3": the count takes in one parameter before them.
constexpr const char* kRelaunchStack = R"(script "RelaunchTest"
on startUp
  set the rect of this stack to 10,10,110,60
  set the visible of this stack to true
  go this stack
  logLine "started"
end startUp
on relaunch
  logLine "relaunch" && param(2) & "|" & param(3) & "|" & the paramCount
  if param(2) is "-front" then return empty
  if param(2) is "-pass" then pass relaunch
  return "background"
end relaunch
command logLine pText
  put pText & return after url "file:log.txt"
end logLine
)";

// The lock files in the instances' folder.
std::vector<std::string> Locks(const std::string& folder) {
    // A folder that cannot be opened gives an empty list. The names come in the order readdir
    // returns them, unsorted.
    std::vector<std::string> names;
    if (DIR* listing = opendir(folder.c_str())) {
        while (dirent* entry = readdir(listing)) {
            std::string name = entry->d_name;
            // The size test comes first so that the subtraction cannot wrap around for short
            // names; a file named just ".pid" does not count.
            if (name.size() > 4 && name.substr(name.size() - 4) == ".pid")
                names.push_back(name);
        }
        closedir(listing);
    }
    return names;
}

// Windows come and go while the test looks at them: a refused request is no failure.
int IgnoreXError(Display*, XErrorEvent*) {
    // Xlib's default handler would end the whole test process. The return value is ignored.
    return 0;
}

// Gives a test its own 400 by 300 X server and a client connection to it, through which the test
// plays pointer input and looks at the engine's windows.
class HostServicesRun : public testing::Test {
  protected:
    // The error handler is global to the process, so the old one is kept for TearDown. A failed
    // assertion here skips the test body, but TearDown still runs.
    void SetUp() override {
        saved_handler_ = XSetErrorHandler(IgnoreXError);
        ASSERT_TRUE(server_.start(400, 300)) << server_.error();
        display_ = XOpenDisplay(server_.displayName().c_str());
        ASSERT_NE(display_, nullptr);
    }
    void TearDown() override {
        // The display is still null when the server did not start or could not be opened.
        if (display_ != nullptr)
            XCloseDisplay(display_);
        // Restored after the display is closed, since closing can still deliver errors of earlier
        // requests. The server is a member and so outlives the connection.
        XSetErrorHandler(saved_handler_);
    }
    // XSync returns once the server has handled the motion, which does not mean that the engine
    // has reacted to it; callers use settle() or WaitFor for that.
    void moveTo(int x, int y) {
        XTestFakeMotionEvent(display_, DefaultScreen(display_), x, y, CurrentTime);
        XSync(display_, False);
    }
    // The delay is counted by the server before it plays the event, so the gap between two events
    // does not hang on how fast the test runs.
    void button(unsigned which, bool press, unsigned long delay_ms = 0) {
        XTestFakeButtonEvent(display_, which, press ? True : False, delay_ms);
        XSync(display_, False);
    }
    // The press comes after delay_ms, the release 20 ms after the press.
    void click(unsigned which, unsigned long delay_ms = 0) {
        button(which, true, delay_ms);
        button(which, false, 20);
    }
    // Gives the engine time to act on the last input, and keeps two clicks far enough apart that
    // they are not taken for a double click.
    void settle() { std::this_thread::sleep_for(std::chrono::milliseconds(400)); }

    XTestServer server_;
    Display* display_ = nullptr;
    XErrorHandler saved_handler_ = nullptr;
};

TEST_F(HostServicesRun, ASecondStartHandsItsCommandLineToTheFirst) {
    EngineRun engine;
    ASSERT_TRUE(engine.prepare(kRelaunchStack));
    EngineRun::Environment environment{{"XDG_DATA_HOME", engine.folder + "/data"}};
    std::string locks = engine.folder + "/data/._Orvane_.";
    std::string log = engine.folder + "/log.txt";
    engine.pid = engine.launch(server_.displayName(), environment);
    // Waiting for the log to be exactly this line makes sure the first instance is up before a
    // second one looks for it.
    ASSERT_TRUE(WaitFor([&] { return ReadFile(log) == "started\n"; }, 20000)) << ReadFile(log);
    ASSERT_EQ(Locks(locks).size(), 1u);

    // The second copy quits at once, its arguments with the first; the first stays behind.
    pid_t second = engine.launch(server_.displayName(), environment, {"-x", "a file"});
    EXPECT_EQ(EngineRun::Finish(second, 20000), 0);
    // Read without waiting: the first instance must have run its relaunch handler by the time the
    // second copy has ended.
    EXPECT_EQ(ReadFile(log), "started\nrelaunch -x|a file|3\n");
    EXPECT_EQ(Locks(locks).size(), 1u);
    // With WNOHANG, waitpid returns 0 while the child still runs, and its pid once it has ended.
    EXPECT_EQ(waitpid(engine.pid, nullptr, WNOHANG), 0) << "the first instance ended";
    // Brought to the front instead: the second copy quits all the same.
    second = engine.launch(server_.displayName(), environment, {"-front"});
    EXPECT_EQ(EngineRun::Finish(second, 20000), 0);
    // The empty field between the bars is param(3), as just one argument was given.
    EXPECT_EQ(ReadFile(log), "started\nrelaunch -x|a file|3\nrelaunch -front||2\n");
    // A handler that passes the message takes nothing: the new copy starts as an instance too.
    second = engine.launch(server_.displayName(), environment, {"-pass"});
    EXPECT_TRUE(WaitFor(
        [&] {
            // The lock and the log are written at different moments, so both are awaited together.
            // The last "started" is the new copy's own startUp, written to the log the two share.
            return Locks(locks).size() == 2 &&
                   ReadFile(log) == "started\nrelaunch -x|a file|3\nrelaunch -front||2\n"
                                    "relaunch -pass||2\nstarted\n";
        },
        20000))
        << ReadFile(log);
    EngineRun::Finish(second, 0);

    // Both end without cleaning up: the next start removes their locks and is first itself.
    std::vector<std::string> old_locks = Locks(locks);
    engine.finish(0);
    // The two stale locks must still be there, or the next start would have nothing to remove.
    ASSERT_EQ(Locks(locks), old_locks);
    engine.pid = engine.launch(server_.displayName(), environment);
    // Two "started" lines in a row show that no relaunch message came between them: the stale
    // locks were not taken for a running instance.
    ASSERT_TRUE(WaitFor(
        [&] { return ReadFile(log).find("-pass||2\nstarted\nstarted\n") != std::string::npos; },
        20000))
        << ReadFile(log);
    std::vector<std::string> now = Locks(locks);
    ASSERT_EQ(now.size(), 1u);
    // The one lock left has a new name, so it is the new instance's and not an old one that
    // survived.
    EXPECT_EQ(std::find(old_locks.begin(), old_locks.end(), now[0]), old_locks.end());
}

// The tab puts B in a submenu of A, and a pick there is reported as both tags joined, "a|b". The
// tooltip is "T" and 199 digits, longer than the icon's window name will hold. "ready" is logged
// last, after the icon and the backdrop have been set.
constexpr const char* kIconStack = R"(script "StatusIconTest"
on startUp
  set the rect of this stack to 10,10,110,60
  set the visible of this stack to true
  go this stack
  create image "icon"
  set the filename of image "icon" to "icon.png"
  set the statusIconMenu to "A|a" & return & tab & "B|b" & return & "(C"
  set the statusIconTooltip to "T" & format("%0199d", 0)
  set the statusIcon to the id of image "icon"
  set the backdrop to "0,128,64"
  logLine "ready"
end startUp
on statusIconClick b
  logLine "statusIconClick" && b
end statusIconClick
on statusIconDoubleClick b
  logLine "statusIconDoubleClick" && b
end statusIconDoubleClick
on statusIconMenuOpening
  logLine "statusIconMenuOpening"
end statusIconMenuOpening
on statusIconMenuPick p
  logLine "statusIconMenuPick" && p
end statusIconMenuPick
on mouseDownInBackdrop b
  logLine "mouseDownInBackdrop" && b
end mouseDownInBackdrop
on mouseUpInBackdrop b
  logLine "mouseUpInBackdrop" && b
end mouseUpInBackdrop
command logLine pText
  put pText & return after url "file:log.txt"
end logLine
)";

// A small system tray: it owns the tray selection of screen 0 and takes in every window that
// asks to be docked, as a desktop's panel does.
class TrayHost {
  public:
    // The tray covers x 300 to 399 and y 0 to 29 of the screen. It must own the selection before
    // the engine starts looking for a tray. The display is borrowed and must outlive this object.
    explicit TrayHost(Display* display) : display_(display) {
        XSetWindowAttributes attributes{};
        attributes.override_redirect = True;
        attributes.background_pixel = 0x808080;
        attributes.event_mask = SubstructureNotifyMask;
        tray_ = XCreateWindow(display, DefaultRootWindow(display), 300, 0, 100, 30, 0,
                              CopyFromParent, InputOutput, CopyFromParent,
                              CWOverrideRedirect | CWBackPixel | CWEventMask, &attributes);
        XMapRaised(display, tray_);
        // Whoever owns this selection is the tray of screen 0, and dock requests are sent to the
        // owner's window.
        XSetSelectionOwner(display, XInternAtom(display, "_NET_SYSTEM_TRAY_S0", False), tray_,
                           CurrentTime);
        XSync(display, False);
    }
    // Takes what came: a dock request reparents the window into the tray and maps it.
    void pump() {
        // Does not block when nothing is waiting, so it has to be called again and again until
        // icon() is set.
        Atom opcode = XInternAtom(display_, "_NET_SYSTEM_TRAY_OPCODE", False);
        while (XPending(display_) > 0) {
            XEvent event;
            XNextEvent(display_, &event);
            // In the system tray protocol, data.l[1] is the opcode, with 0 for a dock request, and
            // data.l[2] is the window to dock.
            if (event.type == ClientMessage && event.xclient.message_type == opcode &&
                event.xclient.data.l[1] == 0) {
                icon_ = Window(event.xclient.data.l[2]);
                // The offset of 4,4 inside the tray enters into the click position the test
                // computes later.
                XReparentWindow(display_, icon_, tray_, 4, 4);
                XMapWindow(display_, icon_);
                XSync(display_, False);
            }
        }
    }
    // None until a dock request has been pumped.
    Window icon() const { return icon_; }

  private:
    Display* display_;
    Window tray_ = None;
    Window icon_ = None;
};

// The override-redirect windows the engine maps on the root besides the known ones: its menus.
std::vector<Window> PopupWindows(Display* display, const std::vector<Window>& known) {
    // Looks at direct children of the root, in stacking order from the bottom up, so a window's
    // place in the result can change between calls.
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    std::vector<Window> found;
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) {
        for (unsigned i = 0; i < count; i++) {
            XWindowAttributes attributes{};
            if (std::find(known.begin(), known.end(), children[i]) == known.end() &&
                XGetWindowAttributes(display, children[i], &attributes) &&
                attributes.override_redirect && attributes.map_state == IsViewable)
                found.push_back(children[i]);
        }
        XFree(children);
    }
    return found;
}

// Reads up to 256 units of 32 bits, which is 1024 bytes. The result is empty when the window has
// no such property or is gone.
std::string WindowName(Display* display, Window window) {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::string name;
    if (XGetWindowProperty(display, window, XInternAtom(display, "_NET_WM_NAME", False), 0, 256,
                           False, AnyPropertyType, &type, &format, &count, &after,
                           &data) == Success &&
        data != nullptr)
        name.assign(reinterpret_cast<char*>(data), count);
    if (data != nullptr)
        XFree(data);
    return name;
}

// The test plays both desktop and user: it docks the icon, clicks it, walks through its menu,
// compares a screenshot and clicks the backdrop, then checks the whole log at the end.
TEST_F(HostServicesRun, TheStatusIconDocksInTheTrayAndReportsItsClicks) {
    TrayHost tray(display_);
    EngineRun engine;
    ASSERT_TRUE(engine.prepare(kIconStack));
    // The icon's picture: a red disc on clear.
    PngImage picture;
    picture.width = picture.height = 22;
    for (int y = 0; y < 22; y++)
        for (int x = 0; x < 22; x++) {
            // A radius of 9 around 11,11: the pixel at 20,11 gives 81 and is inside, the one at
            // 21,11 gives 100 and is clear.
            bool inside = (x - 11) * (x - 11) + (y - 11) * (y - 11) <= 81;
            picture.rgba.insert(picture.rgba.end(),
                                {uint8_t(inside ? 220 : 0), 30, 30, uint8_t(inside ? 255 : 0)});
        }
    // Written before the launch, because startUp already loads the picture.
    ASSERT_TRUE(PngWrite(engine.folder + "/icon.png", picture));
    std::string log = engine.folder + "/log.txt";
    engine.pid = engine.launch(server_.displayName());
    // The tray is pumped inside the condition, since the icon cannot dock until the test answers
    // its request.
    ASSERT_TRUE(WaitFor(
        [&] {
            tray.pump();
            return tray.icon() != None && ReadFile(log).find("ready") != std::string::npos;
        },
        20000))
        << "the icon never docked; log: " << ReadFile(log);
    // The 200 characters of the tooltip arrive cut to 127: the "T" and 126 zeros.
    EXPECT_EQ(WindowName(display_, tray.icon()), "T" + std::string(126, '0'));

    // Clicks: left, a double click, a later single one, the middle button.
    int icon_x = 300 + 4 + 11, icon_y = 4 + 11;
    moveTo(icon_x, icon_y);
    settle();
    click(1);
    settle();
    click(1);
    // This second press follows within 60 ms of the last release and is logged as a double click
    // in place of a click. The longer pause after it keeps the next click from joining the pair.
    click(1, 60);
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    click(1);
    settle();
    // X counts the middle button as 2, while the engine reports it as 3; the right button is the
    // other way round, 3 in X and 2 in the log.
    click(2);
    settle();

    // The right button opens the menu: over A its submenu opens, and B is chosen.
    std::vector<Window> known = PopupWindows(display_, {});
    // The known windows are listed before this click. They include the tray itself, which is
    // override-redirect too and would otherwise pass for a menu.
    click(3);
    std::vector<Window> menus;
    ASSERT_TRUE(WaitFor([&] { return (menus = PopupWindows(display_, known)).size() == 1; }, 5000))
        << "no menu; log: " << ReadFile(log);
    XWindowAttributes menu{};
    ASSERT_TRUE(XGetWindowAttributes(display_, menus[0], &menu));
    // The menu is a child of the root, so its x and y are screen positions. This point lies in its
    // first row, A.
    moveTo(menu.x + 10, menu.y + 5);
    settle();
    ASSERT_TRUE(WaitFor([&] { return PopupWindows(display_, known).size() == 2; }, 5000))
        << "no submenu";
    // What a person sees: the tray with the icon, the menu with A lit and its submenu.
    XImage* shot =
        XGetImage(display_, DefaultRootWindow(display_), 200, 0, 200, 120, AllPlanes, ZPixmap);
    // The shot covers x 200 to 399 and y 0 to 119, which takes in the whole tray.
    ASSERT_NE(shot, nullptr);
    std::vector<uint32_t> pixels;
    for (int y = 0; y < 120; y++)
        for (int x = 0; x < 200; x++)
            pixels.push_back(0xFF000000u | uint32_t(XGetPixel(shot, x, y)));
    XDestroyImage(shot);
    // The alpha was forced to 255 for each pixel, so premultiplied and plain colours are the same
    // here. A row is 800 bytes.
    PngImage shown = PngImageFromPremultiplied(pixels.data(), 200, 120, 200 * 4);
    const char* golden = "x11-status-icon-menu.png";
    // Written before the comparison, so the new image is there even when the stored one is missing
    // or differs.
    if (const char* out = std::getenv("ORVANE_WRITE_GOLDEN")) {
        ASSERT_TRUE(PngWrite(std::string(out) + "/" + golden, shown));
    }
    PngImage stored;
    std::string error;
    ASSERT_TRUE(
        PngRead(std::string(ORVANE_SOURCE_DIR "/tests/fixtures/platform/") + golden, stored, error))
        << error;
    // Equal sizes are asserted first because the loop indexes both images with one counter.
    ASSERT_EQ(stored.rgba.size(), shown.rgba.size());
    int worst = 0;
    for (size_t i = 0; i < shown.rgba.size(); i++)
        worst = std::max(worst, std::abs(int(shown.rgba[i]) - int(stored.rgba[i])));
    // No channel of a pixel may differ by more than 8 out of 255.
    EXPECT_LE(worst, 8);

    std::vector<Window> open = PopupWindows(display_, known);
    // The order of the two windows is not fixed, so the submenu is whichever is not the menu found
    // first.
    Window submenu = open[0] == menus[0] ? open[1] : open[0];
    XWindowAttributes sub{};
    ASSERT_TRUE(XGetWindowAttributes(display_, submenu, &sub));
    moveTo(sub.x + 10, sub.y + 5);
    settle();
    click(1);
    // Both menus must be gone before the backdrop is clicked, or the click could go to them.
    ASSERT_TRUE(WaitFor([&] { return PopupWindows(display_, known).empty(); }, 5000));

    // The backdrop, beside the stack and below it: both buttons.
    moveTo(200, 250);
    settle();
    click(1);
    settle();
    click(3);
    // Waits for the last line expected, then compares the whole log, so a missing, extra or
    // misplaced message fails as well. The right click on the icon leaves no statusIconClick line,
    // just the menu's opening.
    ASSERT_TRUE(WaitFor(
        [&] { return ReadFile(log).find("mouseUpInBackdrop 2") != std::string::npos; }, 5000))
        << ReadFile(log);
    EXPECT_EQ(ReadFile(log), "ready\n"
                             "statusIconClick 1\n"
                             "statusIconClick 1\n"
                             "statusIconDoubleClick 1\n"
                             "statusIconClick 1\n"
                             "statusIconClick 3\n"
                             "statusIconMenuOpening\n"
                             "statusIconMenuPick a|b\n"
                             "mouseDownInBackdrop 1\n"
                             "mouseUpInBackdrop 1\n"
                             "mouseDownInBackdrop 2\n"
                             "mouseUpInBackdrop 2\n");
}

// No TrayHost is made here, so nobody owns the tray selection.
TEST_F(HostServicesRun, WithoutATrayTheIconIsNotShown) {
    EngineRun engine;
    ASSERT_TRUE(engine.prepare(kIconStack));
    PngImage picture;
    picture.width = picture.height = 2;
    // Two by two pixels of four bytes, all opaque white.
    picture.rgba.assign(16, 255);
    ASSERT_TRUE(PngWrite(engine.folder + "/icon.png", picture));
    std::vector<Window> before = PopupWindows(display_, {});
    engine.pid = engine.launch(server_.displayName());
    std::string log = engine.folder + "/log.txt";
    // The script gets to its last line even though the icon has nowhere to dock.
    ASSERT_TRUE(WaitFor([&] { return ReadFile(log).find("ready") != std::string::npos; }, 20000))
        << ReadFile(log);
    EXPECT_EQ(waitpid(engine.pid, nullptr, WNOHANG), 0) << "the engine ended";
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    ASSERT_TRUE(
        XQueryTree(display_, DefaultRootWindow(display_), &root, &parent, &children, &count));
    // The icon's window would carry the tooltip as its name, which starts with "T". A window
    // without a name gives an empty string and passes.
    for (unsigned i = 0; i < count; i++)
        EXPECT_NE(WindowName(display_, children[i]).substr(0, 1), "T");
    XFree(children);
}

// The report command sends itself again after 100 milliseconds, so the log keeps growing and the
// test searches it instead of comparing it whole.
constexpr const char* kMouseColorStack = R"(script "MouseColorTest"
on startUp
  set the rect of this stack to 20,20,120,80
  set the backgroundColor of this stack to 200,40,90
  set the visible of this stack to true
  go this stack
  report
end startUp
command report
  put "mouse" && the mouseColor & return after url "file:log.txt"
  send "report" to me in 100 milliseconds
end report
)";

TEST_F(HostServicesRun, TheMouseColorIsTheScreenPixelUnderThePointer) {
    EngineRun engine;
    ASSERT_TRUE(engine.prepare(kMouseColorStack));
    // Placed before the launch and outside the stack's rect of 20,20,120,80, so the first reports
    // read the root.
    moveTo(300, 250); // the bare root window: black
    engine.pid = engine.launch(server_.displayName());
    std::string log = engine.folder + "/log.txt";
    ASSERT_TRUE(WaitFor([&] { return ReadFile(log).find("mouse 0,0,0\n") != std::string::npos; },
                        20000))
        << ReadFile(log);
    // Inside the stack's rect, so a following report must give its background colour. The closing
    // newline in the search text keeps a longer last number from matching.
    moveTo(60, 50);
    EXPECT_TRUE(WaitFor(
        [&] { return ReadFile(log).find("mouse 200,40,90\n") != std::string::npos; }, 10000))
        << ReadFile(log);
}

} // namespace
