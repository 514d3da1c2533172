// Numbers in the byte layouts of files: byte order and the 80-bit extended reals of audio headers.
#include "base/binary-numbers.h"

#include <cmath>

uint32_t KwByteSwap32(uint32_t value) {
    return __builtin_bswap32(value);
}

static uint32_t BigEndian32(const uint8_t* bytes) {
    return uint32_t(bytes[0]) << 24 | uint32_t(bytes[1]) << 16 | uint32_t(bytes[2]) << 8 |
           uint32_t(bytes[3]);
}

double KwExtendedToDouble(const uint8_t bytes[10]) {
    bool negative = (bytes[0] & 0x80) != 0;
    int exponent = (bytes[0] & 0x7F) << 8 | bytes[1];
    uint32_t hi = BigEndian32(bytes + 2), lo = BigEndian32(bytes + 6);
    double value;
    if (exponent == 0 && hi == 0 && lo == 0)
        value = 0;
    else if (exponent == 0x7FFF)
        value = HUGE_VAL;
    else
        value = ldexp(double(hi), exponent - 16414) + ldexp(double(lo), exponent - 16446);
    return negative ? -value : value;
}
