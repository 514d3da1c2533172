// The decoder of HyperCard's compressed pictures: each instruction and row transform, the fill
// pattern kept from one picture to the next, and data that ends early or overruns the picture.
#include "stacks/hc-reader.h"

#include <gtest/gtest.h>

namespace {

using Bits = std::vector<uint8_t>;

TEST(HcDecodeBitmap, InstructionsAndTransforms) {
    // `expected` is the whole picture, row after row at one bit a pixel, so its length is width /
    // 8 * height: 32 by 3 gives 12 bytes.
    struct Case {
        const char* what;
        uint32_t width, height;
        Bits data, expected;
    } cases[] = {
        {"0x25: five zeros, then two bytes from the input", 64, 1,
         {0x25, 0xAB, 0xCD, 0x10, 0xEF}, {0, 0, 0, 0, 0, 0xAB, 0xCD, 0xEF}},
        {"0x00 escapes the next byte as the instruction", 32, 1, {0x00, 0x40, 1, 2, 3, 4}, {1, 2, 3, 4}},
        {"0x80: a row from the input", 32, 1, {0x80, 9, 8, 7, 6}, {9, 8, 7, 6}},
        {"0x82 and 0x81 with a repeat count", 32, 3, {0xA2, 0x82, 0x81},
         {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0}},
        {"0xA3 0x85: the row above three times", 32, 4, {0x40, 1, 2, 3, 4, 0xA3, 0x85},
         {1, 2, 3, 4, 1, 2, 3, 4, 1, 2, 3, 4, 1, 2, 3, 4}},
        {"0x86 copies the row two above; above the picture is white", 32, 3,
         {0x86, 0x40, 5, 6, 7, 8, 0x86}, {0, 0, 0, 0, 5, 6, 7, 8, 0, 0, 0, 0}},
        {"0xC1: eight bytes from the input", 64, 1, {0xC1, 1, 2, 3, 4, 5, 6, 7, 8},
         {1, 2, 3, 4, 5, 6, 7, 8}},
        {"0xE1: sixteen zeros", 128, 1, {0xE1}, Bits(16, 0)},
        {"0x8A: an all-zero row repeats the row above", 32, 2, {0x8A, 0x40, 1, 2, 3, 4, 0x04},
         {1, 2, 3, 4, 1, 2, 3, 4}},
        {"0x8B: XOR with the row two above", 32, 3,
         {0x8B, 0x40, 1, 2, 3, 4, 0x04, 0x40, 0, 0, 0, 1}, {1, 2, 3, 4, 0, 0, 0, 0, 1, 2, 3, 5}},
        {"0x88: from the third byte on, XOR with the byte two before (not in row 0)", 64, 2,
         {0x88, 0xC1, 1, 2, 0, 0, 0, 0, 0, 0, 0xC1, 1, 2, 0, 0, 0, 0, 0, 0},
         {1, 2, 0, 0, 0, 0, 0, 0, 1, 2, 1, 2, 1, 2, 1, 2}},
        {"0x8F: from the second byte on, XOR with the byte before (not in row 0)", 32, 2,
         {0x8F, 0x40, 1, 0, 0, 0, 0x40, 1, 0, 0, 0}, {1, 0, 0, 0, 1, 1, 1, 1}},
        {"0x8C: each bit XORed with all to its left, across the bytes", 32, 1,
         {0x8C, 0x40, 0x80, 0, 0, 0}, {0xFF, 0xFF, 0xFF, 0xFF}},
        {"0x8D: as 0x8C, then XOR with the row above", 32, 2,
         {0x8D, 0x40, 0x80, 0, 0, 0, 0x40, 0x80, 0, 0, 0}, {0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0}},
        {"0x8E: each bit XORed with those 2, 4 and 6 to its left", 32, 1,
         {0x8E, 0x40, 0x80, 0, 0, 0}, {0xAA, 0xAA, 0xAA, 0xAA}},
        {"0x80 to 0x86 are not transformed", 32, 2, {0x8A, 0x40, 1, 2, 3, 4, 0x80, 1, 2, 3, 4},
         {1, 2, 3, 4, 1, 2, 3, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The decoder can change the pattern, so a new one for each case keeps one case from
        // colouring the next.
        KwHcPattern pattern;
        Bits bits;
        KwHcLogClear();
        ASSERT_TRUE(KwHcDecodeBitmap(c.width, c.height, c.data.data(), c.data.size(), pattern, bits));
        EXPECT_EQ(bits, c.expected);
        // Matching bits alone would not prove a full decode: the decoder also returns true when it
        // stops early, and then only the log tells.
        EXPECT_EQ(KwHcLogText(), "");
    }
}

TEST(HcDecodeBitmap, ThePatternOutlivesThePicture) {
    KwHcPattern pattern;
    Bits first, second, fresh;
    const uint8_t store[] = {0x83, 0x3C}, fill[] = {0x84};
    // 0x83 takes the byte after it as the pattern and fills the row with it; 0x84 in the next
    // picture brings no byte and must find 0x3C in the same `pattern` object.
    ASSERT_TRUE(KwHcDecodeBitmap(32, 1, store, sizeof store, pattern, first));
    EXPECT_EQ(first, Bits(4, 0x3C));
    ASSERT_TRUE(KwHcDecodeBitmap(32, 1, fill, sizeof fill, pattern, second));
    EXPECT_EQ(second, Bits(4, 0x3C));
    KwHcPattern initial;
    // The repeat of two puts 0x84 on rows 0 and 1, which shows that an untouched pattern differs
    // from row to row: 0xAA, then 0x55.
    const uint8_t two_rows[] = {0xA2, 0x84};
    ASSERT_TRUE(KwHcDecodeBitmap(32, 2, two_rows, sizeof two_rows, initial, fresh));
    // The extra parentheses keep the macro from splitting the braced list at its commas.
    EXPECT_EQ(fresh, (Bits{0xAA, 0xAA, 0xAA, 0xAA, 0x55, 0x55, 0x55, 0x55}));
}

// The picture decoded so far stands, with a line in the log; nothing is written past the output.
TEST(HcDecodeBitmap, DataThatStopsShortOrRunsOver) {
    struct Case {
        const char* what;
        uint32_t width, height;
        // `expected` still has the full size of the picture: rows that were not reached stay zero,
        // as does the rest of a row cut short.
        Bits data, expected;
        const char* log;
    } cases[] = {
        {"an unknown instruction", 32, 2, {0x40, 1, 2, 3, 4, 0x87, 0x40, 5, 6, 7, 8},
         {1, 2, 3, 4, 0, 0, 0, 0}, "Unknown BMAP opcode 87 at offset 5, line 1"},
        {"a run past the end of the picture and of its spare rows", 32, 1, {0x30, 7, 7, 7, 0xFF},
         {7, 7, 7, 0}, "Error: ran off end of image at offset 5 line 124"},
        {"rows past the picture", 32, 2, {0xBF, 0x82}, Bits(8, 0xFF),
         "Error: ran off end of image at offset 2 line 31"},
        {"data that ends before the picture", 32, 2, {0x40, 1, 2}, {1, 2, 0, 0, 0, 0, 0, 0},
         "Error: picture data ends at offset 3 line 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KwHcPattern pattern;
        Bits bits;
        KwHcLogClear();
        // Damaged data is still a success here; false is kept for a picture that cannot be held at
        // all, as in the last test.
        ASSERT_TRUE(KwHcDecodeBitmap(c.width, c.height, c.data.data(), c.data.size(), pattern, bits));
        EXPECT_EQ(bits, c.expected);
        EXPECT_EQ(KwHcLogText(), c.log);
    }
}

TEST(HcDecodeBitmap, APictureTooLargeToHoldIsRefused) {
    KwHcPattern pattern;
    Bits bits;
    const uint8_t data[] = {0x81};
    // At one bit a pixel this is 8192 bytes a row and 65535 rows, about 512 MiB, asked for by a
    // single byte of input. The refusal must come before the output is sized, so `bits` stays
    // empty.
    EXPECT_FALSE(KwHcDecodeBitmap(65535, 65535, data, sizeof data, pattern, bits));
    EXPECT_TRUE(bits.empty());
}

} // namespace
