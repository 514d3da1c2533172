// GIF: how the loader composes images by their disposal, and what the encoder writes (checked by
// giftext). Fixtures are written byte by byte from the file layout.
#include "base/display-colors.h"
#include "gif_fixture.h"
#include "image_test_support.h"
#include "images/image-rep.h"
#include "memory-internal.h"

namespace {

constexpr uint32_t R = 0xFFFF0000, G = 0xFF00FF00, B = 0xFF0000FF, W = 0xFFFFFFFF;
const std::vector<uint32_t> kMap = {R, G, B, W};

// The frames' pixels, row order, one vector a frame.
std::vector<std::vector<uint32_t>> Frames(const Bytes& gif, std::vector<uint32_t>* durations = nullptr) {
    LoadedImage image(gif);
    std::vector<std::vector<uint32_t>> frames;
    const KwBitmapFrame* list;
    uint32_t count;
    if (image.loader() == nullptr || !image.loader()->getFrames(list, count)) {
        ADD_FAILURE() << "the GIF does not load";
        return frames;
    }
    for (uint32_t i = 0; i < count; i++) {
        const KwImageBitmap* b = list[i].bitmap;
        frames.emplace_back(b->data, b->data + b->width * b->height);
        EXPECT_EQ(list[i].x_scale, 1.0f);
        // Each frame's flags say what its pixels hold: clear and opaque ones only.
        bool clear = std::any_of(frames.back().begin(), frames.back().end(),
                                 [](uint32_t p) { return p >> 24 != 0xFF; });
        EXPECT_EQ(b->has_transparency, clear) << "frame " << i;
        EXPECT_FALSE(b->has_alpha) << "frame " << i;
        if (durations != nullptr)
            durations->push_back(list[i].duration);
    }
    return frames;
}

TEST(GIFCodec, DisposalMethodsCompose) {
    GifImage full = {0, 0, 2, 1, {0, 1}};
    struct Case {
        const char* name;
        std::vector<GifImage> images;
        std::vector<std::vector<uint32_t>> frames;
    } cases[] = {
        {"partial first image", {{1, 0, 1, 1, {2}}}, {{0, B}}},
        {"disposal 2 clears to transparent", {{0, 0, 1, 1, {0}, 2}, {1, 0, 1, 1, {1}}}, {{R, 0}, {0, G}}},
        {"disposal 0: transparent pixels clear", {{0, 0, 2, 1, {0, 0}}, {0, 0, 2, 1, {3, 1}, 0, 0, 3}},
         {{R, R}, {0, G}}},
        {"disposal 1: transparent pixels show", {{0, 0, 2, 1, {0, 0}, 1}, {0, 0, 2, 1, {3, 1}, 0, 0, 3}},
         {{R, R}, {R, G}}},
        {"disposal 3 twice restores the first",
         {{0, 0, 2, 1, {0, 0}, 1}, {0, 0, 1, 1, {1}, 3}, {0, 0, 1, 1, {2}, 3}, {1, 0, 1, 1, {3}}},
         {{R, R}, {G, R}, {B, R}, {R, W}}},
        {"outside the canvas draws nothing", {full, {1, 0, 2, 1, {2, 2}}}, {{R, G}, {R, G}}},
        {"an index past the map", {{0, 0, 2, 1, {1, 3}, 0, 0, -1, {R, G}}}, {{G, 0}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Frames(MakeGIF(2, 1, kMap, c.images)), c.frames) << c.name;
    // Interlaced rows land where they belong, also where a transparent index keeps the canvas.
    Bytes rows, over;
    std::vector<uint32_t> first, second;
    for (int y = 0; y < 10; y++) {
        rows.insert(rows.end(), {uint8_t(y % 3), 3});
        over.insert(over.end(), {uint8_t((y + 1) % 3), uint8_t(y % 4 == 0 ? 3 : 2)});
        first.insert(first.end(), {kMap[y % 3], W});
        second.insert(second.end(), {kMap[(y + 1) % 3], y % 4 == 0 ? W : B});
    }
    GifImage interlaced = {0, 0, 2, 10, rows, 1}, keep = {0, 0, 2, 10, over, 0, 0, 3};
    interlaced.interlaced = keep.interlaced = true;
    EXPECT_EQ(Frames(MakeGIF(2, 10, kMap, {interlaced, keep})),
              (std::vector<std::vector<uint32_t>>{first, second}));
    // A local map of one colour padded to two: index 1 of it is black, not the global green.
    GifImage local = {0, 0, 2, 1, {0, 1}, 0, 0, -1, {B}};
    EXPECT_EQ(Frames(MakeGIF(2, 1, kMap, {local})), (std::vector<std::vector<uint32_t>>{{B, 0xFF000000}}));
}

// The composing rules applied pixel by pixel to one canvas kept from image to image: what the
// loader's frames must hold, however it builds them.
std::vector<std::vector<uint32_t>> ComposedByTheRules(int width, int height,
                                                      const std::vector<GifImage>& images) {
    std::vector<uint32_t> canvas(size_t(width) * size_t(height), 0), saved;
    std::vector<std::vector<uint32_t>> frames;
    const GifImage* previous = nullptr;
    bool combine = false;
    auto inside = [&](const GifImage& i) {
        return i.left >= 0 && i.top >= 0 && i.left + i.width <= width && i.top + i.height <= height;
    };
    auto at = [&](const GifImage& i, int x, int y) -> uint32_t& {
        return canvas[size_t(i.top + y) * size_t(width) + size_t(i.left + x)];
    };
    for (const GifImage& image : images) {
        int disposal = previous != nullptr ? previous->disposal : 0;
        if (disposal == 1)
            combine = true;
        else if (disposal != 2 && disposal != 3)
            combine = false;
        if (previous != nullptr && inside(*previous) && (disposal == 2 || (disposal == 3 && !saved.empty())))
            for (int y = 0; y < previous->height; y++)
                for (int x = 0; x < previous->width; x++)
                    at(*previous, x, y) = disposal == 2 ? 0 : saved[size_t(y * previous->width + x)];
        bool same_rect = previous != nullptr && disposal == 3 && previous->left == image.left &&
                         previous->top == image.top && previous->width == image.width &&
                         previous->height == image.height;
        if (image.disposal == 3 && inside(image) && !same_rect) {
            saved.clear();
            for (int y = 0; y < image.height; y++)
                for (int x = 0; x < image.width; x++)
                    saved.push_back(at(image, x, y));
        }
        for (int y = 0; inside(image) && y < image.height; y++)
            for (int x = 0; x < image.width; x++) {
                int c = image.pixels[size_t(y * image.width + x)];
                if (!(combine && c == image.transparent))
                    at(image, x, y) = c == image.transparent ? 0 : kMap[size_t(c)];
            }
        frames.push_back(canvas);
        previous = &image;
    }
    return frames;
}

// An image of every index in turn, from a different one for each seed.
GifImage Pattern(int left, int top, int width, int height, int seed, int disposal, int transparent = -1) {
    Bytes pixels;
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++)
            pixels.push_back(uint8_t((x + 2 * y + seed) % 4));
    return {left, top, width, height, pixels, disposal, 0, transparent};
}

// Opaque images are drawn over what they cover without its being copied first; every disposal
// before and after them, with and without a transparent index, gives the frames of the rules.
TEST(GIFCodec, FramesFollowTheRulesWhateverCoversThem) {
    const int width = 4, height = 3;
    auto kind = [](int k, int seed, int disposal) {
        switch (k) {
        case 0: return Pattern(1, 1, 2, 2, seed, disposal);
        case 1: return Pattern(1, 1, 2, 2, seed, disposal, 3);
        case 2: return Pattern(0, 0, width, height, seed, disposal);
        case 3: return Pattern(0, 0, width, height, seed, disposal, 3);
        default: return Pattern(3, 2, 2, 2, seed, disposal); // past the canvas edge
        }
    };
    for (int first = 0; first < 4; first++)
        for (int second = 0; second < 5; second++)
            for (int second_disposal = 0; second_disposal < 4; second_disposal++)
                for (int third = 0; third < 5; third++) {
                    std::vector<GifImage> images = {Pattern(0, 1, 3, 2, 0, first), kind(second, 1, second_disposal),
                                                    kind(third, 2, 0)};
                    EXPECT_EQ(Frames(MakeGIF(width, height, kMap, images)), ComposedByTheRules(width, height, images))
                        << "first disposal " << first << ", second image " << second << " disposal "
                        << second_disposal << ", third image " << third;
                }
    // A screen wider than a 16-bit coordinate: areas far to the right are cleared and restored
    // where they lie.
    const int wide = 40000;
    std::vector<GifImage> far = {Pattern(wide - 3, 0, 3, 1, 0, 1), Pattern(wide - 2, 0, 2, 1, 1, 3),
                                 Pattern(wide - 2, 0, 2, 1, 2, 2), Pattern(wide - 4, 0, 1, 1, 3, 0)};
    EXPECT_EQ(Frames(MakeGIF(wide, 1, kMap, far)), ComposedByTheRules(wide, 1, far));
}

TEST(GIFCodec, DelaysNoImagesAndNoMaps) {
    std::vector<uint32_t> durations;
    GifImage slow = {0, 0, 1, 1, {0}, 0, 7};
    GifImage plain = {0, 0, 1, 1, {1}};
    plain.control = false;
    EXPECT_EQ(Frames(MakeGIF(1, 1, kMap, {slow, plain}), &durations).size(), 2u);
    EXPECT_EQ(durations, (std::vector<uint32_t>{70, 0}));
    // The first control block after a comment counts; a second one, and one after the last
    // image, do not.
    GifImage late = slow;
    late.extensions = {0x21, 0xFE, 3, 'a', 'b', 'c', 0, 0x21, 0xF9, 4, 0, 9, 0, 0, 0};
    durations.clear();
    Bytes trailing = MakeGIF(1, 1, kMap, {late});
    trailing.insert(trailing.end() - 1, {0x21, 0xF9, 4, 0, 5, 0, 0, 0});
    EXPECT_EQ(Frames(trailing, &durations).size(), 1u);
    EXPECT_EQ(durations, (std::vector<uint32_t>{90}));
    EXPECT_TRUE(Frames(MakeGIF(3, 3, kMap, {})).empty());
    // Neither a local nor a global map: a map of no colours.
    EXPECT_EQ(Frames(MakeGIF(2, 1, {}, {{0, 0, 2, 1, {0, 1}}})), (std::vector<std::vector<uint32_t>>{{0, 0}}));

    LoadedImage counted(MakeGIF(1, 1, kMap, {slow, slow, slow}));
    uint32_t count = 0;
    ASSERT_TRUE(counted.loader()->getFrameCount(count));
    EXPECT_EQ(count, 3u);
}

TEST(GIFCodec, DamagedFilesFailCleanly) {
    Bytes fixture = MakeGIF(2, 2, kMap, {{0, 0, 2, 2, {0, 1, 2, 3}, 1, 5}, {1, 1, 1, 1, {3}, 2, 5, 0}});
    ExpectDamageHandled(fixture);
    EXPECT_FALSE(LoadsWhole(Bytes(fixture.begin(), fixture.end() - 6)));
}

// The colour map of giftext's listing, as the text it prints for the global map.
TEST(GIFCodec, EncoderTakesTheLowByteAndTheFixedPalette) {
    KwImageIndexedBitmap* indexed = nullptr;
    ASSERT_TRUE(KwImageIndexedBitmapCreate(2, 1, indexed));
    Indexed owned(indexed);
    indexed->palette[0] = {0x12FF, 0x0101, 0x0202};
    indexed->palette[1] = {0, 0, 0};
    indexed->palette_count = 2;
    indexed->data[1] = 1;
    ASSERT_TRUE(KwImageIndexedBitmapAddTransparentIndex(indexed));
    indexed->data[0] = 2;
    Bytes gif = Encoded([&](KwFileHandle* s, uint32_t& n) { return KwImageEncodeIndexedGIF(indexed, s, n); });
    ASSERT_GT(gif.size(), 13u + 12u);
    EXPECT_EQ(Bytes(gif.begin(), gif.begin() + 6), (Bytes{'G', 'I', 'F', '8', '9', 'a'}));
    EXPECT_EQ(Bytes(gif.begin() + 13, gif.begin() + 25), (Bytes{0xFF, 1, 2, 0, 0, 0, 255, 255, 255, 0, 0, 0}));
    std::string output;
    int status;
    if (RunTool("giftext", "", gif, output, status)) {
        EXPECT_EQ(status, 0) << output;
        EXPECT_NE(output.find("Transparency on"), std::string::npos) << output;
    }
    EXPECT_EQ(Frames(gif), (std::vector<std::vector<uint32_t>>{{0, 0xFF000000}}));

    // Too many colours: every pixel takes a colour of the display's fixed palette.
    std::vector<uint32_t> pixels;
    for (uint32_t i = 0; i < 300; i++)
        pixels.push_back(0xFF000000 | (i * 0x3F1D7));
    Bitmap many = MakeBitmap(30, 10, pixels);
    Bytes reduced = Encoded([&](KwFileHandle* s, uint32_t& n) { return KwImageEncodeGIF(many.get(), false, s, n); });
    std::vector<std::vector<uint32_t>> frames = Frames(reduced);
    ASSERT_EQ(frames.size(), 1u);
    for (uint32_t pixel : frames[0]) {
        bool fixed = false;
        for (uint32_t i = 0; i < 255 && !fixed; i++) {
            KwColor c;
            KwDisplayColors::getPaletteColor(i, c);
            fixed = pixel == (0xFF000000 | uint32_t(c.red >> 8) << 16 | uint32_t(c.green >> 8) << 8 | (c.blue >> 8));
        }
        EXPECT_TRUE(fixed) << std::hex << pixel;
    }
}

// A long animation of every disposal, with and without a transparent index, whose frames are cut
// from several shared blocks.
std::vector<GifImage> LongAnimation() {
    std::vector<GifImage> images;
    for (int i = 0; i < 13; i++)
        images.push_back(i % 3 == 0 ? Pattern(0, 0, 4, 3, i, i % 4) : Pattern(i % 2, 1, 3, 2, i, i % 4, i % 2 ? 3 : -1));
    return images;
}

std::vector<uint32_t> PixelsOf(KwGImageRef image) {
    std::vector<uint32_t> pixels;
    for (uint32_t y = 0; y < KwGImageGetHeight(image); y++)
        for (uint32_t x = 0; x < KwGImageGetWidth(image); x++) {
            uint32_t pixel = 0;
            EXPECT_TRUE(KwGImageGetPixel(image, x, y, pixel));
            pixels.push_back(pixel);
        }
    return pixels;
}

// Frames share their blocks, yet each lives as long as its own holder: locked images after their
// representation is gone, bitmaps after their loader, let go of in any order.
TEST(GIFCodec, FramesOutliveWhatDecodedThem) {
    std::vector<GifImage> images = LongAnimation();
    Bytes gif = MakeGIF(4, 3, kMap, images);
    std::vector<std::vector<uint32_t>> expected = ComposedByTheRules(4, 3, images);
    EXPECT_EQ(Frames(gif), expected);

    KwImageRep* rep = nullptr;
    ASSERT_TRUE(KwImageRepCreateWithData(gif.data(), uint32_t(gif.size()), rep));
    std::vector<std::pair<uint32_t, KwGImageFrame>> locked;
    for (uint32_t index : {12u, 0u, 5u, 6u}) {
        KwGImageFrame frame;
        ASSERT_TRUE(rep->lockImageFrame(index, 1, frame));
        locked.emplace_back(index, frame);
    }
    rep->release(); // the last reference: its frames go, but for the locked ones
    for (auto& [index, frame] : locked) {
        EXPECT_EQ(PixelsOf(frame.image), expected[index]) << "frame " << index;
        KwGImageRelease(frame.image);
    }

    KwBitmapFrame* frames = nullptr;
    uint32_t count = 0;
    {
        LoadedImage loaded(gif);
        ASSERT_TRUE(loaded.loader()->takeFrames(frames, count));
    } // the loader and its stream are gone
    ASSERT_EQ(count, expected.size());
    for (uint32_t step = 0; step < count; step++) {
        uint32_t index = (step * 5) % count; // every frame once, blocks emptied out of order
        const KwImageBitmap* b = frames[index].bitmap;
        EXPECT_EQ(std::vector<uint32_t>(b->data, b->data + 12), expected[index]) << "frame " << index;
        KwImageBitmapDestroy(frames[index].bitmap);
        frames[index].bitmap = nullptr;
    }
    KwImageFreeBitmapFrames(frames, count);
}

// Running out of memory anywhere while the frames become images fails the lock and leaves
// nothing freed twice or lost; the next lock decodes afresh.
TEST(GIFCodec, FramesThatCannotAllBecomeImagesAreDecodedAgain) {
    std::vector<GifImage> images = LongAnimation();
    Bytes gif = MakeGIF(4, 3, kMap, images);
    std::vector<std::vector<uint32_t>> expected = ComposedByTheRules(4, 3, images);
    for (uint32_t n = 1;; n++) {
        SCOPED_TRACE(n);
        KwImageRep* rep = nullptr;
        ASSERT_TRUE(KwImageRepCreateWithData(gif.data(), uint32_t(gif.size()), rep));
        KwGImageFrame frame;
        KwMemoryFailAllocation(n);
        bool locked = rep->lockImageFrame(7, 1, frame);
        bool failed = KwMemoryDisarmFailure();
        if (!locked) {
            KwErrorRef error;
            if (KwErrorCatch(error))
                KwValueRelease(error);
            EXPECT_TRUE(failed);
            ASSERT_TRUE(rep->lockImageFrame(7, 1, frame));
        }
        EXPECT_EQ(PixelsOf(frame.image), expected[7]);
        rep->unlockImageFrame(7, frame);
        rep->release();
        if (!failed)
            break;
    }
}

} // namespace
