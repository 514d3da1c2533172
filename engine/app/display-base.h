// The display connection's portable base: pending messages, waits, screens, colours, inert defaults.
#pragma once

#include "app/pending-message-queue.h"
#include "base/color.h"
#include "base/dialog-services.h"
#include "base/display-services.h"
#include "base/display-colors.h"
#include "base/key-codes.h"
#include "base/rectangle.h"
#include "base/stack-window-services.h"
#include "foundation.h"
#include "objects/object-handle.h"

#include <cstdint>
#include <mutex>
#include <vector>

class KwExecContext;
class KwObject;
class KwParameter;
class KwRawClipboard;
class KwStack;
class KwStackBase;
class KwScriptEnvironment;
struct KwImageBitmap;
struct KwSystemColors;

// The engine's cursor table: 0 shows no cursor of the engine's, 1 to 28 are the standard cursors
// (1 pointer, 8 arrow, 9 text, 13 cross, 14 watch, 15 help, 16 to 23 the busy cursor's frames).
constexpr uint32_t kKwCursorTableSize = kKwStandardCursorCount + 1;

// A callback that the wait runs on every pass, counted by registration.
struct KwRunloopAction {
    void (*callback)(void* context);
    void* context;
    uint32_t references;
    KwRunloopAction* next;
};

// A nested loop that a debugger break must end.
struct KwModalBreak {
    void (*callback)(void* context);
    void* context;
    KwModalBreak* next;
    bool broken;
};

// An object moving along a path of points: the segment it travels, where that segment ends (as
// the object's top left), its extent, and when it began and how long it takes.
struct KwMovingObject {
    KwObjectHandle object;
    std::vector<KwPoint> points;
    uint16_t segment_count;
    uint16_t current_segment;
    KwPoint target;
    double dx, dy;
    double start;
    double duration;
    double speed; // pixels per second
    bool quiet;   // no "moveStopped" at the end
};

// One screen; the pixel scale is 1.0 on a plain screen.
struct KwDisplayInfo {
    uint32_t index;
    KwRectangle screen;
    KwRectangle work_area;
    float pixel_scale;
};

// The one display connection, Kwscreen. Every user-interface operation is virtual, and the base
// answers it inertly: that is the whole connection when the engine runs without a user interface,
// and a platform connection derives from it, overriding what its platform does.
//
// The pending messages are the engine's timers and the messages scripts send with a delay. The
// queue is guarded by a mutex on every side, so addTimedMessage may be called from another thread
// (the values it passes must then be the caller's alone); every other operation belongs to the
// engine thread.
class KwDisplayBase : public KwDisplayColors {
  public:
    // Initialises the cross-thread notifications and sets the engine's default colours.
    KwDisplayBase();
    KwDisplayBase(const KwDisplayBase&) = delete;
    KwDisplayBase& operator=(const KwDisplayBase&) = delete;
    // Frees every pending message and finalises the notifications.
    virtual ~KwDisplayBase();

    // --- pending messages ---

    // Queues a message in due-time order with the id given (0 for the engine's own); the entry
    // takes a reference to name and takes over parameters.
    void addTimedMessageWithId(KwObject* object, KwNameRef name, double due, uint32_t id,
                               KwParameter* parameters);
    // Cancels the object's messages of that name, then queues one at now + milliseconds, id 0.
    void delayMessage(KwObject* object, KwNameRef name, double milliseconds);
    // The same for the messages whose first parameter holds value; the new one carries it.
    void delayMessageWithValue(KwObject* object, KwValueRef value, KwNameRef name,
                               double milliseconds);
    // A script's send in time: refuses (false) while 65,536 messages are pending, leaving the
    // parameters with the caller; else queues with the next id and puts the id in the result.
    bool queuePostedMessage(KwObject* object, KwNameRef name, double due, KwParameter* parameters);
    // Removes every message for the object, with that name (caselessly) when given, and whose
    // first parameter holds value when given.
    void cancelMessage(KwObject* object, KwNameRef name, KwValueRef value);
    // Removes the first message with that id; 0, the id of the engine's own, removes nothing.
    void cancelMessageById(uint32_t id);
    // "id,due,name,long id" of each script message whose target exists, one a line.
    bool listPendingMessages(KwExecContext& ctxt, KwStringRef& r_text);
    uint32_t getPendingMessageCount();
    // Sends at most one due message and lowers x_next_event to the next time the wait must
    // wake; true when a message was sent. Without dispatch, script messages stay queued and
    // "idle" is moved on by the idle rate.
    bool handlePendingMessages(double& x_now, double& x_next_event, bool dispatch);
    // Delivers the signals the system layer counted, as "signal" to the default stack's card.
    void handleSignals();

