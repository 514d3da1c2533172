// Value helpers and chains: list appends, array joins, retained copies, slot assignment, and the
// singly linked chain operations.
#include "base/chain.h"
#include "base/value-helpers.h"
#include "engine_test_support.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ValueHelpers, ListAppends) {
    KwListRef list;
    ASSERT_TRUE(KwListCreateMutable(',', list));
    EXPECT_TRUE(KwListAppendCString(list, "a"));
    EXPECT_TRUE(KwListAppendCString(list, nullptr)); // appends nothing, not even a delimiter
    EXPECT_TRUE(KwListAppendInteger(list, -5));
    // The largest 32-bit unsigned value would print as -1 if it went through the signed path.
    EXPECT_TRUE(KwListAppendUnsigned(list, 4294967295u));
    // Unlike null, an empty string counts as an element: it adds its delimiter, which is the
    // trailing comma in the result.
    EXPECT_TRUE(KwListAppendCString(list, ""));
    KwStringRef text;
    // This call also gives up the list, so only the text is left to release.
    ASSERT_TRUE(KwListCopyAsStringAndRelease(list, text));
    EXPECT_EQ(TextOf(text), "a,-5,4294967295,");
    KwValueRelease(text);
}

TEST(ValueHelpers, CombineElementsJoinsValuesInIterationOrder) {
    KwArrayRef array;
    ASSERT_TRUE(KwArrayCreateMutable(array));
    ASSERT_TRUE(KwArrayStoreValue(array, false, KwNAME("a"), KwSTR("one")));
    ASSERT_TRUE(KwArrayStoreValue(array, false, KwNAME("b"), KwSTR("two")));
    ASSERT_TRUE(KwArrayStoreValue(array, false, KwNAME("c"), kKwTrue));

    // The expected text is built by walking the array, so the test does not depend on the order in
    // which keys are visited.
    std::string expected;
    uindex_t iterator = 0;
    KwNameRef key;
    KwValueRef value;
    while (KwArrayIterate(array, iterator, key, value)) {
        if (!expected.empty())
            expected += ';';
        // The boolean is recognised by identity first, as the cast is only valid for strings.
        expected += value == kKwTrue ? "true" : TextOf(static_cast<KwStringRef>(value));
    }
    KwStringRef joined;
    ASSERT_TRUE(KwArrayCombineElements(array, ';', joined));
    EXPECT_EQ(TextOf(joined), expected);
    // Only the length is compared, 12 in whatever order, to catch an iteration that skips or
    // repeats an element.
    EXPECT_EQ(expected.size(), std::string("one;two;true").size());
    KwValueRelease(joined);

    // An empty array still succeeds and hands back a string that has to be released.
    ASSERT_TRUE(KwArrayCombineElements(kKwEmptyArray, ';', joined));
    EXPECT_EQ(KwStringGetLength(joined), 0u);
    KwValueRelease(joined);
    KwValueRelease(array);
}

TEST(ValueHelpers, RetainedCopiesAndAssignment) {
    KwStringRef first, second;
    ASSERT_TRUE(KwStringCreateWithCString("first", first));
    ASSERT_TRUE(KwStringCreateWithCString("second", second));
    // Later counts are taken relative to this one, so the test does not assume what a new string
    // starts with.
    uint32_t base = KwValueGetRetainCount(first);

    KwValueRef copy;
    EXPECT_TRUE(KwValueCopyRetained(first, copy));
    EXPECT_EQ(copy, first);
    EXPECT_EQ(KwValueGetRetainCount(first), base + 1);

    // The slot owns a reference to what it holds. For first the count goes to base + 2 when the
    // slot takes it, stays there on reassignment, and falls to base + 1 when second replaces it.
    KwStringRef slot = nullptr;
    KwValueAssign(first, slot); // an empty slot takes a reference
    EXPECT_EQ(KwValueGetRetainCount(first), base + 2);
    KwValueAssign(first, slot); // the same value: nothing changes
    EXPECT_EQ(KwValueGetRetainCount(first), base + 2);
    KwValueAssign(second, slot); // the old value is dropped
    EXPECT_EQ(slot, second);
    EXPECT_EQ(KwValueGetRetainCount(first), base + 1);
    KwValueAssign(static_cast<KwStringRef>(nullptr), slot);
    EXPECT_EQ(slot, nullptr);

    // copy and first are the same string with two references, hence two releases. The slot ended
    // as null and needs none.
    KwValueRelease(copy);
    KwValueRelease(first);
    KwValueRelease(second);
}

struct Node {
    Node* next;
    int id;
};

// Gives one digit per node from front to back, so ids must stay within 0 to 9. A null chain gives
// an empty string.
std::string Ids(Node* chain) {
    std::string ids;
    for (; chain != nullptr; chain = chain->next)
        ids += char('0' + chain->id);
    return ids;
}

TEST(Chain, AppendPushAndPop) {
    Node a{nullptr, 1}, b{nullptr, 2}, c{nullptr, 3};
    Node* chain = nullptr;
    KwChainAppend(chain, &a);
    KwChainAppend(chain, &b);
    // If the old link were kept, the chain would read 912 instead of 9, because a is already
    // linked to b.
    Node stale{&a, 9}; // a stale next must not survive a push onto an empty chain
    Node* other = nullptr;
    KwChainPush(other, &stale);
    EXPECT_EQ(Ids(other), "9");
    // Append added at the back, but push goes to the front, so 3 comes before 1 and 2, and the
    // pops return the nodes in that same order.
    KwChainPush(chain, &c);
    EXPECT_EQ(Ids(chain), "312");

    EXPECT_EQ(KwChainPop(chain), &c);
    EXPECT_EQ(c.next, nullptr); // carries nothing of the chain away
    EXPECT_EQ(KwChainPop(chain), &a);
    EXPECT_EQ(KwChainPop(chain), &b);
    EXPECT_EQ(chain, nullptr);
    EXPECT_EQ(KwChainPop(chain), nullptr);
}

} // namespace
