// The status icon's popup menu: a window for each open level, drawn with the server's own
// font, followed under a pointer and keyboard grab until an item is chosen or the menu goes.
#include "platform/x11/status-icon.h"
#include "platform/selection-targets.h"

#include <X11/keysym.h>

#include <algorithm>
#include <string>

namespace {

// Runs the popup menu in its own nested event loop, which blocks the caller until an item is
// chosen or the menu is dismissed. The open levels form a stack: hovering over an item closes the
// levels below it and may open its submenu, hit testing searches from the deepest level up, and
// drawing happens on exposure and when the highlight moves. Windows are placed and tested in root
// coordinates but drawn in their own. The tracker's destructor closes the windows and drops the
// grabs, so each way out of the loop cleans up alike.
constexpr unsigned long kMenuBackground = 0xEEEEEE;
constexpr unsigned long kMenuText = 0x000000;
constexpr unsigned long kMenuDisabledText = 0x909090;
constexpr unsigned long kMenuHighlight = 0x3465A4;
constexpr unsigned long kMenuHighlightText = 0xFFFFFF;
constexpr int kPadding = 6;
constexpr int kSeparatorHeight = 7;
// The labels are drawn in the server's core font, which draws bytes: characters beyond
// Latin-1 show as "?".

struct MenuLevel {
    // Borrowed from the caller's menu or from a parent item's children, so that menu must stay
    // alive and unchanged while the level is open.
    const std::vector<KwStatusMenuItem>* items;
    Window window = None;
    int x = 0, y = 0, width = 0, height = 0;
    // An index into items, or -1 for none; hovering over a disabled item or a separator also gives
    // -1.
    int highlighted = -1;
};

class MenuTracker {
  public:
    MenuTracker(KwX11Display& display, XFontStruct* font)
        : display_(display), x_(display.getXDisplay()), font_(font) {
        // One context serves every level: it is made for the root window, whose depth the levels
        // copy.
        gc_ = XCreateGC(x_, display.getXRootWindow(), 0, nullptr);
        XSetFont(x_, gc_, font->fid);
    }
    ~MenuTracker() {
        // This also runs when the pointer grab failed; an ungrab request without a grab does
        // nothing.
        closeFrom(0);
        XUngrabPointer(x_, CurrentTime);
        XUngrabKeyboard(x_, CurrentTime);
        XFreeGC(x_, gc_);
        XFlush(x_);
    }

    uint32_t run(const std::vector<KwStatusMenuItem>& menu, int x, int y) {
        open(menu, x, y);
        // The level must be mapped first, since X refuses a grab on a window that is not viewable.
        // With owner_events True, events over a submenu are reported to that submenu's own window.
        if (XGrabPointer(x_, levels_[0].window, True,
                         ButtonPressMask | ButtonReleaseMask | PointerMotionMask, GrabModeAsync,
                         GrabModeAsync, None, None, CurrentTime) != GrabSuccess)
            return 0;
        // An override-redirect window is not given the focus by the window manager, so Escape is
        // heard through this grab. If it fails, the pointer can still work the menu.
        XGrabKeyboard(x_, levels_[0].window, True, GrabModeAsync, GrabModeAsync, CurrentTime);
        // True until the first press or release. The button that opened the menu may come up off
        // the menu, over the icon for instance, and that one release must not dismiss it.
        bool opening_release = true;
        for (;;) {
            XEvent event;
            // Takes events for the menu's windows only; others stay queued in order for the main
            // loop.
            XIfEvent(x_, &event, IsMenuEvent, reinterpret_cast<XPointer>(this));
            switch (event.type) {
            case Expose:
                for (MenuLevel& level : levels_)
                    if (level.window == event.xexpose.window)
                        draw(level);
                break;
            case MotionNotify:
                hover(event.xmotion.x_root, event.xmotion.y_root);
                break;
            case ButtonPress:
                if (!hit(event.xbutton.x_root, event.xbutton.y_root, nullptr, nullptr))
                    return 0;
                // A press inside chooses nothing by itself. Its release does, and dragging off the
                // menu before releasing now dismisses it.
                opening_release = false;
                break;
            case ButtonRelease: {
                size_t level = 0;
                int index = -1;
                if (hit(event.xbutton.x_root, event.xbutton.y_root, &level, &index)) {
                    const KwStatusMenuItem& item = (*levels_[level].items)[size_t(index)];
                    // Releasing on a disabled item, a separator or an item with a submenu leaves
                    // the menu open.
                    if (!item.disabled && !item.separator && item.children.empty())
                        return item.id;
                } else if (!opening_release) {
                    return 0;
                }
                opening_release = false;
                break;
            }
            case KeyPress:
                if (XLookupKeysym(&event.xkey, 0) == XK_Escape)
                    return 0;
                break;
            default:
                break;
            }
        }
    }

