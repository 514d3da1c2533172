// Run-length packets and compressed bitmap records in each layout.
#include "image_test_support.h"
#include "images/compressed-bitmap.h"
#include "images/run-length.h"

namespace {

// Checks run-length packets byte by byte, then sends pictures through compressed bitmap records
// and back. Through does the whole trip: it builds a picture, compresses it, copies the record,
// destroys the first one and expands the copy, so the layout tests also show that a copy stands on
// its own. Record and Bitmap free what they hold, while Block takes over the plain memory an
// encoder hands out. The remaining tests feed the decoders damaged packets and records, which must
// be refused.
struct RecordDeleter {
    void operator()(KwCompressedBitmap* r) const { KwCompressedBitmapDestroy(r); }
};
using Record = std::unique_ptr<KwCompressedBitmap, RecordDeleter>;

// Copies the encoder's output and frees it. The pointer is dead afterwards, but the caller's size
// keeps its value.
Bytes Block(uint8_t* block, uint32_t size) {
    Bytes bytes(block, block + size);
    KwMemoryDeallocate(block);
    return bytes;
}

TEST(RunLength, PacketsOfWordsAndBytes) {
    const uint32_t X = 0x11223344, A = 0xAABBCCDD, B = 0x01020304;
    const uint32_t words[] = {X, X, X, A, B};
    uint8_t* block;
    uint32_t size;
    // The top bit of a packet's first byte marks a run and the low seven bits count units, so 0x83
    // is three times X. Words are stored high byte first. A and B get a packet each, while the
    // byte encoder below joins 'a' and 'b' under one 0x02.
    ASSERT_TRUE(KwRleEncode(words, sizeof(words), block, size));
    EXPECT_EQ(Block(block, size), (Bytes{0x83, 0x11, 0x22, 0x33, 0x44, 0x01, 0xAA, 0xBB, 0xCC, 0xDD,
                                         0x01, 0x01, 0x02, 0x03, 0x04}));
    // A count has seven bits, so a run ends at 127: 300 equal bytes become 127 + 127 + 46, and 46
    // is written as 0x80 + 0x2E = 0xAE.
    struct Case {
        Bytes in, out;
    } cases[] = {
        {{'x', 'x', 'x', 'a', 'b'}, {0x83, 'x', 0x02, 'a', 'b'}},
        {{'q'}, {0x01, 'q'}},
        {Bytes(300, 7), {0xFF, 7, 0xFF, 7, 0xAE, 7}},
        {{1, 2, 2}, {0x01, 1, 0x82, 2}},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(KwRleEncodeBytes(c.in.data(), uint32_t(c.in.size()), block, size));
        Bytes encoded = Block(block, size);
        EXPECT_EQ(encoded, c.out);
        Bytes back(c.in.size());
        EXPECT_TRUE(KwRleDecodeBytes(encoded.data(), uint32_t(encoded.size()), back.data(), uint32_t(back.size())));
        EXPECT_EQ(back, c.in);
    }
    // Worst case for words: nothing repeats, and every unit stays whole.
    std::vector<uint32_t> distinct(1000);
    // The factor is odd, so the products stay distinct even when they wrap at 32 bits.
    for (uint32_t i = 0; i < distinct.size(); i++)
        distinct[i] = i * 2654435761u;
    ASSERT_TRUE(KwRleEncode(distinct.data(), uint32_t(distinct.size() * 4), block, size));
    Bytes encoded = Block(block, size);
    std::vector<uint32_t> back(distinct.size());
    EXPECT_TRUE(KwRleDecode(encoded.data(), size, back.data(), uint32_t(back.size() * 4)));
    EXPECT_EQ(back, distinct);
}

TEST(RunLength, DecodingRefusesOverrunsAndShortPayloads) {
    uint8_t out[8];
    const uint8_t run5[] = {0x85, 9};
    // The run of five must fit the output exactly: four bytes of room refuse it, five take it.
    EXPECT_FALSE(KwRleDecodeBytes(run5, 2, out, 4));
    EXPECT_TRUE(KwRleDecodeBytes(run5, 2, out, 5));
    // The packet announces three bytes and only two follow.
    const uint8_t short_literal[] = {0x03, 1, 2};
    EXPECT_FALSE(KwRleDecodeBytes(short_literal, 3, out, 8));
    // A run of one word needs four payload bytes and has three, so the output's room is not what
    // fails.
    const uint8_t short_word[] = {0x81, 1, 2, 3};
    uint32_t words[2];
    EXPECT_FALSE(KwRleDecode(short_word, 4, words, 8));
}

// A picture of n distinct opaque colours (and transparent pixels when asked) in a 5-wide row
// layout, its record, and the bitmap the record gives back.
struct RoundTrip {
    Bitmap source, back;
    Record record;
};

RoundTrip Through(uint32_t colours, uint32_t transparent_at, std::vector<uint32_t> extra = {}) {
    // From i = 26 the products below outgrow 24 bits. The OR absorbs the carry, and the low 24
    // bits still differ for the counts used here.
    std::vector<uint32_t> pixels;
    for (uint32_t i = 0; i < colours; i++)
        pixels.push_back(0xFF000000 | (i * 0x0A0B0C + 0x10));
    // A position past the end, such as 999, means no transparent pixel. One equal to the count
    // appends it, which also serves the picture with no colours at all.
    if (transparent_at <= pixels.size())
        pixels.insert(pixels.begin() + transparent_at, 0);
    pixels.insert(pixels.end(), extra.begin(), extra.end());
    // Rounds up to whole rows: 16 pixels give (16 + 4) / 5 = 4 rows. The 4 places left over repeat
    // the first pixel, so the filling adds no new colour.
    uint32_t width = 5, height = uint32_t(pixels.size() + 4) / 5;
    while (pixels.size() < width * height)
        pixels.push_back(pixels[0]);
    RoundTrip trip;
    trip.source = MakeBitmap(width, height, pixels);
    KwCompressedBitmap* record = nullptr;
    EXPECT_TRUE(KwCompressedBitmapFromBitmap(trip.source.get(), record));
    KwCompressedBitmap* copy = nullptr;
    EXPECT_TRUE(KwCompressedBitmapCopy(record, copy));
    // Destroyed before the copy is used, so a copy that still pointed into the first record would
    // not go unnoticed by a memory checker.
    KwCompressedBitmapDestroy(record);
    trip.record.reset(copy);
    KwImageBitmap* back = nullptr;
    EXPECT_TRUE(KwCompressedBitmapToBitmap(copy, back));
    trip.back.reset(back);
    return trip;
}

TEST(CompressedBitmap, LayoutsByColourCount) {
    struct Case {
        uint32_t colours, transparent_at;
        // The transparent colour is not counted: 8 colours and a clear pixel give 8. A picture
        // with nothing but transparency still reports 1.
        uint32_t depth, color_count;
        bool data, planes, mask;
    } cases[] = {
        {16, 999, 8, 16, true, false, false},  // packed two a pixel
        {8, 3, 8, 8, false, true, true},      // planes with a mask
        {2, 0, 8, 2, false, true, true},      // transparent colour first
        {200, 7, 8, 200, true, false, true},  // a byte a pixel
        {300, 999, 32, 0, true, false, false}, // true colour
        {0, 0, 8, 1, false, true, true},      // only transparency
    };
    for (const Case& c : cases) {
        RoundTrip trip = Through(c.colours, c.transparent_at);
        const KwCompressedBitmap* record = trip.record.get();
        EXPECT_EQ(record->depth, c.depth) << c.colours;
        EXPECT_EQ(record->color_count, c.color_count) << c.colours;
        EXPECT_EQ(record->data != nullptr, c.data) << c.colours;
        EXPECT_EQ(record->planes != nullptr, c.planes) << c.colours;
        EXPECT_EQ(record->mask != nullptr, c.mask) << c.colours;
        // The memcmp below reads through the bitmap, so the test must stop here if none came back.
        ASSERT_NE(trip.back, nullptr);
        EXPECT_EQ(memcmp(trip.back->data, trip.source->data, trip.source->stride * trip.source->height), 0)
            << c.colours;
        EXPECT_EQ(trip.back->has_transparency, trip.source->has_transparency) << c.colours;
    }
    // Partial alpha cannot be kept: the pixel returns opaque.
    RoundTrip partial = Through(1, 999, {0x80123456});
    // One partly transparent pixel is enough to force the true-colour layout, though two colours
    // would be few enough to index.
    EXPECT_EQ(partial.record->depth, 32u);
    EXPECT_EQ(KwImageBitmapGetPixel(partial.back.get(), 1, 0), 0xFF123456u);
}

TEST(CompressedBitmap, CorruptBlocksFailCleanly) {
    RoundTrip trip = Through(16, 999);
    KwCompressedBitmap* record = trip.record.get();
    Bytes saved(record->data, record->data + record->data_size);
    // Tries every shorter length. Either answer is accepted, and a bitmap that does come back is
    // destroyed.
    for (uint32_t cut = 0; cut < saved.size(); cut++) {
        record->data_size = cut;
        KwImageBitmap* bitmap = nullptr;
        if (KwCompressedBitmapToBitmap(record, bitmap))
            KwImageBitmapDestroy(bitmap);
    }
    // The full size is put back first, so the failure expected next comes from the changed byte
    // and not from the cut.
    record->data_size = uint32_t(saved.size());
    record->data[0] = 0xFF; // a run of 127 overruns 10 pixels
    KwImageBitmap* bitmap = nullptr;
    EXPECT_FALSE(KwCompressedBitmapToBitmap(record, bitmap));
    record->width = 0;
    EXPECT_FALSE(KwCompressedBitmapToBitmap(record, bitmap));
}

} // namespace
