// What an X window manager is told about a stack's window: its type, whether it bypasses the
// manager, whom it belongs to, its frame (Motif hints), its state, size limits and opacity.
// Pure: computed from the stack's window description, applied by the stack-window code.
#pragma once

#include <cstdint>

#include "base/stack-window-services.h"

// Motif window-manager hints (the _MOTIF_WM_HINTS property's first three words).
enum : uint32_t {
    kKwMotifHintsFunctions = 0x1,
    kKwMotifHintsDecorations = 0x2,
    kKwMotifFunctionResize = 0x2,
    kKwMotifFunctionMove = 0x4,
    kKwMotifFunctionMinimize = 0x8,
    kKwMotifFunctionMaximize = 0x10,
    kKwMotifFunctionClose = 0x20,
    kKwMotifDecorBorder = 0x2,
    kKwMotifDecorResizeHandle = 0x4,
    kKwMotifDecorTitle = 0x8,
    kKwMotifDecorMenu = 0x10,
    kKwMotifDecorMinimize = 0x20,
    kKwMotifDecorMaximize = 0x40,
};

struct KwX11WindowTraits {
    const char* type = "_NET_WM_WINDOW_TYPE_NORMAL"; // the EWMH window-type atom's name
    bool override_redirect = false; // menus and tooltips: placed and stacked by the engine alone
    bool transient = false;         // belongs to its owner's window when it has one
    bool modal = false;             // _NET_WM_STATE_MODAL
    bool above = false;             // _NET_WM_STATE_ABOVE
    bool skip_taskbar = false;      // _NET_WM_STATE_SKIP_TASKBAR (a tool window)
    uint32_t functions = 0;         // Motif functions
    uint32_t decorations = 0;       // Motif decorations: 0 is no frame at all
};

// The window the mode asks for, with its decorations when they are set (else the mode's own
// frame) and whether the stack is resizable. A frame with none of title, menu, minimise and
// maximise is no frame; a modeless stack is a tool window whatever its decorations; the close
// function is offered only where the menu is and, with decorations set, the close decoration.
KwX11WindowTraits KwX11WindowTraitsFor(int32_t mode, bool decorations_set, uint16_t decorations,
                                       bool resizable);

// The size limits of a window's content in device pixels (logical ones times the scale): a
// resizable stack's limits, each at most 32767 (the protocol's coordinates are 16-bit signed),
// else exactly its size.
struct KwX11SizeLimits {
    int32_t min_width, min_height, max_width, max_height;
};
KwX11SizeLimits KwX11SizeLimitsFor(const KwStackWindowSpec& spec, double scale);

// The _NET_WM_WINDOW_OPACITY value for a window alpha (0 clear to 255 opaque; a blend level of
// 50 percent is 127), spread over 32 bits. False for 255: an opaque window carries no such
// property.
bool KwX11OpacityForAlpha(uint8_t alpha, uint32_t& r_opacity);
