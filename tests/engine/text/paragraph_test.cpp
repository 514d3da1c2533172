// Tests of paragraphs: inserting, deleting, splitting and joining with their blocks, the limits of
// a paragraph's length, the references a freed paragraph leaves, selection, characters, copies,
// bidirectional levels and visits.
#include "text_model_fixture.h"

#include "memory-internal.h"
#include "objects/object-visitor.h"

#include <memory>

namespace {

// Each paragraph's text from the first, round the ring.
std::vector<std::string> TextsFrom(KwParagraph* first) {
    std::vector<std::string> texts;
    KwParagraph* paragraph = first;
    // The ring has no null end, so the walk stops when it is back at the first paragraph. Testing
    // after the step lets a lone paragraph, which is its own next, give its one text.
    do {
        texts.push_back(TextOf(paragraph->getText()));
        paragraph = paragraph->nextParagraph();
    } while (paragraph != first);
    return texts;
}

// Frees every paragraph of a ring that no field holds.
void FreeRing(KwParagraph* first) {
    // Each delete takes the paragraph after the first out of the ring, so the loop ends once the
    // first is its own next. The first goes last because the condition reads it on each turn.
    while (first->nextParagraph() != first)
        delete first->nextParagraph();
    delete first;
}

TEST(Paragraph, ANewParagraphGetsOneEmptyBlockForTheFirstBlockOperation) {
    KwParagraph paragraph;
    EXPECT_EQ(paragraph.getBlocks(), nullptr);
    // The lookup itself makes the block, so the pointer is null before it and the block found is
    // the head of the list afterwards. The state is compared whole: the changed bit is set and no
    // other.
    KwBlock* found = paragraph.findBlock(0, false, false);
    EXPECT_EQ(found, paragraph.getBlocks());
    EXPECT_EQ(RangesOf(paragraph), (Ranges{{0, 0}}));
    EXPECT_EQ(paragraph.getState(), kKwParagraphBlocksChanged);
}

// Focus 2 lies on a block edge in both cases. With {2, 3} the block ending there grows from [0, 2)
// to [0, 5). With {2, 0, 3} the empty block at 2 takes the text and becomes [2, 5), while the
// styled block before it keeps its length. The focus ends after the inserted text, at 2 + 3 = 5.
TEST(Paragraph, InsertionGrowsTheBlockAtTheFocusOrTheEmptyBlockAfterIt) {
    struct Case {
        const char* name;
        std::vector<int32_t> lengths;
        Ranges after;
    } cases[] = {
        {"bold then plain", {2, 3}, {{0, 5}, {5, 8}}},
        {"an empty block between", {2, 0, 3}, {{0, 2}, {2, 5}, {5, 8}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<KwParagraph> paragraph(MakeParagraph("abcde", c.lengths));
        BlockAt(*paragraph, 0)->setTextStyle(0x57);
        paragraph->setFocusedIndex(2);
        Owned<__KwString> xyz(MakeString("xyz"));
        EXPECT_EQ(paragraph->insertText(xyz.get(), 0, 3), 3u);
        EXPECT_EQ(TextOf(paragraph->getText()), "abxyzcde");
        EXPECT_EQ(RangesOf(*paragraph), c.after);
        EXPECT_EQ(paragraph->getFocusedIndex(), 5);
    }
}

TEST(Paragraph, TextGoesBesideAnImageBlockNeverIntoIt) {
    std::unique_ptr<KwParagraph> paragraph(MakeParagraph("@"));
    ASSERT_TRUE(paragraph->getBlocks()->setImageSource(KwSTR("logo")));
    ASSERT_TRUE(paragraph->getBlocks()->setTextStyle(0x57));
    Owned<__KwString> a(MakeString("a"));
    // The image covers the single unit [0, 1), so index 1 is its far edge and index 0 its near
    // one. The far side is filled first, giving "@a". The second insertion then gives "a@a" and
    // moves the image to [1, 2).
    paragraph->setFocusedIndex(1);
    EXPECT_EQ(paragraph->insertText(a.get(), 0, 1), 1u);
    paragraph->setFocusedIndex(0);
    EXPECT_EQ(paragraph->insertText(a.get(), 0, 1), 1u);
    EXPECT_EQ(TextOf(paragraph->getText()), "a@a");
    EXPECT_EQ(RangesOf(*paragraph), (Ranges{{0, 1}, {1, 2}, {2, 3}}));
    // The neighbours keep the image block's style without its image.
    for (int n : {0, 2}) {
        KwBlock* block = BlockAt(*paragraph, n);
        uint16_t style = 0;
        EXPECT_FALSE(block->isImage());
        EXPECT_TRUE(block->getTextStyle(style));
        EXPECT_EQ(style, 0x57);
    }
    EXPECT_TRUE(BlockAt(*paragraph, 1)->isImage());
}

TEST(Paragraph, LengthLimits) {
    // A paragraph never grows past 0x7ffffffe units, and a join never makes more than 0x7fffffde.
    struct Fit {
        uint32_t length, count, fitting;
    } fits[] = {{5, 3, 3}, {0x7ffffffc, 3, 2}, {0x7ffffffe, 3, 0}, {0x7fffffff, 1, 0}};
    // In the second case only 2 of 3 units fit, as 0x7ffffffc + 2 reaches the limit exactly. The
    // last length is already past the limit and must give 0, where a plain subtraction from the
    // limit would wrap round to a huge count.
    for (const Fit& f : fits) {
        SCOPED_TRACE(f.length);
        EXPECT_EQ(KwParagraphFittingLength(f.length, f.count), f.fitting);
    }
    // 0x7fffffd0 + 0xe is exactly 0x7fffffde and passes; one unit more is refused. The last pair
    // adds up to 0xfffffffc, which is negative as a signed 32-bit number and would pass a signed
    // comparison with the limit.
    EXPECT_TRUE(KwParagraphCanJoin(0x7fffffd0, 0xe));
    EXPECT_FALSE(KwParagraphCanJoin(0x7fffffd0, 0xf));
    EXPECT_FALSE(KwParagraphCanJoin(0x7ffffffe, 0x7ffffffe));
    // A lone paragraph has nothing to join.
    std::unique_ptr<KwParagraph> lone(MakeParagraph("ab"));
    EXPECT_FALSE(lone->join(false));
    EXPECT_EQ(TextOf(lone->getText()), "ab");
    // Inserting nothing changes nothing.
    Owned<__KwString> xyz(MakeString("xyz"));
    // The first call starts at the end of "xyz", so nothing is left to take although 5 units are
    // asked for. The second has a valid start but a count of zero.
    EXPECT_EQ(lone->insertText(xyz.get(), 3, 5), 0u);
    EXPECT_EQ(lone->insertText(xyz.get(), 1, 0), 0u);
    EXPECT_EQ(TextOf(lone->getText()), "ab");
}

TEST(Paragraph, DeletionMovesTheFocusAndLeavesWhatTheModeSays) {
    struct Case {
        KwDeleteMode mode;
        Ranges after;
        bool empty_is_bold;
    } cases[] = {
        {kKwDeleteLeaveNothing, {{0, 1}, {1, 3}}, false},
        {kKwDeleteLeaveDefaultBlock, {{0, 1}, {1, 1}, {1, 3}}, false},
        {kKwDeleteLeaveDeletedStyle, {{0, 1}, {1, 1}, {1, 3}}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.mode));
        // Blocks: [0, 2) plain, [2, 4) bold, [4, 6) plain; [1, 4) goes.
        std::unique_ptr<KwParagraph> paragraph(MakeParagraph("abcdef", {1, 3, 2}));
        // The lengths 1, 3 and 2 make the blocks [0, 1), [1, 4) and [4, 6), so the deleted range
        // is exactly the styled block. What stands at index 1 afterwards therefore depends on the
        // mode alone.
        BlockAt(*paragraph, 1)->setTextStyle(0x57);
        paragraph->setFocusedIndex(5);
        // The focus at 5 is past the range and moves back by its three units to 2. The anchor
        // moves with it, so the selection stays collapsed.
        paragraph->deleteRange(1, 4, c.mode);
        EXPECT_EQ(TextOf(paragraph->getText()), "aef");
        EXPECT_EQ(paragraph->getFocusedIndex(), 2);
        EXPECT_EQ(paragraph->getAnchorIndex(), 2);
        int32_t start, end;
        paragraph->getSelection(start, end);
        EXPECT_EQ(start, 2);
        EXPECT_EQ(end, 2);
        EXPECT_EQ(RangesOf(*paragraph), c.after);
        // Only the modes that leave an empty block have a third one to look at. getTextStyle
        // answers whether a style is set, which tells the deleted block's style from a default
        // block.
        if (c.after.size() == 3) {
            uint16_t style;
            EXPECT_EQ(BlockAt(*paragraph, 1)->getTextStyle(style), c.empty_is_bold);
        }
    }
}

TEST(Paragraph, DeletionCutsABlockThatSpansTheRange) {
    std::unique_ptr<KwParagraph> paragraph(MakeParagraph("abcdef", {6}));
    paragraph->setFocusedIndex(2);
    // One block covers both edges of the range, so it is cut into [0, 1) and a rest that slides
    // down to [1, 4), with the empty block between them. The focus at 2 was inside the deleted
    // text and goes to the start of the range, 1.
    paragraph->deleteRange(1, 3, kKwDeleteLeaveDefaultBlock);
    EXPECT_EQ(TextOf(paragraph->getText()), "adef");
    EXPECT_EQ(RangesOf(*paragraph), (Ranges{{0, 1}, {1, 1}, {1, 4}}));
    EXPECT_EQ(paragraph->getFocusedIndex(), 1);
    // Deleting everything leaves one block; a range past the text does nothing.
    paragraph->deleteRange(0, 4, kKwDeleteLeaveNothing);
    // A paragraph emptied this way still has a block, even in the mode that leaves nothing.
    EXPECT_EQ(RangesOf(*paragraph), (Ranges{{0, 0}}));
    paragraph->deleteRange(0, 1, kKwDeleteLeaveNothing);
    EXPECT_EQ(TextOf(paragraph->getText()), "");
}

TEST(Paragraph, SplitMovesTheTextBlocksAndFocusAndDropsTheListIndex) {
    KwParagraph* first = MakeParagraph("abcdef", {2, 4});
    ASSERT_TRUE(first->setListStyle(kKwListStyleDecimal));
    ASSERT_TRUE(first->setListIndex(4));
    ASSERT_TRUE(first->setLeftIndent(12));
    first->setFocusedIndex(4);
    // The cut falls inside the second block, [2, 6), which leaves [2, 3) behind and gives the new
    // paragraph [0, 3). The focus at 4 belongs to the moved text and becomes 4 - 3 = 1, and the
    // first paragraph's focus goes back to 0. List style and indent are carried over, but the list
    // index stays with the first paragraph alone.
    KwParagraph* second = first->split(3);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(TextsFrom(first), (std::vector<std::string>{"abc", "def"}));
    EXPECT_EQ(RangesOf(*first), (Ranges{{0, 2}, {2, 3}}));
    EXPECT_EQ(RangesOf(*second), (Ranges{{0, 3}}));
    EXPECT_EQ(second->getFocusedIndex(), 1);
    EXPECT_EQ(first->getFocusedIndex(), 0);
    EXPECT_EQ(second->getListIndex(), 0);
    EXPECT_EQ(first->getListIndex(), 4);
    EXPECT_EQ(second->getListStyle(), kKwListStyleDecimal);
    EXPECT_EQ(second->getLeftIndent(), 12);
    FreeRing(first);

    // A line feed at the split point is dropped.
    KwParagraph* with_break = MakeParagraph("ab\ncd");
    with_break->setFocusedIndex(5);
    // The line feed at 2 goes to neither side, so the second paragraph's text begins at old index
    // 3 and the focus at 5, the end of the text, becomes 2. Keeping it would make the block [0,
    // 3).
    KwParagraph* after = with_break->split(2);
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(TextsFrom(with_break), (std::vector<std::string>{"ab", "cd"}));
    EXPECT_EQ(RangesOf(*after), (Ranges{{0, 2}}));
    EXPECT_EQ(after->getFocusedIndex(), 2);
    FreeRing(with_break);
}

TEST(Paragraph, JoinAppendsTheNextParagraphAndTakesItsAttributesWhenEmpty) {
    KwParagraph* first = MakeParagraph("ab");
    // Splitting at the end gives an empty paragraph already linked after the first, which is what
    // join needs. Its text and style are set afterwards.
    KwParagraph* second = first->split(2);
    ASSERT_NE(second, nullptr);
    Owned<__KwString> cd(MakeString("cd"));
    ASSERT_TRUE(second->setText(cd.get()));
    ASSERT_TRUE(second->getBlocks()->setTextStyle(0x57));
    ASSERT_TRUE(first->join(false));
    EXPECT_EQ(TextsFrom(first), (std::vector<std::string>{"abcd"}));
    // The focus stands at the seam, index 2, which was the first paragraph's length before the
    // join.
    EXPECT_EQ(first->getFocusedIndex(), 2);
    EXPECT_EQ(RangesOf(*first), (Ranges{{0, 2}, {2, 4}})); // the empty block of the split went
    // The join has freed the second paragraph, so a single delete is enough here.
    delete first;

    // An empty disc paragraph joined with a plain one (attributes not kept) has none.
    KwParagraph* disc = new KwParagraph;
    ASSERT_TRUE(disc->setListStyle(kKwListStyleDisc));
    KwParagraph* plain = disc->split(0);
    ASSERT_NE(plain, nullptr);
    // The split gave this paragraph the disc style too, so its attributes must be cleared and
    // freed before it can stand for one that has none.
    plain->clearAttributes(kKwParagraphAttrAll);
    plain->freeAttributesIfEmpty();
    ASSERT_TRUE(plain->setText(cd.get()));
    ASSERT_TRUE(disc->join(false));
    EXPECT_FALSE(disc->hasAttributes());
    EXPECT_EQ(TextOf(disc->getText()), "cd");
    delete disc;
}

// A field whose references all point at one paragraph, and the link armed on it.
class FreedParagraphs : public testing::Test {
  protected:
    // The ring becomes "one", "two" and an empty paragraph. The third one stays in place through
    // both tests, so the field still has a paragraph after a join or after two deletions.
    void SetUp() override {
        KwParagraph* first = MakeParagraph("one");
        first->setOwner(&field_);
        ASSERT_NE(first->split(3), nullptr);
        ASSERT_NE(first->nextParagraph()->split(0), nullptr);
        field_.setParagraphs(first);
        second_ = first->nextParagraph();
        Owned<__KwString> two(MakeString("two"));
        second_->setText(two.get());
    }
    // The armed link is global, so it is reset to keep this test's paragraph pointers from
    // reaching the next test.
    void TearDown() override { Kwlinkparagraphs = {}; }

    void pointEverythingAt(KwParagraph* paragraph) {
        field_.setFocusedParagraph(paragraph);
        field_.setTopParagraph(paragraph);
        field_.setSelection(paragraph, paragraph);
        Kwlinkparagraphs.first = Kwlinkparagraphs.last = paragraph;
    }

    // Every reference, read through: a stale one fails under the address sanitizer.
    std::vector<std::string> referencedTexts() {
        std::vector<std::string> texts;
        for (KwParagraph* paragraph :
             {field_.getFocusedParagraph(), field_.getTopParagraph(), field_.getSelectionStart(),
              field_.getSelectionEnd(), Kwlinkparagraphs.first, Kwlinkparagraphs.last})
            texts.push_back(paragraph != nullptr ? TextOf(paragraph->getText()) : "none");
        return texts;
    }

    TestField field_;
    KwParagraph* second_ = nullptr;
};

TEST_F(FreedParagraphs, AJoinMovesEveryReferenceToTheJoinedParagraph) {
    pointEverythingAt(second_);
    ASSERT_TRUE(field_.getParagraphs()->join(false));
    // The second paragraph is gone after the join, so all six references must now lead to the one
    // that took its text.
    EXPECT_EQ(referencedTexts(), std::vector<std::string>(6, "onetwo"));
    EXPECT_EQ(TextsFrom(field_.getParagraphs()), (std::vector<std::string>{"onetwo", ""}));
}

TEST_F(FreedParagraphs, DeletingAParagraphClearsEveryReferenceToIt) {
    // Both pointers are read before the loop starts, and the second paragraph goes first so that
    // the head is still valid on the next turn. Deleting the head also checks that the field moves
    // its list on to the paragraph that remains.
    for (KwParagraph* paragraph : {second_, field_.getParagraphs()}) {
        SCOPED_TRACE(TextOf(paragraph->getText()));
        pointEverythingAt(paragraph);
        delete paragraph;
        EXPECT_EQ(referencedTexts(), std::vector<std::string>(6, "none"));
    }
    EXPECT_EQ(TextsFrom(field_.getParagraphs()), (std::vector<std::string>{""}));
}

TEST(Paragraph, PastingTextWithBreaksSplitsAtEach) {
    KwParagraph* first = MakeParagraph("[]");
    first->setFocusedIndex(1);
    Owned<__KwString> pasted(MakeUnicodeString(u"ab\ncd\u2029ef"));
    bool ok = false;
    // Both the line feed and U+2029 break the text, which makes three paragraphs. The "]" that
    // followed the focus goes to the end of the last one, and the caret stands before it, after
    // "ef", at 2.
    EXPECT_TRUE(first->insertParagraphText(pasted.get(), ok));
    EXPECT_TRUE(ok);
    EXPECT_EQ(TextsFrom(first), (std::vector<std::string>{"[ab", "cd", "ef]"}));
    KwParagraph* last = first->previousParagraph();
    EXPECT_EQ(last->getFocusedIndex(), 2);
    int32_t start, end;
    last->getSelection(start, end);
    EXPECT_EQ(start, 2);
    EXPECT_EQ(first->getFocusedIndex(), 0);
    FreeRing(first);

    std::unique_ptr<KwParagraph> single(MakeParagraph("[]"));
    single->setFocusedIndex(1);
    Owned<__KwString> word(MakeString("ab"));
    // The answer tells whether the text had breaks and so added paragraphs, not whether it went
    // in; success is reported through ok. Here the word goes in at index 1 and the focus moves to
    // 1 + 2 = 3.
    EXPECT_FALSE(single->insertParagraphText(word.get(), ok));
    EXPECT_EQ(TextOf(single->getText()), "[ab]");
    EXPECT_EQ(single->getFocusedIndex(), 3);
}

TEST(Paragraph, CopyRangeKeepsTheStylesOfThePiece) {
    std::unique_ptr<KwParagraph> paragraph(MakeParagraph("abcdef", {2, 2, 2}));
    BlockAt(*paragraph, 1)->setTextStyle(0x57);
    // The blocks [0, 2), [2, 4) and [4, 6) are clipped to [1, 2), [2, 4) and [4, 5), then counted
    // from the piece's own start. The piece is not linked into the source's ring, so it can be
    // freed separately.
    std::unique_ptr<KwParagraph> piece(paragraph->copyRange(1, 5));
    ASSERT_NE(piece, nullptr);
    EXPECT_TRUE(piece->isLone());
    EXPECT_EQ(TextOf(piece->getText()), "bcde");
    EXPECT_EQ(RangesOf(*piece), (Ranges{{0, 1}, {1, 3}, {3, 4}}));
    uint16_t style;
    EXPECT_TRUE(BlockAt(*piece, 1)->getTextStyle(style));
    EXPECT_EQ(TextOf(paragraph->getText()), "abcdef");
}

TEST(Paragraph, CloseMergesEqualNeighbours) {
    std::unique_ptr<KwParagraph> paragraph(MakeParagraph("abcdef", {2, 2, 2}));
    BlockAt(*paragraph, 2)->setFlagged(true);
    paragraph->open(nullptr);
    // The merge happens on closing. The first two blocks have equal properties and become [0, 4),
    // while the last differs by its flag.
    paragraph->close();
    EXPECT_EQ(RangesOf(*paragraph), (Ranges{{0, 4}, {4, 6}})); // flagged text stays apart
}

TEST(Paragraph, SelectionStates) {
    std::unique_ptr<KwParagraph> paragraph(MakeParagraph("abcdef"));
    struct Case {
        int32_t start, end;
        bool from_start, to_end;
        int32_t read_start, read_end;
        bool selected;
    } cases[] = {
        {2, 4, false, false, 2, 4, true},
        {3, 3, false, false, 3, 3, false},
        {kKwNoIndex, 4, true, false, kKwNoIndex, 4, true},
        {1, 2, true, true, 0, 6, true},
    };
    // One paragraph serves all the cases, so each call must also replace the bits of the one
    // before. A crossing bit counts as a selection even when the start is kKwNoIndex, and with
    // both bits set the given 1 and 2 give way to the whole text, 0 to 6.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << "," << c.end);
        paragraph->setSelection(c.start, c.end, c.from_start, c.to_end);
        int32_t start, end;
        paragraph->getSelection(start, end);
        EXPECT_EQ(start, c.read_start);
        EXPECT_EQ(end, c.read_end);
        EXPECT_EQ(paragraph->isSelected(), c.selected);
    }
    paragraph->setSelection(1, 3, false, false);
    EXPECT_EQ(paragraph->getFocusedIndex(), 3);
    // The swap puts the anchor at the later end, 3. The deletion must still remove [1, 3),
    // whichever end the anchor is on.
    paragraph->swapAnchor();
    EXPECT_EQ(paragraph->getAnchorIndex(), 3);
    paragraph->deleteSelection();
    EXPECT_EQ(TextOf(paragraph->getText()), "adef");
    EXPECT_FALSE(paragraph->isSelected());
    paragraph->selectAll(true);
    EXPECT_TRUE(paragraph->selectionCrosses());
}

TEST(Paragraph, CharacterStepsKeepSurrogatePairsWhole) {
    std::unique_ptr<KwParagraph> paragraph(new KwParagraph);
    Owned<__KwString> text(MakeUnicodeString(u"a\U0001F600e\u0301"));
    ASSERT_TRUE(paragraph->setText(text.get()));
    // The units are "a" at 0, the surrogate pair at 1 and 2, "e" at 3 and the accent at 4. A step
    // from 1 must land on 3, since 2 would be inside the pair. Steps past either end stay where
    // they are.
    EXPECT_EQ(paragraph->nextCharIndex(1), 3);
    EXPECT_EQ(paragraph->prevCharIndex(3), 1);
    EXPECT_EQ(paragraph->nextCharIndex(5), 5);
    EXPECT_EQ(paragraph->prevCharIndex(0), 0);
    EXPECT_EQ(paragraph->codepointAt(1), 0x1F600u);
    EXPECT_EQ(paragraph->nextGraphemeBoundary(3), 5); // e and its accent
    EXPECT_EQ(paragraph->prevGraphemeBoundary(5), 3);
    EXPECT_EQ(paragraph->prevGraphemeBoundary(0), 0);
}

TEST(Paragraph, WordBoundaries) {
    std::unique_ptr<KwParagraph> paragraph(MakeParagraph("one two, three"));
    struct Case {
        int32_t index, next, previous;
    } cases[] = {{0, 3, 0}, {1, 3, 0}, {3, 4, 0}, {5, 7, 4}, {9, 14, 8}, {14, 14, 9}};
    // The words cover [0, 3), [4, 7) and [9, 14). Spaces are stops of their own: from 3 the next
    // boundary is 4, and back from 9 it is 8. From inside "two", at 5, the boundaries are its own
    // edges, 7 and 4.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(paragraph->nextWordBoundary(c.index), c.next);
        EXPECT_EQ(paragraph->prevWordBoundary(c.index), c.previous);
    }
}

