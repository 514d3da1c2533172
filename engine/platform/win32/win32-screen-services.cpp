// The screen snapshot, the backdrop and the taskbar on Windows.
#include "platform/win32/win32-screen-services.h"

#include "app/display-changed.h"
#include "base/mode-hooks.h"
#include "images/image-bitmap.h"
#include "images/image-scale.h"
#include "platform/backdrop-picture.h"
#include "platform/screen-coordinates.h"
#include "platform/snapshot-selection.h"
#include "platform/win32/win32-bitmaps.h"
#include "platform/win32/win32-display.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {

// What the caller passes for "no rectangle".
constexpr int16_t kNoRectangle = -32768;

// The drag of a snapshot's area over the overlay: the band is drawn inverted on the screen, so
// that drawing it again erases it.
struct DragState {
    // The device context of the whole screen, taken and released by DragOutArea; DrawBand paints
    // on it directly and not in the overlay.
    HDC screen = nullptr;
    bool dragging = false;
    bool done = false;
    // Both are in screen pixels. current is the corner the band was last drawn to, so it is also
    // the one needed to erase it.
    KwPoint start{}, current{};
    KwRectangle selection{};
};
// Set only while DragOutArea runs its loop. It is still null while the overlay is created and null
// again when it is destroyed, and the window procedure then leaves the messages to the default
// handling.
DragState* s_drag = nullptr;

// The two corners may come in any order. Rectangle leaves out the right and bottom edges it is
// given, hence the + 1: corners (10,40) and (30,20) give an outline over x 10 to 30 and y 20 to
// 40.
void DrawBand(KwPoint a, KwPoint b) {
    RECT band{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x) + 1,
              std::max(a.y, b.y) + 1};
    // R2_NOT inverts what lies under the pen whatever the pen's colour, and the null brush leaves
    // the inside untouched. Both former settings are put back afterwards.
    int mode = SetROP2(s_drag->screen, R2_NOT);
    HGDIOBJ brush = SelectObject(s_drag->screen, GetStockObject(NULL_BRUSH));
    Rectangle(s_drag->screen, band.left, band.top, band.right, band.bottom);
    SelectObject(s_drag->screen, brush);
    SetROP2(s_drag->screen, mode);
}

// The coordinates are read as signed 16-bit values, because under capture a point left of or above
// the window arrives as a negative number: 0xFFF6 is -10 here, not 65526.
KwPoint ScreenPointOf(HWND window, LPARAM lparam) {
    POINT point{int16_t(LOWORD(lparam)), int16_t(HIWORD(lparam))};
    ClientToScreen(window, &point);
    return KwClampedPoint(point.x, point.y);
}

// The area the person drags out over the whole screen; empty when Escape ends it or the drag
// was a click.
KwRectangle DragOutArea(HWND overlay) {
    DragState state;
    state.screen = GetDC(nullptr);
    if (state.screen == nullptr)
        return {};
    // state lives on this function's stack, so the pointer has to be cleared again before the
    // return.
    s_drag = &state;
    // The focus brings Escape's key message to the overlay, and the capture directs the mouse
    // messages to it until ReleaseCapture below.
    SetForegroundWindow(overlay);
    SetFocus(overlay);
    SetCapture(overlay);
    MSG message;
    while (!state.done) {
        // This is a nested message loop: the thread's other windows get their messages too while
        // the drag lasts. GetMessageW returns 0 for WM_QUIT and -1 for an error, and both end the
        // drag with the selection still empty.
        BOOL got = GetMessageW(&message, nullptr, 0, 0);
        if (got <= 0) {
            // The quit belongs to the engine's own wait: it comes again there.
            if (got == 0)
                PostQuitMessage(int(message.wParam));
            break;
        }
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    ReleaseCapture();
    ReleaseDC(nullptr, state.screen);
    s_drag = nullptr;
    return state.selection;
}

// A null title matches any window of the class.
HWND TaskbarWindow(const wchar_t* window_class, const wchar_t* title) {
    return FindWindowW(window_class, title);
}

} // namespace

