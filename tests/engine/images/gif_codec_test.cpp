// GIF: how the loader composes images by their disposal, and what the encoder writes (checked by
// giftext). Fixtures are written byte by byte from the file layout.
#include "base/display-colors.h"
#include "image_test_support.h"

namespace {

struct GifImage {
    GifImage(int l, int t, int w, int h, Bytes indices, int dispose = 0, int wait = 0, int clear = -1,
             std::vector<uint32_t> local = {})
        : left(l), top(t), width(w), height(h), pixels(std::move(indices)), disposal(dispose),
          delay(wait), transparent(clear), local_map(std::move(local)) {}
    int left, top, width, height;
    Bytes pixels; // indices, row order
    int disposal, delay, transparent;
    std::vector<uint32_t> local_map; // empty: none
    bool control = true;             // a graphics-control block
};

void Put16(Bytes& out, int v) {
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}

// Colour tables of two or four entries (padded with black); the size field of the flags.
int MapSizeField(const std::vector<uint32_t>& map) { return map.size() <= 2 ? 0 : 1; }

void PutMap(Bytes& out, const std::vector<uint32_t>& map) {
    for (size_t i = 0; i < (map.size() <= 2 ? 2u : 4u); i++) {
        uint32_t c = i < map.size() ? map[i] : 0;
        out.insert(out.end(), {uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c)});
    }
}

// LZW with a minimum code size of 2 that never lets its table grow: a clear code before every
// second pixel keeps every code 3 bits wide.
void PutPixels(Bytes& out, const Bytes& pixels) {
    Bytes packed;
    uint32_t bits = 0, count = 0;
    auto code = [&](uint32_t c) {
        bits |= c << count;
        count += 3;
        while (count >= 8) {
            packed.push_back(uint8_t(bits));
            bits >>= 8;
            count -= 8;
        }
    };
    for (size_t i = 0; i < pixels.size(); i++) {
        if (i % 2 == 0)
            code(4);
        code(pixels[i]);
    }
    code(5);
    if (count > 0)
        packed.push_back(uint8_t(bits));
    out.push_back(2);
    for (size_t at = 0; at < packed.size(); at += 255) {
        size_t n = std::min<size_t>(255, packed.size() - at);
        out.push_back(uint8_t(n));
        out.insert(out.end(), packed.begin() + long(at), packed.begin() + long(at + n));
    }
    out.push_back(0);
}

Bytes MakeGIF(int width, int height, const std::vector<uint32_t>& global_map,
              const std::vector<GifImage>& images) {
    Bytes out = {'G', 'I', 'F', '8', '9', 'a'};
    Put16(out, width);
    Put16(out, height);
    out.push_back(uint8_t(global_map.empty() ? 0x10 : 0x90 | MapSizeField(global_map)));
    out.push_back(1); // background colour: disposal 2 must not use it
    out.push_back(0);
    if (!global_map.empty())
        PutMap(out, global_map);
    for (const GifImage& image : images) {
        if (image.control) {
            out.insert(out.end(), {0x21, 0xF9, 4, uint8_t(image.disposal << 2 | (image.transparent >= 0 ? 1 : 0))});
            Put16(out, image.delay);
            out.insert(out.end(), {uint8_t(image.transparent < 0 ? 0 : image.transparent), 0});
        }
        out.push_back(0x2C);
        for (int v : {image.left, image.top, image.width, image.height})
            Put16(out, v);
        out.push_back(uint8_t(image.local_map.empty() ? 0 : 0x80 | MapSizeField(image.local_map)));
        if (!image.local_map.empty())
            PutMap(out, image.local_map);
        PutPixels(out, image.pixels);
    }
    out.push_back(0x3B);
    return out;
}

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
    // A local map of one colour padded to two: index 1 of it is black, not the global green.
    GifImage local = {0, 0, 2, 1, {0, 1}, 0, 0, -1, {B}};
    EXPECT_EQ(Frames(MakeGIF(2, 1, kMap, {local})), (std::vector<std::vector<uint32_t>>{{B, 0xFF000000}}));
}

TEST(GIFCodec, DelaysNoImagesAndNoMaps) {
    std::vector<uint32_t> durations;
    GifImage slow = {0, 0, 1, 1, {0}, 0, 7};
    GifImage plain = {0, 0, 1, 1, {1}};
    plain.control = false;
    EXPECT_EQ(Frames(MakeGIF(1, 1, kMap, {slow, plain}), &durations).size(), 2u);
    EXPECT_EQ(durations, (std::vector<uint32_t>{70, 0}));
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

} // namespace
