// What the capsule tests share: the fixtures written by tools/make-capsule, looked up by name, and
// raw deflate both ways for capsules the tests make or damage.
#pragma once

#include "../../fixtures/capsule_fixtures.inc"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <string>

// The stream of the named fixture; a name that is not there fails the test.
inline std::string CapsuleStream(const char* name) {
    for (const CapsuleFixture& fixture : kCapsuleFixtures)
        if (std::strcmp(fixture.name, name) == 0)
            return std::string(fixture.stream, fixture.size);
    ADD_FAILURE() << "no capsule fixture " << name;
    return std::string();
}

// A ".project" section that carries the stream: the length word counts itself.
inline std::string EmbeddedSection(const std::string& stream) {
    uint32_t word = uint32_t(stream.size()) + 4;
    std::string section(4, '\0');
    for (int i = 0; i < 4; i++)
        section[i] = char(word >> (8 * i));
    return section + stream;
}

inline const uint8_t* BytesOf(const std::string& bytes) {
    return reinterpret_cast<const uint8_t*>(bytes.data());
}

// Raw deflate of the bytes, padded with zero bytes to a multiple of four, as capsules are.
inline std::string Deflated(const std::string& bytes) {
    z_stream z{};
    EXPECT_EQ(deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY), Z_OK);
    std::string out(deflateBound(&z, uLong(bytes.size())), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    z.avail_in = uInt(bytes.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = uInt(out.size());
    EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out + std::string(-out.size() % 4, '\0');
}

// The bytes of a small capsule stream (up to 64 KiB).
inline std::string Inflated(const std::string& stream) {
    z_stream z{};
    EXPECT_EQ(inflateInit2(&z, -15), Z_OK);
    std::string out(1 << 16, '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(stream.data()));
    z.avail_in = uInt(stream.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = uInt(out.size());
    EXPECT_EQ(inflate(&z, Z_FINISH), Z_STREAM_END);
    out.resize(z.total_out);
    inflateEnd(&z);
    return out;
}