// Runs the drag for DragOutArea: button down starts the band, a move redraws it, and button up or
// Escape erases it and sets done, which ends the loop once the message has been dispatched.
LRESULT CALLBACK KwWin32SnapshotWindowProc(HWND window, UINT message, WPARAM wparam,
                                           LPARAM lparam) {
    if (s_drag == nullptr)
        return DefWindowProcW(window, message, wparam, lparam);
    switch (message) {
    case WM_SETCURSOR:
        SetCursor(LoadCursorW(nullptr, MAKEINTRESOURCEW(32515))); // the cross
        return TRUE;
    case WM_KEYDOWN:
        if (wparam == VK_ESCAPE) {
            // Escape also counts before the button goes down. No band is on the screen then, and
            // drawing one would leave a mark instead of erasing it.
            if (s_drag->dragging)
                DrawBand(s_drag->start, s_drag->current);
            s_drag->selection = KwRectangle{};
            s_drag->done = true;
        }
        return 0;
    case WM_LBUTTONDOWN:
        // start and current are equal at first, so the first move already has a drawn band to
        // erase.
        s_drag->start = s_drag->current = ScreenPointOf(window, lparam);
        DrawBand(s_drag->start, s_drag->current);
        s_drag->dragging = true;
        return 0;
    case WM_MOUSEMOVE:
        if (s_drag->dragging) {
            // The old band has to be erased before current changes, since nothing else records
            // where it was drawn.
            DrawBand(s_drag->start, s_drag->current);
            s_drag->current = ScreenPointOf(window, lparam);
            DrawBand(s_drag->start, s_drag->current);
        }
        return 0;
    case WM_LBUTTONUP:
        if (s_drag->dragging) {
            DrawBand(s_drag->start, s_drag->current);
            // The last corner comes from this message, which may differ from the last move's; the
            // band is erased with current, where it was really drawn.
            s_drag->selection = KwSnapshotSelection(s_drag->start, ScreenPointOf(window, lparam));
            s_drag->done = true;
        }
        return 0;
    default:
        return DefWindowProcW(window, message, wparam, lparam);
    }
}

