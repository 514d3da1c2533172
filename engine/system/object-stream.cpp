// Object record streams: 16 KB buffers over a handle, record headers, and skipping what a reader
// does not understand.
#include "system/object-stream.h"

#include "base/mac-roman.h"
#include "system/io-byte-order.h"
#include "system/io-growing-read.h"
#include "system/io-string-bytes.h"

#include <cstdlib>
#include <cstring>
#include <string>

// Nothing is read yet. m_remaining starts as the whole block and shrinks as bytes enter the buffer
// or are skipped in the handle, so it plus the unread buffered bytes is what a reader can still
// get.
KwObjectInputStream::KwObjectInputStream(KwFileHandle* handle, uint32_t block_length,
                                         bool unicode_aware)
    : m_handle(handle), m_remaining(block_length), m_unicode_aware(unicode_aware) {}

KwObjectInputStream::~KwObjectInputStream() {
    free(m_buffer);
}

KwIOStatus KwObjectInputStream::fill() {
    // An empty or used-up block ends here, before any buffer is allocated or the handle is
    // touched.
    if (m_remaining == 0)
        return kKwIOStatusEndOfData;
    if (m_buffer == nullptr) {
        m_buffer = static_cast<uint8_t*>(malloc(kKwObjectStreamBufferSize));
        if (m_buffer == nullptr)
            return kKwIOStatusError;
    }
    uint32_t unread = m_limit - m_position;
    // The old and new places of the unread bytes can overlap, which memmove allows and memcpy does
    // not.
    memmove(m_buffer, m_buffer + m_position, unread);
    // The mark moves down by the same amount as the position, so their distance, the part of the
    // body already consumed, is kept. With mark 16000 and position 16384, the mark becomes -384
    // and the position 0: still 384 bytes in.
    m_mark -= m_position;
    m_limit = unread;
    m_position = 0;
    uint32_t count = kKwObjectStreamBufferSize - m_limit;
    // Capping the request at m_remaining keeps the handle from going beyond the block, whose
    // following bytes belong to someone else.
    count = count < m_remaining ? count : m_remaining;
    KwIOStatus status = KwS_readfixed(m_buffer + m_limit, count, m_handle);
    if (status != kKwIOStatusNormal)
        return status;
    // Both counts change only after the whole piece has arrived, so a failed read leaves no partly
    // loaded bytes visible to readers.
    m_limit += count;
    m_remaining -= count;
    return kKwIOStatusNormal;
}

// Works piece by piece, so a request may be larger than the buffer: 20000 bytes from a fresh
// stream arrive as 16384 and then 3616. On failure the pieces already taken stay consumed.
KwIOStatus KwObjectInputStream::read(void* destination, uint32_t count) {
    auto* into = static_cast<uint8_t*>(destination);
    while (count > 0) {
        if (m_position == m_limit) {
            KwIOStatus status = fill();
            if (status != kKwIOStatusNormal)
                return status;
        }
        uint32_t piece = m_limit - m_position;
        piece = piece < count ? piece : count;
        // Skipping still goes through the buffer, so it needs no seek and keeps position and mark
        // in step.
        if (into != nullptr) {
            memcpy(into, m_buffer + m_position, piece);
            into += piece;
        }
        m_position += piece;
        count -= piece;
    }
    return kKwIOStatusNormal;
}

KwIOStatus KwObjectInputStream::skipRecord(uint32_t length) {
    // What is left of the body is its length less what was consumed since mark(). With mark -384,
    // position 0 and length 1000, 616 bytes are skipped. The sum is signed and 64 bits wide
    // because the mark can be negative.
    int64_t skip = m_mark + int64_t(length) - m_position;
    if (skip < 0)
        return kKwIOStatusError; // the reader went past the record's end
    if (uint64_t(skip) > UINT32_MAX)
        return kKwIOStatusEndOfData;
    return read(nullptr, uint32_t(skip));
}

KwIOStatus KwObjectInputStream::skipRemaining() {
    // The handle is already past the buffered bytes, so dropping them is enough; only m_remaining
    // still lies ahead of it and needs the seek.
    m_position = m_limit;
    if (m_remaining == 0)
        return kKwIOStatusNormal;
    KwIOStatus status = KwS_seek_cur(m_handle, m_remaining);
    if (status == kKwIOStatusNormal)
        m_remaining = 0;
    return status;
}

template <typename Unsigned> KwIOStatus KwObjectInputStream::readBigEndian(Unsigned& r_value) {
    // Going through read lets a value straddle two buffer loads.
    return KwIOReadBigEndianWith([this](void* into, uint32_t count) { return read(into, count); },
                                 r_value);
}

