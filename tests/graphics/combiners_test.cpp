// The surface combiner loops: the Part's pixels at several opacities, strides, shared entries and agreement with the kernels.
#include "graphics-test-helpers.h"

#include <vector>

namespace {

// One pixel blended by a table entry.
uint32_t Combine(uint32_t entry, uint32_t destination, uint32_t source, uint32_t opacity) {
    // The destination is a by-value parameter, so the entry writes into this function's copy and
    // the caller's colour stays as it was.
    KwCombinerTable[entry](&destination, 4, &source, 4, 1, 1, opacity);
    return destination;
}

} // namespace

// The expected values are worked out by hand. Entry 53 with source alpha 128 keeps 127/255 of the
// destination: green is 64 + 64 * 127 / 255 = 96. At opacity 128 the source is halved first, to
// alpha 64 and green 32, which gives 32 + 64 * 191 / 255 = 80. Entry 57 adds: 128 + 64 = 192, or
// 128 + 50 = 178 at opacity 200. Entry 51 adds and subtracts 255, stopping at 0: 255 + 128 - 255 =
// 128, while 64 + 128 - 255 becomes 0.
TEST(GraphicsCombiners, KnownResults) {
    struct Case {
        uint32_t entry, destination, source, opacity, expected;
    } cases[] = {
        {53, Argb(255, 128, 64, 32), Argb(128, 0, 64, 128), 255, Argb(255, 64, 96, 144)},
        {53, Argb(255, 128, 64, 32), Argb(128, 0, 64, 128), 128, Argb(255, 96, 80, 88)},
        {53, Argb(255, 128, 64, 32), 0, 100, Argb(255, 128, 64, 32)},
        {53, Argb(255, 128, 64, 32), Argb(255, 1, 2, 3), 255, Argb(255, 1, 2, 3)},
        {57, Argb(255, 128, 64, 32), Argb(128, 64, 32, 16), 255, Argb(255, 192, 96, 48)},
        {57, Argb(255, 128, 64, 32), Argb(128, 64, 32, 16), 200, Argb(255, 178, 89, 45)},
        {7, Argb(128, 128, 64, 32), Argb(128, 64, 32, 16), 200, Argb(177, 153, 77, 38)},
        {76, Argb(255, 128, 64, 32), Argb(255, 1, 2, 3), 255, 0},
        {76, Argb(255, 128, 64, 32), Argb(255, 1, 2, 3), 128, Argb(127, 64, 32, 16)},
        {51, Argb(255, 0, 255, 64), Argb(255, 128, 128, 128), 255, Argb(255, 0, 128, 0)},
        {51, Argb(255, 0, 255, 64), Argb(0, 0, 0, 0), 255, Argb(255, 0, 255, 64)},
        {91, Argb(255, 10, 200, 30), Argb(128, 64, 32, 16), 255, KwBlendKernelTable[39](Argb(255, 10, 200, 30), Argb(128, 64, 32, 16)) & 0x00FFFFFF},
        {82, Argb(200, 100, 50, 0), Argb(128, 0, 0, 0), 255, Argb(100, 50, 25, 0)},
        {89, Argb(255, 255, 128, 0), Argb(255, 255, 255, 255), 255, Argb(255, 255, 128, 0)},
        {0x100 + 53, Argb(255, 128, 64, 32), Argb(255, 1, 2, 3), 0x100 + 255, Argb(255, 1, 2, 3)}, // only the low byte counts
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        // The entry is masked here, before the table lookup, but the opacity is passed on whole.
        // The last case therefore hands 0x1FF to the function, which has to take the low byte,
        // 255, by itself.
        EXPECT_EQ(Combine(c.entry & 0xFF, c.destination, c.source, c.opacity), c.expected);
    }
}

// The alpha written is 255 minus the opacity, whatever the source's alpha: 0, 55 and 254 for the
// three opacities. Only the top byte is compared here; the colours of entry 91 are checked at full
// opacity in KnownResults.
TEST(GraphicsCombiners, OpaqueSeparableModesWriteAlphaFromTheOpacity) {
    for (uint32_t opacity : {255u, 200u, 1u}) {
        SCOPED_TRACE(opacity);
        EXPECT_EQ(Combine(91, Argb(255, 10, 200, 30), Argb(128, 64, 32, 16), opacity) >> 24, 255 - opacity);
    }
}

