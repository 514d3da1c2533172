// The display connection of an X11 host: the X connection, screens, beep, coordinates, the wait.
#pragma once

#include "app/display-base.h"
#include "platform/beep-settings.h"

#include <X11/Xlib.h>

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <unordered_map>

class KwStackBase;
class KwX11Backdrop;
class KwX11StatusIcon;

// What a window of the connection does with its X events. A handler is registered for each window
// the engine makes (setWindowHandler); the pump calls it for every event of that window.
//
// Input events (keys, buttons, pointer motion, focus) reach the handler only while the engine may
// dispatch (Kweventcontext.dispatching): at other times the pump queues them, with the modifier
// state of their time, and replays them in order at the next dispatching pass (with
// Kweventcontext.live clear). The pump has already checked a key press for the abort key. The
// handler reports through Kweventcontext: handled when the event became engine work,
// inputDispatched besides for keys and buttons delivered to the engine.
class KwX11WindowHandler {
  public:
    virtual ~KwX11WindowHandler() = default;
    virtual void handleX11Event(XEvent& event) = 0;
    // The stack the window shows, or null; clicks found by the click wait are recorded on it.
    virtual KwStackBase* getX11Stack() = 0;
};

// A queued input event: the event, and the modifier state and event time when it came.
struct KwX11QueuedEvent {
    XEvent event;
    uint16_t modifiers;
    uint32_t time;
};

// This host's display connection, Kwscreen while the engine runs with an X server: one X
// connection, owned from connect to close. Each pass of the engine's wait takes at most one X
// event (input methods filter theirs first), and the wait sleeps on the X connection beside the
// notifications and the sockets. Root-window changes of the screens or the work area go to the
// engine's display-change report. The handlers belong to the windows that register them.
class KwX11Display : public KwDisplayBase {
  public:
    // Connects to the named display (null: $DISPLAY); null when no server answers. The result
    // still needs open.
    static KwX11Display* connect(const char* display_name);
    // The connection Kwscreen holds when it is this host's, else null.
    static KwX11Display* current();
    ~KwX11Display() override;

    // --- the X connection ---

    Display* getXDisplay() const { return display_; }
    int getXScreen() const { return screen_; }
    Window getXRootWindow() const { return root_; }
    // The atom of the name, interned once per connection.
    Atom getAtom(const char* name);
    // The error code of the last request the server refused since the last call (0 for none).
    // A refused request never ends the engine: X reports errors after the fact, and a window
    // that went away meanwhile is no reason to stop.
    static int takeLastError();

    // --- windows and their events ---

    // Null removes the window's handler; the caller keeps ownership of the handler.
    void setWindowHandler(Window window, KwX11WindowHandler* handler);
    KwX11WindowHandler* getWindowHandler(Window window) const;
    // The connection's input method, opened on first use and closed with the connection; null
    // when the server offers none.
    XIM getInputMethod();
    // The queued input events, oldest first.
    const std::deque<KwX11QueuedEvent>& getQueuedEvents() const { return queued_; }

    // --- scale ---

    // Device pixels per logical pixel: 1 while pixel scaling is off, else the screen's (its DPI
    // setting, "Xft.dpi", over 96).
    double getScale() const;
    double getScreenScale() const { return screen_scale_; }

    // --- the operations of the display base ---

    bool open() override;
    bool close(bool) override;
    KwNameRef getDisplayName() override;
    KwNameRef getVendorName() override;
    bool hasFeature(uint32_t feature) override;
    uint16_t getWidthMM() override;
    uint16_t getHeightMM() override;
    uint16_t getMaxPoints() override { return 3500; }
    uint16_t getVisualClass() override;
    uint16_t getDepth() override;
    uint32_t getImageDepth() override { return 32; }
    uintptr_t getRootWindow() override { return root_; }
    // The Xlib connection, for code that puts its own windows into the engine's.
    bool getNativeDisplay(void*& r_display) override {
        r_display = display_;
        return display_ != nullptr;
    }
    KwPoint logicalToScreenPoint(KwPoint point) override;
    KwPoint screenToLogicalPoint(KwPoint point) override;
    KwRectangle logicalToScreenRect(KwRectangle rect) override;
    KwRectangle screenToLogicalRect(KwRectangle rect) override;
    bool isDisplayInfoCacheable() override { return true; }
    uint16_t getWidth() override;
    uint16_t getHeight() override;
    bool listDisplays(bool effective, KwDisplayInfo*& r_displays, uint32_t& r_count) override;
    void fitWindowToScreen(KwRectangle& x_rect, bool title, int32_t mode, bool resizable) override;
    void queryMouse(int16_t& r_x, int16_t& r_y) override;
    void setMouse(int16_t x, int16_t y) override;
    void beep() override;
    void getBeepAttribute(KwNameRef name, int32_t& r_value) override;
    void setBeepAttribute(KwNameRef name, int32_t value) override;

    // --- the desktop's choosers, from the GTK library (gtk-library.cpp) ---

    bool fileDialog(const KwPlatformFileRequest& request, KwStringRef& r_paths,
                    KwStringRef& r_type) override;
    bool folderDialog(KwStringRef title, KwStringRef prompt, KwStringRef initial_folder,
                      uint32_t flags, KwStringRef& r_folders) override;
    bool colorDialog(KwStringRef title, const KwColor& initial, bool as_sheet,
                     KwColor& r_color) override;

    // --- stack windows (stack-window.cpp) ---

