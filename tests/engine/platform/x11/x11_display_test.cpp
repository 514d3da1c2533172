// The X11 display connection against an X server of the test's own: screens and work areas, the
// DPI setting's scale, the beep, the wait's wake-ups and the input it queues.
#include "../../app/app_test_support.h"
#include "app/event-queue.h"
#include "app/notifications.h"
#include "app/pixel-scale.h"
#include "app/simulated-input.h"
#include "app/startup-services.h"
#include "base/native-layer-services.h"
#include "platform/event-context.h"
#include "platform/platform-services.h"
#include "platform/x11/x11-display.h"
#include "system/sockets.h"
#include "system/system-settings.h"
#include "system/system-interface.h"
#include "x_test_server.h"

#include <X11/Xatom.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xrandr.h>
#include <X11/keysym.h>

#include <chrono>
#include <cstdlib>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

// Records what the pump hands the window, and counts it as engine work.
class RecordingWindow : public KwX11WindowHandler {
  public:
    void handleX11Event(XEvent& event) override {
        events.push_back(event);
        live.push_back(Kweventcontext.live);
        modifiers.push_back(Kwmodifierstate);
        Kweventcontext.handled = true;
    }
    KwStackBase* getX11Stack() override { return nullptr; }
    std::vector<XEvent> events;
    std::vector<bool> live;
    std::vector<uint16_t> modifiers;
};

double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

class X11Display : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        server_ = new XTestServer;
        started_ = server_->start(1024, 768);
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
        // The server outlives each test: what a test published on the root goes.
        for (const char* name : {"_NET_WORKAREA", "_NET_CURRENT_DESKTOP", "RESOURCE_MANAGER"})
            XDeleteProperty(peer_, root_, XInternAtom(peer_, name, False));
        XSync(peer_, False);
        saved_allow_interrupts_ = Kwallowinterrupts;
    }
    void TearDown() override {
        closeDisplay();
        if (peer_ != nullptr)
            XCloseDisplay(peer_);
        Kwallowinterrupts = saved_allow_interrupts_;
        Kwinterrupt = false;
        Kwmodifierstate = 0;
        Kwbuttonstate = 0;
        Kwpixelscalingenabled = true;
    }

    void openDisplay() {
        display_ = KwX11Display::connect(server_->displayName().c_str());
        ASSERT_NE(display_, nullptr);
        ASSERT_TRUE(display_->open());
        Kwscreen = display_;
    }
    void closeDisplay() {
        if (display_ == nullptr)
            return;
        Kwscreen = nullptr;
        delete display_;
        display_ = nullptr;
    }

    // Four numbers a desktop, as a window manager publishes them on the root.
    void publishCardinals(const char* property, std::vector<long> values) {
        XChangeProperty(peer_, root_, XInternAtom(peer_, property, False), XA_CARDINAL, 32,
                        PropModeReplace, reinterpret_cast<unsigned char*>(values.data()),
                        int(values.size()));
        XSync(peer_, False);
    }
    void publishResources(const char* text) {
        XChangeProperty(peer_, root_, XA_RESOURCE_MANAGER, XA_STRING, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(text), int(strlen(text)));
        XSync(peer_, False);
    }

    // A window of the connection under test whose events the handler records.
    Window makeWindow(RecordingWindow& handler) {
        Display* x = display_->getXDisplay();
        Window window = XCreateSimpleWindow(x, display_->getXRootWindow(), 0, 0, 100, 100, 0, 0, 0);
        display_->setWindowHandler(window, &handler);
        XSync(x, False);
        return window;
    }
    // Sends the window a key event from the peer, as the server delivers one.
    void sendKey(Window window, int type, KeySym keysym, unsigned int state) {
        XEvent event{};
        event.xkey = {type, 0, False, peer_, window, root_, None, CurrentTime, 10, 10, 10, 10,
                      state, XKeysymToKeycode(peer_, keysym), True};
        XSendEvent(peer_, window, False, 0, &event);
        XSync(peer_, False);
    }
    void sendButton(Window window, int type, unsigned int button, int x, int y) {
        XEvent event{};
        event.xbutton = {type, 0, False, peer_, window, root_, None, CurrentTime, x, y, x, y,
                         0, button, True};
        XSendEvent(peer_, window, False, 0, &event);
        XSync(peer_, False);
    }
    void sendFocus(Window window) {
        XEvent event{};
        event.xfocus = {FocusIn, 0, False, peer_, window, NotifyNormal, NotifyNonlinear};
        XSendEvent(peer_, window, False, 0, &event);
        XSync(peer_, False);
    }
    // Passes of a wait that does not dispatch until the count of queued events is reached.
    void waitUntilQueued(size_t count) {
        auto start = std::chrono::steady_clock::now();
        while (display_->getQueuedEvents().size() < count && Seconds(start) < 2)
            display_->wait(0.01, false, false);
        ASSERT_EQ(display_->getQueuedEvents().size(), count);
    }

    static inline XTestServer* server_ = nullptr;
    static inline bool started_ = false;
    Display* peer_ = nullptr;
    Window root_ = None;
    KwX11Display* display_ = nullptr;
    bool saved_allow_interrupts_ = true;
};

