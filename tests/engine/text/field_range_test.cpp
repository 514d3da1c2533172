// Ranges of a field's text: which paragraphs and blocks a range reaches, writes that split blocks
// at its edges, replacing a range by paragraphs, and styled arrays out and back in.
#include "text_forms_fixture.h"

#include "base/text-style.h"
#include "exec/exec-context.h"
#include "text/field-range.h"
#include "text/ring-walk.h"

#include "foundation-array-key.h"
#include "memory-internal.h"

#include <string>
#include <vector>

namespace {

constexpr uint16_t kUnderlined = kKwTextStylePlain | kKwTextStyleUnderline;

class FieldRangeTest : public TextFormsTest {
  protected:
    // The texts of the paragraphs the range touches, with each one's relative range.
    std::vector<std::string> touched(int32_t start, int32_t finish) {
        std::vector<std::string> seen;
        KwFieldRangeVisitParagraphs(field_, 0, start, finish,
                                    [&](KwParagraph& paragraph, int32_t from, int32_t to) {
                                        seen.push_back(TextOf(paragraph.getText()) + "[" +
                                                       std::to_string(from) + "," +
                                                       std::to_string(to) + ")");
                                        return true;
                                    });
        return seen;
    }
    void setStyled(int32_t start, int32_t finish, bool on) {
        KwFieldRangeSetBlocks(ctxt_, field_, false, 0, start, finish, [on](KwBlock& block) {
            if (on)
                block.setTextStyle(kUnderlined);
            else
                block.clearTextStyle();
        });
    }
    KwExecContext ctxt_{nullptr, nullptr, nullptr};
};

TEST_F(FieldRangeTest, ARangeReachesTheParagraphsItsPositionsFallIn) {
    setText("ab\ncd");
    struct Case {
        int32_t start, finish;
        std::vector<std::string> touched;
    } cases[] = {
        {0, 2, {"ab[0,2)"}},
        {0, 3, {"ab[0,3)"}},         // just after the break: still the first line only
        {0, 4, {"ab[0,4)", "cd[0,1)"}},
        {2, 3, {"ab[2,3)"}},         // starting at the break belongs to the first
        {3, 5, {"cd[0,2)"}},
        {10, 12, {"cd[2,2)"}},       // past the end: the end of the last paragraph
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.start) + "," + std::to_string(c.finish));
        EXPECT_EQ(touched(c.start, c.finish), c.touched);
    }
    EXPECT_EQ(field_.countChars(), 6);
}

// Items as (has a value, value); 0 stands for no value in the table.
TEST(RangeReading, AValueAndNoValueDifferUnlessADefaultStandsIn) {
    const int kDefault = 7;
    struct Case {
        std::vector<int> items;
        bool with_default;
        bool mixed;
        bool has;
        int value;
    } cases[] = {
        {{3, 3, 3}, false, false, true, 3},
        {{0, 0}, false, false, false, 0},
        {{0, 3}, false, true, false, 0},
        {{3, 0}, false, true, true, 3},
        {{0, 7}, true, false, true, 7},  // the missing side counts as the default
        {{7, 0, 7}, true, false, true, 7},
        {{0, 3}, true, true, true, 7},
        {{3, 4, 3}, false, true, true, 3}, // the first difference ends it: the first one's kept
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.items));
        KwRangeReading<int> reading(c.with_default ? &kDefault : nullptr);
        for (int item : c.items)
            if (!reading.fold(item != 0, item, [](int a, int b) { return a == b; }))
                break;
        EXPECT_EQ(reading.isMixed(), c.mixed);
        EXPECT_EQ(reading.hasValue(), c.has);
        if (c.has) {
            EXPECT_EQ(reading.value(), c.value);
        }
    }
}

TEST_F(FieldRangeTest, AStyleOnPartOfABlockSplitsItAndAResetLeavesBlocksThatMergeAgain) {
    setText("abcdefg");
    setStyled(2, 5, true);
    KwParagraph* p = paragraph(0);
    EXPECT_EQ(RangesOf(*p), (Ranges{{0, 2}, {2, 5}, {5, 7}}));
    uint16_t style = 0;
    EXPECT_TRUE(BlockAt(*p, 1)->getTextStyle(style));
    EXPECT_EQ(style, kUnderlined);
    EXPECT_FALSE(BlockAt(*p, 0)->getTextStyle(style));
    setStyled(2, 5, false);
    p->mergeBlocks();
    EXPECT_EQ(RangesOf(*p), (Ranges{{0, 7}}));
}

TEST_F(FieldRangeTest, AWriteAcrossParagraphsStopsAtTheRangesEnd) {
    setText("ab\ncd\nef");
    setStyled(1, 4, true);
    EXPECT_EQ(RangesOf(*paragraph(0)), (Ranges{{0, 1}, {1, 2}}));
    EXPECT_EQ(RangesOf(*paragraph(1)), (Ranges{{0, 1}, {1, 2}}));
    EXPECT_EQ(RangesOf(*paragraph(2)), (Ranges{{0, 2}}));
}

TEST_F(FieldRangeTest, ParagraphsReplaceARangeJoiningTheTextAroundIt) {
    setText("abcd\nef");
    Owned<__KwString> incoming(MakeString("X\nY"));
    field_.setParagraphsInRange(KwParagraphsFromText(&field_, incoming.get()), 0, 1, 3, false);
    EXPECT_EQ(ParagraphTexts(field_.getParagraphs()), "aX|Yd|ef");
    Owned<__KwString> one(MakeString("Z"));
    field_.setParagraphsInRange(KwParagraphsFromText(&field_, one.get()), 0, 2, 2, false);
    EXPECT_EQ(ParagraphTexts(field_.getParagraphs()), "aXZ|Yd|ef");
    Owned<__KwString> all(MakeString("new"));
    field_.setParagraphsInRange(KwParagraphsFromText(&field_, all.get()), 0, kKwWholeText,
                                kKwWholeText, false);
    EXPECT_EQ(ParagraphTexts(field_.getParagraphs()), "new");
}