TEST(Paragraph, FlaggedRangesJoinNeighboursAndCountCharacters) {
    // "ab " plain, "xe" + combining acute flagged, an empty block, "y" flagged, " " plain, "zz"
    // flagged: two runs, the accent inside the first one's second character.
    std::unique_ptr<KwParagraph> paragraph(new KwParagraph);
    Owned<__KwString> text(MakeUnicodeString(u"ab xe\u0301y zz"));
    ASSERT_TRUE(paragraph->setText(text.get()));
    KwBlock* block = paragraph->getBlocks();
    // Each split returns the later piece, which the next one cuts, so the positions must not go
    // down. Cutting at 6 twice leaves the empty block [6, 6) between the flagged ones.
    for (int32_t at : {3, 6, 6, 7, 8})
        ASSERT_NE(block = block->split(at), nullptr);
    ASSERT_EQ(RangesOf(*paragraph), (Ranges{{0, 3}, {3, 6}, {6, 6}, {6, 7}, {7, 8}, {8, 10}}));
    for (int n : {1, 3, 5})
        BlockAt(*paragraph, n)->setFlagged(true);
    using Pairs = std::vector<std::pair<int32_t, int32_t>>;
    // The pairs count characters from 1 with both ends included, and the accent is not counted.
    // "x" is the 4th character, the accented "e" the 5th and "y" the 6th, giving {4, 6}; "zz"
    // gives {8, 9}. The offset is added to both ends. Clipping to units [4, 9) drops "x" and the
    // last "z", but the count still runs from the paragraph's start, giving {5, 6} and {8, 8}.
    struct Case {
        int32_t start, end, offset;
        Pairs pairs;
    } cases[] = {
        {0, 10, 0, {{4, 6}, {8, 9}}},
        {0, 10, 20, {{24, 26}, {28, 29}}},
        {4, 9, 0, {{5, 6}, {8, 8}}}, // clipped to the range
        {0, 3, 0, {}},
        {7, 8, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << "," << c.end);
        Pairs pairs;
        ASSERT_TRUE(paragraph->getFlaggedRanges(c.start, c.end, c.offset, pairs));
        EXPECT_EQ(pairs, c.pairs);
    }
}

