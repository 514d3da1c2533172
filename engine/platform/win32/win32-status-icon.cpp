// The status icon on Windows, over the shell's notification icons.
#include "platform/win32/win32-status-icon.h"

#include "base/value-helpers.h"
#include "images/image-bitmap.h"
#include "platform/bitmap-conversions.h"
#include "platform/win32/win32-bitmaps.h"
#include "platform/win32/win32-display.h"
#include "system/win32-strings.h"

#include <shellapi.h>

#include <cwchar>
#include <string>

namespace {

constexpr UINT kIconId = 1;
constexpr UINT kBalloonClick = WM_USER + 5;

NOTIFYICONDATAW Record(HWND window) {
    NOTIFYICONDATAW record{};
    record.cbSize = sizeof record;
    record.hWnd = window;
    record.uID = kIconId;
    return record;
}

std::wstring WideOf(const std::string& utf8) {
    KwStringRef text = KwStringFromUTF8Text(utf8);
    if (text == nullptr)
        return {};
    KwSystemWideString wide(text);
    KwValueRelease(text);
    return wide ? std::wstring(wide.c_str()) : std::wstring();
}

} // namespace

KwWin32StatusIcon::~KwWin32StatusIcon() {
    remove();
}

void KwWin32StatusIcon::remove() {
    if (shown_) {
        NOTIFYICONDATAW record = Record(window_);
        Shell_NotifyIconW(NIM_DELETE, &record);
    }
    shown_ = false;
    if (icon_ != nullptr)
        DestroyIcon(icon_);
    icon_ = nullptr;
}

void KwWin32StatusIcon::set(uint32_t image_id, KwStringRef menu_text, KwStringRef tooltip) {
    uint32_t width = uint32_t(GetSystemMetrics(SM_CXSMICON)),
             height = uint32_t(GetSystemMetrics(SM_CYSMICON));
    KwImageBitmap* picture = KwIconFromImageId(image_id, width, height);
    HICON icon = picture != nullptr
                     ? KwWin32IconFromBitmap(picture, width, height, false, KwPoint{0, 0})
                     : nullptr;
    if (picture != nullptr)
        KwImageBitmapDestroy(picture);
    menu_.clear();
    if (icon == nullptr) {
        remove();
        return;
    }
    NOTIFYICONDATAW record = Record(window_);
    record.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    record.uCallbackMessage = kKwStatusIconMessage;
    record.hIcon = icon;
    std::wstring tip = WideOf(KwStatusTooltipText(tooltip));
    std::wcsncpy(record.szTip, tip.c_str(), kKwStatusTooltipMaxUnits);
    record.szTip[kKwStatusTooltipMaxUnits] = L'\0';
    if (!Shell_NotifyIconW(shown_ ? NIM_MODIFY : NIM_ADD, &record)) {
        DestroyIcon(icon);
        remove();
        return;
    }
    if (icon_ != nullptr)
        DestroyIcon(icon_);
    icon_ = icon;
    shown_ = true;
    if (menu_text != nullptr)
        menu_ = KwBuildStatusMenu(KwUTF8TextOf(menu_text));
}

HMENU KwWin32StatusIcon::buildMenu(const std::vector<KwStatusMenuItem>& items) {
    HMENU menu = CreatePopupMenu();
    if (menu == nullptr)
        return nullptr;
    for (const KwStatusMenuItem& item : items) {
        if (item.separator) {
            AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
            continue;
        }
        std::wstring label = WideOf(item.label);
        UINT flags = MF_STRING | (item.disabled ? MF_DISABLED | MF_GRAYED : 0);
        HMENU submenu = item.children.empty() ? nullptr : buildMenu(item.children);
        if (submenu != nullptr)
            AppendMenuW(menu, flags | MF_POPUP, UINT_PTR(submenu), label.c_str());
        else
            AppendMenuW(menu, flags, item.id, label.c_str());
    }
    return menu;
}

// The icon's buttons: left 1, right 2, middle 3 (and a click on its balloon); a double click
// is reported by itself. A right press opens the menu when there is one.
void KwWin32StatusIcon::notify(UINT mouse_message) {
    switch (mouse_message) {
    case WM_LBUTTONUP:
        KwStatusIconSend(clicks_.released(kKwStatusIconLeft));
        break;
    case WM_RBUTTONUP:
        KwStatusIconSend(clicks_.released(kKwStatusIconRight));
        break;
    case WM_MBUTTONUP:
    case kBalloonClick:
        KwStatusIconSend(clicks_.released(kKwStatusIconMiddle));
        break;
    case WM_LBUTTONDBLCLK:
        KwStatusIconSend(clicks_.doubleClicked(kKwStatusIconLeft));
        break;
    case WM_RBUTTONDBLCLK:
        KwStatusIconSend(clicks_.doubleClicked(kKwStatusIconRight));
        break;
    case WM_MBUTTONDBLCLK:
        KwStatusIconSend(clicks_.doubleClicked(kKwStatusIconMiddle));
        break;
    case WM_RBUTTONDOWN: {
        if (menu_.empty())
            break;
        KwStatusIconSendMenuOpening();
        // The handler may have changed the menu: track a copy of what is there now.
        std::vector<KwStatusMenuItem> menu = menu_;
        HMENU popup = buildMenu(menu);
        if (popup == nullptr)
            break;
        POINT at{};
        GetCursorPos(&at);
        SetForegroundWindow(window_);
        UINT chosen = UINT(TrackPopupMenu(popup, TPM_RETURNCMD | TPM_NONOTIFY | TPM_RIGHTBUTTON,
                                          at.x, at.y, 0, window_, nullptr));
        PostMessageW(window_, WM_NULL, 0, 0);
        DestroyMenu(popup);
        if (chosen != 0)
            KwStatusIconSendMenuPick(KwStatusMenuPath(menu, chosen));
        break;
    }
    default:
        break;
    }
}

void KwWin32Display::setStatusIcon(uint32_t image_id, KwStringRef menu, KwStringRef tooltip) {
    if (hidden_window_ == nullptr)
        return;
    if (status_icon_ == nullptr)
        status_icon_.reset(new (std::nothrow) KwWin32StatusIcon(hidden_window_));
    if (status_icon_ != nullptr)
        status_icon_->set(image_id, menu, tooltip);
}
