// Line endings made uniform and engine paths normalised.
#include "base/text-normalize.h"
#include "engine_test_support.h"

#include <gtest/gtest.h>

namespace {

// A failed transform comes back as a marker that no expected text equals, so it shows up as an
// ordinary mismatch in the calling test.
std::u16string Applied(bool (*transform)(KwStringRef, KwStringRef&), const std::u16string& text) {
    Owned<__KwString> input, output;
    KwStringCreateWithChars(text.data(), uindex_t(text.size()), input.out());
    if (!transform(input.get(), output.out()))
        return u"<failed>";
    return UnitsOf(output.get());
}

// Pairs are matched from left to right in either order, so \n\r is one break too. In \r\n\n\r\r
// the breaks are \r\n, \n\r and \r, which makes three; \r\r\n is a lone \r and then a pair, which
// makes two.
TEST(TextNormalize, LineEndingsBecomeLineFeeds) {
    const std::pair<std::u16string, std::u16string> cases[] = {
        {u"a\r\nb\n\rc\rd", u"a\nb\nc\nd"},
        {u"\r\n\n\r\r", u"\n\n\n"},
        {u"\r\r\n", u"\n\n"},
        {u"one\u2028two\u2029three", u"one\vtwo\nthree"},
        {u"plain", u"plain"},
        {u"", u""},
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(testing::PrintToString(text));
        EXPECT_EQ(Applied(KwStringNormalizeLineEndings, text), expected);
    }
}

// The second case holds a character outside Latin-1, so the conversion must also work on wide
// text.
TEST(TextNormalize, LineFeedsBecomeCRLFForFiles) {
    EXPECT_EQ(Applied(KwStringConvertLineEndingsToCRLF, u"a\nb\n"), u"a\r\nb\r\n");
    EXPECT_EQ(Applied(KwStringConvertLineEndingsToCRLF, u"\u03A9\n"), u"\u03A9\r\n");
}

// A segment is dropped only when a slash follows it, so a final "." or ".." stays. A ".." removes
// the segment before it, is kept at the start of a relative path where there is nothing to remove,
// and vanishes at the root. A double slash survives only at the very start, as in //server.
TEST(TextNormalize, PathsLoseDotsAndDoubledSlashes) {
    const std::pair<std::u16string, std::u16string> cases[] = {
        {u"/a/b/../c", u"/a/c"}, {u"/a/./b", u"/a/b"},         {u"//server//x", u"//server/x"},
        {u"../x/../y", u"../y"}, {u"../../a", u"../../a"},     {u"a/../b", u"b"},
        {u"/../x", u"/x"},       {u"/a/b/c/../../d", u"/a/d"}, {u"/a/.", u"/a/."},
        {u"/a/..", u"/a/.."},    {u"/a/./../b", u"/b"},        {u"", u""},
    };
    for (const auto& [path, expected] : cases) {
        SCOPED_TRACE(testing::PrintToString(path));
        EXPECT_EQ(Applied(KwPathNormalize, path), expected);
    }
}

} // namespace
