// Sets: membership, growth, set algebra, iteration, copies and value behaviour.
#include "foundation.h"
#include "value-test-helpers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The vector may be in any order or empty; an empty one asks for a set from zero indices. The
// checks here are EXPECT, not ASSERT, because ASSERT returns without a value and so compiles only
// in void functions. The caller releases the set.
KwSetRef MakeSet(std::vector<uindex_t> indices) {
    KwSetRef set = nullptr;
    EXPECT_TRUE(KwSetCreateWithIndices(indices.data(), uindex_t(indices.size()), set));
    return set;
}

// Adds one index per call, so a list such as {1, 2, 40} also makes the set grow from limb 0 into
// limb 1 on the way.
KwSetRef MakeMutable(std::vector<uindex_t> indices) {
    KwSetRef set = nullptr;
    EXPECT_TRUE(KwSetCreateMutable(set));
    for (uindex_t index : indices)
        EXPECT_TRUE(KwSetIncludeIndex(set, index));
    return set;
}

std::vector<uindex_t> Members(KwSetRef set) {
    std::vector<uindex_t> members;
    // index is the cursor that KwSetIterate carries from call to call, so it starts at 0 and is
    // not touched in the loop; member is read only after a true return.
    uindex_t index = 0, member;
    while (KwSetIterate(set, index, member))
        members.push_back(member);
    return members;
}

using test_values::Describe;

// A set of {1} whose limb vector has the given count (the upper limbs zero).
KwSetRef OneWithLimbs(uindex_t limb_count) {
    uint32_t* limbs = nullptr;
    EXPECT_TRUE(KwMemoryNewArray(limb_count, limbs));
    // Bit n of limb 0 stands for index n, so 0x2 (bit 1) makes 1 the sole member.
    limbs[0] = 0x2;
    KwSetRef set = nullptr;
    // The set takes over the limb array here, which is why the helper does not free it.
    EXPECT_TRUE(KwSetCreateWithLimbsAndRelease(limbs, limb_count, set));
    return set;
}

} // namespace

TEST(SetTest, MembersDescriptionAndIteration) {
    // 40 is bit 8 of limb 1, and the indices are given out of order to show that the description
    // is ascending.
    KwSetRef set = MakeSet({40, 0});
    EXPECT_EQ(Describe(set), "{0,40}");
    EXPECT_TRUE(KwSetContainsIndex(set, 40));
    EXPECT_FALSE(KwSetContainsIndex(set, 39));
    // 5000 would sit in limb 156, far beyond the two that 40 needs; the answer must be a plain
    // false.
    EXPECT_FALSE(KwSetContainsIndex(set, 5000));
    EXPECT_FALSE(KwSetIsMutable(set));
    KwValueRelease(set);

    KwSetRef empty = MakeSet({});
    EXPECT_EQ(Describe(empty), "{}");
    EXPECT_TRUE(KwSetIsEmpty(empty));
    KwValueRelease(empty);

    // 31 is the last bit of limb 0 and 32 the first of limb 1, so iteration has to cross a limb
    // boundary without a gap or a repeat.
    KwSetRef spread = MakeSet({32, 3, 31});
    EXPECT_EQ(Members(spread), (std::vector<uindex_t>{3, 31, 32}));
    KwValueRelease(spread);
}

TEST(SetTest, TrailingZeroLimbsChangeNothing) {
    KwSetRef wide = OneWithLimbs(3);
    KwSetRef narrow = OneWithLimbs(1);
    EXPECT_TRUE(KwValueIsEqualTo(wide, narrow));
    // Equal values must hash alike, so the hash cannot take in the zero limbs or the limb count.
    EXPECT_EQ(KwValueHash(wide), KwValueHash(narrow));
    KwSetRef singleton;
    ASSERT_TRUE(KwSetCreateSingleton(1, singleton));
    EXPECT_TRUE(KwSetIsEqualTo(singleton, wide));
    KwValueRelease(singleton);
    KwValueRelease(wide);
    KwValueRelease(narrow);
}

TEST(SetTest, IncludeAndExclude) {
    KwSetRef set = MakeMutable({1});
    EXPECT_TRUE(KwSetExcludeIndex(set, 100)); // beyond the limbs: nothing to clear
    EXPECT_EQ(Members(set), (std::vector<uindex_t>{1}));
    // Index 100 is bit 4 of limb 3, so this grows a set that so far needed one limb.
    EXPECT_TRUE(KwSetIncludeIndex(set, 100));
    EXPECT_TRUE(KwSetExcludeIndex(set, 1));
    EXPECT_EQ(Members(set), (std::vector<uindex_t>{100}));
    KwValueRelease(set);

    KwSetRef fixed = MakeSet({1});
    EXPECT_FALSE(KwSetIncludeIndex(fixed, 2));
    EXPECT_FALSE(KwSetExcludeIndex(fixed, 1));
    // Changing an immutable set is refused by the return value alone. No error is raised, so a
    // caller that ignores the result gets no other sign.
    EXPECT_FALSE(KwErrorIsPending());
    EXPECT_EQ(Members(fixed), (std::vector<uindex_t>{1}));
    KwValueRelease(fixed);
}

