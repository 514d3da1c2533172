// Reading a block whose length came from the file, without trusting that length.
#pragma once

#include "system/file-io.h"

#include <cstdlib>

// Up to this many bytes are allocated at once; beyond it the block grows only as bytes arrive,
// so a damaged length claims no more memory than the input holds plus one step.
constexpr uint32_t kKwIOTrustedAllocation = 1u << 20;

// Reads count bytes into a new malloc block (null for 0 bytes) through read_piece(destination,
// count), which answers a KwIOStatus; the block has room for one more byte, so that text can be
// zero-terminated in place. On failure nothing is left allocated.
template <typename ReadPiece>
KwIOStatus KwIOReadGrowing(uint32_t count, ReadPiece read_piece, uint8_t*& r_bytes) {
    uint8_t* bytes = nullptr;
    uint32_t done = 0;
    while (done < count) {
        uint32_t want = count - done;
        uint32_t piece = done == 0 ? (want < kKwIOTrustedAllocation ? want : kKwIOTrustedAllocation)
                                   : (want < done ? want : done); // doubles what has arrived
        auto* grown = static_cast<uint8_t*>(realloc(bytes, size_t(done) + piece + 1));
        if (grown == nullptr) {
            free(bytes);
            return kKwIOStatusError;
        }
        bytes = grown;
        KwIOStatus status = read_piece(bytes + done, piece);
        if (status != kKwIOStatusNormal) {
            free(bytes);
            return status;
        }
        done += piece;
    }
    r_bytes = bytes;
    return kKwIOStatusNormal;
}

// The same straight from a handle, through the fixed read.
inline KwIOStatus KwIOReadGrowingFrom(KwFileHandle* handle, uint32_t count, uint8_t*& r_bytes) {
    return KwIOReadGrowing(
        count, [handle](void* into, uint32_t piece) { return KwS_readfixed(into, piece, handle); },
        r_bytes);
}
