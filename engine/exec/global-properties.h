// The global property table: the properties of no object, found by id, effective and keyed.
#pragma once

#include <cstddef>

#include "exec/exec-property-types.h"

// The ids of the global properties the table holds (the keyword table's numbers).
enum : uint32_t {
    kKwGlobalPropertyCaseSensitive = 9,
    kKwGlobalPropertyFormSensitive = 10,
    kKwGlobalPropertyCenturyCutOff = 11,
    kKwGlobalPropertyConvertOctals = 12,
    kKwGlobalPropertyItemDelimiter = 13,
    kKwGlobalPropertyColumnDelimiter = 14,
    kKwGlobalPropertyLineDelimiter = 15,
    kKwGlobalPropertyRowDelimiter = 16,
    kKwGlobalPropertyNumberFormat = 17,
    kKwGlobalPropertyWholeMatches = 18,
    kKwGlobalPropertyUseSystemDate = 19,
    kKwGlobalPropertyUseUnicode = 20,
};

// The first row of a global table that answers the request (no global property has a chunk).
template <size_t N>
const KwPropertyInfo* KwGlobalPropertyRowFind(const KwPropertyInfo (&rows)[N], uint32_t property,
                                              bool effective, bool keyed) {
    for (const KwPropertyInfo& candidate : rows)
        if (KwPropertyInfoMatches(candidate, property, effective, keyed, 0))
            return &candidate;
    return nullptr;
}

// Accessors of global properties that are an engine global as it stands.
template <bool* flag> void KwGlobalFlagGet(KwExecContext&, const void*, bool& r_value) {
    r_value = *flag;
}
template <bool* flag> void KwGlobalFlagSet(KwExecContext&, const void*, bool value) {
    *flag = value;
}
template <uint16_t* number> void KwGlobalNumberGet(KwExecContext&, const void*, uint32_t& r_value) {
    r_value = *number;
}
template <uint16_t* number> void KwGlobalNumberSet(KwExecContext&, const void*, uint32_t value) {
    *number = uint16_t(value);
}

// The rows of such globals, read and set as they stand.
template <bool* flag> constexpr KwPropertyInfo KwGlobalFlagRow(uint32_t id) {
    return {id,
            false,
            kKwPropertyTypeBool,
            nullptr,
            KwPropertyAccess(KwGlobalFlagGet<flag>),
            KwPropertyAccess(KwGlobalFlagSet<flag>),
            false,
            false,
            0};
}
template <uint16_t* number> constexpr KwPropertyInfo KwGlobalNumberRow(uint32_t id) {
    return {id,
            false,
            kKwPropertyTypeUInt16,
            nullptr,
            KwPropertyAccess(KwGlobalNumberGet<number>),
            KwPropertyAccess(KwGlobalNumberSet<number>),
            false,
            false,
            0};
}

// The first row with that id whose keyed flag equals keyed and which answers the effective flag
// (a row without has_effective answers both); null when none. The row's accessors take the key
// name (KwNameRef, null when unkeyed) as their target.
const KwPropertyInfo* KwGlobalPropertyInfoLookup(uint32_t property, bool effective, bool keyed);
