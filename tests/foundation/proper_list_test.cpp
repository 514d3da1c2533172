// Proper lists: creation, access, searches, changes, copies with sharing, sorting and description.
#include "foundation.h"
#include "value-test-helpers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The caller owns the returned number and must release it. The check is EXPECT because ASSERT
// returns without a value, which cannot compile in a function that returns a reference.
KwValueRef Number(int32_t value) {
    KwNumberRef number = nullptr;
    EXPECT_TRUE(KwNumberCreateWithInteger(value, number));
    return number;
}

// A list of numbers; mutable or not.
KwProperListRef MakeList(std::vector<int32_t> values, bool is_mutable = false) {
    std::vector<KwValueRef> numbers;
    for (int32_t value : values)
        numbers.push_back(Number(value));
    KwProperListRef list = nullptr;
    if (is_mutable) {
        EXPECT_TRUE(KwProperListCreateMutable(list));
        EXPECT_TRUE(KwProperListPushElementsOntoBack(list, numbers.data(), uindex_t(numbers.size())));
    } else {
        EXPECT_TRUE(KwProperListCreate(numbers.data(), uindex_t(numbers.size()), list));
    }
    // The list holds its own references, so the ones taken in Number are dropped here; keeping
    // them would leak the numbers once the list is gone.
    for (KwValueRef number : numbers)
        KwValueRelease(number);
    return list;
}

// Reads a list back through the iterator: each successful call fills element and moves index on,
// and false ends the loop. The elements are borrowed, so nothing is released. The cast presumes
// numbers, so the helper suits number lists only.
std::vector<int32_t> Values(KwProperListRef list) {
    std::vector<int32_t> values;
    uindex_t index = 0;
    KwValueRef element;
    while (KwProperListIterate(list, index, element))
        values.push_back(KwNumberFetchAsInteger(static_cast<KwNumberRef>(element)));
    return values;
}

using test_values::Describe;

using Ints = std::vector<int32_t>;

} // namespace

TEST(ProperListTest, AccessOutOfRangeFailsCleanly) {
    KwProperListRef list = MakeList({1, 2});
    // With two elements, 2 is the first index outside. The answer is the null value, not a null
    // pointer, so a caller cannot tell it from a stored null.
    EXPECT_EQ(KwProperListFetchElementAtIndex(list, 2), kKwNull);
    EXPECT_EQ(KwProperListFetchElementAtIndex(list, 0xFFFFFFFF), kKwNull);
    EXPECT_EQ(KwNumberFetchAsInteger(static_cast<KwNumberRef>(KwProperListFetchTail(list))), 2);
    KwValueRelease(list);

    KwProperListRef empty;
    ASSERT_TRUE(KwProperListCreateMutable(empty));
    EXPECT_EQ(KwProperListFetchHead(empty), kKwNull);
    EXPECT_EQ(KwProperListFetchTail(empty), kKwNull);
    KwValueRef popped = nullptr;
    EXPECT_FALSE(KwProperListPopBack(empty, popped));
    EXPECT_FALSE(KwProperListPopFront(empty, popped));
    EXPECT_EQ(popped, nullptr);
    EXPECT_FALSE(KwProperListRemoveElement(empty, 0));
    EXPECT_FALSE(KwErrorIsPending());
    KwValueRelease(empty);
}