TEST(Paragraph, LevelsSplitTheBlocksAtDirectionRuns) {
    TestField field;
    std::unique_ptr<KwParagraph> paragraph(new KwParagraph);
    paragraph->setOwner(&field);
    Owned<__KwString> text(MakeUnicodeString(u"ab \u05d0\u05d1 cd"));
    ASSERT_TRUE(paragraph->setText(text.get()));
    field.setTextDirection(0);
    // The single block is cut where the level changes. The Hebrew letters at [3, 5) get the odd
    // level 1, which means right to left. The spaces on both sides stand between opposite
    // directions and take the base level 0, so they stay with the Latin text.
    ASSERT_TRUE(paragraph->computeLevels());
    EXPECT_EQ(RangesOf(*paragraph), (Ranges{{0, 3}, {3, 5}, {5, 8}}));
    EXPECT_EQ(BlockAt(*paragraph, 0)->getLevel(), 0);
    EXPECT_EQ(BlockAt(*paragraph, 1)->getLevel(), 1);
    EXPECT_EQ(BlockAt(*paragraph, 2)->getLevel(), 0);
    paragraph->setOwner(nullptr);
}

// Records the visit's order: "p" for the paragraph, the block's start and length for each block.
class OrderVisitor : public KwObjectVisitor {
  public:
    bool OnParagraph(KwParagraph*) override {
        order += "p ";
        return true;
    }
    bool OnBlock(KwBlock*, uint32_t start, uint32_t length) override {
        order += std::to_string(start) + "+" + std::to_string(length) + " ";
        // The block is recorded before the answer is given, so the block that stops the visit
        // still shows in the order.
        return start < stop_at;
    }
    std::string order;
    uint32_t stop_at = 100;
};

