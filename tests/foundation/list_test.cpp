// String lists: appending values with delimiters, taking the text, copies and value behaviour.
#include "foundation.h"
#include "value-test-helpers.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using test_values::NativeTextOf;

// Takes the text through a copy, so the list is unchanged and a test can look at it between
// appends.
std::string ListText(KwListRef list) {
    KwStringRef string;
    EXPECT_TRUE(KwListCopyAsString(list, string));
    std::string result = NativeTextOf(string);
    KwValueRelease(string);
    return result;
}

// Gives each test a fresh mutable list with a comma as its delimiter and releases it afterwards.
class ListTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(KwListCreateMutable(',', m_list)); }
    void TearDown() override { KwValueRelease(m_list); }

    // Appends the text as a string value and then drops its own reference, so the list can't
    // depend on the caller keeping the string.
    void AppendText(const char* text) {
        KwStringRef string;
        ASSERT_TRUE(KwStringCreateWithCString(text, string));
        EXPECT_TRUE(KwListAppend(m_list, string));
        KwValueRelease(string);
    }

    // A test that gives its list away sets this to null, and the teardown then releases a null
    // reference.
    KwListRef m_list = nullptr;
};

} // namespace

TEST_F(ListTest, DelimitersGoBetweenAppends) {
    EXPECT_TRUE(KwListIsEmpty(m_list));
    EXPECT_EQ(ListText(m_list), "");
    AppendText("a");
    AppendText("b");
    AppendText("c");
    EXPECT_EQ(ListText(m_list), "a,b,c");
}

// Whether a delimiter is due depends on an append having happened, not on the text being
// non-empty. Judged by length alone, the result would be "a" instead of ",a".
TEST_F(ListTest, AnEmptyFirstAppendStillCounts) {
    AppendText("");
    EXPECT_FALSE(KwListIsEmpty(m_list));
    AppendText("a");
    EXPECT_EQ(ListText(m_list), ",a");
}

TEST_F(ListTest, ValuesAppendTheirText) {
    KwNumberRef two;
    ASSERT_TRUE(KwNumberCreateWithInteger(2, two));
    KwNameRef name;
    ASSERT_TRUE(KwNameCreateWithNativeChars(reinterpret_cast<const char_t*>("Size"), 4, name));
    EXPECT_TRUE(KwListAppend(m_list, kKwTrue));
    EXPECT_TRUE(KwListAppend(m_list, kKwFalse));
    EXPECT_TRUE(KwListAppend(m_list, two));
    EXPECT_TRUE(KwListAppend(m_list, name));
    EXPECT_TRUE(KwListAppendNativeChars(m_list, reinterpret_cast<const char_t*>("xy"), 2));
    // The formatted text counts as one append: "7-z" gets a single delimiter before it.
    EXPECT_TRUE(KwListAppendFormat(m_list, "%d-%s", 7, "z"));
    KwStringRef string;
    ASSERT_TRUE(KwStringCreateWithCString("hello", string));
    // The range is an offset and a length, so {1, 3} of "hello" is "ell".
    EXPECT_TRUE(KwListAppendSubstring(m_list, string, {1, 3}));
    EXPECT_EQ(ListText(m_list), "true,false,2,Size,xy,7-z,ell");
    KwValueRelease(string);
    KwValueRelease(name);
    KwValueRelease(two);
}

TEST_F(ListTest, AListAppendedToItselfAddsItsFormerText) {
    AppendText("a");
    AppendText("b");
    // Source and target are the same list, so the text to add must be fixed before the list grows:
    // "a,b", a comma, then "a,b" again.
    EXPECT_TRUE(KwListAppend(m_list, m_list));
    EXPECT_EQ(ListText(m_list), "a,b,a,b");
}

TEST_F(ListTest, CopiesDoNotFollowLaterAppends) {
    AppendText("a");
    KwListRef copy;
    // Copying a mutable list gives a separate, immutable one, which the later append doesn't
    // reach.
    ASSERT_TRUE(KwListCopy(m_list, copy));
    AppendText("b");
    EXPECT_EQ(ListText(copy), "a");
    EXPECT_FALSE(KwListAppend(copy, kKwTrue)); // copies are immutable
    // An append to an immutable list is refused by the return value alone, with no error left to
    // catch.
    EXPECT_FALSE(KwErrorIsPending());
    KwListRef shared;
    ASSERT_TRUE(KwListCopy(copy, shared));
    // Copying a list that is already immutable gives the same object with one more reference, so
    // both variables need their own release.
    EXPECT_EQ(shared, copy);
    KwValueRelease(shared);
    KwValueRelease(copy);
}

TEST(ListConstantTest, TheEmptyListIsNeverChanged) {
    EXPECT_FALSE(KwListAppend(kKwEmptyList, kKwTrue));
    EXPECT_TRUE(KwListIsEmpty(kKwEmptyList));
}

TEST_F(ListTest, CopyAndReleaseHandsOverASoleList) {
    AppendText("a");
    KwListRef list = m_list;
    // The reference is about to be consumed, so the fixture must let go of it or the teardown
    // would release it a second time.
    m_list = nullptr;
    KwListRef copy;
    ASSERT_TRUE(KwListCopyAndRelease(list, copy));
    // Nobody else holds the list, so it is not duplicated: the same object comes back, now
    // immutable.
    EXPECT_EQ(copy, list);
    EXPECT_FALSE(KwListAppend(copy, kKwTrue));
    KwStringRef text;
    // This consumes the copy too, which leaves only the text to release.
    ASSERT_TRUE(KwListCopyAsStringAndRelease(copy, text));
    EXPECT_EQ(NativeTextOf(text), "a");
    KwValueRelease(text);
}

TEST_F(ListTest, EqualityHashAndDescriptionFollowTheText) {
    KwListRef other;
    // Made with a different delimiter. With one element each, no delimiter appears in the text, so
    // the two lists still read the same.
    ASSERT_TRUE(KwListCreateMutable(';', other));
    AppendText("a");
    EXPECT_TRUE(KwListAppendNativeChars(other, reinterpret_cast<const char_t*>("a"), 1));
    EXPECT_TRUE(KwValueIsEqualTo(m_list, other)); // delimiters are not compared
    // Equal values must have equal hashes, so the delimiter has to stay out of the hash as well.
    EXPECT_EQ(KwValueHash(m_list), KwValueHash(other));
    AppendText("b");
    EXPECT_FALSE(KwValueIsEqualTo(m_list, other));
    KwStringRef description, text_description, text;
    ASSERT_TRUE(KwValueCopyDescription(m_list, description));
    ASSERT_TRUE(KwListCopyAsString(m_list, text));
    ASSERT_TRUE(KwValueCopyDescription(text, text_description));
    // A list describes itself just as a string of its text would.
    EXPECT_EQ(NativeTextOf(description), NativeTextOf(text_description));
    KwValueRelease(description);
    KwValueRelease(text_description);
    KwValueRelease(text);
    KwValueRelease(other);
}
