// Tests of paragraph attributes: the record's members and flags, the field's fall-backs, list
// numbering and list labels.
#include "text_model_fixture.h"

#include "text/font.h"

#include <cmath>
#include <memory>

namespace {

// Checks list labels and paragraph attributes from the bottom up: the functions that format a
// number or a bullet, the numbering across a field, and the setters and getters of a single
// paragraph. formatListLabel() is given no number; it depends on the paragraphs before it in the
// field, which is why ListNumbering builds a ring with fill() and reads it with labels(). A
// paragraph keeps its attributes in a record with flags for what is set, and where a flag is
// missing the owner field can supply the value. Setters act on each other, so their order in a
// test matters.
TEST(ListLabels, NumbersInEachStyle) {
    struct Case {
        uint8_t style;
        uint32_t number;
        // Latin labels have no zero digit: 26 is z, 27 aa, 52 az, 702 = 26 + 26 * 26 is zz and 703
        // AAA. Zero has no Latin or Roman form, so only the full stop is left. Roman thousands
        // stop at four, so 5000 reads mmmm. Disc and skip give an empty label, without even the
        // full stop.
        const char* label;
    } cases[] = {
        {kKwListStyleDecimal, 12, "12."},
        {kKwListStyleDecimal, 0, "0."},
        {kKwListStyleUpperRoman, 4, "IV."},
        {kKwListStyleUpperRoman, 1994, "MCMXCIV."},
        {kKwListStyleLowerRoman, 5000, "mmmm."},
        {kKwListStyleLowerRoman, 0, "."},
        {kKwListStyleLowerLatin, 1, "a."},
        {kKwListStyleLowerLatin, 26, "z."},
        {kKwListStyleLowerLatin, 27, "aa."},
        {kKwListStyleLowerLatin, 52, "az."},
        {kKwListStyleLowerLatin, 702, "zz."},
        {kKwListStyleUpperLatin, 703, "AAA."},
        {kKwListStyleUpperLatin, 0, "."},
        {kKwListStyleDisc, 3, ""},
        {kKwListStyleSkip, 3, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.style) << " " << c.number);
        Owned<__KwString> label;
        ASSERT_TRUE(KwListLabelFormat(c.style, c.number, label.out()));
        EXPECT_EQ(TextOf(label.get()), c.label);
    }
    EXPECT_EQ(KwListBulletChar(kKwListStyleDisc, false), 0x2022);
    EXPECT_EQ(KwListBulletChar(kKwListStyleCircle, false), 0x25E6);
    EXPECT_EQ(KwListBulletChar(kKwListStyleSquare, false), 0x25AA);
    EXPECT_EQ(KwListBulletChar(kKwListStyleSquare, true), 149);
}

// A field of paragraphs, each given as list style, depth (from 1) and list index (0 for none).
class ListNumbering : public testing::Test {
  protected:
    struct Row {
        uint8_t style, depth;
        uint16_t index;
    };

    void fill(std::vector<Row> rows) {
        KwParagraph* first = nullptr;
        for (const Row& row : rows) {
            KwParagraph* paragraph = new KwParagraph;
            paragraph->setOwner(&field_);
            if (row.style != kKwListStyleNone) {
                EXPECT_TRUE(paragraph->setListStyle(row.style));
                // Rows count depth from 1, the paragraph from 0.
                EXPECT_TRUE(paragraph->setListDepth(row.depth - 1));
            }
            EXPECT_TRUE(paragraph->setListIndex(row.index));
            // A single paragraph is a ring of its own. The one before the first is the last, so
            // inserting after it appends the row.
            if (first == nullptr)
                first = paragraph;
            else
                first->previousParagraph()->insertAfter(paragraph);
        }
        field_.setParagraphs(first);
    }

