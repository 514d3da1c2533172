// EPS objects: the document's comments read (bounding box, deferred box, preview, pages, a DOS
// EPS header), the size the page takes, rescaling on resize, the record, the mouse, and the frame
// it draws (a golden image; regenerate with ORVANE_WRITE_GOLDEN=<folder> set).
#include "../stacks/stack_io_test_support.h"
#include "base/engine-settings.h"
#include "controls/eps.h"
#include "png-file.h"
#include "render/graphics-context.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

// Tests EPS support at two levels: KwEpsParseDocument, which reads the geometry from a document's
// comments and may cut the text down in place, and KwEps, which imports a document, derives its
// size and scale from that geometry, saves, answers the mouse and draws. Imported feeds a document
// from memory, so the control tests need no EPS file on disk. The string here, with a box of 200
// by 100 points, is the base of many of the expected numbers. The mouse test changes the global
// tool and puts it back.
constexpr const char* kBox = "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 200 100\n";

// A box that is missing or has fewer than four numbers falls back to 612 by 792 at offset zero,
// and parsing still succeeds. A deferred box takes its numbers from the later comment.
TEST(EpsDocument, CommentsGiveTheGeometry) {
    struct Case {
        const char* label;
        // A modifiable string, because the parser takes the document by reference and may rewrite
        // it.
        std::string document;
        int16_t x_offset, y_offset;
        // Extents are cut to whole numbers after the subtraction: 310.2 minus 10.7 is 299.5,
        // giving 299, where subtracting the already cut corners would give 300.
        uint16_t x_extent, y_extent;
        size_t pages;
    } cases[] = {
        {"box", kBox, 0, 0, 200, 100, 0},
        {"offset box with reals", "%!\n%%BoundingBox: 10.7 -20 310.2 180.9\n", 10, -20, 299, 200, 0},
        {"deferred box", "%!\n%%BoundingBox: (atend)\nx\n%%BoundingBox: 5 5 105 55\n", 5, 5, 100, 50, 0},
        {"no box", "%!\nnothing\n", 0, 0, 612, 792, 0},
        {"three numbers", "%!\n%%BoundingBox: 1 2 3\n", 0, 0, 612, 792, 0},
        {"pages", std::string(kBox) + "%%Page: 1 1\na\n%%Page: 2 2\nb\n%%Page: 3 3\n", 0, 0, 200, 100, 3},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.label);
        KwEpsGeometry g;
        ASSERT_TRUE(KwEpsParseDocument(c.document, g));
        EXPECT_EQ(g.x_offset, c.x_offset);
        EXPECT_EQ(g.y_offset, c.y_offset);
        EXPECT_EQ(g.x_extent, c.x_extent);
        EXPECT_EQ(g.y_extent, c.y_extent);
        ASSERT_EQ(g.page_offsets.size(), c.pages);
        // Offsets must index the document as the parser left it, each at the start of a page
        // comment.
        for (uint32_t offset : g.page_offsets)
            EXPECT_EQ(c.document.compare(offset, 7, "%%Page:"), 0);
    }
}

TEST(EpsDocument, ThePreviewSectionIsDropped) {
    // Starts with a line break and ends without one, so cutting exactly this much leaves a single
    // break between "x" and "showpage".
    std::string preview = "\n%%BeginPreview: 1 1 1 1\n%FF\n%%EndPreview";
    std::string document = std::string(kBox) + "x" + preview + "\nshowpage\n";
    KwEpsGeometry g;
    ASSERT_TRUE(KwEpsParseDocument(document, g));
    EXPECT_EQ(document, std::string(kBox) + "x\nshowpage\n");
}

