// A control's native layer on this host: its view inside a container child window of the stack's
// X window.
#include "platform/x11/x11-native-layer.h"

#include "images/image-bitmap.h"
#include "objects/object-visitor.h"
#include "platform/x11/stack-window.h"
#include "platform/x11/x11-bitmaps.h"
#include "platform/x11/x11-display.h"
#include "render/context.h"
#include "render/stack-view.h"
#include "stacks/card.h"
#include "stacks/stack.h"

#include <new>
#include <utility>

namespace {

// A card rectangle in the stack window's pixels; empty without a view of the stack.
KwGIntegerRectangle DeviceRect(KwStack* stack, KwRectangle rect) {
    KwStackView* view = stack != nullptr ? KwStackGetView(*stack) : nullptr;
    return view != nullptr ? view->cardToDevice(rect) : KwGIntegerRectangle{0, 0, 0, 0};
}

// The card that shows the control: the first owner that is a card.
KwObject* CardOf(KwObject* control) {
    KwObject* owner = control != nullptr ? control->getOwner() : nullptr;
    while (owner != nullptr && owner->getType() != kKwObjectTypeCard)
        owner = owner->getOwner();
    return owner;
}

// Finds the container of the first layer above the control in the card's layer order.
class LayerAbove : public KwObjectVisitor {
  public:
    explicit LayerAbove(const KwObject* control) : control_(control) {}
    bool OnObject(KwObject* object) override {
        if (object == control_) {
            passed_ = true;
        } else if (passed_) {
            auto* layer = dynamic_cast<KwX11NativeLayer*>(object->getNativeLayer());
            if (layer != nullptr && layer->isAttached() && layer->getContainerWindow() != None) {
                container = layer->getContainerWindow();
                return false;
            }
        }
        return true;
    }
    Window container = None;

  private:
    const KwObject* control_;
    bool passed_ = false;
};

} // namespace

KwX11NativeLayer* KwX11NativeLayer::create(KwObject& control, Window view) {
    KwX11Display* screen = KwX11Display::current();
    Display* display = screen != nullptr ? screen->getXDisplay() : nullptr;
    if (display == nullptr)
        return nullptr;
    bool own_view = view == None;
    if (own_view) {
        XSetWindowAttributes attributes{};
        attributes.background_pixel = BlackPixel(display, DefaultScreen(display));
        view = XCreateWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, CopyFromParent,
                             InputOutput, CopyFromParent, CWBackPixel, &attributes);
        if (view == None)
            return nullptr;
    }
    auto* layer = new (std::nothrow) KwX11NativeLayer(control, display, view, own_view);
    if (layer == nullptr && own_view)
        XDestroyWindow(display, view);
    return layer;
}

KwX11NativeLayer::KwX11NativeLayer(KwObject& control, Display* display, Window view,
                                   bool own_view)
    : KwNativeLayer(control), display_(display), view_(view), own_view_(own_view) {}

KwX11NativeLayer::~KwX11NativeLayer() {
    XUnmapWindow(display_, view_);
    if (own_view_)
        XDestroyWindow(display_, view_);
    else
        XReparentWindow(display_, view_, DefaultRootWindow(display_), 0, 0);
    if (container_ != None)
        XDestroyWindow(display_, container_);
    XFlush(display_);
    // A view that went before its layer must not end the engine.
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
        attributes.background_pixmap = None;
        container_ = XCreateWindow(display_, parent, 0, 0, 1, 1, 0, CopyFromParent, InputOutput,
                                   CopyFromParent, CWBackPixmap, &attributes);
        if (container_ == None)
            return;
    } else {
        XReparentWindow(display_, container_, parent, 0, 0);
    }
    XReparentWindow(display_, view_, container_, 0, 0);
    placeWindows();
    doSetVisible(shouldShow());
}

void KwX11NativeLayer::doDetach() {
    doSetVisible(false);
    XReparentWindow(display_, view_, DefaultRootWindow(display_), 0, 0);
    if (container_ != None)
        XReparentWindow(display_, container_, DefaultRootWindow(display_), 0, 0);
    XFlush(display_);
}

bool KwX11NativeLayer::doPaint(KwContext& context) {
    if (visible_ && !area_empty_) {
        // Only a window that shows can be read; what it showed last serves until it moves.
        XWindowAttributes attributes{};
        if (XGetWindowAttributes(display_, view_, &attributes) &&
            attributes.map_state == IsViewable)
            if (KwImageBitmap* picture = KwX11ReadBitmap(display_, view_, 0, 0,
                                                         uint32_t(attributes.width),
                                                         uint32_t(attributes.height))) {
                dropSnapshot();
                snapshot_ = picture;
            }
    }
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
    descriptor.density_scale_x = float(snapshot_->width) / float(geometry_.width);
    descriptor.density_scale_y = float(snapshot_->height) / float(geometry_.height);
    context.drawImage(descriptor, 0, 0, geometry_.width, geometry_.height, 0, 0);
    KwGImageRelease(image);
    return true;
}

void KwX11NativeLayer::doSetVisible(bool visible) {
    visible_ = visible;
    applyVisibility();
}

void KwX11NativeLayer::applyVisibility() {
    if (container_ == None)
        return;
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
    dropSnapshot();
    if (container_ == None)
        return;
    KwStack* owner = stack();
    KwGIntegerRectangle seen = DeviceRect(owner, KwRectangleIntersect(geometry_, viewport_));
    KwGIntegerRectangle view = DeviceRect(owner, geometry_);
    bool was_empty = std::exchange(area_empty_, seen.width == 0 || seen.height == 0);
    // X has no empty windows: an unseen control keeps its container unmapped where it was.
    if (!area_empty_)
        XMoveResizeWindow(display_, container_, seen.x, seen.y, seen.width, seen.height);
    if (view.width != 0 && view.height != 0)
        XMoveResizeWindow(display_, view_, view.x - seen.x, view.y - seen.y, view.width,
                          view.height);
    if (was_empty != area_empty_)
        applyVisibility();
    XFlush(display_);
}

void KwX11NativeLayer::doRelayer() {
    KwObject* control = getControl();
    KwObject* card = CardOf(control);
    KwStack* owner = stack();
    if (container_ == None || card == nullptr || owner == nullptr ||
        owner->getCurrentCard() != card)
        return;
    LayerAbove above(control);
    card->visit(kKwVisitRecursive, 0, above);
    if (above.container != None) {
        Window order[] = {above.container, container_};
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
        return KwX11NativeLayer::create(control, Window(reinterpret_cast<uintptr_t>(view)));
    };
}
