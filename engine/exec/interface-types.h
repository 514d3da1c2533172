// The interface module's custom property types: the named colour, the backdrop and the stack-file
// version, their text forms and their type records.
#pragma once

#include "base/color.h"
#include "exec/exec-property-types.h"

#include <cstdint>

// A colour and the name it was given by: owned, or null when none (a colour given as numbers).
// A fresh record has no name and black; the empty name stands for an empty colour.
struct KwInterfaceNamedColor {
    KwColor color;
    KwStringRef name;
};

// Empty text gives the empty name and keeps the channels; other text is a colour the display
// colours accept (a name, three numbers or a "#" form; 415 otherwise), named by the text when it
// was a name or a "#" form.
void KwInterfaceNamedColorParse(KwExecContext& ctxt, KwStringRef text,
                                KwInterfaceNamedColor& x_color);
// The name when there is one, else the 8-bit channels as "r,g,b".
void KwInterfaceNamedColorFormat(KwExecContext& ctxt, const KwInterfaceNamedColor& color,
                                 KwStringRef& r_text);
void KwInterfaceNamedColorFree(KwExecContext& ctxt, KwInterfaceNamedColor& x_color);
// Names equal ignoring case, or no names and the same channels.
bool KwInterfaceNamedColorEqual(const KwInterfaceNamedColor& left,
                                const KwInterfaceNamedColor& right);
// Both retain the name.
void KwInterfaceNamedColorCopy(const KwInterfaceNamedColor& color, KwInterfaceNamedColor& r_copy);
void KwInterfaceNamedColorMake(const KwColor& color, KwStringRef name,
                               KwInterfaceNamedColor& r_color);
// Stores the colour and a new reference to the name into the slots, the old name released.
void KwInterfaceNamedColorUnpack(KwColor& x_color, KwStringRef& x_name,
                                 const KwInterfaceNamedColor& color);

// The backdrop: none, a colour, or a pattern by id (the built-in ones 137 to 300).
enum KwInterfaceBackdropKind : uint32_t {
    kKwBackdropNone = 0,
    kKwBackdropColor = 1,
    kKwBackdropPattern = 2
};
struct KwInterfaceBackdrop {
    KwInterfaceBackdropKind kind;
    KwInterfaceNamedColor color; // kind colour
    uint32_t pattern;            // kind pattern
};

// Empty text, "none" and 0 are none; another whole number is a pattern, 1 to 164 the built-in
// ones; other text a named colour.
void KwInterfaceBackdropParse(KwExecContext& ctxt, KwStringRef text,
                              KwInterfaceBackdrop& r_backdrop);
// "none", the named colour, or the pattern as a script names it (built-in ones by number).
void KwInterfaceBackdropFormat(KwExecContext& ctxt, const KwInterfaceBackdrop& backdrop,
                               KwStringRef& r_text);
void KwInterfaceBackdropFree(KwExecContext& ctxt, KwInterfaceBackdrop& x_backdrop);
bool KwInterfaceBackdropEqual(const KwInterfaceBackdrop& left, const KwInterfaceBackdrop& right);

// A stack-file version, major * 1000 + minor * 100 + patch * 10: "2.4" to "8.0.9" and "8.1"
// parse (else 632); it reads as "major.minor", with ".patch" when the patch is not 0.
void KwInterfaceStackFileVersionParse(KwExecContext& ctxt, KwStringRef text, uint32_t& r_version);
void KwInterfaceStackFileVersionFormat(KwExecContext& ctxt, uint32_t version, KwStringRef& r_text);

// The type records of property rows over these.
extern const KwCustomTypeRecord kKwCustomNamedColor;       // "Interface.NamedColor"
extern const KwCustomTypeRecord kKwCustomBackdrop;         // "Interface.Backdrop"
extern const KwCustomTypeRecord kKwCustomStackFileVersion; // "Interface.StackFileVersion"
