// The project capsule reader: an input queue, an incremental raw-deflate decoder with a running
// MD5 digest, the section-header parser and the per-section streams.
#include "installer/capsule-reader.h"

#include "base/md5.h"
#include "system/file-handle.h"
#include "system/system-interface.h"

#include <cstring>
#include <new>
#include <zlib.h>

namespace {

constexpr uint32_t kBufferSize = 4096;
// Before the last input arrives a section is buffered whole, but only up to this size; a larger
// one waits for the final input and then streams.
constexpr uint32_t kLargestBufferedSection = 0x100000;
// Unread input below this is moved to the front of the input buffer before a refill.
constexpr uint32_t kRefillThreshold = 16;
constexpr uint32_t kExtendedHeaderBit = 0x80000000;

// One queued input: memory or an open file, read from its current offset.
struct InputBlock {
    InputBlock* next;
    uint32_t remaining;
    const uint8_t* memory;
    KwFileHandle* file;
    bool borrowed;   // the memory or handle belongs to the caller
    uint32_t offset; // into the memory (a file keeps its own position)
};

// The data length rounded up to the next multiple of four (a 4 GiB section pads past 32 bits).
uint64_t PaddedLength(uint32_t length) {
    return (uint64_t(length) + 3) & ~uint64_t(3);
}

uint32_t ReadBigEndian32(const uint8_t* bytes) {
    return uint32_t(bytes[0]) << 24 | uint32_t(bytes[1]) << 16 | uint32_t(bytes[2]) << 8 |
           uint32_t(bytes[3]);
}

} // namespace

struct KwCapsuleReader {
    InputBlock* first_block = nullptr;
    InputBlock* last_block = nullptr;
    uint32_t queued = 0; // input bytes still in the queue
    bool final = false;
    bool deferred = false; // a large section waits for the final input
    bool stream_ended = false;
    bool inflate_failed = false;

    uint8_t* input = nullptr; // kBufferSize bytes; z.next_in and z.avail_in mark the unread part
    uint8_t* section = nullptr;
    uint32_t section_fill = 0;
    uint32_t section_capacity = 0;

    z_stream z{};
    bool inflate_ready = false;
    KwMD5Context md5{};
    uint8_t digest[16]{};

    // The section being streamed. Data inflated into the section buffer while the section was
    // still being buffered whole (before the final input came) is served first.
    uint32_t pending_start = 0;
    uint32_t pending_end = 0;
    uint32_t section_length = 0;
    uint64_t position = 0; // reaches 4 GiB at the padded end of the largest section
    bool has_put_back = false;
    uint8_t last_byte = 0;

    KwCapsuleSectionCallback callback = nullptr;
    void* context = nullptr;
};

