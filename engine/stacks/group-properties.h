// The group's property table, chained to the object table.
#pragma once

#include "objects/object-properties.h"

// The group's own rows, found before the object table's: behaviour flags, the hilited button of
// its radio family for a card, label, scrolling, content rectangle, the cards showing it and its
// control lists.
extern const KwObjectPropertyTable kKwGroupPropertyTable;
