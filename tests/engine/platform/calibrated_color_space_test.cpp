// A calibrated colour space's gamma field and its primaries in fixed point.
#include "platform/calibrated-color-space.h"

#include <gtest/gtest.h>

namespace {

TEST(CalibratedColorSpace, GammaIsTheInverseAsSixteenDotSixteen) {
    EXPECT_EQ(KwColorSpaceGammaField(0.45455), 0x23300u); // 256 / 0.45455 = 563.19
    EXPECT_EQ(KwColorSpaceGammaField(1.0), 0x10000u);
    EXPECT_EQ(KwColorSpaceGammaField(2.2), 116u << 8);
    EXPECT_EQ(KwColorSpaceGammaField(0.001), 0xFFFFu << 8); // too steep: the largest field
    EXPECT_EQ(KwColorSpaceGammaField(0.0), 0u);             // no gamma at all: none
    EXPECT_EQ(KwColorSpaceGammaField(-1.0), 0u);
}

// The primaries of sRGB give its matrix's columns as 2.30 numbers.
TEST(CalibratedColorSpace, CalibratedSpacesGiveTheirPrimariesInFixedPoint) {
    const double srgb[9] = {0.3127, 0.3290, 0.64, 0.33, 0.30, 0.60, 0.15, 0.06, 0.45455};
    KwCalibratedColorSpace space{};
    ASSERT_TRUE(KwCalibratedColorSpaceFor(srgb, space));
    const double one = 1 << 30;
    EXPECT_NEAR(space.red[0] / one, 0.4124, 2e-4);
    EXPECT_NEAR(space.red[1] / one, 0.2126, 2e-4);
    EXPECT_NEAR(space.green[1] / one, 0.7152, 2e-4);
    EXPECT_NEAR(space.blue[2] / one, 0.9505, 2e-4);
    EXPECT_EQ(space.gamma, 0x23300u);
    const double flat[9] = {0.3127, 0.3290, 0.2, 0.2, 0.2, 0.2, 0.2, 0.2, 1};
    EXPECT_FALSE(KwCalibratedColorSpaceFor(flat, space)) << "three equal primaries";
}

} // namespace
