// A stack's Windows window: its styles, its making, the pixels it shows and the display's
// operations on it.
#include "platform/win32/win32-stack-window.h"

#include "base/value-helpers.h"
#include "images/image-bitmap.h"
#include "images/image-scale.h"
#include "platform/bitmap-conversions.h"
#include "platform/screen-coordinates.h"
#include "platform/win32/win32-bitmaps.h"
#include "platform/win32/win32-display.h"
#include "platform/win32/win32-drag-drop.h"
#include "render/stack-view.h"
#include "stacks/stack.h"
#include "system/win32-strings.h"

#include <unicode/ubidi.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <utility>
#include <string>

namespace {

constexpr uint16_t kTopmostDecoration = kKwDecorationSystem;
constexpr uint16_t kTaskbarDecoration = kKwDecorationForceTaskbar;

// The outer rectangle of a logical content rectangle, in device pixels.
RECT OuterRect(KwWin32Display& display, KwRectangle content, const KwWin32WindowStyles& styles) {
    KwRectangle device = display.logicalToScreenRect(content);
    RECT outer{device.x, device.y, device.x + std::max<int>(device.width, 1),
               device.y + std::max<int>(device.height, 1)};
    AdjustWindowRectEx(&outer, styles.style, FALSE, styles.extended);
    return outer;
}

} // namespace

KwWin32WindowStyles KwWin32WindowStylesFor(const KwStackWindowSpec& spec, bool soft_shape,
                                           uint8_t alpha) {
    DWORD style = 0, extended = 0;
    bool by_mode = true;
    uint16_t decorations = spec.decorations;
    auto frame = [&style, &spec](bool resizable_frame) {
        if (spec.resizable)
            style |= WS_THICKFRAME;
        else if (resizable_frame)
            style &= ~DWORD(WS_THICKFRAME | WS_MAXIMIZEBOX);
    };
    if (spec.decorations_set) {
        if (decorations & kKwDecorationTitle)
            style |= WS_CAPTION;
        if (decorations & kKwDecorationMenu)
            style |= WS_SYSMENU;
        if (decorations & kKwDecorationMinimize)
            style |= WS_MINIMIZEBOX | WS_SYSMENU;
        if (decorations & kKwDecorationMaximize)
            style |= WS_MAXIMIZEBOX | WS_SYSMENU;
        if (decorations & kTopmostDecoration)
            extended |= WS_EX_TOPMOST;
        if (decorations & kTaskbarDecoration)
            extended |= WS_EX_APPWINDOW;
        if (style == 0) {
            style = WS_POPUP;
            extended |= WS_EX_TOOLWINDOW;
            by_mode = false;
        }
    } else {
        style = WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
    }
    bool titled = !spec.decorations_set || (decorations & kKwDecorationTitle) != 0;
    if (by_mode) {
        switch (spec.mode) {
        case 1:
        case 2:
            if (!spec.decorations_set)
                style |= WS_OVERLAPPEDWINDOW;
            frame(true);
            break;
        case 3:
            style |= WS_POPUP | WS_DLGFRAME | 0x800;
            frame(true);
            extended = WS_EX_TOOLWINDOW;
            break;
        case 4:
        case 13:
            if (titled)
                extended |= WS_EX_TOOLWINDOW;
            frame(false);
            break;
        case 5:
        case 6:
            style = 0x880;
            extended = WS_EX_DLGMODALFRAME;
            frame(false);
            if (titled) {
                style |= WS_POPUP | WS_CAPTION;
                extended |= WS_EX_TOOLWINDOW;
            }
            break;
        default:
            style = WS_POPUP;
            extended = WS_EX_TOOLWINDOW | WS_EX_TOPMOST;
            break;
        }
    }
    if (spec.decorations_set && (decorations & kTopmostDecoration) != 0) {
        extended |= WS_EX_TOPMOST;
        frame(false);
    }
    if (soft_shape) {
        style = (style & ~DWORD(WS_OVERLAPPEDWINDOW)) | WS_POPUP;
        extended &= ~DWORD(WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE | WS_EX_CLIENTEDGE |
                           WS_EX_STATICEDGE);
        extended |= WS_EX_LAYERED;
    } else if (alpha < 255) {
        extended |= WS_EX_LAYERED;
    }
    return KwWin32WindowStyles{style, extended};
}

