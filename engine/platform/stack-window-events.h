// What a stack's window delivers on every host: keys in their turn among the engine's events, and
// the window system's close request.
#pragma once

#include "base/rectangle.h"

#include <cstdint>

class KwObject;
class KwStack;

// Queues a key-down or key-up for the stack with the character typed (0 none) and the modifiers
// of its time; an open popup-menu stack takes it first when it is dispatched.
void KwPostStackKey(KwObject& stack, bool down, char32_t character, uint32_t keysym,
                    uint16_t modifiers);

// The window system's close: the current card gets "closeStackRequest"; unless a handler took it
// the stack loses the keyboard, closes, and is deleted when it is to be destroyed. False when the
// stack has no card to ask.
bool KwRequestStackClose(KwStack* stack);

// A move or resize of the stack's window by the user or the window manager: the stack follows,
// and r_last becomes the window's rectangle now. False when the window had neither moved nor
// changed its size (the engine's own setRect leaves the rectangle as the stack has it).
bool KwStackFollowWindow(KwStack& stack, const KwRectangle& now, KwRectangle& r_last);