// A styled array read back gives the same paragraphs, runs and attributes; only "hidden" is lost.
TEST_F(FieldRangeTest, AStyledArrayRoundTripKeepsEverythingButHidden) {
    setText("plain bold\nright");
    setStyled(6, 10, true);
    ASSERT_TRUE(paragraph(1)->setTextAlign(2));
    ASSERT_TRUE(paragraph(1)->setHidden(true));
    Owned<__KwArray> exported;
    ASSERT_TRUE(field_.exportStyledArrayOfCard(0, 0, kKwNoIndex, false, false, exported.out()));
    KwParagraph* imported = nullptr;
    ASSERT_TRUE(field_.importStyledArray(ctxt_, exported.get(), imported));
    ASSERT_NE(imported, nullptr);
    EXPECT_EQ(ParagraphTexts(imported), "plain bold|right");
    EXPECT_EQ(RangesOf(*imported), (Ranges{{0, 6}, {6, 10}}));
    uint16_t style = 0;
    EXPECT_TRUE(BlockAt(*imported, 1)->getTextStyle(style));
    EXPECT_EQ(style, kUnderlined);
    KwParagraph* second = imported->nextParagraph();
    EXPECT_TRUE(second->hasAttribute(kKwParagraphAttrTextAlign));
    EXPECT_EQ(second->getTextAlign(), 2);
    EXPECT_FALSE(second->isHidden());
    KwDeleteRing(imported);
}

// The paragraphs' texts and each one's block ranges.
std::string ShapeOf(KwParagraph* first) {
    std::string shape = ParagraphTexts(first);
    KwForEachInRing(first, [&](KwParagraph* paragraph) {
        for (const auto& [from, to] : RangesOf(*paragraph))
            shape += " " + std::to_string(from) + "-" + std::to_string(to);
    });
    return shape;
}

// A styled array of one paragraph whose second run's text is a number its element holds in
// place: reading it makes the number's value, which can run out of memory.
KwArrayRef RunsWithAHeldNumber() {
    KwArrayRef first = nullptr, second = nullptr, runs = nullptr, paragraph = nullptr,
               text = nullptr;
    Owned<__KwString> letter(MakeString("a"));
    const char_t* key = reinterpret_cast<const char_t*>("text");
    EXPECT_TRUE(KwArrayCreateMutable(first) && KwArrayCreateMutable(second) &&
                KwArrayCreateMutable(runs) && KwArrayCreateMutable(paragraph) &&
                KwArrayCreateMutable(text));
    EXPECT_TRUE(KwArrayStoreValue(first, false, KwNAME("text"), letter.get()));
    EXPECT_TRUE(KwArrayStoreRealWithNativeKey(second, false, key, 4,
                                              KwArrayPrefetchNativeKey(second, key, 4), 12));
    EXPECT_TRUE(KwArrayStoreValueAtIndex(runs, 1, first) && KwArrayStoreValueAtIndex(runs, 2, second));
    EXPECT_TRUE(KwArrayStoreValue(paragraph, false, KwNAME("runs"), runs));
    EXPECT_TRUE(KwArrayStoreValueAtIndex(text, 1, paragraph));
    for (KwArrayRef held : {first, second, runs, paragraph})
        KwValueRelease(held);
    return text;
}

// With each allocation of the import failing in turn, the import gives the whole text or
// reports the failure: an element that could not be read is never taken for an absent one,
// which dropped a paragraph or a run, or for a value that is not a styled array at all.
TEST_F(FieldRangeTest, AStyledArrayImportThatRunsOutOfMemoryFailsWhole) {
    setText("one\ntwo bold\nthree");
    setStyled(8, 12, true);
    Owned<__KwArray> exported, held(RunsWithAHeldNumber());
    ASSERT_TRUE(field_.exportStyledArrayOfCard(0, 0, kKwNoIndex, false, false, exported.out()));
    const std::pair<KwArrayRef, const char*> arrays[] = {
        {exported.get(), "one|two bold|three 0-3 0-4 4-8 0-5"}, {held.get(), "a12 0-1 1-3"}};
    for (const auto& [array, whole] : arrays) {
        SCOPED_TRACE(whole);
        KwParagraph* clean = nullptr;
        ASSERT_TRUE(field_.importStyledArray(ctxt_, array, clean));
        EXPECT_EQ(ShapeOf(clean), whole);
        KwDeleteRing(clean);
        for (uint32_t n = 1;; n++) {
            SCOPED_TRACE("allocation " + std::to_string(n));
            KwParagraph* imported = nullptr;
            KwMemoryFailAllocation(n);
            bool done = field_.importStyledArray(ctxt_, array, imported);
            bool reached = KwMemoryDisarmFailure();
            KwErrorRef pending = nullptr;
            if (KwErrorCatch(pending))
                KwValueRelease(pending);
            if (done)
                EXPECT_EQ(ShapeOf(imported), whole);
            else
                EXPECT_EQ(imported, nullptr);
            KwDeleteRing(imported);
            if (!reached || testing::Test::HasFailure())
                break;
        }
    }
}
} // namespace