KwWin32StackWindow::KwWin32StackWindow(KwWin32Display& display, KwStack& stack,
                                       const KwStackWindowSpec& spec)
    : display_(display), stack_(&stack), spec_(spec) {
    spec_.title = nullptr; // lent for the call only
    spec_.owner = nullptr;
}

KwWin32StackWindow* KwWin32StackWindow::create(KwWin32Display& display, KwStack& stack,
                                               const KwStackWindowSpec& spec) {
    auto* result = new (std::nothrow) KwWin32StackWindow(display, stack, spec);
    if (result == nullptr)
        return nullptr;
    if (KwStackView* view = KwStackGetView(stack))
        view->setContentScale(float(display.getScale()));
    result->applyShape();
    KwWin32WindowStyles styles =
        KwWin32WindowStylesFor(spec, result->soft_shape_ != nullptr, result->alpha_);
    RECT outer = OuterRect(display, spec.rect, styles);
    // Modes below menus are the wide class; menus and popups save the bits under them.
    const wchar_t* window_class = spec.mode < 7 ? kKwStackWindowClass : kKwPopupWindowClass;
    KwSystemWideString title(spec.title != nullptr ? spec.title : kKwEmptyString);
    HWND owner = KwWin32StackWindow::handleOf(spec.owner);
    result->window_ = CreateWindowExW(
        styles.extended, window_class, title ? title.c_str() : L"",
        styles.style | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, outer.left, outer.top,
        outer.right - outer.left, outer.bottom - outer.top, owner, nullptr,
        GetModuleHandleW(nullptr), nullptr);
    if (result->window_ == nullptr) {
        delete result;
        return nullptr;
    }
    SetWindowLongPtrW(result->window_, GWLP_USERDATA, LONG_PTR(result));
    result->drop_target_ = KwWin32RegisterDropTarget(result->window_, stack);
    // With decorations that name no close button, the system menu's Close is greyed.
    if (spec.decorations_set && (spec.decorations & kKwDecorationClose) == 0)
        if (HMENU menu = GetSystemMenu(result->window_, FALSE))
            EnableMenuItem(menu, SC_CLOSE, MF_BYCOMMAND | MF_GRAYED);
    result->last_rect_ = spec.rect;
    // The region of a hard-edged shape goes on the client area; the window owns it then.
    if (HRGN region = std::exchange(result->hard_shape_, nullptr)) {
        KwRectangle device = display.logicalToScreenRect(spec.rect);
        OffsetRgn(region, device.x - outer.left, device.y - outer.top);
        if (!SetWindowRgn(result->window_, region, FALSE))
            DeleteObject(region);
    }
    return result;
}

KwWin32StackWindow::~KwWin32StackWindow() {
    if (window_ != nullptr) {
        KwWin32RevokeDropTarget(window_, drop_target_);
        SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
        DestroyWindow(window_);
    }
    if (soft_shape_ != nullptr)
        KwImageBitmapDestroy(soft_shape_);
    if (hard_shape_ != nullptr)
        DeleteObject(hard_shape_);
}

