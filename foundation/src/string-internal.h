// The string record, its flag bits and the machinery that every string module shares.
#pragma once

#include "foundation-memory.h"
#include "foundation-string.h"
#include "foundation-unicode.h"
#include "value-internal.h"

#include <array>
#include <cassert>
#include <cstring>
#include <type_traits>

// Flag bits in the low byte of the value flags.
enum : uint32_t {
    kKwStringFlagIndirect = 0x01,  // no characters of its own: shows the immutable target
    kKwStringFlagMutable = 0x02,   // editable in place
    kKwStringFlagUtf16 = 0x04,     // units are UTF-16; clear means native bytes
    kKwStringFlagBasic = 0x08,     // known: no surrogate pair
    kKwStringFlagAnalysed = 0x10,  // the analysis has settled basic, trivial and canBeNative
    kKwStringFlagTrivial = 0x20,   // known: one code unit per grapheme
    kKwStringFlagHasNumber = 0x40, // numeric_value is valid
    kKwStringFlagCanBeNative =
        0x80, // known: every character has a native form, no multi-unit grapheme
    kKwStringFlagMask = 0xFF,
    // Facts that hold for every native string; operations that leave a string native set them.
    kKwStringFlagsNativeFacts =
        kKwStringFlagBasic | kKwStringFlagTrivial | kKwStringFlagCanBeNative,
};

// Invariants:
// - A direct string's chars hold length units followed by one zero unit; capacity is the number
//   of units that fit before that terminator, or 0 when the buffer holds exactly the length.
// - An indirect string is mutable, has no chars, and holds one reference to its target, which is
//   an immutable direct string. Reads step to the target; edits first make the string direct.
// - A UTF-16 string without canBeNative holds a character that has no native form, unless it was
//   made by an edit that says otherwise; exact comparison with native text relies on it.
// - Short texts made with their units keep them in the record's own room (chars points at it), so
//   making and freeing one costs no allocation; such a record has capacity 0, and any growth moves
//   its units to the heap. Mutable strings made to grow always start on the heap.
constexpr size_t kKwStringInlineBytes = 32;

struct KwStringRecord : __KwString {
    uindex_t length;
    uindex_t capacity;
    KwStringRecord* target; // indirect strings only
    void* chars;            // char_t for native strings, unichar_t for UTF-16
    double numeric_value;
    alignas(unichar_t) uint8_t inline_units[kKwStringInlineBytes];
};

inline KwStringRecord* KwStringRecordOf(KwStringRef string) {
    return static_cast<KwStringRecord*>(string);
}

inline bool KwStringHasFlag(const KwStringRecord* string, uint32_t flag) {
    return (string->flags & flag) != 0;
}

inline void KwStringSetFlags(KwStringRecord* string, uint32_t flags) {
    string->flags |= flags;
}

inline void KwStringClearFlags(KwStringRecord* string, uint32_t flags) {
    string->flags &= ~flags;
}

// The string flags only, without the kind and interned bits.
inline uint32_t KwStringFlagsOf(const KwStringRecord* string) {
    return string->flags & kKwStringFlagMask;
}

// The record whose characters a string shows: its target when indirect, else itself.
inline KwStringRecord* KwStringResolve(KwStringRef string) {
    KwStringRecord* record = KwStringRecordOf(string);
    return KwStringHasFlag(record, kKwStringFlagIndirect) ? record->target : record;
}

inline bool KwStringRecordIsNative(const KwStringRecord* string) {
    return !KwStringHasFlag(string, kKwStringFlagUtf16);
}

// True when a high surrogate at the index is followed by a low one (index < length is checked).
inline bool KwStringRecordHasSurrogatePairAt(const KwStringRecord* string, uindex_t index) {
    if (KwStringRecordIsNative(string) || index >= string->length || index + 1 == string->length)
        return false;
    const unichar_t* units = static_cast<const unichar_t*>(string->chars);
    return KwUnicodeIsLeadSurrogate(units[index]) && KwUnicodeIsTrailSurrogate(units[index + 1]);
}

