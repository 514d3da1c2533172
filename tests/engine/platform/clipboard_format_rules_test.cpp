// The Windows clipboard formats' rules as bytes, on every host: the table's names, terminators,
// the HTML header, DROPFILES lists, bitmap file headers and drop effects.
#include "base/value-helpers.h"
#include "images/image-bitmap.h"
#include "platform/clipboard-format-rules.h"
#include "platform/drag-actions.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Runs the clipboard, bitmap and drag rules on plain byte strings and checks the results field by
// field. Input blocks are put together from little-endian numbers, and results are read back at
// fixed byte offsets. Tables of cases bring in odd input, such as cut blocks, offsets outside the
// data and missing terminators, while round trips check that file lists and bitmap files give back
// what went in. The tests share no state; values and bitmaps are released by the test that makes
// them.
uint32_t Little32(const std::string& bytes, size_t at) {
    auto* b = reinterpret_cast<const uint8_t*>(bytes.data()) + at;
    // Building the number from single bytes makes it independent of the host's byte order and of
    // alignment, so a field at offset 2 can be read too. Nothing is checked here: at + 4 must lie
    // within the string.
    return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
}

// Gives the lowest size bytes of value, lowest first: Little(24, 4) is 18 00 00 00 in hex. The
// size must be at most 4, since a 32-bit value may not be shifted by 32 or more.
std::string Little(uint32_t value, size_t size) {
    std::string bytes;
    for (size_t i = 0; i < size; i++)
        bytes += char((value >> (8 * i)) & 0xFF);
    return bytes;
}

// Copies by explicit length, so zero bytes inside the data are kept and the string outlives the
// release of the data.
std::string BytesOf(KwDataRef data) {
    return std::string(reinterpret_cast<const char*>(KwDataGetBytePtr(data)), KwDataGetLength(data));
}

TEST(ClipboardFormatRules, TheTableNamesTheEngineTypesAndOtherProgramsStandardFormats) {
    EXPECT_STREQ(KwClipboardTableTypeName(1), "CF_UNICODETEXT");
    EXPECT_STREQ(KwClipboardTableTypeName(4), "CF_TEXT");
    EXPECT_STREQ(KwClipboardTableTypeName(6), "HTML Format");
    EXPECT_STREQ(KwClipboardTableTypeName(18), "CF_HDROP");
    EXPECT_EQ(KwClipboardTableTypeName(0), nullptr) << "UTF-8 text has no Windows format";
    EXPECT_EQ(KwClipboardTableTypeName(27), nullptr) << "only types 0 to 20 are the engine's";
    EXPECT_STREQ(KwClipboardTableNameOfFormat(16), "CF_LOCALE");
    EXPECT_STREQ(KwClipboardTableNameOfFormat(17), "CF_DIBV5");
    EXPECT_EQ(KwClipboardTableNameOfFormat(0), nullptr) << "0 is no format, though rows hold it";
    EXPECT_EQ(KwClipboardTableNameOfFormat(49300), nullptr);
}

