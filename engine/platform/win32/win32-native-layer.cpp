// A control's native layer in the Windows build: its view inside a container child window of the
// stack's window.
#include "platform/win32/win32-native-layer.h"

#include "platform/native-layer-placement.h"
#include "platform/win32/win32-bitmaps.h"
#include "platform/win32/win32-display.h"
#include "platform/win32/win32-stack-window.h"
#include "render/context.h"
#include "stacks/stack.h"

#include <new>
#include <utility>

namespace {

const char kContainerClass[] = "OVCONTAINER";
const char kOwnViewClass[] = "OVLAYERVIEW";
constexpr DWORD kChildStyle = WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;

// The containers' class, registered the first time a container is made; false when the system
// refuses it.
bool RegisterContainerClass() {
    static ATOM atom = [] {
        WNDCLASSA description{};
        description.lpfnWndProc = DefWindowProcA;
        description.hInstance = GetModuleHandleA(nullptr);
        description.lpszClassName = kContainerClass;
        return RegisterClassA(&description);
    }();
    return atom != 0;
}

// A view of the layer's own keeps what its owner put into it (the player's video window, which
// follows its own size) at its whole size.
LRESULT CALLBACK OwnViewProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_SIZE)
        for (HWND child = GetWindow(window, GW_CHILD); child != nullptr;
             child = GetWindow(child, GW_HWNDNEXT))
            MoveWindow(child, 0, 0, LOWORD(lparam), HIWORD(lparam), TRUE);
    return DefWindowProcA(window, message, wparam, lparam);
}

bool RegisterOwnViewClass() {
    static ATOM atom = [] {
        WNDCLASSA description{};
        description.lpfnWndProc = OwnViewProcedure;
        description.hInstance = GetModuleHandleA(nullptr);
        description.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
        description.lpszClassName = kOwnViewClass;
        return RegisterClassA(&description);
    }();
    return atom != 0;
}

} // namespace

KwWindowsNativeLayer* KwNativeLayerCreateWindows(KwObject& control, HWND view) {
    KwWin32Display* display = KwWin32Display::current();
    if (display == nullptr || display->getHiddenWindow() == nullptr)
        return nullptr;
    bool own_view = view == nullptr;
    if (own_view) {
        // A child window needs a parent: the display's hidden window keeps it until it is
        // attached.
        if (!RegisterOwnViewClass())
            return nullptr;
        view = CreateWindowExA(0, kOwnViewClass, "View", kChildStyle, 0, 0, 1, 1,
                               display->getHiddenWindow(), nullptr, GetModuleHandleA(nullptr),
                               nullptr);
        if (view == nullptr)
            return nullptr;
    }
    auto* layer = new (std::nothrow) KwWindowsNativeLayer(control, view, own_view);
    if (layer == nullptr && own_view)
        DestroyWindow(view);
    return layer;
}

KwWindowsNativeLayer::KwWindowsNativeLayer(KwObject& control, HWND view, bool own_view)
    : KwNativeLayer(control), view_(view), own_view_(own_view) {}

KwWindowsNativeLayer::~KwWindowsNativeLayer() {
    ShowWindow(view_, SW_HIDE);
    if (own_view_)
        DestroyWindow(view_);
    else if (IsWindow(view_))
        SetParent(view_, nullptr);
    if (container_ != nullptr) {
        ShowWindow(container_, SW_HIDE);
        DestroyWindow(container_);
    }
    dropSnapshot();
}

KwNativeLayerView KwWindowsNativeLayer::getNativeView() const {
    return view_;
}

KwStack* KwWindowsNativeLayer::stack() const {
    KwObject* control = getControl();
    return control != nullptr ? dynamic_cast<KwStack*>(control->getStackObject()) : nullptr;
}

HWND KwWindowsNativeLayer::stackWindow() const {
    KwStack* owner = stack();
    return owner != nullptr ? KwWin32StackWindow::handleOf(owner->getWindowRef()) : nullptr;
}

void KwWindowsNativeLayer::doAttach() {
    HWND parent = stackWindow();
    if (parent == nullptr)
        return; // the stack's window attaches its layers once it is made
    if (container_ == nullptr) {
        if (!RegisterContainerClass())
            return;
        container_ = CreateWindowExA(0, kContainerClass, "Container", kChildStyle, 0, 0, 1, 1,
                                     parent, nullptr, GetModuleHandleA(nullptr), nullptr);
        if (container_ == nullptr)
            return;
    } else {
        SetParent(container_, parent);
    }
    SetParent(view_, container_);
    placeWindows();
    doSetVisible(shouldShow());
}

// Taken out of the stack's window before it goes, which would destroy its children with it.
void KwWindowsNativeLayer::doDetach() {
    doSetVisible(false);
    SetParent(view_, nullptr);
    if (container_ != nullptr)
        SetParent(container_, nullptr);
}

