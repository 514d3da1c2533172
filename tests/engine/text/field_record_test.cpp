// The field's stack-file record with its per-card text and its extension record: what reads
// back at each version, the version rules, and damaged records.
#include "../stacks/stack_io_test_support.h"
#include "../system/system_test_support.h"
#include "fonts_fixture.h"

#include "objects/font-table.h"
#include "system/object-stream.h"
#include "text/card-data.h"
#include "text/field.h"
#include "text/paragraph.h"

#include <memory>

namespace {

// A field is saved to bytes in memory and loaded into a fresh field, and the two are compared
// through getters or by saving again. Saving writes the record's tag, while loading starts just
// past it and runs until a tag that is not part of the record, so the load helper drops the first
// byte and adds a closing tag. Other tests feed hand-written bytes to a single card's node.
// Filling a field also builds the global font table, which the fixture clears after each test.
constexpr uint32_t kVersions[] = {1300, 2000, 2400, 2700, 5500, 7000, 8000, 8100};

// With part 0 the text of both filled cards is written; a card's id narrows the record to that
// card.
Bytes Saved(KwField& field, uint32_t version, uint32_t part = 0) {
    return WrittenBy(
        [&](KwFileHandle* handle) { return field.save(handle, part, false, version); });
}

// Reads a record written by save (its tag byte skipped) followed by the tag given.
KwIOStatus Load(const Bytes& bytes, KwField& field, uint32_t version, uint8_t next = 4,
                int64_t* r_position = nullptr) {
    Bytes record(bytes.begin() + 1, bytes.end());
    // The loader has to meet a foreign tag to know the record is over, so one byte follows the
    // data.
    record.push_back(next);
    BytesReader reader(record);
    KwIOStatus status = field.load(reader.handle(), version);
    // Counted from the end of the buffer: -1 means the added tag was read and then put back.
    if (r_position != nullptr)
        *r_position = reader.position() - int64_t(record.size());
    return status;
}

struct FieldRecordTest : SystemTest {
    // The font table outlives the field it was built from, so it is emptied before the base
    // fixture goes down.
    void TearDown() override {
        KwLogicalFontTableClear();
        SystemTest::TearDown();
    }
    // A field away from its defaults, with the text of two cards.
    void fill(KwField& field) {
        field.assignId(12);
        field.applyRect(KwRectangleMake(10, 20, 150, 80));
        field.setMargins(6);
        field.setFirstIndent(-4);
        const uint16_t stops[] = {40, 90};
        const uint32_t alignments[] = {2, 1};
        ASSERT_TRUE(field.setTabStops(stops, 2));
        ASSERT_TRUE(field.setTabAlignments(alignments, 2));
        field.setTextDirection(1);
        field.setFlag(true, kKwFieldFlagLockText | kKwFieldFlagHGrid);
        Owned<__KwString> one(MakeString("one\ttab"));
        Owned<__KwString> two(MakeString("two\nlines"));
        ASSERT_TRUE(field.setPlainText(1003, one.get()));
        ASSERT_TRUE(field.setPlainText(1004, two.get()));
        KwLogicalFontTableBuild(&field, 0);
    }
};

TEST_F(FieldRecordTest, AFieldReadsBackAtEveryVersion) {
    for (uint32_t version : kVersions) {
        SCOPED_TRACE(version);
        KwField field;
        fill(field);
        Bytes bytes = Saved(field, version);
        ASSERT_EQ(bytes[0], kKwFieldRecordTag);
        KwField read;
        int64_t left = 0;
        ASSERT_EQ(Load(bytes, read, version, 4, &left), kKwIOStatusNormal);
        EXPECT_EQ(left, -1) << "the next record's tag is given back";
        EXPECT_EQ(read.getId(), 12u);
        EXPECT_EQ(read.getLeftMargin(), 6);
        EXPECT_EQ(read.getFirstIndent(), -4);
        uint16_t count;
        const uint16_t* stops = read.getTabStops(count);
        ASSERT_EQ(count, 2);
        EXPECT_EQ(stops[1], 90);
        // Alignments and direction travel in the extension, from 2700 on. At 2400 the fresh field
        // keeps its own values: no alignments and direction -1.
        bool extended = version >= 2700;
        read.getTabAlignments(count);
        EXPECT_EQ(count, extended ? 2 : 0);
        EXPECT_EQ(read.getTextDirection(), extended ? 1 : -1);
        EXPECT_TRUE(read.getFlag(kKwFieldFlagLockText | kKwFieldFlagHGrid));
        KwStringRef text = nullptr;
        ASSERT_TRUE(read.copyPlainText(1004, text));
        EXPECT_EQ(TextOf(text), "two\nlines");
        KwValueRelease(text);
        ASSERT_TRUE(read.copyPlainText(1003, text));
        EXPECT_EQ(TextOf(text), "one\ttab");
        KwValueRelease(text);
        // Files before 2001 held the rectangle with the focus border around it.
        EXPECT_EQ(read.getRect().width, version < 2001 ? 146 : 150);
        // Before 2001 the field read is 146 wide and the one saved 150, so the byte comparison is
        // left to versions where the rectangle survives.
        if (version >= 2001) {
            EXPECT_EQ(Saved(read, version), bytes) << "what was read writes the same bytes";
        }
    }
}

// Saving for card 1004 renumbers its node to 0, the shared id, and leaves out card 1003. The node
// read is therefore alone in its ring and follows itself.
TEST_F(FieldRecordTest, ACardFilterWritesThatCardsTextAsShared) {
    KwField field;
    fill(field);
    Bytes all = Saved(field, 8100);
    Bytes one = Saved(field, 8100, 1004);
    EXPECT_LT(one.size(), all.size());
    KwField read;
    ASSERT_EQ(Load(one, read, 8100), kKwIOStatusNormal);
    ASSERT_NE(read.getCardDataRing(), nullptr);
    EXPECT_EQ(read.getCardDataRing()->getId(), 0u);
    EXPECT_EQ(read.getCardDataRing()->nextNode(), read.getCardDataRing());
    EXPECT_EQ(TextOf(read.getCardDataRing()->getParagraphs()->getText()), "two");
}

// The nodes of cards 1003 and 1004 are still in the field when it is saved; the shared flag keeps
// them out of the record.
TEST_F(FieldRecordTest, SharedTextWritesOnlyTheSharedNode) {
    KwField field;
    fill(field);
    Owned<__KwString> shared(MakeString("everyone"));
    field.setFlag(true, kKwFieldFlagSharedText);
    ASSERT_TRUE(field.setPlainText(0, shared.get()));
    KwField read;
    ASSERT_EQ(Load(Saved(field, 7000), read, 7000), kKwIOStatusNormal);
    EXPECT_EQ(read.getCardDataRing()->nextNode(), read.getCardDataRing());
    EXPECT_EQ(read.getCardDataRing()->getId(), 0u);
}

// Old files keep a card's text as one string; it becomes a paragraph per non-empty line.
TEST_F(FieldRecordTest, TheStringFormBecomesParagraphs) {
    // Tag 11, the id with the string bit, then a C string with a one-byte prefix.
    Bytes node = Hex("800003EB 09 6F6E650A0A74776F00 0A");
    // 800003EB is the string bit over 3EB, card 1003. The prefix 09 counts "one", two line breaks,
    // "two" and the closing zero: 3 + 2 + 3 + 1. The last 0A lies past the node, and saving does
    // not write it.
    BytesReader reader(node);
    KwField field;
    KwCardData data;
    ASSERT_EQ(data.load(reader.handle(), &field, 2400), kKwIOStatusNormal);
    EXPECT_EQ(data.getId(), 1003u);
    EXPECT_TRUE(data.isStringForm());
    // This has to come before getParagraphs, which turns the string into paragraphs for good.
    EXPECT_EQ(WrittenBy([&](KwFileHandle* h) {
                  return data.save(h, kKwCardDataFieldTag, 0, &field, 2400);
              }),
              Hex("0B 800003EB 09 6F6E650A0A74776F00"))
        << "kept as read until shown";
    KwParagraph* first = data.getParagraphs();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(TextOf(first->getText()), "one");
    EXPECT_EQ(TextOf(first->nextParagraph()->getText()), "two");
    EXPECT_EQ(first->nextParagraph()->nextParagraph(), first);
    EXPECT_FALSE(data.isStringForm());
}

// The type of the control given to load decides that a hilite byte follows the id; on saving the
// tag decides, so no control is needed there.
TEST_F(FieldRecordTest, AButtonsNodeHoldsItsHilite) {
    struct Button : KwCardControl {
        KwObjectTypeCode getType() const override { return kKwObjectTypeButton; }
        KwCardControl* cloneControl() const override { return nullptr; }
    } button;
    BytesReader reader(Hex("000003EB 01"));
    KwCardData data;
    ASSERT_EQ(data.load(reader.handle(), &button, 8100), kKwIOStatusNormal);
    EXPECT_TRUE(data.getHilite());
    EXPECT_EQ(WrittenBy([&](KwFileHandle* h) {
                  return data.save(h, kKwCardDataButtonTag, 0, nullptr, 8100);
              }),
              Hex("09 000003EB 01"));
}

TEST_F(FieldRecordTest, AnotherTagEndsTheRecordAndIsGivenBack) {
    KwField field;
    Bytes bytes = Saved(field, 8100);
    for (uint8_t next : {uint8_t(4), uint8_t(10), uint8_t(15), uint8_t(18)}) {
        KwField read;
        int64_t left = 0;
        ASSERT_EQ(Load(bytes, read, 8100, next, &left), kKwIOStatusNormal) << int(next);
        EXPECT_EQ(left, -1) << int(next);
    }
}

TEST_F(FieldRecordTest, ColumnGridsForceDontWrapOnLoading) {
    KwField field;
    field.setFlag(true, kKwFieldFlagVGrid);
    KwField read;
    ASSERT_EQ(Load(Saved(field, 8100), read, 8100), kKwIOStatusNormal);
    EXPECT_TRUE(read.getFlag(kKwFieldFlagDontWrap));
}

// The cuts run from an empty buffer to one byte short of the whole, and go straight to load, since
// the helper's added tag would fill in for a missing byte. 2400 covers the form without the
// extension, the other two versions the form with it.
TEST_F(FieldRecordTest, EveryTruncationAndFlippedByteFailsCleanly) {
    for (uint32_t version : {2400u, 5500u, 8100u}) {
        KwField field;
        fill(field);
        Bytes whole = Saved(field, version);
        for (size_t cut = 1; cut < whole.size(); cut++) {
            Bytes bytes(whole.begin() + 1, whole.begin() + cut);
            BytesReader reader(bytes);
            KwField read;
            EXPECT_NE(read.load(reader.handle(), version), kKwIOStatusNormal)
                << version << " cut at " << cut;
        }
        // A flipped byte may still make a readable record, as inside a text, so the status is not
        // checked: loading and destroying the field just have to finish. Byte 0 is skipped because
        // the helper drops it.
        for (size_t at = 1; at < whole.size(); at++) {
            Bytes bytes = whole;
            bytes[at] ^= 0xFF;
            KwField read;
            Load(bytes, read, version);
        }
    }
}

} // namespace
