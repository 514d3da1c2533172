// Tests of the text-style word: style lists to words and back, elements, and compact font styles.
#include "engine_test_support.h"

#include "base/text-style.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct ParseCase {
    const char* list;
    bool parses;
    // The expected word after the parse, also when it fails: names ahead of the bad one have
    // already taken effect, so bold,foo,italic leaves 0x57 and never reaches italic.
    uint16_t style;
    const char* errors; // the execution error list after the parse
};

// A non-empty list starts from plain, 0x55, and each name changes its own part. The low four bits
// hold the weight, the next four the width, and the bits above are flags: bold turns weight 5 into
// 7 and italic adds 0x100, giving 0x157.
TEST(TextStyle, StyleListsParseToWords) {
    const ParseCase kCases[] = {
        {"bold,italic", true, 0x157, ""},
        {"Bold, Underline", true, 0x1057, ""}, // caseless, leading white space skipped
        {"bold, plain, underline", true, 0x1055, ""}, // plain drops what came before
        {"box,threedbox", true, 0x855, ""},          // the later of the two wins
        {"threedbox,box", true, 0x455, ""},
        {"", true, 0, ""}, // empty is no style at all, not plain
        {"mixed", true, 0x55, ""},
        {"demibold,condensed", true, 0x36, ""},
        {"group", true, 0x4055, ""},
        {"oblique,italic", true, 0x355, ""}, // neither clears the other
        {"ultrabold,ultraexpanded", true, 0x99, ""},
        {"bold ,italic", false, 0x55, "346,0,0,bold ,italic"}, // a trailing space names nothing
        {"bold,foo,italic", false, 0x57, "346,0,0,bold,foo,italic"},
    };
    for (const ParseCase& c : kCases) {
        SCOPED_TRACE(c.list);
        Kwexecutionerrors.clear();
        Owned<__KwString> list(MakeString(c.list));
        // Starting with every bit set shows that the parse writes the whole word, even for the
        // empty list, whose result is 0.
        uint16_t style = 0xFFFF;
        EXPECT_EQ(KwTextAttributeParse(kKwTextAttributeTextStyle, list.get(), style), c.parses);
        EXPECT_EQ(style, c.style);
        EXPECT_EQ(ExecutionErrorsText(), c.errors);
    }
    Kwexecutionerrors.clear();
}

// Formats a value over an existing string, so that the result must replace the old text rather
// than rely on an empty slot.
std::string Formatted(KwTextAttribute attribute, uint16_t value) {
    Owned<__KwString> text(MakeString("old"));
    KwStringRef slot = text.get();
    // The slot takes a reference of its own beside the one `text` holds. The release at the end is
    // for whichever string the slot refers to by then.
    KwValueRetain(slot);
    EXPECT_TRUE(KwTextAttributeFormat(attribute, value, slot));
    std::string formatted = TextOf(slot);
    KwValueRelease(slot);
    return formatted;
}

// Normal weight and width, code 5, are left out, and "plain" appears when nothing else is named.
// Code 0 is not normal, so the word 0 names both parts as undefined. In 0x3B36 weight 6 is
// demibold and width 3 is condensed; the weight is written first, the flags follow and the width
// comes last.
TEST(TextStyle, WordsFormatAsStyleLists) {
    const struct {
        uint16_t style;
        const char* list;
    } kCases[] = {
        {0x55, "plain"},
        {0x157, "bold,italic"},
        {0, "undefined,undefined"},
        {0x4055, "link"},
        {0x0075, "expanded"},
        {0x0255, "oblique"},
        {0x0355, "italic"}, // the slant names italic when both are set
        {0x3B36, "demibold,italic,threedbox,underline,strikeout,condensed"},
        {0x00AF, "undefined,undefined"}, // codes above 9 have no names
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.list);
        EXPECT_EQ(Formatted(kKwTextAttributeTextStyle, c.style), c.list);
    }
}

