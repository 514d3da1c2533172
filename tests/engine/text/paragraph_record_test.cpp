// The stored records of paragraphs and blocks: their bytes at the versions that change them, what
// reads back, old records built from their stored bytes, and damaged records refused or repaired.
#include "../stacks/stack_io_test_support.h"
#include "../system/system_test_support.h"
#include "text_model_fixture.h"

#include "base/text-style.h"
#include "objects/font-table.h"
#include "text/styled-text.h"

#include <memory>

namespace {

constexpr uint32_t kVersions[] = {1300, 2400, 2700, 5500, 7000, 8000, 8100};

Bytes Saved(KwParagraph& paragraph, uint32_t version, KwIOStatus* r_status = nullptr) {
    return WrittenBy([&](KwFileHandle* handle) { return paragraph.save(handle, version); },
                     r_status);
}

// Reads a record (its tag first) followed by the next record's tag, as in a file.
std::unique_ptr<KwParagraph> Loaded(Bytes bytes, uint32_t version, KwIOStatus& r_status,
                                    bool whole = true) {
    bool attributes = !bytes.empty() && bytes[0] == kKwParagraphWithAttributesTag;
    bytes.erase(bytes.begin());
    bytes.push_back(kKwParagraphTag);
    BytesReader reader(bytes);
    auto paragraph = std::make_unique<KwParagraph>();
    r_status = paragraph->load(reader.handle(), version, attributes);
    if (r_status == kKwIOStatusNormal && whole) {
        EXPECT_EQ(reader.position(), int64_t(bytes.size()) - 1) << "the next tag is given back";
    }
    return paragraph;
}

std::unique_ptr<KwParagraph> RoundTrip(KwParagraph& paragraph, uint32_t version) {
    KwIOStatus status;
    auto read = Loaded(Saved(paragraph, version), version, status);
    EXPECT_EQ(status, kKwIOStatusNormal) << version;
    return read;
}

struct ParagraphRecordTest : SystemTest {
    void TearDown() override {
        KwLogicalFontTableClear();
        SystemTest::TearDown();
    }
};

TEST_F(ParagraphRecordTest, APlainParagraphIsItsTagTextAndBlocks) {
    std::unique_ptr<KwParagraph> p(MakeParagraph("ab"));
    // 8100: tag 12, a compact length and UTF-8, one block in Unicode units with its font field
    // (every font part inherited), then 32-bit doubled ranges.
    EXPECT_EQ(Saved(*p, 8100), Hex("0C 0002 6162 0D 27000008 FFFF 00000000 00000004"));
    // 5500: counted native bytes, the block counts characters in 16 bits and writes no font.
    EXPECT_EQ(Saved(*p, 5500), Hex("0C 0003 6162 00 0D 00000000 0000 0002"));
    // 7000: the same block doubled, marked as counting UTF-16 bytes.
    EXPECT_EQ(Saved(*p, 7000), Hex("0C 0002 6162 0D 27000008 FFFF 0000 0004"));
}

TEST_F(ParagraphRecordTest, AttributesAndMetadataNeedTheExtendedTagsFrom5500) {
    std::unique_ptr<KwParagraph> p(MakeParagraph("ab"));
    ASSERT_TRUE(p->setSpaceAbove(3));
    Owned<__KwString> metadata(MakeString("m"));
    ASSERT_TRUE(p->getBlocks()->setMetadata(metadata.get()));
    for (uint32_t version : kVersions) {
        SCOPED_TRACE(version);
        Bytes bytes = Saved(*p, version);
        bool extended = version >= 5500;
        EXPECT_EQ(bytes[0], extended ? 26 : 12);
        auto read = RoundTrip(*p, version);
        EXPECT_EQ(read->getSpaceAbove(), extended ? 3 : 0);
        EXPECT_EQ(TextOf(read->getBlocks()->getMetadata()), extended ? "m" : "");
        EXPECT_EQ(TextOf(read->getText()), "ab");
    }
}

TEST_F(ParagraphRecordTest, AListIndexAloneIsAnAttributeBlockOfSix) {
    std::unique_ptr<KwParagraph> p(MakeParagraph(""));
    ASSERT_TRUE(p->setListIndex(5));
    EXPECT_EQ(p->getAttributesSize(8100), 6u);
    // flags 0, no packed word, the high flags 4, the index.
    EXPECT_EQ(WrittenBy([&](KwFileHandle* h) { return p->saveAttributes(h, 8100); }),
              Hex("0006 0000 0004 0005"));
}

TEST_F(ParagraphRecordTest, EveryAttributeReadsBackAtEachExtendedVersion) {
    std::unique_ptr<KwParagraph> p(MakeParagraph("x\ty"));
    const uint16_t stops[] = {20, 50};
    const uint32_t alignments[] = {1, 2};
    Owned<__KwString> metadata(MakeString("note"));
    ASSERT_TRUE(p->setTextAlign(2) && p->setListStyle(kKwListStyleDecimal) && p->setListDepth(2) &&
                p->setFirstIndent(-7) && p->setLeftIndent(4) && p->setRightIndent(5) &&
                p->setSpaceAbove(6) && p->setSpaceBelow(7) && p->setTabStops(stops, 2) &&
                p->setBackgroundColor(0xFF102030) && p->setBorderColor(0xFF405060) &&
                p->setBorderWidth(3) && p->setPadding(2) && p->setHGrid(true) &&
                p->setDontWrap(true) && p->setHidden(true) && p->setMetadata(metadata.get()) &&
                p->setListIndex(9) && p->setTabAlignments(alignments, 2));
    for (uint32_t version : {5500u, 7000u, 8100u}) {
        SCOPED_TRACE(version);
        Bytes bytes = Saved(*p, version);
        auto read = RoundTrip(*p, version);
        EXPECT_EQ(read->getTextAlign(), 2);
        EXPECT_EQ(read->getListStyle(), kKwListStyleDecimal);
        EXPECT_EQ(read->getListDepth(), 2);
        EXPECT_EQ(read->getFirstIndent(), -7);
        EXPECT_EQ(read->getLeftIndent(), 4);
        EXPECT_EQ(read->getRightIndent(), 5);
        EXPECT_EQ(read->getSpaceAbove(), 6);
        EXPECT_EQ(read->getSpaceBelow(), 7);
        uint16_t count;
        bool columns;
        const uint16_t* read_stops = read->getTabStops(count, columns);
        ASSERT_EQ(count, 2);
        EXPECT_EQ(read_stops[1], 50);
        uint32_t color;
        EXPECT_TRUE(read->getBorderColor(color));
        EXPECT_EQ(color & 0xFFFFFF, 0x405060u);
        EXPECT_EQ(read->getBorderWidth(), 3);
        EXPECT_EQ(read->getPadding(), 2);
        EXPECT_TRUE(read->getHGrid());
        EXPECT_TRUE(read->getDontWrap());
        EXPECT_FALSE(read->getVGrid());
        EXPECT_TRUE(read->isHidden());
        EXPECT_EQ(TextOf(read->getMetadata()), "note");
        EXPECT_EQ(read->getListIndex(), 9);
        const uint32_t* read_alignments = read->getTabAlignments(count);
        ASSERT_EQ(count, 2);
        EXPECT_EQ(read_alignments[0], 1u);
        EXPECT_EQ(Saved(*read, version), bytes) << "what was read writes the same bytes";
    }
}

TEST_F(ParagraphRecordTest, ABlockWithASizeOnlyStoresTheOtherFontPartsAsInherited) {
    std::unique_ptr<KwParagraph> p(MakeParagraph("ab"));
    KwBlock* block = p->getBlocks();
    ASSERT_TRUE(block->setTextSize(24));
    KwLogicalFontTableFindOrAdd(KwNAME("Helvetica"), 0, 24, true, true);
    Bytes bytes = Saved(*p, 5500);
    // tag, then the flags word: font record, name and style inverted (inherited), size own.
    EXPECT_EQ(Bytes(bytes.begin() + 6, bytes.begin() + 11), Hex("0D 05000008"));
    auto read = RoundTrip(*p, 5500);
    KwNameRef name = nullptr;
    uint16_t size = 0, style = 0;
    EXPECT_TRUE(read->getBlocks()->getTextSize(size));
    EXPECT_EQ(size, 24);
    EXPECT_FALSE(read->getBlocks()->getTextFont(name));
    EXPECT_FALSE(read->getBlocks()->getTextStyle(style));
}

TEST_F(ParagraphRecordTest, BlockAttributesReadBackAtEveryVersion) {
    std::unique_ptr<KwParagraph> p(MakeParagraph("Caf\xE9 link", {5, 4}));
    KwBlock* second = BlockAt(*p, 1);
    KwBlockColor red = {0xFFFF, 0, 0}, gray = {0x8000, 0x8000, 0x8000};
    Owned<__KwString> link(MakeString("http://x"));
    ASSERT_TRUE(second->setTextColor(&red) && second->setBackgroundColor(&gray) &&
                second->setTextShift(-2) && second->setLinkText(link.get()) &&
                second->setTextFont(KwNAME("Courier")) &&
                second->setTextStyle(kKwTextStylePlain | kKwTextStyleUnderline));
    KwLogicalFontTableFindOrAdd(KwNAME("Helvetica"), 0, 14, true, true);
    KwLogicalFontTableFindOrAdd(KwNAME("Courier"), kKwTextStylePlain | kKwTextStyleUnderline, 14,
                                true, true);
    for (uint32_t version : kVersions) {
        SCOPED_TRACE(version);
        Bytes bytes = Saved(*p, version);
        auto read = RoundTrip(*p, version);
        EXPECT_EQ(TextOf(read->getText()), "Caf\xE9 link");
        EXPECT_EQ(RangesOf(*read), (Ranges{{0, 5}, {5, 9}}));
        KwBlock* b = BlockAt(*read, 1);
        ASSERT_NE(b->getTextColor(), nullptr);
        EXPECT_EQ(b->getTextColor()->red, 0xFFFF);
        ASSERT_NE(b->getBackgroundColor(), nullptr);
        EXPECT_EQ(b->getBackgroundColor()->green, 0x8000);
        EXPECT_EQ(b->getTextShift(), -2);
        EXPECT_EQ(TextOf(b->getLinkText()), "http://x");
        KwNameRef font = nullptr;
        EXPECT_TRUE(b->getTextFont(font));
        EXPECT_EQ(TextOf(KwNameGetString(font)), "Courier");
        // Files before 1301 name every part of a block's font: all read back as the block's own.
        if (version >= 1301) {
            EXPECT_EQ(Saved(*read, version), bytes);
        }
    }
}

TEST_F(ParagraphRecordTest, UnicodeTextBefore7000IsStoredAsUTF16Units) {
    Owned<__KwString> text(MakeUnicodeString(u"a\u0416b"));
    KwParagraph p;
    ASSERT_TRUE(p.setText(text.get()));
    Bytes bytes = Saved(p, 5500);
    // Three units big-endian, counted with the zero byte; the block's range in bytes, marked.
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 10), Hex("0C 0007 0061 0416 0062 00"));
    auto read = RoundTrip(p, 5500);
    EXPECT_TRUE(KwStringIsEqualTo(read->getText(), text.get(), kKwStringOptionExact));
    EXPECT_EQ(RangesOf(*read), (Ranges{{0, 3}}));
}

