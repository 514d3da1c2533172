// The Interface module's relayer: a control moved in the layer order of its card, into a group
// or out of one.
#pragma once

#include <cstdint>

class KwExecContext;
class KwObject;

// The relations: before or after a control, to the front or the back of an owner.
enum : uint32_t {
    kKwRelayerBefore = 1,
    kKwRelayerAfter = 2,
    kKwRelayerToFront = 3,
    kKwRelayerToBack = 4,
};

// Moves the control (seen through the card of part) relative to the target (a control for
// before and after, a card or group for front and back) on the same card. Errors: 770 not a
// control, 767 or 774 a target of the wrong kind, 771 another stack or card, 775 a group into
// itself, 776 an object went away on the way.
void KwInterfaceExecRelayerRelativeToControl(KwExecContext& ctxt, uint32_t relation,
                                             KwObject* control, uint32_t part, KwObject* target,
                                             uint32_t target_part);
// The same with the object at that layer of the control's card; 768 when there is none.
void KwInterfaceExecRelayerRelativeToLayer(KwExecContext& ctxt, uint32_t relation,
                                           KwObject* control, uint32_t part, uint32_t layer);
// The same with the control's own owner.
void KwInterfaceExecRelayerRelativeToOwner(KwExecContext& ctxt, uint32_t relation,
                                           KwObject* control, uint32_t part);
