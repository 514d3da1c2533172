// MD5 message digest (RFC 1321), incremental over byte buffers.
#include "base/md5.h"
#include "base/digest-blocks.h"

#include <utility>

namespace {

// Computes a 16-byte digest by folding 64-byte blocks into four 32-bit state words. KwMD5Init must
// come first; KwMD5Append then hands bytes to KwDigestAppendBlocks with Transform as the block
// callback, and KwMD5Finish appends padding and length and writes the state out. Finishing alters
// the context, so it needs KwMD5Init again before a new message.
constexpr uint32_t kSines[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};

constexpr uint8_t kShifts[64] = {7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22,
                                 5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20,
                                 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23,
                                 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21};

uint32_t RotateLeft(uint32_t x, unsigned n) {
    // Holds for n from 1 to 31, since shifting a 32-bit word by 32 is undefined; kShifts stays
    // within 4 to 23.
    return (x << n) | (x >> (32 - n));
}

// One of the 64 steps, unrolled at compile time so that the four words stay in registers: step i
// updates word (4 - i % 4) % 4 from the three after it, mixed by the function of its round.
template <size_t I> inline void Step(uint32_t (&v)[4], const uint32_t (&words)[16]) {
    // The roles rotate instead of the values being moved: step 0 updates word 0 from 1, 2 and 3,
    // and step 1 updates word 3 from 0, 1 and 2.
    constexpr size_t A = (4 - I % 4) % 4, B = (A + 1) % 4, C = (A + 2) % 4, D = (A + 3) % 4;
    uint32_t f;
    size_t g;
    if constexpr (I < 16) {
        // A bitwise choice: where a bit of B is set the result takes C's bit, elsewhere D's.
        f = (v[B] & v[C]) | (~v[B] & v[D]);
        g = I;
    } else if constexpr (I < 32) {
        f = (v[D] & v[B]) | (~v[D] & v[C]);
        // Each later round visits all 16 words in its own order: steps 16, 17 and 18 read words 1,
        // 6 and 11.
        g = (5 * I + 1) % 16;
    } else if constexpr (I < 48) {
        f = v[B] ^ v[C] ^ v[D];
        g = (3 * I + 5) % 16;
    } else {
        f = v[C] ^ (v[B] | ~v[D]);
        g = (7 * I) % 16;
    }
    // The sums rely on unsigned arithmetic wrapping modulo 2 to the 32.
    v[A] = v[B] + RotateLeft(v[A] + f + kSines[I] + words[g], kShifts[I]);
}

template <size_t... I>
inline void Steps(uint32_t (&v)[4], const uint32_t (&words)[16], std::index_sequence<I...>) {
    (Step<I>(v, words), ...);
}

// Words are assembled byte by byte, so the host's byte order and the block's alignment do not matter.
void Transform(uint32_t state[4], const uint8_t block[64]) {
    uint32_t words[16];
    for (int i = 0; i < 16; i++)
        words[i] = uint32_t(block[4 * i]) | uint32_t(block[4 * i + 1]) << 8 |
                   uint32_t(block[4 * i + 2]) << 16 | uint32_t(block[4 * i + 3]) << 24;
    // The steps work on a copy because the old state is added back to the result afterwards.
    uint32_t v[4] = {state[0], state[1], state[2], state[3]};
    Steps(v, words, std::make_index_sequence<64>());
    for (int i = 0; i < 4; i++)
        state[i] += v[i];
}

} // namespace

void KwMD5Init(KwMD5Context& x_context) {
    x_context.bits[0] = x_context.bits[1] = 0;
    x_context.state[0] = 0x67452301;
    x_context.state[1] = 0xEFCDAB89;
    x_context.state[2] = 0x98BADCFE;
    x_context.state[3] = 0x10325476;
}

void KwMD5Append(KwMD5Context& x_context, const void* bytes, int32_t count) {
    // Without this a negative count would turn into a huge unsigned length below.
    if (count <= 0)
        return;
    KwDigestAppendBlocks(x_context.bits, x_context.buffer, bytes, uint32_t(count),
                         [&](const uint8_t* block) { Transform(x_context.state, block); });
}

void KwMD5Finish(KwMD5Context& x_context, uint8_t r_digest[16]) {
    uint8_t length_bytes[8];
    // The length is saved, low byte first, before the padding is appended, because those appends
    // go through the same bit counter.
    for (int i = 0; i < 8; i++)
        length_bytes[i] = uint8_t(x_context.bits[i / 4] >> (8 * (i % 4)));
    // The first byte is 0x80 and the language zeroes the other 63.
    static const uint8_t kPadding[64] = {0x80};
    KwMD5Append(x_context, kPadding, int32_t(KwDigestPaddingLength(x_context.bits)));
    KwMD5Append(x_context, length_bytes, 8);
    for (int i = 0; i < 16; i++)
        r_digest[i] = uint8_t(x_context.state[i / 4] >> (8 * (i % 4)));
}

void KwMD5FinishCopy(const KwMD5Context& context, uint8_t r_digest[16]) {
    KwMD5Context copy = context;
    KwMD5Finish(copy, r_digest);
}

void KwMD5Digest(const void* bytes, int32_t count, uint8_t r_digest[16]) {
    KwMD5Context context;
    KwMD5Init(context);
    KwMD5Append(context, bytes, count);
    KwMD5Finish(context, r_digest);
}
