// A control's native layer in the Windows build. Its view is a window (a browser's, or a plain
// child window the layer makes for a video window to sit in) inside a container: a child window
// of the stack's window that covers the part of the control seen through its viewport. The
// container clips the view, so a control scrolled partly out of a group shows only the part
// inside.
//
// The view's owner learns of what the layer does through the messages of its view: it is moved
// and resized with the control (WM_WINDOWPOSCHANGED, WM_SIZE, in device pixels relative to the
// container), shown and hidden with it (WM_SHOWWINDOW), and put into the stack's window while
// the stack has one and out of it when not. A view of the layer's own keeps its child windows
// (the player's video window) at its whole size.
#pragma once

#include "objects/native-layer.h"

#include <windows.h>

class KwStack;

class KwWindowsNativeLayer;

// A closed layer of the control for the view (null: a plain black window of the layer's own),
// deferred, able to render into a context, with no container yet; null without a display, or
// when the view cannot be made.
KwWindowsNativeLayer* KwNativeLayerCreateWindows(KwObject& control, HWND view);

class KwWindowsNativeLayer final : public KwNativeLayer {
  public:
    KwWindowsNativeLayer(KwObject& control, HWND view, bool own_view);
    // Hides the view and takes it out of every window (a view of the layer's own is destroyed),
    // destroys the container and the snapshot.
    ~KwWindowsNativeLayer() override;

    // The view's window handle.
    KwNativeLayerView getNativeView() const override;
    HWND getViewWindow() const { return view_; }
    // Null until the layer was first attached to a stack's window.
    HWND getContainerWindow() const { return container_; }

  protected:
    void doAttach() override;
    void doDetach() override;
    // The view printed into a bitmap of its size and drawn into the context at (0, 0) in the
    // control's size, opaque; false when the view cannot be printed.
    bool doPaint(KwContext& context) override;
    void doSetVisible(bool visible) override;
    void doSetGeometry(KwRectangle rect) override;
    void doSetViewportGeometry(KwRectangle rect) override;
    // Directly behind the container of the next layer above on the card, or in front of every
    // other container when there is none.
    void doRelayer() override;

  private:
    KwStack* stack() const;
    // The stack's window; null when it has none.
    HWND stackWindow() const;
    // Places the container and the view as the geometry and viewport say.
    void placeWindows();
    void dropSnapshot();

    HWND view_;
    bool own_view_;
    HWND container_ = nullptr;
    KwRectangle geometry_{};
    KwRectangle viewport_{};
    bool visible_ = false;
    HBITMAP snapshot_ = nullptr; // the view's last print, until its next move
    uint32_t* snapshot_pixels_ = nullptr;
    int snapshot_width_ = 0, snapshot_height_ = 0;
};

// Makes the Windows layers the ones objects get.
void KwWin32NativeLayerInstall();
