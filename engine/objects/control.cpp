// The control base: counting and finding in layer order, margins, and the layer-change counter.
#include "objects/control.h"

#include "system/io-primitives.h"

uint64_t Kwcontrolsgeneration = 0;

KwControl::KwControl(const KwControl& source)
    : KwObject(source), left_margin_(source.left_margin_), right_margin_(source.right_margin_),
      top_margin_(source.top_margin_), bottom_margin_(source.bottom_margin_),
      layer_mode_hint_(source.layer_mode_hint_) {}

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

KwIOStatus KwControl::saveMargins(KwFileHandle* handle) const {
    KwIOStatus status = kKwIOStatusNormal;
    for (int16_t margin : {left_margin_, right_margin_, top_margin_, bottom_margin_})
        if (status == kKwIOStatusNormal)
            status = KwIOWriteInt16(margin, handle);
    return status;
}

KwIOStatus KwControl::loadMargins(KwFileHandle* handle) {
    int16_t margins[4];
    for (int16_t& margin : margins)
        if (KwIOStatus status = KwIOReadInt16(margin, handle); status != kKwIOStatusNormal)
            return status;
    left_margin_ = margins[0];
    right_margin_ = margins[1];
    top_margin_ = margins[2];
    bottom_margin_ = margins[3];
    return kKwIOStatusNormal;
}

void KwControl::setMargins(int16_t margin) {
    left_margin_ = right_margin_ = top_margin_ = bottom_margin_ = margin;
}

bool KwControl::maskRect(KwRectangle rectangle) {
    if (!getFlag(kKwObjectFlagVisible) && !showsInvisibles())
        return false;
    return !KwRectangleIsEmpty(KwRectangleIntersect(rectangle, getRect()));
}
