// The least of the routing of the pointer from a stack to the controls of its current card: the
// topmost control under the pointer that is no group (or a group whose own scrollbar is under it)
// gets moves and presses, and the control that took a press gets the release wherever the
// pointer is then.
#include "stacks/stack.h"

#include "base/engine-settings.h"
#include "base/stack-services.h"
#include "objects/object-globals.h"
#include "objects/control.h"
#include "stacks/card.h"
#include "stacks/group.h"

namespace {
constexpr uint16_t kBrowseTool = 1;
KwObjectHandle g_pressed;
int32_t g_x = 0, g_y = 0;

KwObject* ControlAt(KwCard* card, int32_t x, int32_t y) {
    if (card == nullptr)
        return nullptr;
    uint32_t count = 0;
    card->getObjectNumber(kKwObjectTypeAnyControl, kKwQualifierNone, nullptr, count, false);
    KwRectangle probe = KwRectangleMake(int16_t(x), int16_t(y), 1, 1);
    // A group's own scrollbars lie over its children.
    for (uint32_t n = count; n >= 1; n--) {
        KwGroup* group = KwGroupFromObject(
            card->findObjectByNumber(n, kKwObjectTypeAnyControl, kKwQualifierNone));
        if (group != nullptr && group->ownScrollbarAt(x, y) &&
            (group->getFlag(kKwObjectFlagVisible) || group->showsInvisibles()))
            return group;
    }
    for (uint32_t n = count; n >= 1; n--) {
        KwObject* object = card->findObjectByNumber(n, kKwObjectTypeAnyControl, kKwQualifierNone);
        if (object != nullptr && object->getType() != kKwObjectTypeGroup &&
            static_cast<KwControl*>(object)->maskRect(probe))
            return object;
    }
    return nullptr;
}

KwCard* CurrentCardOf(const KwStack& stack) {
    KwObject* card = stack.getCurrentCard();
    return card != nullptr ? static_cast<KwCard*>(card) : nullptr;
}
} // namespace

bool KwStack::mouseMove(int32_t x, int32_t y) {
    g_x = x;
    g_y = y;
    if (KwObject* pressed = g_pressed.getObject())
        return pressed->mouseMove(x, y);
    KwCard* card = CurrentCardOf(*this);
    KwObject* under = ControlAt(card, x, y);
    KwObject* before = Kwmousecontrol.getObject();
    if (before != nullptr && before != under)
        before->mouseUnfocus();
    // Entering a control under the browse tool shows its tooltip after the delay.
    if (before != under && Kwtool == kBrowseTool && Kwstackservices.setTooltipText != nullptr) {
        KwStringRef tip = under != nullptr ? under->getTooltip() : nullptr;
        Kwstackservices.setTooltipText(tip != nullptr ? tip : kKwEmptyString);
    }
    if (card != nullptr && Kwstackservices.trackTooltip != nullptr)
        Kwstackservices.trackTooltip(int16_t(x), int16_t(y), card);
    Kwmousecontrol.setObject(under);
    return under != nullptr && under->mouseMove(x, y);
}

bool KwStack::mouseDown(uint16_t which) {
    if (Kwstackservices.closeTooltip != nullptr)
        Kwstackservices.closeTooltip();
    KwObject* under = ControlAt(CurrentCardOf(*this), g_x, g_y);
    if (under == nullptr) {
        if (KwCard* card = CurrentCardOf(*this))
            card->messageWithNumber(KwNAME("mouseDown"), which);
        return false;
    }
    g_pressed.setObject(under);
    under->mouseMove(g_x, g_y);
    return under->mouseDown(which);
}

bool KwStack::mouseUp(uint16_t which, bool release) {
    KwObject* pressed = g_pressed.getObject();
    g_pressed.reset();
    if (pressed == nullptr) {
        if (KwCard* card = CurrentCardOf(*this))
            card->messageWithNumber(KwNAME("mouseUp"), which);
        return false;
    }
    return pressed->mouseUp(which, release);
}
