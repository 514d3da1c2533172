// Strings from bytes and to bytes in the text encodings the foundation understands.
#include "foundation-error.h"
#include "foundation-memory.h"
#include "foundation-string-encoding.h"
#include "string-encoding-internal.h"

#include <cstdlib>
#include <cstring>

namespace {
// How an encoding lays out its units: width in bytes and byte order.
struct UnitLayout {
    uindex_t width; // 2 or 4
    bool big_endian;
};
} // namespace

// The UTF-16 and UTF-32 encodings; false for the others.
static bool LayoutOf(KwStringEncoding encoding, UnitLayout& r_layout) {
    // The names without a byte order are little-endian. No byte order mark is looked for or added,
    // so one in the input is converted like any other unit.
    switch (encoding) {
    case kKwStringEncodingUTF16LE: case kKwStringEncodingUTF16: r_layout = {2, false}; return true;
    case kKwStringEncodingUTF16BE: r_layout = {2, true}; return true;
    case kKwStringEncodingUTF32LE: case kKwStringEncodingUTF32: r_layout = {4, false}; return true;
    case kKwStringEncodingUTF32BE: r_layout = {4, true}; return true;
    default: return false;
    }
}

// Reads one unit of the layout; bytes past the given count (a cut-off last group) read as zero.
static uint32_t ReadUnit(const uint8_t* bytes, uindex_t available, const UnitLayout& layout) {
    uint32_t value = 0;
    for (uindex_t i = 0; i < layout.width; i++) {
        // The index is tested before the byte is read, so a short group stays within the buffer. A
        // last big-endian UTF-32 group of 00 01 F6 reads as 0x0001F600. The byte is widened to 32
        // unsigned bits first, so a shift by 24 keeps its top bit.
        uint32_t byte = i < available ? bytes[i] : 0;
        uindex_t shift = layout.big_endian ? 8 * (layout.width - 1 - i) : 8 * i;
        value |= byte << shift;
    }
    return value;
}

// The inverse of ReadUnit: with width 2, 0x20AC is written as AC 20 in little-endian order and as
// 20 AC in big-endian order.
static void WriteUnit(uint32_t value, uint8_t* bytes, const UnitLayout& layout) {
    for (uindex_t i = 0; i < layout.width; i++) {
        uindex_t shift = layout.big_endian ? 8 * (layout.width - 1 - i) : 8 * i;
        bytes[i] = uint8_t(value >> shift);
    }
}

// Gathers the bits of all bytes in one value: a single byte from 0x80 up leaves the top bit set.
// No bytes at all count as ASCII.
static bool IsAscii(const uint8_t* bytes, uindex_t byte_count) {
    uint8_t any = 0;
    for (uindex_t i = 0; i < byte_count; i++)
        any |= bytes[i];
    return any < 0x80;
}

static bool CreateWithUTF8(const uint8_t* bytes, uindex_t byte_count, KwStringRef& r_string) {
    // ASCII is the same characters in every native encoding: no UTF-16 copy to make and narrow
    // (the process's arguments and environment, at every start, are nearly always ASCII).
    if (IsAscii(bytes, byte_count))
        return KwStringCreateWithNativeChars(bytes, byte_count, r_string);
    // The first pass applies the same dropping of invalid bytes as the second, so the array fits
    // exactly and the second pass never stops for lack of room.
    uindex_t unit_count = KwUTF8DecodeUnits(bytes, byte_count, nullptr, 0);
    unichar_t* units;
    if (!KwMemoryNewArray(unit_count, units))
        return false;
    KwUTF8DecodeUnits(bytes, byte_count, units, unit_count);
    bool created = KwStringCreateWithChars(units, unit_count, r_string);
    KwMemoryDeleteArray(units);
    return created;
}

// UTF-16: an odd last byte is ignored. UTF-32: a cut-off last group counts as a whole unit, and
// values beyond U+10FFFF, which name no character, are dropped like invalid UTF-8.
static bool CreateWithUnitLayout(const uint8_t* bytes, uindex_t byte_count, const UnitLayout& layout,
                                 KwStringRef& r_string) {
    // Seven bytes make three UTF-16 groups, with the last byte left out, but two UTF-32 groups,
    // the second holding three bytes.
    uindex_t group_count = layout.width == 2 ? byte_count / 2 : byte_count / 4 + (byte_count % 4 != 0);
    // A UTF-32 value may become two units.
    uint64_t capacity = uint64_t(group_count) * (layout.width == 2 ? 1 : 2);
    // The capacity is the worst case, worked out in 64 bits so that doubling cannot wrap, and must
    // be checked before it is narrowed for the allocation.
    if (capacity > kKwStringMaxLength)
        return KwErrorThrowOutOfMemory();
    unichar_t* units;
    if (!KwMemoryNewArray(uindex_t(capacity), units))
        return false;
    uindex_t unit_count = 0;
    for (uindex_t group = 0; group < group_count; group++) {
        // The group count keeps this offset below byte_count, so the subtraction for the remaining
        // bytes cannot wrap.
        uindex_t offset = group * layout.width;
        uint32_t value = ReadUnit(bytes + offset, byte_count - offset, layout);
        if (layout.width == 2) {
            // UTF-16 input already consists of string units, so surrogates are copied as they
            // come, paired or not.
            units[unit_count++] = unichar_t(value);
            continue;
        }
        if (value > 0x10FFFF)
            continue;
        unichar_t pair[2];
        uindex_t needed = KwStringCodepointToSurrogates(value, pair);
        for (uindex_t u = 0; u < needed; u++)
            units[unit_count++] = pair[u];
    }
    bool created = KwStringCreateWithChars(units, unit_count, r_string);
    // The units are only a working buffer here, freed whether or not the string was created.
    KwMemoryDeleteArray(units);
    return created;
}

