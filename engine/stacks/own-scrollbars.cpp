// The own scrollbars of fields and groups: made from the template scrollbar, embedded in them,
// and the pointer routed to them.
#include "stacks/own-scrollbars.h"

#include "stacks/object-templates.h"

// The disabled state is copied once, at the moment of embedding; nothing here keeps the scrollbar
// in step with an owner that is enabled or disabled later.
void KwScrollbarBase::embedIn(KwCardControl* owner) {
    setOwner(owner);
    setFlag(owner->getFlag(kKwObjectFlagDisabled), kKwObjectFlagDisabled);
    setMessagesEnabled(false);
    setEmbedded(true);
    setEmbeddingControl(owner);
}

// Answers null when there is no scrollbar template, when the template is not a KwScrollbarBase or
// when the copy fails. The copy starts with the template's settings, and the lines after the clone
// override those that an own scrollbar must not take from it.
KwScrollbarBase* KwScrollbarBase::createOwn(KwCardControl* owner) {
    auto* model = dynamic_cast<KwScrollbarBase*>(KwTemplateGet(kKwTemplateScrollbar));
    if (model == nullptr)
        return nullptr;
    auto* scrollbar = static_cast<KwScrollbarBase*>(model->cloneControl());
    if (scrollbar == nullptr)
        return nullptr;
    scrollbar->assignId(0);
    scrollbar->setFlag(false, kKwObjectFlagTraversalOn);
    scrollbar->setFlag(owner->getFlag(kKwObjectFlagThreeD), kKwObjectFlagThreeD);
    scrollbar->embedIn(owner);
    return scrollbar;
}

// --- the pointer ---

namespace {
KwObjectHandle g_pressed_scrollbar;

// Comparing with both bars limits the answer to this owner's pair: while another field's scrollbar
// is pressed, this is null and the owner treats the pointer as free.
KwScrollbarBase* PressedAmong(KwScrollbarBase* horizontal, KwScrollbarBase* vertical) {
    KwObject* pressed = g_pressed_scrollbar.getObject();
    if (pressed == nullptr)
        return nullptr;
    return pressed == horizontal ? horizontal : pressed == vertical ? vertical : nullptr;
}
} // namespace

KwScrollbarBase* KwOwnScrollbarAt(KwScrollbarBase* horizontal, KwScrollbarBase* vertical,
                                  int32_t x, int32_t y) {
    // The vertical bar is tried first, so it wins a point that both rectangles contain.
    for (KwScrollbarBase* bar : {vertical, horizontal})
        if (bar != nullptr && KwRectangleContainsPoint(bar->getRect(), x, y))
            return bar;
    return nullptr;
}

bool KwOwnScrollbarsMouseMove(KwScrollbarBase* horizontal, KwScrollbarBase* vertical, int32_t x,
                              int32_t y) {
    // The pressed bar gets the move wherever the pointer is, so a thumb drag goes on outside the
    // bar's rectangle.
    if (KwScrollbarBase* pressed = PressedAmong(horizontal, vertical)) {
        pressed->mouseMove(x, y);
        return true;
    }
    // Both keep the pointer, so that a press finds the one under it.
    for (KwScrollbarBase* bar : {horizontal, vertical})
        if (bar != nullptr)
            bar->setMousePosition(int16_t(x), int16_t(y));
    return KwOwnScrollbarAt(horizontal, vertical, x, y) != nullptr;
}

bool KwOwnScrollbarsMouseDown(KwScrollbarBase* horizontal, KwScrollbarBase* vertical,
                              uint16_t which) {
    // Either bar can supply the position, because an unpressed move stores the same point in both.
    KwScrollbarBase* any = horizontal != nullptr ? horizontal : vertical;
    if (any == nullptr)
        return false;
    KwScrollbarBase* bar = KwOwnScrollbarAt(horizontal, vertical, any->getMouseX(), any->getMouseY());
    if (bar == nullptr)
        return false;
    g_pressed_scrollbar.setObject(bar);
    bar->mouseDown(which);
    return true;
}

bool KwOwnScrollbarsMouseUp(KwScrollbarBase* horizontal, KwScrollbarBase* vertical,
                            uint16_t which, bool release) {
    KwScrollbarBase* bar = PressedAmong(horizontal, vertical);
    if (bar == nullptr)
        return false;
    // The handle is emptied before the bar hears of the release, so anything mouseUp sets off
    // already finds no scrollbar pressed.
    g_pressed_scrollbar.reset();
    bar->mouseUp(which, release);
    return true;
}
