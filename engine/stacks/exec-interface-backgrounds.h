// The Interface module's operations on groups as backgrounds: placing one on a card, removing it
// from one, and editing one in place.
#pragma once

#include <cstdint>

class KwExecContext;
class KwObject;

// The group (owned by a card or by the stack, else 389) is shared and joins the card's layers;
// 386 when the card is in another stack or holds the group already.
void KwInterfaceExecPlaceGroupOnCard(KwExecContext& ctxt, KwObject* group, KwObject* card);
// The group leaves the card's layers and stays in its stack, shared; 721 for a group inside
// another group.
void KwInterfaceExecRemoveGroupFromCard(KwExecContext& ctxt, KwObject* group, uint32_t part,
                                        KwObject* card);
// Editing the group in place; 569 when its stack can't be modified.
void KwInterfaceExecStartEditingGroup(KwExecContext& ctxt, KwObject* group);
void KwInterfaceExecStopEditingGroup(KwExecContext& ctxt, KwObject* group);
void KwInterfaceExecStopEditingDefaultStack(KwExecContext& ctxt);