// One destination pixel passes through all entries, so a wrong write also fails every later entry;
// the first trace reported names the entry at fault. Width 0 and height 0 are tried separately at
// full opacity, where a stray write would show.
TEST(GraphicsCombiners, NothingChangesAtOpacityZeroOrAnEmptyRectangle) {
    uint32_t destination = Argb(255, 128, 64, 32), source = Argb(255, 1, 2, 3);
    for (uint32_t entry = 0; entry < kKwCombinerCount; entry++) {
        SCOPED_TRACE(entry);
        KwCombinerTable[entry](&destination, 4, &source, 4, 1, 1, 0);
        KwCombinerTable[entry](&destination, 4, &source, 4, 0, 1, 255);
        KwCombinerTable[entry](&destination, 4, &source, 4, 1, 0, 255);
        EXPECT_EQ(destination, Argb(255, 128, 64, 32));
    }
}

TEST(GraphicsCombiners, StridesLeavePixelsPastEachRowAlone) {
    // A destination stride of two extra pixels and a source stride of 4 × width + 3.
    constexpr uint32_t kWidth = 3, kHeight = 2, kMarker = Argb(1, 2, 3, 4);
    std::vector<uint32_t> destination((kWidth + 2) * kHeight, kMarker);
    // One spare pixel makes 28 bytes. A second row read from byte 15 would end at byte 27, so even
    // a loop that took the odd stride literally would stay inside the buffer.
    std::vector<uint32_t> source(kWidth * kHeight + 1);
    for (uint32_t i = 0; i < source.size(); i++)
        source[i] = Argb(255, i, i, i);
    // With an opaque source at full opacity these three entries all leave the source itself, so
    // one expectation serves them.
    for (uint32_t entry : {27u, 53u, 77u}) {
        SCOPED_TRACE(entry);
        // Each entry must start from markers again, otherwise the previous entry's correct result
        // would hide one that writes nothing.
        std::fill(destination.begin(), destination.end(), kMarker);
        // The source stride is 15 bytes, yet the second row is expected at pixel 3, byte 12: a
        // stride counts in whole pixels, 15 / 4 = 3, and the remainder is dropped.
        KwCombinerTable[entry](destination.data(), (kWidth + 2) * 4, source.data(), kWidth * 4 + 3, kWidth, kHeight, 255);
        for (uint32_t y = 0; y < kHeight; y++) {
            for (uint32_t x = 0; x < kWidth; x++)
                EXPECT_EQ(destination[y * (kWidth + 2) + x], source[y * kWidth + x]);
            EXPECT_EQ(destination[y * (kWidth + 2) + kWidth], kMarker);
            EXPECT_EQ(destination[y * (kWidth + 2) + kWidth + 1], kMarker);
        }
    }
    // A negative destination stride walks upwards.
    std::vector<uint32_t> two_rows(2, kMarker);
    uint32_t pair[2] = {Argb(255, 9, 9, 9), Argb(255, 8, 8, 8)};
    // The destination pointer starts at the last row, and the stride of -4 bytes moves it back one
    // pixel, so the first source row lands in two_rows[1] and the second in two_rows[0].
    KwCombinerTable[77](two_rows.data() + 1, -4, pair, 4, 1, 2, 255);
    EXPECT_EQ(two_rows[1], pair[0]);
    EXPECT_EQ(two_rows[0], pair[1]);
}

// Compares function pointers, not results: every entry of a group must be the very function its
// first entry holds. Giving one of these entries a loop of its own fails here even if it draws the
// same pixels.
TEST(GraphicsCombiners, SharedEntriesAreOneFunction) {
    std::vector<std::vector<uint32_t>> groups = {{3, 29, 53, 79}, {26, 76, 83}, {27, 77, 81}, {28, 78, 80},
                                                 {40, 90},        {82, 86},     {84, 87},     {1, 17},
                                                 {51, 67},        {2, 16},      {52, 66}};
    for (const std::vector<uint32_t>& group : groups)
        for (uint32_t entry : group)
            EXPECT_EQ(KwCombinerTable[entry], KwCombinerTable[group[0]]) << entry;
    EXPECT_EQ(KwCombinerTable[3], KwCombinerSourceOver);
}

// Over destinations with alpha, every kernel entry computes its kernel, interpolated by the opacity.
TEST(GraphicsCombiners, AlphaEntriesAgreeWithTheKernels) {
    // Maps the first 50 entries to 48 kernels. Entries 0 to 15 use the kernel of the same number,
    // 16 and 17 reuse kernels 2 and 1, and from 18 on the kernel is the entry minus 2, ending with
    // 49 at 47.
    const uint32_t kernel_of_ink[50] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 2,
                                        1,  16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31,
                                        32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47};
    const uint32_t pixels[] = {0, Argb(255, 255, 255, 255), Argb(128, 128, 0, 64), Argb(200, 13, 199, 100),
                               Argb(64, 60, 2, 33), Argb(255, 17, 128, 250)};
    for (uint32_t ink = 0; ink < 50; ink++)
        for (uint32_t d : pixels)
            for (uint32_t s : pixels)
                for (uint32_t opacity : {255u, 77u}) {
                    uint32_t e = KwBlendKernelTable[kernel_of_ink[ink]](d, s);
                    // The two weights add up to 255. At full opacity the kernel's value is
                    // compared as it is, without an interpolation step that could round.
                    uint32_t expected = opacity == 255 ? e : KwPixelInterpolate(e, opacity, d, 255 - opacity);
                    // Entries 3 and 29 are the same function, so kernel 3 replaces the table's
                    // choice for both. Scaling the source first rounds differently from
                    // interpolating the result, and an empty source must leave the destination
                    // exactly as it was.
                    if (ink == 3 || ink == 29) // source over scales the source first
                        expected = s == 0 ? d : KwBlendKernelTable[3](d, KwPixelScale(s, opacity));
                    ASSERT_EQ(Combine(ink, d, s, opacity), expected) << ink << " " << d << " " << s << " " << opacity;
                }
}

