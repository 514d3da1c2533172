// The UTF-8 codec under every conversion between strings and UTF-8 bytes.
#include "string-encoding-internal.h"

// Converts between UTF-8 bytes and UTF-16 units, checking input one sequence at a time when
// decoding and joining surrogate pairs when encoding. Both directions run the same loop with or
// without an output buffer, so a first call can measure and a second can fill a buffer of exactly
// that size. Lone surrogates pass both ways as three-byte sequences, so units that are not
// well-formed UTF-16 survive a round trip.
static bool IsContinuation(uint8_t byte) {
    return (byte & 0xC0) == 0x80;
}

// The sequence starting at the first byte: its length and value, or 0 when it is not a valid one.
// Each length has a least value, so over-long forms ("C0 AF" for "/") are refused.
static uindex_t DecodeSequence(const uint8_t* bytes, uindex_t remaining, codepoint_t& r_value) {
    // The first byte is read before any check, so the caller must pass at least one remaining
    // byte.
    uint8_t lead = bytes[0];
    if (lead < 0x80) {
        r_value = lead;
        return 1;
    }
    uindex_t length;
    codepoint_t value;
    codepoint_t least;
    if ((lead & 0xE0) == 0xC0) {
        length = 2, value = lead & 0x1F, least = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, value = lead & 0x0F, least = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, value = lead & 0x07, least = 0x10000;
    } else {
        // A continuation byte (80 to BF) or a lead from F8 up ends here.
        return 0;
    }
    // This must come before the loop, which would otherwise read past the end of a sequence cut
    // short.
    if (remaining < length)
        return 0;
    // Each continuation byte adds six bits: E2 82 AC starts as 2, becomes 0x82, then 0x20AC.
    for (uindex_t i = 1; i < length; i++) {
        if (!IsContinuation(bytes[i]))
            return 0;
        value = (value << 6) | (bytes[i] & 0x3F);
    }
    if (value < least || value > 0x10FFFF)
        return 0;
    r_value = value;
    return length;
}

uindex_t KwUTF8DecodeUnits(const uint8_t* bytes, uindex_t byte_count, unichar_t* r_units, uindex_t unit_capacity) {
    uindex_t unit_count = 0;
    for (uindex_t i = 0; i < byte_count;) {
        codepoint_t value;
        uindex_t length = DecodeSequence(bytes + i, byte_count - i, value);
        if (length == 0) {
            // Only one byte is skipped, so valid text right after a broken sequence is kept: E2 82
            // 41 loses two bytes and still yields "A".
            i++;
            continue;
        }
        unichar_t units[2];
        uindex_t needed = KwStringCodepointToSurrogates(value, units);
        if (r_units != nullptr) {
            // The count never exceeds the capacity, so this subtraction cannot wrap, and a
            // surrogate pair is written whole or not at all.
            if (unit_capacity - unit_count < needed)
                break;
            for (uindex_t u = 0; u < needed; u++)
                r_units[unit_count + u] = units[u];
        }
        unit_count += needed;
        i += length;
    }
    return unit_count;
}

uint64_t KwUTF8EncodeUnits(const unichar_t* units, uindex_t unit_count, uint8_t* r_bytes, uint64_t byte_capacity) {
    uint64_t byte_count = 0;
    for (uindex_t i = 0; i < unit_count; i++) {
        codepoint_t value = units[i];
        if (KwUnicodeIsLeadSurrogate(units[i]) && i + 1 < unit_count && KwUnicodeIsTrailSurrogate(units[i + 1])) {
            value = KwUnicodeSurrogatesToCodepoint(units[i], units[i + 1]);
            i++;
        }
        uint8_t encoded[4];
        uindex_t length;
        if (value < 0x80) {
            encoded[0] = uint8_t(value), length = 1;
        } else if (value < 0x800) {
            encoded[0] = uint8_t(0xC0 | value >> 6), length = 2;
        } else if (value < 0x10000) {
            encoded[0] = uint8_t(0xE0 | value >> 12), length = 3;
        } else {
            encoded[0] = uint8_t(0xF0 | value >> 18), length = 4;
        }
        // The remaining bytes take six bits each, highest first: for U+20AC the shifts are 6 and
        // 0, giving 82 and AC after the lead E2.
        for (uindex_t b = 1; b < length; b++)
            encoded[b] = uint8_t(0x80 | ((value >> (6 * (length - 1 - b))) & 0x3F));
        if (r_bytes != nullptr) {
            if (byte_capacity - byte_count < length)
                break;
            for (uindex_t b = 0; b < length; b++)
                r_bytes[byte_count + b] = encoded[b];
        }
        byte_count += length;
    }
    return byte_count;
}
