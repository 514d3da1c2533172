// The 64-byte block buffering that MD5 and SHA-1 share: the bit count and the partial block.
#pragma once

#include <cstdint>
#include <cstring>

// Counts the bits, fills the partial block, and hands every whole block to the transform.
template <typename Transform>
void KwDigestAppendBlocks(uint32_t (&x_bits)[2], uint8_t (&x_buffer)[64], const void* bytes,
                          uint32_t length, Transform transform) {
    if (length == 0)
        return; // nothing to add, and bytes may be null
    const uint8_t* input = static_cast<const uint8_t*>(bytes);
    uint32_t used = (x_bits[0] >> 3) & 63;
    uint32_t low = x_bits[0] + (length << 3);
    if (low < x_bits[0])
        x_bits[1] += 1; // carry into the high word
    x_bits[0] = low;
    x_bits[1] += length >> 29;

    if (used != 0) {
        uint32_t room = 64 - used;
        if (length < room) {
            std::memcpy(x_buffer + used, input, length);
            return;
        }
        std::memcpy(x_buffer + used, input, room);
        transform(x_buffer);
        input += room;
        length -= room;
    }
    for (; length >= 64; input += 64, length -= 64)
        transform(input);
    if (length != 0)
        std::memcpy(x_buffer, input, length);
}

// How many padding bytes (0x80 then zeros) bring the message to 56 bytes past a block boundary.
inline uint32_t KwDigestPaddingLength(const uint32_t (&bits)[2]) {
    uint32_t used = (bits[0] >> 3) & 63;
    return used < 56 ? 56 - used : 120 - used;
}