TEST(ProperListTest, SearchesReportIndicesWithinTheRange) {
    KwProperListRef list = MakeList({7, 1, 2, 3, 4, 9, 2, 3});
    KwValueRef nine = Number(9), two = Number(2);
    uindex_t index = 0;
    // The 9 sits at index 5 of the list, but results count from the start of the range: 5 - 2 = 3.
    // The huge bound is cut to the list's end.
    ASSERT_TRUE(KwProperListFirstIndexOfElementInRange(list, nine, 2, 0xFFFFFFFF, index));
    EXPECT_EQ(index, 3u);
    ASSERT_TRUE(KwProperListLastIndexOfElementInRange(list, two, 0, 0xFFFFFFFF, index));
    EXPECT_EQ(index, 6u);
    EXPECT_FALSE(KwProperListFirstIndexOfElementInRange(list, nine, 0, 5, index));
    EXPECT_FALSE(KwProperListFirstIndexOfElement(list, nine, 100, index));

    KwProperListRef needle = MakeList({2, 3});
    uindex_t offset = 0;
    // The first match lies at index 2, so searching from 1 gives 2 - 1 = 1; the last lies at 6 and
    // gives 6 - 1 = 5.
    ASSERT_TRUE(KwProperListFirstOffsetOfList(list, needle, 1, offset));
    EXPECT_EQ(offset, 1u);
    ASSERT_TRUE(KwProperListLastOffsetOfListInRange(list, needle, 1, 0xFFFFFFFF, offset));
    EXPECT_EQ(offset, 5u);
    // Indices 0 to 2 take in the 2 but not the 3 after it; a match must lie wholly inside the
    // range.
    EXPECT_FALSE(KwProperListFirstOffsetOfListInRange(list, needle, 0, 3, offset));
    EXPECT_FALSE(KwProperListFirstOffsetOfList(list, kKwEmptyProperList, 0, offset));
    EXPECT_FALSE(KwErrorIsPending());

    EXPECT_TRUE(KwProperListBeginsWithList(list, kKwEmptyProperList));
    EXPECT_TRUE(KwProperListEndsWithList(list, needle));
    EXPECT_FALSE(KwProperListBeginsWithList(needle, list));
    KwValueRelease(needle);
    KwValueRelease(nine);
    KwValueRelease(two);
    KwValueRelease(list);
}

TEST(ProperListTest, KindsOfElements) {
    KwProperListRef numbers = MakeList({1, 2});
    KwValueTypeCode kind = kKwValueTypeCodeNull;
    EXPECT_TRUE(KwProperListIsHomogeneous(numbers, kind));
    EXPECT_EQ(kind, kKwValueTypeCodeNumber);
    EXPECT_TRUE(KwProperListIsListOfType(numbers, kKwValueTypeCodeNumber));
    // An empty list counts as homogeneous and reports the null type code. As kind still held the
    // number code, the next check proves that it is written.
    EXPECT_TRUE(KwProperListIsHomogeneous(kKwEmptyProperList, kind));
    EXPECT_EQ(kind, kKwValueTypeCodeNull);

    KwValueRef mixed_values[] = {kKwTrue, KwProperListFetchHead(numbers)};
    KwProperListRef mixed;
    ASSERT_TRUE(KwProperListCreate(mixed_values, 2, mixed));
    EXPECT_FALSE(KwProperListIsHomogeneous(mixed, kind));
    KwValueRelease(mixed);
    KwValueRelease(numbers);
}

TEST(ProperListTest, InsertionsAndRemovals) {
    KwProperListRef list = MakeList({2, 4}, true);
    KwValueRef one = Number(1), three = Number(3), five = Number(5);
    EXPECT_TRUE(KwProperListPushElementOntoFront(list, one));
    EXPECT_TRUE(KwProperListInsertElement(list, three, 2));
    EXPECT_TRUE(KwProperListInsertElement(list, five, 99)); // past the end: at the end
    EXPECT_EQ(Values(list), (Ints{1, 2, 3, 4, 5}));

    // Three elements from index 3 would need indices 3 to 5, but the last is 4. The removal is
    // refused whole rather than cut short, unlike the insertion above.
    EXPECT_FALSE(KwProperListRemoveElements(list, 3, 3)); // not inside the list
    EXPECT_EQ(Values(list), (Ints{1, 2, 3, 4, 5}));
    EXPECT_TRUE(KwProperListRemoveElements(list, 1, 2));
    EXPECT_EQ(Values(list), (Ints{1, 4, 5}));

    KwValueRef popped;
    // Popping passes the list's reference to the caller, hence the release after each pop.
    ASSERT_TRUE(KwProperListPopFront(list, popped));
    EXPECT_EQ(KwNumberFetchAsInteger(static_cast<KwNumberRef>(popped)), 1);
    KwValueRelease(popped);
    ASSERT_TRUE(KwProperListPopBack(list, popped));
    EXPECT_EQ(KwNumberFetchAsInteger(static_cast<KwNumberRef>(popped)), 5);
    KwValueRelease(popped);
    EXPECT_EQ(Values(list), (Ints{4}));

    KwProperListRef fixed = MakeList({1});
    EXPECT_FALSE(KwProperListPushElementOntoBack(fixed, one)); // immutable
    EXPECT_EQ(Values(fixed), (Ints{1}));
    KwValueRelease(fixed);
    KwValueRelease(one);
    KwValueRelease(three);
    KwValueRelease(five);
    KwValueRelease(list);
}