namespace {

void FreeBlock(InputBlock* block) {
    if (!block->borrowed) {
        if (block->file != nullptr)
            block->file->close();
        else
            KwMemoryDeallocate(const_cast<uint8_t*>(block->memory));
    }
    delete block;
}

bool Queue(KwCapsuleReader* reader, const uint8_t* memory, KwFileHandle* file, uint32_t length,
           bool borrowed) {
    if (uint64_t(reader->queued) + length > UINT32_MAX)
        return false;
    InputBlock* block = new (std::nothrow) InputBlock{nullptr, length, memory, file, borrowed, 0};
    if (block == nullptr)
        return false;
    if (reader->last_block != nullptr)
        reader->last_block->next = block;
    else
        reader->first_block = block;
    reader->last_block = block;
    reader->queued += length;
    return true;
}

// Takes up to count bytes from the head of the queue into the buffer; false on a read error.
bool TakeQueued(KwCapsuleReader* reader, uint8_t* buffer, uint32_t count) {
    while (count > 0) {
        InputBlock* block = reader->first_block;
        uint32_t step = block->remaining < count ? block->remaining : count;
        if (block->file != nullptr) {
            uint32_t got = 0;
            if (!block->file->read(buffer, step, got) || got != step)
                return false;
        } else {
            std::memcpy(buffer, block->memory + block->offset, step);
            block->offset += step;
        }
        block->remaining -= step;
        reader->queued -= step;
        buffer += step;
        count -= step;
        if (block->remaining == 0) {
            reader->first_block = block->next;
            if (reader->first_block == nullptr)
                reader->last_block = nullptr;
            FreeBlock(block);
        }
    }
    return true;
}

// Tops up the input buffer from the queue. Input is only ever taken in multiples of four bytes,
// so that what stays queued keeps the stream's length modulo four: a whole stream is taken to
// its last byte, and only a stray tail of 1-3 bytes stays queued (and is refused at the end).
// False on a read error.
bool Refill(KwCapsuleReader* reader) {
    z_stream& z = reader->z;
    if (z.avail_in >= kRefillThreshold)
        return true;
    std::memmove(reader->input, z.next_in, z.avail_in);
    z.next_in = reader->input;
    uint32_t room = kBufferSize - z.avail_in;
    uint32_t step = (reader->queued < room ? reader->queued : room) & ~3u;
    if (step == 0)
        return true;
    if (!TakeQueued(reader, reader->input + z.avail_in, step))
        return false;
    z.avail_in += step;
    return true;
}

// Inflates up to count bytes into the destination, adding each to the running digest, and gives
// how many came. Fewer than asked means the input ran out or the deflate stream ended; false is
// a broken stream or a failed read.
bool Inflate(KwCapsuleReader* reader, uint8_t* destination, uint32_t count, uint32_t& r_produced) {
    z_stream& z = reader->z;
    r_produced = 0;
    while (r_produced < count && !reader->stream_ended) {
        if (!Refill(reader)) {
            reader->inflate_failed = true;
            return false;
        }
        z.next_out = destination + r_produced;
        z.avail_out = count - r_produced;
        int status = inflate(&z, Z_NO_FLUSH);
        uint32_t made = (count - r_produced) - z.avail_out;
        KwMD5Append(reader->md5, destination + r_produced, int32_t(made));
        r_produced += made;
        if (status == Z_STREAM_END) {
            reader->stream_ended = true;
        } else if (status == Z_BUF_ERROR) { // no progress: the input is used up for now
            if (reader->queued < 4)
                break;
        } else if (status != Z_OK) {
            reader->inflate_failed = true;
            return false;
        }
    }
    return true;
}

// Grows the section buffer in steps of kBufferSize to hold the given size.
bool ReserveSectionBuffer(KwCapsuleReader* reader, uint32_t size) {
    if (size <= reader->section_capacity)
        return true;
    uint32_t capacity = (size + kBufferSize - 1) / kBufferSize * kBufferSize;
    void* grown = nullptr;
    if (!KwMemoryReallocate(reader->section, capacity, grown))
        return false;
    reader->section = static_cast<uint8_t*>(grown);
    reader->section_capacity = capacity;
    return true;
}

// Fills the (reserved) section buffer up to the given size; false when the input runs short or
// the stream is broken (inflate_failed tells which).
bool FillSectionBuffer(KwCapsuleReader* reader, uint32_t size) {
    if (reader->section_fill >= size) // an extended header kept while a section was deferred
        return true;
    uint32_t produced = 0;
    if (!Inflate(reader, reader->section + reader->section_fill, size - reader->section_fill,
                 produced))
        return false;
    reader->section_fill += produced;
    return reader->section_fill == size;
}

// Section bytes that were buffered before streaming began, then the inflater's.
bool ProduceSectionBytes(KwCapsuleReader* reader, uint8_t* destination, uint32_t count,
                         uint32_t& r_produced) {
    uint32_t pending = reader->pending_end - reader->pending_start;
    uint32_t from_buffer = count < pending ? count : pending;
    std::memcpy(destination, reader->section + reader->pending_start, from_buffer);
    reader->pending_start += from_buffer;
    uint32_t inflated = 0;
    bool produced = Inflate(reader, destination + from_buffer, count - from_buffer, inflated);
    r_produced = from_buffer + inflated;
    return produced;
}

// The section stream of streaming mode: the inflater feeds the caller's buffer directly.
KwIOStatus SectionRead(void* context, void* buffer, uint32_t length, uint32_t& r_count) {
    KwCapsuleReader* reader = static_cast<KwCapsuleReader*>(context);
    uint8_t* bytes = static_cast<uint8_t*>(buffer);
    r_count = 0;
    uint64_t left = reader->position < reader->section_length
                        ? reader->section_length - reader->position
                        : 0; // a seek may have gone into the padding
    if (length > left)
        length = uint32_t(left);
    if (length > 0 && reader->has_put_back) {
        bytes[r_count++] = reader->last_byte;
        reader->has_put_back = false;
    }
    uint32_t produced = 0;
    if (!ProduceSectionBytes(reader, bytes + r_count, length - r_count, produced))
        return kKwIOStatusError;
    r_count += produced;
    reader->position += r_count;
    if (r_count > 0)
        reader->last_byte = bytes[r_count - 1];
    return kKwIOStatusNormal;
}

int64_t SectionTell(void* context) {
    return static_cast<KwCapsuleReader*>(context)->position;
}

// Forwards only, never past the padded end of the section. Skipped bytes are inflated into the
// section buffer once its pending bytes are used up.
KwIOStatus SectionSeekFromStart(void* context, int64_t offset) {
    KwCapsuleReader* reader = static_cast<KwCapsuleReader*>(context);
    if (offset < 0 || uint64_t(offset) < reader->position ||
        uint64_t(offset) > PaddedLength(reader->section_length))
        return kKwIOStatusError;
    uint64_t skip = uint64_t(offset) - reader->position;
    if (skip > 0 && reader->has_put_back) {
        reader->has_put_back = false;
        reader->position++;
        skip--;
    }
    uint32_t pending = reader->pending_end - reader->pending_start;
    uint32_t from_buffer = skip < pending ? uint32_t(skip) : pending;
    reader->pending_start += from_buffer;
    reader->position += from_buffer;
    skip -= from_buffer;
    while (skip > 0) {
        uint32_t step = skip < reader->section_capacity ? uint32_t(skip) : reader->section_capacity;
        uint32_t produced = 0;
        if (!Inflate(reader, reader->section, step, produced) || produced != step)
            return kKwIOStatusError;
        reader->position += step;
        skip -= step;
    }
    return kKwIOStatusNormal;
}

// Only one step back, over the byte just read.
KwIOStatus SectionSeekRelative(void* context, int64_t offset) {
    KwCapsuleReader* reader = static_cast<KwCapsuleReader*>(context);
    if (offset != -1 || reader->has_put_back || reader->position == 0)
        return kKwIOStatusError;
    reader->has_put_back = true;
    reader->position--;
    return kKwIOStatusNormal;
}

const KwFileCallbacks kSectionCallbacks = {SectionRead, SectionTell, SectionSeekFromStart,
                                           SectionSeekRelative};

// Hands one section to the callback; false stops the reader.
bool DispatchBuffered(KwCapsuleReader* reader, uint32_t type, uint32_t header_size,
                      uint32_t length) {
    KwFileHandle* stream = KwMemoryFileHandleCreateBorrowed(reader->section + header_size, length);
    if (stream == nullptr)
        return false;
    bool go_on = reader->callback(reader->context, reader->digest, type, length, stream);
    stream->close();
    return go_on;
}

bool DispatchStreamed(KwCapsuleReader* reader, uint32_t type, uint32_t header_size,
                      uint32_t length) {
    reader->pending_start = 0;
    reader->pending_end = reader->section_fill - header_size;
    std::memmove(reader->section, reader->section + header_size, reader->pending_end);
    reader->section_fill = 0;
    reader->section_length = length;
    reader->position = 0;
    reader->has_put_back = false;
    KwFileHandle* stream = KwCallbackFileHandleCreate(&kSectionCallbacks, reader);
    if (stream == nullptr)
        return false;
    bool go_on = reader->callback(reader->context, reader->digest, type, length, stream);
    stream->close();
    // Whatever the callback left unread, and the padding, is consumed before the next header.
    return go_on &&
           SectionSeekFromStart(reader, int64_t(PaddedLength(length))) == kKwIOStatusNormal;
}

} // namespace