// Screen pixels throughout; the result's size is logical, as the scripts measure.
KwImageBitmap* KwWin32Display::snapshot(KwRectangle rect, uintptr_t window, KwNameRef,
                                        const KwPoint* size) {
    pumpMessages();
    // The bounding box of all monitors. Its origin is negative when a monitor lies left of or
    // above the primary one.
    KwRectangle area = KwClampedRect(
        GetSystemMetrics(SM_XVIRTUALSCREEN), GetSystemMetrics(SM_YVIRTUALSCREEN),
        GetSystemMetrics(SM_CXVIRTUALSCREEN), GetSystemMetrics(SM_CYVIRTUALSCREEN));
    // Only x carries the mark for a missing rectangle. The rectangle is then zeroed, so that with
    // a window given the code below finds no area and takes the window's whole inside.
    bool given = rect.x != kNoRectangle;
    if (!given)
        rect = KwRectangle{0, 0, 0, 0};

    KwRectangle source{};
    // Three cases: no window and no rectangle lets the person drag one out; no window and a
    // rectangle with both sides nonzero takes that part of the screen; everything else reads a
    // window, the given one or the one under the rectangle's corner.
    if (window == 0 && !given) {
        // The overlay takes the pointer over every screen; all but clear, it lets them show.
        HWND overlay = CreateWindowExW(WS_EX_LAYERED | WS_EX_TOPMOST | WS_EX_TOOLWINDOW,
                                       kKwSnapshotWindowClass, L"", WS_POPUP, area.x, area.y,
                                       area.width, area.height, hidden_window_, nullptr,
                                       GetModuleHandleW(nullptr), nullptr);
        if (overlay == nullptr)
            return nullptr;
        // An alpha of 1 out of 255. At 0 the mouse messages would pass through to the windows
        // below.
        SetLayeredWindowAttributes(overlay, 0, 1, LWA_ALPHA);
        ShowWindow(overlay, SW_SHOWNOACTIVATE);
        source = DragOutArea(overlay);
        // The overlay has to go before the screen is copied below, as it lies on top of the area.
        DestroyWindow(overlay);
    } else if (window == 0 && rect.width != 0 && rect.height != 0) {
        source = logicalToScreenRect(rect);
    } else {
        HWND target = reinterpret_cast<HWND>(window);
        if (target == nullptr) {
            // A point, not an area: the top-level window under it.
            KwRectangle point = logicalToScreenRect(rect);
            // Clearing the rectangle makes the choice of source below take the whole inside of the
            // window found, also when only one of its sides was 0.
            rect = KwRectangle{0, 0, 0, 0};
            // This may find a child control, so GetAncestor climbs to its top-level window. No
            // window under the point leaves target null, and the snapshot fails at the next test.
            HWND under = WindowFromPoint(POINT{point.x, point.y});
            target = under != nullptr ? GetAncestor(under, GA_ROOT) : nullptr;
        }
        // The window's inside, or the given area of it.
        RECT client{};
        POINT origin{0, 0};
        if (target == nullptr || !GetClientRect(target, &client) || !ClientToScreen(target, &origin))
            return nullptr;
        // A client rectangle starts at 0,0, so its right and bottom are its width and height.
        // origin now holds the screen position of that corner, and a given area is counted from
        // it.
        source = rect.width != 0 && rect.height != 0
                     ? KwRectangleOffset(logicalToScreenRect(rect), origin.x, origin.y)
                     : KwClampedRect(origin.x, origin.y, client.right, client.bottom);
    }
    // What lies outside the monitors' bounding box is cut off. A drag that was cancelled has an
    // empty selection and ends here with null.
    source = KwRectangleIntersect(source, area);
    if (source.width == 0 || source.height == 0)
        return nullptr;
    KwRectangle logical = screenToLogicalRect(source);
    // An asked size is read as unsigned 16-bit numbers and the copy is stretched to it. Without
    // one the logical size counts: at two device pixels to a logical one, a source of 400 by 200
    // gives a bitmap of 200 by 100.
    uint32_t width = size != nullptr ? uint32_t(uint16_t(size->x)) : logical.width;
    uint32_t height = size != nullptr ? uint32_t(uint16_t(size->y)) : logical.height;
    if (width == 0 || height == 0)
        return nullptr;
    // Each step needs the one before it. A failure leaves the later handles null, the clean-up
    // below releases just those that were obtained, and result stays null.
    HDC screen = GetDC(nullptr);
    HDC memory = screen != nullptr ? CreateCompatibleDC(screen) : nullptr;
    uint32_t* pixels = nullptr;
    HBITMAP bitmap = memory != nullptr ? KwWin32CreateDIBSection32(screen, width, height, pixels)
                                       : nullptr;
    KwImageBitmap* result = nullptr;
    if (bitmap != nullptr) {
        HGDIOBJ previous = SelectObject(memory, bitmap);
        // When the copy shrinks, COLORONCOLOR drops the surplus rows and columns instead of
        // combining their bits. CAPTUREBLT below includes layered windows lying over the source.
        SetStretchBltMode(memory, COLORONCOLOR);
        bool copied = StretchBlt(memory, 0, 0, int(width), int(height), screen, source.x,
                                 source.y, source.width, source.height,
                                 SRCCOPY | CAPTUREBLT) != FALSE;
        // GDI may batch its calls; the flush completes the copy before the loop reads the bitmap's
        // memory directly.
        GdiFlush();
        if (copied && KwImageBitmapCreate(width, height, result))
            for (uint32_t y = 0; y < height; ++y) {
                uint32_t* row = KwImageBitmapRow(result, y);
                // Rows of 32-bit pixels need no padding, so row y starts at y * width. The screen
                // copy carries no usable alpha, so each pixel is made opaque: 0x00336699 becomes
                // 0xFF336699.
                for (uint32_t x = 0; x < width; ++x)
                    row[x] = pixels[size_t(y) * width + x] | 0xFF000000u;
            }
        // The bitmap has to be out of the device context before it can be deleted.
        SelectObject(memory, previous);
        DeleteObject(bitmap);
    }
    if (memory != nullptr)
        DeleteDC(memory);
    if (screen != nullptr)
        ReleaseDC(nullptr, screen);
    return result;
}

// --- the backdrop ---

KwWin32Backdrop::~KwWin32Backdrop() {
    // Windows lets only the thread that created a window destroy it, so the backdrop has to be
    // destroyed on that thread.
    if (window_ != nullptr)
        DestroyWindow(window_);
}

