// Unicode character properties, classification predicates, surrogate arithmetic, the native
// (Windows-1252) character tables and the line-break range tables.
#pragma once

#include "foundation-types.h"

// The library's own property index:
// - 0-56: ICU binary property n (UCHAR_ALPHABETIC = 0 ... UCHAR_CHANGES_WHEN_NFKC_CASEFOLDED = 56);
// - 57-78: ICU enumerated properties 0x1000-0x1015 (UCHAR_BIDI_CLASS ... bidi paired bracket type);
// - 79-94: the named indices below; any other index stands for no property.
typedef uint32_t KwUnicodeProperty;

enum : KwUnicodeProperty {
    kKwUnicodePropertyFirstBinary = 0,
    kKwUnicodePropertyAlphabetic = 0,
    kKwUnicodePropertyIdContinue = 15,
    kKwUnicodePropertyIdStart = 16,
    kKwUnicodePropertyWhiteSpace = 31,
    kKwUnicodePropertyLastBinary = 56,
    kKwUnicodePropertyFirstEnumerated = 57, // ICU 0x1000, bidi class
    kKwUnicodePropertyBidiClass = 57,
    kKwUnicodePropertyGeneralCategory = 62,        // ICU 0x1005
    kKwUnicodePropertyLineBreak = 65,              // ICU 0x1008
    kKwUnicodePropertyGraphemeClusterBreak = 75,   // ICU 0x1012
    kKwUnicodePropertyLastEnumerated = 78,         // ICU 0x1015, bidi paired bracket type
    kKwUnicodePropertyGeneralCategoryMask = 79,    // ICU 0x2000
    kKwUnicodePropertyNumericValue = 80,           // ICU 0x3000
    kKwUnicodePropertyBidiMirroringGlyph = 81,     // ICU 0x4001
    kKwUnicodePropertySimpleCaseFolding = 82,      // ICU 0x4006
    kKwUnicodePropertySimpleLowercaseMapping = 83, // ICU 0x4007
    kKwUnicodePropertySimpleTitlecaseMapping = 84, // ICU 0x4008
    kKwUnicodePropertySimpleUppercaseMapping = 85, // ICU 0x4009
    kKwUnicodePropertyBidiPairedBracket = 86,      // ICU 0x400D
    kKwUnicodePropertyAge = 87,                    // ICU 0x4000
    kKwUnicodePropertyCaseFolding = 88,            // ICU 0x4002
    kKwUnicodePropertyIsoComment = 89,             // ICU 0x4003
    kKwUnicodePropertyLowercaseMapping = 90,       // ICU 0x4004
    kKwUnicodePropertyName = 91,                   // ICU 0x4005
    kKwUnicodePropertyTitlecaseMapping = 92,       // ICU 0x400A
    kKwUnicodePropertyUnicode1Name = 93,           // ICU 0x400B
    kKwUnicodePropertyUppercaseMapping = 94,       // ICU 0x400C
    kKwUnicodePropertyCount = 95,
};

// The element kind of KwUnicodeGetPropertiesOfChars' out array.
enum KwUnicodePropertyValueKind : uint32_t {
    kKwUnicodePropertyValueKindBool = 0,      // uint8_t: the binary property, 0 or 1
    kKwUnicodePropertyValueKindByte = 1,      // uint8_t: the integer value (fails above 255)
    kKwUnicodePropertyValueKindUInt16 = 2,    // uint16_t: the integer value (fails above 0xFFFF)
    kKwUnicodePropertyValueKindUInt32 = 3,    // uint32_t: the integer value (fails when negative)
    kKwUnicodePropertyValueKindFloat = 4,     // float: the numeric value (NaN unless index 80)
    kKwUnicodePropertyValueKindDouble = 5,    // double: the numeric value (NaN unless index 80)
    kKwUnicodePropertyValueKindCodepoint = 6, // codepoint_t: KwUnicodeGetCodepointMapping
    kKwUnicodePropertyValueKindString = 7,    // const void*: KwUnicodeGetStringProperty
};
// Kind 7 stores the texts KwUnicodeGetStringProperty gives, each in its own library-owned buffer
// that stays valid until the next call of kind 7 (or KwUnicodeFinalize).

// Break-restriction classes (KwUnicodeGetBreakRestriction): bit 0 forbids a break before the
// character, bit 1 a break after it.
enum : uint8_t {
    kKwUnicodeBreakRestrictionNone = 0,
    kKwUnicodeBreakRestrictionNoBreakBefore = 1,
    kKwUnicodeBreakRestrictionNoBreakAfter = 2,
    kKwUnicodeBreakRestrictionNoBreakEither = 3,
};

