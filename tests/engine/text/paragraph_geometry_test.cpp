// Tests of paragraph geometry: extras from spacing, padding, borders and grids, boxes, indents,
// cell padding, list offsets, heights and the lines at an index or a y.
#include "text_model_fixture.h"

#include "text/line.h"

#include <cmath>
#include <memory>

namespace {

// Checks the numbers that paragraph geometry getters return for a 200-pixel field and a 12-point
// font. Tests set attributes on an open paragraph, lay it out where line positions or widths are
// needed, and compare the results with sums worked out by hand. Some change field or paragraph
// flags step by step, so later expectations rest on the state left by earlier ones.
class ParagraphGeometry : public FontsTest {
  protected:
    void SetUp() override {
        ASSERT_TRUE(KwFontCreate(KwNAME("DejaVu Sans"), 0, 12, font_));
        field_.setFont(font_);
        field_.setContentWidth(200);
    }
    void TearDown() override {
        field_.setParagraphs(nullptr);
        KwFontRelease(font_);
    }

    // The field's only paragraph, open.
    KwParagraph* paragraph(const char* text) {
        KwParagraph* made = MakeParagraph(text);
        made->setOwner(&field_);
        field_.setParagraphs(made);
        // Opened but not laid out, so that a test can set attributes before calling layout.
        made->open(font_);
        return made;
    }