KwIOStatus KwObjectInputStream::readTag(uint32_t& r_tag, uint32_t& r_length,
                                        uint32_t& r_header_size) {
    uint32_t first;
    KwIOStatus status = readBigEndian(first);
    if (status != kKwIOStatusNormal)
        return status;
    // The top bit chooses the form. 0x00012C05 has it clear: tag 5, length 300.
    if ((first & 0x80000000) == 0) {
        r_tag = first & 0xFF;
        r_length = first >> 8;
        r_header_size = 4;
        return kKwIOStatusNormal;
    }
    uint32_t second;
    status = readBigEndian(second);
    if (status != kKwIOStatusNormal)
        return status;
    // The shift pushes the second word's top byte out of the 32 bits, leaving just the tag's upper
    // 24. Words 0x80000A34 and 0x00000012 give tag 0x1234 and length 10.
    r_tag = (first & 0xFF) | (second << 8);
    // The mask removes the long-form bit, which the shift has brought down to bit 23, where the
    // second word's length bits begin.
    r_length = ((first >> 8) & 0x7FFFFF) | ((second >> 24) << 23);
    r_header_size = 8;
    return kKwIOStatusNormal;
}

KwIOStatus KwObjectInputStream::readUInt8(uint8_t& r_value) {
    return readBigEndian(r_value);
}

KwIOStatus KwObjectInputStream::readInt8(int8_t& r_value) {
    uint8_t bits = 0;
    return KwIOReinterpret(readBigEndian(bits), bits, r_value);
}

KwIOStatus KwObjectInputStream::readUInt16(uint16_t& r_value) {
    return readBigEndian(r_value);
}

KwIOStatus KwObjectInputStream::readInt16(int16_t& r_value) {
    uint16_t bits = 0;
    return KwIOReinterpret(readBigEndian(bits), bits, r_value);
}

KwIOStatus KwObjectInputStream::readUInt32(uint32_t& r_value) {
    return readBigEndian(r_value);
}

KwIOStatus KwObjectInputStream::readUInt64(uint64_t& r_value) {
    return readBigEndian(r_value);
}

KwIOStatus KwObjectInputStream::readInt64(int64_t& r_value) {
    uint64_t bits = 0;
    return KwIOReinterpret(readBigEndian(bits), bits, r_value);
}

KwIOStatus KwObjectInputStream::readFloat32(float& r_value) {
    uint32_t bits = 0;
    return KwIOReinterpret(readBigEndian(bits), bits, r_value);
}

KwIOStatus KwObjectInputStream::readColor(KwColor& r_color) {
    return KwIOReadColorWith([this](uint16_t& r_channel) { return readBigEndian(r_channel); },
                             r_color);
}

// Bytes up to the first zero byte, gathered across refills; the zero byte is consumed.
KwIOStatus KwObjectInputStream::readNative(KwStringRef& r_string, bool translate) {
    std::string text;
    for (;;) {
        if (m_position == m_limit) {
            KwIOStatus status = fill();
            if (status != kKwIOStatusNormal)
                return status;
        }
        const uint8_t* start = m_buffer + m_position;
        auto* zero = static_cast<const uint8_t*>(memchr(start, 0, m_limit - m_position));
        // The piece stops before the zero byte, or takes all that is buffered when there is none;
        // then the loop refills and goes on. A block that ends without a zero byte gives end of
        // data and no string.
        uint32_t piece = uint32_t((zero != nullptr ? zero : m_buffer + m_limit) - start);
        text.append(reinterpret_cast<const char*>(start), piece);
        m_position += piece;
        if (zero != nullptr) {
            // Steps over the terminator so that the next read starts at the following field.
            m_position += 1;
            break;
        }
    }
    auto* chars = reinterpret_cast<uint8_t*>(text.data());
    if (translate && Kwmacromanfile)
        KwIOTranslateFromMac(chars, uint32_t(text.size()));
    return KwStringCreateWithNativeChars(chars, uint32_t(text.size()), r_string) ? kKwIOStatusNormal
                                                                                 : kKwIOStatusError;
}

KwIOStatus KwObjectInputStream::readString(KwStringRef& r_string, bool unicode) {
    if (!unicode)
        return readNative(r_string, false);
    uint32_t count;
    KwIOStatus status = readBigEndian(count);
    if (status != kKwIOStatusNormal)
        return status;
    // The count comes from the file, so it is compared with what the block holds before memory is
    // spent on it. A count that exactly uses up the block passes.
    if (count > bytesLeft())
        return kKwIOStatusEndOfData; // it would run past the block
    uint8_t* bytes = nullptr;
    status = KwIOReadGrowing(
        count, [this](void* into, uint32_t piece) { return read(into, piece); }, bytes);
    if (status != kKwIOStatusNormal)
        return status;
    return KwIOStringCreateWithUTF8AndRelease(bytes, count, r_string) ? kKwIOStatusNormal
                                                                      : kKwIOStatusError;
}

KwIOStatus KwObjectInputStream::readName(KwNameRef& r_name, bool unicode) {
    KwStringRef string = nullptr;
    KwIOStatus status = readString(string, unicode);
    return KwIONameOfString(status, string, r_name);
}

KwIOStatus KwObjectInputStream::readLegacyString(KwStringRef& r_string) {
    return readNative(r_string, true);
}

KwObjectOutputStream::KwObjectOutputStream(KwFileHandle* handle) : m_handle(handle) {}

// Does not flush: bytes still buffered are dropped, so the owner must call flush and check its
// status first.
KwObjectOutputStream::~KwObjectOutputStream() {
    free(m_buffer);
}

