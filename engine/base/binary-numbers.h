// Numbers in the byte layouts of files: byte order and the 80-bit extended reals of audio headers.
#pragma once

#include <cstdint>

uint32_t KwByteSwap32(uint32_t value);

// The big-endian 80-bit extended real of audio file headers (sign, 15-bit exponent, 64-bit
// mantissa with an explicit leading bit).
double KwExtendedToDouble(const uint8_t bytes[10]);