    // The number and label of each paragraph, "-" where it has no label.
    std::vector<std::string> labels() {
        std::vector<std::string> labels;
        KwParagraph* first = field_.getParagraphs();
        KwParagraph* paragraph = first;
        do {
            Owned<__KwString> label;
            EXPECT_TRUE(paragraph->formatListLabel(label.out()));
            labels.push_back(KwStringIsEmpty(label.get()) ? "-" : TextOf(label.get()));
            paragraph = paragraph->nextParagraph();
        } while (paragraph != first);
        return labels;
    }

    TestField field_;
};

constexpr uint8_t kDecimal = kKwListStyleDecimal, kSkip = kKwListStyleSkip,
                  kNone = kKwListStyleNone, kLatin = kKwListStyleLowerLatin;

TEST_F(ListNumbering, CountsTheSameStyleAtTheSameDepth) {
    fill({{kDecimal, 1, 0}, {kDecimal, 1, 0}, {kDecimal, 1, 0}});
    EXPECT_EQ(labels(), (std::vector<std::string>{"1.", "2.", "3."}));
}

TEST_F(ListNumbering, SkipsSkipAndDeeperParagraphs) {
    // The skip row takes no number and the Latin rows count on their own, so the last row goes on
    // from 1 with 2.
    fill({{kDecimal, 1, 0}, {kSkip, 1, 0}, {kLatin, 2, 0}, {kLatin, 2, 0}, {kDecimal, 1, 0}});
    EXPECT_EQ(labels(), (std::vector<std::string>{"1.", "-", "a.", "b.", "2."}));
}

TEST_F(ListNumbering, APlainParagraphOrAnotherStyleRestarts) {
    // Both kinds of restart: the third row starts over after the plain one, the last after the
    // Latin one at its own depth.
    fill({{kDecimal, 1, 0}, {kNone, 1, 0}, {kDecimal, 1, 0}, {kLatin, 1, 0}, {kDecimal, 1, 0}});
    EXPECT_EQ(labels(), (std::vector<std::string>{"1.", "-", "1.", "a.", "1."}));
}

TEST_F(ListNumbering, AListIndexContinuesInTheFollowingParagraphs) {
    // An index sets the number of its own row, and the count goes on from it, 5, 6, 7, until the
    // next index, 2, takes over.
    fill({{kDecimal, 1, 5}, {kDecimal, 1, 0}, {kDecimal, 1, 0}, {kDecimal, 1, 2}});
    EXPECT_EQ(labels(), (std::vector<std::string>{"5.", "6.", "7.", "2."}));
}

TEST_F(ListNumbering, TheWalkStopsAtTheFirstParagraph) {
    // The last paragraph of the ring is before the first one, but the count never wraps to it.
    fill({{kDecimal, 1, 0}, {kDecimal, 1, 7}});
    // Wrapping round would count on from the 7 and make the first label 8.
    EXPECT_EQ(labels(), (std::vector<std::string>{"1.", "7."}));
}

TEST(ParagraphAttributes, SpaceAboveAndBelowAreSeparateMembers) {
    KwParagraph paragraph;
    const uint16_t stops[] = {10, 40};
    ASSERT_TRUE(paragraph.setTabStops(stops, 2));
    ASSERT_TRUE(paragraph.setSpaceAbove(32767));
    ASSERT_TRUE(paragraph.setSpaceBelow(5));
    // 300 replaces 32767, the largest signed 16-bit value, and must leave the 5 beside it alone.
    ASSERT_TRUE(paragraph.setSpaceAbove(300));
    EXPECT_EQ(paragraph.getSpaceAbove(), 300);
    EXPECT_EQ(paragraph.getSpaceBelow(), 5);
    uint16_t count;
    bool column_widths;
    const uint16_t* read = paragraph.getTabStops(count, column_widths);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(read[1], 40);
    // The flags are compared exactly: the setters mark their own three members and nothing else.
    EXPECT_EQ(paragraph.getAttributes()->flags(),
              kKwParagraphAttrTabStops | kKwParagraphAttrSpaceAbove | kKwParagraphAttrSpaceBelow);
}