// The display's own size at 0,0 serves when no screens are listed. RECT wants edges, not sizes: x
// 100 and width 800 give a right edge of 900.
RECT KwWin32Backdrop::firstScreen(bool whole) {
    const KwDisplayInfo* displays = nullptr;
    KwRectangle area{0, 0, display_.getWidth(), display_.getHeight()};
    if (display_.getDisplays(false, displays) > 0)
        area = whole ? displays[0].screen : displays[0].work_area;
    KwRectangle device = display_.logicalToScreenRect(area);
    return RECT{device.x, device.y, device.x + device.width, device.y + device.height};
}

void KwWin32Backdrop::show(uint32_t use, bool whole_screen) {
    if (use > 1 || shown_[use] || !Kwmodehooks.hasLocalDisplay())
        return;
    shown_[use] = true;
    // A second use replaces the window instead of sharing it, so that it gets the area asked for
    // this time.
    if (window_ != nullptr)
        DestroyWindow(window_);
    RECT area = firstScreen(whole_screen);
    window_ = CreateWindowExW(WS_EX_TOOLWINDOW, kKwBackdropWindowClass, L"", WS_POPUP, area.left,
                              area.top, area.right - area.left, area.bottom - area.top,
                              display_.getHiddenWindow(), nullptr, GetModuleHandleW(nullptr),
                              nullptr);
    // Taking the mark back lets a later call try again. The other use may still be marked with no
    // window there, so configure and fitToWorkArea test both.
    if (window_ == nullptr) {
        shown_[use] = false;
        return;
    }
    // Put below the others once shown: a window the system maps may come up on top.
    ShowWindow(window_, SW_SHOWNOACTIVATE);
    SetWindowPos(window_, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    InvalidateRect(window_, nullptr, TRUE);
}

void KwWin32Backdrop::hide(uint32_t use) {
    if (use > 1 || !shown_[use] || !Kwmodehooks.hasLocalDisplay())
        return;
    // The mark is cleared before isShown is asked, so that it answers for the other use alone.
    // While that one remains the window is only repainted; otherwise it is hidden but kept, until
    // the next show replaces it.
    shown_[use] = false;
    if (window_ == nullptr)
        return;
    if (isShown())
        InvalidateRect(window_, nullptr, TRUE);
    else
        ShowWindow(window_, SW_HIDE);
}

void KwWin32Backdrop::configure(const KwColor& color, uint32_t pattern,
                                const KwImageBitmap* picture) {
    // look_ takes the new look even while no window exists, and the next one shown is painted with
    // it.
    if (!look_.update(color, pattern, picture))
        return;
    if (window_ != nullptr && isShown())
        InvalidateRect(window_, nullptr, TRUE);
}

void KwWin32Backdrop::fitToWorkArea() {
    if (window_ == nullptr || !isShown())
        return;
    // This asks for the working area, so a window that show laid over the whole screen shrinks at
    // the next call.
    RECT area = firstScreen(false);
    SetWindowPos(window_, nullptr, area.left, area.top, area.right - area.left,
                 area.bottom - area.top, SWP_NOZORDER | SWP_NOACTIVATE);
}

void KwWin32Backdrop::paint(HDC dc) {
    RECT client{};
    GetClientRect(window_, &client);
    // The canvas is made for the window's present size and belongs to this function, which
    // destroys it after drawing.
    KwImageBitmap* canvas =
        look_.canvas(uint32_t(client.right), uint32_t(client.bottom));
    if (canvas == nullptr)
        return;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = LONG(canvas->width);
    // A negative height declares the rows top-down, matching a canvas whose first row is the top
    // one; a positive height would turn the picture upside down.
    info.bmiHeader.biHeight = -LONG(canvas->height);
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    SetDIBitsToDevice(dc, 0, 0, canvas->width, canvas->height, 0, 0, 0, canvas->height,
                      canvas->data, &info, DIB_RGB_COLORS);
    KwImageBitmapDestroy(canvas);
}

LRESULT KwWin32Backdrop::handleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
    case WM_ERASEBKGND:
        // The picture is drawn while erasing, and WM_PAINT is left to the default handling.
        // Repaints are therefore asked for with InvalidateRect's erase flag TRUE; without it
        // nothing new would be drawn.
        paint(HDC(wparam));
        return 1;
    // Windows applies this structure after the message returns, so the change overrides the place
    // a caller asked for.
    case WM_WINDOWPOSCHANGING:
        // Below every stack, always.
        reinterpret_cast<WINDOWPOS*>(lparam)->hwndInsertAfter = HWND_BOTTOM;
        return 0;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
        // The first argument tells a press from a release, the second whether it was the left
        // button.
        KwBackdropClicked(true, message == WM_LBUTTONDOWN);
        return 0;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP:
        KwBackdropClicked(false, message == WM_LBUTTONUP);
        return 0;
    default:
        return DefWindowProcW(window, message, wparam, lparam);
    }
}

