// The field control: its defaults, its properties as scripts read and set them, its text per
// card, and the limits of its scrolling.
#include "fonts_fixture.h"

#include "base/script-error-globals.h"
#include "exec/exec-context.h"
#include "text/card-data.h"
#include "text/field.h"
#include "text/paragraph.h"

#include <gtest/gtest.h>

namespace {

// Properties are set and read as text, the way a script sees them, by passing these numbers to the
// field's setProperty and getProperty; flags, margins, paragraphs and card data are checked on the
// field itself. The fixture's field and context serve a whole test, so later steps build on
// earlier ones. Refused values leave entries in a global error list, which is cleared around each
// test. A field starts closed: hilited lines and formatted sizes need it opened in a rectangle
// first, and closing hands the shown text back to its card.
enum : uint32_t {
    kTextAlign = 0x128,
    kStyle = 0x1c8,
    kAutoHilite = 0x1cc,
    kLabel = 0x1ed,
    kDontWrap = 0x224,
    kWideMargins = 0x226,
    kLockText = 0x228,
    kSharedText = 0x229,
    kFormattedWidth = 0x22d,
    kFormattedHeight = 0x22e,
    kHScroll = 0x230,
    kVScroll = 0x231,
    kVScrollbar = 0x233,
    kScrollbarWidth = 0x236,
    kListBehavior = 0x237,
    kText = 0x238,
    kHilitedLines = 0x244,
    kTabStops = 0x245,
    kVGrid = 0x24a,
    kTabAlign = 0x25d,
    kTabWidths = 0x25e,
    kEncoding = 0x25f,
    kCursorMovement = 0x281,
    kTextDirection = 0x282,
    kPageHeights = 0x24b,
};

class FieldTest : public FontsTest {
  protected:
    // The error list is global, so it is emptied on both sides of a test to keep refusals from
    // showing up in another test's errors.
    void SetUp() override { Kwexecutionerrors.clear(); }
    void TearDown() override { Kwexecutionerrors.clear(); }

    // Failures come back as marker strings, so a property that reads as empty is not mistaken for
    // one that could not be read. The status is reset first because an earlier refusal would still
    // be in the context. With effective set, the answer is the value in force instead of the one
    // stored.
    std::string get(uint32_t property, bool effective = false, uint32_t part = 0) {
        ctxt.setStatus(kKwExecStatusNormal);
        KwExecValue value;
        if (!field.getProperty(ctxt, part, property, nullptr, effective, value))
            return "<failed>";
        KwExecValuePayload text;
        if (!KwExecValueConvert(ctxt, value.type, value.payload, kKwExecTypeStringRef, text))
            return "<no text>";
        Owned<__KwString> owned(text.stringRef);
        return TextOf(owned.get());
    }
    // Success takes both a true result and a normal status, so an error left in the context counts
    // as a refusal too. The part is the card whose text is meant.
    bool set(uint32_t property, const char* text, uint32_t part = 0) {
        ctxt.setStatus(kKwExecStatusNormal);
        KwExecValue value;
        KwExecValueSetValueRef(value, MakeString(text));
        return field.setProperty(ctxt, part, property, nullptr, false, value) &&
               ctxt.getStatus() == kKwExecStatusNormal;
    }
    // The field laid out in a rectangle, opened as a card would open it.
    void openIn(KwRectangle rect) {
        // The rectangle goes in before opening, so the first layout already has its width.
        field.applyRect(rect);
        field.open();
    }
    // The error list's text, one error a line.
    std::string errors() const {
        KwStringRef text = nullptr;
        if (!Kwexecutionerrors.copyAsString(text))
            return "";
        std::string copy = TextOf(text);
        KwValueRelease(text);
        return copy;
    }

