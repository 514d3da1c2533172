// The commands over a field's text as the field carries them out: sorting its lines (the
// paragraphs themselves move) or items, and replacing in a chunk of it.
#include "engine_test_support.h"

#include "exec/chunk-marking.h"
#include "exec/exec-context.h"
#include "script/exec-strings-sort.h"
#include "text/exec-interface-field-text.h"
#include "text/field.h"
#include "text/paragraph.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Each test fills a fresh field with plain text, runs one of the sort or replace commands on it
// through an execution context, and reads the text back to compare. The helpers all address the
// field with a first argument of 0. Besides the text, the paragraph pointers are collected before
// and after a sort, so a test can tell moved paragraphs from rewritten ones.
class FieldTextCommandsTest : public testing::Test {
  protected:
    void setText(const char* text) {
        Owned<__KwString> string(MakeString(text));
        ASSERT_TRUE(field.setPlainText(0, string.get()));
    }
    // A failed copy comes back as a marker string, so the caller's comparison fails and prints it.
    std::string text() {
        KwStringRef copy = nullptr;
        if (!field.copyPlainText(0, copy))
            return "<failed>";
        Owned<__KwString> owned(copy);
        return TextOf(copy);
    }
    std::vector<KwParagraph*> paragraphs() {
        std::vector<KwParagraph*> list;
        KwParagraph* first = field.resolveParagraphs(0);
        KwParagraph* paragraph = first;
        // The paragraphs form a ring: the last one's nextParagraph is the first again. Testing
        // after the body lets a lone paragraph, its own successor, be listed once.
        do {
            list.push_back(paragraph);
            paragraph = paragraph->nextParagraph();
        } while (paragraph != first);
        return list;
    }

    KwField field;
    KwExecContext ctxt{nullptr, nullptr, nullptr};
};

TEST_F(FieldTextCommandsTest, SortingLinesMovesTheParagraphsAndKeepsAnEmptyLastOneLast) {
    setText("b\nc\na\n");
    std::vector<KwParagraph*> before = paragraphs();
    // The final newline leaves an empty fourth paragraph. The check must be fatal, as before[3] is
    // read below.
    ASSERT_EQ(before.size(), 4u);
    KwInterfaceExecSortField(ctxt, &field, 0, kKwChunkTypeLine, true, kKwSortTypeText, nullptr);
    EXPECT_EQ(ctxt.getStatus(), kKwExecStatusNormal);
    EXPECT_EQ(text(), "a\nb\nc\n");
    std::vector<KwParagraph*> after = paragraphs();
    EXPECT_EQ(after, (std::vector<KwParagraph*>{before[2], before[0], before[1], before[3]}))
        << "the paragraphs, with their styles, are what moved";
    KwInterfaceExecSortField(ctxt, &field, 0, kKwChunkTypeLine, false, kKwSortTypeText, nullptr);
    EXPECT_EQ(text(), "c\nb\na\n");
}

TEST_F(FieldTextCommandsTest, SortingItemsSortsThePlainText) {
    // Compared as text these would come out as -1,10,9; only a numeric sort puts 9 before 10.
    setText("10,9,-1");
    KwInterfaceExecSortField(ctxt, &field, 0, kKwChunkTypeItem, true, kKwSortTypeNumeric,
                             nullptr);
    EXPECT_EQ(text(), "-1,9,10");
}

TEST_F(FieldTextCommandsTest, ReplacingShiftsEachLaterOccurrence) {
    struct Case {
        bool whole;
        uindex_t first, end;
        const char* result;
    };
    const Case kCases[] = {
        {true, 0, 0, "bb, bb\nbb"},
        {false, 0, 4, "bb, bb\na"}, // line 1 only
        {false, 3, 4, "a, bb\na"},
        {false, 1, 3, "a, a\na"},
    };
    Owned<__KwString> pattern(MakeString("a"));
    Owned<__KwString> replacement(MakeString("bb"));
    for (const Case& c : kCases) {
        setText("a, a\na");
        // The chunk carries its own string, equal to the field's text, and the offsets count in
        // it. Replacing the a at 0 lengthens the field by one, so the a at 3 must then be replaced
        // at 4.
        Owned<__KwString> padded(MakeString("a, a\na"));
        KwObjectTextChunk chunk{&field, 0, c.whole, padded.get(), c.first, c.end, 0};
        KwInterfaceExecReplaceInField(ctxt, pattern.get(), replacement.get(), &field, chunk,
                                      true);
        EXPECT_EQ(text(), c.result) << c.first << "-" << c.end;
    }
}

} // namespace
