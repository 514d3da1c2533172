// The display connection's cursors: the standard table, the two cursors made from the script's
// images, and what a stack's cursor number shows.
#include "app/display-base.h"

#include "app/dispatcher.h"
#include "images/image.h"
#include "images/paint-settings.h"
#include "objects/interface-state.h"
#include "stacks/stack.h"

namespace {

// The image of that id among the controls of the first main stack that holds one.
KwImage* FindImageInMainStacks(uint32_t id) {
    if (Kwdispatcher == nullptr || id == 0)
        return nullptr;
    for (KwStack* stack : Kwdispatcher->getMainStacks())
        if (KwImage* image =
                KwImageFromObject(stack->findControlById(kKwObjectTypeImage, id, false)))
            return image;
    return nullptr;
}

} // namespace

void KwDisplayBase::showCursor(KwWindowRef window, KwCursorRef cursor) {
    shown_cursor_ = cursor;
    setCursor(window, cursor);
}

// One slot of the table or of the image cursors takes a new cursor, the old released.
static void ReplaceCursor(KwDisplayBase& display, KwCursorRef& x_slot, KwCursorRef cursor,
                          KwCursorRef& x_shown) {
    if (x_slot == cursor)
        return;
    if (x_slot != nullptr) {
        if (x_shown == x_slot)
            x_shown = nullptr;
        display.freeCursor(x_slot);
    }
    x_slot = cursor;
}

void KwDisplayBase::setGlobalCursor(uint32_t which, KwCursorRef cursor) {
    ReplaceCursor(*this, global_cursors_[which & 1], cursor, shown_cursor_);
}

KwCursorRef KwDisplayBase::getStandardCursor(uint32_t number) const {
    return number < kKwCursorTableSize ? standard_cursors_[number] : nullptr;
}

void KwDisplayBase::setStandardCursor(uint32_t number, KwCursorRef cursor) {
    if (number < kKwCursorTableSize) {
        ReplaceCursor(*this, standard_cursors_[number], cursor, shown_cursor_);
    } else if (cursor != nullptr) {
        if (shown_cursor_ == cursor)
            shown_cursor_ = nullptr;
        freeCursor(cursor);
    }
}

KwCursorRef KwDisplayBase::cursorForNumber(uint32_t number) const {
    if (number < kKwCursorTableSize)
        return standard_cursors_[number];
    return number == Kwcursor          ? global_cursors_[0]
           : number == Kwdefaultcursor ? global_cursors_[1]
                                       : nullptr;
}

void KwDisplayBase::resetCursors() {
    // 0 stays empty: it shows no cursor of the engine's.
    for (uint32_t number = 1; number < kKwCursorTableSize; ++number) {
        KwImage* image = FindImageInMainStacks(number);
        setStandardCursor(number,
                          image != nullptr ? image->makeCursor() : createStandardCursor(number));
    }
    for (KwPaintShapeKind kind : {kKwPaintShapeBrush, kKwPaintShapeSpray, kKwPaintShapeEraser})
        if (KwImage* image = FindImageInMainStacks(KwPaintGetShapeImageId(kind)))
            KwPaintSetToolCursor(kind, *image);
    if (Kwdispatcher == nullptr)
        return;
    for (KwStack* stack : Kwdispatcher->getMainStacks()) {
        stack->forgetStandardCursor();
        stack->resetCursor(false);
    }
}

void KwDisplayBase::freeCursors() {
    for (uint32_t number = 0; number < kKwCursorTableSize; ++number)
        setStandardCursor(number, nullptr);
    setGlobalCursor(0, nullptr);
    setGlobalCursor(1, nullptr);
}
