// The field's HTML: the export of styled paragraphs, the import of its own dialect and of plain
// HTML, and round trips between the two.
#include "text_forms_fixture.h"

#include "text/block.h"

#include <string>

namespace {

// Drives one text field through its HTML export and import and compares the results as strings or
// as paragraph and block values. A test either styles the field and reads it back with html(), or
// replaces its content through import() and looks at paragraph(0), its blocks or texts(). The
// helpers work on the fixture's field_, so a paragraph or block pointer taken before an import or
// a setText has to be fetched again afterwards.
class HtmlTextTest : public TextFormsTest {
  protected:
    std::string html(bool effective = false) {
        Owned<__KwData> data;
        EXPECT_TRUE(field_.exportHtml(field_.getParagraphs(), 0, kKwNoIndex, effective, data.out()));
        return std::string(reinterpret_cast<const char*>(KwDataGetBytePtr(data.get())),
                           KwDataGetLength(data.get()));
    }
    // The field's text becomes the import of the bytes.
    void import(const std::string& bytes) {
        Owned<__KwData> data;
        ASSERT_TRUE(KwDataCreateWithBytes(reinterpret_cast<const uint8_t*>(bytes.data()),
                                          uindex_t(bytes.size()), data.out()));
        field_.setParagraphs(field_.importHtml(data.get()));
    }
    std::string texts() { return ParagraphTexts(field_.getParagraphs()); }
    // The first paragraph's blocks split at the offsets.
    KwBlock* splitAt(int32_t at) { return paragraph(0)->getBlocks()->previousBlock()->split(at); }
};

TEST_F(HtmlTextTest, ParagraphsAndCharactersExportInTheDialect) {
    setText("a\nb");
    EXPECT_EQ(html(), "<p>a</p>\n<p>b</p>");
    // 0x4E00 is 19968, and U+1F600, two UTF-16 units here, must come out as the single reference
    // 128512. The quote stays as it is in text, while a link's value needs it escaped.
    Owned<__KwString> text(MakeUnicodeString(u"\u00E9\u4E00\U0001F600\t&<>\"\u20AC"));
    field_.setParagraphs(KwParagraphsFromText(&field_, text.get()));
    EXPECT_EQ(html(), "<p>&eacute;&#19968;&#128512;&#9;&amp;&lt;&gt;\"&euro;</p>");
}

TEST_F(HtmlTextTest, StyleTagsNestByKind) {
    setText("xbold");
    // split() leaves "x" in the first block and returns the new one, "bold", so the style goes to
    // the second block alone.
    KwBlock* bold = splitAt(1);
    ASSERT_TRUE(bold->setTextStyle(0x57));
    EXPECT_EQ(html(), "<p>x<b>bold</b></p>");
    Owned<__KwString> link(MakeString("a&b\"c"));
    ASSERT_TRUE(bold->setLinkText(link.get()));
    ASSERT_TRUE(bold->setTextStyle(0x4057));
    // The link is outermost; its value escapes both the ampersand and the quote.
    EXPECT_EQ(html(), "<p>x<a href=\"a&amp;b&quot;c\"><b>bold</b></a></p>");
    KwBlockColor red = {0xFFFF, 0, 0};
    ASSERT_TRUE(paragraph(0)->getBlocks()->setTextColor(&red));
    ASSERT_TRUE(paragraph(0)->getBlocks()->setTextShift(-3));
    // The shift and colour were set on the first block only, so they wrap just the x. A negative
    // shift gives the sup tag with its sign kept, and a 16-bit colour channel shrinks to two hex
    // digits, 0xFFFF to FF.
    EXPECT_EQ(html(), "<p><sup shift=\"-3\"><font color=\"#FF0000\">x</font></sup><a "
                      "href=\"a&amp;b&quot;c\"><b>bold</b></a></p>");
}

TEST_F(HtmlTextTest, ListsWrapTheirItems) {
    setText("one\ntwo\nthree");
    for (int i = 0; i < 3; i++)
        setList(i, kKwListStyleDecimal);
    ASSERT_TRUE(paragraph(0)->setListIndex(4));
    EXPECT_EQ(html(), "<ol type=\"1\">\n<li value=\"4\">\n<p>one</p>\n</li>\n<li>\n<p>two</p>\n"
                      "</li>\n<li>\n<p>three</p>\n</li>\n</ol>\n");
    // A skip paragraph continues the item before it; its own level still gets a type.
    setText("a\nb");
    setList(0, kKwListStyleDisc);
    setList(1, kKwListStyleSkip, 2);
    EXPECT_EQ(html(), "<ul type=\"disc\">\n<li>\n<p>a</p>\n</li>\n<ol type=\"skip\">\n<li>\n"
                      "<p>b</p>\n</li>\n</ol>\n</ul>\n");
}

TEST_F(HtmlTextTest, ImportReadsBreaksAndWhiteSpace) {
    struct Case {
        const char* html;
        // The expected texts, joined by a bar. A line feed is a space inside p, a break inside pre
        // and nothing between two paragraphs. A tag ends at the first > outside quotes: the
        // comment row loses only "<!-- c >" and keeps " d -->", while the unclosed quote swallows
        // the rest.
        const char* paragraphs;
    } const cases[] = {
        {"<p>a<br />b</p>", "a|b"},
        {"<p>a<br/>b</p>", "ab"}, // the slash makes an unknown tag
        {"<p>a\nb</p>", "a b"},
        {"<pre>a\nb</pre>", "a|b"},
        {"<p>a</p>\n<p>b</p>", "a|b"},
        {"<title>T</title>x", "Tx"},
        {"x<!-- c > d -->y", "x d -->y"},
        {"<p>a<b", "a"},           // a tag running into the end is dropped
        {"<p x=\"never closed>a", ""},
        {"a < b & c", "a < b & c"},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.html);
        import(c.html);
        EXPECT_EQ(texts(), c.paragraphs);
    }
}