std::string Text(KwRectangle r) {
    return std::to_string(r.x) + "," + std::to_string(r.y) + "," + std::to_string(r.width) + "," +
           std::to_string(r.height);
}

TEST_F(X11Display, OpensOnTheServerWithItsOneScreen) {
    openDisplay();
    EXPECT_EQ(TextOf(KwNameGetString(display_->getDisplayName())), server_->displayName());
    EXPECT_EQ(display_->getDepth(), 24);
    EXPECT_EQ(display_->getWidth(), 1024);
    EXPECT_EQ(display_->getHeight(), 768);
    const KwDisplayInfo* displays = nullptr;
    ASSERT_EQ(display_->getDisplays(false, displays), 1u);
    EXPECT_EQ(displays[0].index, 0u);
    EXPECT_EQ(Text(displays[0].screen), "0,0,1024,768");
    // No window manager publishes a work area: the whole screen is the work area.
    EXPECT_EQ(Text(displays[0].work_area), "0,0,1024,768");
    EXPECT_EQ(displays[0].pixel_scale, 1.0f);
    EXPECT_EQ(display_->getScreenScale(), 1.0);
}

TEST_F(X11Display, TheWorkAreaIsTheCurrentDesktopsAndFollowsItsChanges) {
    publishCardinals("_NET_WORKAREA", {0, 0, 1024, 768, 0, 30, 1024, 700});
    publishCardinals("_NET_CURRENT_DESKTOP", {1});
    openDisplay();
    const KwDisplayInfo* displays = nullptr;
    ASSERT_EQ(display_->getDisplays(false, displays), 1u);
    EXPECT_EQ(Text(displays[0].work_area), "0,30,1024,700");
    EXPECT_EQ(Text(displays[0].screen), "0,0,1024,768");

    // The window manager moves the panel: the root's property change is read in the wait, and
    // the default stack's card hears of it.
    TestStack stack, card;
    stack.cards.push_back(&card);
    Kwdefaultstack.setObject(&stack);
    publishCardinals("_NET_WORKAREA", {0, 0, 1024, 768, 50, 0, 974, 768});
    auto start = std::chrono::steady_clock::now();
    do {
        display_->wait(0.01, false, false);
        display_->getDisplays(false, displays);
    } while (displays[0].work_area.x != 50 && Seconds(start) < 2);
    EXPECT_EQ(Text(displays[0].work_area), "50,0,974,768");
    EXPECT_EQ(display_->getPendingMessageCount(), 1u);
    Kwdefaultstack.reset();

    // A window is kept inside it; one with a title 16 pixels below its top.
    KwRectangle window{-20, 0, 200, 100};
    display_->fitWindowToScreen(window, true, 0, true);
    EXPECT_EQ(Text(window), "50,16,200,100");
    closeDisplay();
}

