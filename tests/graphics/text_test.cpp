// Platform text: faces, screen and printer measures, ink bounds, outlines and drawing glyph coverage.
#include "context-test-support.h"
#include "platform-text.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

namespace {
// The tests pin a font file, so that results do not depend on the machine's fonts.
constexpr const char* kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kDejaVuSansMono = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";

// Owns one font face and the KwGFont that points at it. The face is released exactly once, in the
// destructor, so copying is deleted: a copy would release the same face a second time.
class TextFont {
  public:
    explicit TextFont(uint16_t size, uint8_t flags = 0, uint16_t fixed_advance = 0, const char* path = kDejaVuSans) {
        // EXPECT and not ASSERT, because a fatal assertion returns from the function and cannot be
        // used in a constructor. A failed load is recorded and construction goes on.
        EXPECT_TRUE(KwGFontFaceCreateWithFile(path, size, face_));
        font_ = {face_, size, fixed_advance, 0, 0, 0, flags};
    }
    ~TextFont() { KwGFontFaceRelease(face_); }
    TextFont(const TextFont&) = delete;
    TextFont& operator=(const TextFont&) = delete;
    // Overloaded so that &font in a test is directly the KwGFont pointer the text calls take. The
    // address of the TextFont itself would need std::addressof.
    const KwGFont* operator&() const { return &font_; }
    const KwGFont& font() const { return font_; }

  private:
    KwGFontFaceRef face_ = nullptr;
    KwGFont font_{};
};

const KwGAffineTransform kIdentity = {1, 0, 0, 1, 0, 0};
} // namespace

TEST(GraphicsText, FacesComeFromFilesOrFontconfigNames) {
    KwGFontFaceRef face;
    // The face is not read after this failed call; the creation by name below fills it.
    EXPECT_FALSE(KwGFontFaceCreateWithFile("/nonexistent/font.ttf", 12, face));
    ASSERT_TRUE(KwGFontFaceCreateWithName("DejaVu Sans", 12, true, false, face));
    KwGFontFaceMetrics metrics;
    ASSERT_TRUE(KwGFontFaceGetMetrics(face, metrics));
    EXPECT_GT(metrics.ascent, 8);
    EXPECT_GT(metrics.descent, 1);
    EXPECT_GT(metrics.average_width, 3);
    KwGFontFaceRelease(face);
}

TEST(GraphicsText, ScreenWidthsAreWholeUnitsAtDeviceResolution) {
    TextFont font(12);
    std::u16string text = u"Hello world";
    // Text lengths are passed in bytes, not characters: the 11 UTF-16 units here make 22.
    float width = KwGMeasurePlatformTextDirect(nullptr, text.data(), uint32_t(text.size() * 2), &font, kIdentity);
    EXPECT_GT(width, 50);
    EXPECT_LT(width, 90);
    EXPECT_EQ(width, std::floor(width));
    // The result stays in text units whatever the scale. A width in device pixels would be about
    // twice as large and, with width above 50, far outside the tolerance of 3. Some difference is
    // allowed because rounding happens on a finer grid at double scale.
    float scaled = KwGMeasurePlatformTextDirect(nullptr, text.data(), uint32_t(text.size() * 2), &font,
                                                KwGAffineTransformMakeScale(2, 2));
    EXPECT_NEAR(scaled, width, 3);
    // A horizontal scale of 0 leaves no way to turn device widths back into text units. The answer
    // must be a plain 0; a NaN or an infinity from dividing by the scale would fail here.
    EXPECT_EQ(KwGMeasurePlatformTextDirect(nullptr, text.data(), uint32_t(text.size() * 2), &font,
                                           KwGAffineTransformMakeScale(0, 1)),
              0);
}

