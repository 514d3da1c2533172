// A card's layer list changes as its stack's redraw sees them: the area is dirtied and, with a
// tile cache, the control's layer joins or leaves the cached scenery.
#include "objects/control.h"
#include "stacks/card.h"
#include "stacks/stack.h"

namespace {

KwStackViewBase* CachedView(KwStack* stack) {
    KwStackViewBase* view = stack != nullptr ? stack->peekView() : nullptr;
    return view != nullptr && view->hasTileCache() ? view : nullptr;
}

bool IsScenery(const KwControl* control) {
    return control != nullptr && !control->isLayerSprite() && control->getLayerId() != 0;
}

} // namespace

void KwCard::layerAdded(KwControl* control, KwControl* below, KwControl* above) {
    KwStack* stack = getOwningStack();
    if (stack == nullptr)
        return;
    stack->dirtyRect(control->getEffectiveRect());
    KwStackViewBase* view = CachedView(stack);
    if (view == nullptr)
        return;
    control->resetLayerMode();
    control->computeLayerAttributes(true);
    if (control->isLayerSprite() || below == nullptr || above == nullptr || !IsScenery(below))
        return;
    // Flattened with the layer below until the next frame numbers the layers afresh.
    control->setLayerId(below->getLayerId());
    view->insertScenery(below->getLayerId(), control->getEffectiveRect());
}

void KwCard::layerRemoved(KwControl* control, KwControl* below, KwControl* above) {
    KwStack* stack = getOwningStack();
    if (stack == nullptr)
        return;
    stack->dirtyRect(control->getEffectiveRect());
    KwStackViewBase* view = CachedView(stack);
    uint32_t id = control->getLayerId();
    if (view == nullptr || id == 0)
        return;
    if (control->isLayerSprite())
        view->removeSprite(id);
    else
        view->removeScenery(id, control->getEffectiveRect());
    control->resetLayerMode();
    if (below == nullptr || above == nullptr || !IsScenery(below) || below->getLayerId() == id)
        return;
    // Scenery added since the last frame shares the id of the layer beneath it: those that took
    // the removed layer's id take the one below instead.
    KwObjectPointer* entry = findEntry(above);
    KwObjectPointer* stop = findEntry(below);
    for (; entry != nullptr && entry != stop; entry = entry->nextEntry()) {
        auto* next = static_cast<KwControl*>(entry->getObject());
        if (next == nullptr || next->getLayerId() != id)
            break;
        next->setLayerId(below->getLayerId());
    }
}
