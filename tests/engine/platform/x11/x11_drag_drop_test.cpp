// Drag and drop over the X drag protocol, with the engine program under a server of the test's
// own: text dragged from a field to another stack window of the engine, and a file list dropped
// by a drag source the test plays, each arriving with the messages and data a script sees; the
// drag image following the pointer over the windows below it. Regenerate the image of the drag
// image with ORVANE_WRITE_GOLDEN=<folder> set, and look at what it wrote.
// GoogleTest comes before Xlib, whose None macro its templates would meet.
#include <gtest/gtest.h>

#include "png-file.h"
#include "engine_run.h"
#include "x_test_server.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include "x_test_windows.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// Two stacks in two windows: "Drag Source" with a field of text, "Drop Target" with a field
// and a card that takes what is dropped on it. Every message goes to log.txt, one line each.
// A drag from the field shows the hidden image "Badge" (40 by 30, its left half opaque red, its
// right half clear) with the pointer at 10,8 in it; the target's blue card shows where it is clear.
constexpr const char* kStackScript = R"(script "X11DragDropTest"
on startUp
  set the title of this stack to "Drag Source"
  set the rect of this stack to 20,20,260,140
  create field "Source"
  set the rect of field "Source" to 10,10,230,40
  put "hello world" into field "Source"
  create image "Badge"
  set the width of it to 40
  set the height of it to 30
  repeat with y = 1 to 30
    repeat with x = 1 to 40
      put binaryEncode("CCCC", 0, 255, 0, 0) after tPixels
      if x <= 20 then put numToByte(255) after tAlpha else put numToByte(0) after tAlpha
    end repeat
  end repeat
  set the imageData of image "Badge" to tPixels
  set the alphaData of image "Badge" to tAlpha
  hide image "Badge"
  set the visible of this stack to true
  create stack "Drop Target"
  set the title of stack "Drop Target" to "Drop Target"
  set the rect of stack "Drop Target" to 300,20,540,200
  set the script of stack "Drop Target" to the script of this stack
  set the defaultStack to "Drop Target"
  set the backgroundColor of this stack to 170,200,240
  create field "Target"
  set the rect of field "Target" to 10,10,230,40
  put "abc" into field "Target"
  set the visible of stack "Drop Target" to true
  go stack "X11DragDropTest"
  focus on field "Source"
  select char 1 to 5 of field "Source"
  logLine "ready"
end startUp
on dragStart
  set the dragImage to the id of image "Badge" of stack "X11DragDropTest"
  set the dragImageOffset to "10,8"
  pass dragStart
end dragStart
on dragEnter
  logLine "dragEnter" && the short name of the target
end dragEnter
global gMoves
on dragMove
  if word 1 of the target is not "card" then exit dragMove
  if gMoves is empty then logLine "dragMove card"
  put 1 into gMoves
  set the dragAction to "move"
end dragMove
on dragDrop
  logLine "dragDrop" && the short name of the target && the dragAction
  if word 1 of the target is "card" then
    put the dragData["files"] into tFiles
    replace return with "|" in tFiles
    logLine "files" && tFiles
  else
    logLine "text" && the dragData["text"]
    pass dragDrop
  end if
end dragDrop
on dragEnd
  logLine "dragEnd" && the short name of the target && the dragAction
  send "logFields" to me in 100 milliseconds
  pass dragEnd
end dragEnd
command logFields
  logLine "fields" && field "Target" of stack "Drop Target" && "/" && field "Source" of stack "X11DragDropTest"
end logFields
command logLine pText
  put pText & return after url "file:log.txt"
end logLine
)";

// The shared run, with the log its stack writes.
struct LoggingRun : EngineRun {
    std::string log() const { return ReadFile(folder + "/log.txt"); }
    bool logHas(const std::string& line, int milliseconds) const {
        return WaitFor([&] { return log().find(line + "\n") != std::string::npos; }, milliseconds);
    }
};

