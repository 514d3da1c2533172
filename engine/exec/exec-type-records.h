// The enumeration, set and custom type records that property rows refer to.
#pragma once

#include "exec/exec-property-types.h"

// Sets.
extern const KwSetTypeRecord kKwSetSecurityCategories; // "Engine.SecurityCategories"

// Enumerations.
extern const KwEnumTypeInfo kKwEnumTextAlign; // "Interface.TextAlign"
extern const KwEnumTypeInfo kKwEnumEncoding; // "Interface.Encoding": written, never parsed
extern const KwEnumTypeInfo kKwEnumScriptStatus; // "Interface.ScriptStatus"

// Custom types.
// Record: KwNumberFormat (width, trailing digits, forced digits).
extern const KwCustomTypeRecord kKwCustomNumberFormat; // "Engine.NumberFormat"
// Record: uint32_t layer number; "top" is 32767, "bottom" 1.
extern const KwCustomTypeRecord kKwCustomLayer; // "Interface.Layer"
