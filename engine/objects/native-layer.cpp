// The state of a native layer and its deferred moves.
#include "objects/native-layer.h"

#include "objects/control.h"
#include "objects/object-visitor.h"
#include "objects/object.h"
#include "objects/stack-base.h"

namespace {

// The card that shows the control: the first owner that is a card.
KwObject* CardOf(KwObject* control) {
    KwObject* owner = control != nullptr ? control->getOwner() : nullptr;
    while (owner != nullptr && owner->getType() != kKwObjectTypeCard)
        owner = owner->getOwner();
    return owner;
}

// The first usable layer after the control in the card's layer order.
class LayerAbove : public KwObjectVisitor {
  public:
    LayerAbove(const KwObject* control,
               const std::function<bool(const KwNativeLayer&)>& usable)
        : control_(control), usable_(usable) {}
    bool OnObject(KwObject* object) override {
        // The search relies on the visit meeting objects in layer order: everything up to and
        // including the control is skipped, and returning false ends the visit at the first match.
        if (object == control_) {
            passed_ = true;
        } else if (passed_) {
            KwNativeLayer* layer = object->getNativeLayer();
            if (layer != nullptr && layer->isAttached() && usable_(*layer)) {
                found = layer;
                return false;
            }
        }
        return true;
    }
    KwNativeLayer* found = nullptr;

  private:
    const KwObject* control_;
    // Held by reference, so the visitor must not outlive the caller's function; the local one in
    // findLayerAbove does not.
    const std::function<bool(const KwNativeLayer&)>& usable_;
    bool passed_ = false;
};

} // namespace

KwNativeLayer::KwNativeLayer(KwObject& control) : control_(&control) {}

void KwNativeLayer::onOpen() {
    // Set before the host's call, so a host that asks isAttached() while attaching already reads
    // true.
    attached_ = true;
    doAttach();
}

void KwNativeLayer::onClose() {
    attached_ = false;
    doDetach();
}

void KwNativeLayer::onAttach() {
    if (attached_)
        doAttach();
}

void KwNativeLayer::onDetach() {
    if (attached_)
        doDetach();
}

bool KwNativeLayer::onPaint(KwContext& context) {
    return doPaint(context);
}

void KwNativeLayer::onGeometryChanged(KwRectangle rect) {
    // While deferred only the latest rectangle is kept, so ten moves cost the host one call later,
    // and getGeometry() goes on answering the last rectangle applied.
    if (deferred_) {
        pending_geometry_ = rect;
        return;
    }
    doSetGeometry(rect);
    geometry_ = rect;
}

void KwNativeLayer::onViewportGeometryChanged(KwRectangle rect) {
    if (deferred_) {
        pending_viewport_ = rect;
        return;
    }
    doSetViewportGeometry(rect);
    viewport_ = rect;
}

void KwNativeLayer::onVisibilityChanged(bool visible) {
    // The answers before and after are compared so that the host hears only of a real change:
    // becoming visible under a tool that hides the layer calls nothing.
    bool showed = shouldShow();
    visible_ = visible;
    if (shouldShow() != showed)
        updateVisibility();
}

void KwNativeLayer::onToolChanged(uint16_t tool) {
    bool showed = shouldShow();
    KwObject* control = control_.getObject();
    tool_allows_showing_ = tool == kKwToolBrowse || tool == kKwToolHelp;
    if (shouldShow() != showed)
        updateVisibility();
    if (control != nullptr)
        control->redrawAppearance();
}

void KwNativeLayer::onRelayer() {
    doRelayer();
}

bool KwNativeLayer::findLayerAbove(const std::function<bool(const KwNativeLayer&)>& usable,
                                   KwNativeLayer*& r_above) const {
    // Null with a true answer means the search ran and found nothing; null with false means there
    // was no current card to search.
    r_above = nullptr;
    KwObject* control = control_.getObject();
    KwObject* card = CardOf(control);
    KwStackBase* stack = control != nullptr ? control->getStackObject() : nullptr;
    if (card == nullptr || stack == nullptr || stack->getCurrentCard() != card)
        return false;
    LayerAbove above(control, usable);
    card->visit(kKwVisitRecursive, 0, above);
    r_above = above.found;
    return true;
}

void KwNativeLayer::setCanRenderToContext(bool can) {
    if (can == can_render_to_context_)
        return;
    can_render_to_context_ = can;
    updateVisibility();
}

void KwNativeLayer::updateVisibility() {
    bool show = shouldShow();
    // A hidden layer that can still render takes its moves at once, because it may be painted;
    // waiting needs both to be false.
    if (show || can_render_to_context_) {
        if (deferred_) {
            doSetViewportGeometry(pending_viewport_);
            doSetGeometry(pending_geometry_);
            viewport_ = pending_viewport_;
            geometry_ = pending_geometry_;
            deferred_ = false;
        }
    } else if (!deferred_) {
        // The wait starts from the rectangles in force, so a layer shown again without a move gets
        // its old place back.
        pending_geometry_ = geometry_;
        pending_viewport_ = viewport_;
        deferred_ = true;
    }
    // Comes last, so that a layer being shown already has its waiting rectangles.
    doSetVisible(show);
}