// A DOS EPS file: a binary header naming where the PostScript lies; a header naming bytes the
// file does not have is refused and the document is left alone.
TEST(EpsDocument, DosHeadersAreCheckedAgainstTheFile) {
    // Builds the four signature bytes, then offset and length as little-endian 32-bit words, 12
    // bytes in all. Zeros fill the gap up to the offset, so it must be at least 12; an offset of
    // 30 gives 18 zeros.
    auto dos = [](uint32_t offset, uint32_t length, const std::string& body) {
        std::string file = "\xC5\xD0\xD3\xC6";
        for (uint32_t word : {offset, length})
            for (int i = 0; i < 4; i++)
                file += char(word >> (8 * i));
        file += std::string(offset - 12, '\0') + body;
        return file;
    };
    std::string body = std::string(kBox) + "showpage\n";
    std::string file = dos(30, uint32_t(body.size()), body);
    KwEpsGeometry g;
    ASSERT_TRUE(KwEpsParseDocument(file, g));
    // On success the header and padding are gone and the string holds the PostScript alone.
    EXPECT_EQ(file, body);
    EXPECT_EQ(g.x_extent, 200);
    // The first pair has a length that runs far past the end. In the second the sum wraps in 32
    // bits, 0xFFFFFFF0 plus 0x20 giving 0x10, so a bounds check done in that width would accept
    // it.
    for (auto [offset, length] : {std::pair{30u, 0x7FFFFFFFu}, {0xFFFFFFF0u, 0x20u}}) {
        // Built with a harmless offset and then patched at bytes 4 to 11, since the helper would
        // try to pad out to the huge offset.
        std::string bad = dos(30, 0, body);
        for (int i = 0; i < 4; i++) {
            bad[size_t(4 + i)] = char(offset >> (8 * i));
            bad[size_t(8 + i)] = char(length >> (8 * i));
        }
        std::string before = bad;
        EXPECT_FALSE(KwEpsParseDocument(bad, g));
        EXPECT_EQ(bad, before);
    }
    // The signature is there but the file ends inside the offset word.
    std::string cut = "\xC5\xD0\xD3\xC6\x01";
    EXPECT_FALSE(KwEpsParseDocument(cut, g));
}

// The caller owns the result. The border is set before the import because the import sizes the
// control with it, and the path supplies the name while the bytes come from the reader.
KwEps* Imported(const std::string& document, bool border) {
    auto* eps = new KwEps;
    eps->setShowBorder(border);
    Bytes bytes(document.begin(), document.end());
    BytesReader reader(bytes);
    EXPECT_TRUE(eps->importFile(Owned<__KwString>(MakeString("/art/pic.eps")).get(), reader.handle()));
    return eps;
}

TEST(Eps, ThePageSizesTheControl) {
    std::unique_ptr<KwEps> eps(Imported(kBox, false));
    EXPECT_STREQ(eps->getNameAsCString(), "pic.eps");
    EXPECT_DOUBLE_EQ(KwEps::pointsPerPixelX(), 0.75);
    // At the starting scale of 0.5, 200 points make 100, and 100 / 0.75 is 133.3, cut to 133; the
    // height is 50 / 0.75, cut to 66.
    EXPECT_EQ(eps->getRect().width, 133);
    EXPECT_EQ(eps->getRect().height, 66);
    std::unique_ptr<KwEps> framed(Imported(kBox, true));
    EXPECT_EQ(framed->getRect().width, 133 + 2 * framed->getBorderWidth());
}

TEST(Eps, AResizeRescalesAMoveDoesNot) {
    std::unique_ptr<KwEps> eps(Imported(kBox, false));
    KwRectangle r = eps->getRect();
    eps->setRect(KwRectangleMake(40, 50, r.width, r.height));
    // Exact equality shows the move left the scale alone: working it out again from the rounded
    // width would give 133 * 0.75 / 200, or 0.49875.
    EXPECT_DOUBLE_EQ(eps->getXScale(), 0.5);
    eps->setRect(KwRectangleMake(40, 50, 266, 132));
    // The width gives 0.9975 and the height 0.99, so the tolerance admits either as the common
    // scale.
    EXPECT_NEAR(eps->getXScale(), 1.0, 0.02);
    EXPECT_EQ(eps->getXScale(), eps->getYScale());
    eps->setFlag(true, kKwEpsFlagScaleIndependently);
    eps->setRect(KwRectangleMake(40, 50, 400, 100));
    EXPECT_DOUBLE_EQ(eps->getXScale(), 400 * 0.75 / 200);
    EXPECT_DOUBLE_EQ(eps->getYScale(), 100 * 0.75 / 100);
}

TEST(Eps, RecordKeepsTheDocumentScalesAndPages) {
    std::string document = std::string(kBox) + "%%Page: 1 1\n";
    std::unique_ptr<KwEps> eps(Imported(document, false));
    eps->setFlag(true, kKwEpsFlagScaleIndependently);
    // Gives scales of 1.125 and 0.375, far enough apart that swapping or sharing them in the
    // record would show.
    eps->setRect(KwRectangleMake(0, 0, 300, 50));
    for (uint32_t version : {1300u, 2400u, 8100u}) {
        SCOPED_TRACE(version);
        Bytes saved = SavedRecord(*eps, version);
        ASSERT_EQ(saved[0], kKwEpsRecordTag);
        KwEps again;
        ASSERT_EQ(LoadRecord(saved, again, version, 0), kKwIOStatusNormal);
        EXPECT_EQ(again.getPostScript(), document);
        EXPECT_NEAR(again.getXScale(), eps->getXScale(), 1e-4);
        EXPECT_NEAR(again.getYScale(), eps->getYScale(), 1e-4);
        EXPECT_EQ(again.getGeometry().y_extent, 100);
        // The 1300 record does not carry the page offsets, though the document text itself comes
        // back whole.
        EXPECT_EQ(again.getGeometry().page_offsets.size(), version > 1300 ? 1u : 0u);
        EXPECT_NE(LoadRecord(Bytes(saved.begin(), saved.end() - 6), again, version, 0),
                  kKwIOStatusNormal);
    }
}