// RandR's monitors are the screens, the primary first wherever it is listed; each has its part of
// the desktop's work area.
TEST_F(X11Display, ThePrimaryMonitorIsScreenZeroAndEachGetsItsPartOfTheWorkArea) {
    int event_base, error_base;
    ASSERT_TRUE(XRRQueryExtension(peer_, &event_base, &error_base));
    struct Monitor {
        const char* name;
        int x;
        bool primary;
    } monitors[] = {{"LEFT", 0, false}, {"RIGHT", 512, true}};
    // The left one takes the server's one output, whose own monitor it then stands for.
    XRRScreenResources* resources = XRRGetScreenResources(peer_, root_);
    ASSERT_NE(resources, nullptr);
    ASSERT_GE(resources->noutput, 1);
    RROutput output = resources->outputs[0];
    XRRFreeScreenResources(resources);
    for (const Monitor& m : monitors) {
        XRRMonitorInfo info{};
        if (!m.primary) {
            info.noutput = 1;
            info.outputs = &output;
        }
        info.name = XInternAtom(peer_, m.name, False);
        info.primary = m.primary;
        info.x = m.x;
        info.width = 512;
        info.height = 768;
        info.mwidth = 135;
        info.mheight = 203;
        XRRSetMonitor(peer_, root_, &info);
    }
    publishCardinals("_NET_WORKAREA", {0, 30, 1024, 738});
    openDisplay();
    const KwDisplayInfo* displays = nullptr;
    uint32_t count = display_->getDisplays(false, displays);
    for (const Monitor& m : monitors)
        XRRDeleteMonitor(peer_, root_, XInternAtom(peer_, m.name, False));
    XSync(peer_, False);
    ASSERT_EQ(count, 2u);
    EXPECT_EQ(displays[0].index, 0u);
    EXPECT_EQ(Text(displays[0].screen), "512,0,512,768");
    EXPECT_EQ(Text(displays[0].work_area), "512,30,512,738");
    EXPECT_EQ(displays[1].index, 1u);
    EXPECT_EQ(Text(displays[1].screen), "0,0,512,768");
    EXPECT_EQ(Text(displays[1].work_area), "0,30,512,738");
    // The primary's size is the screen's width and height.
    EXPECT_EQ(display_->getWidth(), 512);
    // A modal stack is kept on the screen nearest it, a top-level one on the first.
    KwRectangle window{-100, 100, 200, 100};
    display_->fitWindowToScreen(window, false, 5, true);
    EXPECT_EQ(Text(window), "0,100,200,100");
    window = {-100, 100, 200, 100};
    display_->fitWindowToScreen(window, false, 0, true);
    EXPECT_EQ(Text(window), "512,100,200,100");
}

TEST_F(X11Display, TheScaleIsTheDpiSettingOver96WhilePixelScalingIsOn) {
    publishResources("Xft.antialias:\t1\nXft.dpi:\t144\n");
    openDisplay();
    EXPECT_EQ(display_->getScreenScale(), 1.5);
    EXPECT_EQ(Text(display_->logicalToScreenRect({1, 1, 3, 3})), "1,1,4,4");
    EXPECT_EQ(Text(display_->screenToLogicalRect({1, 1, 4, 4})), "1,1,3,3");
    KwPoint point = display_->logicalToScreenPoint({40000 / 2, -7});
    EXPECT_EQ(point.x, 30000);
    EXPECT_EQ(point.y, -10);
    const KwDisplayInfo* displays = nullptr;
    ASSERT_EQ(display_->getDisplays(false, displays), 1u);
    EXPECT_EQ(Text(displays[0].screen), "0,0,683,512"); // 1024 / 1.5 rounded up
    EXPECT_EQ(displays[0].pixel_scale, 1.5f);

    // Off, every conversion is the identity but for the clamps; each screen keeps its scale.
    Kwpixelscalingenabled = false;
    EXPECT_EQ(Text(display_->logicalToScreenRect({1, 1, 3, 3})), "1,1,3,3");
    point = display_->logicalToScreenPoint({32767, -32768});
    EXPECT_EQ(point.x, 32767);
    EXPECT_EQ(point.y, -32768);
    display_->clearDisplayInfo();
    ASSERT_EQ(display_->getDisplays(false, displays), 1u);
    EXPECT_EQ(Text(displays[0].screen), "0,0,1024,768");
    EXPECT_EQ(displays[0].pixel_scale, 1.5f);

    // The pointer is placed and read in logical coordinates.
    for (bool scaling : {false, true}) {
        SCOPED_TRACE(scaling);
        Kwpixelscalingenabled = scaling;
        display_->setMouse(100, 50);
        Window root, child;
        int x, y, window_x, window_y;
        unsigned int mask;
        XQueryPointer(peer_, root_, &root, &child, &x, &y, &window_x, &window_y, &mask);
        EXPECT_EQ(x, scaling ? 150 : 100);
        int16_t logical_x = 0, logical_y = 0;
        display_->queryMouse(logical_x, logical_y);
        EXPECT_EQ(logical_x, 100);
        EXPECT_EQ(logical_y, 50);
    }
}

TEST_F(X11Display, ARefusedRequestIsRecordedAndTheEngineGoesOn) {
    openDisplay();
    KwX11Display::takeLastError();
    XMapWindow(display_->getXDisplay(), 0x7fffffff); // no such window
    XSync(display_->getXDisplay(), False);
    EXPECT_EQ(KwX11Display::takeLastError(), BadWindow);
    EXPECT_EQ(KwX11Display::takeLastError(), 0);
}