    // --- run-loop actions and nested loops ---

    // A callback and context already registered gain a reference instead of a second record.
    bool addRunloopAction(void (*callback)(void*), void* context, KwRunloopAction*& r_action);
    void removeRunloopAction(KwRunloopAction* action);
    void pushModalBreak(KwModalBreak* record);
    void popModalBreak();
    void breakModalLoops();

    // --- moving objects (display-moves.cpp) ---

    // Moves the object along the points (at least two) in x_duration seconds; a duration of 0
    // takes the path at "movespeed" and is written back. A move of the object already running is
    // replaced, unfinished.
    void addMove(KwObject* object, const KwPoint* points, uint16_t count, double& x_duration,
                 bool quiet);
    // Ends the object's move; with finish the object is put at the end of its current segment.
    void stopMove(KwObject* object, bool finish);
    // Advances every move to now; x_next_event becomes the next animation step. Nothing while
    // moves are locked.
    void stepMoves(double now, double& x_next_event);
    // The long ids of the moving objects, one a line.
    bool listMovingControls(KwStringRef& r_text);
    bool isMoving(const KwObject* object) const;

    // --- move locking ---

    // Unlocking moves each move's start on by the time spent locked, so that it goes on from
    // where it stood.
    void setLockMoves(bool locked);
    bool getLockMoves() const { return moves_locked_; }

    // --- screens ---

    // The cached screen list when it is still good, else a fresh one; r_displays is lent.
    uint32_t getDisplays(bool effective, const KwDisplayInfo*& r_displays);
    void updateDisplayInfo(bool& r_changed);
    void clearDisplayInfo();
    // The screen whose work area shares most with the rectangle, else the nearest by centre.
    const KwDisplayInfo* getNearestDisplay(KwRectangle rectangle);
    // Its index in the screen list; -1 when there is no screen.
    int32_t getNearestDisplayIndex(KwRectangle rectangle);
    bool getMaxPixelScale(float& r_scale);

    uint16_t callGetWidth() { return getWidth(); }
    uint16_t callGetHeight() { return getHeight(); }
    bool callGetWindowGeometry(KwWindowRef window, KwRectangle& r_rect) {
        return getWindowGeometry(window, r_rect);
    }
    void callQueryMouse(int16_t& r_x, int16_t& r_y) { queryMouse(r_x, r_y); }

    // --- colours: the operations of KwDisplayColors, and these ---

    const KwColor& getWhite() const { return white_; }
    const KwColor& getBlack() const { return black_; }
    const KwColor& getGray() const { return gray_; }
    const KwColor& getBackground() const { return background_; }

    // --- the system dialogs (features 1: file and folder, 2: colour) ---

    // Each answers false when cancelled; the base has none. On success the texts are new
    // references: the chosen paths one a line, and the chosen type when types were offered.
    virtual bool fileDialog(const KwPlatformFileRequest&, KwStringRef&, KwStringRef&) {
        return false;
    }
    virtual bool folderDialog(KwStringRef, KwStringRef, KwStringRef, uint32_t, KwStringRef&) {
        return false;
    }
    virtual bool colorDialog(KwStringRef, const KwColor&, bool, KwColor&) { return false; }
    // The colour dialog's custom colours, kept for the process (all black at first) as the
    // system's dialogs keep them, 8 bits a channel: setting takes each channel's high byte, and
    // reading gives those bytes as they are (0 to 255).
    void getCustomColors(KwColor (&r_colors)[kKwCustomColorCount]) const;
    void setCustomColors(const KwColor (&colors)[kKwCustomColorCount]);

    // --- virtual operations with their inert defaults ---

    virtual bool setBeepSound(KwStringRef sound);
    virtual bool getBeepSound(KwStringRef& r_sound);
    virtual bool hasFeature(uint32_t) { return false; }
    virtual bool open() { return true; }
    virtual bool close(bool) { return true; }
    virtual KwNameRef getDisplayName() { return kKwEmptyName; } // lent
    virtual void updateScreenMetrics() {}
    // --- cursors (display-cursors.cpp) ---

