// The HyperCard reader over stacks built here from the file layout: containers, blocks, parts and
// contents, the resource fork, and files damaged in each place a size or count can lie.
#include "hc_stack_builder.h"
#include "stacks/hc-reader.h"
#include "system/file-io.h"

#include <gtest/gtest.h>

namespace {

// Reads a file held in memory and closes the handle before returning. The log is cleared first, so
// what KwHcLogText gives afterwards belongs to this read alone. `reader` is not reset here;
// callers pass a new one.
KwIOStatus Read(const HcFile& file, KwHcReader& reader) {
    KwHcLogClear();
    KwFileHandle* handle = KwS_openmemoryread(file.data(), uint32_t(file.size()));
    KwIOStatus status = KwHcReaderRead(reader, handle);
    KwS_close(handle);
    return status;
}

using Bits = std::vector<uint8_t>;

// Braces refuse narrowing, so a constant that does not fit a byte fails to compile, while a
// character such as 'c' is accepted.
HcFile Bytes(std::initializer_list<uint8_t> bytes) {
    return HcFile(bytes);
}

// One data fork goes through the three wrappers, and the same expectations run on each result.
// What only a wrapper can carry, the stack name and the resource fork, is checked after the loop.
TEST(HcReader, TheThreeContainersReadToOneModel) {
    HcFile fork = HcSampleDataFork();
    KwHcReader bare, macbinary, binhex;
    ASSERT_EQ(Read(fork, bare), kKwIOStatusNormal) << KwHcLogText();
    ASSERT_EQ(Read(HcMacBinary("Home", fork, HcSampleResources()), macbinary), kKwIOStatusNormal)
        << KwHcLogText();
    ASSERT_EQ(Read(HcBinHex("Home", fork, HcSampleResources()), binhex), kKwIOStatusNormal)
        << KwHcLogText();
    for (const KwHcReader* reader : {&bare, &macbinary, &binhex}) {
        SCOPED_TRACE(reader == &bare ? "bare" : reader == &macbinary ? "MacBinary" : "BinHex");
        EXPECT_EQ(reader->version, 2);
        EXPECT_EQ(reader->card_width, 640);
        EXPECT_EQ(reader->card_height, 480);
        EXPECT_EQ(reader->stack_script, "on startUp\nend startUp");
        ASSERT_EQ(reader->cards.size(), 1u);
        ASSERT_EQ(reader->backgrounds.size(), 1u);
        // The sample script holds the Mac characters 0xC2 and 0xB2 and ends its lines with
        // returns. The reader turns them into a backslash, "<=" and newlines.
        EXPECT_EQ(reader->cards[0].script, "on openCard \\\nput 1 <= 2\nend openCard");
        EXPECT_EQ(reader->backgrounds[0].fields[0].script, "on closeField\nbeep\nend closeField");
        EXPECT_EQ(reader->backgrounds[0].contents[0].text, "bold\nplain");
        ASSERT_EQ(reader->pages.size(), 1u);
        // The entry size is stored in the LIST block, not in the PAGE block, so this value shows
        // that the two are read together.
        EXPECT_EQ(reader->page_entry_size, 8);
    }
    EXPECT_EQ(macbinary.stack_name, "Home");
    EXPECT_EQ(binhex.stack_name, "Home");
    EXPECT_TRUE(bare.icons.empty()); // a bare data fork has no resource fork
    EXPECT_EQ(macbinary.icons.size(), 2u);
    EXPECT_EQ(binhex.sounds.size(), 1u);
    // The highest id of the last file read is that of its sound, 8000, which lies in the resource
    // fork; the cards and backgrounds stop at 3000.
    EXPECT_EQ(KwHcMaxId, 8000u);
}

TEST(HcReader, BinHexIsFoundOnlyInTheFirst255Bytes) {
    HcFile fork = HcSampleDataFork();
    KwHcReader near, far;
    // The 240 spaces and the 7 characters of the marker end at byte 247, inside the searched
    // range. In the second file the marker starts at byte 256, so the same coded data is not
    // recognised.
    EXPECT_EQ(Read(HcBinHex("s", fork, {}, std::string(240, ' ') + "BinHex "), near),
              kKwIOStatusNormal);
    EXPECT_EQ(Read(HcBinHex("s", fork, {}, std::string(256, ' ') + "BinHex "), far),
              kKwIOStatusError);
}

TEST(HcReader, StackVersionsAndCardSizes) {
    struct Case {
        uint8_t version;
        KwIOStatus status;
        // For a refused version these three values are fillers: the loop moves on before comparing
        // them.
        uint8_t read_version;
        uint16_t width, height;
    } cases[] = {
        {0, kKwIOStatusNormal, 1, 512, 342}, // 0 reads as 1, whose cards are always 512 by 342
        {1, kKwIOStatusNormal, 1, 512, 342},
        {2, kKwIOStatusNormal, 2, 640, 480},
        {3, kKwIOStatusError, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.version));
        KwHcReader reader;
        ASSERT_EQ(Read(HcDataFork({HcStackBlock(c.version, 640, 480, "")}), reader), c.status);
        if (c.status != kKwIOStatusNormal)
            continue;
        EXPECT_EQ(reader.version, c.read_version);
        EXPECT_EQ(reader.card_width, c.width);
        EXPECT_EQ(reader.card_height, c.height);
    }
    KwHcReader zero_size;
    // One zero is enough to drop both sizes: the height of 480 is given, yet the card falls back
    // to 512 by 342.
    ASSERT_EQ(Read(HcDataFork({HcStackBlock(2, 0, 480, "")}), zero_size), kKwIOStatusNormal);
    EXPECT_EQ(zero_size.card_width, 512);
    EXPECT_EQ(zero_size.card_height, 342);
}

