// Regular expressions: the pattern cache, compile errors, Unicode matching, matchText, matchChunk
// and replaceText.
#include "exec/exec-regex.h"
#include "exec/exec-strings.h"
#include "engine_test_support.h"

#include <gtest/gtest.h>
#include <set>
#include <vector>

namespace {

class RegexTest : public ::testing::Test, public ExecContextFixture {
  protected:
    void SetUp() override {
        KwRegexCacheClear();
        Kwexecutionerrors.clear();
        ctxt.setLineAndColumn(2, 5);
    }
    void TearDown() override {
        KwRegexCacheClear();
        Kwexecutionerrors.clear();
    }

    // The slots' texts after matchText or matchChunk; the slots are released.
    std::vector<std::string> takeSlots(std::vector<KwStringRef>& slots) {
        std::vector<std::string> texts;
        for (KwStringRef& slot : slots) {
            texts.push_back(slot != nullptr ? TextOf(slot) : "(none)");
            if (slot != nullptr)
                KwValueRelease(slot);
            slot = nullptr;
        }
        return texts;
    }

    std::string lastError() {
        Owned<__KwString> error;
        KwRegexGetLastError(error.out());
        return TextOf(error.get());
    }

    std::u16string replaceText(const std::u16string& text, const char* pattern,
                               const char* replacement) {
        Owned<__KwString> subject(MakeUnicodeString(text));
        Owned<__KwString> compiled(MakeString(pattern));
        Owned<__KwString> with(MakeString(replacement));
        Owned<__KwString> result;
        KwStringsEvalReplaceText(ctxt, subject.get(), compiled.get(), with.get(), result.out());
        return result.get() != nullptr ? UnitsOf(result.get()) : u"(failed)";
    }
};

TEST_F(RegexTest, CompileErrorsGiveTheirMessages) {
    struct Case {
        std::u16string pattern;
        const char* message;
    } cases[] = {
        {u"ab\\", "bad escape sequence"},
        {u"a{3,1}", "invalid repeat counts in {}"},
        {u"[ab", "unbalanced []"},
        {u"[z-a]", "bad range inside []"},
        {u"*a", "? * + invalid"},
        {u"(ab", "unbalanced ()"},
        {u"ab)", "unbalanced ()"},
        {u"(a)\\2", "bad back reference"},
        {u"[[:nope:]]", "bad class"},
        {u"(?<n", "pattern error"},
        {u"a\xD800", "pattern error"}, // a pattern must be whole UTF-16
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        Owned<__KwString> pattern(MakeUnicodeString(c.pattern));
        EXPECT_EQ(KwRegexCompile(pattern.get(), true), nullptr);
        EXPECT_EQ(lastError(), c.message);
    }

    Owned<__KwString> bad(MakeString("(x"));
    Owned<__KwString> subject(MakeString("x"));
    KwStringRef slot = nullptr;
    bool matched = true;
    KwStringsEvalMatchText(ctxt, subject.get(), bad.get(), &slot, 1, matched);
    EXPECT_EQ(ExecutionErrorsText(), "301,2,5");
    EXPECT_EQ(slot, nullptr);
    Kwexecutionerrors.clear();
    EXPECT_EQ(replaceText(u"x", "(x", "y"), u"(failed)");
    EXPECT_EQ(ExecutionErrorsText(), "501,2,5");
}

TEST_F(RegexTest, TheCacheKeepsTheNewestFirstAndKeysByText) {
    Owned<__KwString> patterns[21];
    for (int i = 0; i < 21; i++)
        patterns[i].out() = MakeString(("p" + std::to_string(i)).c_str());
    std::vector<KwRegexPattern*> records;
    for (int i = 0; i < 20; i++) {
        records.push_back(KwRegexCompile(patterns[i].get(), true));
        ASSERT_NE(records.back(), nullptr);
        EXPECT_EQ(KwRegexCacheFetchSlot(0), records.back());
    }
    // A pattern made at run time with the same text is the same entry; the case mode is not.
    Owned<__KwString> rebuilt(MakeString("p7"));
    EXPECT_EQ(KwRegexCompile(rebuilt.get(), true), records[7]);
    EXPECT_EQ(KwRegexCacheFetchSlot(0), records[19]); // a hit moves nothing
    KwRegexPattern* caseless = KwRegexCompile(rebuilt.get(), false);
    EXPECT_NE(caseless, records[7]);
    EXPECT_EQ(KwRegexCacheFetchSlot(0), caseless);

    // Full now: the next new pattern replaces the one in the slot its text hashes to.
    KwRegexPattern* newest = KwRegexCompile(patterns[20].get(), true);
    EXPECT_EQ(KwRegexCacheFetchSlot(0), newest);
    std::set<const KwRegexPattern*> cached;
    for (uindex_t i = 0; i < 20; i++) {
        ASSERT_NE(KwRegexCacheFetchSlot(i), nullptr);
        cached.insert(KwRegexCacheFetchSlot(i));
    }
    EXPECT_EQ(cached.size(), 20u);
    EXPECT_TRUE(cached.count(caseless)); // the displaced newest moved, not dropped
}

TEST_F(RegexTest, MatchingIsUnicodeAware) {
    struct Case {
        std::u16string pattern;
        std::u16string subject;
        bool case_sensitive;
        KwRegexGroup group1;
    } cases[] = {
        {u"(.)", u"\xD83D\xDE00", true, {0, 2}},       // "." takes the whole pair
        {u"(\xE4)", u"x\xC4", false, {1, 2}},          // caseless beyond ASCII
        {u"(\x3C3)", u"\x3A3", false, {0, 1}},
        {u"(\x3C3)", u"\x3A3", true, {-1, -1}},
        {u"(abc)", u"\xD800" u"abc", true, {1, 4}},    // a lone surrogate does not stop matching
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.pattern.begin(), c.pattern.end()));
        Owned<__KwString> pattern(MakeUnicodeString(c.pattern));
        Owned<__KwString> subject(MakeUnicodeString(c.subject));
        KwRegexPattern* compiled = KwRegexCompile(pattern.get(), c.case_sensitive);
        ASSERT_NE(compiled, nullptr);
        bool matched = KwRegexExecute(compiled, subject.get(), 0, KwStringGetLength(subject.get()));
        EXPECT_EQ(matched, c.group1.start != -1);
        if (matched) {
            EXPECT_EQ(compiled->groups[1].start, c.group1.start);
            EXPECT_EQ(compiled->groups[1].end, c.group1.end);
        }
    }

    // A range is a subject of its own: "^" matches at its start, offsets count from there.
    Owned<__KwString> anchored(MakeString("^(b)"));
    Owned<__KwString> subject(MakeString("abc"));
    KwRegexPattern* compiled = KwRegexCompile(anchored.get(), true);
    EXPECT_TRUE(KwRegexExecute(compiled, subject.get(), 1, 2));
    EXPECT_EQ(compiled->groups[1].start, 0);
    EXPECT_FALSE(KwRegexExecute(compiled, subject.get(), 0, 3));
}

