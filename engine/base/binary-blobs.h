// Small binary blobs the engine keeps for platform settings: a checked tagged dictionary, and
// counted blocks in a growable buffer.
#pragma once

#include <cstdint>

// Byte blocks under 32-bit keys, most recently added first. Packed form: "QDCT", the blob's total
// length and the Adler-32 of every byte after this 12-byte header (both big-endian), then per
// entry the key and size (big-endian), the bytes, and zero bytes up to a multiple of four.
class KwDictionary {
  public:
    KwDictionary() = default;
    ~KwDictionary() { clear(); }
    KwDictionary(const KwDictionary&) = delete;
    KwDictionary& operator=(const KwDictionary&) = delete;

    void clear();
    // Replaces the copy held for the key, or adds one in front; false when memory runs out.
    bool set(uint32_t key, const void* bytes, uint32_t size);
    // The bytes are lent until the key is set again or the dictionary cleared.
    bool get(uint32_t key, const void*& r_bytes, uint32_t& r_size) const;
    // A malloc block the caller frees.
    bool pack(void*& r_blob, uint32_t& r_length) const;
    // Refuses a blob whose magic, length or checksum is wrong, or whose entries do not end exactly
    // at its end (entries read before that stay set).
    bool unpack(const void* blob, uint32_t length);

  private:
    struct Entry {
        Entry* next;
        uint32_t key;
        void* bytes;
        uint32_t size;
    };
    Entry* m_entries = nullptr;
};

// Counted blocks in a growable buffer: a 32-bit length in host byte order, then the bytes.
// Readers take the buffer, its length and a position they advance; false when the bytes run out.
bool KwBlobReadUInt32(const uint8_t* buffer, uint32_t length, uint32_t& x_position,
                      uint32_t& r_value);
// x_destination: the caller's buffer of x_size bytes, or null to have one allocated (foundation
// allocator); on success x_size is the block's length (0 for an empty block).
bool KwReadCountedBlock(const uint8_t* buffer, uint32_t length, uint32_t& x_position,
                        void*& x_destination, uint32_t& x_size);
// Grow the buffer (foundation allocator) to exactly what is needed and append at the position.
bool KwBlobAppendBytes(uint8_t*& x_buffer, uint32_t& x_capacity, uint32_t& x_position,
                       const void* bytes, uint32_t count);
bool KwBlobAppendCountedBlock(uint8_t*& x_buffer, uint32_t& x_capacity, uint32_t& x_position,
                              const void* bytes, uint32_t count);
