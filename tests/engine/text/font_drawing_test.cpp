// Golden image: text of several fonts drawn run by run, right-to-left text among it, compared with
// the stored PNG. Regenerate with ORVANE_WRITE_GOLDEN=<file> set, and look at what it wrote.
#include "fonts_fixture.h"

#include "base/text-style.h"
#include "png-file.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using FontDrawing = FontsTest;

// Black text is painted line by line into a white pixel buffer in memory, each line with a font
// made just for it. The finished pixels become an image whose channels are compared one by one
// with those of the stored file, allowing a small difference.
constexpr uint32_t kWidth = 360, kHeight = 112;

struct DrawnLine {
    const char* font;
    uint8_t style;
    uint16_t size;
    float y;
    std::u16string text;
    bool right_to_left;
};

TEST_F(FontDrawing, LinesOfSeveralFontsMatchTheStoredImage) {
    const DrawnLine kLines[] = {
        {"Helvetica", 0, 16, 22, u"Helvetica stands in: the quick brown fox", false},
        {"DejaVu Serif", kKwFontStyleBold | kKwFontStyleItalic, 14, 46,
         u"Bold italic serif, cut at/a/slash/path", false},
        {"DejaVu Sans Mono", kKwFontStylePrinter, 13, 70, u"printer mono 0123 e\u0301te\u0301", false},
        {"DejaVu Sans", 0, 15, 98, u"\u05E9\u05DC\u05D5\u05DD \u05E2\u05D5\u05DC\u05DD", true},
    };
    std::vector<uint32_t> pixels(kWidth * kHeight, 0xFFFFFFFF);
    KwGContextRef context;
    // The context draws straight into the vector's memory, so the vector must not be resized or
    // destroyed while the context is in use.
    ASSERT_TRUE(KwGContextCreateWithPixels(kWidth, kHeight, kWidth * 4, pixels.data(), false, context));
    KwGContextSetFillRGBAColor(context, 0, 0, 0, 1);
    for (const DrawnLine& line : kLines) {
        TestFont font(line.font, line.style, line.size);
        Owned<__KwString> text(MakeUnicodeString(line.text));
        KwFontDrawText(context, 6, line.y, text.get(), font.get(), line.right_to_left, true);
    }
    KwGContextRelease(context);
    PngImage drawn = PngImageFromPremultiplied(pixels.data(), kWidth, kHeight, kWidth * 4);
    // Writing comes before the stored image is read, so a new file can be made even when that one
    // is absent or differs. The comparison still runs afterwards.
    if (const char* out = std::getenv("ORVANE_WRITE_GOLDEN")) {
        ASSERT_TRUE(PngWrite(out, drawn));
    }
    PngImage stored;
    std::string error;
    ASSERT_TRUE(PngRead(ORVANE_SOURCE_DIR "/tests/fixtures/text/fonts.png", stored, error)) << error;
    // Equal dimensions are required before the loop, which indexes both images by the drawn one's
    // size.
    ASSERT_EQ(stored.width, drawn.width);
    ASSERT_EQ(stored.height, drawn.height);
    int worst = 0;
    for (size_t i = 0; i < drawn.rgba.size(); i++)
        worst = std::max(worst, std::abs(int(drawn.rgba[i]) - int(stored.rgba[i])));
    // The largest difference in a single channel decides: 200 against 202 passes, 200 against 203
    // fails, however few pixels are affected.
    EXPECT_LE(worst, 2);
}

} // namespace
