// The cards' answers to the object base's seams: their entries, for the controls' ids and layers;
// and the main loop's deletion of the closed stacks that destroyStack marks.
#include "stacks/card-services.h"

#include "base/main-loop-services.h"
#include "base/object-services.h"
#include "base/stack-services.h"
#include "objects/control.h"
#include "stacks/card.h"
#include "stacks/stack-list.h"
#include "stacks/stack.h"

void KwStacksInstallServices() {
    Kwobjectservices.getCardEntries = [](KwObject* card) {
        return static_cast<KwCard*>(card)->getEntries();
    };
    Kwobjectservices.findCardEntry = [](KwObject* card, const KwObject* control) {
        return static_cast<KwCard*>(card)->findEntry(control);
    };
    Kwobjectservices.renumberCardEntry = [](KwObject* card, uint32_t old_id, uint32_t new_id) {
        static_cast<KwCard*>(card)->renumberEntry(old_id, new_id);
    };
    Kwobjectservices.relayerCardChild = [](KwObject* card, KwObject* control, KwObject* before) {
        static_cast<KwCard*>(card)->relayerChild(control, before);
    };
    Kwmainloopservices.destroyPendingStacks = KwStacksDestroyPending;
    // The stacks shown in windows keep the engine running; without a user interface there are
    // none, and the engine ends when its scripts have nothing more pending.
    Kwmainloopservices.countOpenStacks = [] {
        uint32_t shown = 0;
        for (uint32_t n = 1; Kwstacks != nullptr && n <= Kwstacks->count(); ++n)
            if (KwStack* stack = Kwstacks->stackAt(n); stack != nullptr && stack->hasWindow())
                ++shown;
        return shown;
    };
    Kwstackservices.handleAccelerator = [](uint32_t key, uint16_t modifiers) {
        return Kwstacks != nullptr && Kwstacks->handleAccelerator(key, modifiers);
    };
    Kwstackservices.layerAdded = [](KwObject* owner, KwObject* control, KwObject* below,
                                    KwObject* above) {
        if (owner->getType() == kKwObjectTypeCard)
            static_cast<KwCard*>(owner)->layerAdded(static_cast<KwControl*>(control),
                                                static_cast<KwControl*>(below),
                                                static_cast<KwControl*>(above));
    };
    Kwstackservices.layerRemoved = [](KwObject* owner, KwObject* control, KwObject* below,
                                      KwObject* above) {
        if (owner->getType() == kKwObjectTypeCard)
            static_cast<KwCard*>(owner)->layerRemoved(static_cast<KwControl*>(control),
                                                  static_cast<KwControl*>(below),
                                                  static_cast<KwControl*>(above));
    };
}