TEST_F(X11Display, TheBeepRingsTheServersBellOrItsOwnTone) {
    openDisplay();
    KwX11Display::takeLastError();
    display_->beep();
    Owned<__KwString> internal(MakeString("internal"));
    ASSERT_TRUE(display_->setBeepSound(internal.get()));
    display_->beep();
    XSync(display_->getXDisplay(), False);
    EXPECT_EQ(KwX11Display::takeLastError(), 0);

    Owned<__KwName> pitch(MakeName("beepPitch")), duration(MakeName("beepDuration")),
        loudness(MakeName("beepLoudness"));
    struct Case {
        KwNameRef name;
        int32_t set, expected;
    } cases[] = {{pitch.get(), 880, 880},     {pitch.get(), -1, 1440},
                 {duration.get(), 250, 250},  {duration.get(), -1, 1000},
                 {loudness.get(), 20, 100}};
    for (const Case& c : cases) {
        SCOPED_TRACE(TextOf(KwNameGetString(c.name)) + " " + std::to_string(c.set));
        display_->setBeepAttribute(c.name, c.set);
        int32_t value = 0;
        display_->getBeepAttribute(c.name, value);
        EXPECT_EQ(value, c.expected);
    }
}

// A wait of five seconds that returns on the first event ends as soon as each kind of wake comes.
TEST_F(X11Display, TheWaitWakesForNotificationsTimersSocketsAndXEvents) {
    openDisplay();
    RecordingWindow handler;
    Window window = makeWindow(handler);
    RecordingObject object;
    g_delivered.clear();
    Owned<__KwName> message(MakeName("tick"));
    bool notified = false;
    int pair[2] = {-1, -1};
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0, pair), 0);
    auto* socket = new KwSocket;
    socket->name = "peer:1";
    socket->descriptor = pair[0];
    socket->connected = true;
    socket->owner = &object;

    struct Wake {
        const char* what;
        std::function<void()> arm;  // on the engine thread, before the wait
        std::function<void()> late; // on another thread, 50 ms into the wait
        std::function<bool()> came;
    } wakes[] = {
        {"a notification", [] {},
         [&] {
             KwNotifyPush(reinterpret_cast<void*>(+[](void* flag) { *static_cast<bool*>(flag) = true; }),
                          &notified, false, false, false);
         },
         [&] { return notified; }},
        {"a timer",
         [&] {
             display_->addTimedMessage(&object, message.get(), Kwruntimesystem.currentTime() + 0.05,
                                       nullptr);
         },
         [] {}, [] { return g_delivered.size() == 1 && g_delivered[0] == "tick"; }},
        {"a socket", [&] { KwOpenSockets.push_back(socket); }, [&] { ::close(pair[1]); },
         [] { return true; }},
        {"an X event", [] {}, [&] { sendButton(window, ButtonPress, 1, 5, 5); },
         [&] { return handler.events.size() == 1; }},
    };
    for (Wake& wake : wakes) {
        SCOPED_TRACE(wake.what);
        wake.arm();
        auto start = std::chrono::steady_clock::now();
        std::thread later([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            wake.late();
        });
        display_->wait(5, true, true);
        later.join();
        double took = Seconds(start);
        EXPECT_LT(took, 2.0);
        EXPECT_GT(took, 0.04);
        EXPECT_TRUE(wake.came());
    }
    while (!KwOpenSockets.empty())
        KwSocketsRemove(0);
    display_->wait(0, true, false); // what the closed socket sent its owner
}

