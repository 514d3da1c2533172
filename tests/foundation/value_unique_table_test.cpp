// The unique table against in-place changes: an interned value of any kind is never edited in place.
#include "value-test-helpers.h"

#include <functional>
#include <vector>

using namespace test_values;

namespace {

// One kind's way to make a fixed value, to thaw it and to change the thawed copy.
struct KindCase {
    const char* kind;
    std::function<KwValueRef()> make;
    std::function<bool(KwValueRef, KwValueRef&)> mutable_copy_and_release;
    std::function<bool(KwValueRef, KwValueRef&)> mutable_copy;
    std::function<void(KwValueRef)> change;
};

template <typename Ref> auto Thaw(bool (*thaw)(Ref, Ref&)) {
    return [thaw](KwValueRef value, KwValueRef& r_copy) {
        Ref copy;
        if (!thaw(static_cast<Ref>(value), copy))
            return false;
        r_copy = copy;
        return true;
    };
}

// Fills the kind's record pool, so that the next record of the kind to die is really freed and
// a stale table slot reads freed memory, which the sanitizer reports.
void FillPool(const KindCase& kind) {
    std::vector<KwValueRef> spares;
    for (int i = 0; i < 64; i++)
        spares.push_back(kind.make());
    for (KwValueRef spare : spares)
        KwValueRelease(spare);
}

KwTypeInfoRef PointType() {
    static KwTypeInfoRef point = [] {
        KwRecordTypeFieldInfo fields[] = {{KwNAME("x"), kKwNumberTypeInfo}};
        KwTypeInfoRef type = nullptr;
        EXPECT_TRUE(KwRecordTypeInfoCreate(fields, 1, kKwNullTypeInfo, type));
        return type; // kept for the whole run, like the builtin types
    }();
    return point;
}

std::vector<KindCase> Kinds() {
    return {
        {"string",
         [] {
             KwStringRef s = nullptr;
             EXPECT_TRUE(KwStringCreateWithCString("interned", s));
             return KwValueRef(s);
         },
         Thaw(KwStringMutableCopyAndRelease), Thaw(KwStringMutableCopy),
         [](KwValueRef s) { EXPECT_TRUE(KwStringAppendChar(static_cast<KwStringRef>(s), u'!')); }},
        {"data",
         [] {
             const uint8_t bytes[] = {1, 2, 3};
             KwDataRef d = nullptr;
             EXPECT_TRUE(KwDataCreateWithBytes(bytes, 3, d));
             return KwValueRef(d);
         },
         Thaw(KwDataMutableCopyAndRelease), Thaw(KwDataMutableCopy),
         [](KwValueRef d) { EXPECT_TRUE(KwDataAppendByte(static_cast<KwDataRef>(d), 4)); }},
        {"array",
         [] {
             KwNameRef keys[] = {KwNAME("a")};
             KwValueRef values[] = {kKwTrue};
             KwArrayRef a = nullptr;
             EXPECT_TRUE(KwArrayCreate(false, keys, values, 1, a));
             return KwValueRef(a);
         },
         Thaw(KwArrayMutableCopyAndRelease), Thaw(KwArrayMutableCopy),
         [](KwValueRef a) {
             EXPECT_TRUE(KwArrayStoreValue(static_cast<KwArrayRef>(a), false, KwNAME("b"), kKwFalse));
         }},
        {"proper list",
         [] {
             // Long enough that its hash, which is its length, lands far from the empty list's.
             std::vector<KwValueRef> values(40, kKwTrue);
             KwProperListRef l = nullptr;
             EXPECT_TRUE(KwProperListCreate(values.data(), uindex_t(values.size()), l));
             return KwValueRef(l);
         },
         Thaw(KwProperListMutableCopyAndRelease), Thaw(KwProperListMutableCopy),
         [](KwValueRef l) {
             EXPECT_TRUE(KwProperListPushElementOntoBack(static_cast<KwProperListRef>(l), kKwFalse));
         }},
        {"set",
         [] {
             KwSetRef s = nullptr;
             EXPECT_TRUE(KwSetCreateSingleton(3, s));
             return KwValueRef(s);
         },
         Thaw(KwSetMutableCopyAndRelease), Thaw(KwSetMutableCopy),
         [](KwValueRef s) { EXPECT_TRUE(KwSetIncludeIndex(static_cast<KwSetRef>(s), 40)); }},
        {"record",
         [] {
             KwValueRef values[] = {kKwOne};
             KwRecordRef r = nullptr;
             EXPECT_TRUE(KwRecordCreate(PointType(), values, 1, r));
             return KwValueRef(r);
         },
         Thaw(KwRecordMutableCopyAndRelease), Thaw(KwRecordMutableCopy),
         [](KwValueRef r) {
             EXPECT_TRUE(KwRecordStoreValue(static_cast<KwRecordRef>(r), KwNAME("x"), kKwZero));
         }},
    };
}

// After the edited copy and the interned value are gone, an equal value interns afresh.
void ExpectTwinInternsCleanly(const KindCase& kind) {
    KwValueRef twin = kind.make();
    KwValueRef expected = kind.make();
    KwValueRef found;
    ASSERT_TRUE(KwValueInterAndRelease(twin, found));
    EXPECT_TRUE(KwValueIsEqualTo(found, expected)) << kind.kind;
    KwValueRelease(found);
    KwValueRelease(expected);
}

TEST(ValueUniqueTable, SoleReferenceToAnInternedValueIsCopiedBeforeAChange) {
    for (const KindCase& kind : Kinds()) {
        KwValueRef unique;
        ASSERT_TRUE(KwValueInterAndRelease(kind.make(), unique)) << kind.kind;
        ASSERT_EQ(KwValueGetRetainCount(unique), 1u) << kind.kind;
        KwValueRef changed;
        ASSERT_TRUE(kind.mutable_copy_and_release(unique, changed)) << kind.kind;
        EXPECT_NE(changed, unique) << kind.kind; // the interned one lives on, unchanged
        kind.change(changed);
        FillPool(kind);
        KwValueRelease(changed); // the interned value dies with it and leaves the table
        ExpectTwinInternsCleanly(kind);
    }
}

// A mutable view that outlives the interned value it shows must not take its contents.
TEST(ValueUniqueTable, ViewOutlivingItsInternedTargetCopiesRatherThanSteals) {
    for (const KindCase& kind : Kinds()) {
        KwValueRef unique, view;
        ASSERT_TRUE(KwValueInterAndRelease(kind.make(), unique)) << kind.kind;
        ASSERT_TRUE(kind.mutable_copy(unique, view)) << kind.kind;
        KwValueRelease(unique); // the view holds the only reference, if it shares
        FillPool(kind);
        kind.change(view);
        KwValueRelease(view);
        ExpectTwinInternsCleanly(kind);
    }
}

// Retyping a record changes its hash, so an interned record is retyped as a copy.
TEST(ValueUniqueTable, InternedRecordIsRetypedAsACopy) {
    KwRecordTypeFieldInfo derived_fields[] = {{KwNAME("y"), kKwNumberTypeInfo}};
    Owned derived_owner;
    KwTypeInfoRef derived;
    ASSERT_TRUE(KwRecordTypeInfoCreate(derived_fields, 1, PointType(), derived));
    derived_owner.value = derived;
    KindCase record = Kinds().back();

    KwValueRef unique;
    ASSERT_TRUE(KwValueInterAndRelease(record.make(), unique));
    KwRecordRef retyped;
    ASSERT_TRUE(KwRecordCopyAsDerivedTypeAndRelease(static_cast<KwRecordRef>(unique), derived, retyped));
    EXPECT_NE(KwValueRef(retyped), unique);
    FillPool(record);
    KwValueRelease(retyped);
    ExpectTwinInternsCleanly(record);

    KwValueRef values[] = {kKwOne, kKwZero};
    KwRecordRef wide;
    ASSERT_TRUE(KwRecordCreate(derived, values, 2, wide));
    KwValueRef wide_unique;
    ASSERT_TRUE(KwValueInterAndRelease(wide, wide_unique));
    KwRecordRef narrowed;
    ASSERT_TRUE(KwRecordCopyAsBaseTypeAndRelease(static_cast<KwRecordRef>(wide_unique), PointType(),
                                                 narrowed));
    EXPECT_NE(KwValueRef(narrowed), wide_unique);
    KwValueRelease(narrowed);
}

} // namespace