TEST(Paragraph, VisitsTheParagraphBeforeOrAfterItsBlocks) {
    std::unique_ptr<KwParagraph> paragraph(MakeParagraph("abcd", {1, 3}));
    OrderVisitor pre, post, stopped;
    EXPECT_TRUE(paragraph->visit(pre, 0));
    EXPECT_TRUE(paragraph->visit(post, kKwVisitPostOrder));
    // With a limit of 0 the first block already stops the visit. The paragraph would come last in
    // post-order, so its "p" must be missing.
    stopped.stop_at = 0;
    EXPECT_FALSE(paragraph->visit(stopped, kKwVisitPostOrder));
    EXPECT_EQ(pre.order, "p 0+1 1+3 ");
    EXPECT_EQ(post.order, "0+1 1+3 p ");
    EXPECT_EQ(stopped.order, "0+1 ");
}

} // namespace

namespace {

// The blocks cover the text in order, without gaps or overlaps.
bool BlocksCoverText(const KwParagraph& paragraph) {
    int32_t at = 0;
    for (auto [index, end] : RangesOf(paragraph)) {
        // Each block must begin where the one before ended. Empty blocks such as [2, 2) are
        // allowed; only an end before its start is refused.
        if (index != at || end < index)
            return false;
        at = end;
    }
    return at == paragraph.getLength();
}

// Each edit of the text runs with the n-th foundation allocation failing, for every n that the
// edit reaches: a failed edit answers so and leaves the blocks covering the text, and the text as
// it was, except that a paste keeps the pieces it inserted before it stopped.
TEST(Paragraph, EditsThatRunOutOfMemoryLeaveThePiecesWhole) {
    struct Case {
        const char* name;
        bool (*edit)(KwParagraph* paragraph);
        // Cleared only for the paste, whose text is not compared after a failure.
        bool all_or_nothing = true;
    } cases[] = {
        {"split", [](KwParagraph* p) { return p->split(2) != nullptr; }},
        {"join", [](KwParagraph* p) { return p->join(false); }},
        {"insert",
         [](KwParagraph* p) {
             Owned<__KwString> text(MakeString("wxyz"));
             // The string is made after the failure is armed, so its own allocation may be the one
             // that fails. That counts as a failed edit, and the paragraph must be untouched.
             return text.get() != nullptr && p->insertText(text.get(), 0, 4) == 4;
         }},
        {"paste",
         [](KwParagraph* p) {
             Owned<__KwString> text(MakeString("wx\nyz"));
             bool ok = false;
             // Both answers are needed: the returned one says that the text was split, and ok that
             // all of it went in.
             return text.get() != nullptr && p->insertParagraphText(text.get(), ok) && ok;
         },
         false},
        {"copy",
         [](KwParagraph* p) {
             std::unique_ptr<KwParagraph> copy(p->copyRange(1, 3));
             return copy != nullptr;
         }},
        {"metadata",
         [](KwParagraph* p) {
             Owned<__KwString> text(MakeString("a note of its own"));
             return text.get() != nullptr && p->setMetadata(text.get());
         }},
    };
    for (const Case& c : cases) {
        // There is no upper bound on n. The loop ends at the first n that the edit finishes
        // without reaching, and each round builds new paragraphs because the last edit may have
        // changed them.
        for (uint32_t n = 1;; n++) {
            SCOPED_TRACE(testing::Message() << c.name << " failing allocation " << n);
            KwParagraph* first = MakeParagraph("abcd", {1, 3});
            KwParagraph* second = first->split(4);
            ASSERT_NE(second, nullptr);
            Owned<__KwString> ef(MakeString("ef"));
            ASSERT_TRUE(second->setText(ef.get()));
            first->setFocusedIndex(1);
            // Armed only after the paragraphs are built, so that the count starts with the edit's
            // own allocations.
            KwMemoryFailAllocation(n);
            bool done = c.edit(first);
            // Disarmed before anything else runs, so that a failure the edit did not reach cannot
            // strike the checks below.
            bool failure_reached = KwMemoryDisarmFailure();
            KwErrorRef error = nullptr;
            // A failed edit may leave an error pending; it is taken and released here so that it
            // does not carry over into the next round.
            if (KwErrorCatch(error))
                KwValueRelease(error);
            KwParagraph* paragraph = first;
            // The whole ring is checked, since a split or a paste may have added paragraphs before
            // it stopped.
            do {
                EXPECT_TRUE(BlocksCoverText(*paragraph));
                paragraph = paragraph->nextParagraph();
            } while (paragraph != first);
            // An edit may get through a failed allocation and still answer that it is done, so the
            // old texts are expected only when it reports failure.
            if (!done && c.all_or_nothing) {
                EXPECT_EQ(TextsFrom(first), (std::vector<std::string>{"abcd", "ef"}));
            }
            FreeRing(first);
            if (!failure_reached) {
                EXPECT_TRUE(done);
                break;
            }
        }
    }
}

} // namespace