TEST(GraphicsText, PrinterWidthsScaleFromTheEm) {
    std::u16string text = u"abc";
    TextFont fixed(14, kKwGFontFlagPrinter, 7);
    // Three characters of 7 units each give 21, whatever the widths of the letters.
    EXPECT_EQ(KwGMeasurePlatformTextDirect(nullptr, text.data(), 6, &fixed, kIdentity), 21);
    TextFont small(10, kKwGFontFlagPrinter), large(20, kKwGFontFlagPrinter);
    float at10 = KwGMeasurePlatformTextDirect(nullptr, text.data(), 6, &small, kIdentity);
    float at20 = KwGMeasurePlatformTextDirect(nullptr, text.data(), 6, &large, kIdentity);
    EXPECT_FLOAT_EQ(at20, 2 * at10); // resolution-independent
}

TEST(GraphicsText, InkBoundsLieAboveTheBaselineAndSpacesHaveNone) {
    TextFont font(20);
    std::u16string capital = u"H", spaces = u"   ";
    KwGRectangle bounds;
    ASSERT_TRUE(KwGMeasurePlatformTextImageBounds(capital.data(), 2, &font, kIdentity, bounds));
    EXPECT_GT(bounds.x, 0);
    // y is negative above the baseline, so y + height is the bottom edge of the box. An H stands
    // on the baseline, which puts that edge at 0 and y near -14.58 (20 × 0.729).
    EXPECT_NEAR(bounds.y + bounds.height, 0, 0.01);
    EXPECT_NEAR(bounds.height, 20 * 0.729, 0.5); // the cap height of the face
    // bounds still holds the box of the H, so the zeros below also show that a successful call on
    // blank text overwrites it.
    ASSERT_TRUE(KwGMeasurePlatformTextImageBounds(spaces.data(), 6, &font, kIdentity, bounds));
    EXPECT_EQ(bounds.width, 0);
    EXPECT_EQ(bounds.height, 0);
}

TEST(GraphicsText, FixedAdvanceOutlinesSpaceEveryUnit) {
    TextFont font(14, kKwGFontFlagPrinter, 7);
    std::u16string one = u"l", two = u"ll";
    KwGPathRef first, second;
    ASSERT_TRUE(KwGCreatePlatformTextPath(one.data(), 2, &font, first));
    ASSERT_TRUE(KwGCreatePlatformTextPath(two.data(), 4, &font, second));
    KwGRectangle a, b;
    KwGPathGetBoundingBox(first, a);
    KwGPathGetBoundingBox(second, b);
    // Subtracting the one-letter box cancels the ink width of the letter and leaves one advance. 7
    // × 256 / 14 is 128, and 128 × 14 / 256 is 7 again.
    EXPECT_NEAR(b.width - a.width, 128 * 14.0 / 256, 1e-3); // 7 × 256 div 14 units, scaled back
    KwGPathRelease(first);
    KwGPathRelease(second);
}

namespace {
// Measures at identity scale, where widths are whole units. Sums of such small whole floats are
// exact, so callers may compare them with EXPECT_EQ.
float ScreenWidth(const TextFont& font, const std::u16string& text) {
    return KwGMeasurePlatformTextDirect(nullptr, text.data(), uint32_t(text.size() * 2), &font, kIdentity);
}
} // namespace

TEST(GraphicsText, SimpleScriptsGetEachCharactersOwnGlyphWithoutKerning) {
    // The face has ligatures for "fi" and "ffl" and kerning for "AV" and "To": a run measures and
    // draws as its characters one after another.
    TextFont font(16);
    // Besides the ligature and kerning pairs, the last string mixes Latin, Greek and Cyrillic, so
    // the rule is checked across script changes within one run.
    for (std::u16string text : {u"ffl", u"AV", u"To", u"office \u0391\u03a5 \u0413\u0434"}) {
        float sum = 0;
        for (char16_t unit : text)
            sum += ScreenWidth(font, std::u16string(1, unit));
        EXPECT_EQ(ScreenWidth(font, text), sum) << std::string(text.begin(), text.end());
    }
    TestContext run(30, 24), apart(30, 24);
    // The casts give the list one element type and make the loop run over handles, so the settings
    // reach the two contexts themselves.
    for (KwGContextRef context : {KwGContextRef(run), KwGContextRef(apart)})
        KwGContextSetShouldAntialias(context, true);
    std::u16string fi = u"fi", f = u"f", i = u"i";
    KwGContextDrawPlatformText(run, fi.data(), 4, 2, 18, &font, false);
    KwGContextDrawPlatformText(apart, f.data(), 2, 2, 18, &font, false);
    // The i starts where the f ends. That width is a whole number, so the pen stays on a whole
    // pixel and the images can match exactly.
    KwGContextDrawPlatformText(apart, i.data(), 2, 2 + ScreenWidth(font, f), 18, &font, false);
    uint32_t differing = 0;
    for (uint32_t y = 0; y < 24; y++)
        for (uint32_t x = 0; x < 30; x++)
            differing += run.pixel(x, y) != apart.pixel(x, y);
    EXPECT_EQ(differing, 0u);
}