class X11DragDropTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(server_.start(640, 480)) << server_.error();
        display_ = XOpenDisplay(server_.displayName().c_str());
        ASSERT_NE(display_, nullptr);
        int event = 0, error = 0, major = 0, minor = 0;
        ASSERT_TRUE(XTestQueryExtension(display_, &event, &error, &major, &minor));
        ASSERT_TRUE(engine_.start(server_.displayName(), kStackScript));
        ASSERT_TRUE(engine_.logHas("ready", 20000)) << engine_.log();
        ASSERT_TRUE(WaitFor([&] { return (source_ = xtest::FindShownWindow(display_, "Drag Source")) != 0 &&
                                         (target_ = xtest::FindShownWindow(display_, "Drop Target")) != 0; },
                            10000));
    }
    void TearDown() override {
        if (display_ != nullptr)
            XCloseDisplay(display_);
    }
    Atom atom(const char* name) { return XInternAtom(display_, name, False); }

    // The root position of a point of the window.
    void rootPoint(Window window, int x, int y, int& r_x, int& r_y) {
        Window child = 0;
        XTranslateCoordinates(display_, window, DefaultRootWindow(display_), x, y, &r_x, &r_y,
                              &child);
    }
    void moveTo(Window window, int x, int y) {
        int root_x = 0, root_y = 0;
        rootPoint(window, x, y, root_x, root_y);
        XTestFakeMotionEvent(display_, DefaultScreen(display_), root_x, root_y, CurrentTime);
        XSync(display_, False);
        std::this_thread::sleep_for(std::chrono::milliseconds(60));
    }
    void button(bool press) {
        XTestFakeButtonEvent(display_, 1, press ? True : False, CurrentTime);
        XSync(display_, False);
        std::this_thread::sleep_for(std::chrono::milliseconds(60));
    }
    void sendMessage(Window to, const char* type, std::vector<long> data) {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = to;
        event.xclient.message_type = atom(type);
        event.xclient.format = 32;
        for (size_t i = 0; i < data.size(); i++)
            event.xclient.data.l[i] = data[i];
        XSendEvent(display_, to, False, NoEventMask, &event);
        XSync(display_, False);
    }
    // The next message of the type to the window, answering requests for the selection it owns
    // with the file list meanwhile.
    bool awaitMessage(Window window, const char* type, XClientMessageEvent& r_message,
                      const std::string& uri_list) {
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < end) {
            if (XPending(display_) == 0) {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
                continue;
            }
            XEvent event;
            XNextEvent(display_, &event);
            if (event.type == ClientMessage && event.xclient.window == window &&
                event.xclient.message_type == atom(type)) {
                r_message = event.xclient;
                return true;
            }
            if (event.type == SelectionRequest) {
                const XSelectionRequestEvent& request = event.xselectionrequest;
                char* target = XGetAtomName(display_, request.target);
                requested_.push_back(target != nullptr ? target : "");
                XFree(target);
                XSelectionEvent reply{SelectionNotify, 0,          True,           display_,
                                      request.requestor, request.selection, request.target,
                                      None,              request.time};
                if (request.target == atom("text/uri-list")) {
                    XChangeProperty(display_, request.requestor, request.property, request.target,
                                    8, PropModeReplace,
                                    reinterpret_cast<const unsigned char*>(uri_list.data()),
                                    int(uri_list.size()));
                    reply.property = request.property;
                }
                XSendEvent(display_, request.requestor, False, 0,
                           reinterpret_cast<XEvent*>(&reply));
                XSync(display_, False);
            }
        }
        return false;
    }

    // The selection's text as its owner hands it over; empty without an answer.
    std::string readSelection(const char* selection) {
        Window requestor =
            XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 1, 1, 0, 0, 0);
        XConvertSelection(display_, atom(selection), atom("UTF8_STRING"), atom("READ"), requestor,
                          CurrentTime);
        XSync(display_, False);
        std::string text;
        XEvent event;
        if (WaitFor([&] {
                return XCheckTypedWindowEvent(display_, requestor, SelectionNotify, &event);
            }, 5000) &&
            event.xselection.property != None) {
            Atom type = 0;
            int format = 0;
            unsigned long count = 0, after = 0;
            unsigned char* data = nullptr;
            XGetWindowProperty(display_, requestor, atom("READ"), 0, 1024, True, AnyPropertyType,
                               &type, &format, &count, &after, &data);
            if (data != nullptr) {
                text.assign(reinterpret_cast<char*>(data), count);
                XFree(data);
            }
        }
        XDestroyWindow(display_, requestor);
        return text;
    }

    // The screen's pixels in the rectangle of the root, opaque.
    std::vector<uint32_t> screenPixels(int x, int y, int width, int height) {
        std::vector<uint32_t> pixels;
        XImage* image = XGetImage(display_, DefaultRootWindow(display_), x, y, unsigned(width),
                                  unsigned(height), AllPlanes, ZPixmap);
        if (image == nullptr)
            return pixels;
        for (int row = 0; row < height; ++row)
            for (int column = 0; column < width; ++column)
                pixels.push_back(0xFF000000u | (uint32_t(XGetPixel(image, column, row)) & 0xFFFFFF));
        XDestroyImage(image);
        return pixels;
    }
    uint32_t screenPixel(int x, int y) {
        std::vector<uint32_t> pixel = screenPixels(x, y, 1, 1);
        return pixel.empty() ? 0 : pixel[0];
    }
    // The shown windows over everything that no window manager placed, as a drag image is.
    std::vector<Window> shownOverrideRedirectWindows() {
        std::vector<Window> shown;
        Window root = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(display_, DefaultRootWindow(display_), &root, &parent, &children, &count))
            return shown;
        for (unsigned i = 0; i < count; i++) {
            XWindowAttributes attributes{};
            if (XGetWindowAttributes(display_, children[i], &attributes) &&
                attributes.override_redirect && attributes.map_state == IsViewable)
                shown.push_back(children[i]);
        }
        XFree(children);
        return shown;
    }
    // The press on the source's selected text and the moves that start its drag.
    void startDragFromTheField() {
        moveTo(source_, 20, 25);
        button(true);
        for (int step = 1; step <= 10; step++)
            moveTo(source_, 20 + step * 4, 25);
    }

    XTestServer server_;
    Display* display_ = nullptr;
    LoggingRun engine_;
    Window source_ = 0, target_ = 0;
    std::vector<std::string> requested_;
};

