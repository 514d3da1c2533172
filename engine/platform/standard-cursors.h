// The shapes that stand for the engine's standard cursor numbers where no image of the open
// stacks gives one; each host draws each shape with its own cursor.
#pragma once

#include <cstdint>

enum class KwStandardCursorShape { kNone, kArrow, kText, kWait, kCross, kHelp, kSize };

// 0 and numbers past the table: none; 9 the text beam; 6, 14 and the busy frames 16 to 23 the
// wait; 7 and 13 the cross; 15 help; 27 and 28 size; every other number the arrow.
KwStandardCursorShape KwStandardCursorShapeOf(uint32_t number);
