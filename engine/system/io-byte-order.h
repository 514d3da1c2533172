// Big-endian integers and colours to and from their stored bytes, for files and record streams.
#pragma once

#include "base/color.h"
#include "system/file-io.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

// Assembled byte by byte, so the stored order holds on any host.
template <typename Unsigned> Unsigned KwIOBigEndianValue(const uint8_t* bytes) {
    Unsigned value = 0;
    for (size_t i = 0; i < sizeof(Unsigned); i++)
        value = Unsigned(value << 8) | bytes[i];
    return value;
}

template <typename Unsigned> void KwIOBigEndianBytes(Unsigned value, uint8_t* r_bytes) {
    for (size_t i = sizeof(Unsigned); i-- > 0; value = Unsigned(value >> 8))
        r_bytes[i] = uint8_t(value);
}

// The bits of a real, least significant byte first.
template <typename Bits, typename Real> void KwIOLittleEndianBytes(Real value, uint8_t* r_bytes) {
    static_assert(sizeof(Bits) == sizeof(Real));
    Bits bits;
    memcpy(&bits, &value, sizeof bits);
    for (size_t i = 0; i < sizeof bits; i++, bits = Bits(bits >> 8))
        r_bytes[i] = uint8_t(bits);
}

// An unsigned big-endian value read through read(bytes, count), which answers a KwIOStatus; the
// destination is set only after a good read.
template <typename Unsigned, typename Read>
KwIOStatus KwIOReadBigEndianWith(Read read, Unsigned& r_value) {
    uint8_t bytes[sizeof(Unsigned)];
    KwIOStatus status = read(bytes, uint32_t(sizeof bytes));
    if (status == kKwIOStatusNormal)
        r_value = KwIOBigEndianValue<Unsigned>(bytes);
    return status;
}

// Signed and real forms: the bits their unsigned twin read, stored only after a good read. bits by
// reference: it is looked at only after the read that fills it.
template <typename To, typename From>
KwIOStatus KwIOReinterpret(KwIOStatus status, const From& bits, To& r_value) {
    static_assert(sizeof(To) == sizeof(From));
    if (status == kKwIOStatusNormal)
        memcpy(&r_value, &bits, sizeof bits);
    return status;
}

// Red, green and blue through read_channel(uint16_t&); the colour is set only when all three came.
template <typename ReadChannel>
KwIOStatus KwIOReadColorWith(ReadChannel read_channel, KwColor& r_color) {
    KwColor color;
    KwIOStatus status = read_channel(color.red);
    if (status == kKwIOStatusNormal)
        status = read_channel(color.green);
    if (status == kKwIOStatusNormal)
        status = read_channel(color.blue);
    if (status == kKwIOStatusNormal)
        r_color = color;
    return status;
}