TEST(HcReader, TablesCardsPartsAndContents) {
    // Both versions must give the same model although their blocks place the fields at different
    // offsets. The one difference expected is in the style runs, at the end of the loop.
    for (uint8_t version : {1, 2}) {
        SCOPED_TRACE(int(version));
        KwHcReader reader;
        ASSERT_EQ(Read(HcSampleDataFork(version), reader), kKwIOStatusNormal) << KwHcLogText();
        ASSERT_EQ(reader.styles.size(), 2u);
        // The table stores 0x0100 and 0xFFFF for these two entries; the reader converts them to
        // its own codes, so the values here are not those of the file.
        EXPECT_EQ(reader.styles[0].text_style, 0x57); // bold
        EXPECT_EQ(reader.styles[1].text_style, 0x55); // plain
        EXPECT_EQ(reader.styles[1].text_size, 10);
        ASSERT_EQ(reader.fonts.size(), 2u);
        EXPECT_EQ(reader.fonts[1].id, 20);
        EXPECT_EQ(reader.fonts[1].name, "Times");

        const KwHcCard& card = reader.cards.at(0);
        EXPECT_EQ(card.id, 3000u);
        EXPECT_EQ(card.background_id, 2000u);
        // The builder writes these flags as 0x40 | 0x08.
        EXPECT_EQ(card.flags, kKwHcCardCantDelete | kKwHcCardDontSearch);
        EXPECT_EQ(card.name, "first");
        ASSERT_EQ(card.buttons.size(), 1u);
        const KwHcButtonPart& button = card.buttons[0];
        EXPECT_EQ(button.id, 2);
        EXPECT_EQ(button.left, 100);
        // A part's right and bottom edges belong to it: left 100 and right 199 give 199 - 100 + 1
        // = 100, and top 100 and bottom 119 give 20. The rectangles of pictures are measured
        // without the extra one.
        EXPECT_EQ(button.width, 100);
        EXPECT_EQ(button.height, 20);
        EXPECT_EQ(button.style, 11);
        EXPECT_EQ(button.icon_id, 1000);
        EXPECT_EQ(button.title_width, 40);
        EXPECT_EQ(button.alignment, 255);
        EXPECT_EQ(button.text_style, 0x55);
        EXPECT_EQ(button.name, "Go");
        EXPECT_EQ(button.script, "on mouseUp\ngo next\nend mouseUp");
        ASSERT_EQ(card.contents.size(), 1u);
        // The file has -2 as the part id. The sign says that the part lies on the card, and the
        // reader splits it into this flag and the positive id 2.
        EXPECT_TRUE(card.contents[0].card_part);
        EXPECT_EQ(card.contents[0].part_id, 2);
        EXPECT_EQ(card.contents[0].card_id, 3000u);
        EXPECT_EQ(card.contents[0].text, "label");

        const KwHcCard& background = reader.backgrounds.at(0);
        ASSERT_EQ(background.part_order, std::vector<KwHcPartType>{kKwHcPartField});
        const KwHcFieldPart& field = background.fields.at(0);
        // The flags lie in two separate bytes of the record, and the first is the high half: 0x01
        // there is read as 0x0100.
        EXPECT_EQ(field.flags, 0x0100);
        EXPECT_EQ(field.text_height, 16);
        // The value of the file is kept beside the converted one, so 0x0100 and 0x57 stand for the
        // same style.
        EXPECT_EQ(field.raw_text_style, 0x0100);
        EXPECT_EQ(field.text_style, 0x57);
        const KwHcContents& styled = background.contents.at(0);
        EXPECT_FALSE(styled.card_part);
        // Contents found in a background belong to no single card, hence 0 in place of a card id.
        EXPECT_EQ(styled.card_id, 0u);
        // The version 1 record is just a part id and a text ended by zero, with no room for runs,
        // so there is nothing to compare.
        if (version == 2) {
            ASSERT_EQ(styled.style_runs.size(), 2u);
            // Offsets count characters of the text: "bold" takes 0 to 3, so the second run begins
            // with the line break at 4.
            EXPECT_EQ(styled.style_runs[1].offset, 4);
            EXPECT_EQ(styled.style_runs[1].style_id, 8);
        }
    }
}

