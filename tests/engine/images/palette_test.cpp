// Palette reduction: nearest colours, mapping with and without diffusion, generated, web and
// parsed palettes, and the alpha dither.
#include "image_test_support.h"
#include "images/palette.h"

#include <set>

namespace {

// Channels have sixteen bits. Black is index 0 and white index 1, which lets a test count white
// pixels by adding up indices.
const KwPaletteColor kBlackWhite[2] = {{0, 0, 0}, {0xFFFF, 0xFFFF, 0xFFFF}};

TEST(Palette, NearestColours) {
    EXPECT_EQ(KwImageNearestPaletteIndex(0xFFFF0000, kBlackWhite, 2), 0u); // 255² against 2 x 255²
    // 0xC0 is 192, which lies 63 from white and 192 from black in each channel.
    EXPECT_EQ(KwImageNearestPaletteIndex(0xFFC0C0C0, kBlackWhite, 2), 1u);
    // The reds stand for 0x10 and 0x30 in eight bits, so 0x20 is 16 away from each. Entries 1 and
    // 2 are the same colour, which shows that an exact match also goes to the lower index.
    const KwPaletteColor twins[3] = {{0x1010, 0, 0}, {0x3030, 0, 0}, {0x3030, 0, 0}};
    EXPECT_EQ(KwImageNearestPaletteIndex(0xFF200000, twins, 3), 0u); // equally near: the first
    EXPECT_EQ(KwImageNearestPaletteIndex(0xFF300000, twins, 3), 1u);
    // An empty palette still answers 0, so that result alone does not prove that an entry 0
    // exists.
    EXPECT_EQ(KwImageNearestPaletteIndex(0xFF300000, twins, 0), 0u);
}

TEST(Palette, MappingKeepsTransparencyWhileThereIsRoom) {
    Bitmap bitmap = MakeBitmap(2, 1, {0xFFFF0000, 0});
    std::vector<KwPaletteColor> full(256, KwPaletteColor{0, 0, 0});
    KwImageIndexedBitmap* indexed = nullptr;
    // Keeping transparency needs an index of its own. With 256 colours all the byte values are
    // taken and the call fails; with 255 the transparent entry is added behind them as index 255,
    // coloured white.
    EXPECT_FALSE(KwImageMapToPalette(bitmap.get(), full.data(), 256, false, true, indexed));
    ASSERT_TRUE(KwImageMapToPalette(bitmap.get(), full.data(), 255, false, true, indexed));
    Indexed owned(indexed);
    EXPECT_EQ(indexed->transparent_index, 255u);
    EXPECT_EQ(indexed->palette[255].red, 0xFFFF);
    EXPECT_EQ(indexed->data[1], 255);
    // Without keeping transparency the transparent pixel's colour bytes are mapped.
    KwImageIndexedBitmap* plain = nullptr;
    ASSERT_TRUE(KwImageMapToPalette(bitmap.get(), kBlackWhite, 2, false, false, plain));
    Indexed owned_plain(plain);
    EXPECT_EQ(plain->transparent_index, kKwImageNoTransparentIndex);
}

TEST(Palette, DiffusionMixesColours) {
    std::vector<uint32_t> grey(32 * 32, 0xFF808080);
    Bitmap bitmap = MakeBitmap(32, 32, grey);
    for (bool dither : {false, true}) {
        KwImageIndexedBitmap* indexed = nullptr;
        // 0x80 is 128, which is 128 from black and 127 from white, so without diffusion the whole
        // picture turns white. Diffusion hands each pixel's error on to its neighbours, which
        // brings the white share near 128 / 255, about 0.502. The tolerance leaves room for what
        // happens at the edges.
        ASSERT_TRUE(KwImageMapToPalette(bitmap.get(), kBlackWhite, 2, dither, true, indexed));
        Indexed owned(indexed);
        uint32_t white = 0;
        for (uint32_t i = 0; i < 32 * 32; i++)
            white += indexed->data[i];
        if (dither)
            EXPECT_NEAR(double(white) / (32 * 32), 0.5, 0.05);
        else
            EXPECT_EQ(white, 32u * 32u); // 128 is nearer white
    }
}

TEST(Palette, GeneratedPalettesByMedianCut) {
    std::vector<uint32_t> pixels;
    // Red follows i % 20 and green i / 20, so no pair repeats and all 300 colours differ. That is
    // far more than the 16 asked for, so colours must be merged.
    for (uint32_t i = 0; i < 300; i++)
        pixels.push_back(0xFF000000 | (i % 20) * 12 << 16 | (i / 20) * 16 << 8 | (i * 7 % 256));
    pixels.push_back(0); // transparent pixels are not counted
    Bitmap bitmap = MakeBitmap(301, 1, pixels);
    KwPaletteColor* palette = nullptr;
    ASSERT_TRUE(KwImageGeneratePalette(bitmap.get(), 16, palette));
    std::set<uint64_t> distinct;
    for (uint32_t i = 0; i < 16; i++) {
        // The three sixteen-bit channels are packed side by side into one number, so two entries
        // count as the same only when every channel agrees.
        distinct.insert(uint64_t(palette[i].red) << 32 | uint64_t(palette[i].green) << 16 | palette[i].blue);
        // A multiple of 257 is a byte repeated in both halves, as 0x11 * 257 = 0x1111, so the
        // colours are eight-bit ones widened.
        EXPECT_EQ(palette[i].red % 257, 0);
    }
    EXPECT_EQ(distinct.size(), 16u);
    KwMemoryDeleteArray(palette);
    // Four tight clusters reduced to four colours: each colour is the mean of one cluster.
    const uint32_t centres[4] = {0x0A0A0A, 0xF00A0A, 0x0AF00A, 0x0A0AF0};
    // Each cluster has 27 pixels, one for each mix of the offsets 0, 1 and 2 in the three
    // channels. The mean offset is therefore 1: the cluster at 0x0A0A0A averages to 0x0B0B0B.
    std::vector<uint32_t> clustered;
    for (uint32_t centre : centres)
        for (uint32_t i = 0; i < 27; i++)
            clustered.push_back(0xFF000000 | (centre + (i % 3) * 0x010000 + (i / 3 % 3) * 0x0100 + i / 9));
    Bitmap clusters = MakeBitmap(uint32_t(clustered.size()), 1, clustered);
    palette = nullptr;
    ASSERT_TRUE(KwImageGeneratePalette(clusters.get(), 4, palette));
    std::set<uint32_t> found;
    for (uint32_t i = 0; i < 4; i++) {
        uint32_t colour = uint32_t(palette[i].red >> 8) << 16 | uint32_t(palette[i].green >> 8) << 8 | (palette[i].blue >> 8);
        found.insert(colour - 0x010101); // the mean is the centre plus one in each channel
    }
    // Comparing sets leaves the order of the palette open.
    EXPECT_EQ(found, (std::set<uint32_t>(centres, centres + 4)));
    KwMemoryDeleteArray(palette);
    // Fewer colours than asked: the picture's colours are all there.
    Bitmap few = MakeBitmap(3, 1, {0xFF112233, 0xFF445566, 0xFF112233});
    // Only two of the three pixels differ, so two entries are checked, and nothing is claimed
    // about the two left over.
    palette = nullptr;
    ASSERT_TRUE(KwImageGeneratePalette(few.get(), 4, palette));
    EXPECT_EQ(palette[0].red, 0x1111);
    EXPECT_EQ(palette[1].red, 0x4444);
    KwMemoryDeleteArray(palette);
}

TEST(Palette, WebAndParsedPalettes) {
    KwPaletteColor* web = nullptr;
    uint32_t count = 0;
    ASSERT_TRUE(KwImageWebPalette(web, count));
    EXPECT_EQ(count, 216u);
    EXPECT_EQ(web[0].red + web[0].green + web[0].blue, 3 * 0xFFFF);
    // The 216 colours are six levels in each channel, counted down from white with blue changing
    // fastest. Entry 6 is thus one step down in green, 0xFFFF to 0xCCCC, with blue back at full.
    EXPECT_EQ(web[6].red, 0xFFFF);
    EXPECT_EQ(web[6].green, 0xCCCC);
    EXPECT_EQ(web[6].blue, 0xFFFF);
    EXPECT_EQ(web[215].red + web[215].green + web[215].blue, 0);
    KwMemoryDeleteArray(web);

    struct Case {
        const char* text;
        uint32_t count; // 0: refused
    } cases[] = {{"red\n0,0,255\n#00FF00", 3}, {"", 0}, {"red\nno such colour", 0}};
    // A line may hold a name, three decimal numbers or a hexadecimal colour. One bad line refuses
    // the whole text, even after a good one.
    for (const Case& c : cases) {
        KwStringRef text = nullptr;
        ASSERT_TRUE(KwStringCreateWithCString(c.text, text));
        KwPaletteColor* palette = nullptr;
        uint32_t parsed = 0;
        EXPECT_EQ(KwImageParsePalette(text, parsed, palette), c.count != 0) << c.text;
        KwValueRelease(text);
        if (c.count == 0)
            continue;
        EXPECT_EQ(parsed, c.count);
        EXPECT_EQ(palette[0].red, 0xFFFF);
        EXPECT_EQ(palette[1].blue, 0xFFFF);
        KwMemoryDeleteArray(palette);
    }
}

TEST(Palette, AlphaDitherLeavesNoPartialAlpha) {
    std::vector<uint32_t> pixels(40 * 40, 0x80123456);
    Bitmap bitmap = MakeBitmap(40, 40, pixels);
    // The bitmap is changed in place. An alpha of 0x80 should leave about 128 / 255 of the pixels
    // opaque, and the colour bytes stay even where the alpha becomes 0.
    ASSERT_TRUE(KwImageDitherAlpha(bitmap.get()));
    uint32_t opaque = 0;
    for (uint32_t i = 0; i < 40 * 40; i++) {
        uint32_t alpha = bitmap->data[i] >> 24;
        EXPECT_TRUE(alpha == 0 || alpha == 255);
        EXPECT_EQ(bitmap->data[i] & 0xFFFFFF, 0x123456u);
        opaque += alpha == 255;
    }
    EXPECT_NEAR(double(opaque) / (40 * 40), 0.5, 0.05);
    // The two flags differ: has_alpha tells of partial alpha, has_transparency of pixels that are
    // not opaque, here those set to 0.
    EXPECT_FALSE(bitmap->has_alpha);
    EXPECT_TRUE(bitmap->has_transparency);
}

} // namespace
