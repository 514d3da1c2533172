// Golden images of graphics' labels, compared with the stored PNGs: one line, two lines centred
// about the middle of the margins, a name standing in for an empty label, a disabled one
// embossed; then left and right alignment, underline and strikeout, the focus frames, and a
// disabled label under the Motif look, which is not embossed. Regenerate with
// ORVANE_WRITE_GOLDEN=<file> set, and look at what it wrote.
#include "../text/fonts_fixture.h"
#include "base/engine-settings.h"
#include "base/text-style.h"
#include "controls/graphic.h"
#include "png-file.h"
#include "render/graphics-context.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

using GraphicLabel = FontsTest;

void SetColor(KwGraphic& g, uint32_t slot, KwColor color) {
    uint16_t index;
    ASSERT_TRUE(g.getColorIndex(slot, index) || g.createColorSlot(slot, index));
    g.colorAt(index) = color;
}

struct Labelled {
    KwRectangle rect;
    const char* label;
    bool framed, disabled;
    uint32_t align = 0x200; // centred, as a new graphic
    uint16_t style = 0;
    bool focused = false;
    const char16_t* wide_label = nullptr; // in place of label, for text beyond the native set
};

KwStringRef MakeLabel(const Labelled& l) {
    if (l.wide_label == nullptr)
        return MakeString(l.label);
    KwStringRef label = nullptr;
    std::u16string_view units(l.wide_label);
    KwStringCreateWithChars(reinterpret_cast<const unichar_t*>(units.data()),
                            uindex_t(units.size()), label);
    return label;
}

// Draws the graphics on white and compares the picture with the stored golden PNG.
void ExpectMatchesGolden(const std::vector<Labelled>& graphics, const char* golden) {
    constexpr uint32_t kWidth = 200, kHeight = 64;
    std::unique_ptr<KwGraphicsContext> context(KwGraphicsContextCreate(kWidth, kHeight, true));
    ASSERT_NE(context, nullptr);
    std::fill_n(static_cast<uint32_t*>(KwGContextGetBasePixels(context->getGContext())),
                kWidth * kHeight, 0xFFFFFFFF);
    for (const Labelled& l : graphics) {
        KwGraphic g;
        g.applyRect(l.rect);
        g.assignNameFromCString("name");
        Owned<__KwString> label(MakeLabel(l));
        g.assignLabel(label.get());
        g.setFlag(true, kKwGraphicFlagShowName);
        g.line_size_ = l.framed ? 1 : 0;
        g.setFlag(l.disabled, kKwObjectFlagDisabled);
        g.setFlag(false, kKwObjectFlagTextAlignMask);
        g.setFlag(true, l.align);
        if (l.style != 0)
            g.setTextStyle(l.style);
        g.setState(l.focused, kKwObjectStateFocused);
        SetColor(g, 0, {0x2000, 0x3000, 0x8000});
        SetColor(g, 5, {0xA000, 0xA000, 0xA000});
        g.draw(*context, l.rect, false, false);
    }
    PngImage drawn = PngImageFromPremultiplied(
        static_cast<uint32_t*>(KwGContextGetBasePixels(context->getGContext())), kWidth, kHeight,
        kWidth * 4);
    if (const char* out = std::getenv("ORVANE_WRITE_GOLDEN")) {
        ASSERT_TRUE(PngWrite(out, drawn));
    }
    PngImage stored;
    std::string error;
    ASSERT_TRUE(PngRead((std::string(ORVANE_SOURCE_DIR "/tests/fixtures/controls/") + golden)
                            .c_str(),
                        stored, error))
        << error;
    ASSERT_EQ(stored.width, drawn.width);
    ASSERT_EQ(stored.height, drawn.height);
    int worst = 0;
    for (size_t i = 0; i < drawn.rgba.size(); i++)
        worst = std::max(worst, std::abs(int(drawn.rgba[i]) - int(stored.rgba[i])));
    EXPECT_LE(worst, 2);
}

// Sets the look for one test and puts the engine's back afterwards.
struct LookAndFeel {
    explicit LookAndFeel(uint16_t look) : saved(Kwlookandfeel) { Kwlookandfeel = look; }
    ~LookAndFeel() { Kwlookandfeel = saved; }
    uint16_t saved;
};

