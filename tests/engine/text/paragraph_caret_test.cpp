// Tests of hit testing, the caret's rectangle, caret movement and deleting by movement.
#include "text_model_fixture.h"

#include "base/text-style.h"
#include "text/line.h"

#include <cmath>
#include <memory>
#include <vector>

namespace {

class ParagraphCaret : public FieldTextTest {
  protected:
    void TearDown() override {
        paragraph_.reset();
        FieldTextTest::TearDown();
    }

    KwParagraph* open(KwStringRef text) {
        paragraph_.reset(new KwParagraph);
        EXPECT_TRUE(paragraph_->setText(text));
        return openMade();
    }
    KwParagraph* open(const char* text) {
        Owned<__KwString> string(MakeString(text));
        return open(string.get());
    }
    // The paragraph made, opened in the field and laid out.
    KwParagraph* openMade() {
        paragraph_->setOwner(&field_);
        paragraph_->open(font_);
        EXPECT_TRUE(paragraph_->layout(true));
        return paragraph_.get();
    }
    std::unique_ptr<KwParagraph> paragraph_;
};

TEST_F(ParagraphCaret, HitTestingAnswersCharactersWordsAndNothingOutsideTheLine) {
    KwParagraph* p = open("hello world");
    int32_t line_width = p->getLines()->getWidth();
    struct Case {
        int32_t x;
        bool word_mode, exact;
        int32_t start, end;
    } cases[] = {
        {-5, false, true, 0, 0},
        {-5, false, false, 0, 0},                 // left of the text is nothing either way
        {line_width + 5, false, true, 0, 0},      // right of it in exact mode too
        {line_width + 5, false, false, 11, 11},   // else the end up to the line's end
        {widthOf("h") + 1, false, true, 1, 2},    // the character under the point
        {widthOf("hello wo"), true, true, 6, 11}, // the word
        {widthOf("hello") + 1, true, true, 5, 5}, // on white space, the empty range there
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << (c.word_mode ? " word" : "") << (c.exact ? " exact" : ""));
        int32_t start = -1, end = -1;
        p->hitTest(c.x, 3, 0, c.word_mode, c.exact, start, end);
        EXPECT_EQ(start, c.start);
        EXPECT_EQ(end, c.end);
    }
}

TEST_F(ParagraphCaret, WordModeOnALinkTakesTheWholeLinkRun) {
    paragraph_.reset(MakeParagraph("go abcd now", {3, 2, 2, 4}));
    for (int n : {1, 2}) {
        KwBlock* block = BlockAt(*paragraph_, n);
        ASSERT_TRUE(block->setTextStyle(kKwTextStylePlain | kKwTextStyleLink));
        ASSERT_TRUE(block->setLinkText(KwSTR("target")));
        ASSERT_TRUE(block->setTextSize(n == 1 ? 12 : 14)); // kept apart by their sizes
    }
    KwParagraph* p = openMade();
    EXPECT_EQ(RangesOf(*p), (Ranges{{0, 3}, {3, 5}, {5, 7}, {7, 11}}));
    int32_t start = 0, end = 0;
    p->hitTest(widthOf("go a"), 3, 0, true, true, start, end);
    EXPECT_EQ(start, 3);
    EXPECT_EQ(end, 7);
}

