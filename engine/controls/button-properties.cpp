// The button's property table: its own rows, chained to the object table.
#include "controls/button.h"

#include "objects/object-properties.h"

const KwObjectPropertyTable kKwButtonPropertyTable = {&kKwObjectPropertyTable, 0, nullptr};

const KwObjectPropertyTable* KwButton::getPropertyTable() const {
    return &kKwButtonPropertyTable;
}
