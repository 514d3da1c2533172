// SHA-1 message digest (FIPS 180-1), incremental over byte buffers.
#include "base/sha1.h"
#include "base/digest-blocks.h"

namespace {

// n must be 1 to 31, since a shift by 32 is undefined for a 32-bit value; the calls here pass 1, 5
// and 30.
uint32_t RotateLeft(uint32_t x, unsigned n) {
    return (x << n) | (x >> (32 - n));
}

void Transform(uint32_t state[5], const uint8_t block[64]) {
    uint32_t w[80];
    // The bytes are read high byte first by shifts, so the result does not depend on the host's
    // byte order.
    for (int i = 0; i < 16; i++)
        w[i] = uint32_t(block[4 * i]) << 24 | uint32_t(block[4 * i + 1]) << 16 |
               uint32_t(block[4 * i + 2]) << 8 | uint32_t(block[4 * i + 3]);
    for (int i = 16; i < 80; i++)
        w[i] = RotateLeft(w[i - 3] ^ w[i - 8] ^ w[i - 14] ^ w[i - 16], 1);
    uint32_t a = state[0], b = state[1], c = state[2], d = state[3], e = state[4];
    for (int i = 0; i < 80; i++) {
        uint32_t f, k;
        if (i < 20) {
            f = (b & c) | (~b & d);
            k = 0x5A827999;
        } else if (i < 40) {
            f = b ^ c ^ d;
            k = 0x6ED9EBA1;
        } else if (i < 60) {
            f = (b & c) | (b & d) | (c & d);
            k = 0x8F1BBCDC;
        } else {
            f = b ^ c ^ d;
            k = 0xCA62C1D6;
        }
        // The sum wraps modulo 2^32, as the digest requires. It reads all five old values, so it
        // comes before they move along.
        uint32_t t = RotateLeft(a, 5) + f + e + k + w[i];
        e = d;
        d = c;
        c = RotateLeft(b, 30);
        b = a;
        a = t;
    }
    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
    state[4] += e;
}

} // namespace

void KwSHA1Init(KwSHA1Context& x_context) {
    x_context.state[0] = 0x67452301;
    x_context.state[1] = 0xEFCDAB89;
    x_context.state[2] = 0x98BADCFE;
    x_context.state[3] = 0x10325476;
    x_context.state[4] = 0xC3D2E1F0;
    x_context.bits[0] = x_context.bits[1] = 0;
}

void KwSHA1Append(KwSHA1Context& x_context, const void* bytes, uint32_t count) {
    KwDigestAppendBlocks(x_context.bits, x_context.buffer, bytes, count,
                         [&](const uint8_t* block) { Transform(x_context.state, block); });
}

void KwSHA1Finish(KwSHA1Context& x_context, uint8_t r_digest[20]) {
    uint8_t length_bytes[8];
    // Taken before the padding, because each append moves the bit count on. The high word goes
    // first: a message of 3 bytes has 24 bits, so the last byte is 0x18 and the other seven are 0.
    for (int i = 0; i < 8; i++)
        length_bytes[i] = uint8_t(x_context.bits[1 - i / 4] >> (8 * (3 - i % 4)));
    // One 0x80 byte, then zeros up to 8 bytes short of a block end: 3 message bytes take 53 of
    // padding, and the length fills the 64.
    static const uint8_t kPadding[64] = {0x80};
    KwSHA1Append(x_context, kPadding, KwDigestPaddingLength(x_context.bits));
    KwSHA1Append(x_context, length_bytes, 8);
    // High byte first again: byte 5 is state[1] >> 16.
    for (int i = 0; i < 20; i++)
        r_digest[i] = uint8_t(x_context.state[i / 4] >> (8 * (3 - i % 4)));
}
