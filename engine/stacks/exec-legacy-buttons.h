// The Legacy module's selected button: the hilited button of a radio family.
#pragma once

#include "foundation.h"

#include <cstdint>

class KwExecContext;
class KwObject;

// The hilited button of the family among the card (or, with background, the background) buttons
// of the default stack's current card, as "card button n" or "bkgnd button n"; empty when none.
bool KwLegacyEvalSelectedButton(KwExecContext& ctxt, bool background, int32_t family,
                                KwStringRef& r_value);
// The same on a card, or on the current card of a stack; any other object is error 527.
bool KwLegacyEvalSelectedButtonOf(KwExecContext& ctxt, bool background, int32_t family,
                                  KwObject* object, uint32_t part, KwStringRef& r_value);
