// What an X window manager is told about a stack's window.
#include "platform/x11/window-traits.h"

#include <algorithm>
#include <cmath>

namespace {

// The protocol's coordinates and sizes are 16-bit signed.
constexpr int32_t kLargest = 32767;

// The frame a stack asks for, before it is put in the window manager's terms.
struct Frame {
    bool title = false, menu = false, minimize = false, maximize = false, resize = false;
    bool no_frame = false, tool = false, topmost = false, taskbar = false;
};

// Works in three steps whose order matters: the decorations fill the frame, the mode then adjusts
// or replaces it, and the system decoration has the last word. The decoration bits are ignored
// unless decorations_set is true.
Frame FrameFor(int32_t mode, bool decorations_set, uint16_t decorations, bool resizable) {
    Frame frame;
    bool mode_frame = true;
    if (decorations_set) {
        frame.title = (decorations & kKwDecorationTitle) != 0;
        frame.minimize = (decorations & kKwDecorationMinimize) != 0;
        frame.maximize = (decorations & kKwDecorationMaximize) != 0;
        // Minimise and maximise bring the menu with them, so a frame asking for just one of them
        // still counts as having a frame.
        frame.menu =
            (decorations & (kKwDecorationMenu | kKwDecorationMinimize | kKwDecorationMaximize)) != 0;
        frame.topmost = (decorations & kKwDecorationSystem) != 0;
        frame.taskbar = (decorations & kKwDecorationForceTaskbar) != 0;
        // A bare window skips the mode's adjustments below. It stays unresizable unless the system
        // decoration is set, and keeps its topmost and taskbar choices.
        if (!frame.title && !frame.menu) {
            frame.no_frame = true;
            frame.tool = true;
            mode_frame = false;
        }
    } else {
        frame.title = frame.menu = frame.minimize = true;
    }
    bool titled = !decorations_set || (decorations & kKwDecorationTitle) != 0;
    if (mode_frame) {
        switch (mode) {
        case 1:
        case 2:
            // With decorations set, maximise comes from their bit alone. Either way a stack that
            // is not resizable loses it.
            if (!decorations_set)
                frame.maximize = true;
            frame.resize = resizable;
            frame.maximize = frame.maximize && resizable;
            break;
        case 3:
            frame.resize = resizable;
            frame.maximize = frame.maximize && resizable;
            frame.tool = true;
            // Dropped here, but the system decoration puts topmost back after the switch.
            frame.topmost = frame.taskbar = false;
            break;
        case 4:
        case 13:
            frame.tool = frame.tool || titled;
            frame.resize = resizable;
            break;
        case 5:
        case 6:
            // Discards the requested buttons and menu and keeps only the title. Without a menu, no
            // close function is offered later.
            frame = Frame{};
            frame.resize = resizable;
            frame.title = frame.tool = titled;
            break;
        default:
            frame = Frame{};
            frame.no_frame = frame.tool = frame.topmost = true;
            break;
        }
    }
    // Has to follow the switch, since several modes clear topmost or start again from an empty
    // frame.
    if (decorations_set && (decorations & kKwDecorationSystem) != 0) {
        frame.topmost = true;
        frame.resize = frame.resize || resizable;
    }
    return frame;
}

constexpr uint32_t Bit(bool on, uint32_t bit) {
    return on ? bit : 0;
}

const char* TypeFor(int32_t mode) {
    switch (KwStackWindowKindForMode(mode)) {
    case KwStackWindowKind::kModeless:
    case KwStackWindowKind::kModal:
    case KwStackWindowKind::kSheet:
        return "_NET_WM_WINDOW_TYPE_DIALOG";
    case KwStackWindowKind::kPalette:
    case KwStackWindowKind::kDrawer:
        return "_NET_WM_WINDOW_TYPE_UTILITY";
    case KwStackWindowKind::kMenu:
        // These modes share one window kind, so the mode number itself picks the menu type.
        return mode == 7    ? "_NET_WM_WINDOW_TYPE_DROPDOWN_MENU"
               : mode == 11 ? "_NET_WM_WINDOW_TYPE_COMBO"
                            : "_NET_WM_WINDOW_TYPE_POPUP_MENU";
    case KwStackWindowKind::kTooltip:
        return "_NET_WM_WINDOW_TYPE_TOOLTIP";
    case KwStackWindowKind::kDocument:
        break;
    }
    return "_NET_WM_WINDOW_TYPE_NORMAL";
}

} // namespace

KwX11WindowTraits KwX11WindowTraitsFor(int32_t mode, bool decorations_set, uint16_t decorations,
                                       bool resizable) {
    Frame frame = FrameFor(mode, decorations_set, decorations, resizable);
    KwStackWindowKind kind = KwStackWindowKindForMode(mode);
    KwX11WindowTraits traits;
    traits.type = TypeFor(mode);
    traits.override_redirect =
        kind == KwStackWindowKind::kMenu || kind == KwStackWindowKind::kTooltip;
    traits.transient = kind != KwStackWindowKind::kDocument && !traits.override_redirect;
    traits.modal = kind == KwStackWindowKind::kModal || kind == KwStackWindowKind::kSheet;
    traits.above = frame.topmost;
    // A forced taskbar entry outweighs being a tool window.
    traits.skip_taskbar = frame.tool && !frame.taskbar;
    bool closable =
        frame.menu && (!decorations_set || (decorations & kKwDecorationClose) != 0);
    // A frameless window keeps both masks at 0. For mode 2, resizable and without set decorations,
    // every bit applies: functions come to 0x3E and decorations to 0x7E.
    if (!frame.no_frame) {
        traits.functions = kKwMotifFunctionMove | Bit(frame.resize, kKwMotifFunctionResize) |
                           Bit(frame.minimize, kKwMotifFunctionMinimize) |
                           Bit(frame.maximize, kKwMotifFunctionMaximize) |
                           Bit(closable, kKwMotifFunctionClose);
        traits.decorations = kKwMotifDecorBorder | Bit(frame.title, kKwMotifDecorTitle) |
                             Bit(frame.menu, kKwMotifDecorMenu) |
                             Bit(frame.minimize, kKwMotifDecorMinimize) |
                             Bit(frame.maximize, kKwMotifDecorMaximize) |
                             Bit(frame.resize, kKwMotifDecorResizeHandle);
    }
    return traits;
}

KwX11SizeLimits KwX11SizeLimitsFor(const KwStackWindowSpec& spec, double scale) {
    // Rounded down as the window's own size is.
    auto device = [scale](uint16_t value) {
        // Capped while still a double, because converting one that does not fit an int32_t is
        // undefined. At scale 1.5, 101 gives 151; at scale 2, 20000 gives 32767.
        return int32_t(std::min(std::floor(value * scale), double(kLargest)));
    };
    if (!spec.resizable) {
        // An equal minimum and maximum is how a window manager is told that the size is fixed.
        int32_t width = device(spec.rect.width), height = device(spec.rect.height);
        return {width, height, width, height};
    }
    return {device(spec.min_width), device(spec.min_height), device(spec.max_width),
            device(spec.max_height)};
}

bool KwX11OpacityForAlpha(uint8_t alpha, uint32_t& r_opacity) {
    // Repeats the byte four times: 127 becomes 0x7F7F7F7F. The output is written for 255 too,
    // although the result is then false.
    r_opacity = alpha * 0x01010101u;
    return alpha != 255;
}
