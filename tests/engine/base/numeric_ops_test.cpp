// Small numeric operations: numbers of file layouts, colour channels, real arithmetic and range
// lists.
#include "base/binary-numbers.h"
#include "base/color.h"
#include "base/range-list.h"
#include "base/real-arithmetic.h"
#include "foundation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// Scaling uses 65535, not 65536, so 1.0 has an exact 16-bit form. Half of 65535 is 32767.5, and
// the expected 32767 pins that the fraction is dropped there rather than rounded up.
TEST(NumericOps, BytesFractionsAndFloats) {
    EXPECT_EQ(KwByteSwap32(0x11223344), 0x44332211u);
    EXPECT_EQ(KwFractionFrom16(65535), 1.0);
    EXPECT_EQ(KwFractionFrom16(0), 0.0);
    EXPECT_EQ(KwFractionTo16(0.5), 32767);
    EXPECT_EQ(KwFractionTo16(1.0), 65535);
    EXPECT_EQ(KwFractionTo16(KwFractionFrom16(12345)), 12345); // the round trip holds
    EXPECT_EQ(KwFractionTo16(1.5), 65535);                     // out of range never wraps
    EXPECT_EQ(KwFractionTo16(-0.25), 0);
    // NaN compares false with both limits, so a clamp made of two plain comparisons would let it
    // through to an integer conversion that C++ leaves undefined.
    EXPECT_EQ(KwFractionTo16(NAN), 0);
    EXPECT_EQ(KwCeilFloat(1.25f), 2.0f);
    // The ceiling goes towards positive infinity, so a negative value loses its fraction: -1.75
    // gives -1, not -2.
    EXPECT_EQ(KwCeilFloat(-1.75f), -1.0f);
    EXPECT_EQ(KwMaxFloat(-3.0f, 2.5f), 2.5f);
}