// Source over runs four pixels at a time where it can; every pixel of a long row must still be
// the kernel's, including the pixels of the short tail.
TEST(GraphicsCombiners, SourceOverOfLongRowsIsThePixelKernel) {
    // Eleven pixels are two groups of four and a tail of three, so both ways through a row are
    // used.
    constexpr uint32_t kWidth = 11;
    uint32_t seed = 12345;
    // The fixed seed makes the same bytes on every run, and unsigned arithmetic wraps without
    // harm. The second-lowest byte of the state is returned, because the low bits of such a
    // generator repeat quickly.
    auto next = [&] { return seed = seed * 1103515245 + 12345, (seed >> 8) & 0xFF; };
    std::vector<uint32_t> source(kWidth * 2), destination(kWidth * 2);
    for (uint32_t i = 0; i < source.size(); i++) {
        // Out of every five pixels one is transparent, one is opaque and three are random. As five
        // is no multiple of four, the special pixels fall on different places within the groups.
        uint32_t a = i % 5 == 0 ? 0 : i % 5 == 1 ? 255 : next(), da = next();
        // Multiplying by alpha / 255 keeps each channel at or below its alpha, as premultiplied
        // pixels require.
        source[i] = Argb(a, next() * a / 255, next() * a / 255, next() * a / 255);
        destination[i] = Argb(da, next() * da / 255, next() * da / 255, next() * da / 255);
    }
    for (uint32_t opacity : {255u, 128u, 1u}) {
        SCOPED_TRACE(opacity);
        // Each opacity works on a fresh copy, since the expected value is computed from the
        // untouched destination.
        std::vector<uint32_t> result = destination;
        KwCombinerSourceOver(result.data(), kWidth * 4, source.data(), kWidth * 4, kWidth, 2, opacity);
        for (uint32_t i = 0; i < source.size(); i++) {
            uint32_t s = opacity == 255 ? source[i] : KwPixelScale(source[i], opacity);
            ASSERT_EQ(result[i], KwBlendKernelTable[kKwBlendKernelSourceOver](destination[i], s)) << i;
        }
    }
}

TEST(GraphicsCombiners, BlendStraightAndCopyOpaque) {
    // The source colour is not premultiplied: 255 at alpha 128 adds 255 * 128 / 255 = 128 to the
    // black destination.
    uint32_t destination = Argb(255, 0, 0, 0), straight = Argb(128, 255, 0, 255);
    KwCombinerBlendStraight(&destination, 4, &straight, 4, 1, 1, 255);
    EXPECT_EQ(destination, Argb(255, 128, 0, 128));
    // White with alpha 0 adds nothing, although its colour channels are full.
    uint32_t transparent = Argb(0, 255, 255, 255);
    KwCombinerBlendStraight(&destination, 4, &transparent, 4, 1, 1, 255);
    EXPECT_EQ(destination, Argb(255, 128, 0, 128));
    destination = Argb(255, 0, 0, 0);
    KwCombinerBlendStraight(&destination, 4, &straight, 4, 1, 1, 128); // m = 64
    EXPECT_EQ(destination, Argb(255, 64, 0, 64));

    // The source's alpha of 0 is ignored and the pixel counts as opaque. At opacity 128 that gives
    // 10 * 128 / 255 = 5 from the source and 100 * 127 / 255 = 50 from the destination.
    uint32_t copy_source = Argb(0, 10, 20, 30);
    destination = Argb(0, 0, 0, 0);
    KwCombinerCopyOpaque(&destination, 4, &copy_source, 4, 1, 1, 255);
    EXPECT_EQ(destination, Argb(255, 10, 20, 30));
    destination = Argb(255, 100, 100, 100);
    KwCombinerCopyOpaque(&destination, 4, &copy_source, 4, 1, 1, 128);
    EXPECT_EQ(destination, Argb(255, 5 + 50, 10 + 50, 15 + 50));
}
