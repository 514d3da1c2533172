// The display connection of the Windows build: window classes, the hidden window, screens and
// the pixel scale, the beep, the message wait with input queued while the engine cannot take it.
#pragma once

#include "app/display-base.h"
#include "platform/beep-settings.h"
#include "platform/virtual-keys.h"

#include <windows.h>

#include <cstdint>
#include <deque>
#include <memory>

class KwStackBase;
class KwWin32Backdrop;
class KwWin32StatusIcon;

// A cursor of the engine's: a system cursor, shared and never destroyed, or one made from an
// image, which its record owns.
struct KwWin32Cursor {
    HCURSOR handle;
    bool owned;
    static HCURSOR handleOf(KwCursorRef cursor) {
        return cursor != nullptr ? reinterpret_cast<KwWin32Cursor*>(cursor)->handle : nullptr;
    }
};

// An input message that came while the engine could not take it, with the modifiers and the
// time it came with; replayed at the next dispatching pass, as it would have been handled then.
struct KwWin32QueuedEvent {
    MSG message;
    uint16_t modifiers;
    uint32_t key_kind; // a character that took its key's place keeps whether it came with a down
    uint32_t keysym;   // of a key message or the character that took its place, else 0
    uint32_t key;      // the virtual key of that message, else 0
};

// The window classes the connection registers.
inline constexpr wchar_t kKwStackWindowClass[] = L"KwWinClassW";
inline constexpr wchar_t kKwHiddenWindowClass[] = L"KwWinClass";
inline constexpr wchar_t kKwPopupWindowClass[] = L"KwPopupWinClass";
// Themed menus cast the system's drop shadow where the theme library is there to draw one.
inline constexpr wchar_t kKwMenuWindowClass[] = L"KwMenuWinClass";
// Video windows draw nothing of their own: a player paints into them.
inline constexpr wchar_t kKwVideoWindowClass[] = L"KwVideoWinClass";
inline constexpr wchar_t kKwSnapshotWindowClass[] = L"KwSnapshotWinClass";
inline constexpr wchar_t kKwBackdropWindowClass[] = L"KwBackdropWinClass";
// Posted to the hidden window by the status icon.
inline constexpr UINT kKwStatusIconMessage = WM_USER + 1;

// Kwscreen while the Windows build runs with a user interface. Every window of the engine's
// classes is served by one window procedure (win32-window-procedure.cpp), which turns messages
// into engine events for the stack a window shows.
class KwWin32Display : public KwDisplayBase {
  public:
    KwWin32Display();
    ~KwWin32Display() override;
    // The connection Kwscreen holds when it is this one, else null.
    static KwWin32Display* current();

    HWND getHiddenWindow() const { return hidden_window_; }
    bool isOpen() const { return opened_; }
    // Device pixels per logical pixel: 1 while pixel scaling is off, else the screen's DPI / 96.
    double getScale() const;
    // Takes the message into the queue of input the engine could not take yet.
    void queueMessage(const MSG& message);
    // The keysym of a key message (the virtual key and its lParam) by the tables and the AltGr
    // rule; the modifiers of its time (the keyboard's while it is handled as it comes) become the
    // modifier state, without Control and Alt while AltGr is held.
    uint32_t keysymForKey(WPARAM virtual_key, LPARAM lparam);
    // The virtual key of the key message being handled (also when its character took its
    // place), 0 for any other message.
    uint32_t getMessageKey() const { return message_key_; }
    bool isPointerGrabbed() const { return pointer_grabbed_; }
    // The backdrop follows the first screen's working area; the taskbar hidden by the engine.
    bool isTaskbarHidden() const { return taskbar_hidden_; }
    KwWin32Backdrop* getBackdrop() const { return backdrop_.get(); }
    // The window procedure of the hidden window's messages (screens, relaunch, the status icon).
    LRESULT handleHiddenWindowMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

    // --- the operations of the display base ---

    bool open() override;
    bool close(bool) override;
    KwNameRef getDisplayName() override;
    KwNameRef getVendorName() override;
    bool hasFeature(uint32_t feature) override;
    void grabPointer(KwWindowRef window) override;
    void ungrabPointer() override;
    uint16_t getWidthMM() override;
    uint16_t getHeightMM() override;
    uint16_t getMaxPoints() override { return 3500; }
    uint16_t getVisualClass() override { return 5; }
    uint16_t getDepth() override { return 32; }
    uint32_t getImageDepth() override { return 32; }
    uintptr_t getRootWindow() override { return uintptr_t(GetDesktopWindow()); }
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
    KwWindowRef getWindowAtPoint(KwPoint point) override;
    void beep() override;
    // Font files through GDI: private to the process unless global, when every top-level window
    // hears of the change.
    bool loadFontFile(KwStringRef path, bool globally, void*& r_handle) override;
    bool unloadFontFile(KwStringRef path, bool globally, void* handle) override;
    void getBeepAttribute(KwNameRef name, int32_t& r_value) override;
    void setBeepAttribute(KwNameRef name, int32_t value) override;
    KwCursorRef createCursor(KwImageBitmap* bitmap, KwPoint hot_spot, uint32_t) override;
    // The standard numbers' shapes are the system's shared cursors.
    KwCursorRef createStandardCursor(uint32_t number) override;
    void freeCursor(KwCursorRef cursor) override;
    // The stack's window shows the cursor over its content (none: the arrow).
    void setCursor(KwWindowRef window, KwCursorRef cursor) override;

    // --- stack windows (win32-stack-window.cpp) ---

