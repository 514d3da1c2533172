// The control base: counting and finding in layer order, margins, and the layer-change counter.
#include "objects/control.h"

uint64_t Kwcontrolsgeneration = 0;

KwControl::~KwControl() {
    KwControlsChanged();
}

void KwControl::removeReferences() {
    KwControlsChanged();
    KwObject::removeReferences();
}

void KwControl::scheduleDeletion(bool as_child) {
    KwControlsChanged();
    KwObject::scheduleDeletion(as_child);
}

KwObject* KwControl::findNum(KwObjectTypeCode type, uint32_t& x_counter) {
    if (!typeFits(type, getType()))
        return nullptr;
    if (x_counter == 0)
        return this;
    x_counter--;
    return nullptr;
}

bool KwControl::count(KwObjectTypeCode type, const KwObject* stop, uint32_t& x_counter) {
    if (typeFits(type, getType()))
        x_counter++;
    return stop == this;
}

bool KwControl::hasDefaultMargins() const {
    return left_margin_ == kDefaultMargin && right_margin_ == kDefaultMargin &&
           top_margin_ == kDefaultMargin && bottom_margin_ == kDefaultMargin;
}

void KwControl::setMargins(int16_t margin) {
    left_margin_ = right_margin_ = top_margin_ = bottom_margin_ = margin;
}

bool KwControl::maskRect(KwRectangle rectangle) {
    if (!getFlag(kKwObjectFlagVisible) && !showsInvisibles())
        return false;
    return !KwRectangleIsEmpty(KwRectangleIntersect(rectangle, getRect()));
}
