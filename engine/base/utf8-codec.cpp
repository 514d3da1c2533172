// The engine's UTF-8 codec: lenient decoding that skips what it cannot read, and encoding that
// keeps lone surrogates as three-byte sequences.
#include "base/utf8-codec.h"

#include <cstring>

// Converts between UTF-8 and UTF-16 in two layers. KwUTF8Decode and KwUTF8Encode work over caller
// buffers and run the same loop whether they measure or write, so a measuring pass gives exactly
// the size that a writing pass over the same input fills. The allocating functions below rest on
// that: they measure, allocate room for the result and a terminator, convert, then terminate. The
// caller owns the buffer they hand back, and their outputs are set only on success.
static bool IsContinuation(uint8_t byte) {
    return (byte & 0xC0) == 0x80;
}

// The length of the sequence a lead byte starts (0: none), and the bits of the lead it keeps.
static uint32_t SequenceLength(uint8_t lead) {
    // Continuation bytes (0x80 to 0xBF) cannot start a sequence, and no lead of 0xF8 or above is
    // accepted, so both give 0.
    return lead < 0x80   ? 1
           : lead < 0xC0 ? 0
           : lead < 0xE0 ? 2
           : lead < 0xF0 ? 3
           : lead < 0xF8 ? 4
                         : 0;
}

// Indexed by sequence length. Entry 0 only fills the place, since Sequence returns before using it
// for length 0.
static const uint8_t kLeadBits[5] = {0, 7, 5, 4, 3};

// The code point of a sequence of length bytes; false when it is cut off or a continuation byte
// is missing.
static bool Sequence(const uint8_t* bytes, uint32_t left, uint32_t length, uint32_t& r_codepoint) {
    // The length is tested against the bytes left before any continuation byte is read, so a
    // sequence cut off by the end of the input is never read past it.
    if (length == 0 || left < length)
        return false;
    // For E2 82 AC the length is 3, so the mask is 0x0F and the lead gives 2; the next bytes add
    // six bits each: 0x82, then 0x20AC.
    uint32_t codepoint = bytes[0] & ((1u << kLeadBits[length]) - 1);
    for (uint32_t i = 1; i < length; i++) {
        if (!IsContinuation(bytes[i]))
            return false;
        codepoint = (codepoint << 6) | (bytes[i] & 0x3F);
    }
    r_codepoint = codepoint;
    return true;
}

uint32_t KwUTF8Decode(const uint8_t* bytes, uint32_t byte_count, unichar_t* units,
                      uint32_t capacity) {
    // A zero capacity also means measuring, so a caller with a real but empty buffer gets the full
    // size needed, not 0.
    bool measuring = units == nullptr || capacity == 0;
    uint32_t produced = 0; // units
    for (uint32_t at = 0; at < byte_count;) {
        uint32_t length = SequenceLength(bytes[at]), codepoint;
        if (!Sequence(bytes + at, byte_count - at, length, codepoint)) {
            // Only one byte is passed over, whatever length the lead promised, so good text after
            // a broken sequence survives: in E2 41 the E2 is dropped and 41 still decodes as "A".
            at += 1; // skipped, producing nothing
            continue;
        }
        uint32_t needed = codepoint > 0xFFFF ? 2 : 1;
        // Capacity is in bytes while produced counts units, hence the doubling, done in 64 bits so
        // that it cannot wrap. A pair is tested as a whole and is never split at the buffer's end.
        if (!measuring && (uint64_t(produced) + needed) * 2 > capacity)
            break;
        if (!measuring) {
            if (needed == 2) {
                // U+1F600 less 0x10000 is 0xF600, whose top bits give 0x3D and so D83D. The low
                // ten bits, 0x200, are not changed by the subtraction, so the second unit can take
                // them straight from the code point: DE00.
                units[produced] = unichar_t(0xD800 + ((codepoint - 0x10000) >> 10));
                units[produced + 1] = unichar_t(0xDC00 + (codepoint & 0x3FF));
            } else {
                units[produced] = unichar_t(codepoint);
            }
        }
        produced += needed;
        at += length;
    }
    return produced * 2;
}

