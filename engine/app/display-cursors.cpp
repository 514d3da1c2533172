// The display connection's cursors: the standard table, the two cursors made from the script's
// images, and what a stack's cursor number shows.
#include "app/display-base.h"

#include "app/dispatcher.h"
#include "images/image.h"
#include "images/paint-settings.h"
#include "objects/interface-state.h"
#include "stacks/stack-list.h"
#include "stacks/stack.h"

#include <utility>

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

// One slot of the table or of the image cursors takes a new cursor, the old released once no
// window shows it any more.
static void ReplaceCursor(KwDisplayBase& display, KwCursorRef& x_slot, KwCursorRef cursor) {
    if (x_slot == cursor)
        return;
    KwCursorRef old = std::exchange(x_slot, cursor);
    if (old == nullptr)
        return;
    if (Kwstacks != nullptr)
        Kwstacks->reapplyCursors(false);
    display.freeCursor(old);
}

void KwDisplayBase::setGlobalCursor(uint32_t which, KwCursorRef cursor) {
    ReplaceCursor(*this, global_cursors_[which & 1], cursor);
}

KwCursorRef KwDisplayBase::getStandardCursor(uint32_t number) const {
    return number < kKwCursorTableSize ? standard_cursors_[number] : nullptr;
}

void KwDisplayBase::setStandardCursor(uint32_t number, KwCursorRef cursor) {
    if (number < kKwCursorTableSize)
        ReplaceCursor(*this, standard_cursors_[number], cursor);
    else if (cursor != nullptr)
        freeCursor(cursor); // a number past the table keeps nothing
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
        KwCursorRef made = image != nullptr ? image->makeCursor() : nullptr;
        // An image without a picture gives no cursor: the host's shape serves.
        setStandardCursor(number, made != nullptr ? made : createStandardCursor(number));
    }
    for (KwPaintShapeKind kind : {kKwPaintShapeBrush, kKwPaintShapeSpray, kKwPaintShapeEraser})
        if (KwImage* image = FindImageInMainStacks(KwPaintGetShapeImageId(kind)))
            KwPaintSetToolCursor(kind, *image);
    if (Kwstacks != nullptr)
        Kwstacks->reapplyCursors(true);
}

void KwDisplayBase::freeCursors() {
    for (uint32_t number = 0; number < kKwCursorTableSize; ++number)
        setStandardCursor(number, nullptr);
    setGlobalCursor(0, nullptr);
    setGlobalCursor(1, nullptr);
}