// Equality is exact because each expected value fits a double without rounding. The 1 + 2^-32 row
// would come out as plain 1 if the conversion passed through a float or ignored the lower half of
// the mantissa.
TEST(NumericOps, ExtendedReals) {
    const struct {
        uint8_t bytes[10];
        double value;
    } cases[] = {
        {{0x40, 0x0E, 0xAC, 0x44, 0, 0, 0, 0, 0, 0}, 44100}, // a sample rate
        {{0x3F, 0xFF, 0x80, 0, 0, 0, 0, 0, 0, 0}, 1},
        {{0xBF, 0xFF, 0xC0, 0, 0, 0, 0, 0, 0, 0}, -1.5},
        {{0x3F, 0xFF, 0x80, 0, 0, 0, 0x80, 0, 0, 0}, 1 + std::ldexp(1.0, -32)}, // lo counts
        {{0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 0},
        {{0x7F, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0}, HUGE_VAL},
        {{0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0}, -HUGE_VAL},
    };
    for (const auto& c : cases)
        EXPECT_EQ(KwExtendedToDouble(c.bytes), c.value) << c.value;
}

// For whole numbers the result counts from 1 to n, not from 0 to n - 1: 3 wrap 3 stays 3 and 4
// wrap 3 is 1, while 0 stays 0. The sign of x carries over to the result and the sign of n is
// ignored, so -4 wrap 3 is -1 and 7 wrap -3 is 1.
TEST(NumericOps, Wrap) {
    const struct {
        double x, n, wrapped;
    } cases[] = {{1, 3, 1},  {3, 3, 3},   {4, 3, 1},   {0, 3, 0},
                 {7, -3, 1}, {-1, 3, -1}, {-4, 3, -1}, {3.5, 2, 1.5}};
    for (const auto& c : cases)
        EXPECT_EQ(KwWrap(c.x, c.n), c.wrapped) << c.x << " wrap " << c.n;
}

// The shift counts the zero bits below the lowest set bit, and the width counts the unbroken ones
// from there up. A zero mask has no set bit, so it gives shift 32 and width 0; a caller must not
// shift a 32-bit value by that amount.
TEST(NumericOps, MaskShiftAndWidth) {
    const struct {
        uint32_t mask, shift, width;
    } cases[] = {
        {0x00FF0000, 16, 8}, {0x0000001F, 0, 5}, {0xFF000000, 24, 8}, {0xFFFFFFFF, 0, 32},
        {0x80000000, 31, 1}, {0, 32, 0},         {0x00000F0F, 0, 4}}; // only the lowest run counts
    for (const auto& c : cases) {
        uint32_t shift, width;
        KwMaskShiftAndWidth(c.mask, shift, width);
        EXPECT_EQ(shift, c.shift) << std::hex << c.mask;
        EXPECT_EQ(width, c.width) << std::hex << c.mask;
    }
}

// Copies the ranges into standard pairs, which gtest can compare and print. With a count of 0 the
// pointer is never read, so null is fine.
std::vector<std::pair<int32_t, int32_t>> Pairs(const KwIntegerRange* ranges, uint32_t count) {
    std::vector<std::pair<int32_t, int32_t>> pairs;
    for (uint32_t i = 0; i < count; i++)
        pairs.emplace_back(ranges[i].first, ranges[i].last);
    return pairs;
}

TEST(RangeList, AddMergesOverlappingAndTouchingRanges) {
    using P = std::vector<std::pair<int32_t, int32_t>>;
    // The steps build on one another: each row adds a range to the list left by the rows above,
    // and `after` is the whole list at that point. Moving or removing a row changes the
    // expectations of those below it.
    const struct {
        int32_t first, last;
        P after;
    } steps[] = {
        {10, 12, {{10, 12}}},
        {20, 22, {{10, 12}, {20, 22}}},
        {1, 3, {{1, 3}, {10, 12}, {20, 22}}}, // before everything
        {30, 30, {{1, 3}, {10, 12}, {20, 22}, {30, 30}}},
        {13, 14, {{1, 3}, {10, 14}, {20, 22}, {30, 30}}}, // touches the end of one range
        {19, 19, {{1, 3}, {10, 14}, {19, 22}, {30, 30}}}, // touches the start of one
        {11, 25, {{1, 3}, {10, 25}, {30, 30}}},           // swallows two
        {40, 35, {{1, 3}, {10, 25}, {30, 30}, {35, 40}}}, // given backwards
        {0, 100, {{0, 100}}},
        {INT32_MIN, INT32_MIN, {{INT32_MIN, INT32_MIN}, {0, 100}}}, // no overflow at the edges
        {INT32_MAX, INT32_MAX, {{INT32_MIN, INT32_MIN}, {0, 100}, {INT32_MAX, INT32_MAX}}},
    };
    // An empty list is a null pointer with a count of 0. The add function updates both variables,
    // so they must always be passed on together.
    KwIntegerRange* ranges = nullptr;
    uint32_t count = 0;
    for (const auto& step : steps) {
        ASSERT_TRUE(KwRangeListAdd(ranges, count, step.first, step.last));
        EXPECT_EQ(Pairs(ranges, count), step.after) << step.first << ".." << step.last;
    }
    KwMemoryDeleteArray(ranges);
}

TEST(RangeList, Contains) {
    // The ranges are sorted and disjoint, as the add function leaves them. Both ends are
    // inclusive: 3 is inside {1, 3} and 4 is not, and {10, 10} holds exactly one value.
    const KwIntegerRange ranges[] = {{1, 3}, {10, 10}, {20, 30}};
    const struct {
        int32_t value;
        bool inside;
    } cases[] = {{0, false},  {1, true},  {3, true},  {4, false}, {10, true},
                 {11, false}, {25, true}, {30, true}, {31, false}};
    for (const auto& c : cases)
        EXPECT_EQ(KwRangeListContains(ranges, 3, c.value), c.inside) << c.value;
    EXPECT_FALSE(KwRangeListContains(nullptr, 0, 1));
}

} // namespace