TEST_F(ParagraphCaret, TheCaretAtAWrappedLinesEndStandsOnTheNextLine) {
    field_.setContentWidth(widthOf("aaaa b"));
    KwParagraph* p = open("aaaa bbbb");
    ASSERT_NE(p->getLines()->nextLine(), p->getLines());
    int32_t height = KwParagraph::getLineHeight(p->getLines(), 0);
    KwParagraphBox caret = {};
    ASSERT_TRUE(p->getCaretRect(caret, 5, 0, false, kKwCaretWhole));
    EXPECT_EQ(caret.y, 1 + height);
    EXPECT_EQ(caret.x, 0);
    EXPECT_EQ(caret.height, height - 2);
    EXPECT_EQ(caret.width, 1);
    ASSERT_TRUE(p->getCaretRect(caret, 9, 0, false, kKwCaretWhole)); // after the text, last line
    EXPECT_EQ(caret.y, 1 + height);
    EXPECT_EQ(caret.x, widthOf("bbbb"));
    KwParagraphBox upper = {}, lower = {};
    ASSERT_TRUE(p->getCaretRect(upper, 2, 0, false, kKwCaretUpper));
    ASSERT_TRUE(p->getCaretRect(lower, 2, 0, false, kKwCaretLower));
    EXPECT_EQ(upper.y, 1);
    EXPECT_EQ(upper.height, (height - 2) / 2);
    EXPECT_EQ(lower.y, 1 + (height - 2) / 2);
}

TEST_F(ParagraphCaret, RangeExtentsAndTheDirtyRectCoverTheLinesTheyTouch) {
    field_.setContentWidth(widthOf("aaaa b"));
    KwParagraph* p = open("aaaa bbbb");
    int32_t start = 2, end = 4, left = 0, right = 0;
    p->getRangeExtents(start, end, left, right);
    EXPECT_EQ(left, widthOf("aa"));
    EXPECT_NEAR(right, widthOf("aaaa"), 1);
    // Into the second line: from its start, and the space at the first line's end not counted.
    start = 2;
    end = 7;
    p->getRangeExtents(start, end, left, right);
    EXPECT_EQ(left, 0);
    EXPECT_NEAR(right, widthOf("aaaa"), 1);
    EXPECT_EQ(start, 2 - 10);
    EXPECT_EQ(end, 7 - 10);

    int32_t height = KwParagraph::getLineHeight(p->getLines(), 0);
    KwParagraphBox dirty = {};
    ASSERT_TRUE(p->getDirtyRect(0, dirty)); // freshly laid out: every line
    EXPECT_EQ(dirty.y, 0);
    EXPECT_EQ(dirty.height, 2 * height);
    p->clearDirtyLines();
    ASSERT_TRUE(p->getDirtyRect(0, dirty));
    EXPECT_LT(dirty.width, 0);
    p->markLinesDirty(6, 6);
    ASSERT_TRUE(p->getDirtyRect(0, dirty));
    EXPECT_EQ(dirty.y, height);
    EXPECT_EQ(dirty.height, height);
    EXPECT_EQ(dirty.width, p->getLines()->nextLine()->getWidth());
}

TEST_F(ParagraphCaret, MovesByGraphemeWordSentenceAndParagraphEdge) {
    KwParagraph* p = open("One two. Three");
    struct Case {
        int32_t from;
        uint8_t code;
        uint8_t answer;
        int32_t to;
    } cases[] = {
        {0, kKwMoveBack, kKwMoveBack, 0}, // answered back, the caret unchanged
        {0, kKwMoveLeft, kKwMoveBack, 0},
        {3, kKwMoveBack, 0, 2},
        {2, kKwMoveRight, 0, 3},
        {14, kKwMoveForward, kKwMoveForward, 14},
        {6, kKwMoveWordBack, 0, 4},
        {4, kKwMoveWordBack, 0, 0},
        {3, kKwMoveWordForward, 0, 7},
        {0, kKwMoveParagraphStart, kKwMoveParagraphStart, 0},
        {5, kKwMoveParagraphStart, 0, 0},
        {14, kKwMoveParagraphEnd, kKwMoveParagraphEnd, 14},
        {14, kKwMoveStart, 0, 0},
        {0, kKwMoveEnd, 0, 14},
        {12, kKwMoveSentenceBack, 0, 9},
        {9, kKwMoveSentenceBack, 0, 0},
        {0, kKwMoveSentenceBack, kKwMoveSentenceBack, 0},
        {2, kKwMoveSentenceForward, 0, 9},
        {14, kKwMoveSentenceForward, kKwMoveSentenceForward, 14},
        {5, 99, 0, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.code) << " from " << c.from);
        p->setFocusedIndex(c.from);
        EXPECT_EQ(p->move(c.code, false), c.answer);
        EXPECT_EQ(p->getFocusedIndex(), c.to);
    }
    p->setFocusedIndex(3);
    p->move(kKwMoveBack, false);
    EXPECT_TRUE(p->getMovedLeft());
    EXPECT_FALSE(p->getCaretAfter());
}