bool KwCapsuleReaderCreate(KwCapsuleSectionCallback callback, void* context,
                           KwCapsuleReader*& r_reader) {
    KwCapsuleReader* reader = new (std::nothrow) KwCapsuleReader;
    if (reader == nullptr)
        return false;
    reader->callback = callback;
    reader->context = context;
    void* input = nullptr;
    void* section = nullptr;
    if (!KwMemoryAllocate(kBufferSize, input) || !KwMemoryAllocate(kBufferSize, section)) {
        KwMemoryDeallocate(input);
        delete reader;
        return false;
    }
    reader->input = static_cast<uint8_t*>(input);
    reader->section = static_cast<uint8_t*>(section);
    reader->section_capacity = kBufferSize;
    reader->z.next_in = reader->input;
    if (inflateInit2(&reader->z, -MAX_WBITS) != Z_OK) {
        KwCapsuleReaderDestroy(reader);
        return false;
    }
    reader->inflate_ready = true;
    KwMD5Init(reader->md5);
    KwMD5FinishCopy(reader->md5, reader->digest);
    r_reader = reader;
    return true;
}

bool KwCapsuleReaderAddMemory(KwCapsuleReader* reader, const void* bytes, uint32_t length,
                              bool final) {
    reader->final = final;
    return length == 0 || Queue(reader, static_cast<const uint8_t*>(bytes), nullptr, length, true);
}

