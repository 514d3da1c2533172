// Drag and drop with other programs over the X drag protocol (XDND, version 5): stack windows
// as drop targets, whose drags become the dispatcher's drag events and whose dragged data the
// drag board reads from XdndSelection; the engine's own drags as its source (xdnd.cpp also
// holds KwX11Display::dragAndDrop).
#pragma once

#include "platform/x11/x11-display.h"

class KwStack;

// The protocol version the engine speaks.
inline constexpr long kKwXdndVersion = 5;

// Marks a stack window as a drop target.
void KwXdndMarkAware(KwX11Display& display, Window window);
// A client message of the protocol to a stack window of the stack, turned into the dispatcher's
// drag events and answered to the source; false when it is none of the protocol's.
bool KwXdndHandleClientMessage(KwX11Display& display, Window window, KwStack* stack,
                               const XClientMessageEvent& event);