TEST_F(X11DragDropTest, TheSelectedTextOfAFieldIsThePrimarySelection) {
    EXPECT_EQ(readSelection("PRIMARY"), "hello");
}

TEST_F(X11DragDropTest, TextDraggedFromAFieldToAnotherWindowOfTheEngineMovesThere) {
    // Both windows take drops.
    for (Window window : {source_, target_}) {
        Atom type = 0;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        ASSERT_EQ(XGetWindowProperty(display_, window, atom("XdndAware"), 0, 1, False, XA_ATOM,
                                     &type, &format, &count, &after, &data),
                  Success);
        ASSERT_EQ(count, 1u);
        EXPECT_EQ(*reinterpret_cast<long*>(data), 5);
        XFree(data);
    }
    startDragFromTheField();
    // Over the other window, with the drag image under the pointer: out of the source's, into the target's field.
    moveTo(target_, 60, 25);
    moveTo(target_, 80, 25);
    moveTo(target_, 200, 25);
    button(false);
    ASSERT_TRUE(engine_.logHas("dragEnd Source move", 10000)) << engine_.log();
    std::string log = engine_.log();
    EXPECT_NE(log.find("dragEnter Target\n"), std::string::npos) << log;
    EXPECT_NE(log.find("dragDrop Target move\n"), std::string::npos) << log;
    EXPECT_NE(log.find("text hello\n"), std::string::npos) << log;
    // The text left the source field and arrived in the target's.
    ASSERT_TRUE(engine_.logHas("fields abchello /  world", 10000)) << engine_.log();
}

TEST_F(X11DragDropTest, EscapeEndsTheDragWithNoAction) {
    startDragFromTheField();
    moveTo(target_, 60, 25);
    moveTo(target_, 200, 25);
    // The drag's own loop must be running (its image is shown once it has the grabs): a key
    // pressed before that reaches the engine as an ordinary key, and under load the release
    // would then drop.
    ASSERT_TRUE(WaitFor([&] { return !shownOverrideRedirectWindows().empty(); }, 10000))
        << engine_.log();
    KeyCode escape = XKeysymToKeycode(display_, XK_Escape);
    XTestFakeKeyEvent(display_, escape, True, CurrentTime);
    XTestFakeKeyEvent(display_, escape, False, CurrentTime);
    XSync(display_, False);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    button(false);
    ASSERT_TRUE(engine_.logHas("fields abc / hello world", 10000)) << engine_.log();
    std::string log = engine_.log();
    EXPECT_EQ(log.find("dragDrop"), std::string::npos) << log;
    EXPECT_NE(log.find("dragEnd Source none\n"), std::string::npos) << log;
}