TEST(HcReader, UnknownPartsAndBlocksAreLoggedAndPassedOver) {
    HcCardSpec card;
    card.id = 5;
    // The unknown part comes first on purpose of the check below: finding "kept" shows that the
    // reader stepped over the record by its size and took up the next one at the right place.
    card.parts = {{.id = 1, .type = 7}, {.id = 2, .type = 1, .name = "kept"}};
    HcFile fork = HcDataFork({HcStackBlock(2, 0, 0, ""), HcCardBlock(2, card),
                              HcFinish(HcBlock("ZZZZ", 12))});
    KwHcReader reader;
    ASSERT_EQ(Read(fork, reader), kKwIOStatusNormal);
    EXPECT_EQ(reader.cards.at(0).buttons.at(0).name, "kept");
    // The whole log is compared, so a further message fails the test too. The block type is logged
    // in hex, and "Z" is 5a.
    EXPECT_EQ(KwHcLogText(), "Error: Unknown object type 7\nError: unknown section type -> 5a5a5a5a");
    // An unknown block inside BinHex data refuses the file.
    KwHcReader binhex;
    EXPECT_EQ(Read(HcBinHex("s", fork, {}), binhex), kKwIOStatusError);
}

TEST(HcReader, PicturesWidenToWholeWordsAndDecodeTheirMaskAndImage) {
    for (uint8_t version : {1, 2}) {
        SCOPED_TRACE(int(version));
        // The edges widen outwards to multiples of 32: left 35 becomes 32 and right 70 becomes 96,
        // so the width is 64, or 8 bytes a row. Top and bottom are kept, and 10 to 12 makes two
        // rows.
        HcRectSpec rect{.top = 10, .left = 35, .bottom = 12, .right = 70};
        HcFile block = HcBitmapBlock(version, 9000, rect, rect, {0xA2, 0x82},
                                     {0x80, 1, 2, 3, 4, 5, 6, 7, 8, 0x81});
        // An all-zero mask rectangle with no mask data is how a picture without a mask is written;
        // the reader must leave `mask` empty and still find the image data.
        HcFile no_mask = HcBitmapBlock(version, 9001, {}, rect, {}, {0xA2, 0x82});
        KwHcReader reader;
        ASSERT_EQ(Read(HcDataFork({HcStackBlock(version, 0, 0, ""), block, no_mask}), reader),
                  kKwIOStatusNormal)
            << KwHcLogText();
        ASSERT_EQ(reader.bitmaps.size(), 2u);
        const KwHcBitmap& bitmap = reader.bitmaps[0];
        EXPECT_EQ(bitmap.id, 9000u);
        EXPECT_EQ(bitmap.image_rect.left, 32);
        EXPECT_EQ(bitmap.image_rect.width, 64);
        EXPECT_EQ(bitmap.image_rect.top, 10);
        EXPECT_EQ(bitmap.image_rect.height, 2);
        // 0xA2 0x82 fills two rows of 8 bytes.
        EXPECT_EQ(bitmap.mask, Bits(16, 0xFF));
        Bits image = {1, 2, 3, 4, 5, 6, 7, 8};
        // The second row comes from 0x81, a white row.
        image.resize(16, 0);
        EXPECT_EQ(bitmap.image, image);
        EXPECT_TRUE(bitmap.show);
        EXPECT_TRUE(reader.bitmaps[1].mask.empty());
        EXPECT_EQ(reader.bitmaps[1].image, Bits(16, 0xFF));
        // The picture ids count towards the highest id as well, and 9001 is the larger of the two.
        EXPECT_EQ(KwHcMaxId, 9001u);
    }
}