    // The window shows the cursor (none: the host's own for its windows).
    virtual void setCursor(KwWindowRef, KwCursorRef) {}
    // The two cursors made from images (0 the cursor, 1 the default cursor): setting one
    // releases the old through freeCursor once the open stacks show the new one.
    void setGlobalCursor(uint32_t which, KwCursorRef cursor);
    KwCursorRef getGlobalCursor(uint32_t which) const { return global_cursors_[which & 1]; }
    // The standard cursor of the number (0 and numbers past the table have none).
    KwCursorRef getStandardCursor(uint32_t number) const;
    // The standard cursor at the number is released (forgotten as the one shown when it was)
    // and replaced; numbers past the table release the cursor given.
    void setStandardCursor(uint32_t number, KwCursorRef cursor);
    // What a stack's cursor number shows: a standard number its table entry; a larger one is an
    // image's id, shown through the script's cursor or default cursor made from it.
    KwCursorRef cursorForNumber(uint32_t number) const;
    // Rebuilds the table: each standard number takes the cursor made from the image of that id
    // in an open main stack, else the host's own shape; the paint tools' pictures then replace
    // their numbers; every main stack forgets a standard cursor it shows and applies its own.
    void resetCursors();
    // Releases every cursor held (the table and the two made from images); the hosts' close
    // calls it while their connection still stands.
    void freeCursors();
    virtual void grabPointer(KwWindowRef) {}
    // The window keeps the pointer across presses and releases until ungrabPointer. A host whose
    // grab ends with the release of the button overrides it; elsewhere it is the grab.
    virtual void holdPointer(KwWindowRef window) { grabPointer(window); }
    virtual void ungrabPointer() {}
    virtual uint16_t getWidthMM() { return 1; }
    virtual uint16_t getHeightMM() { return 1; }
    virtual uint16_t getMaxPoints() { return 1; }
    virtual uint16_t getVisualClass() { return 1; }
    virtual uint16_t getDepth() { return 0; }
    virtual KwPoint logicalToScreenPoint(KwPoint point) { return point; }
    virtual KwPoint screenToLogicalPoint(KwPoint point) { return point; }
    virtual KwRectangle logicalToScreenRect(KwRectangle rect) { return rect; }
    virtual KwRectangle screenToLogicalRect(KwRectangle rect) { return rect; }
    virtual bool isDisplayInfoCacheable() { return false; }
    virtual uint16_t getWidth() { return 1; }
    virtual uint16_t getHeight() { return 1; }
    // r_displays comes from new[]; the caller frees it.
    virtual bool listDisplays(bool, KwDisplayInfo*& r_displays, uint32_t& r_count) {
        r_displays = nullptr;
        r_count = 0;
        return false;
    }
    virtual bool getWindowGeometry(KwWindowRef, KwRectangle& r_rect) {
        r_rect = KwRectangle{0, 0, 32, 32};
        return true;
    }
    // Without a pointer of its own the base answers where the last event, real or simulated,
    // left it: the mouse stack's card point on that stack's window.
    virtual void queryMouse(int16_t& r_x, int16_t& r_y);
    virtual void setMouse(int16_t, int16_t) {}
    virtual KwWindowRef getWindowAtPoint(KwPoint) { return nullptr; }
    virtual bool getNativeDisplay(void*&) { return false; }
    virtual bool isFullScreenForced() { return false; }
    virtual KwRectangle getFullscreenRect(const KwDisplayInfo& display) { return display.screen; }

    // --- stack windows (the operations of Kwstackwindowservices, which forward here) ---