    bool createStackWindow(KwStackBase* stack, const KwStackWindowSpec& spec,
                           KwWindowRef& r_window) override;
    void destroyWindow(KwWindowRef window) override;
    // The stack window's X window id; null without a window.
    void* getNativeView(KwStackBase* stack) override;
    void showWindow(KwWindowRef window, bool above_others) override;
    void hideWindow(KwWindowRef window) override;
    void raiseWindow(KwWindowRef window) override;
    void setWindowName(KwWindowRef window, KwStringRef title) override;
    void setWindowRect(KwWindowRef window, KwRectangle rect) override;
    bool getWindowGeometry(KwWindowRef window, KwRectangle& r_rect) override;
    void setWindowOwner(KwWindowRef window, KwWindowRef owner) override;
    void iconifyWindow(KwWindowRef window, bool on) override;
    // The X window's id.
    uintptr_t getWindowId(KwWindowRef window) override;
    void setInputFocus(KwWindowRef window) override;
    void presentWindow(KwWindowRef window, KwRectangle area) override;
    void setWindowOpacity(KwWindowRef window, uint8_t alpha) override;
    void setWindowModifiedMark(KwWindowRef window, bool modified) override;
    void setWindowIgnoresMouse(KwWindowRef window, bool ignore) override;
    void updateWindowIcon(KwWindowRef window) override;
    void setWindowStack(KwWindowRef window, KwStackBase* stack) override;

    // --- clipboards (x11-clipboard.cpp) and drag and drop (xdnd.cpp) ---

    KwRawClipboard* createSystemClipboard() override;
    KwRawClipboard* createSelectionClipboard() override;
    KwRawClipboard* createDragClipboard() override;
    uint32_t dragAndDrop(KwStack* stack, uint32_t allowed_actions, KwObject* image,
                         const KwPoint* image_offset) override;

    // --- the wait (x11-event-pump.cpp) ---

    bool handleHostEvent(bool dispatch, bool& r_abort) override;
    bool sleepUntilWoken(double timeout) override;
    // Handles at most one event, a queued one first while dispatching; false when none was there
    // or it did not become engine work. r_input: it was a key or button the engine received.
    bool pumpEvent(bool dispatch, bool& r_abort, bool& r_input);
    void flushEvents(uint32_t kind) override;
    bool abortKeyPressed() override;
    uint16_t queryModifiers() override;
    bool getMouseButtonState(uint16_t button, bool& r_abort) override;
    bool waitForClick(uint32_t button, bool& r_abort) override;
    bool getKeysDown(KwStringRef& r_list) override;
    void pumpMessages() override;

    // --- host services: the screen snapshot (x11-snapshot.cpp); cursors from images, the
    // backdrop and the status icon (x11-host-services.cpp) ---

    KwCursorRef createCursor(KwImageBitmap* bitmap, KwPoint hot_spot, uint32_t) override;
    void freeCursor(KwCursorRef cursor) override;
    KwCursorRef createStandardCursor(uint32_t number) override;
    // The window shows the cursor; none gives it the screen's own.
    void setCursor(KwWindowRef window, KwCursorRef cursor) override;
    // The window takes every pointer event until the release of the button that pressed.
    void grabPointer(KwWindowRef window) override;
    // A grab that the release does not end.
    void holdPointer(KwWindowRef window) override;
    void ungrabPointer() override;
    // A button's release ends a grab unless it is held.
    void endGrabOfRelease();
    KwImageBitmap* snapshot(KwRectangle rect, uintptr_t window, KwNameRef screen,
                            const KwPoint* size) override;
    void enableBackdrop(bool use) override;
    void disableBackdrop(bool use) override;
    void configureBackdrop(const KwColor& color, uint32_t pattern,
                           KwImageBitmap* picture) override;
    void screensChanged() override;
    void setStatusIcon(uint32_t image_id, KwStringRef menu, KwStringRef tooltip) override;
    // Colour management of pictures, to sRGB (color-transforms.cpp).
    KwColorTransformRef createColorTransform(KwDataRef description) override;
    void freeColorTransform(KwColorTransformRef transform) override;
    bool transformImageColors(KwColorTransformRef transform, KwImageBitmap* bitmap) override;
    // The services' windows, for those that look at them; null until first used.
    KwX11Backdrop* getBackdrop() const { return backdrop_.get(); }
    KwX11StatusIcon* getStatusIcon() const { return status_icon_.get(); }

  private:
    explicit KwX11Display(Display* display);

    // The pump's steps for one event taken from the server.
    void routeEvent(XEvent& event);
    void handleRootEvent(XEvent& event);
    // Takes every event the predicate accepts from the server's queue without dispatching.
    // true when an abort key press was among them.
    bool pumpWithoutDispatch(Bool (*accept)(Display*, XEvent*, XPointer));
    void queueEvent(const XEvent& event);
    void readScreenScale();
    bool makeWaitDescriptor();

    Display* display_;
    int screen_;
    Window root_;
    int randr_event_base_ = -1;
    double screen_scale_ = 1.0;
    KwBeepSettings beep_;
    // An epoll set of the X connection and the notification wake event, which the wait polls
    // beside the sockets as one descriptor.
    int wait_descriptor_ = -1;
    int watched_wake_descriptor_ = -1;
    bool last_pass_dispatched_ = false;
    bool pointer_grabbed_ = false;
    bool pointer_held_ = false;
    double last_button_poll_ = 0;
    KwNameRef display_name_ = nullptr;
    KwNameRef vendor_name_ = nullptr;
    XIM input_method_ = nullptr;
    bool input_method_tried_ = false;
    std::unordered_map<std::string, Atom> atoms_;
    std::unordered_map<Window, KwX11WindowHandler*> handlers_;
    std::deque<KwX11QueuedEvent> queued_;
    std::unique_ptr<KwX11Backdrop> backdrop_;
    std::unique_ptr<KwX11StatusIcon> status_icon_;
};

// The engine's modifier bits (shift 0x01, control 0x02, alt 0x04, caps lock 0x80) of an X state.
uint16_t KwX11ModifiersFromState(unsigned int state);
