// SHA-1 message digest (FIPS 180-1), incremental over byte buffers.
#pragma once

#include <cstdint>

struct KwSHA1Context {
    uint32_t state[5];
    uint32_t bits[2];   // bits processed, low word first
    uint8_t buffer[64]; // the partial block
};

void KwSHA1Init(KwSHA1Context& x_context);
void KwSHA1Append(KwSHA1Context& x_context, const void* bytes, uint32_t count);
void KwSHA1Finish(KwSHA1Context& x_context, uint8_t r_digest[20]);
