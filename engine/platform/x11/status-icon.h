// The status icon: one icon of the application in the desktop's system tray, embedded through
// the tray protocol, with a tooltip and a popup menu, telling the default stack's card of clicks.
#pragma once

#include "platform/status-menu.h"
#include "platform/x11/x11-display.h"

#include <X11/Xlib.h>

#include <cstdint>
#include <vector>

struct KwImageBitmap;

class KwX11StatusIcon final : public KwX11WindowHandler {
  public:
    explicit KwX11StatusIcon(KwX11Display& display) : display_(display) {}
    // Takes the icon out of the tray; the connection must still be open.
    ~KwX11StatusIcon() override;
    KwX11StatusIcon(const KwX11StatusIcon&) = delete;
    KwX11StatusIcon& operator=(const KwX11StatusIcon&) = delete;

    // The image of that id as the icon, the menu from its text and the tooltip; no image (id 0,
    // none of that id) or no tray to hold it removes the icon.
    void set(uint32_t image_id, KwStringRef menu_text, KwStringRef tooltip);
    bool isShown() const { return window_ != None; }
    Window getXWindow() const { return window_; }
    // The size the icon is made at before the tray gives the window its own.
    static constexpr uint32_t kIconSize = 22;

    void handleX11Event(XEvent& event) override;
    KwStackBase* getX11Stack() override { return nullptr; }

  private:
    bool createAndDock();
    void remove();
    void paint();
    void pressed(XButtonEvent& event);
    void send(const KwStatusIconMessage& message);

    KwX11Display& display_;
    Window window_ = None;
    uint32_t image_id_ = 0;
    KwImageBitmap* icon_ = nullptr; // premultiplied, at the window's size when last painted
    std::vector<KwStatusMenuItem> menu_;
    KwStatusIconClicks clicks_;
    // The last press, for telling a double click.
    Time last_press_time_ = 0;
    unsigned last_press_button_ = 0;
    int last_press_x_ = 0, last_press_y_ = 0;
};

// Shows the menu at the screen point and follows the pointer until an item is chosen (its id) or
// the menu is dismissed (0): a press outside it, Escape, or a release off the menu after the one
// that opened it.
uint32_t KwX11TrackStatusMenu(KwX11Display& display, const std::vector<KwStatusMenuItem>& menu,
                              int x, int y);
