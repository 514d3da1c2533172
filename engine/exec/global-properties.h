// The global property table: the properties of no object, found by id, effective and keyed.
#pragma once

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
    kKwGlobalPropertyShellCommand = 84,
    kKwGlobalPropertyUMask = 130,
    kKwGlobalPropertyFileType = 141,
    kKwGlobalPropertySerialControlString = 146,
    kKwGlobalPropertyHideConsoleWindows = 155,
    kKwGlobalPropertyEngineFolder = 622,
    kKwGlobalPropertyTemporaryFolder = 623,
    kKwGlobalPropertyDocumentsFolder = 624,
    kKwGlobalPropertyDesktopFolder = 625,
    kKwGlobalPropertyHomeFolder = 626,
};

// The first row with that id whose keyed flag equals keyed and which answers the effective flag
// (a row without has_effective answers both); null when none. The row's accessors take the key
// name (KwNameRef, null when unkeyed) as their target.
const KwPropertyInfo* KwGlobalPropertyInfoLookup(uint32_t property, bool effective, bool keyed);
