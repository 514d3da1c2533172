// XBM, XPM and X window dumps: defines and names, colour lines, keys and the dump's depths.
#include "base/display-colors.h"
#include "image_test_support.h"

namespace {

Bytes Text(const std::string& s) { return Bytes(s.begin(), s.end()); }

std::vector<uint32_t> Pixels(const Bytes& file) {
    LoadedImage image(file);
    const KwImageBitmap* b = image.bitmap();
    if (b == nullptr)
        return {};
    return std::vector<uint32_t>(b->data, b->data + b->width * b->height);
}

constexpr uint32_t kBlack = 0xFF000000, kWhite = 0xFFFFFFFF;

std::string Header(LoadedImage& image, uint32_t& r_width, uint32_t& r_height, uint32_t& r_x, uint32_t& r_y) {
    KwStringRef name = nullptr;
    if (image.loader() == nullptr || !image.loader()->getGeometry(r_width, r_height) ||
        !image.loader()->getHotSpot(r_x, r_y) || !image.loader()->getName(name))
        return "(failed)";
    std::string text(KwStringGetLength(name), ' ');
    KwStringGetNativeChars(name, 0, uindex_t(text.size()), reinterpret_cast<char_t*>(text.data()));
    KwValueRelease(name);
    return text;
}

TEST(XBMLoader, DefinesNamesAndBits) {
    struct Case {
        const char* text;
        const char* name;
        uint32_t width, height, hot_x, hot_y;
    } cases[] = {
        {"#define img_width 16\n#define img_height 8\nstatic char img_bits[] = {\n", "img", 16, 8, 8, 4},
        {"#define a_x_hot 3\n#define a_width 10\n#define a_height 2\n#define a_y_hot 1\nstatic unsigned char a_bits[] = {\n",
         "a", 10, 2, 5, 1},
        {"#define one_width 4\n#define two_width 9\n#define one_height 1\nchar one_bits[] = {\n", "one", 4, 1, 2, 0},
        {"#define img_width 16\n#undef x\nstatic char img_bits[] = {\n", "(failed)", 0, 0, 0, 0},
        {"#define img_width 16\nstatic char img_bits[] = {\n", "(failed)", 0, 0, 0, 0},
        {"#define img_width 16\n#define img_height 8\nstatic char other_bits[] = {\n", "(failed)", 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        LoadedImage image(Text(c.text));
        uint32_t w = 0, h = 0, x = 0, y = 0;
        EXPECT_EQ(Header(image, w, h, x, y), c.name) << c.text;
        if (std::string(c.name) != "(failed)") {
            EXPECT_EQ(w, c.width);
            EXPECT_EQ(h, c.height);
            EXPECT_EQ(x, c.hot_x);
            EXPECT_EQ(y, c.hot_y);
        }
    }
    // Width 10: two bytes a row, the least significant bit first; values may run over lines.
    Bytes file = Text("#define b_width 10\n#define b_height 2\nstatic char b_bits[] = {\n 0x01, 0x02,\n0xff,\n 0x03 };\n");
    EXPECT_EQ(Pixels(file), (std::vector<uint32_t>{kWhite, kBlack, kBlack, kBlack, kBlack, kBlack, kBlack, kBlack, kBlack, kWhite,
                                                   kWhite, kWhite, kWhite, kWhite, kWhite, kWhite, kWhite, kWhite, kWhite, kWhite}));
    EXPECT_TRUE(Pixels(Text("#define b_width 10\n#define b_height 2\nstatic char b_bits[] = {\n 0x01, 0x02,\n")).empty());
    ExpectDamageHandled(file);
}

TEST(XPMLoader, ColourLinesAndKeys) {
    KwColor unused;
    KwStringRef none_name = nullptr;
    ASSERT_TRUE(KwStringCreateWithCString("None", none_name));
    bool display_knows_none = KwDisplayColors::lookupNamedColor(none_name, unused);
    KwValueRelease(none_name);
    struct Case {
        const char* colour_line;
        bool loads;
        uint32_t pixel;
    } cases[] = {
        {"\"a c #FF0000 m white\",", true, 0xFFFF0000},
        {"\"a m white c #00FF00\",", true, 0xFF00FF00},
        {"\"a c #0000ff c #00FF00\",", true, 0xFF00FF00},
        {"\"a c none\",", true, 0},
        {"\"a c no\",", true, 0},
        {"\"a s background\",", false, 0},
        {"\"a c #12345\",", false, 0},
        {"\"a\",", false, 0},
    };
    for (const Case& c : cases) {
        std::string file = std::string("/* XPM */\nstatic char *x[] = {\n/* a comment\n still */\n\"2 1 2 1\",\n") +
                           c.colour_line + "\n\"b c #0000FF\",\n\"ab\"\n};\n";
        std::vector<uint32_t> pixels = Pixels(Text(file));
        if (!c.loads) {
            EXPECT_TRUE(pixels.empty()) << c.colour_line;
            continue;
        }
        EXPECT_EQ(pixels, (std::vector<uint32_t>{c.pixel, 0xFF0000FF})) << c.colour_line;
    }
    std::string capital = "/* XPM */\nstatic char *x[] = {\n\"1 1 1 1\",\n\"a c None\",\n\"a\"\n};\n";
    EXPECT_EQ(!Pixels(Text(capital)).empty(), display_knows_none);

    // Two characters a pixel, a missing key, transparency; then the older form of defines.
    LoadedImage keys(Text("/* XPM */\nstatic char *x[] = {\n\"3 1 2 2\",\n\"aa c #102030\",\n\"ab c None\",\n\"ab c none\",\n\"aaabzz\"\n};\n"));
    if (!display_knows_none) {
        EXPECT_EQ(keys.bitmap(), nullptr);
    }
    LoadedImage keyed(Text("/* XPM */\nstatic char *x[] = {\n\"3 1 2 2\",\n\"aa c #102030\",\n\"ab c none\",\n\"aaabzz\"\n};\n"));
    ASSERT_NE(keyed.bitmap(), nullptr);
    EXPECT_EQ(KwImageBitmapGetPixel(keyed.bitmap(), 0, 0), 0xFF102030u);
    EXPECT_EQ(KwImageBitmapGetPixel(keyed.bitmap(), 1, 0), 0u);
    EXPECT_EQ(KwImageBitmapGetPixel(keyed.bitmap(), 2, 0), kBlack);
    EXPECT_TRUE(keyed.bitmap()->has_transparency);
    Bytes older = Text("#define p_format 1\n#define p_width 2\n#define p_height 1\n#define p_ncolors 2\n#define p_chars_per_pixel 1\n"
                       "static char *p_colors[] = {\n\" \", \"#FFFFFF\",\n\"x\", \"#000000\"\n};\nstatic char *p_pixels[] = {\n\"x \"\n};\n");
    // Such a file begins like a bitmap: only a loader made for the format reads it.
    KwFileHandle* stream = KwS_openmemoryread(older.data(), uint32_t(older.size()));
    KwImageLoader* loader = nullptr;
    ASSERT_TRUE(KwImageLoaderCreateForFormat(stream, kKwImageFormatXPM, loader));
    const KwBitmapFrame* frames;
    uint32_t count;
    ASSERT_TRUE(loader->getFrames(frames, count));
    EXPECT_EQ(KwImageBitmapGetPixel(frames[0].bitmap, 0, 0), kBlack);
    EXPECT_EQ(KwImageBitmapGetPixel(frames[0].bitmap, 1, 0), kWhite);
    delete loader;
    KwS_close(stream);
    EXPECT_TRUE(Pixels(Text("/* XPM */\nstatic char *x[] = {\n\"1 1 1 5\",\n\"abcde c #000000\",\n\"abcde\"\n};\n")).empty());
}

void Put32(Bytes& out, uint32_t v) { out.insert(out.end(), {uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)}); }

// A dump of width 2 and height 1 with a name and two colours.
Bytes Dump(uint32_t version, uint32_t bits, uint32_t bytes_per_line, const Bytes& pixels, const std::string& name = "win",
           uint32_t header_size = 0) {
    Bytes out;
    uint32_t named = header_size != 0 ? header_size : uint32_t(100 + name.size() + 1);
    uint32_t words[25] = {named, version, 2, bits, 2, 1, 0, 0, 32, 0, 32, bits, bytes_per_line, 4,
                          0xF800, 0x07E0, 0x001F, 8, 2, 2, 2, 1, 0, 0, 0};
    for (uint32_t w : words)
        Put32(out, w);
    Bytes text(name.begin(), name.end());
    text.resize(named >= 100 ? named - 100 : 0, 0);
    out.insert(out.end(), text.begin(), text.end());
    for (uint32_t i = 0; i < 2; i++) {
        Put32(out, i);
        out.insert(out.end(), {uint8_t(i ? 0x12 : 0xFF), 0x34, uint8_t(i ? 0x56 : 0), 0, uint8_t(i ? 0x78 : 0), 0, 7, 0});
    }
    out.insert(out.end(), pixels.begin(), pixels.end());
    return out;
}

TEST(XWDLoader, DepthsNamesAndRefusals) {
    struct Case {
        uint32_t bits, line;
        Bytes pixels;
        std::vector<uint32_t> expected;
    } cases[] = {
        {8, 2, {1, 0}, {0xFF125678, 0xFFFF0000}},
        {8, 2, {9, 1}, {kBlack, 0xFF125678}}, // an index past the colours
        {4, 1, {0x01}, {0xFF125678, 0xFFFF0000}},
        {1, 1, {0x80}, {kWhite, kBlack}},
        {16, 4, {0x00, 0xF8, 0x1F, 0x00}, {0xFFF80000, 0xFF0000F8}},
        {32, 8, {1, 2, 3, 0, 4, 5, 6, 0}, {0xFF010203, 0xFF040506}},
        {32, 4, {1, 2, 3, 0}, {}}, // a line too short for its pixels
        {12, 4, {0, 0, 0, 0}, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Pixels(Dump(7, c.bits, c.line, c.pixels)), c.expected) << c.bits;
    LoadedImage named(Dump(7, 8, 2, {0, 0}));
    uint32_t w, h, x, y;
    EXPECT_EQ(Header(named, w, h, x, y), "win");
    // A name that fills the header's remainder without a zero ends there.
    LoadedImage full(Dump(7, 8, 2, {0, 0}, "abcd", 104));
    EXPECT_EQ(Header(full, w, h, x, y), "abcd");
    EXPECT_TRUE(Pixels(Dump(6, 8, 2, {0, 0})).empty());
    EXPECT_TRUE(Pixels(Dump(7, 8, 2, {0, 0}, "", 99)).empty());
    EXPECT_TRUE(Pixels(Dump(7, 8, 0xFFFFFFF, {0, 0})).empty());
    ExpectDamageHandled(Dump(7, 16, 4, {0x00, 0xF8, 0x1F, 0x00}));
    // Data of no known format goes to the dump loader, and fails at its header.
    EXPECT_FALSE(LoadsWhole(Bytes(200, 'z')));
    LoadedImage unknown(Bytes(200, 'z'));
    EXPECT_NE(unknown.loader(), nullptr);
}

} // namespace
