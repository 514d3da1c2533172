// The global property table: the properties of no object, found by id, effective and keyed.
#pragma once

#include <cstddef>
#include <type_traits>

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
    kKwGlobalPropertyDefaultFolder = 43,
    kKwGlobalPropertyTwelveHourTime = 44,
    kKwGlobalPropertyShellCommand = 84,
    kKwGlobalPropertyUMask = 130,
    kKwGlobalPropertyFileType = 141,
    kKwGlobalPropertySerialControlString = 146,
    kKwGlobalPropertyHideConsoleWindows = 155,
    kKwGlobalPropertyFtpProxy = 156,
    kKwGlobalPropertyHttpHeaders = 157,
    kKwGlobalPropertyHttpProxy = 158,
    kKwGlobalPropertySocketTimeoutInterval = 160,
    kKwGlobalPropertyRandomSeed = 161,
    kKwGlobalPropertySslCertificates = 191,
    kKwGlobalPropertyDefaultNetworkInterface = 209,
    kKwGlobalPropertyNetworkInterfaces = 214,
    kKwGlobalPropertyEngineFolder = 622,
    kKwGlobalPropertyTemporaryFolder = 623,
    kKwGlobalPropertyDocumentsFolder = 624,
    kKwGlobalPropertyDesktopFolder = 625,
    kKwGlobalPropertyHomeFolder = 626,
    kKwGlobalPropertyAllowDatagramBroadcasts = 630,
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
// The number is a 16-bit setting, or a wider one that scripts set in 16-bit range.
template <auto* number> void KwGlobalNumberGet(KwExecContext&, const void*, uint32_t& r_value) {
    r_value = *number;
}
template <auto* number> void KwGlobalNumberSet(KwExecContext&, const void*, uint32_t value) {
    *number = std::remove_reference_t<decltype(*number)>(value);
}

// A rate or a size that is divided by: 0 is stored as 1.
template <auto* number> void KwGlobalNonZeroNumberSet(KwExecContext&, const void*, uint32_t value) {
    *number = std::remove_reference_t<decltype(*number)>(value == 0 ? 1 : value);
}

// A row of a global property of the type, with no type record and no effective form.
constexpr KwPropertyInfo KwGlobalPropertyRow(uint32_t id, KwPropertyType type,
                                             KwPropertyAccessor getter, KwPropertyAccessor setter) {
    return {id, false, type, nullptr, getter, setter, false, false, 0};
}
// The rows of such globals, read and set as they stand.
template <bool* flag> constexpr KwPropertyInfo KwGlobalFlagRow(uint32_t id) {
    return KwGlobalPropertyRow(id, kKwPropertyTypeBool, KwPropertyAccess(KwGlobalFlagGet<flag>),
                               KwPropertyAccess(KwGlobalFlagSet<flag>));
}
template <auto* number> constexpr KwPropertyInfo KwGlobalNumberRow(uint32_t id) {
    return KwGlobalPropertyRow(id, kKwPropertyTypeUInt16,
                               KwPropertyAccess(KwGlobalNumberGet<number>),
                               KwPropertyAccess(KwGlobalNumberSet<number>));
}

template <auto* number> constexpr KwPropertyInfo KwGlobalNonZeroNumberRow(uint32_t id) {
    return KwGlobalPropertyRow(id, kKwPropertyTypeUInt16,
                               KwPropertyAccess(KwGlobalNumberGet<number>),
                               KwPropertyAccess(KwGlobalNonZeroNumberSet<number>));
}

// The first row with that id whose keyed flag equals keyed and which answers the effective flag
// (a row without has_effective answers both); null when none. The row's accessors take the key
// name (KwNameRef, null when unkeyed) as their target.
const KwPropertyInfo* KwGlobalPropertyInfoLookup(uint32_t property, bool effective, bool keyed);
