// Streams over the runtime library's streams: the standard streams and file streams.
#include "foundation-value.h"
#include "system-internal.h"

#include <cerrno>
#include <cstring>

// Wraps a C library FILE as a stream: a table of callbacks goes to the stream object, and the
// callbacks find their file and flags in the extra bytes that object carries. Reads and writes
// share a step that seeks when the direction changes, loop until the whole count is done, and turn
// failures into thrown stream errors. The standard streams sit on top as a cache of borrowed
// wrappers, each remade when stdout, stdin or stderr has become a different FILE.
static KwSStdioStreamState& StateOf(KwStreamRef stream) {
    return *static_cast<KwSStdioStreamState*>(KwStreamGetExtraBytesPtr(stream));
}

// Reading and writing a runtime-library stream need a seek when the direction changes. Streams
// that cannot seek (pipes, terminals) have no buffered data to lose, so the seek's failure is moot.
static void TurnTo(KwSStdioStreamState& state, bool write) {
    // A seek by zero keeps the position but satisfies the C rule for switching between reading and
    // writing.
    if (state.last_was_write != write)
        std::fseek(state.file, 0, SEEK_CUR);
    state.last_was_write = write;
}

static void StdioDestroy(KwStreamRef stream) {
    KwSStdioStreamState& state = StateOf(stream);
    if (state.owns_file && state.file != nullptr)
        std::fclose(state.file);
    state.file = nullptr;
}

static bool StdioIsFinished(KwStreamRef stream, bool& r_finished) {
    // The flag is set by a read that runs into the end, so after taking exactly the last byte this
    // still reports false.
    r_finished = std::feof(StateOf(stream).file) != 0;
    return true;
}

static bool StdioRead(KwStreamRef stream, void* buffer, uindex_t count) {
    KwSStdioStreamState& state = StateOf(stream);
    TurnTo(state, false);
    uint8_t* bytes = static_cast<uint8_t*>(buffer);
    uindex_t done = 0;
    while (done < count) {
        // Short reads add up: with 10 bytes asked for and 4 left in a file, done reaches 4, the
        // end flag is set and the call throws, with those 4 bytes already in the buffer.
        done += uindex_t(std::fread(bytes + done, 1, count - done, state.file));
        if (done == count)
            break;
        if (std::feof(state.file))
            return KwSThrowStreamEndOfFile();
        // Saved at once, since later library calls may change errno. An interrupted read goes
        // round again from bytes + done.
        int error_number = errno;
        std::clearerr(state.file);
        if (error_number != EINTR)
            return KwSThrowStreamIOError("Failed to read from stream: %{description}", error_number);
    }
    return true;
}

static bool StdioWrite(KwStreamRef stream, const void* buffer, uindex_t count) {
    KwSStdioStreamState& state = StateOf(stream);
    if (state.writes_at_end) {
        std::fseek(state.file, 0, SEEK_END); // a pipe or terminal has no end to move to
        // Moving to the end already served as the seek between directions, so this keeps the next
        // step from seeking again.
        state.last_was_write = true;
    }
    TurnTo(state, true);
    const uint8_t* bytes = static_cast<const uint8_t*>(buffer);
    uindex_t done = 0;
    while (done < count) {
        done += uindex_t(std::fwrite(bytes + done, 1, count - done, state.file));
        if (done == count)
            break;
        int error_number = errno;
        std::clearerr(state.file);
        if (error_number != EINTR)
            return KwSThrowStreamIOError("Failed to write to stream: %{description}", error_number);
    }
    return true;
}

static bool StdioTell(KwStreamRef stream, int64_t& r_position) {
    off_t position = ftello(StateOf(stream).file);
    if (position == -1)
        return KwSThrowStreamIOError("Failed to get position in stream: %{description}", errno);
    r_position = position;
    return true;
}

static bool StdioSeek(KwStreamRef stream, int64_t position) {
    KwSStdioStreamState& state = StateOf(stream);
    if (fseeko(state.file, off_t(position), SEEK_SET) != 0)
        return KwSThrowStreamIOError("Failed to seek in stream: %{description}", errno);
    state.last_was_write = false; // a seek settles either direction
    return true;
}

// Entries are matched by position, so the nulls hold the places of operations not provided here.
static const KwStreamCallbacks kStdioCallbacks = {
    StdioDestroy, StdioIsFinished, nullptr, StdioRead, nullptr, StdioWrite,
    nullptr,      nullptr,         nullptr, StdioTell, StdioSeek,
};

bool KwSStdioStreamCreate(FILE* file, bool owns_file, bool writes_at_end, KwStreamRef& r_stream) {
    // On failure the file is not closed, even with owns_file set: it stays with the caller.
    if (!KwStreamCreate(&kStdioCallbacks, sizeof(KwSStdioStreamState), r_stream))
        return false;
    StateOf(r_stream) = {file, owns_file, writes_at_end, false};
    return true;
}

// The cache, one slot per standard stream; each slot holds one reference until KwSFinalize.
enum StandardSlot { kOutput, kInput, kError, kSlotCount };
static KwStreamRef s_standard[kSlotCount] = {};

static FILE* CurrentStandardFile(StandardSlot slot) {
    switch (slot) {
    case kOutput:
        return stdout;
    case kInput:
        return stdin;
    default:
        return stderr;
    }
}

void KwSStandardStreamsClear() {
    for (KwStreamRef& stream : s_standard) {
        if (stream != nullptr)
            KwValueRelease(stream); // borrowed files: the process's streams stay open
        stream = nullptr;
    }
}

static bool GetStandard(StandardSlot slot, KwStreamRef& r_stream) {
    FILE* file = CurrentStandardFile(slot);
    KwStreamRef& cached = s_standard[slot];
    if (cached == nullptr || StateOf(cached).file != file) {
        std::setvbuf(file, nullptr, _IONBF, 0);
        KwStreamRef stream;
        if (!KwSStdioStreamCreate(file, false, true, stream))
            return false;
        // The old wrapper is released only after the new one exists, so a failure leaves the cache
        // as it was. Callers still holding the old one have their own references.
        if (cached != nullptr)
            KwValueRelease(cached);
        cached = stream;
    }
    r_stream = KwValueRetain(cached);
    return true;
}

extern "C" bool KwSStreamGetStandardOutput(KwStreamRef& r_stream) {
    return GetStandard(kOutput, r_stream);
}

extern "C" bool KwSStreamGetStandardInput(KwStreamRef& r_stream) {
    return GetStandard(kInput, r_stream);
}

extern "C" bool KwSStreamGetStandardError(KwStreamRef& r_stream) {
    return GetStandard(kError, r_stream);
}