// Old records: blocks in bytes of the stored text, placed block by block.
TEST_F(ParagraphRecordTest, OldBlocksPastTheTextAreShortenedOrRefused) {
    struct Case {
        const char* record; // after the tag
        KwIOStatus status;
        const char* text;
        Ranges ranges;
    } cases[] = {
        // "abc", one block 0-2, one 2-9 (past the end): shortened to end with the text.
        {"0004 616263 00 0D 00000000 0000 0002 0D 00000000 0002 0007",
         kKwIOStatusNormal,
         "abc",
         {{0, 2}, {2, 3}}},
        // A block starting past the stored bytes fails the paragraph.
        {"0004 616263 00 0D 00000000 0004 0001", kKwIOStatusError, "", {}},
        // No blocks: all the bytes as native text.
        {"0004 616263 00", kKwIOStatusNormal, "abc", {}},
        // An odd UTF-16 byte left over becomes a unit of its own.
        {"0004 004100 00 0D 20000000 0000 0003", kKwIOStatusNormal, "A", {{0, 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.record);
        Bytes bytes = Concat(Bytes{kKwParagraphTag}, Hex(c.record));
        KwIOStatus status;
        auto read = Loaded(bytes, 2400, status);
        EXPECT_EQ(status, c.status);
        if (status != kKwIOStatusNormal)
            continue;
        EXPECT_EQ(TextOf(read->getText()).substr(0, 1), std::string(c.text).substr(0, 1));
        EXPECT_EQ(RangesOf(*read), c.ranges);
    }
}

// From 7000 the blocks are held to the text: gaps closed, overlaps cut, ends inside the text.
TEST_F(ParagraphRecordTest, NewBlocksThatMissOrPassTheTextAreRepaired) {
    struct Case {
        const char* blocks; // index and length pairs, in code units doubled
        Ranges ranges;
    } cases[] = {
        {"0000 0004 0006 0004", {{0, 2}, {2, 5}}}, // a gap at 2-3
        {"0000 0008 0002 0006", {{0, 4}, {4, 5}}}, // the second overlaps the first
        {"0000 0002 0004 FFFE", {{0, 1}, {1, 5}}}, // the last passes the text
        {"0014 0002", {{0, 5}}},                   // a block past the text
        {"0000 0002 0000 0000 0002 0008", {{0, 1}, {1, 1}, {1, 5}}}, // empty between
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.blocks);
        std::string record = "0C 0005 6162636465";
        Bytes ranges = Hex(c.blocks);
        for (size_t i = 0; i < ranges.size(); i += 4) {
            char block[64];
            snprintf(block, sizeof block, " 0D 20000000 %02X%02X %02X%02X", ranges[i],
                     ranges[i + 1], ranges[i + 2], ranges[i + 3]);
            record += block;
        }
        KwIOStatus status;
        auto read = Loaded(Hex(record.c_str()), 7000, status);
        ASSERT_EQ(status, kKwIOStatusNormal);
        EXPECT_EQ(RangesOf(*read), c.ranges);
    }
}

TEST_F(ParagraphRecordTest, EveryTruncationAndFlippedLengthFailsCleanly) {
    std::unique_ptr<KwParagraph> p(MakeParagraph("text", {2, 2}));
    ASSERT_TRUE(p->setListIndex(3) && p->setSpaceBelow(2));
    Owned<__KwString> metadata(MakeString("meta"));
    ASSERT_TRUE(BlockAt(*p, 1)->setMetadata(metadata.get()));
    for (uint32_t version : {2400u, 5500u, 7000u, 8100u}) {
        Bytes whole = Saved(*p, version);
        for (size_t cut = 1; cut < whole.size(); cut++) {
            KwIOStatus status;
            Bytes bytes(whole.begin(), whole.begin() + cut);
            bool attributes = bytes[0] == kKwParagraphWithAttributesTag;
            bytes.erase(bytes.begin());
            BytesReader reader(bytes);
            KwParagraph read;
            status = read.load(reader.handle(), version, attributes);
            EXPECT_NE(status, kKwIOStatusNormal) << version << " cut at " << cut;
        }
        // Every byte flipped in turn: read or refused, never read past the record.
        for (size_t at = 1; at < whole.size(); at++) {
            Bytes bytes = whole;
            bytes[at] ^= 0xFF;
            KwIOStatus status;
            Loaded(bytes, version, status, false);
        }
    }
}

TEST_F(ParagraphRecordTest, AnAttributeBlockShorterThanItsFieldsIsRefused) {
    // Flags ask for a space above (2 bytes) that a length of 2 does not hold.
    Bytes record = Hex("1A 0000 0002 0020 0005 0C");
    BytesReader reader(Bytes(record.begin() + 1, record.end()));
    KwParagraph read;
    EXPECT_EQ(read.load(reader.handle(), 8100, true), kKwIOStatusError);
}

TEST_F(ParagraphRecordTest, ANewerWritersTrailingAttributeFieldsAreSkipped) {
    // Space above, the high flags, then four bytes this reader does not know.
    Bytes record =
        Hex("0001 61 000A 0020 0003 0000 DEADBEEF 0D 20000008 FFFF 00000000 00000002 0C");
    BytesReader reader(record);
    KwParagraph read;
    ASSERT_EQ(read.load(reader.handle(), 8100, true), kKwIOStatusNormal);
    EXPECT_EQ(read.getSpaceAbove(), 3);
    EXPECT_EQ(RangesOf(read), (Ranges{{0, 1}}));
}

TEST_F(ParagraphRecordTest, TextLongerThanAnOldCountCanHoldIsRefused) {
    std::string long_text(65535, 'x');
    std::unique_ptr<KwParagraph> p(MakeParagraph(long_text.c_str()));
    KwIOStatus status;
    Saved(*p, 5500, &status);
    EXPECT_EQ(status, kKwIOStatusError);
    EXPECT_EQ(resultText(), "paragraph too long for this stack file version");
    // One byte less fits the count with its zero byte; 8100 counts in 32 bits.
    std::unique_ptr<KwParagraph> fits(MakeParagraph(long_text.substr(1).c_str()));
    Saved(*fits, 5500);
    auto read = RoundTrip(*p, 8100);
    EXPECT_EQ(read->getLength(), 65535);
}

} // namespace

