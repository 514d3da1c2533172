// Bidirectional levels: first strong direction and the embedding level of every code unit.
#include "foundation.h"
#include "value-test-helpers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using test_values::UnitString;

constexpr char16_t kLRE = 0x202A, kRLE = 0x202B, kPDF = 0x202C, kLRI = 0x2066, kRLI = 0x2067,
                   kPDI = 0x2069;
constexpr char16_t kAlef = 0x05D0, kBet = 0x05D1;


std::vector<int> LevelsOf(std::u16string_view units, int32_t paragraph_level) {
    UnitString text(units);
    uint8_t* levels = nullptr;
    uindex_t count = 0;
    EXPECT_TRUE(KwBidiResolveLevels(text.ref, paragraph_level, levels, count));
    EXPECT_EQ(count, units.size());
    std::vector<int> result(levels, levels + count);
    KwMemoryDeallocate(levels);
    return result;
}

TEST(BidiLevels, EmbeddingRaisesLatinInsideAndReturnsAfterPdf) {
    std::u16string text = u"a";
    text += kRLE;
    text += u"bc";
    text += kPDF;
    text += u"d";
    std::vector<int> levels = LevelsOf(text, 0);
    EXPECT_EQ(levels[0], 0);
    EXPECT_EQ(levels[2], 2); // embedding level 1, raised by the implicit rule
    EXPECT_EQ(levels[3], 2);
    EXPECT_EQ(levels[5], 0);
}

TEST(BidiLevels, RightToLeftParagraphReturnsToItsLevelAfterPdf) {
    std::u16string text{kAlef, kLRE, u'a', kPDF, kBet};
    EXPECT_EQ(LevelsOf(text, 1), (std::vector<int>{1, 2, 2, 1, 1}));
}

TEST(BidiLevels, TheHundredAndTwentySixthEmbeddingOverflows) {
    std::u16string text;
    for (int i = 0; i < 126; i++)
        text += (i % 2 == 0) ? kRLE : kLRE; // levels 1, 2, ... 125, then the overflow
    text += u'a';
    text += kPDF; // absorbed by the overflow count
    text += u'x';
    text += kPDF; // pops level 125
    text += u'y';
    std::vector<int> levels = LevelsOf(text, 0);
    EXPECT_EQ(levels[126], 126); // level 125 raised for a Latin letter
    EXPECT_EQ(levels[128], 126);
    EXPECT_EQ(levels[130], 124);
}

TEST(BidiLevels, UnmatchedPdiLeavesTheStackAlone) {
    std::u16string text{kRLE, u'a', kPDI, u'b', kPDF, u'c'};
    std::vector<int> levels = LevelsOf(text, 0);
    EXPECT_EQ(levels[3], 2); // still inside the embedding
    EXPECT_EQ(levels[5], 0);
}

TEST(BidiLevels, IsolateKeepsItsInitiatorAtTheOuterLevel) {
    std::u16string text{u'a', kRLI, u'b', kPDI, u'c'};
    EXPECT_EQ(LevelsOf(text, 0), (std::vector<int>{0, 0, 2, 0, 0}));
}

TEST(BidiLevels, WeakAndNeutralRules) {
    struct Case {
        std::u16string text;
        int32_t paragraph_level;
        std::vector<int> levels;
    };
    const Case cases[] = {
        {u"$1", 1, {2, 2}},             // a terminator before a digit joins the number
        {u"$a", 1, {1, 2}},             // before a letter it stays neutral
        {u"12 34", -1, {0, 0, 0, 0, 0}}, // no strong character: left to right
        {std::u16string{kAlef, u' ', kBet}, 0, {1, 1, 1}},    // a space between R letters is R
        {std::u16string{kAlef, u'1', u'2'}, 0, {1, 2, 2}},    // numbers after R rise by 2
        {std::u16string{kAlef, u'a'}, -1, {1, 2}},            // automatic: first strong is R
        {std::u16string{u'a', 0xD802, 0xDD00}, 0, {0, 1, 1}}, // a pair takes its code point's class
        {std::u16string{kAlef, 0x0301}, 0, {1, 1}},           // a mark takes the class before it
    };
    for (const Case& c : cases)
        EXPECT_EQ(LevelsOf(c.text, c.paragraph_level), c.levels)
            << std::string(c.text.begin(), c.text.end());
}

TEST(BidiLevels, EmptyTextHasNoLevels) {
    EXPECT_TRUE(LevelsOf(u"", -1).empty());
}

TEST(BidiFirstStrongDirection, SkipsIsolatesAndStartsAtTheIndex) {
    UnitString isolated(std::u16string{kRLI, kAlef, kBet, kPDI, u'a', u'b'});
    EXPECT_EQ(KwStringFindFirstStrongDirection(isolated.ref, 0), 0u);
    EXPECT_EQ(KwStringFindFirstStrongDirection(isolated.ref, 1), 1u);
    UnitString hebrew(std::u16string{u'1', u' ', kAlef});
    EXPECT_EQ(KwStringFindFirstStrongDirection(hebrew.ref, 0), 1u);
    EXPECT_EQ(KwStringFindFirstStrongDirection(hebrew.ref, 3), 0u); // the end answers 0
    UnitString digits(u"123");
    EXPECT_EQ(KwStringFindFirstStrongDirection(digits.ref, 0), 0u);
}

TEST(BidiFirstStrongDirection, ResolvesLeftToRight) {
    UnitString native(u"abc");
    EXPECT_TRUE(KwStringResolvesLeftToRight(native.ref));
    UnitString hebrew(std::u16string{kAlef, u'a'});
    EXPECT_FALSE(KwStringResolvesLeftToRight(hebrew.ref));
    UnitString latin_first(std::u16string{u'a', kAlef});
    EXPECT_TRUE(KwStringResolvesLeftToRight(latin_first.ref));
}

} // namespace