TEST_F(X11Display, InputWhileNotDispatchingIsQueuedAndReplayedWithItsModifiers) {
    openDisplay();
    RecordingWindow handler;
    Window window = makeWindow(handler);
    sendKey(window, KeyPress, XK_a, ShiftMask);
    sendKey(window, KeyRelease, XK_a, ShiftMask);
    waitUntilQueued(2);
    EXPECT_TRUE(handler.events.empty());

    // Other events are handled at once, dispatching or not.
    XEvent client{};
    client.xclient = {ClientMessage, 0, False, peer_, window, XA_STRING, 8, {}};
    XSendEvent(peer_, window, False, 0, &client);
    XSync(peer_, False);
    auto start = std::chrono::steady_clock::now();
    while (handler.events.empty() && Seconds(start) < 2)
        display_->wait(0.01, false, false);
    ASSERT_EQ(handler.events.size(), 1u);
    EXPECT_EQ(handler.events[0].type, ClientMessage);

    Kwmodifierstate = 0;
    display_->wait(0, true, false); // one pass: one event
    ASSERT_EQ(handler.events.size(), 2u);
    display_->wait(0, true, false);
    ASSERT_EQ(handler.events.size(), 3u);
    EXPECT_EQ(handler.events[1].type, KeyPress);
    EXPECT_EQ(handler.events[2].type, KeyRelease);
    EXPECT_EQ(handler.modifiers[1], 0x01); // the shift held when the key was pressed
    EXPECT_FALSE(handler.live[1]);
    EXPECT_TRUE(display_->getQueuedEvents().empty());
}

