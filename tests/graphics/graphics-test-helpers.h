// Helpers of the graphics tests: packed pixels written as (alpha, red, green, blue), and transform comparison.
#pragma once

#include "graphics.h"

#include <gtest/gtest.h>

#include <cstdint>

constexpr uint32_t Argb(uint32_t a, uint32_t r, uint32_t g, uint32_t b) { return a << 24 | r << 16 | g << 8 | b; }

inline void ExpectTransformNear(const KwGAffineTransform& actual, const KwGAffineTransform& expected,
                                float tolerance = 1e-6f) {
    EXPECT_NEAR(actual.a, expected.a, tolerance);
    EXPECT_NEAR(actual.b, expected.b, tolerance);
    EXPECT_NEAR(actual.c, expected.c, tolerance);
    EXPECT_NEAR(actual.d, expected.d, tolerance);
    EXPECT_NEAR(actual.tx, expected.tx, tolerance);
    EXPECT_NEAR(actual.ty, expected.ty, tolerance);
}
