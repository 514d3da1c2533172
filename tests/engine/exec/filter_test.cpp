// The filter command: wildcard rules, the matchers' options, and filters of texts and arrays.
#include "exec/exec-arrays.h"
#include "exec/exec-filter-matchers.h"
#include "exec/exec-regex.h"
#include "exec/exec-strings.h"
#include "engine_test_support.h"

#include <gtest/gtest.h>
#include <map>

namespace {

// Drives the wildcard matcher, the regex matcher and the filter commands mostly through tables of
// cases, and compares what comes back as plain C++ text. Script values are built from literals,
// held in Owned wrappers so that they are released at the end of their scope, and read back
// through TextOf or entriesOf. The commands report failures through the context and the global
// error list, which outlives a test, so the list is emptied on both sides of each one. A failed
// filter shows itself twice: as a line in that list and as a result that stays null.
class FilterTest : public ::testing::Test, public ExecContextFixture {
  protected:
    void SetUp() override { Kwexecutionerrors.clear(); }
    void TearDown() override {
        // Patterns compiled by one test should not be waiting in the cache for the next.
        KwRegexCacheClear();
        Kwexecutionerrors.clear();
    }

    // The caller owns the returned array and must release it, which the tests do by putting it
    // straight into an Owned. Each element string is released at the end of its pass, so the array
    // lives on the reference taken by the store.
    static KwArrayRef makeArray(std::initializer_list<std::pair<const char*, const char*>> entries) {
        KwArrayRef array;
        KwArrayCreateMutable(array);
        for (auto [key, element] : entries) {
            Owned<__KwString> value(MakeString(element));
            KwArrayStoreValue(array, false, KwNAME(key), value.get());
        }
        return array;
    }

    // Copies the array into a sorted map, so a comparison does not depend on the order in which
    // the array hands out its keys. Elements are cast to strings without a check: use it only on
    // arrays whose elements are all strings, as makeArray builds them.
    static std::map<std::string, std::string> entriesOf(KwArrayRef array) {
        std::map<std::string, std::string> entries;
        // The iteration keeps its place in this variable and has to start from zero.
        uindex_t iterator = 0;
        KwNameRef key;
        KwValueRef element;
        while (KwArrayIterate(array, iterator, key, element))
            entries[TextOf(KwNameGetString(key))] = TextOf(static_cast<KwStringRef>(element));
        return entries;
    }
};

// Each row is matched as a native text, and then again as part of a Unicode text, so that the two
// implementations are held to the same rules. A row on which they differ by design has to set
// native_only.
TEST_F(FilterTest, WildcardRulesOnBothPaths) {
    struct Case {
        const char* pattern;
        const char* text;
        KwStringOptions options;
        bool matches;
        bool native_only = false; // the foundation folds class members too
    } cases[] = {
        {"a*", "a", kKwStringOptionFolded, true},
        {"a*", "abc", kKwStringOptionFolded, true},
        {"*c", "abc", kKwStringOptionFolded, true},
        {"*c", "abd", kKwStringOptionFolded, false},
        {"a?c", "abc", kKwStringOptionFolded, true},
        {"a?c", "ac", kKwStringOptionFolded, false},
        {"[!a]bc", "xbc", kKwStringOptionFolded, true},
        {"[!a]bc", "abc", kKwStringOptionFolded, false},
        {"[a-c]x", "bx", kKwStringOptionFolded, true},
        {"[a-c]x", "dx", kKwStringOptionFolded, false},
        {"[]]", "]", kKwStringOptionFolded, true},
        {"[a-]", "-", kKwStringOptionFolded, true},
        {"[ab", "a", kKwStringOptionFolded, false}, // the pattern ends inside the class
        {"a**", "a", kKwStringOptionFolded, true},
        {"*?b*", "xxbyy", kKwStringOptionFolded, true},
        {"a*", "ABC", kKwStringOptionFolded, true},
        {"a*", "ABC", kKwStringOptionExact, false},
        {"a*", "ABC", kKwStringOptionNormalized, false},
        {"[A]", "a", kKwStringOptionFolded, false, true}, // classes compare exactly
        {"", "", kKwStringOptionFolded, true},
        {"", "a", kKwStringOptionFolded, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.pattern) + " ~ " + c.text + " / " + std::to_string(c.options));
        Owned<__KwString> pattern(MakeString(c.pattern));
        Owned<__KwString> text(MakeString(c.text));
        KwWildcardMatcher native(pattern.get(), text.get(), c.options);
        // The second argument is a count of characters, not an end position: for "abc" this call
        // passes 0 and 3, and the Unicode one below passes 1 and 3.
        EXPECT_EQ(native.matchRange(0, KwStringGetLength(text.get())), c.matches);
        // For "[A]" against "a" the native path answers false and the foundation's folding would
        // answer true, so one expected value cannot serve both.
        if (c.native_only)
            continue;
        // The same piece inside a text that is not native goes through the foundation.
        std::u16string wide = u"\x3B1";
        // Widening char by char is enough because the table's texts are plain ASCII. The Greek
        // letter in front keeps the string from being native and stays outside the matched range.
        for (const char* t = c.text; *t != '\0'; t++)
            wide += char16_t(*t);
        Owned<__KwString> unicode(MakeUnicodeString(wide));
        KwWildcardMatcher general(pattern.get(), unicode.get(), c.options);
        EXPECT_EQ(general.matchRange(1, KwStringGetLength(unicode.get()) - 1), c.matches);
    }
}

