// The enumeration, set and custom type records that property rows refer to.
#pragma once

#include "base/color.h"
#include "exec/exec-property-types.h"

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

// Record: KwBackdrop. Empty text, "none" and 0 are none; another whole number a pattern (as
// KwPatternIdFromNumber maps it, read back as the id); other text a colour (415 when it is none).
enum KwBackdropKind : uint32_t {
    kKwBackdropNone = 0,
    kKwBackdropColor = 1,
    kKwBackdropPattern = 2
};
struct KwBackdrop {
    KwBackdropKind kind;
    KwColor color;
    KwStringRef color_name; // owned; the text of a colour given by name, else null
    uint32_t pattern;
};
extern const KwCustomTypeRecord kKwCustomBackdrop; // "Interface.Backdrop"

// Record: KwNamedColorValue. Empty text gives the empty name; other text a colour (415 when it is
// none), named by the text when the text was a name or a "#" form. Formats as the name when there
// is one (the empty name formats empty), else the 8-bit channels as "%d,%d,%d".
struct KwNamedColorValue {
    KwColor color;
    KwStringRef name; // owned, or null
};
extern const KwCustomTypeRecord kKwCustomNamedColor; // "Interface.NamedColor"
