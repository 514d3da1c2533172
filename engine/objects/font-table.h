// The logical font table: the distinct fonts a stack file refers to by 16-bit index.
#pragma once

#include "system/io-primitives.h"

// Bit 15 of an entry's size word: the font is used by Unicode text.
constexpr uint16_t kKwLogicalFontUnicode = 0x8000;
// The index find answers on an empty table, and what an index past the count reads as.
constexpr uint16_t kKwLogicalFontNone = 0xFFFF;

struct KwLogicalFontEntry {
    KwNameRef name; // one reference held by the table
    uint16_t style; // text-style word: weight in bits 0-3, width in bits 4-7, then style bits
    uint16_t size;  // the size in the low 15 bits, kKwLogicalFontUnicode in bit 15
};

// One global table; an index is an entry's position from 0. Invariant: count <= capacity, every
// entry below count has a name.
struct KwLogicalFontTable {
    KwLogicalFontEntry* entries;
    uint32_t count;
    uint32_t capacity;
};

const KwLogicalFontTable& KwLogicalFontTableGet();

void KwLogicalFontTableInit();  // empty
void KwLogicalFontTableClear(); // releases every name and frees the entries

// The entry at the index, its name lent; an index at or past the count reads as Helvetica, 14,
// style 0x55 (normal weight and width), no Unicode flag.
void KwLogicalFontTableLookup(uint16_t index, KwNameRef& r_name, uint16_t& r_style,
                              uint16_t& r_size, bool& r_unicode);
// The first entry equal in name (exact spelling), style, size and Unicode flag; without it, a new
// one when add is set, else the last entry's index (kKwLogicalFontNone when empty). When the table
// cannot grow the answer is kKwLogicalFontNone, which reads as the default font.
uint16_t KwLogicalFontTableFindOrAdd(KwNameRef name, uint16_t style, uint16_t size, bool unicode,
                                     bool add);
uint16_t KwLogicalFontTableFind(KwNameRef name, uint16_t style, uint16_t size, bool unicode);

// File form: u16 count, then per entry u16 size (15 bits), u16 style and the name as a string of
// width 2, Unicode-aware from version 7000; a Unicode entry's name is stored as "<name>,unicode".
// Loading replaces the table; on a failed read it keeps the entries read before it.
KwIOStatus KwLogicalFontTableLoad(KwFileHandle* handle, uint32_t version);
KwIOStatus KwLogicalFontTableSave(KwFileHandle* handle, uint32_t version);

class KwObject;
// Empties the table and fills it with the font of every object of the tree whose record refers
// to the table, then the fonts of the object's text blocks, so that a save finds each of them.
void KwLogicalFontTableBuild(KwObject* object, uint32_t part);