// Native, or marked as holding only characters with native forms.
inline bool KwStringRecordCanBeNative(const KwStringRecord* string) {
    return KwStringRecordIsNative(string) || KwStringHasFlag(string, kKwStringFlagCanBeNative);
}

inline char_t* KwStringNativeChars(const KwStringRecord* string) {
    assert(KwStringRecordIsNative(string));
    return static_cast<char_t*>(string->chars);
}

inline unichar_t* KwStringUnicodeChars(const KwStringRecord* string) {
    assert(!KwStringRecordIsNative(string));
    return static_cast<unichar_t*>(string->chars);
}

inline size_t KwStringUnitSize(const KwStringRecord* string) {
    return KwStringRecordIsNative(string) ? sizeof(char_t) : sizeof(unichar_t);
}

// Told when a string dies, is thawed in place or is about to be edited, so that the remembered
// positions of the chunk module and of the index mapping never name a string they do not hold or
// whose text has changed since. The texts they remember are read first, so that an edit of any
// other string (every append of a loop) costs three comparisons and no call.
void KwChunkForgetText(KwStringRef text);
void KwChunkForgetWalk(KwStringRef text);
void KwStringIndexForget(const KwStringRecord* string);
extern const void* g_kw_chunk_remembered_text;   // null when the chunk module remembers none
extern const void* g_kw_walk_remembered_text;    // the same for the callers' own walks
extern const void* g_kw_index_remembered_string; // the same for the index mapping

inline bool KwStringIsRemembered(const KwStringRecord* string) {
    return g_kw_chunk_remembered_text == string || g_kw_walk_remembered_text == string ||
           g_kw_index_remembered_string == string;
}

inline void KwStringForgetRemembered(KwStringRecord* string) {
    if (g_kw_chunk_remembered_text == string)
        KwChunkForgetText(string);
    if (g_kw_walk_remembered_text == string)
        KwChunkForgetWalk(string);
    if (g_kw_index_remembered_string == string)
        KwStringIndexForget(string);
}

// Makes an immutable native text of fewer than kKwStringInlineBytes characters, with one
// reference, in a zeroed record that lies in another value's block (kKwValueSharedBlockFlag).
void KwStringMakeShortNativeInBlock(KwStringRecord* record, const char_t* chars, uindex_t count);
// Told by a text made so as it dies; the name module owns every such block.
void KwNameBlockTextGone(KwStringRecord* text);

// A zeroed buffer for length units and the terminator.
bool KwStringAllocateChars(uindex_t length, size_t unit_size, void*& r_chars);

// Copies fewer than kKwStringInlineBytes bytes into a record's own room without a call: two moves
// of the widest size that fits, overlapping in the middle.
inline void KwStringCopyShortUnits(uint8_t* to, const void* from, size_t count) {
    static_assert(kKwStringInlineBytes <= 32);
    const uint8_t* bytes = static_cast<const uint8_t*>(from);
    auto copy_ends = [&](auto width) {
        std::memcpy(to, bytes, width);
        std::memcpy(to + count - width, bytes + count - width, width);
    };
    if (count >= 16)
        copy_ends(std::integral_constant<size_t, 16>());
    else if (count >= 8)
        copy_ends(std::integral_constant<size_t, 8>());
    else if (count >= 4)
        copy_ends(std::integral_constant<size_t, 4>());
    else if (count != 0) {
        to[0] = bytes[0];
        to[count / 2] = bytes[count / 2];
        to[count - 1] = bytes[count - 1];
    }
}

// Makes a zeroed record's own room its characters, holding the bytes of units (fewer than
// kKwStringInlineBytes); the zeroes after them are the terminator.
inline void KwStringFillShort(KwStringRecord* string, const void* units, size_t bytes) {
    string->chars = string->inline_units;
    KwStringCopyShortUnits(string->inline_units, units, bytes);
}