TEST_F(RegexTest, MatchTextAndMatchChunkFillTheirSlots) {
    Owned<__KwString> subject(MakeString("key=value"));
    Owned<__KwString> one_group(MakeString("=(v.l)"));
    std::vector<KwStringRef> slots(3, nullptr);
    bool matched = false;
    KwStringsEvalMatchText(ctxt, subject.get(), one_group.get(), slots.data(), 3, matched);
    EXPECT_TRUE(matched);
    EXPECT_EQ(takeSlots(slots), (std::vector<std::string>{"val", "", ""}));

    // The 50th slot takes the whole match.
    std::vector<KwStringRef> many(50, nullptr);
    KwStringsEvalMatchText(ctxt, subject.get(), one_group.get(), many.data(), 50, matched);
    EXPECT_EQ(takeSlots(many)[49], "=val");

    Owned<__KwString> no_match(MakeString("(x)"));
    KwStringsEvalMatchText(ctxt, subject.get(), no_match.get(), slots.data(), 3, matched);
    EXPECT_FALSE(matched);
    EXPECT_EQ(takeSlots(slots), (std::vector<std::string>{"", "", ""}));

    // Positions count graphemes from 1: "e" and its accent are one character.
    Owned<__KwString> accented(MakeUnicodeString(u"e\x301xyz"));
    Owned<__KwString> groups(MakeString("(y)(q)?(z)"));
    std::vector<KwStringRef> chunk_slots(7, nullptr);
    KwStringsEvalMatchChunk(ctxt, accented.get(), groups.get(), chunk_slots.data(), 7, matched);
    EXPECT_TRUE(matched);
    EXPECT_EQ(takeSlots(chunk_slots),
              (std::vector<std::string>{"3", "3", "", "", "4", "4", ""}));
    EXPECT_EQ(ExecutionErrorsText(), "");
}

TEST_F(RegexTest, ReplaceTextSearchesTheWholeText) {
    struct Case {
        std::u16string text;
        const char* pattern;
        std::u16string expected;
    } cases[] = {
        {u"abc", "x*", u"abc"},               // the first match is empty
        {u"abcxx", "x*", u"abcxx"},
        {u"aaa", "^a", u"-aa"},               // "^" only at the start
        {u"a a ba", "\\ba", u"- - ba"},       // "\b" judged by the text before
        {u"baba ca", "(?<=b)a", u"b-b- ca"},  // lookbehinds see the text before
        {u"a\na\nba", "(?m)^a", u"-\n-\nba"}, // every line start, and only those
        {u"x1y22z", "[0-9]+", u"x-y-z"},
        {u"\x3B1\xD83D\xDE00\x3B1", ".\\x{3B1}", u"\x3B1-"}, // one "." per code point
        {u"", "a", u""},
        {u"\xD800" u"a1b2", "[0-9]", u"\xD800" u"a-b-"}, // a lone surrogate stays as it is
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern);
        EXPECT_EQ(replaceText(c.text, c.pattern, "-"), c.expected);
    }
    EXPECT_EQ(ExecutionErrorsText(), "");
}

} // namespace