    bool createStackWindow(KwStackBase* stack, const KwStackWindowSpec& spec,
                           KwWindowRef& r_window) override;
    void destroyWindow(KwWindowRef window) override;
    void showWindow(KwWindowRef window, bool above_others) override;
    void hideWindow(KwWindowRef window) override;
    void raiseWindow(KwWindowRef window) override;
    void setWindowName(KwWindowRef window, KwStringRef title) override;
    void setWindowRect(KwWindowRef window, KwRectangle rect) override;
    bool getWindowGeometry(KwWindowRef window, KwRectangle& r_rect) override;
    void setWindowOwner(KwWindowRef window, KwWindowRef owner) override;
    void modalWindowHidden(KwWindowRef window) override;
    void iconifyWindow(KwWindowRef window, bool on) override;
    uintptr_t getWindowId(KwWindowRef window) override;
    // The stack's window handle; null when it has none.
    void* getNativeView(KwStackBase* stack) override;
    void setInputFocus(KwWindowRef window) override;
    void presentWindow(KwWindowRef window, KwRectangle area) override;
    void setWindowOpacity(KwWindowRef window, uint8_t alpha) override;
    void setWindowStack(KwWindowRef window, KwStackBase* stack) override;
    void sync(KwWindowRef) override { GdiFlush(); }

    // --- colour transforms to the screen's sRGB (win32-color-transforms.cpp) ---

    KwColorTransformRef createColorTransform(KwDataRef description) override;
    void freeColorTransform(KwColorTransformRef transform) override;
    bool transformImageColors(KwColorTransformRef transform, KwImageBitmap* bitmap) override;

    // --- the wait (win32-event-pump.cpp) ---

    bool handleHostEvent(bool dispatch, bool& r_abort) override;
    bool sleepUntilWoken(double timeout) override;
    void flushEvents(uint32_t kind) override;
    bool abortKeyPressed() override;
    uint16_t queryModifiers() override;
    bool getMouseButtonState(uint16_t button, bool& r_abort) override;
    bool waitForClick(uint32_t button, bool& r_abort) override;
    bool getKeysDown(KwStringRef& r_list) override;
    void pumpMessages() override;

    // --- the system dialogs (win32-dialogs.cpp) ---
    bool fileDialog(const KwPlatformFileRequest& request, KwStringRef& r_paths,
                    KwStringRef& r_type) override;
    bool folderDialog(KwStringRef title, KwStringRef prompt, KwStringRef initial_folder,
                      uint32_t flags, KwStringRef& r_folders) override;
    bool colorDialog(KwStringRef title, const KwColor& initial, bool as_sheet,
                     KwColor& r_color) override;
    // After a dialog: waits for the primary button to come up, drops the mouse input left
    // behind and reads the modifier keys again.
    void flushDialogMouse();

    // --- the clipboards (win32-clipboard.cpp) and drags (win32-drag-drop.cpp) ---

    KwRawClipboard* createSystemClipboard() override;
    KwRawClipboard* createDragClipboard() override;
    uint32_t dragAndDrop(KwStack* stack, uint32_t allowed_actions, KwObject* image,
                         const KwPoint* image_offset) override;

    // --- the snapshot, the backdrop, the taskbar (win32-screen-services.cpp) and the status
    // icon (win32-status-icon.cpp) ---

    KwImageBitmap* snapshot(KwRectangle rect, uintptr_t window, KwNameRef screen,
                            const KwPoint* size) override;
    void enableBackdrop(bool use) override;
    void disableBackdrop(bool use) override;
    void configureBackdrop(const KwColor& color, uint32_t pattern,
                           KwImageBitmap* picture) override;
    void screensChanged() override;
    // While the engine hides the taskbar, another program's turn shows it again meanwhile.
    void hideTaskbar() override;
    void showTaskbar() override;
    void setStatusIcon(uint32_t image_id, KwStringRef menu, KwStringRef tooltip) override;

  private:
    // Takes every message in the range from the thread's queue without dispatching them to the
    // engine (input lands in the queue); true when an abort key press was among them.
    bool pumpWithoutDispatch(UINT first, UINT last);
    // Runs the message through the window procedure or the system; the key messages of a stack
    // window first become the character they type.
    void routeMessage(MSG& message, bool dispatch);
    void showTaskbarWindows(bool show);

    HWND hidden_window_ = nullptr;
    HDC source_dc_ = nullptr;
    bool pointer_grabbed_ = false;
    bool taskbar_hidden_ = false;
    bool opened_ = false;
    bool application_active_ = true;
    double screen_scale_ = 1.0;
    double last_button_poll_ = 0;
    KwBeepSettings beep_;
    KwAltGrTracker altgr_;
    uint32_t message_key_ = 0;
    // Whether the wait's current pass delivers events: only such a pass replays queued input.
    bool pass_dispatches_ = false;
    KwNameRef display_name_ = nullptr;
    KwNameRef vendor_name_ = nullptr;
    std::deque<KwWin32QueuedEvent> queued_;
    void* srgb_profile_ = nullptr; // the system's sRGB profile, opened by the first transform
    std::unique_ptr<KwWin32Backdrop> backdrop_;
    std::unique_ptr<KwWin32StatusIcon> status_icon_;
};

// The engine's modifier bits of the keyboard now: Shift, Control, Alt and caps lock toggled.
uint16_t KwWin32ModifiersNow();
// Start-up's questions on scaling answered for a DPI-aware process.
void KwWin32InstallPixelScale();
// The window procedure of the engine's stack, popup and hidden windows.
LRESULT CALLBACK KwWin32WindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
// The point of a mouse message's lParam: x in the low 16 bits, y in the high, signed.
inline KwPoint KwWin32PointOf(LPARAM lparam) {
    return KwPoint{int16_t(LOWORD(lparam)), int16_t(HIWORD(lparam))};
}
