// The control's property table and the margins record its "margins" row reads and writes.
#pragma once

#include "objects/object-properties.h"

#include <cstdint>

// One margin for all four sides (is_four false: left holds it), or four.
struct KwControlMargins {
    bool is_four;
    int16_t left, top, right, bottom;
};
// "Interface.Margins": one integer, or four separated by commas; anything else is error 351.
extern const KwCustomTypeRecord kKwCustomMargins;

// Chained to the object table; every control class's table chains to it.
extern const KwObjectPropertyTable kKwControlPropertyTable;