TEST(ProperListTest, AppendingAListToItselfDoublesIt) {
    KwProperListRef list = MakeList({1, 2, 3}, true);
    // Source and target are one list, so its three elements must be read correctly even while its
    // storage grows. Appending must also stop at the original count, or it would chase its own
    // tail.
    ASSERT_TRUE(KwProperListAppendList(list, list));
    EXPECT_EQ(Values(list), (Ints{1, 2, 3, 1, 2, 3}));
    // The six elements go in after the first. Index 1 held 2 before and now holds the first of the
    // inserted run, 1.
    ASSERT_TRUE(KwProperListInsertList(list, list, 1));
    EXPECT_EQ(Values(list).size(), 12u);
    EXPECT_EQ(Values(list)[1], 1);
    KwValueRelease(list);
}

TEST(ProperListTest, MutableCopiesShareUntilTheirFirstChange) {
    KwProperListRef source = MakeList({1, 2});
    KwProperListRef copy;
    // Sharing cannot be seen from here; the checks cover what it must not break, that a change to
    // one list does not show in the other.
    ASSERT_TRUE(KwProperListMutableCopy(source, copy));
    EXPECT_TRUE(KwProperListIsMutable(copy));
    EXPECT_EQ(Values(copy), (Ints{1, 2}));
    KwValueRef three = Number(3);
    ASSERT_TRUE(KwProperListPushElementOntoBack(copy, three));
    EXPECT_EQ(Values(copy), (Ints{1, 2, 3}));
    EXPECT_EQ(Values(source), (Ints{1, 2}));

    // An immutable copy of a mutable list takes its elements; the list goes on unchanged by it.
    KwProperListRef frozen;
    ASSERT_TRUE(KwProperListCopy(copy, frozen));
    EXPECT_FALSE(KwProperListIsMutable(frozen));
    ASSERT_TRUE(KwProperListRemoveElement(copy, 0));
    EXPECT_EQ(Values(frozen), (Ints{1, 2, 3}));
    EXPECT_EQ(Values(copy), (Ints{2, 3}));
    EXPECT_TRUE(KwValueIsEqualTo(frozen, frozen));

    KwProperListRef sublist;
    ASSERT_TRUE(KwProperListCopySublist(frozen, 1, 0xFFFFFFFF, sublist));
    EXPECT_TRUE(KwProperListIsEqualTo(sublist, copy));
    EXPECT_EQ(KwValueHash(sublist), KwValueHash(copy));
    KwValueRelease(sublist);
    KwValueRelease(frozen);
    KwValueRelease(three);
    KwValueRelease(copy);
    KwValueRelease(source);
}

TEST(ProperListTest, CopyAndReleaseOfASoleMutableListHandsItOver) {
    KwProperListRef list = MakeList({1}, true);
    KwProperListRef copy;
    // The call uses up the caller's reference. As it was the only one, the same object is turned
    // immutable in place, and list serves afterwards only for comparing addresses.
    ASSERT_TRUE(KwProperListCopyAndRelease(list, copy));
    EXPECT_EQ(copy, list);
    EXPECT_FALSE(KwProperListIsMutable(copy));
    KwProperListRef again;
    ASSERT_TRUE(KwProperListMutableCopyAndRelease(copy, again));
    EXPECT_EQ(again, copy);
    EXPECT_TRUE(KwProperListIsMutable(again));
    KwValueRelease(again);
}

TEST(ProperListTest, TakingAVectorEmptiesItsHolder) {
    KwValueRef* vector;
    // The list takes over this block as well as the two references in it, which is why neither the
    // vector nor the numbers are released here.
    ASSERT_TRUE(KwMemoryNewArray(2, vector));
    vector[0] = Number(8);
    vector[1] = Number(9);
    uindex_t count = 2;
    KwProperListRef list;
    ASSERT_TRUE(KwProperListCreateTakingVector(vector, count, list));
    EXPECT_EQ(vector, nullptr);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(Values(list), (Ints{8, 9}));
    KwValueRelease(list);
}

