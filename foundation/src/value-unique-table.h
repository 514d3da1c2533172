// The unique table: the interned instance of each distinct value (it holds no references).
#pragma once

#include "foundation-value.h"

bool KwValueUniqueTableInitialize();
void KwValueUniqueTableFinalize();
// Called when an interned value dies, so its slot becomes a deleted slot.
void KwValueUniqueTableRemove(KwValueRef value);
