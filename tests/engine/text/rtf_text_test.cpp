// RTF: the export of styled paragraphs, the reader of RTF documents, and round trips between them.
#include "text_forms_fixture.h"

#include "system/system-interface.h"
#include "text/block.h"
#include "text/rtf-reader-state.h"
#include "text/rtf-text.h"

#include <string>

namespace {

// Runs a test field through RTF export and import and compares the markup, the paragraph texts and
// the formatting. rtf() writes the field's paragraphs out and import() replaces them with what the
// reader builds, so a test can feed one into the other and then look at single runs through
// block(). Most expected strings rest on the 12 pixel text size set before each test. The last two
// tests work without a field, on the reader's group stack and its font, list, override and colour
// tables.
class RtfTextTest : public TextFormsTest {
  protected:
    void SetUp() override {
        TextFormsTest::SetUp();
        // The system interface is shared by the process, so the fixture starts it just when nobody
        // has, and remembers that so TearDown does not finalize one it did not start.
        started_ = Kwsysteminterface == nullptr;
        if (started_) {
            ASSERT_TRUE(KwS_initialize());
        }
        // The exported \fs18 follows from this: 12 times 3/2 is 18. Another size here would change
        // the header strings in several tests.
        field_.setTextSize(12);
    }
    // The base goes first because it clears the field's paragraphs and releases the font, which
    // should happen while the system interface is still up.
    void TearDown() override {
        TextFormsTest::TearDown();
        if (started_)
            KwS_finalize();
    }
    // The defaults cover the whole text. A failed export is recorded with EXPECT, since ASSERT
    // cannot return from a function that gives back a string.
    std::string rtf(int32_t start = 0, int32_t end = kKwNoIndex) {
        Owned<__KwString> out;
        EXPECT_TRUE(field_.exportRtf(field_.getParagraphs(), start, end, out.out()));
        return TextOf(out.get());
    }
    // A failed ASSERT leaves this helper but not the calling test, which would then go on with the
    // field's former paragraphs.
    void import(const std::string& rtf) {
        Owned<__KwString> text;
        ASSERT_TRUE(KwStringCreateWithNativeChars(reinterpret_cast<const char_t*>(rtf.data()),
                                                  uindex_t(rtf.size()), text.out()));
        field_.setParagraphs(KwImportRtf(&field_, text.get()));
    }
    std::string texts() { return ParagraphTexts(field_.getParagraphs()); }
    // Both positions count from zero. Blocks form a ring, so an n past the last block wraps round
    // to the first instead of failing.
    KwBlock* block(int p, int n) { return BlockAt(*paragraph(p), n); }

