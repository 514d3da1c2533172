// The drag actions a drop target answers and an outgoing drag proposes.
#include "platform/drag-actions.h"

#include <initializer_list>

namespace {
constexpr uint16_t kControlKey = 0x02;
} // namespace

uint32_t KwDragActionAnswered(uint32_t chosen, uint32_t source_allowed) {
    switch (chosen) {
    case kKwDragActionMove:
    case kKwDragActionLink:
        return (source_allowed & chosen) != 0 ? chosen : kKwDragActionCopy;
    case kKwDragActionCopy:
        return kKwDragActionCopy;
    default:
        return kKwDragActionNone;
    }
}

uint32_t KwDragActionProposed(uint32_t allowed, uint16_t modifiers) {
    if ((allowed & kKwDragActionMove) != 0 && (modifiers & kControlKey) == 0)
        return kKwDragActionMove;
    for (uint32_t action : {kKwDragActionCopy, kKwDragActionMove, kKwDragActionLink})
        if ((allowed & action) != 0)
            return action;
    return kKwDragActionNone;
}
