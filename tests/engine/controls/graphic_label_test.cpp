// Golden image: graphics' labels (one line, two lines centred about the middle of the margins, a
// name standing in for an empty label, a disabled one embossed), compared with the stored PNG.
// Regenerate with ORVANE_WRITE_GOLDEN=<file> set, and look at what it wrote.
#include "../text/fonts_fixture.h"
#include "controls/graphic.h"
#include "png-file.h"
#include "render/graphics-context.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

using GraphicLabel = FontsTest;

void SetColor(KwGraphic& g, uint32_t slot, KwColor color) {
    uint16_t index;
    ASSERT_TRUE(g.getColorIndex(slot, index) || g.createColorSlot(slot, index));
    g.colorAt(index) = color;
}

TEST_F(GraphicLabel, LabelsMatchTheStoredImage) {
    constexpr uint32_t kWidth = 200, kHeight = 64;
    std::unique_ptr<KwGraphicsContext> context(KwGraphicsContextCreate(kWidth, kHeight, true));
    ASSERT_NE(context, nullptr);
    std::fill_n(static_cast<uint32_t*>(KwGContextGetBasePixels(context->getGContext())),
                kWidth * kHeight, 0xFFFFFFFF);
    struct Labelled {
        KwRectangle rect;
        const char* label;
        bool framed, disabled;
    };
    const Labelled kGraphics[] = {{{2, 2, 40, 60}, "a", false, false},
                                  {{46, 2, 60, 60}, "one\ntwo", true, false},
                                  {{110, 2, 40, 30}, "", true, false},
                                  {{154, 2, 44, 30}, "off", false, true}};
    for (const Labelled& l : kGraphics) {
        KwGraphic g;
        g.applyRect(l.rect);
        g.assignNameFromCString("name");
        Owned<__KwString> label(MakeString(l.label));
        g.assignLabel(label.get());
        g.setFlag(true, kKwGraphicFlagShowName);
        g.line_size_ = l.framed ? 1 : 0;
        g.setFlag(l.disabled, kKwObjectFlagDisabled);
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
    ASSERT_TRUE(PngRead(ORVANE_SOURCE_DIR "/tests/fixtures/controls/graphic-labels.png", stored,
                        error))
        << error;
    ASSERT_EQ(stored.width, drawn.width);
    ASSERT_EQ(stored.height, drawn.height);
    int worst = 0;
    for (size_t i = 0; i < drawn.rgba.size(); i++)
        worst = std::max(worst, std::abs(int(drawn.rgba[i]) - int(stored.rgba[i])));
    EXPECT_LE(worst, 2);
}

} // namespace
