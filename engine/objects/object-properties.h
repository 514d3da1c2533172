// Object property tables: the class chain of rows, and the target records handed to row accessors.
#pragma once

#include "exec/exec-property-types.h"

class KwObject;

// One class's rows; parent is the table of the parent class, null for the object table. A class
// row matching the same request as an ancestor's row wins, as the walk starts at the class.
struct KwObjectPropertyTable {
    const KwObjectPropertyTable* parent;
    uint32_t count;
    const KwPropertyInfo* rows;
};

// The target of a row without is_array: the part id is the card or part number the script named
// (0 when none), which accessors of per-card state use.
struct KwObjectPartRef {
    KwObject* object;
    uint32_t part;
};
// The target of a row with is_array.
struct KwObjectPartIndexRef {
    KwObject* object;
    uint32_t part;
    KwNameRef index;
};

// The first row along the chain from table that answers (property, chunk type, effective,
// is-array), or null.
const KwPropertyInfo* KwObjectPropertyInfoLookup(const KwObjectPropertyTable* table, uint32_t property,
                                                 uint32_t chunk_type, bool effective, bool is_array);

// The object table, which every class table chains to, and the empty mode table. The object
// table is kept in parts by concern, each part chained to the next.
extern const KwObjectPropertyTable kKwObjectPropertyTable;
extern const KwObjectPropertyTable kKwObjectIdentityPropertyTable;
extern const KwObjectPropertyTable kKwObjectScriptUsePropertyTable;
extern const KwObjectPropertyTable kKwObjectPropertiesArrayTable;
extern const KwObjectPropertyTable kKwObjectColorPropertyTable;
extern const KwObjectPropertyTable kKwObjectGeometryPropertyTable;
extern const KwObjectPropertyTable kKwObjectTextPropertyTable;
extern const KwObjectPropertyTable kKwEmptyPropertyTable;

// Interface.TextStyle: a record of the 16-bit text-style word; empty text is 0 (no style of its
// own), which formats empty.
extern const KwCustomTypeRecord kKwCustomTextStyle;

// A row of an object table: plain, or with is_array for the keyed form.
constexpr KwPropertyInfo KwObjectPropertyRow(uint32_t id, KwPropertyType type, KwPropertyAccessor getter,
                                             KwPropertyAccessor setter = nullptr,
                                             const void* type_info = nullptr, bool is_array = false) {
    return {id, false, type, type_info, getter, setter, false, is_array, 0};
}

// The object of a target record (both records start with it).
inline KwObject& KwObjectOfTarget(const void* target) {
    return *static_cast<const KwObjectPartRef*>(target)->object;
}
inline uint32_t KwPartOfTarget(const void* target) {
    return static_cast<const KwObjectPartRef*>(target)->part;
}
