// The Windows display connection: opening and closing, the window classes and the hidden window,
// names, scale, coordinates, screens, the pointer, the beep and cursors.
#include "platform/win32/win32-display.h"

#include "app/event-queue.h"
#include "app/interface-global-properties.h"
#include "app/pixel-scale.h"
#include "base/engine-settings.h"
#include "base/font-services.h"
#include "images/image-bitmap.h"
#include "platform/event-context.h"
#include "platform/screen-coordinates.h"
#include "platform/standard-cursors.h"
#include "platform/win32/win32-bitmaps.h"
#include "platform/win32/win32-screen-services.h"
#include "platform/win32/win32-stack-window.h"
#include "platform/win32/win32-status-icon.h"
#include "system/system-files.h"
#include "system/system-interface.h"
#include "system/win32-strings.h"
#include "text/font.h"

#include <icm.h>

#include <algorithm>
#include <new>
#include <utility>

namespace {

// The application icon of the program's resources.
constexpr int kApplicationIconId = 111;

bool RegisterClass(const wchar_t* name, UINT style, WNDPROC procedure) {
    WNDCLASSEXW description{};
    description.cbSize = sizeof description;
    description.style = style;
    description.lpfnWndProc = procedure;
    description.cbWndExtra = 4;
    description.hInstance = GetModuleHandleW(nullptr);
    description.hIcon = LoadIconW(description.hInstance, MAKEINTRESOURCEW(kApplicationIconId));
    // The arrow, until the stack shows a cursor of its own over a stack window's content.
    description.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));
    description.lpszMenuName = L"Orvane";
    description.lpszClassName = name;
    return RegisterClassExW(&description) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

// The screen device context's DPI over 96, the larger of the two axes; 1 when it cannot be had.
double ScreenDeviceScale() {
    HDC screen = GetDC(nullptr);
    if (screen == nullptr)
        return 1.0;
    int dpi = std::max(GetDeviceCaps(screen, LOGPIXELSX), GetDeviceCaps(screen, LOGPIXELSY));
    ReleaseDC(nullptr, screen);
    return dpi > 0 ? dpi / 96.0 : 1.0;
}

// The monitor's effective DPI over 96 from "shcore.dll", looked up once; the screen device
// context's when the query is missing or fails.
double MonitorScale(HMONITOR monitor) {
    typedef HRESULT(WINAPI * GetDpiForMonitorProc)(HMONITOR, int, UINT*, UINT*);
    static GetDpiForMonitorProc query = [] {
        HMODULE library = LoadLibraryW(L"shcore.dll");
        return library != nullptr ? reinterpret_cast<GetDpiForMonitorProc>(reinterpret_cast<void*>(
                                        GetProcAddress(library, "GetDpiForMonitor")))
                                  : nullptr;
    }();
    UINT x = 0, y = 0;
    if (query != nullptr && SUCCEEDED(query(monitor, 0, &x, &y)) && std::max(x, y) > 0)
        return std::max(x, y) / 96.0;
    return ScreenDeviceScale();
}

// DPI awareness: the process is declared aware, and pixel scaling starts on when the system
// answers that it is; scripts cannot switch it on this platform.
template <typename Function> Function User32Function(const char* name) {
    HMODULE user32 = GetModuleHandleW(L"user32.dll");
    return user32 != nullptr
               ? reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(user32, name)))
               : nullptr;
}

void DeclareDpiAware() {
    if (auto declare = User32Function<BOOL(WINAPI*)()>("SetProcessDPIAware"))
        declare();
}

bool IsDpiAware() {
    auto ask = User32Function<BOOL(WINAPI*)()>("IsProcessDPIAware");
    return ask != nullptr && ask() != FALSE;
}

KwNameRef NameOf(const char* text, KwNameRef& x_cache) {
    if (x_cache == nullptr) {
        KwStringRef string = nullptr;
        if (!KwStringCreateWithCString(text, string) || !KwNameCreateAndRelease(string, x_cache))
            return kKwEmptyName;
    }
    return x_cache;
}

struct MonitorList {
    KwWin32Display* display;
    KwDisplayInfo* records;
    uint32_t capacity;
    uint32_t next; // the next index after the primary's 0
};

BOOL CALLBACK CountMonitor(HMONITOR, HDC, LPRECT, LPARAM context) {
    ++*reinterpret_cast<uint32_t*>(context);
    return TRUE;
}

