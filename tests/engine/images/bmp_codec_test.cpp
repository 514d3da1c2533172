// BMP: headers, depths, bit fields, run lengths and the encoder (checked by bmptopnm). Fixtures are
// written byte by byte from the file layout.
#include "image_test_support.h"

#include <cstring>

namespace {

// Builds BMP files in memory from a BmpSpec, decodes them through LoadedImage and compares the
// pixels as 0xAARRGGBB words, top row first. MakeBMP writes what the spec says without checking
// it, so a test can copy a working spec, change a field and get either another valid form or a
// file to be refused. Pixels turns a failed load into an empty vector. The encoder test goes the
// other way: it reads the written header at fixed offsets, then decodes the file with the same
// Pixels.
void Put16(Bytes& out, uint32_t v) { out.insert(out.end(), {uint8_t(v), uint8_t(v >> 8)}); }
void Put32(Bytes& out, uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

// The defaults give an uncompressed 24-bit picture of 2 by 2. The pixels are copied into the file
// as they stand, so a test must supply the padding of rows to four bytes itself.
struct BmpSpec {
    int32_t width = 2, height = 2;
    uint32_t bits = 24, compression = 0, header = 40, colours_used = 0;
    std::vector<uint32_t> masks;   // after the 40-byte part: red, green, blue (and alpha)
    std::vector<uint32_t> table;   // colour table entries 0x00RRGGBB
    uint16_t hot_x = 0, hot_y = 0;
    uint32_t gap = 0;              // bytes between the table and the pixels
    Bytes pixels;                  // stored rows or run-length codes
};

Bytes MakeBMP(const BmpSpec& s) {
    Bytes info;
    Put32(info, s.header);
    // The 12-byte header has 16-bit sizes and no room for compression, masks or a colour count, so
    // those fields of the spec are ignored here.
    if (s.header == 12) {
        Put16(info, uint32_t(s.width));
        Put16(info, uint32_t(s.height));
        Put16(info, 1);
        Put16(info, s.bits);
    } else {
        Put32(info, uint32_t(s.width));
        Put32(info, uint32_t(s.height));
        Put16(info, 1);
        Put16(info, s.bits);
        // In file order: compression, image size (left 0), the two resolutions, colours used and
        // important colours. A colours_used of 0 falls back to the length of the table, so three
        // entries are announced as 3 unless the test says otherwise.
        for (uint32_t v : {s.compression, 0u, 2835u, 2835u, s.colours_used != 0 ? s.colours_used : uint32_t(s.table.size()), 0u})
            Put32(info, v);
        for (uint32_t m : s.masks)
            Put32(info, m);
        // Pads longer headers with zeros: 124 gets 84 of them after the 40-byte part. The max
        // keeps masks that follow a 40-byte header from being cut off.
        info.resize(std::max<size_t>(info.size(), s.header), 0);
    }
    Bytes table;
    for (uint32_t c : s.table) {
        table.insert(table.end(), {uint8_t(c), uint8_t(c >> 8), uint8_t(c >> 16)});
        // Table entries take three bytes after a 12-byte header and four after the others.
        if (s.header != 12)
            table.push_back(0);
    }
    // 14 is the length of the file header. The default spec has no table or gap, so its pixels
    // start at 14 + 40 = 54.
    uint32_t offset = uint32_t(14 + info.size() + table.size() + s.gap);
    Bytes out = {'B', 'M'};
    Put32(out, uint32_t(offset + s.pixels.size()));
    Put16(out, s.hot_x);
    Put16(out, s.hot_y);
    Put32(out, offset);
    out.insert(out.end(), info.begin(), info.end());
    out.insert(out.end(), table.begin(), table.end());
    // The filler differs from the picture's bytes, so a decoder that ignored the offset would show
    // wrong colours.
    out.insert(out.end(), s.gap, 0xEE);
    out.insert(out.end(), s.pixels.begin(), s.pixels.end());
    return out;
}

std::vector<uint32_t> Pixels(const Bytes& bmp) {
    LoadedImage image(bmp);
    const KwImageBitmap* b = image.bitmap();
    if (b == nullptr)
        return {};
    // Copied out while the image is still alive. This reads the rows as one block, with no padding
    // between them.
    return std::vector<uint32_t>(b->data, b->data + b->width * b->height);
}

// 24-bit rows of 2 pixels, padded to 8 bytes: bottom row blue, white; top row red, green.
const Bytes kBottomUp = {255, 0, 0, 255, 255, 255, 0, 0, 0, 0, 255, 0, 255, 0, 0, 0};
// 24-bit files store no alpha, so the decoded pixels must come out opaque.
const std::vector<uint32_t> kPicture = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF};

TEST(BMPCodec, HeadersAndDepths) {
    BmpSpec bottom_up;
    bottom_up.pixels = kBottomUp;
    EXPECT_EQ(Pixels(MakeBMP(bottom_up)), kPicture);
    BmpSpec top_down = bottom_up;
    top_down.height = -2;
    // A negative height means the top row is stored first, so the two 8-byte rows change places
    // and the picture stays the same.
    top_down.pixels = Bytes(kBottomUp.begin() + 8, kBottomUp.end());
    top_down.pixels.insert(top_down.pixels.end(), kBottomUp.begin(), kBottomUp.begin() + 8);
    EXPECT_EQ(Pixels(MakeBMP(top_down)), kPicture);
    BmpSpec big = bottom_up;
    big.header = 124;
    EXPECT_EQ(Pixels(MakeBMP(big)), kPicture);
    BmpSpec core = bottom_up;
    core.header = 12;
    EXPECT_EQ(Pixels(MakeBMP(core)), kPicture);
    // The pixel-data offset is honoured past a gap.
    BmpSpec gap = bottom_up;
    gap.gap = 10;
    EXPECT_EQ(Pixels(MakeBMP(gap)), kPicture);

    BmpSpec sixteen;
    sixteen.width = 2, sixteen.height = 1, sixteen.bits = 16;
    sixteen.pixels = {0x1F, 0x00, 0x00, 0x7C}; // blue 31, red 31
    // Without masks the 16 bits split 5-5-5: 0x001F is blue and 0x7C00 is red. Five bits are
    // scaled to the full range, so 31 becomes 0xFF and not 0xF8.
    EXPECT_EQ(Pixels(MakeBMP(sixteen)), (std::vector<uint32_t>{0xFF0000FF, 0xFFFF0000}));

    BmpSpec paletted;
    paletted.width = 2, paletted.height = 1, paletted.bits = 8, paletted.colours_used = 2;
    paletted.table = {0x102030, 0x405060};
    // Index 1 is the second entry. Index 7 lies past the two entries and gives a transparent pixel
    // instead of failing the load. The last two bytes pad the row.
    paletted.pixels = {1, 7, 0, 0};
    EXPECT_EQ(Pixels(MakeBMP(paletted)), (std::vector<uint32_t>{0xFF405060, 0}));

    BmpSpec hot = bottom_up;
    // The hot spot sits in the two words of the file header between the file size and the pixel
    // offset.
    hot.hot_x = 5, hot.hot_y = 9;
    LoadedImage image(MakeBMP(hot));
    uint32_t x = 0, y = 0;
    ASSERT_TRUE(image.loader()->getHotSpot(x, y));
    EXPECT_EQ(x, 5u);
    EXPECT_EQ(y, 9u);
}

TEST(BMPCodec, BitFieldsWithAndWithoutAlpha) {
    BmpSpec fields;
    // The header length covers the masks: 40 + 4 * 4 = 56.
    fields.width = 1, fields.height = 1, fields.bits = 32, fields.compression = 3, fields.header = 56;
    fields.masks = {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000};
    fields.pixels = {0x30, 0x20, 0x10, 0x80};
    LoadedImage alpha(MakeBMP(fields));
    ASSERT_NE(alpha.bitmap(), nullptr);
    // The stored bytes read low first as 0x80102030, and the colours come back as stored, not
    // multiplied by the alpha.
    EXPECT_EQ(KwImageBitmapGetPixel(alpha.bitmap(), 0, 0), 0x80102030u);
    EXPECT_TRUE(alpha.bitmap()->has_alpha);
    // With compression 0 the masks no longer count: the fourth byte is ignored and the pixel is
    // opaque.
    fields.compression = 0;
    EXPECT_EQ(Pixels(MakeBMP(fields)), (std::vector<uint32_t>{0xFF102030}));
    // Masks of odd widths, all 32 bits wide, or empty scale without overflow.
    fields.compression = 3;
    fields.masks = {0xFFFFFFFF, 0x00000000, 0x0000000F, 0};
    fields.pixels = {0x0F, 0, 0, 0};
    // The pixel is 0x0000000F. Against the 32-bit red mask that is nearly nothing, the empty green
    // mask gives 0, and blue has all four of its bits set, so 255. An empty alpha mask means
    // opaque.
    EXPECT_EQ(Pixels(MakeBMP(fields)), (std::vector<uint32_t>{0xFF0000FF}));
}

TEST(BMPCodec, RunLengthCodes) {
    BmpSpec rle8;
    rle8.width = 4, rle8.height = 2, rle8.bits = 8, rle8.compression = 1;
    rle8.table = {0x000000, 0xFF0000, 0x00FF00};
    // Bottom row: two of index 1, then an absolute run 2, 1, 9 (9 is past the table), padded.
    // Top row: a delta of one, one of index 2, end of picture.
    rle8.pixels = {2, 1, 0, 3, 2, 1, 9, 0, 0, 0, 0, 2, 1, 0, 1, 2, 0, 1};
    // Skipped pixels stay transparent 0, not the black of index 0: the delta passes the first
    // pixel of the top row, and the end code leaves the last two. In the bottom row, 2 + 3 pixels
    // are coded for a width of 4, so the 9 falls outside and is dropped.
    EXPECT_EQ(Pixels(MakeBMP(rle8)), (std::vector<uint32_t>{0, 0xFF00FF00, 0, 0, 0xFFFF0000, 0xFFFF0000,
                                                            0xFF00FF00, 0xFFFF0000}));
    BmpSpec rle4 = rle8;
    rle4.bits = 4, rle4.compression = 2;
    rle4.width = 6, rle4.height = 1;
    // Three pixels alternating 1 and 2, then an absolute run of three in two bytes.
    rle4.pixels = {3, 0x12, 0, 3, 0x21, 0x20, 0, 1};
    const uint32_t R = 0xFFFF0000, G = 0xFF00FF00;
    // The high half of a byte comes first: 0x12 for three pixels gives 1, 2, 1, and 0x21, 0x20
    // gives 2, 1, 2.
    EXPECT_EQ(Pixels(MakeBMP(rle4)), (std::vector<uint32_t>{R, G, R, G, R, G}));
    // Without the end-of-picture code the data runs out.
    rle8.pixels.resize(rle8.pixels.size() - 2);
    // A picture cut short is refused whole, not returned in part.
    EXPECT_TRUE(Pixels(MakeBMP(rle8)).empty());
}

TEST(BMPCodec, RefusedFilesAndDamage) {
    BmpSpec spec;
    spec.pixels = kBottomUp;
    for (auto change : std::vector<std::function<void(BmpSpec&)>>{
             [](BmpSpec& s) { s.header = 64; }, [](BmpSpec& s) { s.bits = 7; },
             [](BmpSpec& s) { s.compression = 4; }, [](BmpSpec& s) { s.width = -2; },
             [](BmpSpec& s) { s.height = 0; }, [](BmpSpec& s) { s.width = 0x7FFFFFFF; }}) {
        // A fresh copy each round, so that only one field differs from a file that loads.
        BmpSpec bad = spec;
        change(bad);
        EXPECT_FALSE(LoadsWhole(MakeBMP(bad)));
    }
    ExpectDamageHandled(MakeBMP(spec));
}

TEST(BMPCodec, EncoderPicksTheDepth) {
    // From i = 255 the product outgrows 24 bits, but the OR with 0xFF000000 absorbs the carry. The
    // odd factor keeps the low 24 bits distinct, so there really are 300 colours.
    std::vector<uint32_t> many;
    for (uint32_t i = 0; i < 300; i++)
        many.push_back(0xFF000000 | i * 0x010203);
    struct Case {
        uint32_t width, height;
        std::vector<uint32_t> pixels;
        // row_bytes is the stored row after padding to four: three 24-bit pixels take 9 bytes and
        // are stored in 12.
        uint32_t bits, colours, row_bytes;
    } cases[] = {
        {9, 1, {0xFF000000, 0xFFFFFFFF, 0xFF000000, 0xFF000000, 0xFF000000, 0xFF000000, 0xFF000000, 0xFF000000, 0xFFFFFFFF}, 1, 2, 4},
        {3, 1, {0xFF000000, 0, 0xFFFFFFFF}, 4, 3, 4},
        {5, 1, {0xFF000001, 0xFF000002, 0xFF000003, 0xFF000004, 0xFF000005}, 4, 5, 4},
        {3, 100, many, 24, 0, 12},
    };
    for (const Case& c : cases) {
        Bitmap bitmap = MakeBitmap(c.width, c.height, c.pixels);
        Bytes bmp = Encoded([&](KwFileHandle* s, uint32_t& n) { return KwImageEncodeBMP(bitmap.get(), s, n); });
        ASSERT_GT(bmp.size(), 54u);
        uint32_t offset = bmp[10] | bmp[11] << 8;
        EXPECT_EQ(bmp[28], c.bits);
        // Transparent counts as a colour of its own: black, clear and white need three entries,
        // and so 4 bits, although the clear one is written as white.
        EXPECT_EQ(bmp[46], c.colours);
        EXPECT_EQ(offset, 54 + 4 * c.colours);
        EXPECT_EQ(bmp.size(), offset + c.row_bytes * c.height);
        std::string output;
        int status;
        if (RunTool("bmptopnm", "", bmp, output, status)) {
            EXPECT_EQ(status, 0) << output;
        }
        std::vector<uint32_t> expected(c.pixels.begin(), c.pixels.begin() + c.width * c.height);
        for (uint32_t& p : expected)
            if (p >> 24 == 0)
                p = 0xFFFFFFFF; // the transparent entry is white
        EXPECT_EQ(Pixels(bmp), expected) << c.bits;
    }
}

} // namespace
