// The pointer over the own scrollbars of a field or group: presses, moves and releases on a
// scrollbar go to it, and the owner follows its thumb. Only one scrollbar is pressed at a time.
#pragma once

#include "stacks/stack-members.h"

// The own scrollbar (horizontal or vertical, either may be null) that holds the point, or null.
KwScrollbarBase* KwOwnScrollbarAt(KwScrollbarBase* horizontal, KwScrollbarBase* vertical,
                                  int32_t x, int32_t y);
// Each answers whether the event was the scrollbars': a move while one is pressed, or over one;
// a press on one; the release of the press one took.
bool KwOwnScrollbarsMouseMove(KwScrollbarBase* horizontal, KwScrollbarBase* vertical, int32_t x,
                              int32_t y);
bool KwOwnScrollbarsMouseDown(KwScrollbarBase* horizontal, KwScrollbarBase* vertical,
                              uint16_t which);
bool KwOwnScrollbarsMouseUp(KwScrollbarBase* horizontal, KwScrollbarBase* vertical,
                            uint16_t which, bool release);