TEST(HcReader, ResourceForkIconsCursorsSoundsAndOthers) {
    KwHcReader reader;
    ASSERT_EQ(Read(HcMacBinary("s", HcSampleDataFork(), HcSampleResources()), reader), kKwIOStatusNormal);
    ASSERT_EQ(reader.icons.size(), 2u);
    EXPECT_EQ(reader.icons[0].name, "house");
    EXPECT_EQ(reader.icons[0].image_rect.left, 0);
    // The position is set by the reader; an icon resource holds only its pixels.
    EXPECT_EQ(reader.icons[1].image_rect.left, 32); // the next cell of the grid
    EXPECT_EQ(reader.icons[1].image_rect.width, 32);
    EXPECT_EQ(reader.icons[0].image.size(), 128u);
    // This icon is filled with 0xAA and the other with 0x55, so a mixed-up data offset would show
    // here.
    EXPECT_EQ(reader.icons[1].image[5], 0xAA);
    ASSERT_EQ(reader.cursors.size(), 1u);
    // The resource stores the vertical coordinate first, 3 and then 5, so a reader that took them
    // in the order x, y would swap them.
    EXPECT_EQ(reader.cursors[0].hot_x, 5);
    EXPECT_EQ(reader.cursors[0].hot_y, 3);
    EXPECT_EQ(reader.cursors[0].image_rect.width, 16);
    EXPECT_EQ(reader.cursors[0].image[0], 0xF0); // two bytes of a row, padded to four
    EXPECT_EQ(reader.cursors[0].mask[0], 0xFF);
    // 16 rows of 4 bytes, twice the 32 bytes that the resource holds for the image.
    EXPECT_EQ(reader.cursors[0].image.size(), 64u);
    ASSERT_EQ(reader.sounds.size(), 1u);
    EXPECT_EQ(reader.sounds[0].rate, 11025);
    // The file has unsigned samples around 0x80, and the reader subtracts 128: 0x80, 0xFF, 0x00
    // and 0x7F become 0, 127, -128 and -1.
    EXPECT_EQ(reader.sounds[0].samples, (std::vector<int8_t>{0, 127, -128, -1}));
    EXPECT_EQ(KwHcLogText(), "Not converting PICT id   128 \"pic\"");
}

