// The tagged dictionary blob with its Adler-32 check, and counted blocks in a growable buffer.
#include "base/binary-blobs.h"

#include "foundation.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <zlib.h>

namespace {
// Packs a keyed store of byte strings into one checked blob and back, and reads and appends
// length-prefixed blocks. The store is a linked list with one entry for a key. pack writes a
// header of mark, total length and Adler-32, then each entry as key, size and padded bytes; unpack
// checks the header before it passes entries to set. Those numbers are big-endian, while the
// counted blocks use the machine's own byte order.
constexpr uint32_t kHeaderSize = 12;
constexpr uint32_t kEntryHeaderSize = 8;
const uint8_t kMagic[4] = {'Q', 'D', 'C', 'T'};

// Rounds up to a multiple of 4: 5 gives 8, and 8 stays 8.
uint32_t Padded(uint32_t size) {
    return (size + 3) & ~uint32_t(3);
}

void PutBigEndian(uint8_t* at, uint32_t value) {
    at[0] = uint8_t(value >> 24), at[1] = uint8_t(value >> 16), at[2] = uint8_t(value >> 8),
    at[3] = uint8_t(value);
}

uint32_t GetBigEndian(const uint8_t* at) {
    return uint32_t(at[0]) << 24 | uint32_t(at[1]) << 16 | uint32_t(at[2]) << 8 | at[3];
}

uint32_t Adler32(const uint8_t* bytes, uint32_t count) {
    return uint32_t(adler32(adler32(0, nullptr, 0), bytes, count));
}
} // namespace

void KwDictionary::clear() {
    while (m_entries != nullptr) {
        Entry* entry = m_entries;
        m_entries = entry->next;
        free(entry->bytes);
        delete entry;
    }
}

bool KwDictionary::set(uint32_t key, const void* bytes, uint32_t size) {
    // The copy is made before the list is touched, so a failure keeps the old value, and bytes may
    // even point into the entry being replaced. One byte is asked for when size is 0, so that null
    // means only that memory ran out.
    void* copy = malloc(size != 0 ? size : 1);
    if (copy == nullptr)
        return false;
    if (size != 0)
        memcpy(copy, bytes, size);
    for (Entry* entry = m_entries; entry != nullptr; entry = entry->next) {
        if (entry->key == key) {
            free(entry->bytes);
            entry->bytes = copy;
            entry->size = size;
            return true;
        }
    }
    Entry* entry = new (std::nothrow) Entry{m_entries, key, copy, size};
    if (entry == nullptr) {
        free(copy);
        return false;
    }
    m_entries = entry;
    return true;
}

// The bytes are lent: setting the same key again or clearing the store frees them.
bool KwDictionary::get(uint32_t key, const void*& r_bytes, uint32_t& r_size) const {
    for (const Entry* entry = m_entries; entry != nullptr; entry = entry->next) {
        if (entry->key == key) {
            r_bytes = entry->bytes;
            r_size = entry->size;
            return true;
        }
    }
    return false;
}

bool KwDictionary::pack(void*& r_blob, uint32_t& r_length) const {
    // Summed in 64 bits so that the sum cannot wrap before the limit test. One entry of 5 bytes
    // makes 12 + 8 + 8 = 28.
    uint64_t length = kHeaderSize;
    for (const Entry* entry = m_entries; entry != nullptr; entry = entry->next)
        length += kEntryHeaderSize + uint64_t(Padded(entry->size));
    if (length > UINT32_MAX)
        return false;
    auto* blob = static_cast<uint8_t*>(calloc(size_t(length), 1)); // the padding stays zero
    if (blob == nullptr)
        return false;
    uint8_t* at = blob + kHeaderSize;
    for (const Entry* entry = m_entries; entry != nullptr; entry = entry->next) {
        PutBigEndian(at, entry->key);
        PutBigEndian(at + 4, entry->size);
        if (entry->size != 0)
            memcpy(at + kEntryHeaderSize, entry->bytes, entry->size);
        at += kEntryHeaderSize + Padded(entry->size);
    }
    memcpy(blob, kMagic, sizeof kMagic);
    PutBigEndian(blob + 4, uint32_t(length));
    PutBigEndian(blob + 8, Adler32(blob + kHeaderSize, uint32_t(length) - kHeaderSize));
    r_blob = blob;
    r_length = uint32_t(length);
    return true;
}

