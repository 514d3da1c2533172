// A control's native layer on this host. Its view is an X window (a browser's, or a plain child
// window the layer makes for a video sink to draw into) inside a container: a child window of the
// stack's X window that covers the part of the control seen through its viewport. The X server
// clips the view to the container, so a control scrolled partly out of a group shows only the
// part inside.
//
// The view's owner learns of everything the layer does through the X events on its view: it is
// moved and resized with the control (ConfigureNotify, in device pixels relative to the
// container), mapped and unmapped with it (MapNotify, UnmapNotify), and reparented into the
// stack's window when the stack has one and out to the root when not (ReparentNotify).
#pragma once

#include "objects/native-layer.h"

#include <X11/Xlib.h>

struct KwImageBitmap;
class KwStack;

class KwX11NativeLayer final : public KwNativeLayer {
  public:
    // A closed layer for the view (None: a plain window of the layer's own, black until something
    // draws into it); null without an X display, or when the view cannot be made.
    static KwX11NativeLayer* create(KwObject& control, Window view);
    // Hides the view and gives it back to the root window (a view of the layer's own is
    // destroyed), destroys the container.
    ~KwX11NativeLayer() override;

    // The view's X window id.
    KwNativeLayerView getNativeView() const override;
    Window getViewWindow() const { return view_; }
    // None until the layer was first attached to a stack's window.
    Window getContainerWindow() const { return container_; }

  protected:
    void doAttach() override;
    void doDetach() override;
    // The picture of the view (its pixels as the server last showed them) into the context at
    // (0, 0) in the control's size; false when none was ever read.
    bool doPaint(KwContext& context) override;
    void doSetVisible(bool visible) override;
    void doSetGeometry(KwRectangle rect) override;
    void doSetViewportGeometry(KwRectangle rect) override;
    // Directly below the container of the next layer above on the card, or above every other
    // container when there is none.
    void doRelayer() override;

  private:
    KwX11NativeLayer(KwObject& control, Display* display, Window view, bool own_view);
    KwStack* stack() const;
    // The stack's X window; None when it has none.
    Window stackWindow() const;
    // Places the container and the view as the geometry and viewport say.
    void placeWindows();
    // Maps the container and view when shown and some of the control is seen; else unmaps.
    void applyVisibility();
    void dropSnapshot();

    Display* display_;
    Window view_;
    bool own_view_;
    Window container_ = None;
    KwRectangle geometry_{};
    KwRectangle viewport_{};
    bool visible_ = false;
    bool area_empty_ = true; // the control is seen through none of its viewport
    KwImageBitmap* snapshot_ = nullptr; // the view's last pixels, until its next move
};

// Makes this host's layers the ones objects get.
void KwX11NativeLayerInstall();
