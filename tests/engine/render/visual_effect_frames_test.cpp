// The frames of the visual effects between two rendered cards: every effect starts from the
// first card and ends on the second, and the frames between are compared with stored pictures
// (one per effect, a row per direction, frames at a quarter of the time apart). Regenerate with
// ORVANE_WRITE_GOLDEN=<folder> set, and look at what it wrote.
#include "../golden_image_support.h"
#include "../stacks/card_fixture.h"
#include "controls/graphic.h"
#include "objects/visual-effect-queue.h"
#include "png-file.h"
#include "render/stack-view.h"
#include "render/visual-effect-frames.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Renders two differing cards of 96 by 72 into images and draws effect frames between them onto a
// canvas whose pixels are then read back. The fixture makes both images before a test starts and
// releases them after it, and Draw places one frame at a chosen time and offset. The plain tests
// check the two ends, the target images and the borders of the area; the parameterised one lays
// the frames of an effect out as a sheet. The table of effects feeds both kinds, so a new entry is
// covered by them at once and needs a stored picture.
constexpr int kWidth = 96, kHeight = 72, kFrames = 5;
constexpr uint32_t kDuration = 400;

struct EffectCase {
    const char* name;
    int32_t type;
    // Holds 0 where an effect has no direction. The list is never empty: a test takes its last
    // element, and the sheet gets one row per element.
    std::vector<int32_t> directions;
};

// gtest finds this function by its name and prints the effect's name for a parameter instead of
// its raw bytes.
void PrintTo(const EffectCase& effect, std::ostream* os) {
    *os << effect.name;
}

const EffectCase kEffects[] = {
    {"barn-door", kKwVisualEffectBarnDoor, {kKwVisualEffectOpen, kKwVisualEffectClose}},
    {"checkerboard", kKwVisualEffectCheckerboard, {0}},
    {"dissolve", kKwVisualEffectDissolve, {0}},
    {"iris", kKwVisualEffectIris, {kKwVisualEffectOpen, kKwVisualEffectClose}},
    {"push", kKwVisualEffectPush,
     {kKwVisualEffectLeft, kKwVisualEffectRight, kKwVisualEffectUp, kKwVisualEffectDown}},
    {"reveal", kKwVisualEffectReveal,
     {kKwVisualEffectLeft, kKwVisualEffectRight, kKwVisualEffectUp, kKwVisualEffectDown}},
    {"scroll", kKwVisualEffectScroll,
     {kKwVisualEffectLeft, kKwVisualEffectRight, kKwVisualEffectUp, kKwVisualEffectDown}},
    {"shrink", kKwVisualEffectShrink,
     {kKwVisualEffectTop, kKwVisualEffectCenter, kKwVisualEffectBottom}},
    {"stretch", kKwVisualEffectStretch,
     {kKwVisualEffectTop, kKwVisualEffectCenter, kKwVisualEffectBottom}},
    {"venetian-blinds", kKwVisualEffectVenetian, {0}},
    {"wipe", kKwVisualEffectWipe,
     {kKwVisualEffectLeft, kKwVisualEffectRight, kKwVisualEffectUp, kKwVisualEffectDown}},
    {"zoom", kKwVisualEffectZoom, {kKwVisualEffectOpen, kKwVisualEffectClose}},
};

// A context of the size, cleared to opaque magenta so that a pixel no frame drew shows.
KwGContextRef Canvas(uint32_t width, uint32_t height) {
    // The caller owns the returned context and must release it.
    KwGContextRef context = nullptr;
    EXPECT_TRUE(KwGContextCreate(width, height, false, context));
    KwGContextSetFillRGBAColor(context, 1, 0, 1, 1);
    KwGContextAddRectangle(context, 0, 0, float(width), float(height));
    KwGContextFill(context);
    return context;
}

// Copies the pixels out, so the result stays valid after the context is drawn on again or
// released. The count is width times height, which takes the rows to lie one after another without
// padding.
std::vector<uint32_t> PixelsOf(KwGContextRef context) {
    auto* pixels = static_cast<const uint32_t*>(KwGContextGetBasePixels(context));
    return {pixels, pixels + size_t(KwGContextGetBaseWidth(context)) *
                                 KwGContextGetBaseHeight(context)};
}

