// The value base: constants, hashing, equality dispatch, interning and reference counting.
#include "foundation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

// Exercises the value layer through its public calls, from fixed constants up to very deep
// containers. Values made by a create call carry a reference that the test gives back, either with
// KwValueRelease or by passing the value to KwValueInterAndRelease. The interning tests build on
// the hash and equality tests, since an equal value can only be found again if it hashes alike.
// The constants and the intern table are shared by the tests, so counts on a constant are compared
// with an earlier reading.
TEST(Value, ConstantsHashAsFixedCodes) {
    EXPECT_EQ(KwValueHash(kKwNull), 0xDEADBEEFu);
    EXPECT_EQ(KwValueHash(kKwTrue), 0xFEEDBEEFu);
    EXPECT_EQ(KwValueHash(kKwFalse), 0xDEADFEEDu);
    EXPECT_EQ(KwValueGetTypeCode(kKwNull), kKwValueTypeCodeNull);
    EXPECT_EQ(KwValueGetTypeCode(kKwTrue), kKwValueTypeCodeBoolean);
    EXPECT_FALSE(KwValueIsEqualTo(kKwTrue, kKwFalse));
    EXPECT_TRUE(KwValueIsUnique(kKwNull));
}

TEST(Value, ReleasingNullIsHarmless) {
    KwValueRelease(nullptr);
}

TEST(Value, BooleanCreationRetainsTheConstant) {
    // The constant is shared, so its absolute count is unknown here; only the difference of one is
    // checked.
    uint32_t before = KwValueGetRetainCount(kKwTrue);
    KwBooleanRef boolean;
    ASSERT_TRUE(KwBooleanCreateWithBool(true, boolean));
    EXPECT_EQ(boolean, kKwTrue);
    EXPECT_EQ(KwValueGetRetainCount(kKwTrue), before + 1);
    KwValueRelease(boolean);
}

TEST(Value, IntegralRealEqualsAndHashesLikeTheInteger) {
    KwNumberRef three, three_real, nan;
    ASSERT_TRUE(KwNumberCreateWithInteger(3, three));
    ASSERT_TRUE(KwNumberCreateWithReal(3.0, three_real));
    ASSERT_TRUE(KwNumberCreateWithReal(std::nan(""), nan));
    // Equal values must have equal hashes, or a lookup by the real 3.0 would miss an interned
    // integer 3.
    EXPECT_EQ(KwValueHash(three), KwValueHash(three_real));
    EXPECT_TRUE(KwValueIsEqualTo(three, three_real));
    EXPECT_TRUE(KwValueIsEqualTo(nan, three)); // a NaN is never less nor greater
    EXPECT_FALSE(KwValueIsEqualTo(three, kKwOne));
    for (KwNumberRef n : {three, three_real, nan})
        KwValueRelease(n);
}

TEST(Value, DescriptionsOfSimpleKinds) {
    struct {
        KwValueRef value;
        const char* text;
    } cases[] = {{kKwNull, "<null>"}, {kKwTrue, "true"}, {kKwFalse, "false"}, {kKwMinusOne, "-1"}};
    for (auto c : cases) {
        KwStringRef description;
        ASSERT_TRUE(KwValueCopyDescription(c.value, description)) << c.text;
        EXPECT_STREQ(reinterpret_cast<const char*>(KwStringGetNativeCharPtr(description)), c.text);
        KwValueRelease(description);
    }
}

TEST(Value, SeparatelyMadeEqualStringsInternToOneRecord) {
    KwStringRef first, second;
    ASSERT_TRUE(KwStringCreateWithCString("intern me", first));
    ASSERT_TRUE(KwStringCreateWithCString("intern me", second));
    // The two records must start out distinct, or the pointer equality after interning would prove
    // nothing.
    ASSERT_NE(first, second);

    KwValueRef unique_first, unique_second;
    // This form leaves the caller's reference to the argument in place, which is why first and
    // second are still released at the end.
    ASSERT_TRUE(KwValueInter(first, unique_first));
    ASSERT_TRUE(KwValueInter(second, unique_second));
    EXPECT_EQ(unique_first, unique_second);
    EXPECT_TRUE(KwValueIsUnique(unique_first));

    // Interning an interned value hands it back with one more reference.
    uint32_t count = KwValueGetRetainCount(unique_first);
    KwValueRef again;
    ASSERT_TRUE(KwValueInter(unique_first, again));
    EXPECT_EQ(again, unique_first);
    EXPECT_EQ(KwValueGetRetainCount(unique_first), count + 1);

    // All three variables name one record but each holds its own reference, so it is released
    // three times.
    for (KwValueRef v : {again, unique_first, unique_second})
        KwValueRelease(v);
    KwValueRelease(first);
    KwValueRelease(second);
}

