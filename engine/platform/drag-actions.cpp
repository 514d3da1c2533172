// The drag actions a drop target answers and an outgoing drag proposes.
#include "platform/drag-actions.h"

#include <initializer_list>

namespace {
// KwModifiersOfOleKeyState sets this bit and KwDragActionProposed tests it, so both must use the
// same constant.
constexpr uint16_t kControlKey = 0x02;
} // namespace

uint32_t KwDragActionAnswered(uint32_t chosen, uint32_t source_allowed) {
    switch (chosen) {
    case kKwDragActionMove:
    case kKwDragActionLink:
        // With link chosen and only move and copy allowed, 4 & 3 is 0 and the answer is copy. Copy
        // itself is answered without asking what the source allows.
        return (source_allowed & chosen) != 0 ? chosen : kKwDragActionCopy;
    case kKwDragActionCopy:
        return kKwDragActionCopy;
    default:
        // Also reached by a combination of bits: the choice must be a single action.
        return kKwDragActionNone;
    }
}

uint32_t KwDragActionProposed(uint32_t allowed, uint16_t modifiers) {
    if ((allowed & kKwDragActionMove) != 0 && (modifiers & kControlKey) == 0)
        return kKwDragActionMove;
    // Move is listed again for the case where control is held but nothing except move, or move and
    // link, is allowed.
    for (uint32_t action : {kKwDragActionCopy, kKwDragActionMove, kKwDragActionLink})
        if ((allowed & action) != 0)
            return action;
    return kKwDragActionNone;
}

namespace {
struct ActionEffect {
    uint32_t action, effect;
};
// Move and copy have swapped numbers on the two sides, so sets cannot be passed across unchanged.
// The order of the rows is also the priority KwDragActionOfFinalEffect relies on.
constexpr ActionEffect kActionEffects[] = {
    {kKwDragActionMove, kKwDropEffectMove},
    {kKwDragActionCopy, kKwDropEffectCopy},
    {kKwDragActionLink, kKwDropEffectLink},
};
} // namespace

uint32_t KwDropEffectsOfActions(uint32_t actions) {
    uint32_t effects = kKwDropEffectNone;
    for (const ActionEffect& pair : kActionEffects)
        if ((actions & pair.action) != 0)
            effects |= pair.effect;
    return effects;
}

uint32_t KwDragActionsOfDropEffects(uint32_t effects) {
    uint32_t actions = kKwDragActionNone;
    // Effect bits without a row, such as OLE's scroll flag, are dropped.
    for (const ActionEffect& pair : kActionEffects)
        if ((effects & pair.effect) != 0)
            actions |= pair.action;
    return actions;
}

uint32_t KwDragActionOfFinalEffect(uint32_t effects) {
    for (const ActionEffect& pair : kActionEffects) // in the order move, copy, link
        if ((effects & pair.effect) != 0)
            return pair.action;
    return kKwDragActionNone;
}

uint16_t KwModifiersOfOleKeyState(uint32_t key_state) {
    constexpr uint32_t kShift = 0x04, kControl = 0x08, kAlt = 0x20; // MK_SHIFT, MK_CONTROL, MK_ALT
    // Mouse-button bits in the key state are ignored: 0x0D, the left button with shift and
    // control, gives 0x03.
    return uint16_t(((key_state & kShift) != 0 ? 0x01 : 0) |
                    ((key_state & kControl) != 0 ? kControlKey : 0) |
                    ((key_state & kAlt) != 0 ? 0x04 : 0));
}
