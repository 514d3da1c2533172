// The attribute record of a paragraph, its flags, and the list styles and list labels.
#pragma once

#include "foundation.h"

#include <cstdint>

// Which attributes a paragraph sets: the low 20 bits of the record's first word (stored files
// carry the same values).
enum KwParagraphAttributeFlags : uint32_t {
    kKwParagraphAttrTextAlign = 0x1,
    kKwParagraphAttrListStyle = 0x2, // with the depth
    kKwParagraphAttrFirstIndent = 0x4,
    kKwParagraphAttrLeftIndent = 0x8,
    kKwParagraphAttrRightIndent = 0x10,
    kKwParagraphAttrSpaceAbove = 0x20,
    kKwParagraphAttrSpaceBelow = 0x40,
    kKwParagraphAttrTabStops = 0x80,
    kKwParagraphAttrBackgroundColor = 0x100,
    kKwParagraphAttrBorderWidth = 0x200,
    kKwParagraphAttrListIndent = 0x400, // shares the indent member with the first indent
    kKwParagraphAttrHGrid = 0x800,
    kKwParagraphAttrVGrid = 0x1000,
    kKwParagraphAttrBorderColor = 0x2000,
    kKwParagraphAttrDontWrap = 0x4000,
    kKwParagraphAttrPadding = 0x8000,
    kKwParagraphAttrHidden = 0x10000,
    kKwParagraphAttrMetadata = 0x20000,
    kKwParagraphAttrListIndex = 0x40000,
    kKwParagraphAttrTabAlign = 0x80000,
    kKwParagraphAttrAll = 0xFFFFF,
};

// Bits of the record's bit-set byte, each meaningful with its flag.
enum : uint8_t {
    kKwParagraphBitVGrid = 0x1,
    kKwParagraphBitHGrid = 0x2,
    kKwParagraphBitDontWrap = 0x4,
    kKwParagraphBitHidden = 0x8,
};

enum KwListStyle : uint8_t {
    kKwListStyleNone = 0,
    kKwListStyleDisc = 1,
    kKwListStyleCircle = 2,
    kKwListStyleSquare = 3,
    kKwListStyleDecimal = 4,
    kKwListStyleLowerLatin = 5,
    kKwListStyleUpperLatin = 6,
    kKwListStyleLowerRoman = 7,
    kKwListStyleUpperRoman = 8,
    kKwListStyleSkip = 9, // a list paragraph that shows no label and is not counted
};

// Created by the first attribute set on a paragraph. A record without flags reads as no record.
// The first word packs the flags (bits 0-19), the alignment (20-21), the list style (22-25) and
// the list depth minus one (26-29).
struct KwParagraphAttributes {
    uint32_t word = 0;
    uint8_t bits = 0;
    uint8_t border_width = 0;
    uint8_t padding = 0;
    int16_t indent = 0; // the first indent, or the list indent (its magnitude counts)
    int16_t left_indent = 0;
    int16_t right_indent = 0;
    int16_t space_above = 0; // 0 to 32767
    int16_t space_below = 0; // 0 to 32767
    uint16_t tab_stop_count = 0;
    uint16_t* tab_stops = nullptr; // owned
    uint16_t list_index = 0;       // 1 to 65535
    uint32_t background_color = 0; // 0xFFRRGGBB; the low 24 bits are read
    uint32_t border_color = 0;
    KwStringRef metadata = nullptr; // owned
    uint16_t tab_alignment_count = 0;
    uint32_t* tab_alignments = nullptr; // owned: 0 left, 1 center, 2 right

    uint32_t flags() const { return word & kKwParagraphAttrAll; }
    bool has(uint32_t flag) const { return (word & flag) != 0; }
};

// Field layout of the packed word.
inline constexpr unsigned kKwParagraphTextAlignShift = 20, kKwParagraphListStyleShift = 22,
                          kKwParagraphListDepthShift = 26;
inline constexpr uint32_t kKwParagraphTextAlignMask = 0x3u << kKwParagraphTextAlignShift,
                          kKwParagraphListStyleMask = 0xFu << kKwParagraphListStyleShift,
                          kKwParagraphListDepthMask = 0xFu << kKwParagraphListDepthShift;

// A deep copy (arrays and metadata); null when memory runs out.
KwParagraphAttributes* KwParagraphAttributesCopy(const KwParagraphAttributes& source);
// Frees the arrays, the metadata and the record; null is ignored.
void KwParagraphAttributesFree(KwParagraphAttributes* attributes);

// The label of a numbered paragraph (styles 4 to 8) showing the number: "12.", "IV.", "aa.".
// Roman numerals stop growing at 4000; the number 0 gives "." for the letters and numerals.
bool KwListLabelFormat(uint8_t style, uint32_t number, KwStringRef& r_label);
// The bullet of styles 1 to 3, or the native bullet character when asked for a native one.
unichar_t KwListBulletChar(uint8_t style, bool native);