TEST_F(X11Display, FlushingEventsDropsTheKindsAsked) {
    openDisplay();
    RecordingWindow handler;
    Window window = makeWindow(handler);
    struct Case {
        uint32_t kind;
        size_t left; // of the six below
    } cases[] = {{0, 0}, {1, 5}, {2, 5}, {3, 5}, {4, 5}, {5, 6}, {7, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        display_->flushEvents(0);
        sendButton(window, ButtonPress, 1, 1, 1);
        sendButton(window, ButtonPress, 4, 1, 1); // the wheel is no mouse down
        sendButton(window, ButtonRelease, 1, 1, 1);
        sendKey(window, KeyPress, XK_b, 0);
        sendKey(window, KeyRelease, XK_b, 0);
        sendFocus(window);
        waitUntilQueued(6);
        display_->flushEvents(c.kind);
        EXPECT_EQ(display_->getQueuedEvents().size(), c.left);
    }
    EXPECT_TRUE(handler.events.empty());
}

TEST_F(X11Display, AClickWaitTakesAPressWithItsRelease) {
    openDisplay();
    RecordingWindow handler;
    Window window = makeWindow(handler);
    sendButton(window, ButtonPress, 1, 12, 34);
    waitUntilQueued(1);
    bool aborted = true;
    EXPECT_FALSE(display_->waitForClick(1, aborted));
    EXPECT_FALSE(aborted);
    EXPECT_EQ(display_->getQueuedEvents().size(), 1u); // the press stays for its release
    EXPECT_EQ(Kwbuttonstate, 0x01);

    EXPECT_FALSE(display_->waitForClick(3, aborted)); // no press of the right button
    sendButton(window, ButtonRelease, 1, 15, 36);
    waitUntilQueued(2);
    EXPECT_TRUE(display_->waitForClick(0, aborted));
    EXPECT_TRUE(display_->getQueuedEvents().empty());
    EXPECT_EQ(Kwbuttonstate, 0);
    EXPECT_EQ(Kwclickx, 15);
    EXPECT_EQ(Kwclicky, 36);
}

TEST_F(X11Display, ControlPeriodAbortsAtTheNextAlarmUnlessInterruptsAreDisallowed) {
    ASSERT_TRUE(KwS_initialize());
    openDisplay();
    RecordingWindow handler;
    Window window = makeWindow(handler);
    auto ring = [] {
        Kwsysteminterface->setAlarm(0.001);
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
    };
    struct Case {
        bool allow;
        bool aborts;
    } cases[] = {{true, true}, {false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.allow);
        Kwallowinterrupts = c.allow;
        Kwinterrupt = false;
        sendKey(window, KeyPress, XK_period, ControlMask);
        sendKey(window, KeyPress, XK_period, 0); // no control: an ordinary key
        // Before the alarm the keyboard is not looked at.
        while (KwSystemTakeAlarm()) {
        }
        EXPECT_FALSE(display_->abortKeyPressed());
        ring();
        EXPECT_EQ(display_->abortKeyPressed(), c.aborts);
        EXPECT_EQ(Kwinterrupt, !c.aborts);
        ASSERT_EQ(display_->getQueuedEvents().size(), 1u); // the abort key press is taken
        EXPECT_EQ(display_->getQueuedEvents().front().modifiers, 0);
        display_->flushEvents(0);
    }
    // Looking at the keyboard keeps the order the server gave: a key's release stays before the
    // next key's press.
    sendKey(window, KeyRelease, XK_a, 0);
    sendKey(window, KeyPress, XK_b, 0);
    ring();
    EXPECT_FALSE(display_->abortKeyPressed());
    ASSERT_EQ(display_->getQueuedEvents().size(), 2u);
    EXPECT_EQ(display_->getQueuedEvents()[0].event.type, KeyRelease);
    EXPECT_EQ(display_->getQueuedEvents()[1].event.type, KeyPress);
    display_->flushEvents(0);

    // Pressed during a wait, with interrupts allowed, it ends the wait at once as aborted.
    Kwallowinterrupts = true;
    auto start = std::chrono::steady_clock::now();
    std::thread later([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        sendKey(window, KeyPress, XK_period, ControlMask);
    });
    EXPECT_TRUE(display_->wait(5, false, false));
    later.join();
    EXPECT_LT(Seconds(start), 2.0);
    closeDisplay();
    // The alarm's thread may still be on its way when the timer is deleted: let it land first.
    Kwsysteminterface->setAlarm(0);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    KwS_finalize();
}

TEST_F(X11Display, TheKeysAndButtonsDownAndTheModifiersComeFromTheServer) {
    openDisplay();
    int event_base, error_base, major, minor;
    ASSERT_TRUE(XTestQueryExtension(peer_, &event_base, &error_base, &major, &minor));
    KeyCode shift = XKeysymToKeycode(peer_, XK_Shift_L), a = XKeysymToKeycode(peer_, XK_a);
    XTestFakeKeyEvent(peer_, shift, True, CurrentTime);
    XTestFakeKeyEvent(peer_, a, True, CurrentTime);
    XSync(peer_, False);
    Owned<__KwString> keys;
    ASSERT_TRUE(display_->getKeysDown(keys.out()));
    EXPECT_EQ(display_->queryModifiers(), 0x01);
    // While a script clicks or types, its own modifiers hold.
    Kwsimulatedinput = 1;
    Kwmodifierstate = 0x02;
    EXPECT_EQ(display_->queryModifiers(), 0x02);
    Kwsimulatedinput = 0;
    XTestFakeKeyEvent(peer_, a, False, CurrentTime);
    XTestFakeKeyEvent(peer_, shift, False, CurrentTime);
    XSync(peer_, False);
    // Shift_L and the shifted A, in key-code order.
    std::string expected = shift < a ? "65505,65" : "65,65505";
    EXPECT_EQ(TextOf(keys.get()), expected);
    EXPECT_EQ(display_->queryModifiers(), 0);

    // The buttons: 1 left, 2 middle, 3 right, any other asks for any of them.
    XTestFakeButtonEvent(peer_, 3, True, CurrentTime);
    XSync(peer_, False);
    bool aborted = true;
    for (auto [button, down] : {std::pair{1, false}, {2, false}, {3, true}, {0, true}}) {
        SCOPED_TRACE(button);
        EXPECT_EQ(display_->getMouseButtonState(uint16_t(button), aborted), down);
        EXPECT_FALSE(aborted);
    }
    XTestFakeButtonEvent(peer_, 3, False, CurrentTime);
    XSync(peer_, False);
    EXPECT_FALSE(display_->getMouseButtonState(0, aborted));
}

// Without a server that answers the engine runs headless, as under -u; with one, controls'
// native layers can be made (as child windows), and without one they cannot.
TEST_F(X11Display, StartUpTakesTheX11DisplayOnlyWhenAServerAnswers) {
    auto saved = Kwstartupservices.createDisplay;
    KwNativeLayerServices saved_layers = Kwnativelayerservices;
    bool saved_noui = Kwnoui;
    const char* previous = getenv("DISPLAY");
    std::string saved_display = previous != nullptr ? previous : "";
    KwPlatformInstallServices();
    struct Case {
        const char* display;
        bool x11;
    } cases[] = {{server_->displayName().c_str(), true}, {"", false}, {":999", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.display);
        setenv("DISPLAY", c.display, 1);
        Kwnoui = false;
        Kwnativelayerservices = {};
        KwDisplayBase* made = Kwstartupservices.createDisplay();
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(dynamic_cast<KwX11Display*>(made) != nullptr, c.x11);
        EXPECT_EQ(Kwnoui, !c.x11);
        EXPECT_EQ(Kwnativelayerservices.create != nullptr, c.x11);
        delete made;
    }
    Kwnativelayerservices = saved_layers;
    Kwnoui = saved_noui;
    if (previous != nullptr)
        setenv("DISPLAY", saved_display.c_str(), 1);
    else
        unsetenv("DISPLAY");
    Kwstartupservices.createDisplay = saved;
}

} // namespace