// Latin "ab", Hebrew alef bet (shown bet alef), Latin "cd": the caret positions from left to
// right on the screen are 0, 1, 2 (after "b"), 3, 2 (before "c", the caret before it), 5, 6;
// from right to left 6, 5, 4 (the caret before "c"), 3, 4 (after "b", the caret after), 1, 0.
TEST_F(ParagraphCaret, VisualMovesCrossARightToLeftRunInTheOrderItShows) {
    Owned<__KwString> text(MakeUnicodeString(u"ab\u05D0\u05D1cd"));
    KwParagraph* p = open(text.get());
    ASSERT_EQ(RangesOf(*p), (Ranges{{0, 2}, {2, 4}, {4, 6}}));
    field_.setCursorMovement(kKwCursorMovementVisual);
    auto caret_x = [&] {
        KwParagraphBox caret = {};
        EXPECT_TRUE(p->getCaretRect(caret, -1, 0, false, kKwCaretWhole));
        return caret.x;
    };
    struct Walk {
        uint8_t code;
        int32_t from;
        std::vector<int32_t> indices;
        uint8_t answer_at_edge;
    } walks[] = {
        {kKwMoveRight, 0, {1, 2, 3, 2, 5, 6}, kKwMoveForward},
        {kKwMoveLeft, 6, {5, 4, 3, 4, 1, 0}, kKwMoveBack},
    };
    for (const Walk& walk : walks) {
        SCOPED_TRACE(int(walk.code));
        p->setFocusedIndex(walk.from);
        p->setCaretAfter(walk.code == kKwMoveRight);
        int32_t x = caret_x();
        std::vector<int32_t> indices;
        for (size_t i = 0; i < walk.indices.size(); i++) {
            ASSERT_EQ(p->move(walk.code, false), 0);
            EXPECT_EQ(p->getMovedLeft(), walk.code == kKwMoveLeft);
            indices.push_back(p->getFocusedIndex());
            int32_t next_x = caret_x();
            // Every step goes one character further the same way on the screen.
            if (walk.code == kKwMoveRight)
                EXPECT_GT(next_x, x) << "step " << i;
            else
                EXPECT_LT(next_x, x) << "step " << i;
            x = next_x;
        }
        EXPECT_EQ(indices, walk.indices);
        EXPECT_EQ(p->move(walk.code, false), walk.answer_at_edge);
    }

    // Words: inside the right-to-left run word right goes back a word and word left forward.
    Owned<__KwString> hebrew(MakeUnicodeString(u"\u05D0\u05D1 \u05D2\u05D3"));
    p = open(hebrew.get());
    struct Case {
        int32_t from;
        uint8_t code;
        int32_t to;
    } cases[] = {{5, kKwMoveWordRight, 3}, {0, kKwMoveWordLeft, 2}, {5, kKwMoveLeft, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.code) << " from " << c.from);
        p->setFocusedIndex(c.from);
        p->setCaretAfter(true);
        uint8_t answer = p->move(c.code, false);
        EXPECT_EQ(p->getFocusedIndex(), c.to);
        // At the run's left end, which is the paragraph's end, the field goes on.
        EXPECT_EQ(answer, c.to == c.from ? kKwMoveForward : 0);
    }

    // The default moves logically: right from 2 is 3 whatever the run's direction.
    field_.setCursorMovement(kKwCursorMovementDefault);
    p = open(text.get());
    p->setFocusedIndex(2);
    EXPECT_EQ(p->move(kKwMoveRight, false), 0);
    EXPECT_EQ(p->getFocusedIndex(), 3);
    p->setFocusedIndex(2);
    field_.setCursorMovement(kKwCursorMovementVisual);
    EXPECT_EQ(p->move(kKwMoveRight, true), 0); // logical only
    EXPECT_EQ(p->getFocusedIndex(), 3);
}