    // A new window for the stack as the description gives it, not shown yet. The base, with no
    // user interface, makes none: the stack then opens without a window.
    virtual bool createStackWindow(KwStackBase*, const KwStackWindowSpec&, KwWindowRef& r_window) {
        r_window = nullptr;
        return false;
    }
    virtual void destroyWindow(KwWindowRef) {}
    // Shows the window; above_others for menus and tooltips (modes 7 and up).
    virtual void showWindow(KwWindowRef, bool /*above_others*/) {}
    virtual void hideWindow(KwWindowRef) {}
    virtual void raiseWindow(KwWindowRef) {}
    // Puts the window in its place in the layer order of the open stacks.
    virtual void restackWindow(KwWindowRef) {}
    virtual void setWindowName(KwWindowRef, KwStringRef) {}
    // The window's content takes the rectangle (screen coordinates).
    virtual void setWindowRect(KwWindowRef, KwRectangle) {}
    // The window belongs to the owner's window, or (null) to none.
    virtual void setWindowOwner(KwWindowRef, KwWindowRef) {}
    // Minimises (on) or restores the window.
    virtual void iconifyWindow(KwWindowRef, bool) {}
    // Fits the rectangle to the working area of its screen, for a window with or without a
    // title bar, of the mode, resizable or not.
    virtual void fitWindowToScreen(KwRectangle&, bool /*has_title*/, int32_t /*mode*/,
                                   bool /*resizable*/) {}
    // A modal or sheet window was hidden: its owner takes the input back.
    virtual void modalWindowHidden(KwWindowRef) {}
    // The window shows its stack view's pixels inside the area (device pixels of the window).
    virtual void presentWindow(KwWindowRef, KwRectangle) {}
    // The window's opacity: 0 clear to 255 opaque.
    virtual void setWindowOpacity(KwWindowRef, uint8_t) {}
    // The window shows the mark of a document with changes not saved, or not.
    virtual void setWindowModifiedMark(KwWindowRef, bool) {}
    // Mouse events pass through the window (on), or reach it.
    virtual void setWindowIgnoresMouse(KwWindowRef, bool) {}
    // The window takes its stack's icon image again.
    virtual void updateWindowIcon(KwWindowRef) {}
    // The window now shows the stack, which took it over from another.
    virtual void setWindowStack(KwWindowRef, KwStackBase*) {}
    virtual void notifyStackWindow(KwStackBase*) {}
    // The stack's window surface changed outside a redraw (a frame of a visual effect): the
    // window is to show it now.
    virtual void flushStackWindow(KwStackBase*) {}
    virtual void sync(KwWindowRef) {}
    virtual void willSendMessage(KwStackBase*) {}
    virtual void beep() {}
    virtual void setInputFocus(KwWindowRef) {}
    virtual KwColorTransformRef createColorTransform(KwDataRef) { return nullptr; }
    virtual void freeColorTransform(KwColorTransformRef) {}
    virtual bool transformImageColors(KwColorTransformRef, KwImageBitmap*) { return false; }
    virtual KwCursorRef createCursor(KwImageBitmap*, KwPoint, uint32_t) { return nullptr; }
    virtual void freeCursor(KwCursorRef) {}
    // The host's own shape for a standard cursor number; none by default.
    virtual KwCursorRef createStandardCursor(uint32_t) { return nullptr; }
    virtual uintptr_t getWindowId(KwWindowRef) { return 1; }
    virtual bool createWindowHandle(uintptr_t, KwWindowRef& r_window) {
        r_window = reinterpret_cast<KwWindowRef>(uintptr_t(1));
        return true;
    }
    virtual void* getNativeView(KwStackBase*) { return nullptr; }
    virtual void getBeepAttribute(KwNameRef, int32_t& r_value) { r_value = 0; }
    virtual void setBeepAttribute(KwNameRef, int32_t) {}
    virtual KwNameRef getVendorName() { return kKwEmptyName; } // lent
    virtual uint32_t getImageDepth() { return 32; }
    virtual uintptr_t getRootWindow() { return 1; }
    virtual KwImageBitmap* snapshot(KwRectangle, uintptr_t, KwNameRef, const KwPoint*) {
        return nullptr;
    }
    virtual void enableBackdrop(bool) {}
    virtual void disableBackdrop(bool) {}
    virtual void configureBackdrop(const KwColor&, uint32_t, KwImageBitmap*) {}
    // The screens changed: what covers a screen follows it.
    virtual void screensChanged() {}
    // Hides and shows the system's taskbar; the base has none.
    virtual void hideTaskbar() {}
    virtual void showTaskbar() {}
    virtual void applyWindowLevel(uint32_t, KwStackBase*) {}
    virtual void activateApplication() {}
    virtual void deactivateApplication() {}
    virtual const KwSystemColors* getSystemColors() { return nullptr; }
    virtual void pumpMessages() {}
    virtual bool abortKeyPressed() { return false; }
    virtual void windowRaised(KwWindowRef) {}
    virtual void windowOpened(KwWindowRef) {}
    virtual void keyboardFocusChanged() {}
    virtual uint16_t queryModifiers() { return 0; }
    virtual bool getMouseButtonState(uint16_t, bool& r_state) {
        r_state = false;
        return false;
    }
    virtual bool waitForClick(uint32_t, bool& r_state) {
        r_state = false;
        return false;
    }
    // Queues with the next id; safe from any thread, waking the wait when called from another.
    virtual void addTimedMessage(KwObject* object, KwNameRef name, double due,
                                 KwParameter* parameters);
    // Queues for now with the next id, with a parameter for each text given.
    virtual void addMessage(KwObject* object, KwNameRef name, KwStringRef first,
                            KwStringRef second);
    // Queues for now with the next id, with a parameter holding each value.
    void addMessageWithValues(KwObject* object, KwNameRef name, const KwValueRef* values,
                              uint32_t count);
    // The portable wait (display-wait.cpp): true when the engine is quitting or the user aborted.
    virtual bool wait(double duration, bool dispatch, bool any_event);
    // The host's share of each pass of the wait: handles at most one event of the host's window
    // system, true when it became engine work; r_abort when the user pressed the abort key while
    // interrupts are allowed. The base has no window system.
    virtual bool handleHostEvent(bool, bool& r_abort) {
        r_abort = false;
        return false;
    }
    // Sleeps up to timeout seconds (0 only looks) until a notification, a socket or an event of
    // the host wakes it; true when one did.
    virtual bool sleepUntilWoken(double timeout);
    virtual void notifyWake();
    virtual void flushEvents(uint32_t) {}
    virtual void updateMenubar();
    virtual bool isTripleClick() { return false; }
    virtual bool getKeysDown(KwStringRef& r_list) {
        r_list = KwValueRetain(kKwEmptyString);
        return true;
    }
    virtual bool getFontLanguage(KwStringRef) { return false; }
    virtual void resetInputMethod(KwWindowRef) {}
    virtual void configureInputMethod(KwValueRef, KwValueRef) {}
    virtual void activateTextInput(bool) {}
    // The platform's system clipboard, which takes the in-process store's place under the
    // engine's clipboard when the connection opens; null: the store stays.
    virtual KwRawClipboard* createSystemClipboard() { return nullptr; }
    // The same for the fields' selection board (the host's selection of text other programs
    // paste from) and the drag board (what drags between programs carry).
    virtual KwRawClipboard* createSelectionClipboard() { return nullptr; }
    virtual KwRawClipboard* createDragClipboard() { return nullptr; }
    // The drag and drop of the drag board's data from the stack, with the allowed actions (bits:
    // move 1, copy 2, link 4) and the image shown, at its offset from the pointer: the action
    // the drop took (0: none). The base runs the drag over the engine's own stacks, driven by a
    // scripted drag; without one there is no pointer to follow and nothing is dropped.
    virtual uint32_t dragAndDrop(KwStack* stack, uint32_t allowed_actions, KwObject* image,
                                 const KwPoint* image_offset);
    virtual void setIcon(uint32_t) {}
    virtual void setIconMenu(KwStringRef) {}
    virtual void setStatusIcon(uint32_t, KwStringRef, KwStringRef) {}
    virtual bool listPrinters(KwStringRef& r_printers) {
        r_printers = KwValueRetain(kKwEmptyString);
        return true;
    }
    virtual KwScriptEnvironment* createScriptEnvironment(KwStringRef) { return nullptr; }
    virtual bool loadFontFile(KwStringRef, bool, void*&) { return false; }
    virtual bool unloadFontFile(KwStringRef, bool, void*) { return false; }
    virtual void controlGainedFocus(KwStackBase*, KwObject*) {}
    virtual void controlLostFocus(KwStackBase*, KwObject*) {}
    virtual void prepareTypedText() {}