TEST(ProperListTest, ApplyAndMap) {
    KwProperListRef list = MakeList({1, 2, 3});
    int32_t sum = 0;
    EXPECT_TRUE(KwProperListApply(
        list,
        [](void* context, KwValueRef element) {
            *static_cast<int32_t*>(context) += KwNumberFetchAsInteger(static_cast<KwNumberRef>(element));
            return true;
        },
        &sum));
    EXPECT_EQ(sum, 6);

    auto doubled = [](void*, KwValueRef element, KwValueRef& r_new) {
        KwNumberRef number;
        if (!KwNumberCreateWithInteger(2 * KwNumberFetchAsInteger(static_cast<KwNumberRef>(element)),
                                       number))
            return false;
        r_new = number;
        return true;
    };
    KwProperListRef mapped;
    ASSERT_TRUE(KwProperListMap(list, doubled, mapped, nullptr));
    EXPECT_EQ(Values(mapped), (Ints{2, 4, 6}));
    KwValueRelease(mapped);

    // A failure part way releases what was made (LeakSanitizer watches).
    auto fails_at_three = [](void*, KwValueRef element, KwValueRef& r_new) {
        if (KwNumberFetchAsInteger(static_cast<KwNumberRef>(element)) == 3)
            return false;
        // The element is only lent to the callback, while the result must own what it is given, so
        // a reference is added.
        r_new = KwValueRetain(element);
        return true;
    };
    // Elements 1 and 2 have been retained when 3 fails; the map has to drop both, and mapped is
    // not released because no list came out.
    EXPECT_FALSE(KwProperListMap(list, fails_at_three, mapped, nullptr));
    KwValueRelease(list);
}

TEST(ProperListTest, Description) {
    EXPECT_EQ(Describe(kKwEmptyProperList), "[]");
    KwProperListRef list = MakeList({1, -2});
    EXPECT_EQ(Describe(list), "[1, -2]");
    KwValueRelease(list);
}

namespace {

// Pairs (key, tag) kept as key * 10 + tag; sorts compare the key only.
int CompareKeys(void*, KwValueRef left, KwValueRef right) {
    // Integer division drops the tag, so 20 and 21 both become 2 and compare as a tie.
    return KwNumberFetchAsInteger(static_cast<KwNumberRef>(left)) / 10 -
           KwNumberFetchAsInteger(static_cast<KwNumberRef>(right)) / 10;
}

// This sort passes pointers to elements, not the elements themselves as the stable sort does, so
// each side is dereferenced first. A negative result puts left first.
int CompareWhole(const KwValueRef* left, const KwValueRef* right) {
    return KwNumberFetchAsInteger(static_cast<KwNumberRef>(*left)) -
           KwNumberFetchAsInteger(static_cast<KwNumberRef>(*right));
}

} // namespace

TEST(ProperListTest, StableSortKeepsTiesInOrder) {
    const Ints pairs = {20, 10, 21, 11, 30, 22, 12};
    KwProperListRef list = MakeList(pairs, true);
    // False asks for ascending order. The entries with key 2 arrive as 20, 21, 22 and keep that
    // order after those with key 1.
    ASSERT_TRUE(KwProperListStableSort(list, false, CompareKeys, nullptr));
    EXPECT_EQ(Values(list), (Ints{10, 11, 12, 20, 21, 22, 30}));
    KwValueRelease(list);

    list = MakeList(pairs, true);
    // Descending order turns the keys round but not the ties: 20, 21, 22 stays. Reversing the
    // ascending result would give 22, 21, 20 and fail.
    ASSERT_TRUE(KwProperListStableSort(list, true, CompareKeys, nullptr));
    EXPECT_EQ(Values(list), (Ints{30, 20, 21, 22, 10, 11, 12}));
    KwValueRelease(list);
}

TEST(ProperListTest, QuickSortAndSortingAMutableCopy) {
    KwProperListRef source = MakeList({3, 1, 2});
    KwProperListRef list;
    ASSERT_TRUE(KwProperListMutableCopy(source, list));
    ASSERT_TRUE(KwProperListSort(list, false, CompareWhole));
    EXPECT_EQ(Values(list), (Ints{1, 2, 3}));
    EXPECT_EQ(Values(source), (Ints{3, 1, 2}));
    EXPECT_FALSE(KwProperListSort(source, false, CompareWhole)); // immutable
    KwValueRelease(list);
    KwValueRelease(source);
}