// Many stars before a missing letter: trying every split of the text among the stars would take
// longer than the universe; the native matcher answers at once.
TEST_F(FilterTest, StarsDoNotBacktrackWithoutEnd) {
    std::string text(400, 'a');
    std::string stars;
    for (int i = 0; i < 16; i++)
        stars += "*a";
    // With sixteen "*a" pairs against 400 letters, the first pattern fails for want of a "b" and
    // the last because no character differs from "a". The middle one matches, since its final star
    // takes whatever the pairs leave over.
    const std::string patterns[] = {stars + "*b", stars + "*", stars + "[!a]"};
    const bool matches[] = {false, true, false};
    for (int i = 0; i < 3; i++) {
        SCOPED_TRACE(patterns[i]);
        EXPECT_EQ(KwWildcardMatchNativeChars(reinterpret_cast<const char_t*>(text.data()),
                                             uindex_t(text.size()),
                                             reinterpret_cast<const char_t*>(patterns[i].data()),
                                             uindex_t(patterns[i].size()), false),
                  matches[i]);
    }
}

// The pattern holds composed lower-case letters, the text capitals followed by a combining accent:
// three UTF-16 units against five. A match therefore needs both case folding and normalisation,
// and each of the first three options lacks at least one of them.
TEST_F(FilterTest, RegexMatcherOptions) {
    Owned<__KwString> pattern(MakeUnicodeString(u"^\xE9t\xE9$"));
    Owned<__KwString> decomposed(MakeUnicodeString(u"E\x301TE\x301"));
    struct Case {
        KwStringOptions options;
        bool matches;
    } cases[] = {
        {kKwStringOptionExact, false},
        {kKwStringOptionNormalized, false}, // still case-sensitive
        {kKwStringOptionCaseless, false},   // still unnormalised
        {kKwStringOptionFolded, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options);
        KwRegexMatcher matcher(pattern.get(), decomposed.get(), c.options);
        KwStringRef error = nullptr;
        // Matching needs a compiled pattern, so a failure here ends the test before matchRange is
        // reached.
        ASSERT_TRUE(matcher.compile(error));
        EXPECT_EQ(matcher.matchRange(0, KwStringGetLength(decomposed.get())), c.matches);
    }
    // The lower repeat count exceeds the upper one, so compile must return false and hand back a
    // message, which the Owned then releases.
    Owned<__KwString> bad(MakeString("a{2,1}"));
    KwRegexMatcher broken(bad.get(), decomposed.get(), kKwStringOptionFolded);
    Owned<__KwString> error;
    EXPECT_FALSE(broken.compile(error.out()));
    EXPECT_EQ(TextOf(error.get()), "invalid repeat counts in {}");
}

