// The lists of controls that cards and groups answer: names or ids, one a line, in layer order.
#pragma once

#include "foundation.h"

class KwObject;

// The control's line (its short name, or its id) and, with descend when it is a group, the lines
// of its own controls after it, nested groups the same way. False when a name cannot be made.
bool KwControlListAppend(KwListRef list, KwObject* control, bool ids, bool descend);
