// A control's native layer on this host: its view inside a container child window of the stack's
// X window.
#include "platform/x11/x11-native-layer.h"

#include "images/image-bitmap.h"
#include "platform/native-layer-placement.h"
#include "platform/x11/stack-window.h"
#include "platform/x11/x11-bitmaps.h"
#include "platform/x11/x11-display.h"
#include "render/context.h"
#include "stacks/stack.h"

#include <new>
#include <utility>

// Keeps a view window inside a container window and turns the engine's changes of geometry,
// viewport, visibility and stacking into X requests. The container is made at the first attach,
// parked on the root at detach and reused by the next attach. Placement decides whether any of the
// control is seen, and the windows are mapped only when that holds and the engine wants the layer
// shown. Pixels read while the view is viewable are kept as a snapshot, from which the control can
// be painted once the view is hidden.
KwX11NativeLayer* KwX11NativeLayer::create(KwObject& control, Window view) {
    KwX11Display* screen = KwX11Display::current();
    Display* display = screen != nullptr ? screen->getXDisplay() : nullptr;
    if (display == nullptr)
        return nullptr;
    bool own_view = view == None;
    if (own_view) {
        XSetWindowAttributes attributes{};
        attributes.background_pixel = BlackPixel(display, DefaultScreen(display));
        // One by one pixel, since X refuses a window of no size; it stays unmapped on the root
        // until an attach.
        view = XCreateWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, CopyFromParent,
                             InputOutput, CopyFromParent, CWBackPixel, &attributes);
        if (view == None)
            return nullptr;
    }
    auto* layer = new (std::nothrow) KwX11NativeLayer(control, display, view, own_view);
    // No destructor will run for a layer that was not made, so its own view is destroyed here; a
    // caller's view is left as it was.
    if (layer == nullptr && own_view)
        XDestroyWindow(display, view);
    return layer;
}

KwX11NativeLayer::KwX11NativeLayer(KwObject& control, Display* display, Window view,
                                   bool own_view)
    : KwNativeLayer(control), display_(display), view_(view), own_view_(own_view) {}

KwX11NativeLayer::~KwX11NativeLayer() {
    XUnmapWindow(display_, view_);
    // The view leaves before the container goes: destroying an X window destroys its children, and
    // a view that belongs to someone else would be lost with it.
    if (own_view_)
        XDestroyWindow(display_, view_);
    else
        XReparentWindow(display_, view_, DefaultRootWindow(display_), 0, 0);
    if (container_ != None)
        XDestroyWindow(display_, container_);
    // A view that went before its layer must not end the engine, nor leave its error for a
    // later request to be blamed for: wait for the server's answers before taking it.
    XSync(display_, False);
    KwX11Display::takeLastError();
    dropSnapshot();
}

KwNativeLayerView KwX11NativeLayer::getNativeView() const {
    return reinterpret_cast<KwNativeLayerView>(uintptr_t(view_));
}

KwStack* KwX11NativeLayer::stack() const {
    KwObject* control = getControl();
    return control != nullptr ? dynamic_cast<KwStack*>(control->getStackObject()) : nullptr;
}

Window KwX11NativeLayer::stackWindow() const {
    KwStack* owner = stack();
    KwWindowRef window = owner != nullptr ? owner->getWindowRef() : nullptr;
    return window != nullptr ? KwX11StackWindow::from(window)->getXWindow() : None;
}

void KwX11NativeLayer::doAttach() {
    Window parent = stackWindow();
    if (parent == None)
        return; // the stack's window attaches its layers once it is made
    if (container_ == None) {
        XSetWindowAttributes attributes{};
        // With no background the server does not fill the container when it is mapped or resized,
        // so no blank area flashes up before the view draws.
        attributes.background_pixmap = None;
        container_ = XCreateWindow(display_, parent, 0, 0, 1, 1, 0, CopyFromParent, InputOutput,
                                   CopyFromParent, CWBackPixmap, &attributes);
        if (container_ == None)
            return;
    } else {
        XReparentWindow(display_, container_, parent, 0, 0);
    }
    XReparentWindow(display_, view_, container_, 0, 0);
    // Placing comes first because it brings area_empty_ up to date, which decides whether showing
    // maps anything. It needs the container, and returns early without one.
    placeWindows();
    doSetVisible(shouldShow());
}

void KwX11NativeLayer::doDetach() {
    // Hidden before it moves: X maps a mapped window again after reparenting it, and the view
    // would appear by itself on the root. This also reads the last picture while the view is still
    // viewable.
    doSetVisible(false);
    XReparentWindow(display_, view_, DefaultRootWindow(display_), 0, 0);
    if (container_ != None)
        XReparentWindow(display_, container_, DefaultRootWindow(display_), 0, 0);
    XFlush(display_);
}

