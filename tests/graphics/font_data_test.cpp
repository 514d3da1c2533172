// Faces read in place from font file bytes, and the face of a collection found by a table.
#include "platform-text.h"

#include <gtest/gtest.h>

#include FT_TRUETYPE_TABLES_H

#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

// Checks font faces made from bytes in memory against faces opened from the same files, then looks
// up a face inside a collection. The bytes are read in place, so each test keeps its vector alive
// until the face is released, and a counter passed as the callback's context records when the
// bytes are handed back. For the lookup, two single-face files are joined into a collection in
// memory, and their head tables, read through FreeType, serve as search keys. Both DejaVu files
// must be installed at these paths.
constexpr const char* kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kDejaVuSansMono = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";
constexpr uint32_t kHead = 0x68656164; // 'head'
const KwGAffineTransform kIdentity = {1, 0, 0, 1, 0, 0};

// A file that cannot be opened gives an empty vector, since the stream iterator is at its end from
// the start.
std::vector<uint8_t> FileBytes(const char* path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Each byte is widened before its shift: a byte of 0x80 or more, promoted to a signed int, would
// not fit after a shift by 24.
uint32_t BigEndian32(const uint8_t* bytes) {
    return uint32_t(bytes[0]) << 24 | uint32_t(bytes[1]) << 16 | uint32_t(bytes[2]) << 8 | bytes[3];
}
void PutBigEndian32(uint8_t* bytes, uint32_t value) {
    for (int i = 0; i < 4; i++)
        bytes[i] = uint8_t(value >> (24 - 8 * i));
}

// A collection of the fonts: its header, then each font with its table offsets moved to where
// the font now lies.
std::vector<uint8_t> Collection(const std::vector<std::vector<uint8_t>>& fonts) {
    // Twelve bytes of header and a four-byte offset for each font: with two fonts the first one
    // starts at byte 20.
    std::vector<uint8_t> bytes(12 + 4 * fonts.size());
    // The length is given because the text holds zero bytes: the tag, then version 1.0 as two
    // 16-bit numbers.
    std::memcpy(bytes.data(), "ttcf\0\1\0\0", 8);
    PutBigEndian32(&bytes[8], uint32_t(fonts.size()));
    for (size_t i = 0; i < fonts.size(); i++) {
        // Taken before the insert, so it is the position where this font will begin.
        uint32_t base = uint32_t(bytes.size());
        PutBigEndian32(&bytes[12 + 4 * i], base);
        bytes.insert(bytes.end(), fonts[i].begin(), fonts[i].end());
        // The table count is a 16-bit big-endian number at byte 4 of the font.
        uint32_t tables = uint32_t(bytes[base + 4]) << 8 | bytes[base + 5];
        for (uint32_t table = 0; table < tables; table++) {
            // Table records follow the font's 12-byte header, 16 bytes each, with the offset at
            // byte 8 of the record. The pointer is formed after the insert, which may move the
            // storage.
            uint8_t* offset = &bytes[base + 12 + 16 * table + 8];
            // Offsets in a collection count from the start of the whole file: a table at 300 in
            // the first font moves to 320. The tables themselves are copied unchanged, so the head
            // table still equals that of the single file.
            PutBigEndian32(offset, BigEndian32(offset) + base);
        }
    }
    return bytes;
}

// The header table of a font file, as FreeType reads it from the file itself.
std::vector<uint8_t> HeaderOf(const char* path) {
    KwGFontFaceRef face;
    // EXPECT and not ASSERT, since a fatal check needs a function that returns void.
    EXPECT_TRUE(KwGFontFaceCreateWithFile(path, 12, face));
    FT_ULong size = 0;
    // With no buffer and a size of 0, FreeType reports the table's length; the second call then
    // fetches the bytes.
    EXPECT_EQ(FT_Load_Sfnt_Table(face->face, kHead, 0, nullptr, &size), 0);
    std::vector<uint8_t> header(size);
    EXPECT_EQ(FT_Load_Sfnt_Table(face->face, kHead, 0, header.data(), &size), 0);
    KwGFontFaceRelease(face);
    return header;
}

void CountRelease(void* context) { ++*static_cast<int*>(context); }

} // namespace