// Passes the image's raster on to an overload from the support headers. The result is a copy, so
// the image may be released straight after.
std::vector<uint32_t> PixelsOf(KwGImageRef image) {
    KwGRaster raster;
    EXPECT_TRUE(KwGImageGetRaster(image, raster));
    return PixelsOf(raster);
}

struct VisualEffectFramesTest : CardFixture {
    void SetUp() override {
        StackServicesFixture::SetUp();
        // The card gets exactly the size that Render asks for, so image and effect area match
        // pixel for pixel.
        SetUpCard(KwRectangleMake(0, 0, kWidth, kHeight));
        SetColor(*card, 1, 0xF4E8B0);
        card->setFlag(false, kKwObjectFlagShowBorder);
        Shape(*card, KwRectangleMake(12, 10, 50, 40), kKwGraphicStyleOval, 0x2040C0);
        second = AddCard(stack, "D");
        SetColor(*second, 1, 0x205858);
        second->setFlag(false, kKwObjectFlagShowBorder);
        Shape(*second, KwRectangleMake(40, 24, 44, 36), kKwGraphicStyleRectangle, 0xE08020);
        // Rendered once both cards are complete. The order matters: Render moves the stack to the
        // card it draws, so the stack is left on the second one, and later images taken from the
        // view show the same card as end.
        start = Render(card);
        end = Render(second);
    }
    void TearDown() override {
        KwGImageRelease(start);
        KwGImageRelease(end);
        CardFixture::TearDown();
    }

    void Shape(KwCard& on, KwRectangle rect, KwGraphicStyle style, uint32_t rgb) {
        auto* graphic = AddControl<KwGraphic>(stack);
        graphic->applyRect(rect);
        graphic->setStyleCode(style);
        graphic->setFlag(true, kKwGraphicFlagFilled);
        SetColor(*graphic, 0, 0x101010);
        SetColor(*graphic, 1, rgb);
        on.insertObject(graphic);
    }

    // The card as the window would show it: the stack open on it.
    KwGImageRef Render(KwCard* which) {
        // The stack is opened on the first call; the second call finds it open and just changes
        // the card.
        if (!stack.isOpen()) {
            EXPECT_TRUE(stack.openInWindow(stack.getRect(), kKwWindowModeDefault, nullptr));
        }
        EXPECT_TRUE(stack.goToCard(which, false, false));
        KwGImageRef image = nullptr;
        // The image comes back as a reference that the caller has to release, which TearDown does
        // for both.
        EXPECT_TRUE(KwStackGetView(stack)->renderEffectImage(
            KwGIntegerRectangleMake(0, 0, kWidth, kHeight), kKwVisualEffectCard, image));
        return image;
    }

    // The frame at t drawn alone over an area at (x, y) of the context.
    void Draw(KwGContextRef context, int32_t type, int32_t direction, uint32_t t, int32_t x,
              int32_t y) {
        // The clip holds the drawing to this area. Save and restore keep it from lasting: the
        // sheet draws up to 20 frames into one context, and a clip left behind would cut off the
        // next frame.
        KwGContextSave(context);
        KwGContextClipToRect(context, {float(x), float(y), float(kWidth), float(kHeight)});
        KwEffectContextSurface surface(context);
        // The area carries the same offset as the clip, while start and end are always whole
        // cards; t counts from 0 to kDuration.
        KwEffectFrame frame = {start, end, type, direction, {x, y, kWidth, kHeight}, t, kDuration};
        KwVisualEffectDrawFrame(surface, frame);
        KwGContextRestore(context);
    }

    KwCard* second = nullptr;
    KwGImageRef start = nullptr;
    KwGImageRef end = nullptr;
};

