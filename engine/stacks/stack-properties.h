// The stack's property table, chained to the object table.
#pragma once

#include "objects/object-properties.h"

// Property ids of the rows below (the numbers the keyword table gives the property words).
enum : uint32_t {
    kKwPropertyShowBorder = 226,
    kKwPropertyLockLocation = 259,
    kKwPropertyDisabled = 260,
    kKwPropertyEnabled = 261,
    kKwPropertyThreeD = 267,
    kKwPropertyBorderWidth = 274,
    kKwPropertyExternals = 337,
    kKwPropertyExternalPackages = 338,
    kKwPropertyExternalCommands = 339,
    kKwPropertyExternalFunctions = 340,
    kKwPropertyTooltip = 365,
    kKwPropertyUnicodeTooltip = 366,
};

// The stack's own properties, and object properties that mean nothing for a stack: rows without
// accessors here, which are found before the object table's, so that reading one fails with 348
// and setting one with 361. The id is the object row's, whose setter reaches the stack's own setId.
extern const KwObjectPropertyTable kKwStackPropertyTable;
// The stack's rows of identity, file, window style, decorations, size limits, substacks and
// cards, found after the rows above.
extern const KwObjectPropertyTable kKwStackWindowPropertyTable;
// The rows of what the stack's view keeps (full screen, scale, compositing) and of its drawing
// settings, found after the rows above and before the object table's.
extern const KwObjectPropertyTable kKwStackViewPropertyTable;