// Reading treats both encodings alike, so bytes above 0x7F marked as ASCII are taken as native
// characters. Writing tells them apart: ASCII output has "?" in their place.
static bool IsNativeEncoding(KwStringEncoding encoding) {
    return encoding == kKwStringEncodingAscii || encoding == kKwStringEncodingNative;
}

extern "C" bool KwStringCreateWithBytes(const uint8_t* bytes, uindex_t byte_count, KwStringEncoding encoding,
                                        bool, KwStringRef& r_string) {
    UnitLayout layout;
    bool has_layout = LayoutOf(encoding, layout);
    // An encoding that is not supported is refused before the input is looked at, so it fails even
    // for empty bytes.
    if (!IsNativeEncoding(encoding) && encoding != kKwStringEncodingUTF8 && !has_layout)
        return false;
    if (byte_count == 0 || bytes == nullptr) {
        r_string = KwValueRetain(kKwEmptyString);
        return true;
    }
    if (IsNativeEncoding(encoding))
        return KwStringCreateWithNativeChars(bytes, byte_count, r_string);
    if (encoding == kKwStringEncodingUTF8)
        return CreateWithUTF8(bytes, byte_count, r_string);
    return CreateWithUnitLayout(bytes, byte_count, layout, r_string);
}

// Takes ownership of the bytes only when it succeeds; after a failed conversion the caller must
// still free them. The buffer has to come from the malloc family, because the path that copies
// ends in std::free.
extern "C" bool KwStringCreateWithBytesAndRelease(uint8_t* bytes, uindex_t byte_count, KwStringEncoding encoding,
                                                  bool is_external_rep, KwStringRef& r_string) {
    // Native bytes are already the characters: the buffer becomes the string's own.
    if (IsNativeEncoding(encoding))
        return KwStringCreateWithNativeCharsAndRelease(bytes, byte_count, r_string);
    if (!KwStringCreateWithBytes(bytes, byte_count, encoding, is_external_rep, r_string))
        return false;
    std::free(bytes);
    return true;
}

bool KwStringCopyUnits(KwStringRef string_ref, unichar_t*& r_units, uindex_t& r_count) {
    const KwStringRecord* string = KwStringResolve(string_ref);
    unichar_t* units;
    if (!KwMemoryNewArray(string->length + 1, units))
        return false;
    // The buffer was sized from the resolved record, while the characters are fetched through the
    // reference; UINT32_MAX asks for all of them.
    r_count = KwStringGetChars(string_ref, 0, UINT32_MAX, units);
    r_units = units;
    return true;
}

bool KwStringCopyCodepoints(KwStringRef string_ref, uint32_t*& r_codepoints, uindex_t& r_count) {
    const KwStringRecord* string = KwStringResolve(string_ref);
    uint32_t* codepoints;
    if (!KwMemoryNewArray(string->length + 1, codepoints))
        return false;
    // Each native character is exactly one code point, so the array is already the right size and
    // needs no shrinking.
    if (KwStringRecordIsNative(string)) {
        const char_t* chars = KwStringNativeChars(string);
        for (uindex_t i = 0; i < string->length; i++)
            codepoints[i] = KwStringNativeCharToUnit(chars[i]);
        r_codepoints = codepoints;
        r_count = string->length;
        return true;
    }

    const unichar_t* units = KwStringUnicodeChars(string);
    uindex_t count = 0;
    for (uindex_t i = 0; i < string->length; i++) {
        unichar_t unit = units[i];
        bool has_next = i + 1 < string->length;
        // The units D83D DE00 become U+1F600, while D83D 0041 fails the whole conversion. A high
        // surrogate in the last position has no next unit to check and is kept as its own value,
        // as is a low surrogate without a high one before it.
        if (KwUnicodeIsLeadSurrogate(unit) && has_next) {
            if (!KwUnicodeIsTrailSurrogate(units[i + 1])) {
                KwMemoryDeleteArray(codepoints);
                return false;
            }
            codepoints[count++] = KwUnicodeSurrogatesToCodepoint(unit, units[i + 1]);
            // Steps over the low half, which the code point just stored already covers.
            i++;
            continue;
        }
        codepoints[count++] = unit;
    }
    // Pairs took two units each: give back the room they freed, keeping the zero after the last.
    uindex_t shrunk_count = count + 1;
    uindex_t allocated = string->length + 1;
    // For "a" and one pair, 3 units were given 4 places; 2 code points and the zero need 3.
    // Without pairs the two sizes are equal and nothing is reallocated.
    if (shrunk_count < allocated && !KwMemoryReallocateArray(shrunk_count, codepoints, allocated)) {
        KwMemoryDeleteArray(codepoints);
        return false;
    }
    r_codepoints = codepoints;
    r_count = count;
    return true;
}

