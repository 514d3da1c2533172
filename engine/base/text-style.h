// The text-style word, its element names, style lists and the compact font style fonts are keyed by.
#pragma once

#include "foundation.h"

#include <cstdint>

// The text-style word: the weight code in bits 0-3 and the width code in bits 4-7 (5 is "medium"
// and "normal"), then one bit for each flag. Plain is 0x55; the empty style list gives 0.
enum KwTextStyleBits : uint16_t {
    kKwTextStyleWeightMask = 0x000F,
    kKwTextStyleWidthMask = 0x00F0,
    kKwTextStyleItalic = 0x0100,
    kKwTextStyleOblique = 0x0200,
    kKwTextStyleBox = 0x0400,
    kKwTextStyleThreeDBox = 0x0800,
    kKwTextStyleUnderline = 0x1000,
    kKwTextStyleStrikeout = 0x2000,
    kKwTextStyleLink = 0x4000,
    kKwTextStylePlain = 0x0055,
};

// Weight and width codes with a meaning of their own.
inline constexpr uint16_t kKwTextStyleWeightMedium = 5, kKwTextStyleWeightBold = 7;
inline constexpr uint16_t kKwTextStyleWidthCondensed = 3, kKwTextStyleWidthNormal = 5,
                          kKwTextStyleWidthExpanded = 7;

// The compact font style of a font's key: 8 bits.
enum KwFontStyleBits : uint8_t {
    kKwFontStyleBold = 0x01,      // weight code above medium: demibold counts
    kKwFontStyleItalic = 0x02,
    kKwFontStyleOblique = 0x04,
    kKwFontStyleExpanded = 0x08,  // width code 6 or more
    kKwFontStyleCondensed = 0x10, // width code below 5
    kKwFontStylePrinter = 0x20,   // set by the callers that make printer fonts
};

// The style elements that chunk and object properties test and set one at a time.
enum KwTextStyleType : uint8_t {
    kKwTextStyleTypeBold = 1,
    kKwTextStyleTypeCondensed = 2,
    kKwTextStyleTypeExpanded = 3,
    kKwTextStyleTypeItalic = 4,
    kKwTextStyleTypeOblique = 5,
    kKwTextStyleTypeBox = 6,
    kKwTextStyleTypeThreeDBox = 7,
    kKwTextStyleTypeUnderline = 8,
    kKwTextStyleTypeStrikeout = 9,
    kKwTextStyleTypeLink = 10, // also "group"
};

// The attributes whose values have a text form of their own.
enum KwTextAttribute : uint8_t {
    kKwTextAttributeTextAlign,
    kKwTextAttributeTextStyle,
};

uint8_t KwTextStyleToFontStyle(uint16_t style);
// The text-style word a font's compact style stands for (its printer bit aside): condensed wins
// over expanded.
uint16_t KwTextStyleFromFontStyle(uint8_t font_style);

inline uint16_t KwTextStyleGetWeight(uint16_t style) {
    return style & kKwTextStyleWeightMask;
}
inline uint16_t KwTextStyleGetWidth(uint16_t style) {
    return (style & kKwTextStyleWidthMask) >> 4;
}
// The code's name; "undefined" for 0 and for codes above 9.
const char* KwTextStyleGetWeightName(uint16_t style);
const char* KwTextStyleGetWidthName(uint16_t style);
// "italic", else "oblique", else the empty text.
const char* KwTextStyleGetSlantName(uint16_t style);
// The first name of the ten that the name equals, caselessly after normalisation, stored as the
// code; false, the word untouched, when none does.
bool KwTextStyleSetWeightFromName(uint16_t& x_style, KwStringRef name);
bool KwTextStyleSetWidthFromName(uint16_t& x_style, KwStringRef name);

// The element a name stands for; an unknown name lists error 346 with the name and answers false.
bool KwTextStyleTypeFromName(KwStringRef name, KwTextStyleType& r_type);
bool KwTextStyleHasType(uint16_t style, uint32_t type);
// Any other type leaves the word as it is.
void KwTextStyleSetType(uint16_t& x_style, uint32_t type, bool on);

// For textStyle, a comma-separated style list to the word: false, with error 346 listed for the
// whole text, at the first item that names nothing (the word keeps what came before it). Any
// other attribute has no text form and answers false.
bool KwTextAttributeParse(KwTextAttribute attribute, KwStringRef text, uint16_t& r_value);
// The value's text: the style list of the word, or the name of an alignment held in bits 9-10.
// The previous text is released.
bool KwTextAttributeFormat(KwTextAttribute attribute, uint16_t value, KwStringRef& x_text);

// Moves the index past the white space there, stopping at the string's end.
void KwStringSkipWhitespace(KwStringRef string, uindex_t& x_index);
