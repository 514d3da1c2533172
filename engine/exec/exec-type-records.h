// The enumeration, set and custom type records that property rows refer to.
#pragma once

#include "base/color.h"
#include "exec/exec-property-types.h"
#include "exec/interface-types.h" // the named colour, backdrop and stack-file version

// Sets.
extern const KwSetTypeRecord kKwSetSecurityCategories; // "Engine.SecurityCategories"

// Enumerations.
extern const KwEnumTypeInfo kKwEnumTextAlign;    // "Interface.TextAlign"
extern const KwEnumTypeInfo kKwEnumEncoding;     // "Interface.Encoding": written, never parsed
extern const KwEnumTypeInfo kKwEnumScriptStatus; // "Interface.ScriptStatus"
extern const KwEnumTypeInfo kKwEnumInkNames;     // "Interface.InkNames": the drawing inks, 0-49

// Custom types.
// Record: KwNumberFormat (width, trailing digits, forced digits).
extern const KwCustomTypeRecord kKwCustomNumberFormat; // "Engine.NumberFormat"
// Record: uint32_t layer number; "top" is 32767, "bottom" 1.
extern const KwCustomTypeRecord kKwCustomLayer; // "Interface.Layer"
// Record: KwTriState. "mixed" is the mixed state (value 2), a boolean the boolean kind; anything
// else is 352. Formats as "true", "false" or "mixed".
enum KwTriStateKind : uint32_t {
    kKwTriStateMixed = 0,
    kKwTriStateBoolean = 1
};
struct KwTriState {
    KwTriStateKind kind;
    uint16_t value;
};
extern const KwCustomTypeRecord kKwCustomTriState; // "Interface.TriState"