BOOL CALLBACK ReadMonitor(HMONITOR monitor, HDC, LPRECT, LPARAM context) {
    auto& list = *reinterpret_cast<MonitorList*>(context);
    MONITORINFO info{};
    info.cbSize = sizeof info;
    if (!GetMonitorInfoW(monitor, &info))
        return TRUE;
    uint32_t index = (info.dwFlags & MONITORINFOF_PRIMARY) != 0 ? 0 : list.next++;
    if (index >= list.capacity)
        return TRUE;
    auto device = [](const RECT& r) {
        return KwClampedRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
    };
    KwDisplayInfo& record = list.records[index];
    record.index = index;
    record.screen = list.display->screenToLogicalRect(device(info.rcMonitor));
    record.work_area = list.display->screenToLogicalRect(device(info.rcWork));
    record.pixel_scale = float(MonitorScale(monitor));
    return TRUE;
}

} // namespace

KwWin32Display::KwWin32Display() = default;

KwWin32Display::~KwWin32Display() {
    showTaskbar();
    if (srgb_profile_ != nullptr)
        CloseColorProfile(srgb_profile_);
    if (opened_)
        close(false);
    for (KwNameRef* name : {&display_name_, &vendor_name_})
        if (*name != nullptr)
            KwValueRelease(*name);
}

KwWin32Display* KwWin32Display::current() {
    return dynamic_cast<KwWin32Display*>(Kwscreen);
}

