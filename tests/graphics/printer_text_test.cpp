// Text shaped for a printer: runs split by script, direction and face, in visual order, with
// fallback faces for characters the font lacks.
#include "graphics-printer-text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct ReportedRun {
    uint32_t start, length;
    std::vector<uint32_t> clusters;
    std::vector<KwPrinterGlyph> glyphs;
    KwGFontFaceRef face;
};

bool Collect(void* context, uint32_t start, uint32_t length, const uint32_t* clusters, uint32_t glyph_count,
             const KwPrinterGlyph* glyphs, KwGFontFaceRef face) {
    static_cast<std::vector<ReportedRun>*>(context)->push_back(
        {start, length, {clusters, clusters + length}, {glyphs, glyphs + glyph_count}, face});
    return true;
}

class PrinterText : public ::testing::Test {
  protected:
    void SetUp() override {
        KwLoadFontLinks();
        ASSERT_TRUE(KwGFontFaceCreateWithName("DejaVu Sans", 12, false, false, face_));
    }
    void TearDown() override {
        KwFreeFontLinks();
        KwGFontFaceRelease(face_);
    }
    std::vector<ReportedRun> shape(const std::u16string& text, KwGFontFaceRef face) {
        std::vector<ReportedRun> runs;
        KwGFont font = {face, 12, 0, 0, 0, 0, 0};
        EXPECT_TRUE(KwShapeTextForPrinter(reinterpret_cast<const uint16_t*>(text.data()), uint32_t(text.size()),
                                          font, Collect, &runs));
        return runs;
    }
    KwGFontFaceRef face_ = nullptr;
};

TEST_F(PrinterText, TextInOneScriptIsOneRun) {
    auto runs = shape(u"Hello", face_);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].face, face_);
    ASSERT_EQ(runs[0].glyphs.size(), 5u);
    EXPECT_EQ(runs[0].clusters, (std::vector<uint32_t>{0, 1, 2, 3, 4}));
    EXPECT_EQ(runs[0].glyphs[0].x, 0);
    for (size_t i = 1; i < 5; i++)
        EXPECT_GT(runs[0].glyphs[i].x, runs[0].glyphs[i - 1].x);
    // 12 points: five glyphs of DejaVu Sans span some 30 points.
    EXPECT_NEAR(runs[0].glyphs[4].x, 25, 6);
}

TEST_F(PrinterText, RightToLeftRunsComeInVisualOrderWithTheirGlyphsReversed) {
    // Latin, then Hebrew, then Arabic: the two right-to-left runs change places.
    auto runs = shape(u"ab\u05D0\u05D1\u0633\u0644", face_);
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[0].start, 0u);
    EXPECT_EQ(runs[1].start, 4u);
    EXPECT_EQ(runs[2].start, 2u);
    // The Hebrew run's first character is drawn by its last glyph.
    EXPECT_GT(runs[2].clusters[0], runs[2].clusters[1]);
    // The pen runs on through the runs from left to right.
    EXPECT_GT(runs[1].glyphs[0].x, runs[0].glyphs.back().x);
    EXPECT_GT(runs[2].glyphs[0].x, runs[1].glyphs.back().x);
}

TEST_F(PrinterText, ACharacterTheFontLacksTakesALinkedFace) {
    KwGFontFaceRef liberation = nullptr;
    ASSERT_TRUE(KwGFontFaceCreateWithName("Liberation Sans", 12, false, false, liberation));
    // The first of these that Liberation Sans lacks and DejaVu Sans has.
    char16_t missing = 0;
    for (char16_t candidate : {u'\u2230', u'\u2A0C', u'\u2B1F', u'\u2639', u'\u0F00'})
        if (!KwGFontFaceHasGlyph(liberation, candidate) && KwGFontFaceHasGlyph(face_, candidate)) {
            missing = candidate;
            break;
        }
    if (missing == 0) {
        KwGFontFaceRelease(liberation);
        GTEST_SKIP() << "no character that Liberation Sans lacks and DejaVu Sans has";
    }
    std::u16string text = u"ab";
    text += missing;
    text += u"cd";
    auto runs = shape(text, liberation);
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[0].face, liberation);
    EXPECT_EQ(runs[1].start, 2u);
    EXPECT_NE(runs[1].face, liberation);
    EXPECT_TRUE(KwGFontFaceHasGlyph(runs[1].face, missing));
    EXPECT_NE(runs[1].glyphs[0].index, 0u);
    EXPECT_EQ(runs[2].face, liberation);
    KwGFontFaceRelease(liberation);
}

} // namespace