KwWin32StackWindow* KwWin32StackWindow::fromHandle(HWND window) {
    if (window == nullptr)
        return nullptr;
    wchar_t name[32] = {};
    GetClassNameW(window, name, 32);
    if (std::wcscmp(name, kKwStackWindowClass) != 0 && std::wcscmp(name, kKwPopupWindowClass) != 0)
        return nullptr;
    return reinterpret_cast<KwWin32StackWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

KwStack* KwWin32StackWindow::stack() const {
    return static_cast<KwStack*>(stack_.getObject());
}

void KwWin32StackWindow::setStack(KwStack& stack) {
    stack_.setObject(&stack);
    if (drop_target_ != nullptr)
        drop_target_->setStack(&stack, window_);
}

// The stack's window-shape image at the window's size in device pixels: one with soft edges
// (alpha other than 0 and 255) makes the window layered through the shape's alpha; one with hard
// edges a window region, given to the window once it is made.
void KwWin32StackWindow::applyShape() {
    KwStack* shaped = stack();
    uint32_t image_id = shaped != nullptr ? shaped->getWindowShape() : 0;
    KwImageBitmap* picture = image_id != 0 ? KwPictureOfImageId(shaped, image_id) : nullptr;
    if (picture == nullptr)
        return;
    KwRectangle device = display_.logicalToScreenRect(spec_.rect);
    KwBitmapFrame scaled{};
    if (picture->width != device.width || picture->height != device.height) {
        bool made = device.width > 0 && device.height > 0 &&
                    KwImageBitmapScale(picture, device.width, device.height, kKwImageScaleSmooth,
                                       scaled);
        KwImageBitmapDestroy(picture);
        if (!made)
            return;
        picture = scaled.bitmap;
    }
    if (picture->has_alpha) {
        soft_shape_ = picture;
        return;
    }
    hard_shape_ = KwWin32RegionFromShape(picture);
    KwImageBitmapDestroy(picture);
}

// Menus and tooltips show without taking the focus; a stack marked iconic shows minimised.
void KwWin32StackWindow::show(bool above_others) {
    KwStack* owner = stack();
    ShowWindow(window_, above_others || spec_.kind == KwStackWindowKind::kTooltip
                            ? SW_SHOWNOACTIVATE
                        : owner != nullptr && owner->isIconic() ? SW_SHOWMINNOACTIVE
                        : IsIconic(window_)                     ? SW_RESTORE
                                                                : SW_SHOW);
    if (above_others)
        SetWindowPos(window_, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    if (soft_shape_ != nullptr)
        updateLayered();
}

void KwWin32StackWindow::hide() {
    ShowWindow(window_, SW_HIDE);
}

// A title whose first strong direction is right to left is embedded right to left (U+202B), so
// that the frame shows it in its own order.
void KwWin32StackWindow::setTitle(KwStringRef title) {
    KwSystemWideString text(title != nullptr ? title : kKwEmptyString);
    std::wstring shown = text ? text.c_str() : L"";
    if (ubidi_getBaseDirection(reinterpret_cast<const UChar*>(shown.c_str()),
                               int32_t(shown.size())) == UBIDI_RTL)
        shown.insert(shown.begin(), L'\u202B');
    SetWindowTextW(window_, shown.c_str());
}

void KwWin32StackWindow::setRect(KwRectangle rect) {
    KwRectangle present = {0, 0, 0, 0};
    last_rect_ = rect;
    if (getRect(present) && std::memcmp(&present, &rect, sizeof rect) == 0)
        return;
    KwWin32WindowStyles styles{DWORD(GetWindowLongW(window_, GWL_STYLE)),
                               DWORD(GetWindowLongW(window_, GWL_EXSTYLE))};
    RECT outer = OuterRect(display_, rect, styles);
    // The move is the engine's own: the WM_MOVE and WM_SIZE it brings do not feed back.
    moving_ = true;
    SetWindowPos(window_, nullptr, outer.left, outer.top, outer.right - outer.left,
                 outer.bottom - outer.top, SWP_NOZORDER | SWP_NOACTIVATE);
    moving_ = false;
}

bool KwWin32StackWindow::getRect(KwRectangle& r_rect) {
    RECT client{};
    POINT origin{0, 0};
    if (!GetClientRect(window_, &client) || !ClientToScreen(window_, &origin))
        return false;
    r_rect = display_.screenToLogicalRect(
        KwClampedRect(origin.x, origin.y, client.right - client.left, client.bottom - client.top));
    return true;
}

void KwWin32StackWindow::setCursor(HCURSOR cursor) {
    cursor_ = cursor;
    POINT at{};
    if (window_ != nullptr && GetCursorPos(&at) && WindowFromPoint(at) == window_) {
        ScreenToClient(window_, &at);
        RECT client{};
        if (GetClientRect(window_, &client) && PtInRect(&client, at))
            SetCursor(cursor != nullptr ? cursor : LoadCursorW(nullptr, MAKEINTRESOURCEW(32512)));
    }
}

void KwWin32StackWindow::setOpacity(uint8_t alpha) {
    alpha_ = alpha;
    if (soft_shape_ != nullptr) {
        updateLayered();
        return;
    }
    LONG extended = GetWindowLongW(window_, GWL_EXSTYLE);
    LONG wanted = alpha == 255 ? (extended & ~WS_EX_LAYERED) : (extended | WS_EX_LAYERED);
    if (wanted != extended)
        SetWindowLongW(window_, GWL_EXSTYLE, wanted);
    if (alpha < 255)
        SetLayeredWindowAttributes(window_, 0, alpha, LWA_ALPHA);
}

void KwWin32StackWindow::present(KwRectangle area) {
    if (soft_shape_ != nullptr) {
        updateLayered();
        return;
    }
    RECT rect{area.x, area.y, area.x + area.width, area.y + area.height};
    InvalidateRect(window_, &rect, FALSE);
    UpdateWindow(window_);
}

// The part of the view's surface that the update region needs goes through one DIB section of
// the region's bounds to the window.
void KwWin32StackWindow::paint() {
    PAINTSTRUCT paint{};
    HDC dc = BeginPaint(window_, &paint);
    KwStack* owner = stack();
    KwStackView* view = owner != nullptr ? KwStackGetView(*owner) : nullptr;
    const KwGRaster* raster = view != nullptr ? &view->getSurfacePixels() : nullptr;
    int left = std::max<int>(paint.rcPaint.left, 0), top = std::max<int>(paint.rcPaint.top, 0);
    int right = raster != nullptr ? std::min<int>(paint.rcPaint.right, int(raster->width)) : 0;
    int bottom = raster != nullptr ? std::min<int>(paint.rcPaint.bottom, int(raster->height)) : 0;
    if (dc != nullptr && raster != nullptr && raster->pixels != nullptr && left < right &&
        top < bottom) {
        uint32_t width = uint32_t(right - left), height = uint32_t(bottom - top);
        uint32_t* pixels = nullptr;
        HDC memory = CreateCompatibleDC(dc);
        HBITMAP bitmap = KwWin32CreateDIBSection32(dc, width, height, pixels);
        if (memory != nullptr && bitmap != nullptr) {
            for (uint32_t y = 0; y < height; ++y)
                std::memcpy(pixels + size_t(y) * width,
                            static_cast<const uint8_t*>(raster->pixels) +
                                size_t(top + int(y)) * raster->stride + size_t(left) * 4,
                            size_t(width) * 4);
            HGDIOBJ previous = SelectObject(memory, bitmap);
            BitBlt(dc, left, top, int(width), int(height), memory, 0, 0, SRCCOPY);
            SelectObject(memory, previous);
        }
        if (bitmap != nullptr)
            DeleteObject(bitmap);
        if (memory != nullptr)
            DeleteDC(memory);
    }
    EndPaint(window_, &paint);
}

// Each pixel of the view times the shape's alpha (premultiplied, rounded), pushed whole with the
// window's opacity as the constant alpha.
void KwWin32StackWindow::updateLayered() {
    KwStack* owner = stack();
    KwStackView* view = owner != nullptr ? KwStackGetView(*owner) : nullptr;
    if (view == nullptr || soft_shape_ == nullptr)
        return;
    const KwGRaster& raster = view->getSurfacePixels();
    uint32_t width = soft_shape_->width, height = soft_shape_->height;
    uint32_t* pixels = nullptr;
    HDC memory = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = KwWin32CreateDIBSection32(nullptr, width, height, pixels);
    if (memory != nullptr && bitmap != nullptr) {
        for (uint32_t y = 0; y < height; ++y) {
            const uint32_t* mask = reinterpret_cast<const uint32_t*>(
                reinterpret_cast<const uint8_t*>(soft_shape_->data) + size_t(y) * soft_shape_->stride);
            const uint32_t* source =
                raster.pixels != nullptr && y < raster.height
                    ? reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(raster.pixels) +
                                                        size_t(y) * raster.stride)
                    : nullptr;
            for (uint32_t x = 0; x < width; ++x) {
                uint32_t m = mask[x] >> 24;
                uint32_t pixel = source != nullptr && x < raster.width ? source[x] : 0;
                auto scale = [m](uint32_t c) {
                    uint32_t v = c * m + 128;
                    return (v + (v >> 8)) >> 8;
                };
                pixels[size_t(y) * width + x] = m << 24 | scale((pixel >> 16) & 0xFF) << 16 |
                                                scale((pixel >> 8) & 0xFF) << 8 |
                                                scale(pixel & 0xFF);
            }
        }
        HGDIOBJ previous = SelectObject(memory, bitmap);
        KwRectangle device = display_.logicalToScreenRect(last_rect_);
        POINT position{device.x, device.y}, origin{0, 0};
        SIZE size{LONG(width), LONG(height)};
        BLENDFUNCTION blend{AC_SRC_OVER, 0, alpha_, AC_SRC_ALPHA};
        UpdateLayeredWindow(window_, nullptr, &position, &size, memory, &origin, 0, &blend,
                            ULW_ALPHA);
        SelectObject(memory, previous);
    }
    if (bitmap != nullptr)
        DeleteObject(bitmap);
    if (memory != nullptr)
        DeleteDC(memory);
}

// --- the display connection's stack-window operations ---

bool KwWin32Display::createStackWindow(KwStackBase* stack, const KwStackWindowSpec& spec,
                                       KwWindowRef& r_window) {
    KwWin32StackWindow* window =
        stack != nullptr
            ? KwWin32StackWindow::create(*this, *static_cast<KwStack*>(stack), spec)
            : nullptr;
    r_window = window != nullptr ? window->asRef() : nullptr;
    return window != nullptr;
}

void KwWin32Display::destroyWindow(KwWindowRef window) {
    delete KwWin32StackWindow::from(window);
}

void KwWin32Display::showWindow(KwWindowRef window, bool above_others) {
    if (window != nullptr)
        KwWin32StackWindow::from(window)->show(above_others);
}

void KwWin32Display::hideWindow(KwWindowRef window) {
    if (window != nullptr)
        KwWin32StackWindow::from(window)->hide();
}

void KwWin32Display::raiseWindow(KwWindowRef window) {
    if (HWND handle = KwWin32StackWindow::handleOf(window))
        SetWindowPos(handle, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void KwWin32Display::setWindowName(KwWindowRef window, KwStringRef title) {
    if (window != nullptr)
        KwWin32StackWindow::from(window)->setTitle(title);
}

void KwWin32Display::setWindowRect(KwWindowRef window, KwRectangle rect) {
    if (window != nullptr)
        KwWin32StackWindow::from(window)->setRect(rect);
}

bool KwWin32Display::getWindowGeometry(KwWindowRef window, KwRectangle& r_rect) {
    return window != nullptr && KwWin32StackWindow::from(window)->getRect(r_rect);
}

// A hidden modal window gives the input back to its owner when the owner shows.
void KwWin32Display::modalWindowHidden(KwWindowRef window) {
    HWND handle = KwWin32StackWindow::handleOf(window);
    HWND owner = handle != nullptr ? GetWindow(handle, GW_OWNER) : nullptr;
    if (owner != nullptr && IsWindowVisible(owner))
        SetActiveWindow(owner);
}

void KwWin32Display::setWindowOwner(KwWindowRef window, KwWindowRef owner) {
    if (HWND handle = KwWin32StackWindow::handleOf(window))
        SetWindowLongPtrW(handle, GWLP_HWNDPARENT, LONG_PTR(KwWin32StackWindow::handleOf(owner)));
}

void KwWin32Display::iconifyWindow(KwWindowRef window, bool on) {
    if (HWND handle = KwWin32StackWindow::handleOf(window))
        ShowWindow(handle, on ? SW_MINIMIZE : SW_RESTORE);
}

uintptr_t KwWin32Display::getWindowId(KwWindowRef window) {
    return uintptr_t(KwWin32StackWindow::handleOf(window));
}

void* KwWin32Display::getNativeView(KwStackBase* stack) {
    return stack != nullptr ? KwWin32StackWindow::handleOf(static_cast<KwStack*>(stack)->getWindowRef())
                            : nullptr;
}

void KwWin32Display::setInputFocus(KwWindowRef window) {
    if (HWND handle = KwWin32StackWindow::handleOf(window))
        SetFocus(handle);
}

void KwWin32Display::presentWindow(KwWindowRef window, KwRectangle area) {
    if (window != nullptr)
        KwWin32StackWindow::from(window)->present(area);
}

void KwWin32Display::setWindowOpacity(KwWindowRef window, uint8_t alpha) {
    if (window != nullptr)
        KwWin32StackWindow::from(window)->setOpacity(alpha);
}

void KwWin32Display::setWindowStack(KwWindowRef window, KwStackBase* stack) {
    if (window != nullptr && stack != nullptr)
        KwWin32StackWindow::from(window)->setStack(*static_cast<KwStack*>(stack));
}