    bool started_ = false;
};

// The colour table opens with an empty entry before its first semicolon, so black is entry 1 and
// the runs say \cf1.
constexpr const char* kHeader = "{\\rtf1\\ansi {\\fonttbl{\\f0\\fnil \\fcharset0 Helvetica;}}\n"
                                "{\\colortbl;\\red0\\green0\\blue0;}\n";

TEST_F(RtfTextTest, ARunCarriesAllItsFormatting) {
    setText("Hi");
    EXPECT_EQ(rtf(), std::string(kHeader) + "\\pard \\f0 \\fs18 \\cf1 Hi\n}");
    // Braces, backslash, tab and U+00E9 come out as hex bytes, while U+4E00 is beyond a byte and
    // becomes decimal 19968 with a ? as its fallback.
    Owned<__KwString> text(MakeUnicodeString(u"{\t\u00E9\u4E00}\\"));
    field_.setParagraphs(KwParagraphsFromText(&field_, text.get()));
    EXPECT_EQ(rtf(), std::string(kHeader) +
                         "\\pard \\f0 \\fs18 \\cf1 \\'7B\\'09\\'E9\\u19968?\\'7D\\'5C\n}");
    // An empty range is still a document.
    setText("");
    EXPECT_EQ(rtf(0, 0), "{\\rtf1\\ansi \n}");
}

TEST_F(RtfTextTest, ShiftsAndStylesChangeByDelta) {
    setText("ab2c");
    // Split positions count from the start of the paragraph, not of the block: 2 and then 3 leave
    // "ab", "2" and "c".
    KwBlock* raised = paragraph(0)->getBlocks()->split(2);
    KwBlock* after = raised->split(3);
    ASSERT_TRUE(raised->setTextShift(-2));
    // 0x1157 adds the bits 0x0002, 0x0100 and 0x1000 to the 0x55 of unstyled text, and three style
    // words appear before "c". The shift ends there too, hence \nosupersub.
    ASSERT_TRUE(after->setTextStyle(0x1157));
    EXPECT_EQ(rtf(), std::string(kHeader) + "\\pard \\f0 \\fs18 \\cf1 ab\\super 2\\i \\b \\ul "
                                            "\\nosupersub c\n}");
}

TEST_F(RtfTextTest, ListParagraphsWriteTheirTablesAndIndents) {
    setText("x\ny\nz");
    setList(0, kKwListStyleDisc);
    setList(1, kKwListStyleDecimal);
    // setList takes a depth counted from one and stores it less one, so this paragraph is written
    // as \ilvl1.
    setList(2, kKwListStyleDecimal, 2);
    ASSERT_TRUE(paragraph(2)->setListIndent(20));
    ASSERT_TRUE(paragraph(2)->setLeftIndent(10));
    std::string out = rtf();
    // A bullet list and a numbered one at the same depth are two lists.
    EXPECT_NE(out.find("\\listid1}\n{\\list\n"), std::string::npos);
    EXPECT_NE(out.find("{\\listoverride\\listid2\\listoverridecount0\\ls2}"), std::string::npos);
    // The first label writes all of its formatting; the next ones only what changed.
    EXPECT_NE(out.find("\\ls1\\ilvl0{\\listtext\\tab\\f0 \\fs18 \\cf1 \\u8226.\\tab}"),
              std::string::npos);
    EXPECT_NE(out.find("\\ls2\\ilvl0{\\listtext\\tab 1.\\tab}"), std::string::npos);
    // Indents are scaled by 20: the list indent of 20 gives 400, and \li1000 is 20 * (10 + 2 *
    // 20). The deeper level starts its own count, so z is labelled 1 although it follows y in the
    // same list.
    EXPECT_NE(out.find("\\fi-400 \\li1000 \\tx400\\ls2\\ilvl1{\\listtext\\tab 1.\\tab}"),
              std::string::npos);
}

TEST_F(RtfTextTest, LinksBecomeFields) {
    setText("go here now");
    KwBlock* link = paragraph(0)->getBlocks()->split(3);
    // The tail " now" is split off before the link is set, so it stays free of it.
    KwBlock* plain = link->split(7);
    Owned<__KwString> target(MakeString("a \"b\" {c}"));
    ASSERT_TRUE(link->setLinkText(target.get()));
    ASSERT_TRUE(link->setTextStyle(0x4055));
    KwBlockColor yellow = {0xFFFF, 0xFFFF, 0};
    // Splitting after the link and style are set gives both halves, "he" and "re", the same link.
    KwBlock* lit = link->split(5);
    ASSERT_TRUE(lit->setBackgroundColor(&yellow));
    (void)plain;
    std::string out = rtf();
    // A quote in the target gets a backslash, itself written as the byte 5C, and braces become hex
    // bytes, so the target cannot end its quotes or upset the group nesting.
    EXPECT_NE(out.find("go {\\field{\\*\\fldinst HYPERLINK \"a \\'5C\"b\\'5C\" \\'7Bc\\'7D\"}"
                       "{\\fldrslt "),
              std::string::npos);
    // A background inside the link reopens the field around a group of its own.
    EXPECT_NE(out.find("{\\fldrslt he}}{\\field"), std::string::npos);
    // \cb2 is yellow, the second colour after black. The three closing braces end the background
    // group, the result and the field, so " now" needs no words to reset anything.
    EXPECT_NE(out.find("{\\fldrslt {\\cb2\\chcbpat2 re}}} now"), std::string::npos);
    import(out);
    EXPECT_EQ(texts(), "go here now");
    EXPECT_EQ(TextOf(block(0, 1)->getLinkText()), "a \"b\" {c}");
    EXPECT_EQ(TextOf(block(0, 2)->getLinkText()), "a \"b\" {c}");
    EXPECT_EQ(block(0, 3)->getLinkText(), nullptr);
}

TEST_F(RtfTextTest, TheReaderBuildsParagraphsAndRuns) {
    struct Case {
        const char* rtf;
        std::u16string paragraphs;
    } const cases[] = {
        {"{\\rtf1\\ansi Hello\\par World}", u"Hello|World"},
        {"{\\rtf1 Hello\\par\\par World}", u"Hello||World"},
        {"{\\rtf1 a\\line b}", u"a|b"},
        {"{\\rtf1 \\'e9}", u"\u00E9"},
        {"{\\rtf1\\ansicpg1251 \\'e9}", u"\u0439"},
        // A symbol font's bytes stay as they are; a Cyrillic font's are Windows-1251.
        {"{\\rtf1{\\fonttbl{\\f1\\fcharset2 Symbol;}{\\f2\\fcharset204 C;}}\\f1 \\'e9\\f2 \\'e9}",
         u"\u00E9\u0439"},
        {"{\\rtf1 \\u8364?}", u"\u20AC"},
        {"{\\rtf1\\uc0 \\u8364?}", u"\u20AC?"},
        {"{\\rtf1 {\\u8364}x}", u"\u20ACx"},
        {"{\\rtf1 \\trowd a\\cell b\\cell c\\cell\\row}", u"a\tb\tc"},
        {"{\\rtf1 a\\~b\\-c}", u"abc"},
        {"{\\rtf1 {\\*\\unknown skipped}{\\info x}kept}", u"kept"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rtf);
        import(c.rtf);
        std::u16string joined;
        // Joined as UTF-16 here because texts() turns units from 0x100 up into "?", which would
        // hide the Cyrillic and euro results.
        KwForEachInRing(field_.getParagraphs(), [&](KwParagraph* p) {
            if (p != field_.getParagraphs())
                joined += u"|";
            joined += UnitsOf(p->getText());
        });
        EXPECT_EQ(joined, c.paragraphs);
    }
}

TEST_F(RtfTextTest, TheReaderTakesCharacterAndParagraphFormatting) {
    import("{\\rtf1{\\colortbl;\\red255\\green0\\blue0;}\\b bold\\b0  plain \\i0 \\fs16 ten \\fs18 twelve"
           "\\par\\pard\\cbpat1\\qc\\li400 red}");
    EXPECT_EQ(texts(), "bold plain ten twelve|red");
    uint16_t style = 0, size = 0;
    block(0, 0)->getTextStyle(style);
    EXPECT_EQ(style, 0x57);
    // Of the two spaces after \b0 the first ends the control word and the second is text.
    EXPECT_EQ(TextOf(paragraph(0)->getText()).substr(4, 7), " plain ");
    block(0, 1)->getTextStyle(style);
    EXPECT_EQ(style, 0x55);
    // \i0 changes nothing and makes no block, so "ten" is block 2. Its 16 becomes 16 * 2/3, cut
    // down to 10.
    block(0, 2)->getTextSize(size);
    EXPECT_EQ(size, 10);
    block(0, 3)->getTextSize(size);
    EXPECT_EQ(size, 12);
    uint32_t background = 0;
    ASSERT_TRUE(paragraph(1)->getBackgroundColor(background));
    EXPECT_EQ(background & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(paragraph(1)->getTextAlign(), 1);
    EXPECT_EQ(paragraph(1)->getLeftIndent(), 20);
}

TEST_F(RtfTextTest, FieldsGiveLinksAndListsGiveStyles) {
    import("{\\rtf1{\\field{\\*\\fldinst HYPERLINK \"x\"}{\\fldrslt link}} and "
           "{\\field{\\*\\fldinst OVANCHOR \"y\"}{\\fldrslt anchor}}}");
    EXPECT_EQ(texts(), "link and anchor");
    uint16_t style = 0;
    EXPECT_EQ(TextOf(block(0, 0)->getLinkText()), "x");
    block(0, 0)->getTextStyle(style);
    // Both kinds of field store link text, but the 0x4000 style bit is set for HYPERLINK and stays
    // clear for OVANCHOR.
    EXPECT_EQ(style & 0x4000, 0x4000);
    EXPECT_EQ(TextOf(block(0, 2)->getLinkText()), "y");
    block(0, 2)->getTextStyle(style);
    EXPECT_EQ(style & 0x4000, 0);
    import("{\\rtf1{\\listtext\\tab}skip\\par{\\*\\pn\\pnlvlblt}bullet}");
    EXPECT_EQ(paragraph(0)->getListStyle(), kKwListStyleSkip);
    EXPECT_EQ(paragraph(1)->getListStyle(), kKwListStyleDisc);
    EXPECT_EQ(paragraph(1)->getListDepth(), 0);
}

// Stray closing braces, groups left open, bad \bin lengths and numbers missing from the tables
// must not cost the text around them. An overlong parameter or a cut-off escape ends reading, and
// what came before is kept.
TEST_F(RtfTextTest, MalformedInputEndsCleanly) {
    std::string deep(100000, '{');
    struct Case {
        std::string rtf;
        const char* paragraphs;
    } const cases[] = {
        {deep + "x", "x"},
        {"}}}{\\rtf1 a}}}b", "ab"},
        {"{\\rtf1 a\\bin-5 b}", "ab"},
        {"{\\rtf1 a\\bin99999 b}", "ab"},
        {"{\\rtf1 a\\fs99999999999999999999 b}", "a"}, // a parameter over 19 characters ends it
        {"{\\rtf1 a\\fs9999999999999999 b\\cf77 \\ls3 \\f12 c}", "abc"},
        {"{\\rtf1 a\\'4", "a"},
        {"{\\rtf1 a\\", "a"},
        {"{\\rtf1{\\*\\listtable{\\list{\\listlevel\\levelnfc0}{\\listlevel}{\\listlevel}"
         "{\\listlevel}{\\listlevel}{\\listlevel}{\\listlevel}{\\listlevel}{\\listlevel}"
         "{\\listlevel\\levelnfc4{\\leveltext\\u9702?;}}{\\listlevel}\\listid7}}"
         "{\\*\\listoverridetable{\\listoverride\\listid7\\ls1}}\\ls1\\ilvl0 x\\par\\ls1\\ilvl8 y}",
         "x|y"},
    };
    for (const Case& c : cases) {
        // Cut to 60 characters so that the case with 100000 braces does not flood the trace.
        SCOPED_TRACE(c.rtf.substr(0, 60));
        import(c.rtf);
        EXPECT_EQ(texts(), c.paragraphs);
    }
    // The list's levels past the ninth left its ninth level unset.
    EXPECT_EQ(paragraph(0)->getListStyle(), kKwListStyleDecimal);
    // These checks read what the last case left in the field, so it has to stay last. \ilvl counts
    // from zero, which makes \ilvl8 the ninth level.
    EXPECT_EQ(paragraph(1)->getListStyle(), kKwListStyleNone);
}

TEST_F(RtfTextTest, StyledTextSurvivesARoundTrip) {
    setText("plain bold\nnext\nitem");
    KwBlock* bold = paragraph(0)->getBlocks()->split(6);
    ASSERT_TRUE(bold->setTextStyle(0x2157));
    ASSERT_TRUE(bold->setTextSize(20));
    // The name holds the characters that delimit a font table entry, so it survives only if they
    // are escaped on the way out and restored on the way in.
    Owned<__KwName> face(MakeName("Odd;{Face}\\"));
    ASSERT_TRUE(bold->setTextFont(face.get()));
    KwBlockColor blue = {0, 0, 0xFFFF};
    ASSERT_TRUE(bold->setTextColor(&blue));
    ASSERT_TRUE(paragraph(1)->setTextAlign(2));
    ASSERT_TRUE(paragraph(1)->setSpaceAbove(6));
    setList(2, kKwListStyleUpperRoman, 2);
    std::string first = rtf();
    import(first);
    EXPECT_EQ(texts(), "plain bold|next|item");
    // Equal exports show that the reader lost nothing the exporter writes. Something the exporter
    // itself dropped would be missing from both, so font and list are also checked directly.
    EXPECT_EQ(rtf(), first);
    KwNameRef font = nullptr;
    ASSERT_TRUE(block(0, 1)->getTextFont(font));
    EXPECT_EQ(TextOf(KwNameGetString(font)), "Odd;{Face}\\");
    EXPECT_EQ(paragraph(2)->getListStyle(), kKwListStyleUpperRoman);
    EXPECT_EQ(paragraph(2)->getListDepth(), 1);
}

TEST(RtfGroupStackTest, PushCopiesAndPopReleases) {
    KwRtfGroupStack stack;
    EXPECT_EQ(stack.pop(), kKwRtfStatusUnmatchedClose);
    ASSERT_EQ(stack.push(), kKwRtfStatusOk);
    const KwRtfGroupState& outer = *stack.head;
    EXPECT_EQ(outer.destination, 1);
    EXPECT_EQ(outer.unicodeSkip, 1);
    EXPECT_EQ(outer.textColor, -1);
    EXPECT_EQ(outer.borderColor, -1);
    EXPECT_TRUE(KwStringIsEmpty(outer.metadata));
    // A lone group counts as unchanged while it holds its starting values; with a group below, the
    // comparison is with that one.
    EXPECT_FALSE(stack.paragraphAttributesDiffer());
    stack.head->firstIndent = 360;
    EXPECT_TRUE(stack.paragraphAttributesDiffer());
    ASSERT_EQ(stack.push(), kKwRtfStatusOk);
    EXPECT_EQ(stack.head->firstIndent, 360);
    stack.head->styleFlags = kKwRtfStyleBold;
    stack.head->fontSize = 24;
    // Bold and font size belong to characters and do not count as paragraph attributes.
    EXPECT_FALSE(stack.paragraphAttributesDiffer());
    EXPECT_EQ(stack.head->next->styleFlags, 0);
    // The create call below overwrites the reference, so the old one is released first.
    KwValueRelease(stack.head->paragraphMetadata);
    ASSERT_TRUE(KwStringCreateMutable(0, stack.head->paragraphMetadata)); // another empty value
    // Both strings are empty, yet they differ: the comparison goes by reference, not by content.
    EXPECT_TRUE(stack.paragraphAttributesDiffer());
    EXPECT_EQ(stack.pop(), kKwRtfStatusOk);
    EXPECT_EQ(stack.pop(), kKwRtfStatusOk);
    EXPECT_EQ(stack.pop(), kKwRtfStatusUnmatchedClose);
}

TEST(RtfTablesTest, LookupsTakeTheFirstMatch) {
    KwRtfFontTable fonts;
    // Starts at 9 to show that a failed find still writes 0.
    uint32_t index = 9;
    EXPECT_FALSE(fonts.find(0, index));
    EXPECT_EQ(index, 0u);
    for (int32_t number : {0, 3, 3}) {
        void* name = nullptr;
        ASSERT_TRUE(KwMemoryAllocate(2, name));
        static_cast<char*>(name)[0] = 'f';
        static_cast<char*>(name)[1] = 0;
        ASSERT_EQ(fonts.append(number, static_cast<char*>(name), 0), kKwRtfStatusOk);
    }
    EXPECT_TRUE(fonts.find(3, index));
    // The result is a position, not a font number: the entries are 0, 3, 3 and the first 3 is at
    // position 1.
    EXPECT_EQ(index, 1u);

    KwRtfListTable lists;
    lists.setLastLevelStyle(1, 4); // empty table: nothing
    ASSERT_EQ(lists.appendList(), kKwRtfStatusOk);
    lists.setLastListId(5);
    lists.setLastLevelStyle(0, 4);
    lists.setLastLevelStyle(1, 5);
    lists.setLastLevelStyle(12, 2);
    int32_t style = -1;
    // What was set under 0 is found under 1, and what was set under 12 is found under 9. Level 3
    // was not set, yet it is found, with style 0; just an unknown list id makes the lookup fail.
    EXPECT_TRUE(lists.findLevelStyle(5, 1, style));
    EXPECT_EQ(style, 4);
    EXPECT_TRUE(lists.findLevelStyle(5, 9, style));
    EXPECT_EQ(style, 2);
    EXPECT_TRUE(lists.findLevelStyle(5, 3, style));
    EXPECT_EQ(style, 0);
    EXPECT_FALSE(lists.findLevelStyle(6, 1, style));

    KwRtfListOverrideTable overrides;
    ASSERT_EQ(overrides.appendOverride(), kKwRtfStatusOk);
    int32_t list_id = 0;
    // A fresh override holds -1 for both its number and its list id.
    EXPECT_TRUE(overrides.findListId(-1, list_id));
    EXPECT_EQ(list_id, -1);

    KwRtfColorTable colors;
    ASSERT_EQ(colors.append(0x0000FF), kKwRtfStatusOk);
    EXPECT_EQ(colors.at(0), 0xFF);
    // Past the end the answer is -1, the value a new group has for its text colour.
    EXPECT_EQ(colors.at(1), -1);
}

} // namespace