// The flag without keeps the pieces that do not match, and lines splits at newlines instead of
// commas. "a,b," has three items, the last one empty: "*" matches all three and the trailing comma
// survives, while "?" wants exactly one character, drops the empty item and leaves "a,b".
TEST_F(FilterTest, FiltersOfLinesAndItems) {
    struct Case {
        bool regex;
        const char* source;
        const char* pattern;
        bool without;
        bool lines;
        const char* expected;
    } cases[] = {
        {false, "apple,berry,avocado", "a*", false, false, "apple,avocado"},
        {false, "apple,berry,avocado", "a*", true, false, "berry"},
        {false, "a,b,", "*", false, false, "a,b,"}, // the empty last item is tested too
        {false, "a,b,", "?", false, false, "a,b"},
        {false, "a,b,", "*", true, false, ""},
        {false, "", "*", false, false, ""},
        {false, "one\ntwo", "t*", false, true, "two"},
        {true, "abc\nbcd\nb", "^b", false, true, "bcd\nb"},
        {true, "abc\nbcd\nb", "C", false, true, "abc\nbcd"}, // caseless by default
        {true, "x1,y,z22", "[0-9]", true, false, "y"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.source) + " / " + c.pattern);
        Owned<__KwString> source(MakeString(c.source));
        Owned<__KwString> pattern(MakeString(c.pattern));
        Owned<__KwString> result;
        (c.regex ? KwStringsExecFilterRegex : KwStringsExecFilterWildcard)(
            ctxt, source.get(), pattern.get(), c.without, c.lines, result.out());
        EXPECT_EQ(TextOf(result.get()), c.expected);
    }
    // Errors pile up in the global list, so one look after the loop covers all the rows.
    EXPECT_EQ(ExecutionErrorsText(), "");

    ctxt.setLineAndColumn(6, 2);
    Owned<__KwString> source(MakeString("a\nb"));
    // The group is never closed, so the pattern does not compile and the filter gives up without
    // storing a result.
    Owned<__KwString> bad(MakeString("(a"));
    Owned<__KwString> none;
    KwStringsExecFilterRegex(ctxt, source.get(), bad.get(), false, true, none.out());
    EXPECT_EQ(ExecutionErrorsText(), "301,6,2");
    EXPECT_EQ(none.get(), nullptr);
}

// The two flags are without and then keys. Filtering keys by "a*" keeps "Apple" and "avocado".
// Filtering elements by "^b" with without set drops "berry", because its element is "blue". Both
// routes end in the same two entries, though they test different halves of each pair.
TEST_F(FilterTest, FiltersOfKeysAndElements) {
    Owned<__KwArray> source(makeArray({{"Apple", "red"}, {"berry", "blue"}, {"avocado", "green"}}));
    Owned<__KwString> a_star(MakeString("a*"));
    Owned<__KwArray> keys;
    KwArraysExecFilterWildcard(ctxt, source.get(), a_star.get(), false, true, keys.out());
    EXPECT_EQ(entriesOf(keys.get()),
              (std::map<std::string, std::string>{{"Apple", "red"}, {"avocado", "green"}}));
    Owned<__KwString> b_regex(MakeString("^b"));
    Owned<__KwArray> elements;
    KwArraysExecFilterRegex(ctxt, source.get(), b_regex.get(), true, false, elements.out());
    EXPECT_EQ(entriesOf(elements.get()),
              (std::map<std::string, std::string>{{"Apple", "red"}, {"avocado", "green"}}));
    EXPECT_EQ(entriesOf(source.get()).size(), 3u); // the source is left as it was

    Owned<__KwString> bad(MakeString("[a"));
    Owned<__KwArray> none;
    KwArraysExecFilterRegex(ctxt, source.get(), bad.get(), false, true, none.out());
    // This test never sets a position, so line and column are reported as zero.
    EXPECT_EQ(ExecutionErrorsText(), "301,0,0");
    EXPECT_EQ(none.get(), nullptr);
}

} // namespace
