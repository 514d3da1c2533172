// Colour-space descriptions: the bytes of each kind read back, and short bytes refused.
#include "base/color-space-description.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// Reads hand-built bytes of each kind, then writes descriptions out and reads them back. The bytes
// open with a four-byte number for the kind, low byte first: 1 is followed by nine doubles, 2 by
// an intent that may be left out, and 3 by the profile's bytes up to the end. The first test pins
// this layout down, since a round trip alone would still pass if reader and writer changed
// together.
TEST(ColorSpaceDescription, ReadByTheirKind) {
    std::vector<uint8_t> calibrated = {1, 0, 0, 0};
    for (double value : {0.3127, 0.3290, 0.64, 0.33, 0.30, 0.60, 0.15, 0.06, 2.2}) {
        uint64_t word;
        // Copies the bits of the double into an integer, so that the shifts below put out the low
        // byte first on any host.
        std::memcpy(&word, &value, 8);
        for (int b = 0; b < 8; b++)
            calibrated.push_back(uint8_t(word >> (8 * b)));
    }
    KwColorSpaceDescription description{};
    ASSERT_TRUE(KwColorSpaceDescriptionRead(calibrated.data(), calibrated.size(), description));
    EXPECT_EQ(description.kind, kKwColorSpaceCalibrated);
    // The bits pass through unchanged, so exact equality is right here. The full input is 4 + 9 *
    // 8 = 76 bytes, and one byte less is refused.
    EXPECT_EQ(description.calibrated[0], 0.3127);
    EXPECT_EQ(description.calibrated[8], 2.2);
    EXPECT_FALSE(
        KwColorSpaceDescriptionRead(calibrated.data(), calibrated.size() - 1, description));

    const uint8_t profile[] = {3, 0, 0, 0, 'a', 'c', 's', 'p'};
    ASSERT_TRUE(KwColorSpaceDescriptionRead(profile, sizeof profile, description));
    EXPECT_EQ(description.kind, kKwColorSpaceProfile);
    // The size is what remains after the kind: 8 - 4 = 4.
    EXPECT_EQ(description.profile_size, 4u);
    EXPECT_EQ(description.profile[0], 'a');
    EXPECT_FALSE(KwColorSpaceDescriptionRead(profile, 4, description)) << "a profile of nothing";
    const uint8_t srgb[] = {2, 0, 0, 0, 3, 0, 0, 0};
    ASSERT_TRUE(KwColorSpaceDescriptionRead(srgb, sizeof srgb, description));
    EXPECT_EQ(description.kind, kKwColorSpaceSRGB);
    EXPECT_EQ(description.intent, 3u);
    // The same description still holds the intent 3 from the read before, so the 0 expected next
    // shows that a missing intent is reset and not left over.
    ASSERT_TRUE(KwColorSpaceDescriptionRead(srgb, 4, description));
    EXPECT_EQ(description.intent, 0u);
    // Three bytes cannot even hold the kind.
    EXPECT_FALSE(KwColorSpaceDescriptionRead(srgb, 3, description));
}

TEST(ColorSpaceDescription, WrittenBytesReadBack) {
    const uint8_t icc[] = {9, 8, 7};
    KwColorSpaceDescription calibrated{
        .kind = kKwColorSpaceCalibrated,
        .calibrated = {0.3127, 0.329, 0.64, 0.33, 0.3, 0.6, 0.15, 0.06, 0.45455}};
    KwColorSpaceDescription srgb{.kind = kKwColorSpaceSRGB, .intent = 1};
    KwColorSpaceDescription profile{
        .kind = kKwColorSpaceProfile, .profile = icc, .profile_size = sizeof icc};
    // The list holds copies of the descriptions, but the profile's pointer still leads to icc,
    // which has to stay alive throughout.
    for (const KwColorSpaceDescription& written : {calibrated, srgb, profile}) {
        SCOPED_TRACE(written.kind);
        KwDataRef data = nullptr;
        ASSERT_TRUE(KwColorSpaceDescriptionCreateData(written, data));
        KwColorSpaceDescription read{};
        ASSERT_TRUE(
            KwColorSpaceDescriptionRead(KwDataGetBytePtr(data), KwDataGetLength(data), read));
        EXPECT_EQ(read.kind, written.kind);
        // For the kinds without calibration values both arrays are all zero, so this comparison
        // holds for them as well.
        EXPECT_EQ(std::memcmp(read.calibrated, written.calibrated, sizeof read.calibrated), 0);
        EXPECT_EQ(read.intent, written.intent);
        // Stops the test on a wrong size, so that the comparison below cannot run past the profile
        // that was read.
        ASSERT_EQ(read.profile_size, written.profile_size);
        if (read.profile_size > 0) {
            EXPECT_EQ(std::memcmp(read.profile, icc, sizeof icc), 0);
        }
        // Released only after the last use of read, whose profile pointer may lead into this data.
        KwValueRelease(data);
    }
}

} // namespace
