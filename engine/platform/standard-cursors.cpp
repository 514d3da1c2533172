// The standard cursor numbers' shapes.
#include "platform/standard-cursors.h"

#include "base/display-services.h"

KwStandardCursorShape KwStandardCursorShapeOf(uint32_t number) {
    switch (number) {
    case 9:
        return KwStandardCursorShape::kText;
    case 6:
    case 14:
        return KwStandardCursorShape::kWait;
    case 7:
    case 13:
        return KwStandardCursorShape::kCross;
    case 15:
        return KwStandardCursorShape::kHelp;
    case 27:
    case 28:
        return KwStandardCursorShape::kSize;
    default:
        if (number >= 16 && number <= 23)
            return KwStandardCursorShape::kWait;
        return number >= 1 && number <= kKwStandardCursorCount ? KwStandardCursorShape::kArrow
                                           : KwStandardCursorShape::kNone;
    }
}