    KwField field;
    KwExecContext ctxt{nullptr, nullptr, nullptr};
};

TEST_F(FieldTest, ANewFieldHasTheDefaults) {
    EXPECT_EQ(field.getType(), kKwObjectTypeField);
    EXPECT_STREQ(field.getTypeName(), "field");
    EXPECT_EQ(field.getLeftMargin(), 8);
    EXPECT_EQ(field.getBottomMargin(), 8);
    // These are read while the field is closed and untouched, which is why the formatted sizes are
    // 0.
    const std::pair<uint32_t, const char*> kDefaults[] = {
        {kStyle, "rectangle"},
        {kScrollbarWidth, "20"},
        {kTextDirection, "auto"},
        {kCursorMovement, "default"},
        {kAutoHilite, "true"},
        {kWideMargins, "false"},
        {kTabStops, ""},
        {kTabWidths, ""},
        {kTabAlign, ""},
        {kTextAlign, ""},
        {kLabel, ""},
        {kHScroll, "0"},
        {kFormattedWidth, "0"},
        {kFormattedHeight, "0"},
        {kHilitedLines, ""},
        {kLockText, "false"},
        {kDontWrap, "false"},
        {kSharedText, "false"},
    };
    for (auto [property, expected] : kDefaults)
        EXPECT_EQ(get(property), expected) << std::hex << property;
    // The same property that reads as empty in the table: nothing is stored, yet left is what
    // applies.
    EXPECT_EQ(get(kTextAlign, true), "left");
    EXPECT_TRUE(field.getFlag(uint32_t(kKwObjectFlagTraversalOn) | kKwFieldFlagFixedLineHeight));
    // Opening a field without text gives it one empty paragraph, a ring of one that follows
    // itself.
    openIn(KwRectangleMake(0, 0, 200, 100));
    ASSERT_NE(field.getParagraphs(), nullptr);
    EXPECT_EQ(field.getParagraphs()->nextParagraph(), field.getParagraphs());
    EXPECT_EQ(get(kText), "");
    field.close();
}

TEST_F(FieldTest, WideMarginsAreFourteenOnEverySide) {
    ASSERT_TRUE(set(kWideMargins, "true"));
    EXPECT_EQ(field.getLeftMargin(), 14);
    EXPECT_EQ(field.getTopMargin(), 14);
    EXPECT_EQ(get(kWideMargins), "true");
    // Turning wide margins off goes to the default 8.
    ASSERT_TRUE(set(kWideMargins, "false"));
    EXPECT_EQ(field.getRightMargin(), 8);
}

TEST_F(FieldTest, StylesSetTheFrameFlags) {
    ASSERT_TRUE(set(kStyle, "transparent"));
    EXPECT_TRUE(field.getFlag(kKwObjectFlagThreeD));
    EXPECT_FALSE(field.getFlag(kKwObjectFlagShowBorder) || field.getFlag(kKwObjectFlagOpaque) ||
                 field.getFlag(kKwObjectFlagShadow));
    EXPECT_EQ(get(kStyle), "transparent");
    ASSERT_TRUE(set(kStyle, "shadow"));
    EXPECT_EQ(get(kStyle), "shadow");
    ASSERT_TRUE(set(kStyle, "rectangle"));
    // "scrolling" is not stored as a style of its own here: a rectangle with a vertical scrollbar
    // reads as one. Choosing another style then takes the scrollbar away.
    ASSERT_TRUE(set(kVScrollbar, "true"));
    EXPECT_EQ(get(kStyle), "scrolling");
    ASSERT_TRUE(set(kStyle, "opaque"));
    EXPECT_EQ(get(kVScrollbar), "false");
    EXPECT_EQ(get(kStyle), "opaque");
    EXPECT_FALSE(set(kStyle, "dotted"));
}

TEST_F(FieldTest, ListsAndColumnGridsKeepTheirForcedFlags) {
    ASSERT_TRUE(set(kListBehavior, "true"));
    EXPECT_EQ(get(kLockText), "true");
    EXPECT_EQ(get(kDontWrap), "true");
    // Clearing a forced flag is accepted without an error but changes nothing while the field is a
    // list.
    ASSERT_TRUE(set(kLockText, "false"));
    EXPECT_EQ(get(kLockText), "true");
    ASSERT_TRUE(set(kDontWrap, "false"));
    EXPECT_EQ(get(kDontWrap), "true");

    // A second field is needed, since the first is now a list and has its wrapping forced off
    // already.
    KwField other;
    KwExecValue value;
    KwExecValueSetValueRef(value, MakeString("true"));
    ASSERT_TRUE(other.setProperty(ctxt, 0, kVGrid, nullptr, false, value));
    EXPECT_TRUE(other.getFlag(kKwFieldFlagDontWrap));
    KwExecValueSetValueRef(value, MakeString("false"));
    ASSERT_TRUE(other.setProperty(ctxt, 0, kVGrid, nullptr, false, value));
    EXPECT_TRUE(other.getFlag(kKwFieldFlagDontWrap)) << "turning the grid off leaves it";
}

// A stop smaller than the one before it is taken as a width and added on: "10,5" becomes 10 and 10
// + 5 = 15. Rising stops stay as they are, so "10, 40 ,100" has the widths 10, 30 and 60. Widths
// are summed into stops, and spaces around a number are ignored.
TEST_F(FieldTest, TabListsFollowTheirRule) {
    struct Case {
        uint32_t property;
        const char* value;
        const char* stops;
        const char* widths;
    } cases[] = {
        {kTabWidths, "10,20", "10,30", "10,20"},
        {kTabStops, "10,5", "10,15", "10,5"},
        {kTabStops, "10, 40 ,100", "10,40,100", "10,30,60"},
        {kTabStops, "", "", ""},
        {kTabStops, "65535", "65535", "65535"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        ASSERT_TRUE(set(c.property, c.value));
        EXPECT_EQ(get(kTabStops), c.stops);
        EXPECT_EQ(get(kTabWidths), c.widths);
        EXPECT_EQ(field.getFlag(kKwFieldFlagTabStops), *c.stops != '\0');
    }
    ASSERT_TRUE(set(kTabStops, "10,20"));
    // Stops go up to 65535. "60000,10000" is refused for its sum, 70000, although both numbers
    // fit. Values starting with 6 are tried as widths and the others as stops; the known list set
    // before shows that a refusal stores nothing.
    for (const char* refused : {"65536", "60000,10000", "1,x", "-1"}) {
        SCOPED_TRACE(refused);
        EXPECT_FALSE(set(refused[0] == '6' ? kTabWidths : kTabStops, refused));
        EXPECT_EQ(get(kTabStops), "10,20") << "nothing is stored";
    }
    // The loop has filled the error list, and the check reads its very start, so the list is
    // emptied first.
    Kwexecutionerrors.clear();
    EXPECT_FALSE(set(kTabStops, "65536"));
    EXPECT_EQ(errors().substr(0, 4), "453,");
}

TEST_F(FieldTest, TabAlignTakesLeftCenterAndRightInAnyCase) {
    ASSERT_TRUE(set(kTabAlign, "left,Center,RIGHT"));
    EXPECT_EQ(get(kTabAlign), "left,center,right");
    // One unknown word refuses the whole list; the valid "left" before it is not stored either.
    EXPECT_FALSE(set(kTabAlign, "left,justify"));
    EXPECT_EQ(get(kTabAlign), "left,center,right");
    ASSERT_TRUE(set(kTabAlign, ""));
    EXPECT_EQ(get(kTabAlign), "");
}

TEST_F(FieldTest, TextAlignEmptyIsLeft) {
    ASSERT_TRUE(set(kTextAlign, "center"));
    EXPECT_EQ(get(kTextAlign), "center");
    EXPECT_EQ(field.getTextAlign(), 1);
    // Empty removes the stored alignment instead of storing left, which is why the plain and the
    // effective value differ afterwards.
    ASSERT_TRUE(set(kTextAlign, ""));
    EXPECT_EQ(get(kTextAlign), "");
    EXPECT_EQ(get(kTextAlign, true), "left");
}

TEST_F(FieldTest, HilitedLinesBelongToOpenListFields) {
    ASSERT_TRUE(set(kText, "one\ntwo\nthree"));
    ASSERT_TRUE(set(kListBehavior, "true"));
    // Setting this on a closed field succeeds but is dropped, so the lines are set again once the
    // field is open.
    ASSERT_TRUE(set(kHilitedLines, "2"));
    EXPECT_EQ(get(kHilitedLines), "") << "a closed field ignores and answers nothing";
    openIn(KwRectangleMake(0, 0, 200, 100));
    ASSERT_TRUE(set(kHilitedLines, "1,3"));
    EXPECT_EQ(get(kHilitedLines), "1,3");
    ASSERT_TRUE(set(kListBehavior, "false"));
    EXPECT_EQ(get(kHilitedLines), "") << "not a list";
    field.close();
}

TEST_F(FieldTest, TextIsOneParagraphPerLine) {
    ASSERT_TRUE(set(kText, "first\nsecond\n\nfourth"));
    EXPECT_EQ(get(kText), "first\nsecond\n\nfourth");
    openIn(KwRectangleMake(0, 0, 200, 100));
    int count = 0;
    KwParagraph* first = field.getParagraphs();
    KwParagraph* p = first;
    // The paragraphs form a ring without a null end, so the walk stops on coming back to the
    // first. The empty third line counts as a paragraph, which gives 4.
    do {
        count++;
        p = p->nextParagraph();
    } while (p != first);
    EXPECT_EQ(count, 4);
    EXPECT_EQ(get(kText), "first\nsecond\n\nfourth") << "the shown text after opening";
    // This changes the shown paragraphs; the read after closing comes from the card's data, so it
    // proves they were handed back.
    ASSERT_TRUE(set(kText, "new"));
    field.close();
    EXPECT_EQ(get(kText), "new") << "closing keeps what was shown";
    EXPECT_EQ(get(kEncoding), "native");
    // A single Cyrillic letter is enough to turn the encoding from native to unicode.
    Owned<__KwString> unicode(MakeUnicodeString(u"\u0416"));
    ASSERT_TRUE(field.setPlainText(0, unicode.get()));
    EXPECT_EQ(get(kEncoding), "unicode");
}

TEST_F(FieldTest, AnOpenFieldTakesANewFontAndRelaysItsText) {
    ASSERT_TRUE(set(kText, "text"));
    openIn(KwRectangleMake(0, 0, 200, 100));
    int32_t height = field.getTextHeight();
    // The size changes while the field is open, so the font has to be made anew and the text laid
    // out again at once; the height taken before shows that both happened.
    field.setTextSize(40);
    EXPECT_EQ(KwFontGetSize(field.getFont()), 40);
    EXPECT_GT(field.getTextHeight(), height);
    field.close();
}

TEST_F(FieldTest, ScrollingStaysInsideTheText) {
    ASSERT_TRUE(set(kText, "short"));
    openIn(KwRectangleMake(0, 0, 200, 60));
    // Narrower and shorter than the field: nothing to scroll whatever is asked.
    ASSERT_TRUE(set(kHScroll, "50"));
    ASSERT_TRUE(set(kVScroll, "50"));
    EXPECT_EQ(get(kHScroll), "0");
    EXPECT_EQ(get(kVScroll), "0");
    // Zero margins with little text: the limits are 0, not a wrapped-round unsigned number.
    field.setMargins(0);
    field.recomputeLayout(true);
    EXPECT_EQ(field.getHScrollLimit(), 0);
    EXPECT_EQ(field.getVScrollLimit(), 0);
    std::string lines;
    for (int i = 0; i < 40; i++)
        lines += "line\n";
    field.setMargins(8);
    ASSERT_TRUE(set(kText, lines.c_str()));
    // The margins add 16 and 12 comes off, so the limit is the text height plus 4 less the view's
    // height: a text of 640 in a view of 60 could scroll 584. The forty lines make sure this is
    // above 0.
    int32_t limit = 8 + 8 + field.getTextHeight() - 12 - field.getScrollView().height;
    EXPECT_GT(limit, 0);
    EXPECT_EQ(field.getVScrollLimit(), limit);
    // A position beyond the limit is not refused but brought back to it.
    ASSERT_TRUE(set(kVScroll, "100000"));
    EXPECT_EQ(get(kVScroll), std::to_string(limit));
    EXPECT_NE(get(kFormattedHeight), "0");
    EXPECT_NE(get(kPageHeights), "");
    field.close();
    EXPECT_EQ(get(kFormattedWidth), "0") << "a closed field has no formatted size";
}

// Per-card text: a background field shows each card's own text, a shared one the same.
TEST_F(FieldTest, EachCardHasItsOwnTextUnlessShared) {
    ASSERT_TRUE(set(kText, "one", 1001));
    ASSERT_TRUE(set(kText, "two", 1002));
    EXPECT_EQ(get(kText, false, 1001), "one");
    EXPECT_EQ(get(kText, false, 1002), "two");
    EXPECT_EQ(get(kText, false, 1003), "") << "a card that never showed the field";
    // Reading the text of card 1003 was enough to make its node. This lookup does not make one
    // itself, as the null for the taken card 1002 shows below.
    ASSERT_NE(field.findCardData(1003, false), nullptr);
    EXPECT_EQ(field.resolveParagraphs(1003)->getLength(), 0);

    // With true the caller gets a separate copy and has to delete it. With false it gets the
    // field's own node, unlinked, and owns it until setCardData gives it back, here under the id
    // 1004.
    KwCardData* copy = field.getCardData(1001, true);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(get(kText, false, 1001), "one") << "a copy leaves the field's text";
    KwCardData* taken = field.getCardData(1002, false);
    ASSERT_NE(taken, nullptr);
    EXPECT_EQ(field.findCardData(1002, false), nullptr) << "taken out of the field";
    EXPECT_EQ(TextOf(taken->getParagraphs()->getText()), "two");
    field.setCardData(taken, 1004);
    EXPECT_EQ(get(kText, false, 1004), "two");
    delete copy;

    // From here a card's id no longer picks the text: what is set for card 1001 goes to the node
    // with id 0 and is read for card 1004 too.
    ASSERT_TRUE(set(kSharedText, "true"));
    ASSERT_TRUE(set(kText, "all", 1001));
    EXPECT_EQ(get(kText, false, 1004), "all");
    EXPECT_EQ(field.findCardData(0, false)->getId(), 0u);
}

// The field is open when the flag changes, so the shown text has to move to the node with id 0 and
// stay on show when sharing ends.
TEST_F(FieldTest, TurningSharedTextOnKeepsWhatIsShown) {
    ASSERT_TRUE(set(kText, "mine"));
    openIn(KwRectangleMake(0, 0, 200, 100));
    ASSERT_TRUE(set(kSharedText, "true"));
    EXPECT_EQ(get(kText), "mine");
    EXPECT_EQ(field.getCardDataRing()->getId(), 0u);
    ASSERT_TRUE(set(kSharedText, "false"));
    EXPECT_EQ(get(kText), "mine");
    field.close();
}

TEST_F(FieldTest, ACopyHasItsOwnTextAndSettings) {
    ASSERT_TRUE(set(kText, "a\nb", 1001));
    ASSERT_TRUE(set(kTabStops, "30"));
    ASSERT_TRUE(set(kLabel, "Notes"));
    field.setTextDirection(1);
    std::unique_ptr<KwCardControl> clone(field.cloneControl());
    auto* copy = static_cast<KwField*>(clone.get());
    // The original changes after the cloning; had the two shared paragraphs, the copy would show
    // "changed" as well.
    ASSERT_TRUE(set(kText, "changed", 1001));
    EXPECT_EQ(TextOf(copy->resolveParagraphs(1001)->getText()), "a");
    uint16_t count;
    EXPECT_EQ(copy->getTabStops(count)[0], 30);
    EXPECT_EQ(TextOf(copy->getLabel()), "Notes");
    EXPECT_EQ(copy->getTextDirection(), 1);
}

// The theme draws a list as a list box, text that can be typed (or an opaque field) as a text
// field and other text as static text, unless the field names its theme class.
TEST_F(FieldTest, TheThemeTypeFollowsTheLockAndTheList) {
    // The flags pile up from step to step, which shows their rank: a new field is opaque and stays
    // 7 when locked, drops to 6 once it is not opaque, becomes 8 as a list although still locked,
    // and a class of its own overrides the list.
    EXPECT_EQ(field.getThemeControlType(), 7u);
    field.setFlag(true, kKwFieldFlagLockText);
    EXPECT_EQ(field.getThemeControlType(), 7u); // opaque
    field.setFlag(false, kKwObjectFlagOpaque);
    EXPECT_EQ(field.getThemeControlType(), 6u);
    field.setFlag(true, kKwFieldFlagListBehavior);
    EXPECT_EQ(field.getThemeControlType(), 8u);
    field.setThemeClass(3);
    EXPECT_EQ(field.getThemeControlType(), 3u);
}

} // namespace