KwIOStatus KwObjectOutputStream::flush(bool) {
    if (m_used == 0)
        return kKwIOStatusNormal;
    KwIOStatus status = KwIOWrite(m_buffer, 1, m_used, m_handle);
    // The buffer is emptied even when the write failed, so a second flush does not retry those
    // bytes and the returned status is the one sign of the loss.
    m_used = 0;
    return status;
}

KwIOStatus KwObjectOutputStream::write(const void* bytes, uint32_t count) {
    if (m_buffer == nullptr) {
        m_buffer = static_cast<uint8_t*>(malloc(kKwObjectStreamBufferSize));
        if (m_buffer == nullptr)
            return kKwIOStatusError;
    }
    auto* from = static_cast<const uint8_t*>(bytes);
    while (count > 0) {
        // A full buffer is flushed when the next byte comes, not when it fills, so the last bytes
        // wait for an explicit flush.
        if (m_used == kKwObjectStreamBufferSize) {
            KwIOStatus status = flush(false);
            if (status != kKwIOStatusNormal)
                return status;
        }
        uint32_t piece = kKwObjectStreamBufferSize - m_used;
        piece = piece < count ? piece : count;
        memcpy(m_buffer + m_used, from, piece);
        m_used += piece;
        from += piece;
        count -= piece;
    }
    return kKwIOStatusNormal;
}

template <typename Unsigned> KwIOStatus KwObjectOutputStream::writeBigEndian(Unsigned value) {
    uint8_t bytes[sizeof(Unsigned)];
    KwIOBigEndianBytes(value, bytes);
    return write(bytes, sizeof bytes);
}

KwIOStatus KwObjectOutputStream::writeTag(uint32_t tag, uint32_t length) {
    // Either a large tag or a large length forces the long form. Tag 5 with length 8388609 becomes
    // 0x80000105 and 0x01000000. The long form carries 31 bits of length, so the length must be
    // below 2^31.
    if (tag <= 0xFF && length < kKwObjectRecordLongLength)
        return writeBigEndian((length << 8) | tag);
    KwIOStatus status = writeBigEndian(0x80000000 | ((length & 0x7FFFFF) << 8) | (tag & 0xFF));
    if (status != kKwIOStatusNormal)
        return status;
    return writeBigEndian((((length >> 23) & 0xFF) << 24) | (tag >> 8));
}

KwIOStatus KwObjectOutputStream::writeUInt8(uint8_t value) {
    return writeBigEndian(value);
}

KwIOStatus KwObjectOutputStream::writeUInt16(uint16_t value) {
    return writeBigEndian(value);
}

KwIOStatus KwObjectOutputStream::writeUInt32(uint32_t value) {
    return writeBigEndian(value);
}

KwIOStatus KwObjectOutputStream::writeUInt64(uint64_t value) {
    return writeBigEndian(value);
}

KwIOStatus KwObjectOutputStream::writeInt64(int64_t value) {
    return writeBigEndian(uint64_t(value));
}

KwIOStatus KwObjectOutputStream::writeFloat32(float value) {
    uint32_t bits;
    // Copies the bit pattern without converting the number: 1.0 goes out as 3F 80 00 00.
    memcpy(&bits, &value, sizeof bits);
    return writeBigEndian(bits);
}

KwIOStatus KwObjectOutputStream::writeColor(const KwColor& color) {
    KwIOStatus status = writeBigEndian(color.red);
    if (status == kKwIOStatusNormal)
        status = writeBigEndian(color.green);
    if (status == kKwIOStatusNormal)
        status = writeBigEndian(color.blue);
    return status;
}

KwIOStatus KwObjectOutputStream::writeString(KwStringRef string, bool unicode) {
    KwIOStringBytes bytes;
    if (!bytes.convert(string, unicode ? kKwStringEncodingUTF8 : kKwStringEncodingNative))
        return kKwIOStatusError;
    // The cast fixes the count at the four bytes readString expects, since writeBigEndian takes
    // its width from the argument's type.
    KwIOStatus status = unicode ? writeBigEndian(uint32_t(bytes.count())) : kKwIOStatusNormal;
    if (status == kKwIOStatusNormal && bytes.count() != 0)
        status = write(bytes.bytes(), bytes.count());
    // The cast matters here too: a plain 0 is an int and would write four zero bytes where
    // measureString counts one.
    if (status == kKwIOStatusNormal && !unicode)
        status = writeBigEndian(uint8_t(0));
    return status;
}

KwIOStatus KwObjectOutputStream::writeName(KwNameRef name, bool unicode) {
    return writeString(KwNameGetString(name), unicode);
}

// Must stay in step with writeString, because a record's length is written before its body. A
// string of two UTF-8 bytes measures 6 in the Unicode form, and one of two native bytes measures
// 3.
uint32_t KwObjectOutputStream::measureString(KwStringRef string, bool unicode) {
    uint32_t framing = unicode ? 4 : 1;
    KwIOStringBytes bytes;
    if (!bytes.convert(string, unicode ? kKwStringEncodingUTF8 : kKwStringEncodingNative))
        return framing; // writeString fails for it too
    return bytes.count() + framing;
}