  private:
    // Xlib calls this while searching its queue with the display locked, so it must not make Xlib
    // calls itself.
    static Bool IsMenuEvent(Display*, XEvent* event, XPointer self) {
        const auto* tracker = reinterpret_cast<const MenuTracker*>(self);
        return std::any_of(
            tracker->levels_.begin(), tracker->levels_.end(),
            [event](const MenuLevel& level) { return level.window == event->xany.window; });
    }

    int lineHeight() const { return font_->ascent + font_->descent + kPadding; }
    // Sizing, hit testing, submenu placement and drawing all add up these heights; a height
    // computed differently in one of them would make clicks land on the wrong item.
    int itemHeight(const KwStatusMenuItem& item) const {
        return item.separator ? kSeparatorHeight : lineHeight();
    }

    void open(const std::vector<KwStatusMenuItem>& items, int x, int y) {
        MenuLevel level;
        level.items = &items;
        int widest = 0;
        for (const KwStatusMenuItem& item : items) {
            std::string text = KwSelectionLatin1FromUtf8(item.label);
            widest = std::max(widest, XTextWidth(font_, text.data(), int(text.size())));
            level.height += itemHeight(item);
        }
        // With a widest label of 60 and an arrow of 6 the width is 90: labels start at 12 and end
        // by 72, and the arrow takes 78 to 84.
        level.width = widest + 4 * kPadding + XTextWidth(font_, ">", 1);
        // X rejects a window of zero height, which an empty list would give.
        level.height = std::max(level.height, 1);
        int screen_width = DisplayWidth(x_, display_.getXScreen());
        int screen_height = DisplayHeight(x_, display_.getXScreen());
        // Shifts the level back onto the screen: at x 1900 with width 90 on a 1920 screen it lands
        // at 1830. If it is larger than the screen, its left or top edge wins.
        level.x = std::max(0, std::min(x, screen_width - level.width));
        level.y = std::max(0, std::min(y, screen_height - level.height));
        XSetWindowAttributes attributes{};
        attributes.override_redirect = True;
        attributes.background_pixel = kMenuBackground;
        attributes.border_pixel = kMenuDisabledText;
        attributes.event_mask =
            ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask | KeyPressMask;
        level.window = XCreateWindow(
            x_, display_.getXRootWindow(), level.x, level.y, unsigned(level.width),
            unsigned(level.height), 1, CopyFromParent, InputOutput, CopyFromParent,
            CWOverrideRedirect | CWBackPixel | CWBorderPixel | CWEventMask, &attributes);
        XMapRaised(x_, level.window);
        // The Expose that follows mapping paints the level. Adding it can move the vector's
        // storage, so a reference to a level must not be used after open.
        levels_.push_back(level);
    }

    void closeFrom(size_t first) {
        while (levels_.size() > first) {
            XDestroyWindow(x_, levels_.back().window);
            levels_.pop_back();
        }
    }

