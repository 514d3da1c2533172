// The stack's property table: rows by property id, looked up first match first.
#pragma once

#include "foundation.h"

#include <cstdint>

class KwExecContext;
class KwStack;

// Property ids of the rows below (the numbers the keyword table gives the property words).
enum : uint32_t {
    kKwPropertyId = 220,
    kKwPropertyShowBorder = 226,
    kKwPropertyLockLocation = 259,
    kKwPropertyDisabled = 260,
    kKwPropertyEnabled = 261,
    kKwPropertyThreeD = 267,
    kKwPropertyBorderWidth = 274,
    kKwPropertyTooltip = 365,
    kKwPropertyUnicodeTooltip = 366,
};

// One row: a null getter or setter means the property cannot be read or set on a stack, even
// where the object base could, because the stack's row is found first.
struct KwStackPropertyRow {
    uint32_t property;
    bool (*getter)(KwExecContext& ctxt, KwStack& stack, KwValueRef& r_value);
    void (*setter)(KwExecContext& ctxt, KwStack& stack, KwValueRef value);
};

// The first row of the property, or null.
const KwStackPropertyRow* KwStackFindPropertyRow(uint32_t property);
// A row without the accessor fails with execution error 348 (get) or 361 (set); so does a property
// the table lacks, as long as the object base's table is not there to take it.
bool KwStackGetProperty(KwExecContext& ctxt, KwStack& stack, uint32_t property, KwValueRef& r_value);
bool KwStackSetProperty(KwExecContext& ctxt, KwStack& stack, uint32_t property, KwValueRef value);