TEST(SetTest, Algebra) {
    KwSetRef two_limbs = MakeMutable({1, 2, 40});
    KwSetRef one_limb = MakeSet({2, 3});

    EXPECT_TRUE(KwSetIntersects(two_limbs, one_limb));
    EXPECT_FALSE(KwSetContains(two_limbs, one_limb));

    KwSetRef both;
    ASSERT_TRUE(KwSetMutableCopy(two_limbs, both));
    // {1, 2, 40} and {2, 3} share only 2. The source is mutable, so the copy must have limbs of
    // its own, or this would change two_limbs as well.
    ASSERT_TRUE(KwSetIntersect(both, one_limb));
    EXPECT_EQ(Members(both), (std::vector<uindex_t>{2}));
    EXPECT_EQ(Members(two_limbs), (std::vector<uindex_t>{1, 2, 40})); // the copy is its own

    // The target is down to {2} and must make room again for 40 in limb 1.
    ASSERT_TRUE(KwSetUnion(both, two_limbs));
    EXPECT_EQ(Members(both), (std::vector<uindex_t>{1, 2, 40}));
    EXPECT_TRUE(KwSetContains(both, two_limbs));

    // Removing {2, 3} ignores the absent 3 and keeps 40, whose limb has no counterpart in the
    // shorter operand.
    ASSERT_TRUE(KwSetDifference(both, one_limb));
    EXPECT_EQ(Members(both), (std::vector<uindex_t>{1, 40}));
    // The same set is both target and operand, which must work and leave it empty.
    ASSERT_TRUE(KwSetDifference(both, both));
    EXPECT_TRUE(KwSetIsEmpty(both));

    EXPECT_FALSE(KwSetUnion(one_limb, two_limbs)); // immutable
    EXPECT_FALSE(KwErrorIsPending());
    KwValueRelease(both);
    KwValueRelease(one_limb);
    KwValueRelease(two_limbs);
}

TEST(SetTest, IntersectingWithAShorterSetDropsLimbs) {
    KwSetRef set = MakeMutable({1, 40});
    KwSetRef short_set = MakeSet({1});
    // short_set ends before limb 1, where 40 lives, so everything from that limb on must go.
    ASSERT_TRUE(KwSetIntersect(set, short_set));
    EXPECT_FALSE(KwSetContainsIndex(set, 40));
    // One limb left: including 40 again must grow the vector, not write past it.
    EXPECT_TRUE(KwSetIncludeIndex(set, 40));
    EXPECT_EQ(Members(set), (std::vector<uindex_t>{1, 40}));
    KwValueRelease(short_set);
    KwValueRelease(set);
}

TEST(SetTest, Copies) {
    KwSetRef set = MakeMutable({5});
    KwSetRef copy;
    // A mutable source gives a separate, immutable copy; the later include of 6 must not show in
    // it.
    ASSERT_TRUE(KwSetCopy(set, copy));
    EXPECT_NE(copy, set);
    EXPECT_FALSE(KwSetIsMutable(copy));
    EXPECT_TRUE(KwSetIncludeIndex(set, 6));
    EXPECT_EQ(Members(copy), (std::vector<uindex_t>{5}));

    KwSetRef shared;
    // An immutable set is shared instead: the same pointer comes back with a reference of its own,
    // which needs its own release.
    ASSERT_TRUE(KwSetCopy(copy, shared));
    EXPECT_EQ(shared, copy);
    KwValueRelease(shared);

    KwSetRef handed;
    ASSERT_TRUE(KwSetCopyAndRelease(set, handed)); // a sole reference is handed over
    EXPECT_EQ(handed, set);
    EXPECT_FALSE(KwSetIsMutable(handed));
    KwSetRef again;
    // The way back also keeps the object and only makes it mutable again. set, handed and again
    // are thus one object with one reference, and the single release of again covers all three.
    ASSERT_TRUE(KwSetMutableCopyAndRelease(handed, again));
    EXPECT_EQ(again, handed);
    EXPECT_TRUE(KwSetIsMutable(again));
    KwValueRelease(again);
    KwValueRelease(copy);
}