TEST(ClipboardFormatRules, TextEndsInItsFormatsTerminatorWhichReadingDropsOnce) {
    EXPECT_EQ(KwClipboardTerminatorSize(kKwFormatText), 1u);
    EXPECT_EQ(KwClipboardTerminatorSize(kKwFormatOemText), 1u);
    EXPECT_EQ(KwClipboardTerminatorSize(kKwFormatUnicodeText), 2u);
    EXPECT_EQ(KwClipboardTerminatorSize(kKwFormatFileList), 0u);
    struct Case {
        uint32_t format;
        // The lengths given to std::string matter: without them a literal would end at its first
        // zero byte and the case would lose the terminator it is about.
        std::string bytes;
        // Counted in bytes for wide text too, so two UTF-16 units give 4.
        size_t length;
    } cases[] = {
        {kKwFormatText, std::string("ab\0", 3), 2},
        {kKwFormatText, std::string("ab\0\0", 4), 2},
        {kKwFormatText, std::string("ab\0cd", 5), 2}, // a block larger than its text
        {kKwFormatText, "ab", 2},
        {kKwFormatUnicodeText, std::string("a\0b\0\0\0", 6), 4},
        {kKwFormatUnicodeText, std::string("a\0b\0\0", 5), 4},
        {kKwFormatUnicodeText, std::string("a\0\0\0b\0", 6), 2},
        {kKwFormatUnicodeText, std::string("\0a\0\0", 4), 2}, // a zero byte inside a character
        {kKwFormatUnicodeText, std::string("a\0", 2), 2},
        {kKwFormatUnicodeText, std::string("\0\0", 2), 0},
        {kKwFormatUnicodeText, "", 0},
        {kKwFormatFileList, std::string("ab\0", 3), 3},
    };
    // Wide text is searched in whole units. The five bytes of "a\0b\0\0" hold two units and half
    // of a third, which is dropped, giving 4. In "\0a\0\0" the first zero byte belongs to the unit
    // 0x6100, so the text goes on to the zero unit at byte 2. A file list has no terminator and
    // keeps all 3 bytes.
    for (const Case& c : cases)
        EXPECT_EQ(KwClipboardLengthWithoutTerminator(
                      c.format, reinterpret_cast<const uint8_t*>(c.bytes.data()), c.bytes.size()),
                  c.length)
            << c.format << " of " << c.bytes.size() << " bytes";
}

