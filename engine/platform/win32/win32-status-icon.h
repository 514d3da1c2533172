// The status icon on Windows: one icon of the application in the notification area, with its
// tooltip and popup menu; the shell reports the mouse on it to the display's hidden window.
#pragma once

#include "foundation.h"
#include "platform/status-menu.h"

#include <windows.h>

#include <cstdint>
#include <vector>

class KwWin32StatusIcon {
  public:
    explicit KwWin32StatusIcon(HWND hidden_window) : window_(hidden_window) {}
    ~KwWin32StatusIcon();
    KwWin32StatusIcon(const KwWin32StatusIcon&) = delete;
    KwWin32StatusIcon& operator=(const KwWin32StatusIcon&) = delete;

    // The icon of the image with that id (none for 0 or no such image: the icon goes), the menu
    // text and the tooltip (at most 127 units).
    void set(uint32_t image_id, KwStringRef menu_text, KwStringRef tooltip);
    // The shell's notification of a mouse message on the icon.
    void notify(UINT mouse_message);

  private:
    void remove();
    HMENU buildMenu(const std::vector<KwStatusMenuItem>& items);

    HWND window_;
    HICON icon_ = nullptr;
    bool shown_ = false;
    std::vector<KwStatusMenuItem> menu_;
    KwStatusIconClicks clicks_;
};