void KwX11NativeLayer::takePicture() {
    if (!visible_ || area_empty_)
        return;
    XWindowAttributes attributes{};
    // Viewable means that the view and all its ancestors are mapped; otherwise its pixels cannot
    // be read.
    if (XGetWindowAttributes(display_, view_, &attributes) && attributes.map_state == IsViewable)
        if (KwImageBitmap* picture = KwX11ReadBitmap(display_, view_, 0, 0,
                                                     uint32_t(attributes.width),
                                                     uint32_t(attributes.height))) {
            // The old picture goes only once a new one has been read, so a failed read keeps the
            // last.
            dropSnapshot();
            snapshot_ = picture;
        }
}

bool KwX11NativeLayer::doPaint(KwContext& context) {
    takePicture();
    // A picture from an earlier call will do when none could be taken now. The size check also
    // keeps the divisions below from dividing by zero.
    if (snapshot_ == nullptr || geometry_.width == 0 || geometry_.height == 0)
        return false;
    KwGRaster raster;
    KwImageBitmapGetRaster(snapshot_, true, raster);
    KwGImageRef image = nullptr;
    if (!KwGImageCreateWithRaster(raster, image))
        return false;
    KwImageDescriptor descriptor;
    descriptor.image = image;
    descriptor.filter = kKwGImageFilterMedium;
    // Picture pixels for each unit of the control: a picture 400 wide for a control 200 wide gives
    // 2.0.
    descriptor.density_scale_x = float(snapshot_->width) / float(geometry_.width);
    descriptor.density_scale_y = float(snapshot_->height) / float(geometry_.height);
    context.drawImage(descriptor, 0, 0, geometry_.width, geometry_.height, 0, 0);
    KwGImageRelease(image);
    return true;
}

void KwX11NativeLayer::doSetVisible(bool visible) {
    // Hidden under an editing tool, the control is drawn from what its view showed last.
    if (!visible)
        takePicture();
    // Changed only after the picture is taken, since takePicture does nothing once this is false.
    visible_ = visible;
    applyVisibility();
}

void KwX11NativeLayer::applyVisibility() {
    if (container_ == None)
        return;
    // The container is mapped last and unmapped first, so the view appears and disappears together
    // with it.
    if (visible_ && !area_empty_) {
        XMapWindow(display_, view_);
        XMapWindow(display_, container_);
    } else {
        XUnmapWindow(display_, container_);
        XUnmapWindow(display_, view_);
    }
    XFlush(display_);
}

void KwX11NativeLayer::doSetGeometry(KwRectangle rect) {
    geometry_ = rect;
    placeWindows();
}

void KwX11NativeLayer::doSetViewportGeometry(KwRectangle rect) {
    viewport_ = rect;
    placeWindows();
}

void KwX11NativeLayer::placeWindows() {
    // A picture of the old placement is not kept for the new one.
    dropSnapshot();
    if (container_ == None)
        return;
    KwNativeLayerPlacement place = KwNativeLayerPlace(stack(), geometry_, viewport_);
    const KwGIntegerRectangle& seen = place.container;
    const KwGIntegerRectangle& view = place.view;
    // Stores the new state and keeps the old for the comparison below. Scrolling from 40 visible
    // pixels to 0 turns false into true and unmaps the windows; going from 40 to 30 only moves and
    // resizes them.
    bool was_empty = std::exchange(area_empty_, seen.width == 0 || seen.height == 0);
    // X has no empty windows: an unseen control keeps its container unmapped where it was.
    if (!area_empty_)
        XMoveResizeWindow(display_, container_, seen.x, seen.y, seen.width, seen.height);
    // A view of no width or height would be an X error, so it keeps its last size.
    if (view.width != 0 && view.height != 0)
        XMoveResizeWindow(display_, view_, view.x, view.y, view.width, view.height);
    if (was_empty != area_empty_)
        applyVisibility();
    XFlush(display_);
}

void KwX11NativeLayer::doRelayer() {
    KwNativeLayer* above = nullptr;
    // Only layers of this class that have a container count, which is what makes the static_cast
    // below valid.
    auto placed = [](const KwNativeLayer& layer) {
        auto* host = dynamic_cast<const KwX11NativeLayer*>(&layer);
        return host != nullptr && host->getContainerWindow() != None;
    };
    if (container_ == None || !findLayerAbove(placed, above))
        return;
    if (above != nullptr) {
        // XRestackWindows takes the windows from top to bottom: the first keeps its place and
        // container_ goes directly beneath it.
        Window order[] = {static_cast<KwX11NativeLayer*>(above)->getContainerWindow(), container_};
        XRestackWindows(display_, order, 2);
    } else {
        XRaiseWindow(display_, container_);
    }
    XFlush(display_);
}

void KwX11NativeLayer::dropSnapshot() {
    if (snapshot_ != nullptr)
        KwImageBitmapDestroy(std::exchange(snapshot_, nullptr));
}

void KwX11NativeLayerInstall() {
    Kwnativelayerservices.create = [](KwObject& control,
                                      KwNativeLayerView view) -> KwNativeLayer* {
        // A null view becomes None, which asks create for a window of the layer's own.
        return KwX11NativeLayer::create(control, Window(reinterpret_cast<uintptr_t>(view)));
    };
}