    KwFont* font_ = nullptr;
    TestField field_;
};

TEST_F(ParagraphGeometry, SpacePaddingAndBorderMakeTheTopExtraAndTheBoxes) {
    KwParagraph* p = paragraph("text");
    ASSERT_TRUE(p->setSpaceAbove(10));
    ASSERT_TRUE(p->setPadding(2));
    ASSERT_TRUE(p->setBorderWidth(1));
    ASSERT_TRUE(p->layout(true));
    // Space 10, border 1 and padding 2 add up to 13; the bottom has no space below, so 1 + 2 gives
    // 3.
    EXPECT_EQ(p->getTopExtra(), 13);
    EXPECT_EQ(p->getBottomExtra(), 3);
    KwParagraphBox text = {}, border = {};
    int32_t height = p->getHeight(0);
    p->getBoxes(0, 0, 200, p->getWidth(), height, text, border);
    EXPECT_EQ(text.y, 13);
    // The space above lies outside the border, so the border box starts at 10 and the text 3
    // lower.
    EXPECT_EQ(border.y, 10);
    EXPECT_EQ(text.x, 3); // the border and the padding, which is the cell padding too
    EXPECT_EQ(border.x, 0);
    EXPECT_EQ(border.width, 200);
    EXPECT_EQ(height, 13 + int32_t(std::ceil(p->getLines()->getHeight())) + 3);
}

TEST_F(ParagraphGeometry, ANegativeFirstIndentHangsTheFirstLine) {
    KwParagraph* p = paragraph("aaaa bbbb cccc dddd eeee ffff gggg hhhh iiii jjjj kkkk llll");
    ASSERT_TRUE(p->setFirstIndent(-20));
    ASSERT_TRUE(p->setLeftIndent(30));
    ASSERT_TRUE(p->layout(true));
    // Lines form a ring in which a lone line is its own next line, so this proves that the text
    // wrapped.
    ASSERT_NE(p->getLines()->nextLine(), p->getLines());
    // The first line starts at 30 - 20 = 10, the others at 30.
    EXPECT_EQ(p->getLeftExtra(), 10);
    EXPECT_EQ(p->getLineX(p->getLines()), 10);
    EXPECT_EQ(p->getLineX(p->getLines()->nextLine()), 30);
    float first = 0, other = 0;
    p->getLayoutWidths(first, other);
    // What is left of 200 after each indent: 200 - 10 and 200 - 30.
    EXPECT_EQ(first, 190);
    EXPECT_EQ(other, 170);
}

TEST_F(ParagraphGeometry, CellPaddingComesFromTheMarginUnderTheFieldsGrid) {
    KwParagraph* p = paragraph("a");
    field_.setLeftMargin(8);
    EXPECT_EQ(p->getCellPadding(), 0);
    field_.setFlag(true, kKwFieldFlagVGrid);
    EXPECT_EQ(p->getCellPadding(), 5);
    ASSERT_TRUE(p->setVGrid(true));
    // The paragraph's own vertical grid turns off the padding taken from the field's margin, but
    // explicit padding still counts, as the next step shows.
    EXPECT_EQ(p->getCellPadding(), 0);
    ASSERT_TRUE(p->setPadding(3));
    EXPECT_EQ(p->getCellPadding(), 3);
}

TEST_F(ParagraphGeometry, AListParagraphIndentsByDepthAndStartsAfterItsLabel) {
    KwParagraph* p = paragraph("item");
    ASSERT_TRUE(p->setListStyle(kKwListStyleDecimal));
    ASSERT_TRUE(p->setListDepth(2));
    ASSERT_TRUE(p->layout(true));
    int32_t indent = p->getListIndent();
    // With an indent of 0 both checks below would pass without proving anything.
    ASSERT_GT(indent, 0);
    EXPECT_EQ(p->getLeftExtra(), 2 * indent);
    EXPECT_EQ(p->getLineOffset(200, p->getLines()), indent);
}

TEST_F(ParagraphGeometry, GridParagraphsMergeTheirBorders) {
    KwParagraph* upper = paragraph("up");
    KwParagraph* lower = MakeParagraph("down");
    lower->setOwner(&field_);
    upper->insertAfter(lower);
    // Both flags are cleared first, because each changes which borders are kept.
    field_.setFlag(false, kKwFieldFlagFixedLineHeight | kKwFieldFlagHGrid);
    for (KwParagraph* p : {upper, lower}) {
        ASSERT_TRUE(p->setHGrid(true));
        ASSERT_TRUE(p->setBorderWidth(2));
    }
    // Where the two meet, the upper paragraph gives up its bottom border and the lower keeps 1 of
    // its 2 pixels.
    EXPECT_EQ(upper->getBottomBorder(), 0);
    EXPECT_EQ(lower->getTopBorder(), 1);
    field_.setFlag(true, kKwFieldFlagFixedLineHeight);
    EXPECT_EQ(lower->getTopBorder(), 0);
    field_.setFlag(true, kKwFieldFlagHGrid);
    EXPECT_EQ(upper->getBottomBorder(), 2); // under the field's own grid the upper one keeps it
}

TEST_F(ParagraphGeometry, LinesAtAnIndexAndAtAY) {
    field_.setContentWidth(40);
    KwParagraph* p = paragraph("aaaa bbbb cccc");
    ASSERT_TRUE(p->layout(true));
    KwLine* second = p->getLines()->nextLine();
    ASSERT_NE(second, p->getLines());
    int32_t start = 0, end = 0;
    p->getLineRange(6, start, end);
    // Index 6 falls in "bbbb"; the first line holds "aaaa " with its space, so the second begins
    // at 5.
    EXPECT_EQ(start, 5);
    EXPECT_EQ(p->getLineAtIndex(5), second);
    // An index past the text gives the last line, which the ring reaches as the one before the
    // first.
    EXPECT_EQ(p->getLineAtIndex(1000), p->getLines()->previousLine());
    int32_t height = KwParagraph::getLineHeight(p->getLines(), 0);
    int32_t y = height + 3;
    // y is also an output: it comes back as the distance into the line found, here 3.
    EXPECT_EQ(p->getLineAtY(0, y), second);
    EXPECT_EQ(y, 3);
    EXPECT_EQ(p->getLineBottom(6, 0), 2 * height);
    ASSERT_TRUE(p->setHidden(true));
    EXPECT_EQ(p->getHeight(0), 0);
    y = 0;
    // A hidden paragraph has no height, so even y = 0 finds no line.
    EXPECT_EQ(p->getLineAtY(0, y), nullptr);
}

TEST_F(ParagraphGeometry, ANonWrappingCentredParagraphWiderThanTheFieldShiftsLeft) {
    field_.setFlag(true, kKwFieldFlagDontWrap);
    KwParagraph* p = paragraph("a long line of text that is wider than the field");
    ASSERT_TRUE(p->setTextAlign(1));
    ASSERT_TRUE(p->layout(true));
    int32_t width = p->getWidth();
    // The field is narrowed after layout to 40 less than the paragraph; centring halves the
    // difference, -40 / 2 = -20.
    field_.setContentWidth(width - 40);
    KwParagraphBox text = {}, border = {};
    p->getBoxes(0, 0, width - 40, width, p->getHeight(0), text, border);
    EXPECT_EQ(text.x, -20);
    EXPECT_EQ(border.x, -20);
    int32_t paragraph_width = 0;
    EXPECT_EQ(p->getNoWrapOffset(paragraph_width), -20);
}

} // namespace
