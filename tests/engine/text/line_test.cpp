// Tests of line layout: breaking at words, vertical tabs and long words, tab stops and
// segments, alignment offsets, right-to-left mirroring, and lines past 16 bits.
#include "text_model_fixture.h"

#include "text/font.h"
#include "text/line.h"

#include <cmath>
#include <memory>
#include <string>

namespace {

// Lays out one paragraph at a time in a test field and checks the lines, segments and blocks that
// come of it. The field carries the font, width, tab stops, direction and flags, and these must be
// set before layOut(), layOutUnicode() or imageLine() runs; after a later change relayOut() lays
// the same paragraph out again. Lines form a ring, which lineTexts() walks once round, while
// spans() goes from the first line's first segment to its last.
const KwGAffineTransform kIdentity = KwGAffineTransformMakeIdentity();

class Lines : public FontsTest {
  protected:
    void SetUp() override {
        ASSERT_TRUE(KwFontCreate(KwNAME("DejaVu Sans"), 0, 13, font_));
        field_.setFont(font_);
        field_.setContentWidth(1000);
    }
    // The paragraph was opened with the font and has the field as owner, so it goes first and the
    // font is released after it.
    void TearDown() override {
        paragraph_.reset();
        KwFontRelease(font_);
    }

    // A paragraph of the field, open and laid out.
    KwParagraph* layOut(const char* text, std::vector<int32_t> lengths = {}) {
        // This destroys the paragraph laid out before, so its lines, segments and blocks must not
        // be used any more. The lengths, where given, divide the text into blocks.
        paragraph_.reset(MakeParagraph(text, std::move(lengths)));
        paragraph_->setOwner(&field_);
        paragraph_->open(font_);
        EXPECT_TRUE(paragraph_->layout(true));
        return paragraph_.get();
    }
    KwParagraph* layOutUnicode(const std::u16string& text) {
        paragraph_.reset(new KwParagraph);
        Owned<__KwString> string(MakeUnicodeString(text));
        EXPECT_TRUE(paragraph_->setText(string.get()));
        paragraph_->setOwner(&field_);
        paragraph_->open(font_);
        EXPECT_TRUE(paragraph_->layout(true));
        return paragraph_.get();
    }
    void relayOut() { EXPECT_TRUE(paragraph_->layout(true)); }

    // The text of each line.
    std::vector<std::string> lineTexts() const {
        std::vector<std::string> texts;
        // Line ranges are used here as byte offsets, which fits as long as each character is one
        // byte, as in the ASCII texts passed through this helper.
        std::string text = TextOf(paragraph_->getText());
        KwLine* first = paragraph_->getLines();
        KwLine* line = first;
        // The ring has no end mark, so the test for the first line comes after the step; testing
        // up front would visit nothing.
        do {
            int32_t start = 0, length = 0;
            line->getRange(start, length);
            texts.push_back(text.substr(size_t(start), size_t(length)));
            line = line->nextLine();
        } while (line != first);
        return texts;
    }

    // Each segment's [left, right) on the first line.
    std::vector<std::pair<int32_t, int32_t>> spans() const {
        std::vector<std::pair<int32_t, int32_t>> result;
        KwLine* line = paragraph_->getLines();
        for (KwTextSegment* segment = line->getFirstSegment();; segment = segment->nextSegment()) {
            result.emplace_back(segment->getLeft(), segment->getRight());
            if (segment == line->getLastSegment())
                break;
        }
        return result;
    }

    float widthOf(const char* text) {
        return KwFontMeasureTextFloat(font_, KwSTR(text), kIdentity);
    }