TEST_F(VisualEffectFramesTest, EveryEffectStartsOnTheOldCardAndEndsOnTheNew) {
    ASSERT_NE(start, nullptr);
    ASSERT_NE(end, nullptr);
    std::vector<uint32_t> old_card = PixelsOf(start), new_card = PixelsOf(end);
    // If the two cards looked alike, the comparisons below could not tell a first frame from a
    // last one.
    ASSERT_NE(old_card, new_card);
    for (const EffectCase& effect : kEffects)
        for (int32_t direction : effect.directions)
            for (uint32_t t : {0u, kDuration}) {
                SCOPED_TRACE(std::string(effect.name) + " " + std::to_string(direction) + " at " +
                             std::to_string(t));
                // A new canvas for each frame: a pixel the frame leaves out stays magenta and
                // fails the comparison, where a shared canvas could hide it behind the frame
                // before.
                KwGContextRef context = Canvas(kWidth, kHeight);
                Draw(context, effect.type, direction, t, 0, 0);
                EXPECT_EQ(PixelsOf(context), t == 0 ? old_card : new_card);
                KwGContextRelease(context);
            }
}

// The end image of each target: black, gray and white fill the area; inverse is the card with
// every channel inverted; card (or any other code) is the card.
TEST_F(VisualEffectFramesTest, TargetImagesFillOrInvertTheCard) {
    // The view still shows the second card after SetUp, so end is the picture the targets start
    // from.
    std::vector<uint32_t> card_pixels = PixelsOf(end);
    for (int32_t target : {int32_t(kKwVisualEffectBlack), int32_t(kKwVisualEffectGray),
                           int32_t(kKwVisualEffectWhite), int32_t(kKwVisualEffectInverse),
                           int32_t(kKwVisualEffectCard), 0}) {
        SCOPED_TRACE(target);
        KwGImageRef image = nullptr;
        ASSERT_TRUE(KwStackGetView(stack)->renderEffectImage(
            KwGIntegerRectangleMake(0, 0, kWidth, kHeight), target, image));
        std::vector<uint32_t> pixels = PixelsOf(image);
        KwGImageRelease(image);
        // Guards the indexing below, which uses one index for both vectors.
        ASSERT_EQ(pixels.size(), card_pixels.size());
        for (size_t i = 0; i < pixels.size(); i++) {
            // The card's own pixel stays expected for the card target and for 0. Inverse flips the
            // three colour bytes and keeps alpha full: 0xFF205858 becomes 0xFFDFA7A7.
            uint32_t expected = card_pixels[i];
            if (target == kKwVisualEffectBlack)
                expected = 0xFF000000;
            else if (target == kKwVisualEffectWhite)
                expected = 0xFFFFFFFF;
            else if (target == kKwVisualEffectInverse)
                expected = 0xFF000000 | (~card_pixels[i] & 0xFFFFFF);
            // Half of 255 is no whole number, so 127 to 129 pass for the lowest byte, while alpha
            // must be exact.
            if (target == kKwVisualEffectGray) {
                EXPECT_NEAR(int(pixels[i] & 0xFF), 128, 1) << i;
                EXPECT_EQ(pixels[i] >> 24, 0xFFu) << i;
            } else {
                // Stops at the first wrong pixel instead of reporting up to 6912 of them; the
                // image is already released by then.
                ASSERT_EQ(pixels[i], expected) << i;
            }
        }
    }
}

TEST_F(VisualEffectFramesTest, EffectsWithoutARendererDrawNothing) {
    for (int32_t type : {int32_t(kKwVisualEffectPlain), int32_t(kKwVisualEffectCurl),
                         int32_t(kKwVisualEffectFlip), 0}) {
        KwGContextRef context = Canvas(kWidth, kHeight);
        std::vector<uint32_t> before = PixelsOf(context);
        // Halfway through, at 200, an effect that did draw would show clearly against the magenta.
        Draw(context, type, 0, kDuration / 2, 0, 0);
        EXPECT_EQ(PixelsOf(context), before) << type;
        KwGContextRelease(context);
    }
}

// Drawn at an offset inside a larger surface, the frames stay inside their area.
TEST_F(VisualEffectFramesTest, FramesStayInsideTheirArea) {
    for (const EffectCase& effect : kEffects) {
        // The canvas is 116 by 92 and the frame covers 10 to 106 by 10 to 82, which leaves a
        // margin of 10 on each side.
        KwGContextRef context = Canvas(kWidth + 20, kHeight + 20);
        std::vector<uint32_t> before = PixelsOf(context);
        // One direction, the last, and one time, 400 / 3 = 133, stand for each effect here.
        Draw(context, effect.type, effect.directions.back(), kDuration / 3, 10, 10);
        std::vector<uint32_t> after = PixelsOf(context);
        for (int y = 0; y < kHeight + 20; y++) {
            for (int x = 0; x < kWidth + 20; x++) {
                // Pixels within the area may hold anything; the comparison is for the margin
                // alone.
                if (x >= 10 && y >= 10 && x < kWidth + 10 && y < kHeight + 10)
                    continue;
                ASSERT_EQ(after[size_t(y) * (kWidth + 20) + x],
                          before[size_t(y) * (kWidth + 20) + x])
                    << effect.name << " drew at (" << x << ", " << y << ")";
            }
        }
        KwGContextRelease(context);
    }
}