// Adds to what the store already holds and replaces equal keys; entries read before a bad one stay
// set. New keys go to the front of the list, so a blob unpacked into an empty store packs again in
// reverse order.
bool KwDictionary::unpack(const void* blob, uint32_t length) {
    auto* bytes = static_cast<const uint8_t*>(blob);
    if (length < kHeaderSize || memcmp(bytes, kMagic, sizeof kMagic) != 0 ||
        GetBigEndian(bytes + 4) != length ||
        GetBigEndian(bytes + 8) != Adler32(bytes + kHeaderSize, length - kHeaderSize))
        return false;
    // Each step is checked against what remains before it is taken, padding included.
    uint32_t position = kHeaderSize;
    while (length - position >= kEntryHeaderSize) {
        uint32_t key = GetBigEndian(bytes + position);
        uint32_t size = GetBigEndian(bytes + position + 4);
        uint32_t room = length - position - kEntryHeaderSize;
        // An entry of 5 bytes with 6 left is refused, as it takes 8 with its padding.
        if (size > room || Padded(size) > room || Padded(size) < size)
            return false;
        if (!set(key, bytes + position + kEntryHeaderSize, size))
            return false;
        position += kEntryHeaderSize + Padded(size);
    }
    // A tail too short for another entry header makes the blob invalid.
    return position == length;
}

bool KwBlobReadUInt32(const uint8_t* buffer, uint32_t length, uint32_t& x_position,
                      uint32_t& r_value) {
    // Compared by subtraction, since x_position + 4 could wrap near the top of the range.
    if (x_position > length || length - x_position < 4)
        return false;
    memcpy(&r_value, buffer + x_position, 4);
    x_position += 4;
    return true;
}

bool KwReadCountedBlock(const uint8_t* buffer, uint32_t length, uint32_t& x_position,
                        void*& x_destination, uint32_t& x_size) {
    uint32_t position = x_position, count;
    if (!KwBlobReadUInt32(buffer, length, position, count))
        return false;
    // An empty block leaves x_destination as it was, even when null.
    if (count == 0) {
        x_position = position;
        x_size = 0;
        return true;
    }
    if (length - position < count)
        return false;
    void* destination = x_destination;
    // With a buffer given, x_size is its capacity on entry and the block's size on return; with
    // null, a new block is allocated and passed to the caller.
    if (destination != nullptr && x_size < count)
        return false;
    if (destination == nullptr && !KwMemoryAllocate(count, destination))
        return false;
    memcpy(destination, buffer + position, count);
    x_destination = destination;
    x_size = count;
    x_position = position + count;
    return true;
}

bool KwBlobAppendBytes(uint8_t*& x_buffer, uint32_t& x_capacity, uint32_t& x_position,
                       const void* bytes, uint32_t count) {
    uint64_t needed = uint64_t(x_position) + count;
    if (needed > UINT32_MAX)
        return false;
    // Grows to just what is needed: at position 10 with capacity 12, 6 more bytes make both 16.
    if (needed > x_capacity) {
        void* grown;
        if (!KwMemoryReallocate(x_buffer, size_t(needed), grown))
            return false;
        x_buffer = static_cast<uint8_t*>(grown);
        x_capacity = uint32_t(needed);
    }
    if (count != 0)
        memcpy(x_buffer + x_position, bytes, count);
    x_position = uint32_t(needed);
    return true;
}

bool KwBlobAppendCountedBlock(uint8_t*& x_buffer, uint32_t& x_capacity, uint32_t& x_position,
                              const void* bytes, uint32_t count) {
    // On failure x_position keeps its old value, so a count already written is overwritten by the
    // next append.
    uint32_t position = x_position, capacity = x_capacity;
    uint8_t* buffer = x_buffer;
    if (!KwBlobAppendBytes(buffer, capacity, position, &count, sizeof count) ||
        !KwBlobAppendBytes(buffer, capacity, position, bytes, count)) {
        x_buffer = buffer; // the grown block replaces the old one either way
        x_capacity = capacity;
        return false;
    }
    x_buffer = buffer;
    x_capacity = capacity;
    x_position = position;
    return true;
}
