// What the capsule tests share: the fixtures written by tools/make-capsule, looked up by name.
#pragma once

#include "../../fixtures/capsule_fixtures.inc"

#include <gtest/gtest.h>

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