    // The deepest open level and its item under the screen point.
    bool hit(int x, int y, size_t* r_level, int* r_index) const {
        // A submenu pushed back from the screen edge can cover its parent, so the deepest level,
        // raised last, is asked first.
        for (size_t l = levels_.size(); l-- > 0;) {
            const MenuLevel& level = levels_[l];
            if (x < level.x || x >= level.x + level.width || y < level.y ||
                y >= level.y + level.height)
                continue;
            int top = level.y;
            for (size_t i = 0; i < level.items->size(); i++) {
                int height = itemHeight((*level.items)[i]);
                if (y < top + height) {
                    if (r_level != nullptr)
                        *r_level = l;
                    if (r_index != nullptr)
                        *r_index = int(i);
                    return true;
                }
                top += height;
            }
        }
        return false;
    }

    void hover(int x, int y) {
        size_t l = 0;
        int index = -1;
        if (!hit(x, y, &l, &index))
            return;
        MenuLevel& level = levels_[l];
        // Moving back from a submenu to its parent item ends here, which keeps the submenu open.
        if (level.highlighted == index)
            return;
        // Must come before open, so that the level after this one is always the highlighted item's
        // submenu.
        closeFrom(l + 1);
        const KwStatusMenuItem& item = (*levels_[l].items)[size_t(index)];
        bool usable = !item.disabled && !item.separator;
        levels_[l].highlighted = usable ? index : -1;
        draw(levels_[l]);
        if (usable && !item.children.empty()) {
            // Lines the submenu up with its item: for a parent at y 100 with a line of 19 and a
            // separator of 7 above the item, it opens at 126.
            int top = levels_[l].y;
            for (int i = 0; i < index; i++)
                top += itemHeight((*levels_[l].items)[size_t(i)]);
            open(item.children, levels_[l].x + levels_[l].width, top);
        }
    }

    void draw(const MenuLevel& level) {
        int top = 0;
        for (size_t i = 0; i < level.items->size(); i++) {
            const KwStatusMenuItem& item = (*level.items)[i];
            int height = itemHeight(item);
            bool lit = int(i) == level.highlighted;
            // The background is filled for each item because XDrawString paints only the glyphs;
            // an old highlight would otherwise remain.
            XSetForeground(x_, gc_, lit ? kMenuHighlight : kMenuBackground);
            XFillRectangle(x_, level.window, gc_, 0, top, unsigned(level.width), unsigned(height));
            if (item.separator) {
                XSetForeground(x_, gc_, kMenuDisabledText);
                XDrawLine(x_, level.window, gc_, kPadding, top + height / 2, level.width - kPadding,
                          top + height / 2);
            } else {
                XSetForeground(x_, gc_,
                               item.disabled ? kMenuDisabledText
                               : lit         ? kMenuHighlightText
                                             : kMenuText);
                std::string text = KwSelectionLatin1FromUtf8(item.label);
                // Splits the padding above and below the text: with ascent 11 and descent 2 the
                // line is 19 high and its baseline is 14 below its top.
                int baseline = top + kPadding / 2 + font_->ascent;
                XDrawString(x_, level.window, gc_, 2 * kPadding, baseline, text.data(),
                            int(text.size()));
                if (!item.children.empty())
                    XDrawString(x_, level.window, gc_,
                                level.width - kPadding - XTextWidth(font_, ">", 1), baseline, ">",
                                1);
            }
            top += height;
        }
    }

    KwX11Display& display_;
    Display* x_;
    XFontStruct* font_;
    GC gc_ = nullptr;
    std::vector<MenuLevel> levels_;
};

} // namespace

uint32_t KwX11TrackStatusMenu(KwX11Display& display, const std::vector<KwStatusMenuItem>& menu,
                              int x, int y) {
    Display* x_display = display.getXDisplay();
    if (x_display == nullptr || menu.empty())
        return 0;
    XFontStruct* font = XLoadQueryFont(x_display, "fixed");
    if (font == nullptr)
        return 0;
    uint32_t chosen = 0;
    {
        // The inner scope destroys the tracker, whose graphics context uses the font, before the
        // font is freed.
        MenuTracker tracker(display, font);
        chosen = tracker.run(menu, x, y);
    }
    XFreeFont(x_display, font);
    return chosen;
}