TEST(GraphicsText, ComplexScriptsKeepTheirShaping) {
    // Arabic letters join, and lam with alef makes one ligature.
    TextFont font(16);
    // Joined forms of the letter beh are narrower than its isolated form, so three in a row must
    // measure less than three measured alone. Equality would mean each letter was taken by itself,
    // as in the simple scripts above.
    EXPECT_LT(ScreenWidth(font, u"\u0628\u0628\u0628"), 3 * ScreenWidth(font, u"\u0628"));
    EXPECT_LT(ScreenWidth(font, u"\u0644\u0627"), ScreenWidth(font, u"\u0644") + ScreenWidth(font, u"\u0627"));
}

TEST(GraphicsText, DrawsGlyphCoverageInTheFillColour) {
    TextFont font(16);
    std::u16string text = u"HH";
    TestContext context(40, 24);
    KwGContextSetShouldAntialias(context, true);
    KwGContextSetFillRGBAColor(context, 1, 1, 1, 1);
    KwGContextDrawPlatformText(context, text.data(), 4, 2, 18, &font, false);
    EXPECT_TRUE(KwGContextIsValid(context));
    uint32_t covered = 0;
    for (uint32_t y = 0; y < 24; y++)
        for (uint32_t x = 0; x < 40; x++) {
            uint32_t p = context.pixel(x, y);
            // Compares one colour channel with the alpha. In premultiplied white they are equal at
            // every coverage, so this holds on partly covered edge pixels too.
            EXPECT_EQ(p & 0xFF, p >> 24); // white, premultiplied
            // Counts only fully covered pixels; the partly covered edges do not add to the total.
            covered += p == 0xFFFFFFFF;
            if (y >= 18) { // nothing of an H below the baseline
                EXPECT_EQ(p, 0u);
            }
        }
    EXPECT_GT(covered, 30u);
}

TEST(GraphicsText, FractionalOriginsKeepSubpixelPositions) {
    TextFont font(16);
    std::u16string text = u"l";
    TestContext whole(20, 20), quarter(20, 20);
    KwGContextSetShouldAntialias(whole, true);
    KwGContextSetShouldAntialias(quarter, true);
    KwGContextDrawPlatformText(whole, text.data(), 2, 5, 16, &font, false);
    // Same baseline, but half a pixel further right. If origins were rounded to whole pixels, the
    // 5.5 would be lost and the l could only move by a full pixel or not at all.
    KwGContextDrawPlatformText(quarter, text.data(), 2, 5.5f, 16, &font, false);
    bool differs = false;
    // Row 10 is six rows above the baseline at 16, so it crosses the stem of the l, where a
    // sideways shift changes the coverage.
    for (uint32_t x = 0; x < 20; x++)
        differs = differs || whole.pixel(x, 10) != quarter.pixel(x, 10);
    EXPECT_TRUE(differs);
}

TEST(GraphicsText, TextOutsideTheClipDrawsNothingAndStaysValid) {
    TextFont font(16);
    std::u16string text = u"Hi";
    TestContext context(20, 20);
    KwGContextDrawPlatformText(context, text.data(), 4, 100, 100, &font, false);
    EXPECT_TRUE(KwGContextIsValid(context));
    for (uint32_t y = 0; y < 20; y++)
        for (uint32_t x = 0; x < 20; x++)
            EXPECT_EQ(context.pixel(x, y), 0u);
}

