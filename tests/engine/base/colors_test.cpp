// Colours from text, the two palettes and the table of named colours.
#include "../engine_test_support.h"
#include "app/display-base.h"
#include "base/named-colors.h"

#include <strings.h>

namespace {

// Runs a table of texts through the colour parser, then checks the table of names, the system
// palette and the packing of pixels. Colours carry 16 bits a channel while the tables hold 8, so
// the tests multiply by 257, which repeats the byte: 0x12 becomes 0x1212. Each row here gives a
// text, whether it parses, the channels expected, and whether the parser should also hand back a
// name.
struct ColorCase {
    const char* text;
    bool parses;
    uint16_t red, green, blue;
    bool named;
};

TEST(Colors, ParsingNumbersPaletteNumbersHexAndNames) {
    // Hex digits are split evenly among the three channels and repeated to fill four places: f
    // gives 0xFFFF, 80 gives 0x8080 and ABC gives 0xABCA, while four digits stand as they are. A
    // count that does not fit, such as five, is refused.
    const ColorCase cases[] = {
        {"#f80", true, 0xFFFF, 0x8888, 0, true},
        {"#ff8000", true, 0xFFFF, 0x8080, 0, true},
        {"#ABCabcABC", true, 0xABCA, 0xABCA, 0xABCA, true},
        {"#123456789abc", true, 0x1234, 0x5678, 0x9ABC, true},
        {"255,0,0", true, 0xFFFF, 0, 0, false},
        {"300", true, 0, 0, 0, false},                // palette entry 256, black
        {"0", true, 0xFFFF, 0xFFFF, 0xFFFF, false},   // entry 1, white
        {"216", true, 0xEEEE, 0, 0, false},           // the first of the reds
        {"255", true, 0x1111, 0x1111, 0x1111, false}, // the last grey
        {"Alice Blue", true, 0xEFEF, 0xF7F7, 0xFFFF, true},
        {"aliceblue", true, 0xEFEF, 0xF7F7, 0xFFFF, true},
        {"YELLOW2", true, 0xEEEE, 0xE9E9, 0x1717, true},
        {"Gray", true, 0xBEBE, 0xBEBE, 0xBEBE, true},
        {"yellowgreen", true, 0x9A9A, 0xCDCD, 0x3232, true},
        {"#12345", false, 0, 0, 0, false},
        {"#12345g", false, 0, 0, 0, false},
        {"#", false, 0, 0, 0, false},
        {"1,2", false, 0, 0, 0, false},
        {"1,2,3,4", false, 0, 0, 0, false},
        {"Alice", false, 0, 0, 0, false},
        {"AliceBlueX", false, 0, 0, 0, false},
        {"", false, 0, 0, 0, false},
    };
    for (const ColorCase& c : cases) {
        SCOPED_TRACE(c.text);
        Owned<__KwString> text(MakeString(c.text));
        KwColor color{1, 2, 3};
        KwStringRef name = MakeString("stale"); // released by the parse
        ASSERT_EQ(KwDisplayBase::parseColor(text.get(), color, name), c.parses);
        // A name comes back for colour names and for hex, but not for numbers. After a failed
        // parse it must be null, so the stale one may not survive.
        EXPECT_EQ(name != nullptr, c.parses && c.named);
        if (name != nullptr)
            KwValueRelease(name);
        if (!c.parses)
            continue;
        EXPECT_EQ(color.red, c.red);
        EXPECT_EQ(color.green, c.green);
        EXPECT_EQ(color.blue, c.blue);
        KwColor looked_up{};
        // The plain lookup has to accept the same texts as the parser, numbers included.
        EXPECT_TRUE(KwDisplayBase::lookupColor(text.get(), looked_up));
        EXPECT_EQ(looked_up.red, c.red);
    }
}

TEST(Colors, NamedLookupTakesNamesAndHexButNoNumbers) {
    KwColor color{};
    Owned<__KwString> number(MakeString("255,0,0")), name(MakeString("light gray"));
    // The parser accepts this very text, but the lookup by name turns it down.
    EXPECT_FALSE(KwDisplayBase::lookupNamedColor(number.get(), color));
    ASSERT_TRUE(KwDisplayBase::lookupNamedColor(name.get(), color));
    // The table's 160 becomes 160 * 257 = 0xA0A0.
    EXPECT_EQ(color.red, 160 * 257);
    EXPECT_EQ(color.blue, 157 * 257);
}

TEST(Colors, TheNameTableIsSortedCaselesslyAndListsEveryName) {
    // Each name must be strictly less than the next, which also rules out two names that differ
    // only in case.
    for (uint32_t i = 1; i < kKwNamedColorCount; ++i)
        EXPECT_LT(strcasecmp(kKwNamedColors[i - 1].name, kKwNamedColors[i].name), 0)
            << kKwNamedColors[i].name;
    // Every name is found by the search, under its own spelling upper-cased.
    for (const KwNamedColor& row : kKwNamedColors) {
        std::string upper(row.name);
        for (char& c : upper)
            c = char(toupper(c));
        Owned<__KwString> text(MakeString(upper.c_str()));
        KwColor color{};
        ASSERT_TRUE(KwDisplayBase::lookupNamedColor(text.get(), color)) << row.name;
        EXPECT_EQ(color.green, row.green * 257) << row.name;
    }
    Owned<__KwString> list;
    ASSERT_TRUE(KwDisplayBase::listColorNames(list.out()));
    std::string text = TextOf(list.get());
    // Line feeds stand between the names and not after the last, so 551 of them mean 552 names.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 551);
    EXPECT_EQ(text.substr(0, 23), "AliceBlue\nAntiqueWhite\n");
    EXPECT_EQ(text.substr(text.size() - 11), "YellowGreen");
}

// Entries 10 to 225 form a cube of 6 * 6 * 6 = 216 colours in steps of 51, with blue changing
// fastest: 11 is one step of blue, and 46, which is 10 + 36, one step of red. Indexes past 255
// give black.
TEST(Colors, TheSystemPalette) {
    struct Entry {
        uint32_t index;
        uint8_t red, green, blue;
    } entries[] = {
        {0, 0, 0, 0},         {1, 128, 0, 0},       {9, 166, 202, 240},   {10, 0, 0, 0},
        {11, 0, 0, 51},       {46, 51, 0, 0},       {225, 255, 255, 255}, {226, 16, 16, 16},
        {245, 244, 244, 244}, {246, 255, 246, 240}, {255, 255, 255, 255}, {256, 0, 0, 0},
        {100000, 0, 0, 0},
    };
    for (const Entry& e : entries) {
        SCOPED_TRACE(e.index);
        // Starts from a value that is no palette colour, so black has to be written and cannot be
        // what was there before.
        KwColor color{1, 1, 1};
        KwDisplayBase::getPaletteColor(e.index, color);
        EXPECT_EQ(color.red, e.red * 257);
        EXPECT_EQ(color.green, e.green * 257);
        EXPECT_EQ(color.blue, e.blue * 257);
    }
}

// A colour of high bytes 0x12, 0x34, 0x56 packed in each byte order, and back.
TEST(PixelPacking, EachOrderPlacesTheBytesFromTheTopDown) {
    // The low bytes differ from the high ones on purpose: packing keeps the high byte alone, so
    // red 0x12ff comes back as 0x1212.
    KwColor color{0x12ff, 0x3400, 0x56aa};
    struct Case {
        uint32_t order, pixel;
    } cases[] = {{kKwPixelOrderABGR, 0xff563412}, {kKwPixelOrderARGB, 0xff123456},
                 {kKwPixelOrderRGBA, 0x123456ff}, {kKwPixelOrderBGRA, 0x563412ff}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.order);
        // The order's letters name the bytes from the highest down, and the alpha byte is always
        // ff: ABGR gives ff, 56, 34, 12.
        EXPECT_EQ(KwColorPackPixel(color, c.order), c.pixel);
        KwColor back = KwColorUnpackPixel(c.pixel, c.order);
        EXPECT_EQ(back.red, 0x12 * 257);
        EXPECT_EQ(back.green, 0x34 * 257);
        EXPECT_EQ(back.blue, 0x56 * 257);
    }
    // An order that is none of the four gives 0, without even the opaque alpha.
    EXPECT_EQ(KwColorPackPixel(color, 4), 0u);
}

} // namespace