// In a right-to-left paragraph its tab segments run from right to left: "ab" then, left of it
// past the tab, "cd". Right from the end of "cd" crosses the tab to the start of "ab", and left
// from there comes back.
TEST_F(ParagraphCaret, VisualMovesCrossSegmentsInTheOrderTheyShow) {
    field_.setTextDirection(1);
    field_.setCursorMovement(kKwCursorMovementVisual);
    KwParagraph* p = open("ab\tcd");
    KwLine* line = p->getLines();
    ASSERT_NE(line->getFirstSegment(), line->getLastSegment());
    ASSERT_GT(line->getFirstSegment()->getLeft(), line->getLastSegment()->getLeft());
    p->setFocusedIndex(5);
    p->setCaretAfter(true);
    KwParagraphBox before = {}, after = {};
    ASSERT_TRUE(p->getCaretRect(before, -1, 0, false, kKwCaretWhole));
    EXPECT_EQ(p->move(kKwMoveRight, false), 0);
    ASSERT_TRUE(p->getCaretRect(after, -1, 0, false, kKwCaretWhole));
    EXPECT_GT(after.x, before.x);
    EXPECT_EQ(p->getFocusedIndex(), 0);
    EXPECT_EQ(p->move(kKwMoveLeft, false), 0);
    EXPECT_EQ(p->getFocusedIndex(), 5);
    ASSERT_TRUE(p->getCaretRect(after, -1, 0, false, kKwCaretWhole));
    EXPECT_EQ(after.x, before.x);
}

TEST_F(ParagraphCaret, DeletingByMovementCopiesWhatWentAndAnswersAtTheEdges) {
    struct Case {
        const char16_t* text;
        int32_t focus;
        uint8_t code;
        int32_t answer;
        const char16_t* left;
        int32_t focus_after;
    } cases[] = {
        {u"abc", 0, kKwDeleteMoveBack, -1, u"abc", 0},
        {u"abc", 3, kKwDeleteMoveForward, 1, u"abc", 3},
        {u"abc", 2, kKwDeleteMoveBack, 0, u"ac", 1},
        {u"abc", 1, kKwDeleteMoveForward, 0, u"ac", 1},
        {u"one two  three", 9, kKwDeleteMoveWordBack, 0, u"one three", 4},
        {u"one two", 3, kKwDeleteMoveWordForward, 0, u"one", 3},
        {u"one two", 2, kKwDeleteMoveToEnd, 0, u"on", 2},
        {u"one two", 5, kKwDeleteMoveToLineStart, 0, u"wo", 0},
        // A letter with two marks loses only the last; a composed letter is decomposed first.
        {u"a\u0323\u0301", 3, kKwDeleteMoveMark, 0, u"a\u0323", 2},
        {u"\u00E9\u0323x", 2, kKwDeleteMoveMark, 0, u"e\u0323x", 2},
        {u"\u00E9\u0323x", 2, kKwDeleteMoveBack, 0, u"x", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.code) << " at " << c.focus);
        Owned<__KwString> text(MakeUnicodeString(c.text));
        KwParagraph* p = open(text.get());
        p->setFocusedIndex(c.focus);
        KwParagraph* deleted = nullptr;
        EXPECT_EQ(p->deleteByMovement(c.code, deleted), c.answer);
        std::unique_ptr<KwParagraph> gone(deleted);
        Owned<__KwString> expected(MakeUnicodeString(c.left));
        EXPECT_TRUE(KwStringIsEqualTo(p->getText(), expected.get(), kKwStringOptionExact));
        EXPECT_EQ(p->getFocusedIndex(), c.focus_after);
        EXPECT_EQ(deleted != nullptr, c.answer == 0);
    }
}

} // namespace
