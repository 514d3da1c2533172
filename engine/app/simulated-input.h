// Input that scripts make as the user would: clicks, drags and typing in the default stack.
#pragma once

#include "base/rectangle.h"
#include "foundation.h"

#include <cstdint>

class KwExecContext;

// Above 0 while a click, drag or typing of a script runs: the modifier state is then the one the
// script gave, not the keyboard's.
extern uint32_t Kwsimulatedinput;

// A press of the button at the point of the default stack's card, held 0.2 seconds and released
// there; the pointer the user holds returns to its own stack afterwards. 102 without a default
// stack, 98 when the hold was interrupted.
void KwSimulateClick(KwExecContext& ctxt, uint16_t button, KwPoint point, uint16_t modifiers);
// A press at from, the pointer moved to to (at once with a dragspeed of 0, else in steps of
// syncrate milliseconds at dragspeed pixels a second) and a release there; 171 when interrupted
// or without a stack to drag in.
void KwSimulateDrag(KwExecContext& ctxt, uint16_t button, KwPoint from, KwPoint to,
                    uint16_t modifiers);
// Each character of the text as a key down and up of the default stack, which takes the keyboard
// focus first, typingrate milliseconds apart; an interrupted wait adds 604 and typing goes on.
void KwSimulateTyping(KwExecContext& ctxt, KwStringRef text, uint16_t modifiers);

// The key a character of the text is typed as: control characters (and 255) are keys of
// 0xff00 plus the code without text (a line feed is return, 0xff0d); others have their text and
// their native character as the code, or the code point plus 0x1000000 when there is none.
struct KwKeyStroke {
    KwStringRef text = nullptr;
    uint32_t key_code = 0;
};
KwKeyStroke KwKeyStrokeOf(KwStringRef text, uindex_t offset, uindex_t units, codepoint_t codepoint);