// The answer of KwUnicodeGetCodepointMapping for an index that is not a code point mapping.
constexpr codepoint_t kKwUnicodeNoCodepointMapping = 0xFFFFFFFFu; // -1

extern "C" {

// Property queries (ICU's uchar interface through the property index).
bool KwUnicodeHasProperty(codepoint_t codepoint, KwUnicodeProperty property);
int32_t KwUnicodeGetIntProperty(codepoint_t codepoint, KwUnicodeProperty property);
// u_getNumericValue for index 80 (U_NO_NUMERIC_VALUE for a character without one); NaN otherwise.
double KwUnicodeGetNumericProperty(codepoint_t codepoint, KwUnicodeProperty property);
// Indices 81-86; kKwUnicodeNoCodepointMapping (-1) for any other index.
codepoint_t KwUnicodeGetCodepointMapping(codepoint_t codepoint, KwUnicodeProperty property);
// The long value name, or null. Owned by ICU.
const char* KwUnicodeGetPropertyValueName(KwUnicodeProperty property, int32_t value);
// 88, 90, 94: NUL-terminated UTF-16 (const unichar_t*); 91, 93: NUL-terminated 8-bit text
// (const char*); any other index null. The text lives in one library-owned buffer that the next
// call frees and replaces (and KwUnicodeFinalize frees).
const void* KwUnicodeGetStringProperty(codepoint_t codepoint, KwUnicodeProperty property);
// Fills one element of r_values (of the size the kind implies) per code unit; a surrogate pair's
// value is stored at both of its positions. False (with no pending error) when a value does not fit
// the kind; elements already written stay written.
bool KwUnicodeGetPropertiesOfChars(const unichar_t* chars, uindex_t char_count,
                                   KwUnicodeProperty property, KwUnicodePropertyValueKind kind,
                                   void* r_values);

// Predicates.
bool KwUnicodeIsAlphabetic(codepoint_t codepoint);
bool KwUnicodeIsLowercase(codepoint_t codepoint);
bool KwUnicodeIsUppercase(codepoint_t codepoint);
bool KwUnicodeIsTitlecase(codepoint_t codepoint);
bool KwUnicodeIsWhitespace(codepoint_t codepoint);
bool KwUnicodeIsPunctuation(codepoint_t codepoint);
bool KwUnicodeIsDigit(codepoint_t codepoint);
bool KwUnicodeIsHexDigit(codepoint_t codepoint);
bool KwUnicodeIsAlphanumeric(codepoint_t codepoint);
bool KwUnicodeIsBlank(codepoint_t codepoint);
bool KwUnicodeIsControl(codepoint_t codepoint);
bool KwUnicodeIsGraphic(codepoint_t codepoint);
bool KwUnicodeIsPrintable(codepoint_t codepoint);
bool KwUnicodeIsIdentifierStart(codepoint_t codepoint);
bool KwUnicodeIsIdentifierContinue(codepoint_t codepoint);
bool KwUnicodeIsMark(codepoint_t codepoint);         // in the combining-mark table
bool KwUnicodeBreaksAnywhere(codepoint_t codepoint); // in the break-anywhere table
// True when a grapheme cluster boundary lies between the code points left and right.
bool KwUnicodeIsGraphemeClusterBoundary(codepoint_t left, codepoint_t right);

// Surrogates.
codepoint_t KwUnicodeSurrogatesToCodepoint(unichar_t lead, unichar_t trail);
// Below 0x10000: r_units[0] is the unit itself, false. Otherwise the pair in r_units, true.
bool KwUnicodeCodepointToSurrogates(codepoint_t codepoint, unichar_t (&r_units)[2]);

// The native character set (Windows-1252).
codepoint_t KwUnicodeNativeCharToCodepoint(char_t native);
// True for the 27 code points of the Unicode-to-native table only: the caller maps code points
// below 0x100 outside 0x80-0x9F itself (and U+0081, U+008D, U+008F, U+0090, U+009D).
bool KwUnicodeCodepointToNativeChar(codepoint_t codepoint, char_t& r_native);
bool KwUnicodeComposeToNativeChar(codepoint_t base, codepoint_t mark, char_t& r_native);

// Line breaking: the 2-bit class of the break-restriction table, 0 when absent.
uint8_t KwUnicodeGetBreakRestriction(codepoint_t codepoint);
}

// Surrogate tests (inline conveniences, not part of the exported interface).
inline bool KwUnicodeIsLeadSurrogate(uint32_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}
inline bool KwUnicodeIsTrailSurrogate(uint32_t unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}
inline bool KwUnicodeIsSurrogate(uint32_t unit) {
    return unit >= 0xD800 && unit <= 0xDFFF;
}
