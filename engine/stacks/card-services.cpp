// The cards' answers to the object base's seams: the controls' ids and layers on them;
// and the main loop's deletion of the closed stacks that destroyStack marks.
#include "stacks/card-services.h"

#include <algorithm>
#include <cstdint>

#include "base/main-loop-services.h"
#include "base/object-services.h"
#include "base/stack-services.h"
#include "objects/control.h"
#include "stacks/card.h"
#include "stacks/stack-list.h"
#include "stacks/stack-members.h"
#include "stacks/stack.h"

void KwStacksInstallServices() {
    Kwobjectservices.getCardControlLayer = [](KwObject* card, const KwObject* control) {
        uint32_t layer = 0;
        return static_cast<KwCard*>(card)->getObjectNumber(kKwObjectTypeAnyControl,
                                                           kKwQualifierNone, control, layer, false)
                   ? layer
                   : 0;
    };
    Kwobjectservices.renumberCardEntry = [](KwObject* card, uint32_t old_id, uint32_t new_id) {
        static_cast<KwCard*>(card)->renumberEntry(old_id, new_id);
    };
    Kwobjectservices.relayerCardControl = [](KwObject* card, KwObject* control, uint32_t layer) {
        // Only what the card's layers hold is one of its controls.
        auto* on_card = static_cast<KwCard*>(card);
        uint32_t current = 0;
        if (!on_card->getObjectNumber(kKwObjectTypeAnyControl, kKwQualifierNone, control, current,
                                      false))
            return false;
        return on_card->relayer(static_cast<KwCardControl*>(control),
                                int32_t(std::min<uint32_t>(layer, INT32_MAX)));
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
