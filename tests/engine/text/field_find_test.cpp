// The field's search for the find command: which match each find mode accepts, how far the found
// box reaches, continuing after the box, and the box going away.
#include "engine_test_support.h"

#include "exec/exec-context.h"
#include "objects/object-globals.h"
#include "text/field.h"

#include <gtest/gtest.h>

namespace {

class FieldFindTest : public testing::Test {
  protected:
    void SetUp() override { ctxt.setStringOptions(KwExecContext::kStringOptionCaseInsensitive); }
    void TearDown() override { Kwfoundfield.reset(); }

    void setText(const char* text) {
        Owned<__KwString> string(MakeString(text));
        ASSERT_TRUE(field.setPlainText(0, string.get()));
    }
    // "start,length" of the box the find left, or "none".
    std::string find(uint32_t mode, const char* needle, bool continuing = false) {
        Owned<__KwString> text(MakeString(needle));
        if (!field.findText(ctxt, mode, text.get(), 0, continuing, true))
            return "none";
        int32_t start = 0, end = 0;
        if (!field.getFoundRange(false, false, start, end))
            return "no box";
        return std::to_string(start) + "," + std::to_string(end - start);
    }

    KwField field;
    KwExecContext ctxt{nullptr, nullptr, nullptr};
};

TEST_F(FieldFindTest, EachModeAcceptsItsMatchesAndBoxesThem) {
    struct Case {
        const char* text;
        uint32_t mode;
        const char* needle;
        const char* found;
    };
    const Case kCases[] = {
        // normal: from a word's start (after white space or punctuation), boxed to its end
        {"xab abc", 1, "ab", "4,3"},
        {"x-abc", 1, "ab", "2,3"},
        {"(ab)", 1, "AB", "1,2"},
        {"one\ntwo", 1, "tw", "4,3"},
        {"xab", 1, "ab", "none"},
        // whole and word: whole words, punctuation ending but not starting one
        {"x ab, c", 2, "ab", "2,2"},
        {"x-ab", 2, "ab", "none"},
        {"abc ab", 3, "ab", "4,2"},
        {"ab cd", 2, "ab cd", "0,5"},
        // characters and string: anywhere
        {"xabc", 4, "ab", "1,2"},
        {"ab cd", 5, "b c", "1,3"},
        {"", 4, "a", "none"},
    };
    for (const Case& c : kCases) {
        setText(c.text);
        EXPECT_EQ(find(c.mode, c.needle), c.found) << c.text << " / " << c.needle;
        Kwfoundfield.reset();
    }
}

TEST_F(FieldFindTest, ContinuingStartsAfterTheBoxAndNeverWraps) {
    setText("ab x\nab");
    EXPECT_EQ(find(1, "ab"), "0,2");
    EXPECT_TRUE(Kwfoundfield.refersTo(&field));
    EXPECT_EQ(find(1, "ab", true), "5,2");
    EXPECT_EQ(find(1, "ab", true), "none");
    int32_t start = 0, end = 0;
    EXPECT_TRUE(field.getFoundRange(false, false, start, end));
    EXPECT_EQ(start, 5) << "a failed search keeps the box";
    field.clearFound();
    EXPECT_FALSE(field.getFoundRange(false, false, start, end));
    EXPECT_FALSE(Kwfoundfield.isValid());
    EXPECT_EQ(find(1, "ab", true), "0,2") << "without a box continuing starts at the top";
}

TEST_F(FieldFindTest, AFieldThatIsNotSearchedFindsNothing) {
    setText("ab");
    field.setFlag(true, kKwFieldFlagDontSearch);
    EXPECT_EQ(find(4, "ab"), "none");
    Owned<__KwString> text(MakeString("ab"));
    field.setFlag(false, kKwFieldFlagDontSearch);
    EXPECT_TRUE(field.findText(ctxt, 4, text.get(), 0, false, false));
    int32_t start = 0, end = 0;
    EXPECT_FALSE(field.getFoundRange(false, false, start, end))
        << "a search that sets no box leaves none";
}

} // namespace