namespace {

TEST_F(ParagraphRecordTest, StyledTextIsItsTagAndParagraphRecords) {
    KwStyledText empty;
    EXPECT_EQ(WrittenBy([&](KwFileHandle* h) { return empty.save(h, 0, false, 8100); }), Hex("19"));
    KwStyledText styled;
    KwParagraph* first = MakeParagraph("one");
    first->insertAfter(MakeParagraph("two"));
    styled.setParagraphs(first);
    Bytes bytes = WrittenBy([&](KwFileHandle* h) { return styled.save(h, 0, false, 7000); });
    EXPECT_EQ(bytes[0], kKwStyledTextTag);
    // Read back after the tag, up to the next record's tag, which is given back.
    Bytes record(bytes.begin() + 1, bytes.end());
    record.push_back(4);
    BytesReader reader(record);
    KwStyledText read;
    ASSERT_EQ(read.load(reader.handle(), 7000), kKwIOStatusNormal);
    EXPECT_EQ(reader.position(), int64_t(record.size()) - 1);
    KwParagraph* taken = read.takeParagraphs(nullptr);
    EXPECT_EQ(read.getParagraphs(), nullptr) << "the object is left empty";
    ASSERT_NE(taken, nullptr);
    EXPECT_EQ(TextOf(taken->getText()), "one");
    EXPECT_EQ(TextOf(taken->nextParagraph()->getText()), "two");
    EXPECT_EQ(taken->nextParagraph()->nextParagraph(), taken);
    delete taken->nextParagraph();
    delete taken;
}

} // namespace
