// Tests of where text is cut into runs: words with the space before them, long words at a slash or
// a base character, never inside a character.
#include "text/font-runs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<uindex_t> Runs(const std::u16string& text, bool reverse) {
    std::vector<uindex_t> runs;
    for (uindex_t left = uindex_t(text.size()), done = 0; left > 0;) {
        const char16_t* rest = text.data() + (reverse ? 0 : done);
        uindex_t run = KwFontNextRunLength(reinterpret_cast<const unichar_t*>(rest), left, reverse);
        runs.push_back(run);
        done += run;
        left -= run;
    }
    return runs;
}

std::u16string Repeated(const std::u16string& piece, size_t count) {
    std::u16string text;
    for (size_t i = 0; i < count; i++)
        text += piece;
    return text;
}

struct RunCase {
    const char* name;
    std::u16string text;
    std::vector<uindex_t> forward, reverse;
};

TEST(FontRuns, TextIsCutIntoWordSizedRuns) {
    const std::u16string letters = Repeated(u"x", 100);
    // Parts of 9 letters and a slash: the last slash within the first 64 units is at 59, the last
    // within 64 of the end at 9.
    const std::u16string path = Repeated(u"abcdefghi/", 7);
    const std::u16string accented = u"e" + Repeated(u"\u0301", 70) + u"f";
    const std::u16string faces = Repeated(u"\U0001F600", 40);
    const RunCase kCases[] = {
        {"two words", u"ab cd", {2, 3}, {3, 2}},
        {"two spaces", u"a  b", {1, 1, 2}, {2, 1, 1}},
        {"a space first", u" a", {2}, {2}},
        {"a space last", u"a ", {1, 1}, {1, 1}},
        {"one letter", u"x", {1}, {1}},
        {"100 letters", letters, {63, 37}, {64, 36}},
        {"64 letters", Repeated(u"x", 64), {63, 1}, {64}},
        {"63 letters", Repeated(u"x", 63), {63}, {63}},
        {"a path", path, {59, 11}, {61, 9}},
        {"marks stay with their letter", accented, {71, 1}, {1, 71}},
        {"surrogate pairs", faces, {62, 18}, {64, 16}},
        {"a lone surrogate is a unit", u"a\xD800" u"b", {3}, {3}},
    };
    for (const RunCase& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Runs(c.text, false), c.forward);
        EXPECT_EQ(Runs(c.text, true), c.reverse);
    }
}

// A word longer than the limit without a base character to cut at stays whole.
TEST(FontRuns, RunsWithoutCutPointsTakeEverything) {
    std::u16string marks = Repeated(u"\u0301", 80);
    EXPECT_EQ(Runs(marks, false), std::vector<uindex_t>{80});
    EXPECT_EQ(Runs(marks, true), std::vector<uindex_t>{80});
}

// After the first slash only slashes are cut points: the letters after it are none.
TEST(FontRuns, SlashesTakeOverCutting) {
    std::u16string text = Repeated(u"x", 31) + u"/" + Repeated(u"x", 40);
    EXPECT_EQ(Runs(text, false), (std::vector<uindex_t>{31, 41}));
}

} // namespace