LRESULT CALLBACK KwWin32BackdropWindowProc(HWND window, UINT message, WPARAM wparam,
                                           LPARAM lparam) {
    KwWin32Display* display = KwWin32Display::current();
    KwWin32Backdrop* backdrop = display != nullptr ? display->getBackdrop() : nullptr;
    // While show is inside CreateWindowExW, window_ does not hold the new handle yet, so the
    // window's first messages take the default handling.
    if (backdrop != nullptr && backdrop->getWindow() == window)
        return backdrop->handleMessage(window, message, wparam, lparam);
    return DefWindowProcW(window, message, wparam, lparam);
}

void KwWin32Display::enableBackdrop(bool use) {
    if (backdrop_ == nullptr)
        backdrop_.reset(new (std::nothrow) KwWin32Backdrop(*this));
    if (backdrop_ != nullptr) {
        // A taskbar the engine hid comes back first.
        bool taskbar_was_hidden = taskbar_hidden_;
        if (taskbar_was_hidden)
            showTaskbar();
        // The flag was read before showTaskbar cleared it; a taskbar that has just come back makes
        // the backdrop cover the whole screen.
        backdrop_->show(use ? 1 : 0, taskbar_was_hidden);
    }
}

void KwWin32Display::disableBackdrop(bool use) {
    if (backdrop_ != nullptr)
        backdrop_->hide(use ? 1 : 0);
}

void KwWin32Display::configureBackdrop(const KwColor& color, uint32_t pattern,
                                       KwImageBitmap* picture) {
    // The object is made without showing a window, so a look set now is ready when the backdrop is
    // first enabled.
    if (backdrop_ == nullptr)
        backdrop_.reset(new (std::nothrow) KwWin32Backdrop(*this));
    if (backdrop_ != nullptr)
        backdrop_->configure(color, pattern, picture);
}

void KwWin32Display::screensChanged() {
    if (backdrop_ != nullptr)
        backdrop_->fitToWorkArea();
}

// --- the taskbar ---

void KwWin32Display::showTaskbarWindows(bool show) {
    int command = show ? SW_SHOWNOACTIVATE : SW_HIDE;
    if (HWND tray = TaskbarWindow(L"Shell_TrayWnd", nullptr))
        ShowWindow(tray, command);
    // The Start button is looked up as a top-level window of its own; where there is none, the
    // tray alone is switched.
    if (HWND start = TaskbarWindow(L"Button", L"Start")) {
        ShowWindow(start, command);
        if (show)
            UpdateWindow(start);
    }
    // While the taskbar is hidden every screen's working area is the whole screen.
    KwHandleDisplayChanged();
}

void KwWin32Display::hideTaskbar() {
    bool backdrop = backdrop_ != nullptr && backdrop_->isShown();
    // With a backdrop up, the windows are hidden again even when the flag is already set;
    // showTaskbar mirrors this.
    if (taskbar_hidden_ && !backdrop)
        return;
    taskbar_hidden_ = true;
    showTaskbarWindows(false);
}

void KwWin32Display::showTaskbar() {
    bool backdrop = backdrop_ != nullptr && backdrop_->isShown();
    if (!taskbar_hidden_ && !backdrop)
        return;
    // The flag changes before the windows do, so the display-change handling that
    // showTaskbarWindows ends with runs with the new state in place.
    taskbar_hidden_ = false;
    showTaskbarWindows(true);
}