TEST(ParagraphAttributes, ListIndentMakesADiscListAndTakesTheFirstIndentsPlace) {
    KwParagraph paragraph;
    ASSERT_TRUE(paragraph.setFirstIndent(-12));
    EXPECT_EQ(paragraph.getListLabelIndent(), 12);
    // One call does several things: the plain paragraph becomes a disc list at depth 0, the first
    // indent's flag goes, and the sign is dropped, so -30 reads as 30.
    ASSERT_TRUE(paragraph.setListIndent(-30));
    EXPECT_EQ(paragraph.getListStyle(), kKwListStyleDisc);
    EXPECT_EQ(paragraph.getListDepth(), 0);
    EXPECT_FALSE(paragraph.hasAttribute(kKwParagraphAttrFirstIndent));
    EXPECT_EQ(paragraph.getFirstIndent(), 0);
    EXPECT_EQ(paragraph.getListIndent(), 30);
    EXPECT_EQ(paragraph.getListLabelIndent(), 30);
    // A list paragraph keeps its style and depth when the indent changes; a new style keeps the
    // depth of a list paragraph and starts a plain one at the first level.
    ASSERT_TRUE(paragraph.setListDepth(2));
    ASSERT_TRUE(paragraph.setListIndent(20));
    ASSERT_TRUE(paragraph.setListStyle(kKwListStyleUpperRoman));
    EXPECT_EQ(paragraph.getListDepth(), 2);
    ASSERT_TRUE(paragraph.setListStyle(kKwListStyleNone));
    EXPECT_FALSE(paragraph.isListParagraph());
    // A plain paragraph accepts a depth, but the 3 doesn't last: the next list style starts at 0.
    ASSERT_TRUE(paragraph.setListDepth(3));
    ASSERT_TRUE(paragraph.setListStyle(kKwListStyleDecimal));
    EXPECT_EQ(paragraph.getListDepth(), 0);
}

TEST(ParagraphAttributes, AnEmptiedRecordReadsAsNoneAndIsFreedOnRequest) {
    KwParagraph paragraph;
    ASSERT_TRUE(paragraph.setBorderWidth(3));
    ASSERT_TRUE(paragraph.setMetadata(KwSTR("m")));
    paragraph.clearAttributes(kKwParagraphAttrBorderWidth | kKwParagraphAttrMetadata);
    // Clearing the last flags keeps the record, so hasAttributes() tells whether a record exists,
    // not whether something is set in it. freeAttributesIfEmpty() then removes it.
    EXPECT_TRUE(paragraph.hasAttributes());
    EXPECT_EQ(paragraph.getBorderWidth(), 0);
    EXPECT_EQ(TextOf(paragraph.getMetadata()), "");
    paragraph.freeAttributesIfEmpty();
    EXPECT_FALSE(paragraph.hasAttributes());
    // Empty metadata sets nothing.
    ASSERT_TRUE(paragraph.setMetadata(kKwEmptyString));
    EXPECT_FALSE(paragraph.hasAttribute(kKwParagraphAttrMetadata));
}

