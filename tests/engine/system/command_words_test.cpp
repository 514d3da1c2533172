// The words of a command line, split without a shell.
#include "system/command-words.h"

#include <gtest/gtest.h>

namespace {

// Quotes join to the text beside them, so x'y z'w is one word, and an empty pair still makes a
// word. Inside double quotes a backslash escapes a quote, backslash, dollar or backtick but stays
// before n.
TEST(CommandWords, SplitAsAShellSplitsWithoutExpanding) {
    struct Case {
        const char* line;
        std::vector<std::string> words;
    } cases[] = {
        {"", {}},
        {" \t\n ", {}},
        {"sleep 5", {"sleep", "5"}},
        {"  a   b  ", {"a", "b"}},
        {"a;b|c&d $HOME `id` * ~", {"a;b|c&d", "$HOME", "`id`", "*", "~"}},
        {"'a b' \"c d\"", {"a b", "c d"}},
        {"x'y z'w", {"xy zw"}},
        {"'' \"\"", {"", ""}},
        {"'\\n' \"\\n\"", {"\\n", "\\n"}},
        {"\"a\\\"b\\\\c\\$d\\`e\"", {"a\"b\\c$d`e"}},
        {"a\\ b \\'c", {"a b", "'c"}},
        {"'it''s'", {"its"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // The leftover word shows that the split replaces the list, even for a blank line.
        std::vector<std::string> words = {"left over"};
        EXPECT_TRUE(KwCommandLineSplit(c.line, words));
        EXPECT_EQ(words, c.words);
    }
}

// A refusal hands over no partial list: the finished word "ok" is dropped too.
TEST(CommandWords, OpenQuotesAndATrailingBackslashAreRefused) {
    for (const char* line : {"'open", "a \"open", "a\\", "ok 'x"}) {
        SCOPED_TRACE(line);
        std::vector<std::string> words;
        EXPECT_FALSE(KwCommandLineSplit(line, words));
        EXPECT_TRUE(words.empty());
    }
}

} // namespace