TEST(GraphicsText, OriginsFarPastTheDeviceDrawNothing) {
    TextFont font(16);
    std::u16string text = u"Hi";
    TestContext context(20, 20);
    for (float angle : {0.0f, 30.0f}) { // cached glyph images and rotated outlines
        // Saved and restored in each pass, so that a rotation does not carry over into the next
        // one.
        KwGContextSave(context);
        KwGContextRotateCTM(context, angle);
        // Neither 1e30 nor the -3e9 below fits a 32-bit integer, and C++ leaves such a
        // float-to-integer conversion undefined. The position has to be rejected before it is
        // turned into a pixel index.
        KwGContextDrawPlatformText(context, text.data(), 4, 1e30f, -1e30f, &font, false);
        KwGContextDrawPlatformText(context, text.data(), 4, -3e9f, 10, &font, true);
        KwGContextRestore(context);
    }
    EXPECT_TRUE(KwGContextIsValid(context));
    for (uint32_t y = 0; y < 20; y++)
        for (uint32_t x = 0; x < 20; x++)
            EXPECT_EQ(context.pixel(x, y), 0u);
}

TEST(GraphicsText, PrinterTextFillsItsOutline) {
    TextFont font(16, kKwGFontFlagPrinter);
    std::u16string text = u"H";
    TestContext context(20, 20);
    KwGContextDrawPlatformText(context, text.data(), 2, 2, 18, &font, false);
    EXPECT_TRUE(KwGContextIsValid(context));
    // Two pixels right of the origin and six above the baseline. No colour is set, so the default
    // fill must be opaque black, and full alpha shows the stem is filled and not just outlined.
    EXPECT_EQ(context.pixel(4, 12), 0xFF000000u); // the H's left stem
    // The test never switches antialiasing on, so false is the value the drawing call must leave
    // behind.
    EXPECT_EQ(context->state->antialias, false);  // restored
}

TEST(GraphicsText, RotatedTextRunsAlongTheRotatedBaseline) {
    TextFont font(12);
    std::u16string text = u"HHHH";
    TestContext context(40, 60);
    KwGContextSetShouldAntialias(context, true);
    // Translation comes first, so that the rotation turns about the point (20, 5). In the other
    // order the offset itself would be rotated and the text would land elsewhere.
    KwGContextTranslateCTM(context, 20, 5);
    KwGContextRotateCTM(context, 90); // the baseline runs down the surface
    KwGContextDrawPlatformText(context, text.data(), 8, 0, 0, &font, false);
    EXPECT_TRUE(KwGContextIsValid(context));
    // The text starts at y = 5 and runs down, so ink on both sides of row 20 shows that it
    // advances along the rotated axis.
    uint32_t top = 0, bottom = 0, left_of_baseline = 0;
    for (uint32_t y = 0; y < 60; y++)
        for (uint32_t x = 0; x < 40; x++)
            if (context.pixel(x, y) >> 24 > 128) {
                (y < 20 ? top : bottom)++;
                // The baseline is at x = 20. Column 19 is not counted, which leaves one pixel of
                // slack for the glyph edge.
                left_of_baseline += x < 19;
            }
    EXPECT_GT(top, 10u);
    EXPECT_GT(bottom, 10u);
    EXPECT_EQ(left_of_baseline, 0u); // text-space up (−y) turns to +x: the glyphs stand right of it
}

