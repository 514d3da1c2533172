// The object's native layer: made for a system view through the display platform, and told
// of everything that moves, hides or re-stacks the object.
#include "objects/native-layer.h"
#include "objects/object.h"
#include "objects/stack-base.h"

#include <limits>
#include <utility>

namespace {

// No bound on the card: what an object outside any group is seen through.
constexpr KwRectangle kUnboundedViewport{std::numeric_limits<int16_t>::min() / 2,
                                         std::numeric_limits<int16_t>::min() / 2,
                                         std::numeric_limits<uint16_t>::max(),
                                         std::numeric_limits<uint16_t>::max()};

} // namespace

void KwObject::applyRect(KwRectangle rectangle) {
    rectangle_ = rectangle;
    if (open_count_ != 0)
        nativeLayerGeometryChanged();
}

bool KwObject::getNativeLayerView(void*& r_view) const {
    if (native_layer_ == nullptr)
        return false;
    r_view = native_layer_->getNativeView();
    return true;
}

bool KwObject::setNativeLayer(void* view) {
    if (Kwnativelayerservices.create == nullptr)
        return false;
    KwNativeLayer* layer = Kwnativelayerservices.create(*this, view);
    if (layer == nullptr)
        return false;
    dropNativeLayer();
    native_layer_ = layer;
    if (open_count_ != 0)
        layer->onOpen();
    layer->onGeometryChanged(mapNativeLayerRect(getRect()));
    layer->onViewportGeometryChanged(getNativeLayerViewport());
    nativeLayerToolChanged();
    layer->onVisibilityChanged(isVisibleThroughGroups());
    return true;
}

void KwObject::dropNativeLayer() {
    delete std::exchange(native_layer_, nullptr);
}

bool KwObject::isVisibleThroughGroups() const {
    if (!getFlag(kKwObjectFlagVisible))
        return false;
    for (const KwObject* owner = getOwner();
         owner != nullptr && owner->getType() == kKwObjectTypeGroup; owner = owner->getOwner())
        if (!owner->getFlag(kKwObjectFlagVisible))
            return false;
    return true;
}

KwRectangle KwObject::getNativeLayerViewport() const {
    KwRectangle viewport = kUnboundedViewport;
    for (const KwObject* owner = getOwner();
         owner != nullptr && owner->getType() == kKwObjectTypeGroup; owner = owner->getOwner())
        viewport = KwRectangleIntersect(viewport, owner->getRect());
    return viewport;
}

void KwObject::nativeLayerToolChanged() {
    if (native_layer_ == nullptr)
        return;
    KwStackBase* stack = getStackObject();
    native_layer_->onToolChanged(stack != nullptr ? stack->getTool(this) : Kwtool);
}

void KwObject::nativeLayerVisibilityChanged(bool visible) {
    if (native_layer_ != nullptr)
        native_layer_->onVisibilityChanged(visible);
}

void KwObject::nativeLayerGeometryChanged() {
    if (native_layer_ != nullptr)
        native_layer_->onGeometryChanged(mapNativeLayerRect(getRect()));
}

void KwObject::nativeLayerViewportChanged(KwRectangle viewport) {
    if (native_layer_ != nullptr)
        native_layer_->onViewportGeometryChanged(viewport);
}

void KwObject::nativeLayerRelayer() {
    if (native_layer_ != nullptr)
        native_layer_->onRelayer();
}

void KwObject::nativeLayerAttach() {
    if (native_layer_ != nullptr)
        native_layer_->onAttach();
}

void KwObject::nativeLayerDetach() {
    if (native_layer_ != nullptr)
        native_layer_->onDetach();
}