// Chooses between the two one-byte conversions; the buffer they allocate is passed on to the
// caller without another copy.
static bool ConvertToNativeBytes(KwStringRef string, bool ascii, uint8_t*& r_bytes, uindex_t& r_byte_count) {
    char_t* chars;
    uindex_t count;
    if (!(ascii ? KwStringConvertToAscii(string, chars, count) : KwStringConvertToNative(string, chars, count)))
        return false;
    r_bytes = chars;
    r_byte_count = count;
    return true;
}

static bool ConvertToUTF8Bytes(KwStringRef string, uint8_t*& r_bytes, uindex_t& r_byte_count) {
    char* utf8;
    if (!KwStringConvertToUTF8(string, utf8, r_byte_count))
        return false;
    r_bytes = reinterpret_cast<uint8_t*>(utf8);
    return true;
}

// Lays the values (units or code points) out in the layout's width and byte order.
template <typename Value>
static bool WriteLayout(const Value* values, uindex_t count, const UnitLayout& layout, uint8_t*& r_bytes,
                        uindex_t& r_byte_count) {
    // The size is computed in 64 bits because four bytes per value can pass the 32-bit range:
    // 1073741824 code points would need 4294967296 bytes, which wraps to zero.
    uint64_t byte_count = uint64_t(count) * layout.width;
    if (byte_count > UINT32_MAX - 1)
        return KwErrorThrowOutOfMemory();
    uint8_t* bytes;
    // The array holds the units alone, with no spare element for a terminator, so callers depend
    // on the byte count.
    if (!KwMemoryNewArray(uindex_t(byte_count), bytes))
        return false;
    for (uindex_t i = 0; i < count; i++)
        WriteUnit(values[i], bytes + size_t(i) * layout.width, layout);
    r_bytes = bytes;
    r_byte_count = uindex_t(byte_count);
    return true;
}

// The width decides what is laid out. UTF-16 takes the string's units unchanged, lone surrogates
// included. UTF-32 needs whole code points, so it also fails where a high surrogate is followed by
// something other than a low one.
static bool ConvertToLayout(KwStringRef string, const UnitLayout& layout, uint8_t*& r_bytes,
                            uindex_t& r_byte_count) {
    uindex_t count;
    bool written;
    if (layout.width == 2) {
        unichar_t* units;
        if (!KwStringCopyUnits(string, units, count))
            return false;
        written = WriteLayout(units, count, layout, r_bytes, r_byte_count);
        // The copy is released after writing, whether or not that succeeded; the result has a
        // buffer of its own.
        KwMemoryDeleteArray(units);
    } else {
        uint32_t* codepoints;
        if (!KwStringCopyCodepoints(string, codepoints, count))
            return false;
        written = WriteLayout(codepoints, count, layout, r_bytes, r_byte_count);
        KwMemoryDeleteArray(codepoints);
    }
    return written;
}

// The inverse of KwStringCreateWithBytes for the same set of encodings. On success the caller owns
// the new buffer, and the string itself is not released.
extern "C" bool KwStringConvertToBytes(KwStringRef string, KwStringEncoding encoding, bool, uint8_t*& r_bytes,
                                       uindex_t& r_byte_count) {
    if (IsNativeEncoding(encoding))
        return ConvertToNativeBytes(string, encoding == kKwStringEncodingAscii, r_bytes, r_byte_count);
    if (encoding == kKwStringEncodingUTF8)
        return ConvertToUTF8Bytes(string, r_bytes, r_byte_count);
    UnitLayout layout;
    // Reached only for encodings that are neither native nor UTF-8, so anything without a unit
    // layout is unsupported.
    if (!LayoutOf(encoding, layout))
        return false;
    return ConvertToLayout(string, layout, r_bytes, r_byte_count);
}