// These lists already use the formatter's names and order, which the round trip needs. "group"
// would not survive it: it parses to 0x4055, which formats as "link".
TEST(TextStyle, ListsRoundTripThroughWords) {
    for (const char* list : {"bold,italic", "underline", "box,link", "light,semiexpanded"}) {
        SCOPED_TRACE(list);
        Owned<__KwString> text(MakeString(list));
        uint16_t style;
        ASSERT_TRUE(KwTextAttributeParse(kKwTextAttributeTextStyle, text.get(), style));
        EXPECT_EQ(Formatted(kKwTextAttributeTextStyle, style), list);
    }
}

// The two bits form a number from 0 to 3, and the rest of the word is ignored: 0x400 | 0x55 is
// still "right".
TEST(TextStyle, AlignmentsFormatFromBitsNineAndTen) {
    EXPECT_EQ(Formatted(kKwTextAttributeTextAlign, 0), "left");
    EXPECT_EQ(Formatted(kKwTextAttributeTextAlign, 0x200), "center");
    EXPECT_EQ(Formatted(kKwTextAttributeTextAlign, 0x400 | 0x55), "right");
    EXPECT_EQ(Formatted(kKwTextAttributeTextAlign, 0x600), "justify");
    // Alignment works in one direction here: parsing it is refused, and the output keeps its
    // earlier value, 7.
    Owned<__KwString> text(MakeString("left"));
    uint16_t value = 7;
    EXPECT_FALSE(KwTextAttributeParse(kKwTextAttributeTextAlign, text.get(), value));
    EXPECT_EQ(value, 7);
}

// Flags are single bits, but bold, condensed and expanded are codes within a four-bit field.
// Clearing one of those puts the field back to 5, not 0. Clearing condensed resets the width even
// when it holds 7, the expanded code, so 0x7F7F becomes 0x7F5F.
TEST(TextStyle, ElementsTestAndSetTheirBits) {
    const struct {
        const char* name;
        uint16_t on;  // plain with the element set
        uint16_t off; // the word 0x7F7F with it cleared
    } kCases[] = {
        {"bold", 0x57, 0x7F75},        {"condensed", 0x35, 0x7F5F},
        {"expanded", 0x75, 0x7F5F},    {"italic", 0x155, 0x7E7F},
        {"oblique", 0x255, 0x7D7F},    {"box", 0x455, 0x7B7F},
        {"threedbox", 0x855, 0x777F},  {"underline", 0x1055, 0x6F7F},
        {"STRIKEOUT", 0x2055, 0x5F7F}, {"Group", 0x4055, 0x3F7F},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        Owned<__KwString> name(MakeString(c.name));
        KwTextStyleType type;
        ASSERT_TRUE(KwTextStyleTypeFromName(name.get(), type));
        uint16_t style = kKwTextStylePlain;
        EXPECT_FALSE(KwTextStyleHasType(style, type));
        KwTextStyleSetType(style, type, true);
        EXPECT_EQ(style, c.on);
        EXPECT_TRUE(KwTextStyleHasType(style, type));
        style = 0x7F7F;
        KwTextStyleSetType(style, type, false);
        EXPECT_EQ(style, c.off);
    }
    // Setting box keeps a threedbox flag, unlike the list's "box".
    uint16_t style = 0x855;
    KwTextStyleSetType(style, kKwTextStyleTypeBox, true);
    EXPECT_EQ(style, 0xC55);
    // A type outside the table tests false and sets nothing.
    EXPECT_FALSE(KwTextStyleHasType(0xFFFF, 11));
    KwTextStyleSetType(style, 11, true);
    EXPECT_EQ(style, 0xC55);
}

// On failure the type keeps its old value, and the unknown name is reported as the error's token
// at position 0,0.
TEST(TextStyle, UnknownElementNamesAreListed) {
    Kwexecutionerrors.clear();
    Owned<__KwString> name(MakeString("heavy"));
    KwTextStyleType type = kKwTextStyleTypeBold;
    EXPECT_FALSE(KwTextStyleTypeFromName(name.get(), type));
    EXPECT_EQ(type, kKwTextStyleTypeBold);
    EXPECT_EQ(ExecutionErrorsText(), "346,0,0,heavy");
    Kwexecutionerrors.clear();
}

