// Records: creation checks against field types, field access through bases, arrays and copies.
#include "value-test-helpers.h"

using namespace test_values;

namespace {

// Point {x: number, y: string} and Point3 deriving from it with {z: number}.
struct RecordTypes : testing::Test {
    // The Owned fields keep the two type infos for as long as the test runs; point and point3 are
    // plain pointers to the same objects for use in calls.
    Owned point_owner, point3_owner;
    KwTypeInfoRef point = nullptr, point3 = nullptr;

    void SetUp() override {
        KwRecordTypeFieldInfo fields[] = {{KwNAME("x"), kKwNumberTypeInfo}, {KwNAME("y"), kKwStringTypeInfo}};
        // Point has to exist before Point3 can take it as base; the null type info stands for no
        // base. A fatal failure here makes the framework skip the test body, so tests can rely on
        // both types.
        ASSERT_TRUE(KwRecordTypeInfoCreate(fields, 2, kKwNullTypeInfo, point));
        point_owner.value = point;
        KwRecordTypeFieldInfo derived[] = {{KwNAME("z"), kKwNumberTypeInfo}};
        ASSERT_TRUE(KwRecordTypeInfoCreate(derived, 1, point, point3));
        point3_owner.value = point3;
    }
};

TEST_F(RecordTypes, CreateChecksEveryFieldAgainstItsType) {
    Owned one, a, b;
    KwValueRef good[] = {Integer(one, 1), String(a, "a")};
    KwRecordRef record;
    ASSERT_TRUE(KwRecordCreate(point, good, 2, record));
    Owned held(record);
    EXPECT_FALSE(KwRecordIsMutable(record));

    // A string stands where x wants a number. The message names the offending value, here the text
    // a, and not the field.
    KwValueRef wrong[] = {String(b, "a"), a.value};
    EXPECT_FALSE(KwRecordCreate(point, wrong, 2, record));
    EXPECT_EQ(CatchMessage(), "record field a does not conform to target type " + Describe(kKwNumberTypeInfo));

    // The values are good, but a count of 1 is short of the two fields.
    EXPECT_FALSE(KwRecordCreate(point, good, 1, record));
    EXPECT_EQ(CatchMessage(), "record does not conform to target type: not enough fields");
}

TEST_F(RecordTypes, DerivedRecordsHoldBaseFieldsFirst) {
    Owned one, s, three;
    // Values go in the order x, y from the base, then z; the count covers the fields of both
    // types, 2 + 1 = 3.
    KwValueRef values[] = {Integer(one, 1), String(s, "s"), Integer(three, 3)};
    KwRecordRef record;
    ASSERT_TRUE(KwRecordCreate(point3, values, 3, record));
    Owned held(record);

    KwValueRef value;
    ASSERT_TRUE(KwRecordFetchValue(record, KwNAME("Z"), value)); // names compare caselessly
    // Compares addresses: the record gives back the very object stored, lent and not copied.
    EXPECT_EQ(value, values[2]);
    ASSERT_TRUE(KwRecordFetchValue(record, KwNAME("x"), value));
    EXPECT_EQ(value, values[0]);
    // An unknown name is an ordinary miss and leaves no error pending.
    EXPECT_FALSE(KwRecordFetchValue(record, KwNAME("w"), value));
    EXPECT_FALSE(KwErrorIsPending());

    const char* expected[] = {"x", "y", "z"};
    uindex_t index = 0;
    KwNameRef name;
    for (const char* field : expected) {
        ASSERT_TRUE(KwRecordIterate(record, index, name, value));
        EXPECT_EQ(Text(KwNameGetString(name)), field);
    }
    // Index has moved past z by now, so the fourth call reports the end.
    EXPECT_FALSE(KwRecordIterate(record, index, name, value));
}

TEST_F(RecordTypes, ArrayRoundTripGivesAnEqualRecord) {
    Owned one, s;
    KwValueRef values[] = {Integer(one, 7), String(s, "seven")};
    KwRecordRef record, decoded;
    ASSERT_TRUE(KwRecordCreate(point, values, 2, record));
    Owned held(record);
    KwArrayRef array;
    ASSERT_TRUE(KwRecordEncodeAsArray(record, array));
    Owned array_held(array);
    EXPECT_EQ(KwArrayGetCount(array), 2u);
    ASSERT_TRUE(KwRecordDecodeFromArray(array, point, decoded));
    Owned decoded_held(decoded);
    // The two are separate objects, equal by content, so their hashes must agree as well.
    EXPECT_TRUE(KwValueIsEqualTo(record, decoded));
    EXPECT_EQ(KwValueHash(record), KwValueHash(decoded));

    // A field missing from the array fails quietly.
    EXPECT_FALSE(KwRecordDecodeFromArray(array, point3, decoded));
    EXPECT_FALSE(KwErrorIsPending());
}

TEST_F(RecordTypes, StoreChecksConformance) {
    KwRecordRef record;
    // A mutable record starts with null in its fields, even where the type forbids it; conformance
    // of the whole is checked when an immutable copy is made.
    ASSERT_TRUE(KwRecordCreateMutable(point, record));
    Owned held(record);
    Owned s, n;
    EXPECT_FALSE(KwRecordStoreValue(record, KwNAME("x"), String(s, "no")));
    EXPECT_TRUE(KwErrorIsPending());
    // Takes the pending error away, or the check after the next store would see this one.
    CatchMessage();
    EXPECT_FALSE(KwRecordStoreValue(record, KwNAME("nope"), s.value));
    EXPECT_FALSE(KwErrorIsPending());

    // y still holds null, which conforms only to optional types.
    ASSERT_TRUE(KwRecordStoreValue(record, KwNAME("x"), Integer(n, 2)));
    KwRecordRef copy;
    EXPECT_FALSE(KwRecordCopy(record, copy));
    EXPECT_EQ(CatchMessage(),
              "record field " + Describe(kKwNull) + " does not conform to target type " + Describe(kKwStringTypeInfo));
    ASSERT_TRUE(KwRecordStoreValue(record, KwNAME("y"), s.value));
    ASSERT_TRUE(KwRecordCopy(record, copy));
    Owned copy_held(copy);
    EXPECT_FALSE(KwRecordIsMutable(copy));
    EXPECT_TRUE(KwValueIsEqualTo(record, copy));
}

TEST_F(RecordTypes, CopyingAcrossBaseAndDerivedTypes) {
    Owned one, s, three;
    KwValueRef values[] = {Integer(one, 1), String(s, "s"), Integer(three, 3)};
    KwRecordRef record, base;
    // No Owned takes record: the next call uses up its reference, and base_held takes over the
    // result, which is the same object.
    ASSERT_TRUE(KwRecordCreate(point3, values, 3, record));

    // A record with one reference is reused in place.
    ASSERT_TRUE(KwRecordCopyAsBaseTypeAndRelease(record, point, base));
    Owned base_held(base);
    EXPECT_EQ(base, record);
    EXPECT_EQ(KwValueGetTypeInfo(base), point);
    KwValueRef value;
    EXPECT_FALSE(KwRecordFetchValue(base, KwNAME("z"), value));

    // A shared record is rebuilt; the derived type's new field starts as null.
    KwRecordRef derived;
    // This variant leaves the caller's reference alone, so base must survive and a new object is
    // made.
    ASSERT_TRUE(KwRecordCopyAsDerivedType(base, point3, derived));
    Owned derived_held(derived);
    EXPECT_NE(derived, base);
    ASSERT_TRUE(KwRecordFetchValue(derived, KwNAME("z"), value));
    EXPECT_EQ(value, kKwNull);
    ASSERT_TRUE(KwRecordFetchValue(derived, KwNAME("y"), value));
    EXPECT_EQ(value, values[1]);

    // A type with more fields than the record holds is no base of it.
    KwRecordRef bad;
    EXPECT_FALSE(KwRecordCopyAsBaseType(base, point3, bad));
    EXPECT_EQ(CatchMessage(), "record does not conform to target type: not enough fields");
}

} // namespace
