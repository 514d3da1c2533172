// The state records of the memory streams, shared with code that inspects them.
#pragma once

#include "foundation-stream.h"

struct KwMemoryInputState {
    const uint8_t* bytes; // the caller's, not owned
    uindex_t count;
    uindex_t position;
    uindex_t mark;
};

// Capacity grows in steps of 64 KiB; the buffer belongs to the stream until it is finished.
struct KwMemoryOutputState {
    uint8_t* buffer;
    uindex_t written;
    uindex_t capacity;
};

inline KwMemoryOutputState& KwMemoryOutputStateOf(KwStreamRef stream) {
    return *static_cast<KwMemoryOutputState*>(KwStreamGetExtraBytesPtr(stream));
}