TEST_F(HtmlTextTest, ImportDecodesReferences) {
    struct Case {
        const char* html;
        // A reference that can't be decoded stays as text: 1114112 is 0x110000, one past the last
        // code point, D800 is half of a surrogate pair, and the x for hex must be lower case. 150
        // reads as in Windows-1252, an en dash. Bytes are taken as UTF-8 in the row that declares
        // it; the lone E9 reads as U+00E9.
        std::u16string text;
    } const cases[] = {
        {"&#x41;&#65;&eacute;&apos;", u"AA\u00E9'"},
        {"&#X41;", u"&#X41;"},
        {"&nosuch;", u"&nosuch;"},
        {"&#150;", u"\u2013"},
        {"&#128512;", u"\U0001F600"},
        {"&#1114112;&#xD800;&#99999999999999;", u"&#1114112;&#xD800;&#99999999999999;"},
        {"&amp", u"&amp"},
        {"<meta charset=\"utf-8\">\xF0\x9F\x98\x80\xC3\xA9", u"\U0001F600\u00E9"},
        {"\xE9", u"\u00E9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.html);
        import(c.html);
        EXPECT_EQ(UnitsOf(paragraph(0)->getText()), c.text);
    }
}

TEST_F(HtmlTextTest, ImportReadsListsAndStyles) {
    import("<ul>\n<li>x</li>\n<li>y</li>\n</ul>");
    EXPECT_EQ(texts(), "x|y");
    for (int i = 0; i < 2; i++) {
        EXPECT_EQ(paragraph(i)->getListStyle(), kKwListStyleDisc);
        EXPECT_EQ(paragraph(i)->getListDepth(), 0);
    }
    struct {
        const char* type;
        // The type attribute decides over the tag: DISC inside an ol gives 1. A type that isn't
        // known gives 4.
        uint8_t style;
    } const types[] = {{"A", 6}, {"I", 8}, {"DISC", 1}, {"nonsense", 4}};
    for (const auto& t : types) {
        SCOPED_TRACE(t.type);
        import(std::string("<ol type=\"") + t.type + "\"><li>x</li></ol>");
        EXPECT_EQ(paragraph(0)->getListStyle(), t.style);
    }
    struct {
        const char* html;
        // A signed size counts from 16: +1 gives 17 and +9 gives 25, while -9 would give 7 and is
        // held at 8. A size without a sign is taken as it is.
        uint16_t style, size;
    } const styles[] = {
        {"<condensed><b>x</b></condensed>", 0x37, 0},
        {"<font size=\"+1\">x</font>", 0, 17},
        {"<font size=\"12\">x</font>", 0, 12},
        {"<font size=\"+9\">x</font>", 0, 25},
        {"<font size=\"-9\">x</font>", 0, 8},
        {"<h5>x</h5>", 0x157, 12},
    };
    for (const auto& s : styles) {
        SCOPED_TRACE(s.html);
        import(s.html);
        uint16_t style = 0, size = 0;
        KwBlock* block = paragraph(0)->getBlocks();
        block->getTextStyle(style);
        block->getTextSize(size);
        EXPECT_EQ(style, s.style);
        EXPECT_EQ(size, s.size);
    }
    // Bytes from 0x80 up in an attribute value are characters of the input's encoding.
    import("<a href=\"\xE9\">x</a>");
    EXPECT_EQ(UnitsOf(paragraph(0)->getBlocks()->getLinkText()), u"\u00E9");
}

TEST_F(HtmlTextTest, StyledTextSurvivesARoundTrip) {
    setText("plain bold link\nsecond\nthird");
    KwBlock* bold = splitAt(6);
    // The offset counts from the paragraph's start, not the block's: 6 and 11 cut the text into
    // "plain ", "bold " and "link".
    KwBlock* link = bold->split(11);
    ASSERT_TRUE(bold->setTextStyle(0x157));
    Owned<__KwString> target(MakeString("http://x/?a=1&b=\"2\""));
    ASSERT_TRUE(link->setLinkText(target.get()));
    ASSERT_TRUE(link->setTextStyle(0x4055));
    Owned<__KwName> face(MakeName("Fancy \"Face\""));
    ASSERT_TRUE(bold->setTextFont(face.get()));
    KwBlockColor back = {0, 0x8080, 0xFFFF};
    ASSERT_TRUE(link->setBackgroundColor(&back));
    ASSERT_TRUE(paragraph(1)->setTextAlign(2));
    ASSERT_TRUE(paragraph(1)->setBackgroundColor(0x102030));
    Owned<__KwString> metadata(MakeString("m&d"));
    ASSERT_TRUE(paragraph(1)->setMetadata(metadata.get()));
    setList(2, kKwListStyleLowerRoman, 2);
    ASSERT_TRUE(paragraph(2)->setListIndent(30));
    std::string first = html();
    import(first);
    EXPECT_EQ(texts(), "plain bold link|second|third");
    // Equal exports show that the import loses nothing the export writes. A value the export left
    // out would slip through, so the link and the metadata are also read directly.
    EXPECT_EQ(html(), first);
    EXPECT_EQ(UnitsOf(paragraph(0)->getBlocks()->nextBlock()->nextBlock()->getLinkText()),
              u"http://x/?a=1&b=\"2\"");
    EXPECT_EQ(TextOf(paragraph(1)->getMetadata()), "m&d");
}

TEST_F(HtmlTextTest, EffectiveExportWritesTheFieldsValues) {
    setText("a");
    std::string effective = html(true);
    EXPECT_EQ(effective.find("<p align=\"left\" firstindent=\"0\" leftindent=\"0\""), 0u);
    // Nothing was set on the text, yet the tags appear with values, and a shift of 0 is written as
    // sub where a negative one gave sup.
    EXPECT_NE(effective.find("<sub shift=\"0\"><font face=\"Helvetica\" size=\"14\" "
                             "color=\"#000000\">a</font></sub>"),
              std::string::npos);
}

TEST_F(HtmlTextTest, ANewImportWaitsForTheOneRunning) {
    setText("kept");
    field_.setImportingText(true);
    Owned<__KwString> html(MakeString("<p>new</p>"));
    EXPECT_TRUE(field_.setHtmlText(0, kKwWholeText, kKwWholeText, html.get()));
    field_.setImportingText(false);
    // The call above answered true, but neither it nor clearing the flag has changed the text. The
    // second call, made with the flag off, does.
    EXPECT_EQ(texts(), "kept");
    EXPECT_TRUE(field_.setHtmlText(0, kKwWholeText, kKwWholeText, html.get()));
    EXPECT_EQ(texts(), "new");
}

} // namespace