bool KwWindowsNativeLayer::doPaint(KwContext& context) {
    RECT client{};
    if (!GetClientRect(view_, &client) || client.right <= 0 || client.bottom <= 0 ||
        geometry_.width == 0 || geometry_.height == 0)
        return false;
    HDC view_dc = GetDC(view_);
    HDC memory = view_dc != nullptr ? CreateCompatibleDC(view_dc) : nullptr;
    if (memory == nullptr) {
        if (view_dc != nullptr)
            ReleaseDC(view_, view_dc);
        return false;
    }
    if (snapshot_ == nullptr) {
        snapshot_ = KwWin32CreateDIBSection32(view_dc, uint32_t(client.right),
                                              uint32_t(client.bottom), snapshot_pixels_);
        snapshot_width_ = client.right;
        snapshot_height_ = client.bottom;
    }
    bool painted = false;
    if (snapshot_ != nullptr) {
        HGDIOBJ previous = SelectObject(memory, snapshot_);
        SendMessageA(view_, WM_PRINT, WPARAM(memory), PRF_CLIENT | PRF_CHILDREN);
        GdiFlush();
        SelectObject(memory, previous);
        // GDI leaves the alpha byte as it found it: the view is opaque whatever it drew with.
        size_t count = size_t(snapshot_width_) * size_t(snapshot_height_);
        for (size_t i = 0; i < count; i++)
            snapshot_pixels_[i] |= 0xFF000000u;
        KwGRaster raster{kKwGRasterFormatPremultipliedARGB, uint32_t(snapshot_width_),
                         uint32_t(snapshot_height_), uint32_t(snapshot_width_) * 4,
                         snapshot_pixels_};
        KwGImageRef image = nullptr;
        // A copy: a context that keeps what it drew must not read a snapshot that a move drops.
        if (KwGImageCreateWithRaster(raster, image)) {
            KwImageDescriptor descriptor;
            descriptor.image = image;
            descriptor.filter = kKwGImageFilterMedium;
            descriptor.density_scale_x = float(snapshot_width_) / float(geometry_.width);
            descriptor.density_scale_y = float(snapshot_height_) / float(geometry_.height);
            context.drawImage(descriptor, 0, 0, geometry_.width, geometry_.height, 0, 0);
            KwGImageRelease(image);
            painted = true;
        }
    }
    DeleteDC(memory);
    ReleaseDC(view_, view_dc);
    return painted;
}

void KwWindowsNativeLayer::doSetVisible(bool visible) {
    visible_ = visible;
    // A view not yet in a container stays where its owner put it.
    if (container_ == nullptr)
        return;
    int show = visible ? SW_SHOWNOACTIVATE : SW_HIDE;
    ShowWindow(view_, show);
    ShowWindow(container_, show);
}

void KwWindowsNativeLayer::doSetGeometry(KwRectangle rect) {
    geometry_ = rect;
    placeWindows();
}

void KwWindowsNativeLayer::doSetViewportGeometry(KwRectangle rect) {
    viewport_ = rect;
    placeWindows();
}

void KwWindowsNativeLayer::placeWindows() {
    dropSnapshot();
    if (container_ == nullptr)
        return;
    KwNativeLayerPlacement place = KwNativeLayerPlace(stack(), geometry_, viewport_);
    MoveWindow(container_, place.container.x, place.container.y, int(place.container.width),
               int(place.container.height), visible_);
    MoveWindow(view_, place.view.x, place.view.y, int(place.view.width), int(place.view.height),
               visible_);
}

void KwWindowsNativeLayer::doRelayer() {
    KwNativeLayer* above = nullptr;
    auto placed = [](const KwNativeLayer& layer) {
        auto* host = dynamic_cast<const KwWindowsNativeLayer*>(&layer);
        return host != nullptr && host->getContainerWindow() != nullptr;
    };
    if (container_ == nullptr || !findLayerAbove(placed, above))
        return;
    // With no layer above, this one goes in front of every other: the bottom would put it
    // behind the layers of the controls below it.
    HWND after =
        above != nullptr ? static_cast<KwWindowsNativeLayer*>(above)->getContainerWindow() : HWND_TOP;
    SetWindowPos(container_, after, 0, 0, 0, 0, SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE);
}

void KwWindowsNativeLayer::dropSnapshot() {
    if (snapshot_ != nullptr)
        DeleteObject(std::exchange(snapshot_, nullptr));
    snapshot_pixels_ = nullptr;
    snapshot_width_ = snapshot_height_ = 0;
}

void KwWin32NativeLayerInstall() {
    Kwnativelayerservices.create = [](KwObject& control,
                                      KwNativeLayerView view) -> KwNativeLayer* {
        return KwNativeLayerCreateWindows(control, static_cast<HWND>(view));
    };
}
