// Sound files read into audio clips: ".snd", AIFF and WAVE by their headers and chunks, anything
// else as raw samples. Every offset and size is checked in 64 bits against the data's length.
#include "controls/audio-clip.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {
constexpr uint16_t kRawRate = 11000;

uint32_t BigEndian32(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}
uint16_t BigEndian16(const uint8_t* p) {
    return uint16_t(p[0] << 8 | p[1]);
}
uint32_t LittleEndian32(const uint8_t* p) {
    return uint32_t(p[3]) << 24 | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
}
uint16_t LittleEndian16(const uint8_t* p) {
    return uint16_t(p[1] << 8 | p[0]);
}
bool HasTag(const uint8_t* data, size_t size, size_t at, const char* tag) {
    return uint64_t(at) + 4 <= size && memcmp(data + at, tag, 4) == 0;
}

// The 80-bit extended float of AIFF's sample rate, truncated to an integer; out-of-range and
// negative rates give 0 rather than an undefined conversion.
uint32_t ExtendedToInteger(const uint8_t* p) {
    int exponent = ((p[0] & 0x7F) << 8 | p[1]) - 16383 - 63;
    uint64_t mantissa = uint64_t(BigEndian32(p + 2)) << 32 | BigEndian32(p + 6);
    double value = std::ldexp(double(mantissa), std::clamp(exponent, -16500, 64));
    if ((p[0] & 0x80) != 0 || !(value >= 0) || value >= 4294967296.0)
        return 0;
    return uint32_t(value);
}

// Whole bytes of a sample of that many bits; 0 (refused) below 8 bits.
uint16_t WidthOfBits(uint16_t bits) {
    return uint16_t(bits / 8);
}

bool DecodeSnd(const uint8_t* data, size_t size, KwAudioSamples& r_sound) {
    constexpr size_t kFixedHeader = 24;
    if (size < kFixedHeader)
        return false;
    uint32_t header = BigEndian32(data + 4);
    if (header > size)
        return false;
    switch (BigEndian32(data + 12)) {
    case 0:
    case 1:
        r_sound.width = 1;
        r_sound.format = kKwAudioFormatMuLaw;
        break;
    case 2:
        r_sound.width = 1;
        break;
    case 3:
        r_sound.width = 2;
        break;
    case 4:
        r_sound.width = 3;
        break;
    case 5:
        r_sound.width = 4;
        break;
    default:
        break;
    }
    r_sound.rate = uint16_t(BigEndian32(data + 16));
    r_sound.channels = uint16_t(BigEndian32(data + 20));
    r_sound.bytes.assign(data + header, data + size);
    return true;
}

// Chunks of an AIFF (big-endian sizes) or WAVE (little-endian) file from offset 12: each an
// identifier, a size, the body and a pad byte after an odd size. The visitor sees each chunk's
// offset and size, all of its body inside the data, and answers 1 to stop, 0 to go on, -1 to fail.
template <typename Visitor>
bool WalkChunks(const uint8_t* data, size_t size, bool big_endian, Visitor visit) {
    uint64_t at = 12;
    while (at + 8 <= size) {
        uint32_t length = big_endian ? BigEndian32(data + at + 4) : LittleEndian32(data + at + 4);
        uint64_t end = at + 8 + length;
        if (end > size)
            return false;
        int verdict = visit(size_t(at), length);
        if (verdict != 0)
            return verdict > 0;
        at = end + (length & 1);
    }
    return false;
}

bool DecodeAiff(const uint8_t* data, size_t size, KwAudioSamples& r_sound) {
    constexpr uint32_t kCommonSize = 18, kSoundHeader = 8;
    return WalkChunks(data, size, true, [&](size_t at, uint32_t length) {
        const uint8_t* chunk = data + at;
        if (memcmp(chunk, "COMM", 4) == 0) {
            if (length < kCommonSize)
                return -1;
            r_sound.channels = BigEndian16(chunk + 8);
            r_sound.width = WidthOfBits(BigEndian16(chunk + 14));
            r_sound.rate = uint16_t(ExtendedToInteger(chunk + 16));
            return r_sound.width != 0 ? 0 : -1;
        }
        if (memcmp(chunk, "SSND", 4) != 0)
            return 0;
        if (length < kSoundHeader)
            return -1;
        r_sound.bytes.assign(chunk + 16, chunk + 8 + length);
        return 1;
    });
}

bool DecodeWave(const uint8_t* data, size_t size, KwAudioSamples& r_sound) {
    constexpr uint32_t kFormatSize = 16;
    bool have_format = false;
    bool found = WalkChunks(data, size, false, [&](size_t at, uint32_t length) {
        const uint8_t* chunk = data + at;
        if (!have_format) {
            if (memcmp(chunk, "fmt ", 4) != 0)
                return 0;
            if (length < kFormatSize)
                return -1;
            r_sound.channels = LittleEndian16(chunk + 10);
            r_sound.rate = LittleEndian16(chunk + 12);
            r_sound.width = WidthOfBits(LittleEndian16(chunk + 22));
            have_format = true;
            return r_sound.width != 0 ? 0 : -1;
        }
        if (memcmp(chunk, "data", 4) != 0)
            return 0;
        r_sound.bytes.assign(chunk + 8, chunk + 8 + length);
        return 1;
    });
    r_sound.format = kKwAudioFormatDevice;
    return found;
}
} // namespace

bool KwAudioSoundDecode(const uint8_t* data, size_t size, KwAudioSamples& r_sound) {
    r_sound = KwAudioSamples();
    if (size == 0)
        return false;
    bool read;
    if (HasTag(data, size, 0, ".snd"))
        read = DecodeSnd(data, size, r_sound);
    else if (HasTag(data, size, 0, "FORM") || HasTag(data, size, 8, "AIFF"))
        read = DecodeAiff(data, size, r_sound);
    else if (HasTag(data, size, 0, "RIFF") && HasTag(data, size, 8, "WAVE"))
        read = DecodeWave(data, size, r_sound);
    else {
        r_sound.bytes.assign(data, data + size);
        r_sound.rate = kRawRate;
        read = true;
    }
    if (!read)
        r_sound = KwAudioSamples();
    return read;
}