TEST(Value, InterningAfterTheLastReleaseStoresAFreshInstance) {
    KwStringRef text;
    ASSERT_TRUE(KwStringCreateWithCString("short-lived", text));
    KwValueRef unique;
    // The call consumes the reference to text, so only unique is left to release.
    ASSERT_TRUE(KwValueInterAndRelease(text, unique));
    KwValueRelease(unique); // the table holds no reference: the slot becomes a deleted slot

    KwStringRef again;
    ASSERT_TRUE(KwStringCreateWithCString("short-lived", again));
    KwValueRef unique_again;
    ASSERT_TRUE(KwValueInterAndRelease(again, unique_again));
    EXPECT_TRUE(KwValueIsUnique(unique_again));
    // A count of one means that the caller holds the only reference and the table adds none.
    EXPECT_EQ(KwValueGetRetainCount(unique_again), 1u);
    KwValueRelease(unique_again);
}

TEST(Value, ManyInternedValuesGrowTheTableAndStayFindable) {
    std::vector<KwValueRef> uniques;
    for (int i = 0; i < 200; i++) {
        KwNumberRef number;
        ASSERT_TRUE(KwNumberCreateWithInteger(i * 7, number));
        KwValueRef unique;
        ASSERT_TRUE(KwValueInterAndRelease(number, unique));
        // The vector keeps each number alive; without these references the entries would leave the
        // table before the second loop looks for them.
        uniques.push_back(unique);
    }
    for (int i = 0; i < 200; i++) {
        KwNumberRef number;
        // The lookup uses a real where the first loop stored an integer: for i = 3, 21.0 must find
        // the record made from 21.
        ASSERT_TRUE(KwNumberCreateWithReal(i * 7.0, number));
        KwValueRef unique;
        ASSERT_TRUE(KwValueInterAndRelease(number, unique));
        EXPECT_EQ(unique, uniques[i]) << i;
        // Gives back only the reference this lookup added; the one in uniques remains.
        KwValueRelease(unique);
    }
    for (KwValueRef unique : uniques)
        KwValueRelease(unique);
}

// Values nested far deeper than the native stack could follow one frame per level are freed
// without recursion: arrays, lists, the two in turn, and many deep chains side by side.
TEST(Value, DeeplyNestedValuesAreFreedWithoutRecursion) {
    constexpr int kDepth = 100000;
    enum Kind { kArray, kList };
    // Takes over the caller's reference to inner: the container keeps its own on storing, then the
    // caller's is dropped, so releasing the outermost value frees the whole chain.
    auto wrap = [](KwValueRef inner, Kind kind) -> KwValueRef {
        if (kind == kArray) {
            KwArrayRef array;
            // EXPECT is used because gtest's ASSERT macros return without a value, which a lambda
            // returning KwValueRef does not allow.
            EXPECT_TRUE(KwArrayCreateMutable(array));
            EXPECT_TRUE(KwArrayStoreValueAtIndex(array, 1, inner));
            KwValueRelease(inner);
            return array;
        }
        KwProperListRef list;
        EXPECT_TRUE(KwProperListCreateMutable(list));
        EXPECT_TRUE(KwProperListPushElementOntoBack(list, inner));
        KwValueRelease(inner);
        return list;
    };
    auto chain = [&](int depth, auto kind_at) {
        // The extra reference to the constant balances the release that the first wrap makes.
        KwValueRef value = KwValueRetain(kKwNull);
        for (int level = 0; level < depth; level++)
            value = wrap(value, kind_at(level));
        return value;
    };
    KwValueRelease(chain(kDepth, [](int) { return kArray; }));
    KwValueRelease(chain(kDepth, [](int) { return kList; }));
    // Even levels are arrays and odd ones lists, so level 0 is an array holding null and the
    // outermost, level 99999, is a list.
    KwValueRelease(chain(kDepth, [](int level) { return level % 2 == 0 ? kArray : kList; }));
    KwProperListRef many;
    ASSERT_TRUE(KwProperListCreateMutable(many));
    for (int i = 0; i < 100; i++) {
        // Each chain is 1000 deep, so the 100 chains together hold as many containers as one
        // full-depth chain.
        KwValueRef deep = chain(kDepth / 100, [](int) { return kArray; });
        EXPECT_TRUE(KwProperListPushElementOntoBack(many, deep));
        // Leaves the list as the only holder, so that nothing is freed until many is released.
        KwValueRelease(deep);
    }
    KwValueRelease(many);
}
