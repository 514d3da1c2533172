// A stack's Windows window: made from the stack's window description, it shows the stack view's
// pixels and turns the window's messages into engine events for the stack.
#pragma once

#include "base/stack-window-services.h"
#include "objects/object-handle.h"

#include <windows.h>

#include <array>
#include <cstdint>

class KwOleDropTarget;
class KwStack;
class KwWin32Display;
struct KwImageBitmap;

// The frame styles of a stack's window: from its decorations when they are set (none of title,
// menu, minimise and maximise is a frameless tool window), else from its mode; a modeless stack
// is a tool window whatever its decorations. Layered when the stack shows soft edges or is less
// than opaque.
struct KwWin32WindowStyles {
    DWORD style;
    DWORD extended;
};
KwWin32WindowStyles KwWin32WindowStylesFor(const KwStackWindowSpec& spec, bool soft_shape,
                                           uint8_t alpha);

class KwWin32StackWindow {
  public:
    // The window for the stack, not shown; null when the system refuses it.
    static KwWin32StackWindow* create(KwWin32Display& display, KwStack& stack,
                                      const KwStackWindowSpec& spec);
    static KwWin32StackWindow* from(KwWindowRef window) {
        return reinterpret_cast<KwWin32StackWindow*>(window);
    }
    // The stack window of a native window, null for any other.
    static KwWin32StackWindow* fromHandle(HWND window);
    static HWND handleOf(KwWindowRef window) {
        return window != nullptr ? from(window)->window_ : nullptr;
    }
    KwWindowRef asRef() { return reinterpret_cast<KwWindowRef>(this); }
    ~KwWin32StackWindow();
    KwWin32StackWindow(const KwWin32StackWindow&) = delete;
    KwWin32StackWindow& operator=(const KwWin32StackWindow&) = delete;

    HWND getHandle() const { return window_; }
    KwStack* stack() const;
    void setStack(KwStack& stack);

    void show(bool above_others);
    void hide();
    void setTitle(KwStringRef title);
    // The content's rectangle, logical; nothing when the window already has it.
    void setRect(KwRectangle rect);
    bool getRect(KwRectangle& r_rect);
    // The window's opacity, 0 to 255: layered below 255.
    void setOpacity(uint8_t alpha);
    // Copies the view's pixels inside the area (device pixels of the window) to the window.
    void present(KwRectangle area);

    // The cursor the window shows while the pointer is over its content (null: the arrow); it
    // shows at once when the pointer is there now.
    void setCursor(HCURSOR cursor);
    HCURSOR getCursor() const { return cursor_; }
    // The window procedure's share (win32-window-procedure.cpp): true when the message was
    // handled, with its result.
    bool handleMessage(UINT message, WPARAM wparam, LPARAM lparam, LRESULT& r_result);

  private:
    KwWin32StackWindow(KwWin32Display& display, KwStack& stack, const KwStackWindowSpec& spec);
    void applyShape();
    void paint();
    // Pushes the view's pixels through the soft shape's alpha to the layered window.
    void updateLayered();
    KwPoint cardPoint(LPARAM lparam) const;

    void handleKeyDown(UINT message, WPARAM wparam, LPARAM lparam);
    void handleKeyUp(WPARAM wparam, LPARAM lparam);
    void handleCharacter(WPARAM wparam, LPARAM lparam);
    void handleButton(UINT message, LPARAM lparam);
    void handleMotion(LPARAM lparam);
    void handleWheel(UINT message, WPARAM wparam);
    void handleMoveOrSize();
    // Inline composition (win32-input-method.cpp): true when the message was handled.
    bool handleInputMethod(UINT message, WPARAM wparam, LPARAM lparam);
    void post(bool down, char32_t character, uint32_t keysym, uint16_t modifiers);
    uint32_t keysymOf(WPARAM wparam, LPARAM lparam);

    KwWin32Display& display_;
    KwObjectHandle stack_;
    HWND window_ = nullptr;
    KwStackWindowSpec spec_;
    uint8_t alpha_ = 255;
    KwImageBitmap* soft_shape_ = nullptr; // the shape's alpha at the window's size, when soft
    HRGN hard_shape_ = nullptr;            // a hard-edged shape's region until the window takes it
    KwOleDropTarget* drop_target_ = nullptr; // null while OLE refuses the window drops
    KwRectangle last_rect_ = {0, 0, 0, 0}; // the content as the stack last knew it (logical)
    KwPoint last_pointer_ = {-32768, -32768};
    HCURSOR cursor_ = nullptr;
    bool moving_ = false;       // the engine moves the window: its WM_MOVE and WM_SIZE are its own
    bool tracking_leave_ = false;
    bool dead_key_seen_ = false; // a dead key waits for the key it composes with
    bool composed_ = false;      // the composing key's release is still to come
    // What each key's press delivered, for its release: the keysym and the character typed.
    struct PressedKey {
        uint32_t keysym = 0;
        char32_t character = 0;
    };
    std::array<PressedKey, 256> pressed_{};
    unichar_t high_surrogate_ = 0;
    uint32_t high_surrogate_key_kind_ = 0;
};