TEST_F(X11DragDropTest, TheDragImageFollowsThePointerCutToItsShapeUntilTheDragEnds) {
    constexpr uint32_t kRed = 0xFFFF0000;
    EXPECT_TRUE(shownOverrideRedirectWindows().empty());
    // The target's window away from the source's, so that its card is what lies under the image.
    XMoveWindow(display_, target_, 340, 240);
    XSync(display_, False);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    startDragFromTheField();
    moveTo(target_, 100, 110);
    moveTo(target_, 120, 120);
    int x = 0, y = 0;
    rootPoint(target_, 120, 120, x, y);
    // The image's corner is the offset up and left of the pointer; around it, the card.
    ASSERT_TRUE(WaitFor([&] { return screenPixel(x - 10 + 5, y - 8 + 5) == kRed; }, 5000))
        << engine_.log();
    std::vector<uint32_t> shown = screenPixels(x - 20, y - 18, 60, 50);
    ASSERT_EQ(shown.size(), 60u * 50u);
    PngImage image = PngImageFromPremultiplied(shown.data(), 60, 50, 60 * 4);
    if (const char* out = std::getenv("ORVANE_WRITE_GOLDEN")) {
        ASSERT_TRUE(PngWrite(std::string(out) + "/drag-image-over-card.png", image));
    }
    PngImage stored;
    std::string error;
    ASSERT_TRUE(PngRead(ORVANE_SOURCE_DIR "/tests/fixtures/platform/drag-image-over-card.png",
                        stored, error))
        << error;
    EXPECT_TRUE(stored.rgba == image.rgba);
    // The clear half shows the card through the cut.
    uint32_t card = screenPixel(x - 15, y);
    EXPECT_EQ(card, 0xFFAAC8F0);
    EXPECT_EQ(screenPixel(x - 10 + 30, y - 8 + 5), card);
    ASSERT_EQ(shownOverrideRedirectWindows().size(), 1u);

    moveTo(target_, 160, 60);
    rootPoint(target_, 160, 60, x, y);
    EXPECT_TRUE(WaitFor([&] { return screenPixel(x - 10 + 5, y - 8 + 5) == kRed; }, 5000));
    EXPECT_NE(screenPixel(x - 10 + 30, y - 8 + 5), kRed);

    KeyCode escape = XKeysymToKeycode(display_, XK_Escape);
    XTestFakeKeyEvent(display_, escape, True, CurrentTime);
    XTestFakeKeyEvent(display_, escape, False, CurrentTime);
    XSync(display_, False);
    ASSERT_TRUE(engine_.logHas("dragEnd Source none", 10000)) << engine_.log();
    EXPECT_TRUE(shownOverrideRedirectWindows().empty());
    // The card shows again where the image was, once the engine has repainted it.
    EXPECT_TRUE(WaitFor([&] { return screenPixel(x - 10 + 5, y - 8 + 5) != kRed; }, 5000));
    button(false);
}

TEST_F(X11DragDropTest, AFileListDroppedByAnotherProgramArrivesAsFiles) {
    // The test's own drag source: a window owning the drag selection with a list of two files,
    // offering copy only; the card's handler asks for a move, which becomes a copy.
    Window source = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 1, 1, 0, 0, 0);
    XSetSelectionOwner(display_, atom("XdndSelection"), source, CurrentTime);
    const std::string uri_list = "file:///tmp/first%20file.txt\r\nfile:///tmp/second.png\r\n";
    sendMessage(target_, "XdndEnter",
                {long(source), 5L << 24, long(atom("text/uri-list")), 0, 0});
    int x = 0, y = 0;
    rootPoint(target_, 120, 120, x, y);
    sendMessage(target_, "XdndPosition",
                {long(source), 0, (long(x) << 16) | y, CurrentTime, long(atom("XdndActionCopy"))});
    XClientMessageEvent status{};
    ASSERT_TRUE(awaitMessage(source, "XdndStatus", status, uri_list)) << engine_.log();
    EXPECT_EQ(Window(status.data.l[0]), target_);
    EXPECT_EQ(status.data.l[1] & 1, 1) << "the drop was refused";
    EXPECT_EQ(Atom(status.data.l[4]), atom("XdndActionCopy"));

    sendMessage(target_, "XdndDrop", {long(source), 0, CurrentTime, 0, 0});
    XClientMessageEvent finished{};
    ASSERT_TRUE(awaitMessage(source, "XdndFinished", finished, uri_list)) << engine_.log();
    EXPECT_EQ(finished.data.l[1] & 1, 1);
    EXPECT_EQ(Atom(finished.data.l[2]), atom("XdndActionCopy"));
    EXPECT_NE(std::find(requested_.begin(), requested_.end(), "text/uri-list"), requested_.end());
    ASSERT_TRUE(engine_.logHas("files /tmp/first file.txt|/tmp/second.png", 10000))
        << engine_.log();
    std::string log = engine_.log();
    EXPECT_NE(log.find("dragMove card"), std::string::npos) << log;
    EXPECT_NE(log.find("dragDrop card"), std::string::npos) << log;
    XDestroyWindow(display_, source);
}

} // namespace