bool KwWin32Display::open() {
    // Only whether the theme library is there: loading it for real themes the process's windows.
    HMODULE theme_library = LoadLibraryExW(L"uxtheme.dll", nullptr,
                                           LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_SEARCH_SYSTEM32);
    UINT menu_shadow = theme_library != nullptr ? CS_DROPSHADOW : 0;
    if (theme_library != nullptr)
        FreeLibrary(theme_library);
    if (!RegisterClass(kKwStackWindowClass, CS_DBLCLKS, KwWin32WindowProc) ||
        !RegisterClass(kKwHiddenWindowClass, CS_DBLCLKS, KwWin32WindowProc) ||
        !RegisterClass(kKwPopupWindowClass, CS_DBLCLKS | CS_SAVEBITS, KwWin32WindowProc) ||
        !RegisterClass(kKwMenuWindowClass, CS_DBLCLKS | CS_SAVEBITS | menu_shadow,
                       KwWin32WindowProc) ||
        !RegisterClass(kKwVideoWindowClass, CS_HREDRAW | CS_VREDRAW, DefWindowProcW) ||
        !RegisterClass(kKwSnapshotWindowClass, CS_CLASSDC | CS_DBLCLKS, KwWin32SnapshotWindowProc) ||
        !RegisterClass(kKwBackdropWindowClass, CS_CLASSDC, KwWin32BackdropWindowProc))
        return false;
    hidden_window_ = CreateWindowExW(0, kKwHiddenWindowClass, L"Kwdummy", WS_POPUP, 0, 0, 8, 8,
                                     nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    if (hidden_window_ == nullptr)
        return false;
    // Made once the open can no longer fail: a display that never opened is never closed.
    source_dc_ = CreateCompatibleDC(nullptr);
    screen_scale_ = ScreenDeviceScale();
    Kwblinkrate = GetCaretBlinkTime();
    Kwdoubleclickinterval = GetDoubleClickTime();
    // Pressing and moving the larger of the system's two drag distances starts a drag.
    Kwdragdelta = uint16_t(std::max(GetSystemMetrics(SM_CXDRAG), GetSystemMetrics(SM_CYDRAG)));
    opened_ = true;
    // Fonts made before the display opened take the system's fonts now.
    if (Kwfontservices.makePlatformFont != nullptr)
        KwFontRemapAll();
    clearDisplayInfo();
    const KwDisplayInfo* displays = nullptr;
    getDisplays(false, displays);
    return true;
}

bool KwWin32Display::close(bool) {
    freeCursors();
    status_icon_.reset();
    backdrop_.reset();
    if (hidden_window_ != nullptr)
        DestroyWindow(hidden_window_);
    hidden_window_ = nullptr;
    if (source_dc_ != nullptr)
        DeleteDC(source_dc_);
    source_dc_ = nullptr;
    queued_.clear();
    clearDisplayInfo();
    opened_ = false;
    return true;
}

KwNameRef KwWin32Display::getDisplayName() {
    return NameOf("local Win32", display_name_);
}

KwNameRef KwWin32Display::getVendorName() {
    return NameOf("Win32", vendor_name_);
}

// 0: colour cursors with alpha (from Windows 2000 on, which every supported system is); 1 to 3:
// the system's file, colour and print dialogs.
bool KwWin32Display::hasFeature(uint32_t feature) {
    return feature <= 3;
}

void KwWin32Display::grabPointer(KwWindowRef window) {
    if (HWND handle = KwWin32StackWindow::handleOf(window))
        SetCapture(handle);
    pointer_grabbed_ = true;
}

void KwWin32Display::ungrabPointer() {
    pointer_grabbed_ = false;
    ReleaseCapture();
}

static uint16_t ScreenCapability(int index) {
    HDC screen = GetDC(nullptr);
    int value = screen != nullptr ? GetDeviceCaps(screen, index) : 1;
    if (screen != nullptr)
        ReleaseDC(nullptr, screen);
    return uint16_t(std::clamp(value, 1, 65535));
}

uint16_t KwWin32Display::getWidthMM() {
    return ScreenCapability(HORZSIZE);
}

uint16_t KwWin32Display::getHeightMM() {
    return ScreenCapability(VERTSIZE);
}

double KwWin32Display::getScale() const {
    return KwPixelScaleIsEnabled() ? screen_scale_ : 1.0;
}

KwPoint KwWin32Display::logicalToScreenPoint(KwPoint point) {
    return KwScaleScreenPoint(point, getScale());
}

KwPoint KwWin32Display::screenToLogicalPoint(KwPoint point) {
    return KwScaleScreenPoint(point, 1 / getScale());
}

KwRectangle KwWin32Display::logicalToScreenRect(KwRectangle rect) {
    return KwScaleScreenRect(rect, getScale(), false);
}

KwRectangle KwWin32Display::screenToLogicalRect(KwRectangle rect) {
    return KwScaleScreenRect(rect, 1 / getScale(), true);
}

uint16_t KwWin32Display::getWidth() {
    return uint16_t(GetSystemMetrics(SM_CXSCREEN) / getScale());
}

uint16_t KwWin32Display::getHeight() {
    return uint16_t(GetSystemMetrics(SM_CYSCREEN) / getScale());
}

bool KwWin32Display::listDisplays(bool, KwDisplayInfo*& r_displays, uint32_t& r_count) {
    uint32_t count = 0;
    EnumDisplayMonitors(nullptr, nullptr, CountMonitor, LPARAM(&count));
    auto* records = new (std::nothrow) KwDisplayInfo[std::max(count, 1u)]{};
    if (records == nullptr)
        return false;
    for (uint32_t i = 0; i < std::max(count, 1u); ++i)
        records[i].pixel_scale = 1.0f;
    MonitorList list{this, records, count, 1};
    if (count == 0 || !EnumDisplayMonitors(nullptr, nullptr, ReadMonitor, LPARAM(&list))) {
        count = 1;
        records[0] = KwDisplayInfo{0, KwRectangle{0, 0, getWidth(), getHeight()}, {}, 1.0f};
        RECT work{};
        SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
        records[0].work_area = screenToLogicalRect(
            KwClampedRect(work.left, work.top, work.right - work.left, work.bottom - work.top));
    }
    // While the engine hides the taskbar the whole of every screen is its working area.
    if (taskbar_hidden_)
        for (uint32_t i = 0; i < count; ++i)
            records[i].work_area = records[i].screen;
    r_displays = records;
    r_count = count;
    return true;
}

void KwWin32Display::fitWindowToScreen(KwRectangle& x_rect, bool title, int32_t mode, bool) {
    KwFitWindowToScreen(*this, x_rect, title, mode);
}

void KwWin32Display::queryMouse(int16_t& r_x, int16_t& r_y) {
    POINT position{};
    if (!GetCursorPos(&position)) {
        r_x = r_y = 0;
        return;
    }
    KwPoint logical = screenToLogicalPoint(KwClampedPoint(position.x, position.y));
    r_x = logical.x;
    r_y = logical.y;
}

void KwWin32Display::setMouse(int16_t x, int16_t y) {
    KwPoint device = logicalToScreenPoint(KwPoint{x, y});
    SetCursorPos(device.x, device.y);
}

KwWindowRef KwWin32Display::getWindowAtPoint(KwPoint point) {
    KwPoint device = logicalToScreenPoint(point);
    HWND window = WindowFromPoint(POINT{device.x, device.y});
    HWND top = window != nullptr ? GetAncestor(window, GA_ROOT) : nullptr;
    KwWin32StackWindow* stack_window = KwWin32StackWindow::fromHandle(top);
    return stack_window != nullptr ? stack_window->asRef() : nullptr;
}

// The "internal" beep plays the display's own tone, as does every beep in a remote session;
// any other the system's standard beep.
void KwWin32Display::beep() {
    if (KwBeepSoundIsInternal() || GetSystemMetrics(SM_REMOTESESSION) != 0)
        Beep(beep_.pitch(), beep_.duration());
    else
        MessageBeep(MB_OK);
}

void KwWin32Display::getBeepAttribute(KwNameRef name, int32_t& r_value) {
    r_value = beep_.get(name);
}

void KwWin32Display::setBeepAttribute(KwNameRef name, int32_t value) {
    beep_.set(name, value);
}

KwCursorRef KwWin32Display::createCursor(KwImageBitmap* bitmap, KwPoint hot_spot, uint32_t) {
    if (bitmap == nullptr)
        return nullptr;
    HICON icon = KwWin32IconFromBitmap(bitmap, bitmap->width, bitmap->height, true, hot_spot);
    if (icon == nullptr)
        return nullptr;
    auto* cursor = new (std::nothrow) KwWin32Cursor{icon, true};
    if (cursor == nullptr)
        DestroyIcon(icon);
    return reinterpret_cast<KwCursorRef>(cursor);
}

KwCursorRef KwWin32Display::createStandardCursor(uint32_t number) {
    // The system cursors' resource numbers.
    WORD id;
    switch (KwStandardCursorShapeOf(number)) {
    case KwStandardCursorShape::kNone:
        return nullptr;
    case KwStandardCursorShape::kArrow:
        id = 32512; // arrow
        break;
    case KwStandardCursorShape::kText:
        id = 32513; // text beam
        break;
    case KwStandardCursorShape::kWait:
        id = 32514; // wait
        break;
    case KwStandardCursorShape::kCross:
        id = 32515; // cross
        break;
    case KwStandardCursorShape::kHelp:
        id = 32651; // help
        break;
    case KwStandardCursorShape::kSize:
        id = 32646; // size in every direction
        break;
    }
    HCURSOR shared = LoadCursorW(nullptr, MAKEINTRESOURCEW(id));
    if (shared == nullptr)
        return nullptr;
    return reinterpret_cast<KwCursorRef>(new (std::nothrow) KwWin32Cursor{shared, false});
}

void KwWin32Display::freeCursor(KwCursorRef cursor) {
    auto* record = reinterpret_cast<KwWin32Cursor*>(cursor);
    if (record == nullptr)
        return;
    if (record->owned)
        DestroyIcon(record->handle);
    delete record;
}

void KwWin32Display::setCursor(KwWindowRef window, KwCursorRef cursor) {
    if (window != nullptr)
        KwWin32StackWindow::from(window)->setCursor(KwWin32Cursor::handleOf(cursor));
}

void KwWin32Display::queueMessage(const MSG& message) {
    queued_.push_back(
        KwWin32QueuedEvent{message, Kwmodifierstate, Kweventcontext.keyKind, Kweventcontext.keysym,
                           message_key_});
}

uint32_t KwWin32Display::keysymForKey(WPARAM virtual_key, LPARAM lparam) {
    uint16_t modifiers = Kweventcontext.live ? KwWin32ModifiersNow() : Kwmodifierstate;
    bool extended = (lparam & (1 << 24)) != 0;
    uint32_t keysym = KwKeysymForVirtualKey(uint32_t(virtual_key), extended, modifiers, altgr_);
    Kwmodifierstate = modifiers;
    return keysym;
}

uint16_t KwWin32ModifiersNow() {
    auto down = [](int key) { return (GetKeyState(key) & 0x8000) != 0; };
    return uint16_t((down(VK_SHIFT) ? 0x01 : 0) | (down(VK_CONTROL) ? 0x02 : 0) |
                    (down(VK_MENU) ? 0x04 : 0) | ((GetKeyState(VK_CAPITAL) & 1) ? 0x80 : 0));
}

// Start-up's questions on scaling: the process is made DPI-aware, and scaling is on when the
// system agrees that it is.
void KwWin32InstallPixelScale() {
    Kwpixelscaleplatform.initialize = DeclareDpiAware;
    Kwpixelscaleplatform.isEnabledByDefault = IsDpiAware;
    Kwpixelscaleplatform.getDefaultScale = [] { return 1.0; };
    Kwpixelscaleplatform.canChangeScaling = [] { return false; };
}

namespace {

// Adds or removes the font resource of the file at the script path; false when there is no file
// there or the system refuses.
bool ChangeFontResource(KwStringRef path, bool globally, bool add) {
    KwStringRef native = nullptr;
    if (path == nullptr || !KwS_exists(path, true) || Kwsysteminterface == nullptr ||
        !Kwsysteminterface->resolveNativePath(path, native))
        return false;
    KwSystemWideString wide(native);
    KwValueRelease(native);
    if (!wide)
        return false;
    DWORD flags = globally ? 0 : FR_PRIVATE;
    bool changed = add ? AddFontResourceExW(wide.c_str(), flags, nullptr) != 0
                       : RemoveFontResourceExW(wide.c_str(), flags, nullptr) != FALSE;
    if (changed && globally)
        PostMessageW(HWND_BROADCAST, WM_FONTCHANGE, 0, 0);
    return changed;
}

} // namespace

bool KwWin32Display::loadFontFile(KwStringRef path, bool globally, void*& r_handle) {
    r_handle = nullptr;
    return ChangeFontResource(path, globally, true);
}

bool KwWin32Display::unloadFontFile(KwStringRef path, bool globally, void*) {
    return ChangeFontResource(path, globally, false);
}
