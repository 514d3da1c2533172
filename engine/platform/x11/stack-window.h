// A stack's X window: made from the stack's window description, it shows the stack view's pixels
// and turns the window's X events into engine events for the stack.
#pragma once

#include "base/stack-window-services.h"
#include "objects/object-handle.h"
#include "platform/x11/key-translation.h"
#include "platform/x11/pointer-input.h"
#include "platform/x11/x11-display.h"

#include <X11/Xlib.h>

#include <string>

class KwStack;

class KwX11StackWindow final : public KwX11WindowHandler {
  public:
    // The window for the stack, not mapped; null when the server refuses it.
    static KwX11StackWindow* create(KwX11Display& display, KwStack& stack,
                                    const KwStackWindowSpec& spec);
    static KwX11StackWindow* from(KwWindowRef window) {
        return reinterpret_cast<KwX11StackWindow*>(window);
    }
    KwWindowRef asRef() { return reinterpret_cast<KwWindowRef>(this); }
    // Destroys the X window.
    ~KwX11StackWindow() override;
    KwX11StackWindow(const KwX11StackWindow&) = delete;
    KwX11StackWindow& operator=(const KwX11StackWindow&) = delete;

    Window getXWindow() const { return window_; }

    void show();
    void hide();
    void raise();
    void setTitle(KwStringRef title);
    // The content's rectangle in screen pixels.
    void setRect(KwRectangle rect);
    bool getRect(KwRectangle& r_rect);
    void setOwner(KwX11StackWindow* owner);
    void iconify(bool on);
    void focus();
    // Copies the view's pixels inside the rectangle (device pixels of the window) to the window.
    void present(KwRectangle area);
    // The window's opacity, 0 to 255.
    void setOpacity(uint8_t alpha);
    // Cuts the window to the pixels of the stack's window-shape image that are not clear, at
    // the display's scale; nothing without a shape or the shape extension.
    void applyShape();
    // Cuts the window's corners to quarter circles of the radius (logical pixels), for a window
    // of the logical size; false without the shape extension.
    bool shapeRounded(KwRectangle rect, int radius);
    // The title shows the mark of a document with changes not saved.
    void setModifiedMark(bool modified);
    // Pointer events pass through the window (an empty input shape), or reach it again.
    void setIgnoreMouse(bool ignore);
    // The stack's icon image becomes the window's icon; no image removes it.
    void applyIcon();
    // The window shows another stack, which took it over.
    void setStack(KwStack& stack);

    void handleX11Event(XEvent& event) override;
    KwStackBase* getX11Stack() override;

  private:
    KwX11StackWindow(KwX11Display& display, KwStack& stack, Window window);
    KwStack* stack() const;
    void setProperty(const char* name, const char* type, int format, const void* data,
                     int count);
    void applyTraits(const KwStackWindowSpec& spec);
    void writeTitle();
    void openInputContext();
    KwPoint logicalPoint(int x, int y) const;

    void handleKey(XKeyEvent& event);
    void handleButton(XButtonEvent& event);
    void handleMotion(XMotionEvent& event);
    void handleConfigure(XConfigureEvent& event);
    void handleClientMessage(XClientMessageEvent& event);
    void requestClose();

    KwX11Display& display_;
    KwObjectHandle stack_;
    Window window_;
    XIC input_context_ = nullptr;
    KwX11KeyTracker keys_;
    KwRectangle last_rect_ = {0, 0, 0, 0}; // the content as the stack last knew it
    KwPoint last_pointer_ = {-32768, -32768};
    std::string title_;           // the stack's title, as UTF-8
    bool modified_ = false;       // the title shows the modified mark
    bool hiding_ = false;          // the engine unmaps the window: no iconify follows
    bool left_while_held_ = false; // the pointer left while a button held it
};