TEST_F(GraphicLabel, LabelsMatchTheStoredImage) {
    LookAndFeel look(kKwLookAndFeelWindowsVista); // a look that embosses disabled labels
    ExpectMatchesGolden({{{2, 2, 40, 60}, "a", false, false},
                         {{46, 2, 60, 60}, "one\ntwo", true, false},
                         {{110, 2, 40, 30}, "", true, false},
                         {{154, 2, 44, 30}, "off", false, true}},
                        "graphic-labels.png");
}

TEST_F(GraphicLabel, AlignmentStylesAndFocusMatchTheStoredImage) {
    LookAndFeel look(kKwLookAndFeelMotif);
    ExpectMatchesGolden(
        {{{2, 2, 60, 28}, "left", true, false, 0},
         {{2, 34, 60, 28}, "right", true, false, kKwObjectFlagTextAlignRight},
         {{66, 2, 60, 28}, "under", false, false, 0x200, kKwTextStyleUnderline},
         {{66, 34, 60, 28}, "struck", false, false, 0x200, kKwTextStyleStrikeout},
         {{130, 2, 66, 28}, "focus", false, false, 0x200, 0, true},
         {{130, 34, 32, 28}, "a\nb", false, false, 0x200, 0, true},
         {{164, 34, 34, 28}, "off", false, true}},
        "graphic-label-styles.png");
}

// A line whose first strong letter is Hebrew is drawn right to left, one in Latin left to right.
TEST_F(GraphicLabel, LinesDrawInTheirReadingDirection) {
    LookAndFeel look(kKwLookAndFeelMotif);
    ExpectMatchesGolden(
        {{{2, 2, 96, 28}, "", true, false, 0x200, 0, false, u"\u05E9\u05DC\u05D5\u05DD \u05E2\u05D5\u05DC\u05DD"},
         {{102, 2, 96, 28}, "", true, false, 0x200, 0, false, u"hello world"},
         {{2, 34, 196, 28}, "", true, false, 0x200, 0, false, u"\u05D0\u05D1\u05D2\nabc"}},
        "graphic-label-directions.png");
}

} // namespace

// An object's font is keyed by the compact style its text-style word packs into: a bold label
// is bold and nothing more, underline and strikeout are left to the drawing.
TEST_F(GraphicLabel, TheFontTakesTheCompactStyleOfTheTextStyleWord) {
    const struct {
        uint16_t style;
        uint8_t font_style;
    } kCases[] = {
        {kKwTextStylePlain, 0},
        {0, 0}, // the empty style list is plain, not condensed
        {0x57, kKwFontStyleBold},
        {0x57 | kKwTextStyleItalic, kKwFontStyleBold | kKwFontStyleItalic},
        {0x35 | kKwTextStyleUnderline | kKwTextStyleStrikeout, kKwFontStyleCondensed},
    };
    for (const auto& c : kCases) {
        KwGraphic g;
        g.setTextStyle(c.style);
        KwFont* font = nullptr;
        ASSERT_TRUE(g.getFontRetained(font));
        EXPECT_EQ(KwFontGetStyle(font), c.font_style) << std::hex << c.style;
        KwFontRelease(font);
    }
}

// "(Default)" names the theme's font, which without a theme is Helvetica 14 plain.
TEST_F(GraphicLabel, TheDefaultFontNameTakesTheThemeFont) {
    KwGraphic g;
    KwExecContext ctxt(nullptr, nullptr, nullptr);
    Owned<__KwString> face(MakeString("(Default)"));
    g.setTextFont(ctxt, face.get());
    g.setTextSize(10);
    g.setTextStyle(0x57);
    KwFont* font = nullptr;
    ASSERT_TRUE(g.getFontRetained(font));
    EXPECT_EQ(TextOf(KwNameGetString(KwFontGetName(font))), "Helvetica");
    EXPECT_EQ(KwFontGetSize(font), 14);
    EXPECT_EQ(KwFontGetStyle(font), 0);
    KwFontRelease(font);
}