// Takes the cards and Draw from the fixture and the effect from the parameter. SetUp runs for each
// parameter, so no effect sees what another drew.
class VisualEffectGoldenTest : public VisualEffectFramesTest,
                               public testing::WithParamInterface<EffectCase> {};

TEST_P(VisualEffectGoldenTest, FramesMatchTheStoredPicture) {
    const EffectCase& effect = GetParam();
    auto rows = uint32_t(effect.directions.size());
    // One column per frame and one row per direction: 480 wide, and for the four directions of
    // push 4 * 72 = 288 high.
    KwGContextRef context = Canvas(kWidth * kFrames, kHeight * rows);
    // The time is kDuration * frame / 4, giving 0, 100, 200, 300 and 400, so the first and last
    // columns show the plain cards.
    for (uint32_t row = 0; row < rows; row++)
        for (int frame = 0; frame < kFrames; frame++)
            Draw(context, effect.type, effect.directions[row], kDuration * frame / (kFrames - 1),
                 frame * kWidth, int32_t(row) * kHeight);
    std::string name = std::string("effect-") + effect.name;
    std::vector<uint32_t> pixels = PixelsOf(context);
    // Written before the comparison, so a new picture is saved even when it does not match the
    // stored one; the comparison still runs afterwards.
    if (const char* out = std::getenv("ORVANE_WRITE_GOLDEN")) {
        ASSERT_TRUE(PngWrite(std::string(out) + "/" + name + ".png",
                             PngImageFromPremultiplied(pixels.data(), kWidth * kFrames,
                                                       kHeight * rows, kWidth * kFrames * 4)));
    }
    ExpectMatchesStoredImage(name.c_str(), pixels.data(), kWidth * kFrames, kHeight * rows, 1);
    KwGContextRelease(context);
}

INSTANTIATE_TEST_SUITE_P(Effects, VisualEffectGoldenTest, testing::ValuesIn(kEffects),
                         [](const testing::TestParamInfo<EffectCase>& info) {
                             // gtest takes only letters, digits and underscores in such a name, so
                             // one like "barn-door" cannot be used as it stands.
                             return GoldenTestName(info.param.name);
                         });

TEST(VisualEffectDuration, TheRateOverTheSpeedAndTwiceThatForADissolve) {
    const struct {
        int32_t type, speed;
        // The table implies divisors of 1 to 5 from very slow to very fast, in whole numbers: 2000
        // / 3 gives 666. The fast dissolve is 2 * 2000 / 4 = 1000, and a rate of 0 would give 0
        // and is raised to 1.
        uint32_t rate, duration;
    } kCases[] = {
        {kKwVisualEffectWipe, kKwVisualEffectVerySlow, 2000, 2000},
        {kKwVisualEffectWipe, kKwVisualEffectSlow, 2000, 1000},
        {kKwVisualEffectWipe, kKwVisualEffectNormal, 2000, 666},
        {kKwVisualEffectWipe, kKwVisualEffectFast, 2000, 500},
        {kKwVisualEffectWipe, kKwVisualEffectVeryFast, 2000, 400},
        {kKwVisualEffectDissolve, kKwVisualEffectFast, 2000, 1000},
        {kKwVisualEffectWipe, kKwVisualEffectVery, 2000, 666}, // "very" alone: normal
        {kKwVisualEffectWipe, kKwVisualEffectNormal, 0, 1},     // never shorter than 1
    };
    for (const auto& c : kCases)
        EXPECT_EQ(KwVisualEffectDuration(c.type, c.speed, c.rate), c.duration)
            << c.type << " " << c.speed << " " << c.rate;
}

} // namespace