  private:
    uint32_t takeNextId();
    void insertMessage(KwObject* object, KwNameRef name, double due, uint32_t id,
                       KwParameter* parameters);
    void deliver(KwPendingMessage& message);

    KwPendingMessageQueue pending_;
    // Held around every use of the queue and the id counter; never while a message is delivered.
    std::mutex pending_lock_;
    std::vector<KwMovingObject> moving_;
    bool moves_locked_ = false;
    double lock_time_ = 0;
    uint32_t message_id_ = 0; // the last id handed out; ids start at 1
    KwStringRef beep_sound_ = nullptr;
    KwModalBreak* modal_breaks_ = nullptr;
    KwRunloopAction* runloop_actions_ = nullptr;
    KwColor white_ = kKwDefaultStandardColors.white;
    KwColor black_ = kKwDefaultStandardColors.black;
    KwColor gray_ = kKwDefaultStandardColors.gray;
    KwColor background_ = kKwDefaultStandardColors.background;
    KwColor custom_colors_[kKwCustomColorCount] = {};
    KwCursorRef global_cursors_[2] = {};
    KwCursorRef standard_cursors_[kKwCursorTableSize] = {};
};

// The display connection; null before start-up makes it and after shutdown deletes it.
extern KwDisplayBase* Kwscreen;
// Counted by the system layer's signal handler, delivered by the wait.
extern uint16_t Kwsiguser1;
extern uint16_t Kwsiguser2;
// The number of waits running, nested.
extern uint32_t Kwwaitdepth;
// The engine's drawing colours, which the display connection's constructor sets (with the pen
// and brush colours of the engine settings).
extern KwColor Kwhilitecolor;
extern KwColor Kwaccentcolor;
extern KwColor Kwselectioncolor;
extern KwColor Kwbackgroundcolor;

// Wakes the display connection's wait.
void KwWakeEventLoop();
// Waits on the display connection, dispatching unless blocking; true when quitting.
bool KwWaitFor(double duration, bool blocking);
