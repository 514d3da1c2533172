// Streams over memory: an input stream over the caller's bytes and a growing output stream.
#include "foundation-memory.h"
#include "stream-internal.h"

#include <cstdlib>
#include <cstring>

// Backs two callback tables, one for reading and one for writing, whose functions find their state
// in the stream's extra bytes. The input side keeps position at or below count, moves it forward
// only once a request is known to fit, and reads the caller's block in place, so that block must
// outlive the stream. The output side collects writes in one buffer until
// KwMemoryOutputStreamFinish hands it to the caller and empties the state; a stream destroyed
// before that frees the buffer itself.
static KwMemoryInputState& InputOf(KwStreamRef stream) {
    return *static_cast<KwMemoryInputState*>(KwStreamGetExtraBytesPtr(stream));
}

static KwMemoryOutputState& OutputOf(KwStreamRef stream) {
    return KwMemoryOutputStateOf(stream);
}

static bool InputIsFinished(KwStreamRef stream, bool& r_finished) {
    r_finished = InputOf(stream).position == InputOf(stream).count;
    return true;
}

static bool InputGetAvailableForRead(KwStreamRef stream, uindex_t& r_available) {
    r_available = InputOf(stream).count - InputOf(stream).position;
    return true;
}

static bool InputSkip(KwStreamRef stream, uindex_t count) {
    KwMemoryInputState& state = InputOf(stream);
    // Subtracting cannot wrap because position never exceeds count, whereas adding the request to
    // position could. With 10 bytes and position 8, a skip of 3 fails since 2 < 3.
    if (state.count - state.position < count)
        return false; // the position stays
    state.position += count;
    return true;
}

static bool InputRead(KwStreamRef stream, void* buffer, uindex_t count) {
    KwMemoryInputState& state = InputOf(stream);
    // A read is all or nothing: if fewer bytes remain than asked for, none are copied and the
    // position stays.
    if (state.count - state.position < count)
        return false;
    // bytes may be null in a stream created over nothing, and memcpy must not be given a null
    // pointer even for zero bytes.
    if (count != 0)
        std::memcpy(buffer, state.bytes + state.position, count);
    state.position += count;
    return true;
}

// The limit is ignored, since the bytes stay in memory and a reset works from any distance.
static bool InputMark(KwStreamRef stream, uindex_t) {
    InputOf(stream).mark = InputOf(stream).position;
    return true;
}

static bool InputReset(KwStreamRef stream) {
    InputOf(stream).position = InputOf(stream).mark;
    return true;
}

static bool InputTell(KwStreamRef stream, int64_t& r_position) {
    r_position = InputOf(stream).position;
    return true;
}

static bool InputSeek(KwStreamRef stream, int64_t position) {
    KwMemoryInputState& state = InputOf(stream);
    // The end itself is a legal target. The range is tested before the narrowing to uindex_t, so a
    // huge position cannot wrap into range.
    if (position < 0 || position > state.count)
        return false;
    state.position = uindex_t(position);
    return true;
}

static const KwStreamCallbacks kMemoryInputCallbacks = {
    nullptr,   InputIsFinished, InputGetAvailableForRead,
    InputRead, nullptr,         nullptr,
    InputSkip, InputMark,       InputReset,
    InputTell, InputSeek,
};

extern "C" bool KwMemoryInputStreamCreate(const void* bytes, uindex_t count,
                                          KwStreamRef& r_stream) {
    if (!KwStreamCreate(&kMemoryInputCallbacks, sizeof(KwMemoryInputState), r_stream))
        return false;
    InputOf(r_stream).bytes = static_cast<const uint8_t*>(bytes);
    // A null block counts as empty whatever count says, so no read can reach into it.
    InputOf(r_stream).count = bytes != nullptr ? count : 0;
    return true;
}

static void OutputDestroy(KwStreamRef stream) {
    KwMemoryDeallocate(OutputOf(stream).buffer);
}

static bool OutputIsFinished(KwStreamRef, bool& r_finished) {
    r_finished = false;
    return true;
}

static bool OutputGetAvailableForWrite(KwStreamRef, uindex_t& r_available) {
    r_available = UINT32_MAX; // unbounded
    return true;
}

// Grows to the next multiple of 64 KiB above the size needed.
static bool OutputWrite(KwStreamRef stream, const void* buffer, uindex_t count) {
    KwMemoryOutputState& state = OutputOf(stream);
    if (state.capacity - state.written < count) {
        // The sum is made in 64 bits so that it cannot wrap. With 65530 bytes written and 10 more
        // to come, (65540 + 65536) & ~0xFFFF gives 131072.
        uint64_t capacity = (uint64_t(state.written) + count + 65536) & ~uint64_t(0xFFFF);
        if (capacity > UINT32_MAX)
            return false;
        void* grown;
        if (!KwMemoryReallocate(state.buffer, capacity, grown))
            return false;
        // The state changes only after the growth has succeeded, so a failed write leaves the
        // earlier bytes and both counts as they were.
        state.buffer = static_cast<uint8_t*>(grown);
        state.capacity = uindex_t(capacity);
    }
    if (count != 0)
        std::memcpy(state.buffer + state.written, buffer, count);
    state.written += count;
    return true;
}

static const KwStreamCallbacks kMemoryOutputCallbacks = {
    OutputDestroy, OutputIsFinished, nullptr, nullptr, OutputGetAvailableForWrite,
    OutputWrite,   nullptr,          nullptr, nullptr, nullptr,
    nullptr,
};

extern "C" bool KwMemoryOutputStreamCreate(KwStreamRef& r_stream) {
    return KwStreamCreate(&kMemoryOutputCallbacks, sizeof(KwMemoryOutputState), r_stream);
}

extern "C" bool KwMemoryOutputStreamFinish(KwStreamRef stream, void*& r_bytes, uindex_t& r_count) {
    KwMemoryOutputState& state = OutputOf(stream);
    // Giving back the unused room is no part of the result: a buffer that cannot shrink is handed
    // over as it is, with no error left pending behind the success.
    if (state.buffer != nullptr && state.written != 0)
        if (void* shrunk = std::realloc(state.buffer, state.written))
            state.buffer = static_cast<uint8_t*>(shrunk);
    r_bytes = state.buffer;
    r_count = state.written;
    // The block now belongs to the caller. Clearing the state keeps OutputDestroy from freeing it
    // and makes a later write start a new buffer.
    state = {};
    return true;
}