TEST(GraphicsText, TypefaceTextIsAlwaysAntialiased) {
    KwGFontFaceRef face;
    ASSERT_TRUE(KwGFontFaceCreateWithFile(kDejaVuSans, 12, face));
    std::u16string text = u"o";
    TestContext context(20, 20);
    EXPECT_GT(KwGMeasureTextWithTypeface(context, text.data(), 2, 16, face), 5);
    KwGContextDrawTextWithTypeface(context, text.data(), 2, 2, 16, 16, face);
    EXPECT_FALSE(context->state->antialias);
    // Alpha strictly between 0 and 255 comes from antialiased edges here, since the fill is
    // opaque. The context's own flag stays off, as checked above.
    bool partial = false;
    for (uint32_t y = 0; y < 20; y++)
        for (uint32_t x = 0; x < 20; x++)
            partial = partial || (context.pixel(x, y) >> 24 > 0 && context.pixel(x, y) >> 24 < 255);
    EXPECT_TRUE(partial);
    // No save precedes this restore, and that imbalance is what makes the context invalid.
    KwGContextRestore(context); // invalid now: the measure answers 0
    EXPECT_EQ(KwGMeasureTextWithTypeface(context, text.data(), 2, 16, face), 0);
    KwGFontFaceRelease(face);
}

TEST(GraphicsText, CodePointsThatShareACacheSlotKeepTheirOwnGlyphs) {
    // U+0100 is the first lookup of a fresh face in slot 0; U+0041 and U+0141 share slot 65.
    std::u16string sequence[] = {u"\u0100", u"A", u"\u0141", u"A", u"\u0141", u"\u0100"};
    // Builds and releases a TextFont on every call, so the reference box does not depend on the
    // characters looked up before it through the shared font.
    auto bounds_on_a_fresh_face = [](const std::u16string& text) {
        TextFont font(20);
        KwGRectangle bounds;
        EXPECT_TRUE(KwGMeasurePlatformTextImageBounds(text.data(), 2, &font, kIdentity, bounds));
        return bounds;
    };
    TextFont shared(20);
    for (const std::u16string& text : sequence) {
        KwGRectangle bounds, alone = bounds_on_a_fresh_face(text);
        ASSERT_TRUE(KwGMeasurePlatformTextImageBounds(text.data(), 2, &shared, kIdentity, bounds));
        EXPECT_GT(alone.width, 0);
        EXPECT_EQ(bounds.x, alone.x);
        EXPECT_EQ(bounds.y, alone.y);
        EXPECT_EQ(bounds.width, alone.width);
        EXPECT_EQ(bounds.height, alone.height);
    }
    // If the two letters had equal boxes, the comparisons above could not notice one being taken
    // for the other.
    EXPECT_NE(bounds_on_a_fresh_face(u"A").width, bounds_on_a_fresh_face(u"\u0141").width);
}

