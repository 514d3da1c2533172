// MD5 message digest (RFC 1321), incremental over byte buffers.
#pragma once

#include <cstdint>

struct KwMD5Context {
    uint32_t bits[2]; // bits processed, low word first
    uint32_t state[4];
    uint8_t buffer[64]; // the partial block
};

void KwMD5Init(KwMD5Context& x_context);
// A count of 0 or less adds nothing.
void KwMD5Append(KwMD5Context& x_context, const void* bytes, int32_t count);
void KwMD5Finish(KwMD5Context& x_context, uint8_t r_digest[16]);
// The digest of what was appended so far; the context can go on receiving bytes.
void KwMD5FinishCopy(const KwMD5Context& context, uint8_t r_digest[16]);
void KwMD5Digest(const void* bytes, int32_t count, uint8_t r_digest[16]);
