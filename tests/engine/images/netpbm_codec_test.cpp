// Netpbm: the six forms, the token reader's comment rules, and the P6 and P4 mask encoders
// (checked by the netpbm tools).
#include "image_test_support.h"

namespace {

// The bytes end where the string does, with no closing zero. A literal stops at its first zero
// byte, so binary samples are written as Bytes lists instead.
Bytes Text(const std::string& s) { return Bytes(s.begin(), s.end()); }

// An empty result stands for a refused file. That is unambiguous because a picture without pixels
// is itself expected to be refused, as the zero width case checks.
std::vector<uint32_t> Pixels(const Bytes& file) {
    LoadedImage image(file);
    const KwImageBitmap* b = image.bitmap();
    if (b == nullptr)
        return {};
    // The pixels are copied because image ends with this function. Taking them as one run relies
    // on rows that follow each other without padding.
    return std::vector<uint32_t>(b->data, b->data + b->width * b->height);
}

constexpr uint32_t kBlack = 0xFF000000, kWhite = 0xFFFFFFFF;

TEST(NetpbmCodec, FormsAndScaling) {
    // Samples are scaled to 0..255 by the file's maximum: with 15, a 5 becomes 5 * 255 / 15 = 85,
    // or 0x55. The division drops the fraction: 0x0200 of 1023 gives 127.6 and is expected as
    // 0x7F. P4 packs eight pixels to a byte, highest bit first, so the ninth pixel is the top bit
    // of the second byte.
    struct Case {
        const char* name;
        Bytes file;
        std::vector<uint32_t> pixels; // empty: refused
    } cases[] = {
        {"P1 1 is black", Text("P1\n2 1\n1 0\n"), {kBlack, kWhite}},
        {"P2 maximum 1 inverts", Text("P2 2 1 1\n1 0"), {kBlack, kWhite}},
        {"P2 grey", Text("P2 1 1 255 128"), {0xFF808080}},
        {"P3 colour", Text("P3 1 1 15 15 0 5"), {0xFFFF0055}},
        {"P3 sample above the maximum", Text("P3 1 1 15 16 0 5"), {}},
        {"P4 bits", Bytes{'P', '4', ' ', '9', ' ', '1', '\n', 0x80, 0x80}, {kBlack, kWhite, kWhite, kWhite, kWhite, kWhite, kWhite, kWhite, kBlack}},
        {"P5 sixteen bits", Bytes{'P', '5', ' ', '2', ' ', '1', ' ', '1', '0', '2', '3', '\n', 0x03, 0xFF, 0x02, 0x00}, {kWhite, 0xFF7F7F7F}},
        {"P5 sample above the maximum counts as it", Bytes{'P', '5', ' ', '1', ' ', '1', ' ', '9', '\n', 200}, {kWhite}},
        {"P6", Bytes{'P', '6', ' ', '1', ' ', '1', ' ', '2', '5', '5', '\n', 1, 2, 3}, {0xFF010203}},
        {"P6 cut short", Bytes{'P', '6', ' ', '2', ' ', '1', ' ', '2', '5', '5', '\n', 1, 2, 3}, {}},
        {"maximum 0", Text("P2 1 1 0 0"), {}},
        {"maximum 65536", Text("P2 1 1 65536 0"), {}},
        {"zero width", Text("P2 0 1 255"), {}},
        {"huge picture", Text("P2 100000 100000 255 0"), {}},
        {"a width that is no number", Text("P2 1x 1 255 0"), {}},
        {"comment between width and height", Text("P2 1 # width\n1 255 7"), {0xFF070707}},
        {"comment inside a token", Text("P2 1 1 2# split\n55 7"), {0xFF070707}},
        {"comment followed by a blank line start", Text("P2 1 #c\n 1 255 7"), {}},
        {"two comment lines in a row", Text("P2 1 #c\n#d\n1 255 7"), {}},
        {"comment ended by CR LF", Text("P2 1 #c\r\n1 255 7"), {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Pixels(c.file), c.pixels) << c.name;
}

TEST(NetpbmCodec, DamagedFilesFailCleanly) {
    ExpectDamageHandled(Text("P3\n# a picture\n2 2\n255\n1 2 3 4 5 6\n7 8 9 10 11 12\n"));
    // A maximum of 65535 takes two bytes a sample, so 1 by 2 pixels of three samples need exactly
    // these 12 bytes.
    ExpectDamageHandled(Bytes{'P', '6', ' ', '1', ' ', '2', ' ', '6', '5', '5', '3', '5', '\n', 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
}

TEST(NetpbmCodec, EncodersWriteP6AndTheP4Mask) {
    // The second pixel is half transparent, yet its blue is expected as a full 255: P6 has no
    // alpha, and the encoder writes the colour bytes without blending them.
    Bitmap bitmap = MakeBitmap(2, 1, {0xFFFF0000, 0x800000FF});
    Bytes ppm = Encoded([&](KwFileHandle* s, uint32_t& n) { return KwImageEncodePPM(bitmap.get(), s, n); });
    Bytes expected = Text("P6\n2 1\n255\n");
    expected.insert(expected.end(), {255, 0, 0, 0, 0, 255});
    EXPECT_EQ(ppm, expected);
    std::string output;
    int status;
    if (RunTool("pnmfile", "", ppm, output, status)) {
        EXPECT_EQ(status, 0);
        EXPECT_NE(output.find("2 by 1"), std::string::npos) << output;
    }

    // Nine pixels are one more than a byte holds. Only the last is opaque, so the mask is a 0 byte
    // and then 128, the top bit of the second.
    std::vector<uint32_t> row(9, 0);
    row[8] = 0xFF000000;
    Bitmap last = MakeBitmap(9, 1, row);
    Bytes mask = Encoded([&](KwFileHandle* s, uint32_t& n) { return KwImageEncodePBMMask(last.get(), s, n); });
    expected = Text("P4\n9 1\n");
    expected.insert(expected.end(), {0, 128});
    EXPECT_EQ(mask, expected);
    if (RunTool("pnmfile", "", mask, output, status)) {
        EXPECT_EQ(status, 0) << output;
    }
    // The mask reads back as the decoder gives it: black where the picture is opaque.
    KwFileHandle* stream = KwS_openmemoryread(mask.data(), uint32_t(mask.size()));
    KwImageBitmap* decoded = nullptr;
    ASSERT_TRUE(KwImageDecodeNetpbm(stream, decoded));
    KwS_close(stream);
    // From here owned holds the decoded bitmap to the end of the test; decoded stays usable as a
    // plain pointer to it.
    Bitmap owned(decoded);
    EXPECT_EQ(KwImageBitmapGetPixel(decoded, 8, 0), kBlack);
    EXPECT_EQ(KwImageBitmapGetPixel(decoded, 0, 0), kWhite);
}

} // namespace