bool KwCapsuleReaderAddCopy(KwCapsuleReader* reader, const void* bytes, uint32_t length,
                            bool final) {
    reader->final = final;
    if (length == 0)
        return true;
    void* copy = nullptr;
    if (!KwMemoryAllocateCopy(bytes, length, copy))
        return false;
    if (Queue(reader, static_cast<const uint8_t*>(copy), nullptr, length, false))
        return true;
    KwMemoryDeallocate(copy);
    return false;
}

bool KwCapsuleReaderAddFile(KwCapsuleReader* reader, KwStringRef path, uint32_t offset,
                            bool final) {
    if (Kwsysteminterface == nullptr)
        return false;
    KwFileHandle* file = Kwsysteminterface->openFile(path, kKwFileOpenRead);
    if (file == nullptr)
        return false;
    int64_t size = file->getSize();
    if (size < offset || size - offset > UINT32_MAX) {
        file->close();
        return false;
    }
    reader->final = final;
    if (size == offset) {
        file->close();
        return true;
    }
    if (file->seek(offset, kKwFileSeekFromStart) &&
        Queue(reader, nullptr, file, uint32_t(size - offset), false))
        return true;
    file->close();
    return false;
}

bool KwCapsuleReaderProcess(KwCapsuleReader* reader) {
    if (reader->deferred && !reader->final)
        return true;
    for (;;) {
        if (!FillSectionBuffer(reader, 4))
            break;
        uint32_t header = ReadBigEndian32(reader->section);
        uint32_t type = (header >> 24) & 0x7F;
        uint32_t length = header & 0xFFFFFF;
        uint32_t header_size = 4;
        if ((header & kExtendedHeaderBit) != 0) {
            if (!FillSectionBuffer(reader, 8))
                break;
            uint32_t extension = ReadBigEndian32(reader->section + 4);
            type |= (extension >> 8) << 7;
            length |= (extension & 0xFF) << 24;
            header_size = 8;
        }
        if (!reader->final) {
            if (length > kLargestBufferedSection) {
                reader->deferred = true;
                return true;
            }
            uint32_t whole = header_size + uint32_t(PaddedLength(length));
            if (!ReserveSectionBuffer(reader, whole))
                return false;
            if (!FillSectionBuffer(reader, whole))
                return !reader->inflate_failed; // waits for more input

            if (!DispatchBuffered(reader, type, header_size, length))
                return false;
        } else if (!DispatchStreamed(reader, type, header_size, length)) {
            return false;
        }
        KwMD5FinishCopy(reader->md5, reader->digest);
        reader->section_fill = 0;
    }
    if (reader->inflate_failed)
        return false;
    if (!reader->final)
        return true;
    return reader->section_fill == 0 && reader->queued == 0;
}

void KwCapsuleReaderDestroy(KwCapsuleReader* reader) {
    if (reader == nullptr)
        return;
    while (reader->first_block != nullptr) {
        InputBlock* next = reader->first_block->next;
        FreeBlock(reader->first_block);
        reader->first_block = next;
    }
    if (reader->inflate_ready)
        inflateEnd(&reader->z);
    KwMemoryDeallocate(reader->input);
    KwMemoryDeallocate(reader->section);
    delete reader;
}