// More distinct glyph images in one run than the glyph cache holds: some are pushed out of the
// cache by later glyphs of the run between being placed and being drawn, and must still be drawn
// as themselves. Black text on a transparent surface leaves its coverage in the alpha, so the run
// must equal the largest alpha of its pieces drawn one at a time at the same pen positions.
TEST(GraphicsText, ARunOfMoreGlyphsThanTheCacheHoldsDrawsEveryGlyph) {
    TextFont font(8, 0, 0, kDejaVuSansMono);
    // Spacing letters and symbols, each with a glyph of its own.
    const char16_t ranges[][2] = {{0x21, 0x7E},     {0xA1, 0x2AF},   {0x370, 0x482},  {0x48A, 0x52F},
                                  {0x1E00, 0x1FFF}, {0x2100, 0x2BFF}, {0xA720, 0xA7FF}};
    std::u16string text;
    // Several code points can map to one glyph. Only the first is kept, so the length of the text
    // equals the number of distinct glyphs.
    std::set<FT_UInt> glyphs;
    for (const auto& range : ranges)
        for (char16_t code = range[0]; code <= range[1]; code++) {
            FT_UInt glyph = FT_Get_Char_Index(font.font().handle->face, code);
            // Index 0 means the font has no glyph for the code point. The second member of
            // insert's result is true only when the glyph was not yet in the set.
            if (glyph != 0 && glyphs.insert(glyph).second)
                text.push_back(code);
        }
    // Without this margin over the cache's capacity nothing would be pushed out, and the test
    // would pass without testing anything.
    ASSERT_GT(text.size(), size_t(kKwGGlyphCacheSets * kKwGGlyphCacheWays + 100));

    float width = KwGMeasurePlatformTextDirect(nullptr, text.data(), uint32_t(text.size() * 2), &font, kIdentity);
    const uint32_t surface_width = uint32_t(width) + 20, surface_height = 14;
    TestContext run(surface_width, surface_height), piece(surface_width, surface_height);
    KwGContextSetShouldAntialias(run, true);
    KwGContextSetShouldAntialias(piece, true);
    KwGContextDrawPlatformText(run, text.data(), uint32_t(text.size() * 2), 4, 10, &font, false);
    ASSERT_TRUE(KwGContextIsValid(run));

    std::vector<uint8_t> expected(size_t(surface_width) * surface_height, 0);
    constexpr size_t kPiece = 40;
    for (size_t start = 0; start < text.size(); start += kPiece) {
        // The width of everything before the piece is its pen position: for start = 80, the first
        // 160 bytes are measured. At start = 0 the length is 0 and the pen must be 0.
        float pen = KwGMeasurePlatformTextDirect(nullptr, text.data(), uint32_t(start * 2), &font, kIdentity);
        ASSERT_EQ(pen, std::floor(pen)); // whole pixels: every piece at the run's phase
        std::u16string part = text.substr(start, kPiece);
        // Wipes the previous piece, so that each alpha read below belongs to the current one
        // alone. Filling by pixel count relies on rows lying back to back without padding.
        std::fill_n(static_cast<uint32_t*>(KwGContextGetBasePixels(piece)), expected.size(), 0u);
        KwGContextDrawPlatformText(piece, part.data(), uint32_t(part.size() * 2), 4 + pen, 10, &font, false);
        const uint32_t* pixels = static_cast<const uint32_t*>(KwGContextGetBasePixels(piece));
        for (size_t i = 0; i < expected.size(); i++)
            expected[i] = std::max(expected[i], uint8_t(pixels[i] >> 24));
    }
    const uint32_t* drawn = static_cast<const uint32_t*>(KwGContextGetBasePixels(run));
    size_t differing = 0;
    for (size_t i = 0; i < expected.size(); i++)
        differing += uint8_t(drawn[i] >> 24) != expected[i];
    EXPECT_EQ(differing, 0u);
}

// Glyphs wholly inside the coverage are merged a block at a time, those cut by the clip byte by
// byte: both give the unclipped text inside the clip and nothing outside it.
TEST(GraphicsText, TextCutByTheClipMatchesTheUnclippedTextInsideIt) {
    TextFont font(16);
    std::u16string text = u"Wavy jig";
    TestContext whole(90, 30), clipped(90, 30);
    for (KwGContextRef context : {KwGContextRef(whole), KwGContextRef(clipped)})
        KwGContextSetShouldAntialias(context, true);
    // The same area as the clip rectangle below, written as edges instead of a size: 13 + 48 = 61
    // and 9 + 15 = 24.
    const KwGIntegerBounds clip = {13, 9, 61, 24};
    KwGContextClipToRect(clipped, {13, 9, 48, 15});
    KwGContextDrawPlatformText(whole, text.data(), uint32_t(text.size() * 2), 3.25f, 20, &font, false);
    KwGContextDrawPlatformText(clipped, text.data(), uint32_t(text.size() * 2), 3.25f, 20, &font, false);
    uint32_t inside = 0;
    for (int32_t y = 0; y < 30; y++)
        for (int32_t x = 0; x < 90; x++) {
            // Right and bottom edges are exclusive, so column 61 and row 24 already count as
            // outside and must stay 0.
            bool in_clip = x >= clip.left && x < clip.right && y >= clip.top && y < clip.bottom;
            EXPECT_EQ(clipped.pixel(uint32_t(x), uint32_t(y)), in_clip ? whole.pixel(uint32_t(x), uint32_t(y)) : 0u)
                << x << "," << y;
            inside += in_clip && whole.pixel(uint32_t(x), uint32_t(y)) != 0;
        }
    // Two blank surfaces would also match pixel for pixel; this makes sure there was ink inside
    // the clip to compare.
    EXPECT_GT(inside, 40u);
}