// The two functions judge weight differently. Demibold is code 6, which is heavier than normal and
// so selects a bold font, yet the element test does not accept it as bold, which is code 7.
TEST(TextStyle, DemiboldMakesABoldFontYetIsNotBold) {
    Owned<__KwString> list(MakeString("demibold"));
    uint16_t style;
    ASSERT_TRUE(KwTextAttributeParse(kKwTextAttributeTextStyle, list.get(), style));
    EXPECT_EQ(KwTextStyleToFontStyle(style), kKwFontStyleBold);
    EXPECT_FALSE(KwTextStyleHasType(style, kKwTextStyleTypeBold));
}

// The width is compared with normal, 5: 6 gives expanded, 4 gives condensed, and so does 0. The
// compact form loses the exact code, and the way back uses 7 and 3, so 0x65 would return as 0x75.
TEST(TextStyle, WordsAndCompactFontStyles) {
    const struct {
        uint16_t style;
        uint8_t font_style;
    } kCases[] = {
        {0x55, 0},
        {0x57, kKwFontStyleBold},
        {0x155, kKwFontStyleItalic},
        {0x255, kKwFontStyleOblique},
        {0x65, kKwFontStyleExpanded},
        {0x45, kKwFontStyleCondensed},
        {0x7F54, kKwFontStyleItalic | kKwFontStyleOblique}, // the other flags make no font style
        {0, kKwFontStyleCondensed}, // no width code at all is below normal
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.style);
        EXPECT_EQ(KwTextStyleToFontStyle(c.style), c.font_style);
    }
    EXPECT_EQ(KwTextStyleFromFontStyle(0), 0x55);
    EXPECT_EQ(KwTextStyleFromFontStyle(kKwFontStyleItalic | kKwFontStyleBold), 0x157);
    // The printer flag has no counterpart in the style word, so oblique alone comes through.
    EXPECT_EQ(KwTextStyleFromFontStyle(kKwFontStyleOblique | kKwFontStylePrinter), 0x255);
    // Condensed wins over expanded.
    EXPECT_EQ(KwTextStyleFromFontStyle(kKwFontStyleExpanded | kKwFontStyleCondensed), 0x35);
    EXPECT_EQ(KwTextStyleFromFontStyle(kKwFontStyleExpanded), 0x75);
}

// Each getter takes the whole word and reads its own field, so 0x5A has an undefined weight
// whatever its width. A missing slant gives an empty name instead.
TEST(TextStyle, NamesOfCodes) {
    EXPECT_STREQ(KwTextStyleGetWeightName(0x57), "bold");
    EXPECT_STREQ(KwTextStyleGetWidthName(0x35), "condensed");
    EXPECT_STREQ(KwTextStyleGetWeightName(0x5A), "undefined");
    EXPECT_STREQ(KwTextStyleGetSlantName(0x55), "");
    Owned<__KwString> name(MakeString("EXTRALIGHT"));
    uint16_t style = 0x7F55;
    EXPECT_TRUE(KwTextStyleSetWeightFromName(style, name.get()));
    EXPECT_EQ(style, 0x7F52);
    // "EXTRALIGHT" names a weight, so setting a width from it fails and must leave the word as it
    // was.
    EXPECT_FALSE(KwTextStyleSetWidthFromName(style, name.get()));
    EXPECT_EQ(style, 0x7F52);
}

// The no-break space and the em space count as white space, so the first skip passes four
// characters and stops at x. Starting after x, the skip runs to the string's length, 7, and stops
// there.
TEST(TextStyle, WhiteSpaceIsSkippedToTheEnd) {
    Owned<__KwString> text(MakeUnicodeString(u" \t\u00A0\u2003x  "));
    uindex_t index = 0;
    KwStringSkipWhitespace(text.get(), index);
    EXPECT_EQ(index, 4u);
    index = 5;
    KwStringSkipWhitespace(text.get(), index);
    EXPECT_EQ(index, 7u);
}

} // namespace