TEST(GraphicsFontData, AFaceOfBytesDrawsAsTheFileAndHandsTheBytesBackOnce) {
    std::vector<uint8_t> bytes = FileBytes(kDejaVuSans);
    ASSERT_FALSE(bytes.empty());
    int released = 0;
    KwGFontFaceRef from_bytes, from_file;
    ASSERT_TRUE(KwGFontFaceCreateWithData(bytes.data(), uint32_t(bytes.size()), 0, 13, CountRelease,
                                          &released, from_bytes));
    ASSERT_TRUE(KwGFontFaceCreateWithFile(kDejaVuSans, 13, from_file));
    KwGFont font_of_bytes = {from_bytes, 13, 0, 0, 0, 0, 0}, font_of_file = {from_file, 13, 0, 0, 0, 0, 0};
    const char16_t text[] = u"Hamburgefonts";
    // The length is in bytes without the closing zero: 28 - 2 = 26 for 13 characters.
    float width = KwGMeasurePlatformTextDirect(nullptr, text, sizeof text - 2, &font_of_bytes, kIdentity);
    EXPECT_GT(width, 0);
    EXPECT_EQ(width, KwGMeasurePlatformTextDirect(nullptr, text, sizeof text - 2, &font_of_file, kIdentity));
    EXPECT_STREQ(KwGFontFaceGetFamilyName(from_bytes), "DejaVu Sans");
    EXPECT_EQ(released, 0);
    KwGFontFaceRelease(from_bytes);
    KwGFontFaceRelease(from_file);
    EXPECT_EQ(released, 1);

    // Bytes that are no font make no face and are handed back at once.
    std::vector<uint8_t> junk(64, 0x5A);
    // Starts as null so that the last check can show that failed creations leave it alone.
    KwGFontFaceRef none = nullptr;
    EXPECT_FALSE(KwGFontFaceCreateWithData(junk.data(), uint32_t(junk.size()), 0, 13, CountRelease,
                                           &released, none));
    EXPECT_EQ(released, 2);
    // The bytes are a good font this time, but the failure still runs the callback, so a caller
    // must not free them again.
    EXPECT_FALSE(KwGFontFaceCreateWithData(bytes.data(), uint32_t(bytes.size()), 1, 13, CountRelease,
                                           &released, none))
        << "a file of one face has no face 1";
    EXPECT_EQ(released, 3);
    EXPECT_EQ(none, nullptr);
}

TEST(GraphicsFontData, TheFaceOfACollectionIsTheOneWhoseTableMatches) {
    std::vector<uint8_t> sans = FileBytes(kDejaVuSans), mono = FileBytes(kDejaVuSansMono);
    std::vector<uint8_t> collection = Collection({sans, mono});
    std::vector<uint8_t> sans_header = HeaderOf(kDejaVuSans), mono_header = HeaderOf(kDejaVuSansMono);
    ASSERT_FALSE(sans_header.empty());
    // Equal headers would leave the lookup nothing to tell the faces apart by.
    ASSERT_NE(sans_header, mono_header);
    auto find = [&](const std::vector<uint8_t>& file, std::vector<uint8_t> table) {
        return KwGFontDataFindFace(file.data(), uint32_t(file.size()), kHead, table.data(),
                                   uint32_t(table.size()));
    };
    EXPECT_EQ(find(collection, sans_header), 0);
    EXPECT_EQ(find(collection, mono_header), 1);
    // A plain font file counts as a single face with index 0.
    EXPECT_EQ(find(sans, sans_header), 0);
    EXPECT_EQ(find(sans, mono_header), -1);
    std::vector<uint8_t> changed = mono_header;
    // One flipped bit in the last byte keeps the length and the start equal, so the match must
    // cover the table to its end.
    changed.back() ^= 1;
    EXPECT_EQ(find(collection, changed), -1);
    EXPECT_EQ(find(std::vector<uint8_t>(16, 0), mono_header), -1);

    int released = 0;
    KwGFontFaceRef face;
    ASSERT_TRUE(KwGFontFaceCreateWithData(collection.data(), uint32_t(collection.size()), 1, 12,
                                          CountRelease, &released, face));
    EXPECT_STREQ(KwGFontFaceGetFamilyName(face), "DejaVu Sans Mono");
    KwGFontFaceRelease(face);
    EXPECT_EQ(released, 1);
}
