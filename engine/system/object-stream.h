// Object record streams: the buffered readers and writers of an object's extended block.
#pragma once

#include "system/io-primitives.h"

// Both streams move data in blocks of at most this many bytes.
constexpr uint32_t kKwObjectStreamBufferSize = 16384;

// Record header, all words big-endian. Short form (tag below 256, length below 2^23): one word,
// (length << 8) | tag, top bit clear. Long form: 0x80000000 | ((length & 0x7FFFFF) << 8) |
// (tag & 0xFF), then ((length >> 23) & 0xFF) << 24 | (tag >> 8). The length counts the body only.
constexpr uint32_t kKwObjectRecordLongLength = 1u << 23;

// Reads one object's extended block of a known length from a handle it does not own. It never
// reads past the block, so after skipRemaining the handle stands exactly at the block's end.
// Invariants: position <= limit <= kKwObjectStreamBufferSize; mark may lie before the buffer's
// start (negative) once a refill has moved the unread bytes down.
class KwObjectInputStream {
  public:
    KwObjectInputStream(KwFileHandle* handle, uint32_t block_length, bool unicode_aware);
    virtual ~KwObjectInputStream();
    // Moves the unread bytes down and loads more of the block; end of data when none is left.
    virtual KwIOStatus fill();

    void mark() { m_mark = m_position; } // the start of a record body
    // Copies count bytes, or skips them when destination is null.
    KwIOStatus read(void* destination, uint32_t count);
    // To the end of a body of the given length counted from the mark; error when already past it.
    KwIOStatus skipRecord(uint32_t length);
    KwIOStatus skipRemaining();
    // r_header_size is 4 for the short form and 8 for the long one.
    KwIOStatus readTag(uint32_t& r_tag, uint32_t& r_length, uint32_t& r_header_size);

    KwIOStatus readUInt8(uint8_t& r_value);
    KwIOStatus readInt8(int8_t& r_value);
    KwIOStatus readUInt16(uint16_t& r_value);
    KwIOStatus readInt16(int16_t& r_value);
    KwIOStatus readUInt32(uint32_t& r_value);
    KwIOStatus readUInt64(uint64_t& r_value); // the more significant half first
    KwIOStatus readInt64(int64_t& r_value);
    KwIOStatus readFloat32(float& r_value); // big-endian, unlike the stream primitives' reals
    KwIOStatus readColor(KwColor& r_color);
    // Unicode form: a u32 byte count and UTF-8; native form: bytes up to a zero byte.
    KwIOStatus readString(KwStringRef& r_string, bool unicode);
    KwIOStatus readName(KwNameRef& r_name, bool unicode);
    // The native form, translated from Mac OS Roman when Kwmacromanfile is set.
    KwIOStatus readLegacyString(KwStringRef& r_string);

    bool isUnicodeAware() const { return m_unicode_aware; }

  private:
    template <typename Unsigned> KwIOStatus readBigEndian(Unsigned& r_value);
    KwIOStatus readNative(KwStringRef& r_string, bool translate);
    uint64_t bytesLeft() const { return uint64_t(m_limit - m_position) + m_remaining; }

    KwFileHandle* m_handle;
    int64_t m_mark = 0;
    uint8_t* m_buffer = nullptr; // allocated at the first refill
    uint32_t m_position = 0;
    uint32_t m_limit = 0; // the count of bytes held
    uint32_t m_remaining; // bytes of the block still in the file
    bool m_unicode_aware;
};

// Buffers one object's extended block on its way to a handle it does not own.
class KwObjectOutputStream {
  public:
    explicit KwObjectOutputStream(KwFileHandle* handle);
    virtual ~KwObjectOutputStream();
    // Hands every buffered byte to the handle; the flag makes no difference.
    virtual KwIOStatus flush(bool final);

    KwIOStatus write(const void* bytes, uint32_t count);
    KwIOStatus writeTag(uint32_t tag, uint32_t length);
    KwIOStatus writeUInt8(uint8_t value);
    KwIOStatus writeUInt16(uint16_t value);
    KwIOStatus writeUInt32(uint32_t value);
    KwIOStatus writeUInt64(uint64_t value);
    KwIOStatus writeInt64(int64_t value);
    KwIOStatus writeFloat32(float value);
    KwIOStatus writeColor(const KwColor& color);
    // A null or empty string is a zero count (Unicode) or one zero byte (native).
    KwIOStatus writeString(KwStringRef string, bool unicode);
    KwIOStatus writeName(KwNameRef name, bool unicode);
    // The byte count writeString will produce, for computing a record's length beforehand.
    uint32_t measureString(KwStringRef string, bool unicode);

  private:
    template <typename Unsigned> KwIOStatus writeBigEndian(Unsigned value);

    KwFileHandle* m_handle;
    uint8_t* m_buffer = nullptr; // allocated at the first write
    uint32_t m_used = 0;
};