TEST(ParagraphAttributes, UnsetAttributesFallBackOnTheField) {
    TestField field;
    KwParagraph paragraph;
    paragraph.setOwner(&field);
    field.setFlag(true, 0x400 | kKwFieldFlagHGrid | kKwFieldFlagDontWrap);
    field.setFirstIndent(15);
    const uint16_t field_stops[] = {25};
    ASSERT_TRUE(field.setTabStops(field_stops, 1));
    uint16_t count;
    bool column_widths;
    EXPECT_EQ(paragraph.getTextAlign(), 2);
    EXPECT_TRUE(paragraph.getHGrid());
    EXPECT_TRUE(paragraph.getDontWrap());
    EXPECT_FALSE(paragraph.getVGrid());
    EXPECT_EQ(paragraph.getFirstIndent(), 15);
    EXPECT_EQ(paragraph.getTabStops(count, column_widths)[0], 25);
    EXPECT_FALSE(column_widths);
    // The paragraph's own values win.
    ASSERT_TRUE(paragraph.setTextAlign(1));
    // False has to be stored as a value that is set; taken for unset, it would let the field's
    // true through again.
    ASSERT_TRUE(paragraph.setHGrid(false));
    ASSERT_TRUE(paragraph.setDontWrap(false));
    EXPECT_EQ(paragraph.getTextAlign(), 1);
    EXPECT_FALSE(paragraph.getHGrid());
    EXPECT_FALSE(paragraph.getDontWrap());
    // vGrid forces dontWrap, drops the field's first indent and makes the stops column widths;
    // a list paragraph has no vGrid.
    field.setFlag(true, kKwFieldFlagVGrid);
    // True although the paragraph set false above: vGrid overrides even the paragraph's own value.
    EXPECT_TRUE(paragraph.getDontWrap());
    // The 15 is still set on the field but isn't passed on.
    EXPECT_EQ(paragraph.getFirstIndent(), 0);
    paragraph.getTabStops(count, column_widths);
    EXPECT_TRUE(column_widths);
    ASSERT_TRUE(paragraph.setListStyle(kKwListStyleDisc));
    EXPECT_FALSE(paragraph.getVGrid());
    paragraph.setOwner(nullptr);
}

TEST(ParagraphAttributes, TheDefaultListIndentIsEightSpacesOfTheFieldFont) {
    // This suite has no fixture that starts the fonts, so the test does it.
    StartFonts();
    TestField field;
    KwFont* font;
    ASSERT_TRUE(KwFontCreate(KwNAME("DejaVu Sans"), 0, 12, font));
    field.setFont(font);
    KwParagraph paragraph;
    paragraph.setOwner(&field);
    ASSERT_TRUE(paragraph.setListStyle(kKwListStyleDecimal));
    float space = KwFontMeasureTextFloat(font, KwSTR(" "), KwGAffineTransformMakeIdentity());
    ASSERT_GT(space, 0);
    // Rounded down after multiplying: a space of 3.8 would give 30, where rounding each space
    // first would give 24.
    EXPECT_EQ(paragraph.getListIndent(), int16_t(std::floor(8 * space)));
    paragraph.setOwner(nullptr);
    KwFontRelease(font);
    field.setFont(nullptr);
    StopFonts();
}

TEST(ParagraphAttributes, CopiesOwnTheirArraysAndColoursReadWithoutTheTopByte) {
    KwParagraph source, copy;
    const uint32_t alignments[] = {1, 2};
    ASSERT_TRUE(source.setTabAlignments(alignments, 2));
    ASSERT_TRUE(source.setBackgroundColor(0x123456));
    ASSERT_TRUE(source.setMetadata(KwSTR("kept")));
    ASSERT_TRUE(copy.copyAttributes(source));
    // Emptying and freeing the source's record before reading the copy shows that the copy has
    // arrays and a string of its own.
    source.clearAttributes(kKwParagraphAttrAll);
    source.freeAttributesIfEmpty();
    uint16_t count;
    const uint32_t* read = copy.getTabAlignments(count);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(read[1], 2u);
    uint32_t color;
    ASSERT_TRUE(copy.getBackgroundColor(color));
    EXPECT_EQ(color, 0x123456u);
    // The record keeps the colour with 0xFF in the top byte, and the getter takes it off, which
    // gives 0x123456.
    EXPECT_EQ(copy.getAttributes()->background_color, 0xFF123456u);
    EXPECT_EQ(TextOf(copy.getMetadata()), "kept");
    EXPECT_FALSE(copy.getBorderColor(color));
    // Copying replaces and doesn't merge: a source without a record leaves the copy without one.
    ASSERT_TRUE(copy.copyAttributes(source)); // none
    EXPECT_FALSE(copy.hasAttributes());
}

} // namespace
