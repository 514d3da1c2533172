// Stack-file fixed-size values and compact lengths, inline: record streams make millions of them,
// and over bytes in memory each is one bounds check and a copy.
#pragma once

#include "base/color.h"
#include "system/file-io.h"
#include "system/io-byte-order.h"

#include <bit>

// A failed read leaves the destination as it was. Integers are big-endian, reals little-endian.
// Compact length: up to 0x3FFF one big-endian word; otherwise (value | 0x8000) truncated to 16
// bits, then value >> 15. Lengths of 2^31 and more do not fit and are refused.
template <typename Unsigned>
inline KwIOStatus KwIOReadBigEndian(Unsigned& r_value, KwFileHandle* handle) {
    if (const uint8_t* bytes = KwS_readinplace(sizeof(Unsigned), handle)) {
        r_value = KwIOBigEndianValue<Unsigned>(bytes);
        return kKwIOStatusNormal;
    }
    return KwIOReadBigEndianWith(
        [handle](void* into, uint32_t count) { return KwS_readfixedbycall(into, count, handle); },
        r_value);
}

template <typename Unsigned>
inline KwIOStatus KwIOWriteBigEndian(Unsigned value, KwFileHandle* handle) {
    uint8_t bytes[sizeof(Unsigned)];
    KwIOBigEndianBytes(value, bytes);
    return KwS_write(bytes, 1, sizeof bytes, handle);
}

// Reals lie least significant byte first.
template <typename Real, typename Bits>
inline KwIOStatus KwIOWriteLittleEndian(Real value, KwFileHandle* handle) {
    uint8_t bytes[sizeof(Bits)];
    KwIOLittleEndianBytes<Bits>(value, bytes);
    return KwS_write(bytes, 1, sizeof bytes, handle);
}

inline KwIOStatus KwIOReadUInt8(uint8_t& r_value, KwFileHandle* handle) {
    return KwIOReadBigEndian(r_value, handle);
}

inline KwIOStatus KwIOReadInt8(int8_t& r_value, KwFileHandle* handle) {
    uint8_t bits = 0;
    return KwIOReinterpret(KwIOReadBigEndian(bits, handle), bits, r_value);
}

inline KwIOStatus KwIOReadUInt16(uint16_t& r_value, KwFileHandle* handle) {
    return KwIOReadBigEndian(r_value, handle);
}

inline KwIOStatus KwIOReadInt16(int16_t& r_value, KwFileHandle* handle) {
    uint16_t bits = 0;
    return KwIOReinterpret(KwIOReadBigEndian(bits, handle), bits, r_value);
}

inline KwIOStatus KwIOReadUInt32(uint32_t& r_value, KwFileHandle* handle) {
    return KwIOReadBigEndian(r_value, handle);
}

inline KwIOStatus KwIOReadInt32(int32_t& r_value, KwFileHandle* handle) {
    uint32_t bits = 0;
    return KwIOReinterpret(KwIOReadBigEndian(bits, handle), bits, r_value);
}

inline KwIOStatus KwIOReadReal64(double& r_value, KwFileHandle* handle) {
    uint8_t buffer[8];
    const uint8_t* bytes = KwS_readinplace(sizeof buffer, handle);
    if (bytes == nullptr) {
        KwIOStatus status = KwS_readfixedbycall(buffer, sizeof buffer, handle);
        if (status != kKwIOStatusNormal)
            return status;
        bytes = buffer;
    }
    uint64_t bits = 0;
    if constexpr (std::endian::native == std::endian::little) {
        memcpy(&bits, bytes, sizeof bits); // already the stored order
    } else {
        for (size_t i = sizeof buffer; i-- > 0;)
            bits = (bits << 8) | bytes[i];
    }
    memcpy(&r_value, &bits, sizeof bits);
    return kKwIOStatusNormal;
}

// Colours: red, green and blue, each channel a big-endian 16-bit word.
inline KwIOStatus KwIOReadColor(KwColor& r_color, KwFileHandle* handle) {
    return KwIOReadColorWith(
        [handle](uint16_t& r_channel) { return KwIOReadBigEndian(r_channel, handle); }, r_color);
}

inline KwIOStatus KwIOWriteUInt8(uint8_t value, KwFileHandle* handle) {
    return KwIOWriteBigEndian(value, handle);
}

inline KwIOStatus KwIOWriteInt8(int8_t value, KwFileHandle* handle) {
    return KwIOWriteBigEndian(uint8_t(value), handle);
}

inline KwIOStatus KwIOWriteUInt16(uint16_t value, KwFileHandle* handle) {
    return KwIOWriteBigEndian(value, handle);
}

inline KwIOStatus KwIOWriteInt16(int16_t value, KwFileHandle* handle) {
    return KwIOWriteBigEndian(uint16_t(value), handle);
}

inline KwIOStatus KwIOWriteUInt32(uint32_t value, KwFileHandle* handle) {
    return KwIOWriteBigEndian(value, handle);
}

inline KwIOStatus KwIOWriteInt32(int32_t value, KwFileHandle* handle) {
    return KwIOWriteBigEndian(uint32_t(value), handle);
}

inline KwIOStatus KwIOWriteReal32(float value, KwFileHandle* handle) {
    return KwIOWriteLittleEndian<float, uint32_t>(value, handle);
}

inline KwIOStatus KwIOWriteReal64(double value, KwFileHandle* handle) {
    return KwIOWriteLittleEndian<double, uint64_t>(value, handle);
}

inline KwIOStatus KwIOWriteColor(const KwColor& color, KwFileHandle* handle) {
    uint8_t bytes[6] = {uint8_t(color.red >> 8),   uint8_t(color.red),
                        uint8_t(color.green >> 8), uint8_t(color.green),
                        uint8_t(color.blue >> 8),  uint8_t(color.blue)};
    return KwS_write(bytes, 1, sizeof bytes, handle);
}

// The compact length whose first word has been read: that word, or with the second word after it.
inline KwIOStatus KwIOReadCompactLengthAfter(uint16_t first, uint32_t& r_length,
                                             KwFileHandle* handle) {
    if ((first & 0x8000) == 0) {
        r_length = first;
        return kKwIOStatusNormal;
    }
    uint16_t second;
    KwIOStatus status = KwIOReadBigEndian(second, handle);
    if (status == kKwIOStatusNormal)
        r_length = (uint32_t(second) << 15) | (first & 0x7FFF);
    return status;
}

inline KwIOStatus KwIOReadCompactLength(uint32_t& r_length, KwFileHandle* handle) {
    uint16_t first;
    KwIOStatus status = KwIOReadBigEndian(first, handle);
    return status == kKwIOStatusNormal ? KwIOReadCompactLengthAfter(first, r_length, handle)
                                       : status;
}

inline KwIOStatus KwIOWriteCompactLength(uint32_t length, KwFileHandle* handle) {
    if (length <= 0x3FFF)
        return KwIOWriteBigEndian(uint16_t(length), handle);
    if (length > 0x7FFFFFFF) // the second word holds 16 bits: it would be cut
        return kKwIOStatusError;
    uint8_t bytes[4] = {uint8_t((length | 0x8000) >> 8), uint8_t(length), uint8_t(length >> 23),
                        uint8_t(length >> 15)};
    return KwS_write(bytes, 1, sizeof bytes, handle);
}