TEST(ClipboardFormatRules, HtmlIsWrappedWithItsOffsetsAndUnwrappedToTheDocument) {
    std::string fragment = "<b>bold</b>";
    std::string wrapped = KwHtmlClipboardWrap(fragment);
    size_t n = fragment.size();
    // The five header lines take 13 + 22 + 20 + 26 + 24 = 105 bytes, and the tags before the
    // fragment take 33 more, which gives 138. The 33 bytes of closing tags end at n + 171. With n
    // = 11 the two end offsets are 182 and 149, three digits each, hence 10 - 3 zeros; a fragment
    // that changes the digit count needs other padding.
    EXPECT_EQ(wrapped.substr(0, 105),
              "Version:0.9\r\nStartHTML:0000000105\r\nEndHTML:" + std::string(10 - 3, '0') +
                  std::to_string(n + 171) + "\r\nStartFragment:0000000138\r\nEndFragment:" +
                  std::string(10 - 3, '0') + std::to_string(n + 138) + "\r\n");
    EXPECT_EQ(wrapped.size(), n + 171);
    EXPECT_EQ(wrapped.substr(138, n), fragment);
    // Unwrapping follows StartHTML and EndHTML, not the fragment offsets, so the result keeps the
    // surrounding tags and markers.
    EXPECT_EQ(KwHtmlClipboardUnwrap(wrapped),
              "<html><body><!--StartFragment -->" + fragment + "<!--EndFragment --></body></html>");

    // Offsets count bytes from the start of the data, header included. In the first case the
    // header lines take 13 + 11 = 24 bytes and "<p>12345678" takes 11 more, so 35 to 39 is "abcd".
    // Headers that cannot be used give an empty string.
    struct Case {
        const char* what;
        std::string data, html;
    } cases[] = {
        {"keys of any case, lines ending in LF", "starthtml:35\nENDHTML:39\n<p>12345678abcd", "abcd"},
        {"an end beyond the data is cut there", "StartHTML:27\r\nEndHTML:999\r\n<p>xy", "<p>xy"},
        {"a start beyond the data", "StartHTML:999\r\nEndHTML:1000\r\n", ""},
        {"no end", "StartHTML:10\r\n<p>xy", ""},
        {"a tag before the colon ends the header", "<p>StartHTML:0\r\nEndHTML:5", ""},
        {"a negative offset", "StartHTML:-1\r\nEndHTML:5\r\n", ""},
        {"nothing", "", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(KwHtmlClipboardUnwrap(c.data), c.html) << c.what;
}

TEST(ClipboardFormatRules, FileListsAreWideDropFilesWithTwoZerosAtTheEnd) {
    KwStringRef list = KwStringFromUTF8Text("C:\\a.txt\nD:\\\xC3\xA9t\xC3\xA9");
    KwDataRef data = nullptr;
    ASSERT_TRUE(KwDropFilesEncode(list, data));
    std::string bytes = BytesOf(data);
    EXPECT_EQ(Little32(bytes, 0), 20u) << "the list follows the header";
    EXPECT_EQ(Little32(bytes, 16), 1u) << "wide";
    std::u16string expected = u"C:\\a.txt";
    // Each path ends in one zero unit and the list in one more. They are appended singly because a
    // literal would stop at an embedded zero.
    expected += u'\0';
    expected += u"D:\\\u00e9t\u00e9";
    expected += u'\0';
    expected += u'\0';
    // Here 8 + 1 + 6 + 1 + 1 = 17 units, so 20 + 34 = 54 bytes. The size must match before the
    // comparison below reads that many bytes.
    ASSERT_EQ(bytes.size(), 20 + expected.size() * 2);
    EXPECT_EQ(memcmp(bytes.data() + 20, expected.data(), expected.size() * 2), 0);

    KwStringRef decoded = nullptr;
    ASSERT_TRUE(KwDropFilesDecode(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(),
                                  decoded));
    EXPECT_TRUE(KwStringIsEqualTo(decoded, list, kKwStringOptionExact));
    // The decoder hands back a value of its own, so it is released along with the list and the
    // encoded data, after the last comparison.
    for (KwValueRef value : {KwValueRef(list), KwValueRef(data), KwValueRef(decoded)})
        KwValueRelease(value);

    // Another program's lists: native characters, empty entries, no end, an offset off the data.
    std::string header24 = Little(24, 4) + std::string(12, '\0') + Little(0, 4) + "pad!";
    // The prefix header24 places the list at offset 24, behind four filler bytes, so a decoder
    // that assumed the list begins at 20 would read "pad!" as a path. Its zero at byte 16 selects
    // one-byte characters, and the byte 0xE9 is expected back as the two UTF-8 bytes of the
    // accented e.
    struct Case {
        const char* what;
        std::string bytes, list;
    } cases[] = {
        {"native, up to two zeros in a row", header24 + std::string("a\0b\xE9\0\0z", 7), "a\nb\xC3\xA9"},
        {"native, an empty list", header24 + std::string("\0\0a", 3), ""},
        {"native, the data ends inside an entry", header24 + "abc", "abc"},
        {"an offset past the end", Little(999, 4) + std::string(16, '\0'), ""},
        {"an offset inside the header", Little(4, 4) + std::string(12, '\0') + Little(0, 4) + "x", ""},
        {"wide, ending after one zero", Little(20, 4) + std::string(12, '\0') + Little(1, 4) +
                                            std::string("a\0\0\0b\0", 6), "a\nb"},
    };
    for (const Case& c : cases) {
        KwStringRef paths = nullptr;
        // A bad list offset still counts as success with an empty list. Failure is what the five
        // bytes below get, which are too few for the 20-byte header.
        ASSERT_TRUE(KwDropFilesDecode(reinterpret_cast<const uint8_t*>(c.bytes.data()),
                                      c.bytes.size(), paths))
            << c.what;
        EXPECT_EQ(KwUTF8TextOf(paths), c.list) << c.what;
        KwValueRelease(paths);
    }
    KwStringRef nothing = nullptr;
    EXPECT_FALSE(KwDropFilesDecode(reinterpret_cast<const uint8_t*>("short"), 5, nothing));
}

// A DIB of a 2x1 bitmap with the header, the masks' space and the colour table given.
std::string Dib(uint32_t header_size, uint16_t depth, uint32_t compression, uint32_t used,
                size_t extra) {
    // These fields add up to 40 bytes, the size of the version 1 header. The 12 zero bytes fill
    // the space between the compression and the number of colours used.
    std::string dib = Little(header_size, 4) + Little(2, 4) + Little(1, 4) + Little(1, 2) +
                      Little(depth, 2) + Little(compression, 4) + std::string(12, '\0') +
                      Little(used, 4) + Little(0, 4);
    // Longer headers are filled up with zeros; a header_size below 40 would cut fields off.
    dib.resize(header_size, '\0');
    // Masks and colours are filled with 0x55 and the pixels with 0x77, so a test can tell from one
    // byte whether an offset hits the pixels. Eight bytes are enough for one row of two 32-bit
    // pixels.
    return dib + std::string(extra, '\x55') + std::string(8, '\x77');
}

TEST(ClipboardFormatRules, BitmapFilesPointAtThePixelsAfterTheHeaderMasksAndColours) {
    struct Case {
        const char* what;
        std::string dib;
        // The 14-byte file header, the DIB header, any masks after it and the colour table, four
        // bytes a colour. With 8 bits and a used count of 0 the table is whole: 256 * 4 = 1024
        // bytes. With a count of 2 it is 8 bytes.
        uint32_t pixel_offset;
    } cases[] = {
        {"32 bits, version 5", Dib(124, 32, 0, 0, 0), 14 + 124},
        {"24 bits, version 1", Dib(40, 24, 0, 0, 0), 14 + 40},
        {"version 1 with three masks after it", Dib(40, 32, 3, 0, 12), 14 + 40 + 12},
        {"version 1 with four masks after it", Dib(40, 32, 6, 0, 16), 14 + 40 + 16},
        {"version 4 holds its masks", Dib(108, 32, 3, 0, 0), 14 + 108},
        {"8 bits, a whole colour table", Dib(40, 8, 0, 0, 1024), 14 + 40 + 1024},
        {"4 bits, two colours used", Dib(40, 4, 0, 2, 8), 14 + 40 + 8},
    };
    for (const Case& c : cases) {
        std::string file;
        ASSERT_TRUE(KwBitmapFileOfDib(c.dib, file)) << c.what;
        EXPECT_EQ(file.substr(0, 2), "BM") << c.what;
        EXPECT_EQ(Little32(file, 2), c.dib.size() + 14) << c.what;
        EXPECT_EQ(Little32(file, 6), 0u) << c.what;
        EXPECT_EQ(Little32(file, 10), c.pixel_offset) << c.what;
        // An offset that left out the masks or the table would find 0x55 here.
        EXPECT_EQ(file[c.pixel_offset], '\x77') << c.what;
        std::string dib;
        ASSERT_TRUE(KwDibOfBitmapFile(file, dib));
        EXPECT_EQ(dib, c.dib) << c.what;
    }
    std::string file;
    EXPECT_FALSE(KwBitmapFileOfDib("BM", file)) << "too short for a header size";
    EXPECT_FALSE(KwBitmapFileOfDib(Dib(124, 32, 0, 0, 0).substr(0, 60), file)) << "cut header";
    EXPECT_FALSE(KwBitmapFileOfDib(Dib(40, 8, 0, 0, 0).substr(0, 48), file))
        << "a colour table past the end";
    // In 32 bits, 14 + 40 + 4 * 0xFFFFFFFF wraps round to 50, which would look like a good offset
    // in a file of 62 bytes. The sum has to be made without wrapping for this to be refused.
    EXPECT_FALSE(KwBitmapFileOfDib(Dib(40, 24, 0, 0xFFFFFFFF, 0), file)) << "a huge table";
    EXPECT_FALSE(KwDibOfBitmapFile("BM12", file));
}

TEST(ClipboardFormatRules, PicturesBecomeVersion5DIBsBottomRowFirst) {
    KwImageBitmap* bitmap = nullptr;
    ASSERT_TRUE(KwImageBitmapCreate(2, 2, bitmap));
    KwImageBitmapSetPixel(bitmap, 0, 0, 0xFF112233);
    KwImageBitmapSetPixel(bitmap, 1, 0, 0x80402010);
    KwImageBitmapSetPixel(bitmap, 0, 1, 0xFFAABBCC);
    KwImageBitmapSetPixel(bitmap, 1, 1, 0x00000000);
    // The bitmap is destroyed right after this, so the DIB has to hold its own copy of the pixels.
    std::string dib = KwDibV5OfBitmap(bitmap);
    KwImageBitmapDestroy(bitmap);
    ASSERT_EQ(dib.size(), 124u + 16);
    EXPECT_EQ(Little32(dib, 0), 124u);
    EXPECT_EQ(Little32(dib, 4), 2u);
    EXPECT_EQ(Little32(dib, 8), 2u) << "positive: bottom up";
    EXPECT_EQ(Little32(dib, 12), 1u | 32u << 16) << "one plane of 32 bits";
    EXPECT_EQ(Little32(dib, 16), 3u) << "BI_BITFIELDS";
    // The masks for red, green, blue and alpha follow each other from offset 40, inside the
    // header.
    EXPECT_EQ(Little32(dib, 40), 0x00FF0000u);
    EXPECT_EQ(Little32(dib, 44), 0x0000FF00u);
    EXPECT_EQ(Little32(dib, 48), 0x000000FFu);
    EXPECT_EQ(Little32(dib, 52), 0xFF000000u);
    EXPECT_EQ(Little32(dib, 56), 0x57696E20u);
    EXPECT_EQ(Little32(dib, 124), 0xFFAABBCCu) << "the bottom row first";
    // One row is 2 * 4 = 8 bytes, so the top row starts at 124 + 8 = 132.
    EXPECT_EQ(Little32(dib, 132), 0xFF112233u);
    // The half-transparent pixel keeps its value: its colours are neither multiplied nor divided
    // by alpha.
    EXPECT_EQ(Little32(dib, 136), 0x80402010u);
    std::string file;
    ASSERT_TRUE(KwBitmapFileOfDib(dib, file));
    // 14 + 124: a version 5 header holds its masks, so bit fields add nothing after it.
    EXPECT_EQ(Little32(file, 10), 138u);
}

TEST(DragActions, EngineActionsAndDropEffectsMapBothWays) {
    EXPECT_EQ(KwDropEffectsOfActions(kKwDragActionMove), kKwDropEffectMove);
    EXPECT_EQ(KwDropEffectsOfActions(kKwDragActionCopy), kKwDropEffectCopy);
    EXPECT_EQ(KwDropEffectsOfActions(kKwDragActionMove | kKwDragActionCopy | kKwDragActionLink),
              kKwDropEffectMove | kKwDropEffectCopy | kKwDropEffectLink);
    EXPECT_EQ(KwDragActionsOfDropEffects(kKwDropEffectCopy), kKwDragActionCopy);
    EXPECT_EQ(KwDragActionsOfDropEffects(kKwDropEffectMove | kKwDropEffectLink),
              kKwDragActionMove | kKwDragActionLink);
    // A target over a stack that chose move answers copy to a source that offers copy alone.
    EXPECT_EQ(KwDropEffectsOfActions(KwDragActionAnswered(
                  kKwDragActionMove, KwDragActionsOfDropEffects(kKwDropEffectCopy))),
              kKwDropEffectCopy);
    // The final effect of an ended drag.
    EXPECT_EQ(KwDragActionOfFinalEffect(kKwDropEffectCopy), kKwDragActionCopy);
    EXPECT_EQ(KwDragActionOfFinalEffect(kKwDropEffectMove), kKwDragActionMove);
    // When both effects are reported, move wins over copy.
    EXPECT_EQ(KwDragActionOfFinalEffect(kKwDropEffectMove | kKwDropEffectCopy), kKwDragActionMove);
    EXPECT_EQ(KwDragActionOfFinalEffect(kKwDropEffectLink), kKwDragActionLink);
    EXPECT_EQ(KwDragActionOfFinalEffect(kKwDropEffectNone), kKwDragActionNone);
    // OLE's key state: MK_SHIFT 4, MK_CONTROL 8, MK_ALT 32; the buttons are no modifiers.
    EXPECT_EQ(KwModifiersOfOleKeyState(0x04), 0x01);
    EXPECT_EQ(KwModifiersOfOleKeyState(0x08), 0x02);
    EXPECT_EQ(KwModifiersOfOleKeyState(0x20), 0x04);
    // 0x2D is 0x20 + 0x08 + 0x04 + 0x01, so all three modifiers are set (4 + 2 + 1 = 7) and the
    // button bit 0x01 adds nothing.
    EXPECT_EQ(KwModifiersOfOleKeyState(0x2D), 0x07);
    EXPECT_EQ(KwModifiersOfOleKeyState(0x01), 0x00);
}

} // namespace