TEST(HcReader, TheBaseNoteScalesTheSoundRate) {
    HcRecord snd(HcSampleSound());
    // The sound header starts at byte 20 and its base note is byte 21 of it. From 60 to 72 is
    // twelve semitones, so 11025 becomes 5512.5, cut to 5512.
    snd.u8(20 + 21, 72); // an octave above middle C: half the rate
    KwHcReader reader;
    ASSERT_EQ(Read(HcMacBinary("s", HcSampleDataFork(), HcResourceFork({{"snd ", 1, "", snd.bytes()}})),
                   reader),
              kKwIOStatusNormal);
    EXPECT_EQ(reader.sounds.at(0).rate, 5512);
}

// Each damage refuses the file with a line in the log, and nothing is read beyond the bytes.
TEST(HcReader, DamagedFilesAreRefused) {
    HcFile good = HcSampleDataFork();
    // Takes the file by value, so `good` stays whole for the other cases. The copy overwrites and
    // does not grow the file, so `at` plus the bytes given must lie within it.
    auto patched = [](HcFile file, size_t at, std::initializer_list<uint8_t> bytes) {
        std::copy(bytes.begin(), bytes.end(), file.begin() + at);
        return file;
    };
    // The offsets are found by building the leading blocks again. Their arguments must match those
    // in HcSampleDataFork, in the same order, or the patches below land in the wrong fields.
    size_t stak = HcStackBlock(2, 640, 480, "on startUp\rend startUp").size();
    size_t stbl = HcStyleTable({{7, 3, 0x0100, 12}, {8, 3, 0xFFFF, 10}}).size();
    size_t ftbl_at = stak + stbl;
    size_t ftbl = HcFontTable({{3, "Geneva"}, {20, "Times"}}).size();
    size_t list_at = ftbl_at + ftbl;
    // The background block follows the list and page blocks. In version 2 its first part record
    // starts 50 bytes in, which is where the patches of part sizes go.
    size_t bkgd_at = list_at + HcListBlock(2, 8).size() + HcPageBlock({3000}, 8).size();
    struct Case {
        const char* what;
        HcFile file;
        const char* because; // in the log line
    } cases[] = {
        {"a block smaller than its header", patched(good, 0, {0, 0, 0, 4}), "block of size 4 at offset 0"},
        {"a block past the end of the file", patched(good, 0, {0, 0x10, 0, 0}), "block of size 1048576"},
        {"a style table counting more styles", patched(good, stak + 18, {0, 9}), "style table"},
        {"a font name without its end", patched(good, ftbl_at + 18, {0, 3}), "font table"},
        {"a card list of entries of size 0", patched(good, list_at + 28, {0, 0}), "entries of size 0"},
        {"a part record of size 0", patched(good, bkgd_at + 50, {0, 0}), "part of size 0"},
        {"a part record past its card", patched(good, bkgd_at + 50, {0x7F, 0}), "part of size 32512"},
        {"styles longer than their contents", [&] {
             // The background's contents: part 1, length L, then the style size S.
             HcFile file = good;
             // The record begins with its own size, high byte first. The background has one part,
             // so its contents start right after it.
             size_t part = (size_t(file[bkgd_at + 50]) << 8) | file[bkgd_at + 51];
             size_t contents = bkgd_at + 50 + part;
             // These two bytes become 0x807F: the top bit still marks styled contents, but the
             // styles now claim 127 bytes, while the record's length is 20 (10 of styles and 10 of
             // text).
             file[contents + 4] = 0x80;
             file[contents + 5] = 0x7F;
             return file;
         }(),
         "styles of part 1"},
        {"a MacBinary data fork longer than the file",
         patched(HcMacBinary("s", good, {}), 83, {0, 0x10, 0, 0}), "forks are longer"},
        {"a MacBinary resource fork longer than the file",
         patched(HcMacBinary("s", good, HcSampleResources()), 87, {0, 0x10, 0, 0}), "forks are longer"},
        {"a MacBinary file of another type", patched(HcMacBinary("s", good, {}), 65, {'T'}), "not a HyperCard stack"},
        {"a resource map past the fork",
         HcMacBinary("s", good, patched(HcSampleResources(), 8, {0, 0x10, 0, 0})), "resource map"},
        {"a sound counting more samples than it holds",
         HcMacBinary("s", good, HcResourceFork({{"snd ", 1, "", patched(HcSampleSound(), 24, {0, 1, 0, 0})}})),
         "65536 samples"},
        {"a BinHex data fork longer than its data", [&] {
             HcFile stream = HcBinHexStream("s", good, {});
             // This is the high byte of a 32-bit length, so the fork now claims over 268 million
             // bytes. The change is made before the run-length coding, which keeps the coding
             // itself valid and leaves the length as the one fault.
             stream[1 + 12] = 0x10; // the data fork's length, n + 12 with a name of one character
             return HcBinHexFile(HcBinHexRuns(stream));
         }(),
         "BinHex forks are longer"},
        {"a character outside the BinHex alphabet", [&] {
             HcFile file = HcBinHex("s", good, {});
             // The default lead takes 47 bytes and the opening colon is byte 47, so byte 60 lies
             // inside the coded text. The alphabet has no "o".
             file[60] = 'o';
             return file;
         }(),
         "not BinHex"},
        {"a file of no known kind", HcFile(3000, 'x'), "not a HyperCard stack"},
        {"an empty file", {}, "not a HyperCard stack"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KwHcReader reader;
        EXPECT_EQ(Read(c.file, reader), kKwIOStatusError);
        // Only a part of the message is matched, enough to tell that the refusal came from the
        // damaged place and not from some other check; the full log is printed on a mismatch.
        EXPECT_NE(KwHcLogText().find(c.because), std::string::npos) << KwHcLogText();
    }
}

// The run-length coding, seen through the stack name: the name is coded as given and the rest
// of the stream as the builder codes it.
TEST(HcBinHexRuns, RunsAndLiteralMarks) {
    struct Case {
        HcFile packed, expanded;
    } cases[] = {
        {Bytes({'c', 0x90, 0x05}), Bytes({'c', 'c', 'c', 'c', 'c'})},
        {Bytes({0x90, 0x00}), Bytes({0x90})},
        // A literal mark, then a run of it: the count is of the marks in all.
        {Bytes({'c', 0x90, 0x00, 0x90, 0x03}), Bytes({'c', 0x90, 0x90, 0x90})},
        {Bytes({'c', 0x90, 0x00, 0x90, 0x01}), Bytes({'c', 0x90})},
        {Bytes({'c', 0x90, 0x01}), Bytes({'c'})},
    };
    for (const Case& c : cases) {
        // The name is made from raw bytes and may hold 0x90, so it is not always printable text.
        std::string name(c.expanded.begin(), c.expanded.end());
        SCOPED_TRACE(name);
        HcFile stream = HcBinHexStream(name, HcDataFork({HcStackBlock(2, 0, 0, "")}), {});
        // The length byte goes in uncoded, which holds because the names here are 1 to 5 bytes
        // long and so never equal the mark 0x90.
        HcFile packed = {stream[0]};
        packed.insert(packed.end(), c.packed.begin(), c.packed.end());
        // Skips the length byte and the plain name; what is left starts with the zero byte after
        // the name. It is coded on its own, so no run can reach back into the hand-coded name.
        HcFile rest = HcBinHexRuns(HcFile(stream.begin() + 1 + name.size(), stream.end()));
        packed.insert(packed.end(), rest.begin(), rest.end());
        KwHcReader reader;
        ASSERT_EQ(Read(HcBinHexFile(packed), reader), kKwIOStatusNormal) << KwHcLogText();
        // A wrong count would also shift the rest of the header, so this passes only if the name
        // expands to exactly its length. The bytes must come back unconverted, 0x90 included.
        EXPECT_EQ(reader.stack_name, name);
    }
}

} // namespace
