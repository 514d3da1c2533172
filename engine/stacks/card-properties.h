// The card's property table, chained to the object table.
#pragma once

#include "objects/object-properties.h"

// The card's own rows, found before the object table's: its number, marks, formatted rectangle,
// control lists, default button and rectangle (read-only here), and rows without accessors for
// the object properties a card has not (visible, enabled, tooltip ...), which fail with 348 and
// 361.
extern const KwObjectPropertyTable kKwCardPropertyTable;