    KwFont* font_ = nullptr;
    TestField field_;
    std::unique_ptr<KwParagraph> paragraph_;
};

using Texts = std::vector<std::string>;

TEST_F(Lines, WordsBreakAtTheLastBreakThatFits) {
    struct Case {
        const char* text;
        const char* room; // the line holds this much
        Texts lines;
    } cases[] = {
        {"a b", "a", {"a ", "b"}},
        {"one two three", "one two", {"one two ", "three"}},
        // An overlong word stays whole on its line; the next word starts a new one.
        {"abcdefgh ij", "abc", {"abcdefgh ", "ij"}},
        // Runs of spaces hang after the break.
        {"ab    cd", "ab", {"ab    ", "cd"}},
        {"ab cd", "ab cd", {"ab cd"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Rounded up, because a whole number below the measured width would leave the room text
        // itself too little space. Spaces at the end don't count: with room for "one two", the
        // first line still takes "one two ".
        field_.setContentWidth(int32_t(std::ceil(widthOf(c.room))));
        layOut(c.text);
        EXPECT_EQ(lineTexts(), c.lines);
    }
}

TEST_F(Lines, BreaksCrossBlocksAndVerticalTabsForceThem) {
    field_.setContentWidth(int32_t(std::ceil(widthOf("one tw"))));
    // The break falls in the second block; the space at the first block's end hangs.
    layOut("one two", {4, 3});
    EXPECT_EQ(lineTexts(), (Texts{"one ", "two"}));
    field_.setContentWidth(1000);
    // The blocks are "a" and "b\vcd\v", so the first line crosses from one into the other. The
    // width no longer forces a break; each vertical tab ends its line, and the one at the end
    // leaves an empty third line.
    layOut("ab\vcd\v", {1, 5});
    EXPECT_EQ(lineTexts(), (Texts{"ab\v", "cd\v", ""}));
}

TEST_F(Lines, ChineseBreaksBetweenIdeographsButNotBeforeClosingPunctuation) {
    struct Case {
        // The break belongs before a run of spaces: 'a' and ' ' may part, but not two spaces, nor
        // a space and the 'b' after it. 0x3002 is the ideographic full stop and 0x00A0 the
        // no-break space.
        codepoint_t before, after;
        bool allowed;
    } cases[] = {
        {'a', ' ', true},      {' ', ' ', false},     {'a', 'b', false}, {' ', 'b', false},
        {0x4E00, 0x4E8C, true}, {'a', 0x4E00, true}, {0x4E00, 0x3002, false},
        {'a', 0x00A0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.before << " " << c.after);
        EXPECT_EQ(KwLineBreakAllowed(c.before, c.after), c.allowed);
    }
}

TEST_F(Lines, TabStopsPlaceSegmentsAndRepeatTheirLastInterval) {
    // The last interval, 150 - 100 = 50, goes on after the list, so the fourth segment starts at
    // 200.
    const uint16_t stops[] = {100, 150};
    ASSERT_TRUE(field_.setTabStops(stops, 2));
    KwParagraph* paragraph = layOut("a\tb\tc\td");
    KwLine* line = paragraph->getLines();
    EXPECT_EQ(spans()[1].first, 100);
    EXPECT_EQ(spans()[2].first, 150);
    EXPECT_EQ(spans()[3].first, 200);
    struct Case {
        uint32_t segment;
        // The answer is the next stop after x, but an x exactly on a stop gets one pixel more: 120
        // goes to 150, 150 to 151 and 151 to 200. The first segment has no tab before it and
        // answers 0.
        int32_t x, stop;
    } cases[] = {{0, 70, 0},     {1, 10, 100},   {1, 100, 101}, {1, 120, 150},
                 {1, 150, 151},  {1, 151, 200},  {1, 199, 200}, {1, 200, 201},
                 {2, 260, 300},
                 // far past 16 bits the stops go on in order instead of wrapping round
                 {1, 70010, 70050}, {1, 0x3ffffff0, kKwLineMaxExtent}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.segment << " at " << c.x);
        EXPECT_EQ(line->getTabStop(c.segment, c.x), c.stop);
    }
}

TEST_F(Lines, WithoutStopsTabsFallEveryEightSpaces) {
    // The numbers below rest on a space of 4 pixels: eight make 32, so the stops are at 32 and 64.
    ASSERT_EQ(KwFontMeasureText(font_, KwSTR(" "), kIdentity), 4);
    KwParagraph* paragraph = layOut("a\tb\tc");
    EXPECT_EQ(spans()[1].first, 32);
    EXPECT_EQ(spans()[2].first, 64);
    EXPECT_EQ(paragraph->getLines()->getTabStop(1, 40), 64);
}

TEST_F(Lines, ATabOnTheLastBlockLeavesAnEmptyLastSegment) {
    KwParagraph* paragraph = layOut("ab\t");
    KwLine* line = paragraph->getLines();
    EXPECT_NE(line->getFirstSegment(), line->getLastSegment());
    EXPECT_EQ(line->getLastSegment()->getFirstBlock()->getLength(), 0);
    // The first segment reaches over its tab to the stop at 32, and the last starts and ends
    // there.
    EXPECT_EQ(spans(), (std::vector<std::pair<int32_t, int32_t>>{{0, 32}, {32, 32}}));
}

TEST_F(Lines, AWordPastTheWidthAfterATabMovesToTheNextLine) {
    const uint16_t stops[] = {100};
    ASSERT_TRUE(field_.setTabStops(stops, 1));
    // The tab leads to 100, which leaves 20 pixels; the word needs more and moves whole, while the
    // tab stays behind.
    field_.setContentWidth(120);
    layOut("ab\tlongerword");
    EXPECT_EQ(lineTexts(), (Texts{"ab\t", "longerword"}));
}

class LineImages : public Lines {
  protected:
    // A paragraph of one image block of the width, laid out in 100 pixels.
    KwParagraph* imageLine(uint16_t width) {
        // The block of the earlier paragraph shows the old image, so the paragraph goes before
        // image_ is replaced.
        paragraph_.reset();
        image_ = std::make_unique<TestImage>(width, 10);
        field_.images = {{"pic", image_.get()}};
        field_.setContentWidth(100);
        paragraph_.reset(MakeParagraph("x"));
        paragraph_->setOwner(&field_);
        EXPECT_TRUE(paragraph_->getBlocks()->setImageSource(KwSTR("pic")));
        paragraph_->open(font_);
        relayOut();
        return paragraph_.get();
    }
    std::unique_ptr<TestImage> image_;
};

TEST_F(LineImages, AlignmentShiftsTheLineAndJustifyLaysOutAsLeft) {
    struct Case {
        uint8_t align;
        // A 60 pixel image leaves 40 of the 100: 1 takes half of that, 20, and 2 takes it all.
        int32_t offset;
    } cases[] = {{0, 0}, {1, 20}, {2, 40}, {3, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.align));
        KwParagraph* paragraph = imageLine(60);
        ASSERT_TRUE(paragraph->setTextAlign(c.align));
        // The alignment changed after imageLine() had laid the line out, so the offset needs
        // another layout.
        relayOut();
        EXPECT_EQ(paragraph->getLines()->getWidth(), 60);
        EXPECT_EQ(paragraph->getLines()->getAlignOffset(), c.offset);
    }
}

TEST_F(LineImages, RightToLeftParagraphsMirrorTheirSegments) {
    field_.setTextDirection(1);
    imageLine(40);
    // Mirrored in the 100 pixels, [0, 40) becomes [60, 100).
    EXPECT_EQ(spans(), (std::vector<std::pair<int32_t, int32_t>>{{60, 100}}));
    field_.setTextDirection(0);
    relayOut();
    EXPECT_EQ(spans(), (std::vector<std::pair<int32_t, int32_t>>{{0, 40}}));
}

TEST_F(Lines, MixedDirectionsReorderBlocksForDisplay) {
    // Latin, then Hebrew: the Hebrew run is one block at level 1, drawn after the Latin one.
    KwParagraph* paragraph = layOutUnicode(u"ab \u05D0\u05D1");
    KwBlock* latin = paragraph->getBlocks();
    KwBlock* hebrew = latin->nextBlock();
    ASSERT_NE(latin, hebrew);
    EXPECT_EQ(hebrew->getLevel(), 1);
    EXPECT_EQ(latin->getVisualPosition(), 0);
    EXPECT_EQ(hebrew->getVisualPosition(), 1);
    EXPECT_FLOAT_EQ(hebrew->getX(), latin->getWidth(nullptr));

    // In a right-to-left paragraph the Latin run goes right of the Hebrew one.
    field_.setTextDirection(1);
    layOutUnicode(u"\u05D0\u05D1 ab");
    KwBlock* first = paragraph_->getBlocks();
    // Blocks form a ring, so the one before the first is the last. The paragraph is a new one, so
    // latin and hebrew must not be used from here on.
    KwBlock* last = first->previousBlock();
    // The reverse of the order above: the block that is first in the text has position 1 and the
    // last has 0.
    EXPECT_EQ(first->getVisualPosition(), 1);
    EXPECT_EQ(last->getVisualPosition(), 0);
}

TEST_F(Lines, RelayoutKeepsTheDirtyWidthOfChangedLines) {
    KwParagraph* paragraph = layOut("abc");
    KwLine* line = paragraph->getLines();
    EXPECT_EQ(line->getDirtyWidth(), line->getFloatWidth());
    paragraph->clearDirtyLines();
    float wide = line->getFloatWidth();
    paragraph->setFocusedIndex(3);
    Owned<__KwString> more(MakeString("defgh"));
    ASSERT_EQ(paragraph->insertText(more.get(), 0, 5), 5u);
    relayOut();
    line = paragraph->getLines();
    EXPECT_GT(line->getFloatWidth(), wide);
    EXPECT_EQ(line->getDirtyWidth(), line->getFloatWidth()); // the larger of old and new
    paragraph->clearDirtyLines();
    relayOut(); // nothing changed: stays clean
    EXPECT_EQ(paragraph->getLines()->getDirtyWidth(), 0);
    paragraph->markLinesDirty(0, 1);
    // Marking 0 to 1 is enough to make the line dirty over its whole width.
    EXPECT_EQ(paragraph->getLines()->getDirtyWidth(), paragraph->getLines()->getFloatWidth());
}

TEST_F(Lines, ALineWiderThanSixteenBitsLaysOutInOrder) {
    std::string text;
    for (int i = 0; i < 4000; i++)
        text += "word ";
    const uint16_t stops[] = {100};
    ASSERT_TRUE(field_.setTabStops(stops, 1));
    // Without wrapping, the content width of 1000 no longer breaks the text, and the 20,000
    // characters before the tab share one line.
    field_.setFlag(true, kKwFieldFlagDontWrap);
    layOut((text + "\tend").c_str());
    KwLine* line = paragraph_->getLines();
    EXPECT_GT(line->getWidth(), 65536);
    auto segments = spans();
    ASSERT_EQ(segments.size(), 2u);
    EXPECT_GT(segments[1].first, 65536);
    EXPECT_EQ(segments[1].first, segments[0].second);
    EXPECT_LE(segments[1].first % 100, 1); // at a stop, or one past it when the text ends on it
}

} // namespace
