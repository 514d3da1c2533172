// The control as a layer of its stack's redraw: layer attributes and the redraw entry points.
#include "objects/control.h"

void KwControl::resetLayerMode() {
    layer_id_ = 0;
    layer_mode_ = kKwLayerModeStatic;
    layer_opaque_ = layer_direct_ = layer_unadorned_ = layer_sprite_ = false;
    layer_attributes_changed_ = true;
}

KwLayerMode KwControl::computeLayerAttributes(bool) {
    return KwLayerMode(layer_mode_);
}

KwRectangle KwControl::getLayerContentRect() {
    return getRect();
}

void KwControl::layerDirtyContentRect(KwRectangle, bool) {}
void KwControl::layerDirtyEffectiveRect(KwRectangle, bool) {}
void KwControl::layerEffectiveRectChanged(KwRectangle, bool, bool) {}
void KwControl::layerRedrawAll() {}
void KwControl::layerRedrawRect(KwRectangle) {}
void KwControl::layerRedrawGrown(uint16_t) {}
void KwControl::layerSetRect(KwRectangle rect, bool) {
    applyRect(rect);
}
void KwControl::layerChangeEffectiveRect(KwRectangle, bool) {}
void KwControl::layerContentChanged() {}
void KwControl::layerVisibilityChanged(KwRectangle) {}
void KwControl::layerRedrawAllFrom(KwRectangle) {}
void KwControl::layerEffectsChanged(KwRectangle) {}
void KwControl::layerScrolled(int32_t, int32_t) {}