inline bool KwStringCharsAreInline(const KwStringRecord* string) {
    return string->chars == string->inline_units;
}

// Gives back a direct string's buffer unless it is the record's own room; chars is left dangling.
inline void KwStringFreeChars(KwStringRecord* string) {
    if (!KwStringCharsAreInline(string))
        KwMemoryDeallocate(string->chars);
}
// Gives a direct string a buffer of the byte size holding as much of its units as fits, as realloc
// does; units in the record's own room move to the heap. False with the string unchanged.
bool KwStringResizeChars(KwStringRecord* string, size_t bytes);
// Hands a direct string's units and capacity to a record that has none, leaving the source with
// no characters: a heap buffer moves, units in the record's own room are copied to the other's.
void KwStringMoveChars(KwStringRecord* from, KwStringRecord* to);

// The one range clamp of every string operation: start becomes min(start, length), the end
// min(start + count, length) without overflowing, the count the difference.
inline KwRange KwStringClampRange(uindex_t length, uindex_t start, uindex_t count) {
    if (start > length)
        start = length;
    uindex_t room = length - start;
    return {start, count < room ? count : room};
}

// A new record of a string kind that owns the given buffer (which may be null for an indirect or
// not-yet-filled record).
inline bool KwStringCreateRecord(uint32_t string_flags, void* chars, uindex_t length,
                                 uindex_t capacity, KwStringRecord*& r_string) {
    KwStringRecord* string;
    if (!KwValueCreateOfKind(kKwValueTypeCodeString, string))
        return false;
    KwStringSetFlags(string, string_flags);
    string->chars = chars;
    string->length = length;
    string->capacity = capacity;
    r_string = string;
    return true;
}
// A new direct string of the given form holding a copy of the units; mutable or not by the flags.
bool KwStringCreateRecordWithUnits(uint32_t string_flags, const void* units, uindex_t length,
                                   KwStringRecord*& r_string);

// The native character set. Bytes 0x80-0x9F map through the native table; every other byte, and
// the five bytes the table leaves undefined, are the code point of the same value.
unichar_t KwStringNativeCharToUnit(char_t native);
bool KwStringUnitToNativeChar(unichar_t unit, char_t& r_native);
char_t KwStringUnitToNativeCharOrQuestionMark(unichar_t unit);
void KwStringNativeCharsToUnits(const char_t* chars, uindex_t count, unichar_t* r_units);
// False at the first unit without a native form; the bytes before it are written.
bool KwStringUnitsToNativeChars(const unichar_t* units, uindex_t count, char_t* r_chars);
void KwStringUnitsToNativeCharsOrQuestionMarks(const unichar_t* units, uindex_t count,
                                               char_t* r_chars);

// The native case tables of the caseless byte-wise fast paths.
extern const std::array<char_t, 256> kKwStringNativeLowercase;
extern const std::array<char_t, 256> kKwStringNativeUppercase;
bool KwStringNativeIsCasedLetter(char_t native);

// Settles basic, trivial and canBeNative of a UTF-16 string (on the target of an indirect one).
void KwStringAnalyse(KwStringRef string);

// A mutable direct string hands its characters to a new immutable record and becomes indirect to
// it (holding its only reference). An empty string points at kKwEmptyString instead.
bool KwStringMakeIndirect(KwStringRecord* string);
// A mutable indirect string takes its target's characters (or a copy, when they are shared) and
// becomes direct again. Editing starts here.
bool KwStringMakeDirect(KwStringRecord* string);
// Converts a direct string from native bytes to UTF-16 units in place; the content is unchanged.
bool KwStringConvertToUnicode(KwStringRecord* string);

// Growth of a mutable direct string: opening a gap of count units at an index (the caller fills
// it) and closing one. The buffer grows in steps of 64 units and never shrinks here.
bool KwStringOpenGap(KwStringRecord* string, uindex_t at, uindex_t count);
void KwStringCloseGap(KwStringRecord* string, uindex_t at, uindex_t count);
