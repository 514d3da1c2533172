// The export walker, list numbering and the plain-text forms of a range of field text.
#include "text_forms_fixture.h"

#include <vector>

namespace {

using Events = std::vector<std::string>;

// Each event as a word: begin, end, break, or the run's text in brackets.
bool Record(void* context, KwTextWalkEventKind kind, const KwTextWalkEvent& event) {
    // The walker passes back the pointer it was given, so this cast relies on walk() handing over
    // an Events vector.
    auto& events = *static_cast<Events*>(context);
    switch (kind) {
    case kKwWalkParagraphBegin:
        events.push_back(event.isLast ? "begin-last" : "begin");
        break;
    case kKwWalkParagraphEnd:
        events.push_back("end");
        break;
    case kKwWalkLineBreak:
        events.push_back("break");
        break;
    default: {
        Owned<__KwString> run;
        // Start and length are positions in the event's text. A run of length zero is still
        // logged, as "[]".
        KwStringCopySubstring(event.text, uindex_t(event.start), uindex_t(event.length), run.out());
        events.push_back("[" + TextOf(run.get()) + "]");
    }
    }
    return true;
}

class TextWalkTest : public TextFormsTest {
  protected:
    Events walk(uint32_t flags, int32_t start, int32_t end) {
        Events events;
        EXPECT_TRUE(field_.walkParagraphs(flags, field_.getParagraphs(), start, end, Record,
                                          &events));
        return events;
    }
};

TEST_F(TextWalkTest, RangesWalkTheParagraphsTheyTouch) {
    setText("ab\ncd");
    constexpr uint32_t kFlags = kKwWalkParagraphs | kKwWalkRuns;
    EXPECT_EQ(walk(kFlags, 0, kKwNoIndex), (Events{"begin", "[ab]", "end", "begin-last", "[cd]", "end"}));
    // The line break takes up a position of its own: a is 0, b is 1, the break 2, c is 3. So [1,
    // 4) holds "b" and "c".
    EXPECT_EQ(walk(kFlags, 1, 4), (Events{"begin", "[b]", "end", "begin-last", "[c]", "end"}));
    EXPECT_EQ(walk(kFlags, 1, 1), Events{});
    EXPECT_EQ(text(), "ab\ncd");
    EXPECT_EQ(text(3, kKwNoIndex), "cd");
    EXPECT_EQ(text(1, 1), "");
    // An empty range in a paragraph with attributes still reports the paragraph.
    ASSERT_TRUE(paragraph(0)->setTextAlign(1));
    EXPECT_EQ(walk(kFlags, 1, 1), (Events{"begin-last", "[]", "end"}));
}

TEST_F(TextWalkTest, RunsSplitWhereTheCharacterStylesChange) {
    setText("abcd");
    KwParagraph* p = paragraph(0);
    // The new block keeps the formatting of the one it came from, so the two are equal until the
    // size is changed below.
    KwBlock* b = p->getBlocks()->split(2);
    ASSERT_NE(b, nullptr);
    constexpr uint32_t kStyled = kKwWalkParagraphs | kKwWalkRuns | kKwWalkCharacterStyles;
    // Equal blocks make one run; a styled one its own.
    EXPECT_EQ(walk(kStyled, 0, kKwNoIndex), (Events{"begin-last", "[abcd]", "end"}));
    ASSERT_TRUE(b->setTextSize(20));
    EXPECT_EQ(walk(kStyled, 0, kKwNoIndex), (Events{"begin-last", "[ab]", "[cd]", "end"}));
    // Without the character style flag the walker ignores the size change and reports one run
    // again.
    EXPECT_EQ(walk(kKwWalkParagraphs | kKwWalkRuns, 0, kKwNoIndex),
              (Events{"begin-last", "[abcd]", "end"}));
}

TEST_F(TextWalkTest, ListNumbersFollowStylesDepthsAndIndices) {
    // The styles are the raw list style values, with 0 for a paragraph left out of any list. In
    // the second case the count goes on past the disc and the plain paragraph, so d is 2.
    struct Case {
        const char* name;
        std::vector<uint8_t> styles;
        uint16_t first_index;
        std::u16string expected;
    } const cases[] = {
        {"three decimals", {4, 4, 4}, 0, u"1.\ta\n2.\tb\n3.\tc"},
        {"a disc and a plain paragraph between", {4, 1, 0, 4}, 0, u"1.\ta\n\u2022\tb\nc\n2.\td"},
        {"an explicit index", {4, 4, 4}, 5, u"5.\ta\n6.\tb\n7.\tc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setText(c.styles.size() == 3 ? "a\nb\nc" : "a\nb\nc\nd");
        for (size_t i = 0; i < c.styles.size(); i++)
            if (c.styles[i] != 0)
                setList(int(i), c.styles[i]);
        // A first index of 0 stands for none given; 5 makes the list run 5, 6, 7.
        if (c.first_index != 0) {
            ASSERT_TRUE(paragraph(0)->setListIndex(c.first_index));
        }
        EXPECT_EQ(plainText(), c.expected);
        // exportText leaves the labels out, so the same paragraphs give back the bare lines.
        EXPECT_EQ(text(), c.styles.size() == 3 ? "a\nb\nc" : "a\nb\nc\nd");
    }
    // A range over the third paragraph alone still counts the two before it.
    setText("a\nb\nc");
    for (int i = 0; i < 3; i++)
        setList(i, 4);
    // Each letter and its break take two positions, so c starts at 4.
    EXPECT_EQ(plainText(4, kKwNoIndex), u"3.\tc");
}

TEST_F(TextWalkTest, LabelsIndentByDepth) {
    setText("x\ny");
    setList(0, kKwListStyleSkip, 3);
    setList(1, kKwListStyleCircle, 2);
    // The skip style writes three tabs for depth 3 and no label. The circle at depth 2 has one tab
    // before its label and one after it.
    EXPECT_EQ(plainText(), u"\t\t\tx\n\t\u25E6\ty");
}

TEST_F(TextWalkTest, FormattedTextBreaksAtWrapPoints) {
    // The measured width includes the trailing space, so the first line holds just "aaaa bbbb "
    // and "cccc" wraps. It has to be set before the layout below.
    field_.setContentWidth(widthOf("aaaa bbbb "));
    setText("aaaa bbbb cccc\vdd\nlast");
    setList(1, kKwListStyleDisc);
    KwForEachInRing(field_.getParagraphs(), [&](KwParagraph* p) {
        // Layout needs the paragraph opened with a font, and the export takes its breaks from that
        // layout, so the matching close waits until the checks are done.
        p->open(font_);
        ASSERT_TRUE(p->layout(true));
    });
    // The vertical tab at the end of a line goes; the list paragraph's later lines indent.
    std::u16string formatted = formattedText();
    // Ten characters of the first line, the added break and "cccc" make up the 15 compared.
    EXPECT_EQ(formatted.substr(0, 15), u"aaaa bbbb \ncccc");
    EXPECT_EQ(formatted.find(u'\v'), std::u16string::npos);
    EXPECT_NE(formatted.find(u"\n\u2022\tlast"), std::u16string::npos);
    KwForEachInRing(field_.getParagraphs(), [&](KwParagraph* p) { p->close(); });
}

// The number of paragraphs is the number of breaks plus one, so "a\n" ends in an empty paragraph
// and an empty text still has one.
TEST_F(TextWalkTest, TextMakesOneParagraphPerLine) {
    struct Case {
        const char* text;
        int paragraphs;
    } const cases[] = {{"a\n\nb", 3}, {"a\n", 2}, {"", 1}, {"abc", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        setText(c.text);
        int count = 0;
        KwForEachInRing(field_.getParagraphs(), [&](KwParagraph*) { count++; });
        EXPECT_EQ(count, c.paragraphs);
        EXPECT_EQ(text(), c.text);
    }
}

TEST(WalkListNumberingTest, StylesResetAndCount) {
    // One object carries its counts through all the calls, so each expected value depends on the
    // calls before it.
    KwListNumbering numbering;
    EXPECT_EQ(numbering.next(0, 0, 0), 1); // clean: nothing changes
    EXPECT_EQ(numbering.next(4, 0, 0), 1);
    EXPECT_EQ(numbering.next(4, 1, 0), 1);
    EXPECT_EQ(numbering.next(4, 1, 0), 2);
    EXPECT_EQ(numbering.next(4, 0, 0), 2); // back up: the deeper level is forgotten
    EXPECT_EQ(numbering.next(4, 1, 0), 1);
    EXPECT_EQ(numbering.next(5, 1, 0), 1); // another style restarts the depth
    // The call that gave 1 on the clean object gives 0 after a list, and the next decimal starts
    // again at 1 although this depth had reached 2.
    EXPECT_EQ(numbering.next(0, 0, 0), 0);
    EXPECT_EQ(numbering.next(4, 0, 0), 1);
}

} // namespace