uint32_t KwUTF8Encode(const unichar_t* units, uint32_t length, uint8_t* bytes, uint32_t capacity) {
    bool measuring = bytes == nullptr || capacity == 0;
    // Length is in bytes, so an odd last byte is ignored.
    uint32_t count = length / 2, produced = 0;
    for (uint32_t at = 0; at < count;) {
        uint32_t codepoint = units[at], consumed = 1;
        // A high surrogate is joined only with a low one right after it. Any other surrogate stays
        // a code point by itself and takes the three-byte branch below.
        if (codepoint >= 0xD800 && codepoint <= 0xDBFF && at + 1 < count &&
            units[at + 1] >= 0xDC00 && units[at + 1] <= 0xDFFF) {
            // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
            codepoint = 0x10000 + ((codepoint - 0xD800) << 10) + (units[at + 1] - 0xDC00);
            consumed = 2;
        }
        // The sequence is built here first because its size must be known before it can be tested
        // against the room left; the buffer never receives part of one.
        uint8_t sequence[4];
        uint32_t size;
        if (codepoint < 0x80) {
            sequence[0] = uint8_t(codepoint), size = 1;
        } else if (codepoint < 0x800) {
            sequence[0] = uint8_t(0xC0 | (codepoint >> 6)),
            sequence[1] = uint8_t(0x80 | (codepoint & 0x3F)), size = 2;
        } else if (codepoint <= 0xFFFF) {
            sequence[0] = uint8_t(0xE0 | (codepoint >> 12)),
            sequence[1] = uint8_t(0x80 | ((codepoint >> 6) & 0x3F));
            sequence[2] = uint8_t(0x80 | (codepoint & 0x3F)), size = 3;
        } else {
            sequence[0] = uint8_t(0xF0 | (codepoint >> 18)),
            sequence[1] = uint8_t(0x80 | ((codepoint >> 12) & 0x3F));
            sequence[2] = uint8_t(0x80 | ((codepoint >> 6) & 0x3F)),
            sequence[3] = uint8_t(0x80 | (codepoint & 0x3F));
            size = 4;
        }
        if (!measuring) {
            if (uint64_t(produced) + size > capacity)
                break;
            memcpy(bytes + produced, sequence, size);
        }
        produced += size;
        at += consumed;
    }
    return produced;
}

bool KwUTF8ToWideCString(const char* utf8, unichar_t*& r_units, uint32_t& r_length) {
    auto* bytes = reinterpret_cast<const uint8_t*>(utf8);
    uint32_t count = uint32_t(strlen(utf8));
    uint32_t needed = KwUTF8Decode(bytes, count, nullptr, 0);
    void* block;
    // The two extra bytes hold the zero unit, which the needed size does not count.
    if (!KwMemoryAllocate(size_t(needed) + 2, block))
        return false;
    auto* units = static_cast<unichar_t*>(block);
    uint32_t produced = needed != 0 ? KwUTF8Decode(bytes, count, units, needed) : 0;
    units[produced / 2] = 0;
    r_units = units;
    // The length handed back is in units and leaves out the terminator.
    r_length = produced / 2;
    return true;
}

bool KwWideToUTF8CString(const unichar_t* units, uint32_t count, char*& r_utf8) {
    // The encoder takes bytes, the caller counts units.
    uint32_t length = count * 2;
    uint32_t needed = KwUTF8Encode(units, length, nullptr, 0);
    void* block;
    if (!KwMemoryAllocate(size_t(needed) + 1, block))
        return false;
    auto* bytes = static_cast<uint8_t*>(block);
    uint32_t produced = needed != 0 ? KwUTF8Encode(units, length, bytes, needed) : 0;
    bytes[produced] = 0;
    r_utf8 = static_cast<char*>(block);
    return true;
}

bool KwWideCStringToUTF8CString(const unichar_t* wide, char*& r_utf8) {
    if (wide == nullptr)
        return false;
    uint32_t count = 0;
    while (wide[count] != 0)
        count++;
    return KwWideToUTF8CString(wide, count, r_utf8);
}