TEST(Eps, PressesAnswerByToolAndARecordedPress) {
    // The destructor restores the global tool on every way out of the test, so later tests are not
    // affected.
    struct ToolScope {
        uint16_t saved = Kwtool;
        ~ToolScope() { Kwtool = saved; }
    } scope;
    // The calls below form one sequence, as the object remembers whether a press is recorded and
    // each answer depends on the calls before it.
    KwEps eps;
    eps.applyRect(KwRectangleMake(0, 0, 50, 50));
    Kwtool = 1; // browse
    EXPECT_TRUE(eps.mouseDown(1));
    EXPECT_FALSE(eps.mouseDown(1)) << "a press is already recorded";
    EXPECT_TRUE(eps.mouseUp(1, false));
    EXPECT_FALSE(eps.mouseUp(1, false)) << "no press is recorded";
    Kwtool = 8; // field: not the EPS's
    EXPECT_FALSE(eps.mouseDown(1));
    EXPECT_FALSE(eps.mouseUp(1, false)); // the press is cleared all the same
    EXPECT_TRUE(eps.mouseDown(3)) << "other buttons answer under any tool";
    EXPECT_TRUE(eps.mouseUp(3, true));
}

// Fills width * height pixels in one run, which takes the rows to be packed with no padding; the
// comparison below reads them back with the same row length.
std::unique_ptr<KwGraphicsContext> WhiteContext(uint32_t width, uint32_t height) {
    std::unique_ptr<KwGraphicsContext> context(KwGraphicsContextCreate(width, height, true));
    std::fill_n(static_cast<uint32_t*>(KwGContextGetBasePixels(context->getGContext())),
                width * height, 0xFFFFFFFF);
    return context;
}

// An EPS at rest with its bevelled border, and one being moved: the dashed box and diagonals.
TEST(Eps, DrawsItsFrame) {
    constexpr uint32_t kWidth = 120, kHeight = 60;
    auto context = WhiteContext(kWidth, kHeight);
    KwEps rest;
    rest.applyRect(KwRectangleMake(5, 5, 50, 50));
    rest.draw(*context, rest.getRect(), false, false);
    KwEps moving;
    // With border and opaque fill off, the picture shows what the move itself draws. The two
    // objects sit side by side, from 5 to 55 and from 65 to 115.
    moving.setShowBorder(false);
    moving.setFlag(false, kKwObjectFlagOpaque);
    moving.applyRect(KwRectangleMake(65, 5, 50, 50));
    moving.setBeingMoved(true);
    moving.draw(*context, moving.getRect(), false, false);
    PngImage drawn = PngImageFromPremultiplied(
        static_cast<uint32_t*>(KwGContextGetBasePixels(context->getGContext())), kWidth, kHeight,
        kWidth * 4);
    const char* golden = "eps-frames.png";
    // Writing does not skip the comparison: the stored image is still read from the source tree,
    // so a new picture counts only once it is there.
    if (const char* out = std::getenv("ORVANE_WRITE_GOLDEN")) {
        ASSERT_TRUE(PngWrite(std::string(out) + "/" + golden, drawn));
    }
    PngImage stored;
    std::string error;
    ASSERT_TRUE(PngRead(std::string(ORVANE_SOURCE_DIR "/tests/fixtures/controls/") + golden, stored,
                        error))
        << error;
    // Sizes must agree first, because the loop walks the drawn bytes and uses the same index in
    // the stored ones.
    ASSERT_EQ(stored.width, drawn.width);
    ASSERT_EQ(stored.height, drawn.height);
    int worst = 0;
    for (size_t i = 0; i < drawn.rgba.size(); i++)
        worst = std::max(worst, std::abs(int(drawn.rgba[i]) - int(stored.rgba[i])));
    EXPECT_LE(worst, 2);
}

} // namespace
