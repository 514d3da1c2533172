// Pickles: the wire bytes of primitives and values, module round trips and malformed input.
#include "foundation-stream.h"
#include "sample-module.h"
#include "value-test-helpers.h"

#include <cstring>
#include <vector>

using namespace test_values;

namespace {

using Bytes = std::vector<uint8_t>;

// Single-member schemas, enough to see each primitive's bytes on their own.
struct UIntRecord {
    uint32_t value;
};
struct ValueRecord {
    KwValueRef value;
};
struct StringRecord {
    KwStringRef value;
};
struct ValueArrayRecord {
    // A successful read allocates this array, even for no elements, and KwPickleRelease gives it
    // back.
    KwValueRef* values;
    uint32_t count;
};

// A schema is a list of rows, each with a kind, a name and the member's offset in the record,
// closed by a row of kind None. The list carries no length, so that last row must stay.
const KwPickleFieldInfo kUIntFields[] = {
    {kKwPickleFieldKindUIndex, "value", offsetof(UIntRecord, value), 0, {nullptr}},
    {kKwPickleFieldKindNone, nullptr, 0, 0, {nullptr}},
};
// The record size goes with the fields, so a schema describes exactly one struct and must change
// along with it.
const KwPickleRecordInfo kUIntInfo = {sizeof(UIntRecord), kUIntFields};
const KwPickleFieldInfo kValueFields[] = {
    {kKwPickleFieldKindValueRef, "value", offsetof(ValueRecord, value), 0, {nullptr}},
    {kKwPickleFieldKindNone, nullptr, 0, 0, {nullptr}},
};
const KwPickleRecordInfo kValueInfo = {sizeof(ValueRecord), kValueFields};
const KwPickleFieldInfo kStringFields[] = {
    {kKwPickleFieldKindStringRef, "value", offsetof(StringRecord, value), 0, {nullptr}},
    {kKwPickleFieldKindNone, nullptr, 0, 0, {nullptr}},
};
const KwPickleRecordInfo kStringInfo = {sizeof(StringRecord), kStringFields};
// An array needs two offsets, one for the pointer and one for the member that holds its count.
// Rows for single members leave the second at 0.
const KwPickleFieldInfo kValueArrayFields[] = {
    {kKwPickleFieldKindValueRefArray,
     "values",
     offsetof(ValueArrayRecord, values),
     offsetof(ValueArrayRecord, count),
     {nullptr}},
    {kKwPickleFieldKindNone, nullptr, 0, 0, {nullptr}},
};
const KwPickleRecordInfo kValueArrayInfo = {sizeof(ValueArrayRecord), kValueArrayFields};

// The stream is finished even when writing fails, so that tests can see which bytes a refused
// value left behind. The finished buffer belongs to the caller, so it is copied into the vector
// and then freed. The checks are EXPECT because ASSERT works only in functions returning void.
bool Write(const KwPickleRecordInfo* info, const void* record, Bytes& r_bytes) {
    KwStreamRef stream;
    EXPECT_TRUE(KwMemoryOutputStreamCreate(stream));
    bool written = KwPickleWrite(stream, info, record);
    void* buffer;
    uindex_t count;
    EXPECT_TRUE(KwMemoryOutputStreamFinish(stream, buffer, count));
    r_bytes.assign(static_cast<uint8_t*>(buffer), static_cast<uint8_t*>(buffer) + count);
    KwMemoryDeallocate(buffer);
    KwValueRelease(stream);
    return written;
}

// The stream is created and released within the call, so the bytes outlive it. Callers pass a
// zeroed record and, after a successful read that allocated or retained something, release it with
// the same schema.
bool Read(const Bytes& bytes, const KwPickleRecordInfo* info, void* record) {
    KwStreamRef stream;
    EXPECT_TRUE(KwMemoryInputStreamCreate(bytes.data(), uindex_t(bytes.size()), stream));
    bool read = KwPickleRead(stream, info, record);
    KwValueRelease(stream);
    return read;
}

// Each byte carries seven bits, lowest first, and its top bit says that another follows. 300 is 2
// * 128 + 44, so it gives 0x2C with the top bit set, 0xAC, and then 0x02. The largest value needs
// a fifth byte for its last four bits, hence 0x0F.
TEST(Pickle, UIntBytes) {
    struct Row {
        uint32_t value;
        Bytes bytes;
    } rows[] = {
        {0, {0x00}},
        {127, {0x7F}},
        {128, {0x80, 0x01}},
        {300, {0xAC, 0x02}},
        {0xFFFFFFFFu, {0xFF, 0xFF, 0xFF, 0xFF, 0x0F}},
    };
    for (const Row& row : rows) {
        UIntRecord record = {row.value};
        Bytes bytes;
        ASSERT_TRUE(Write(&kUIntInfo, &record, bytes));
        EXPECT_EQ(bytes, row.bytes) << row.value;
        UIntRecord back = {};
        ASSERT_TRUE(Read(bytes, &kUIntInfo, &back));
        EXPECT_EQ(back.value, row.value);
    }
}

// The fifth byte has room for only the top four bits of a 32-bit number. More bits there, or any
// sixth byte even if it is zero, must be refused rather than silently cut off. No error is left
// pending.
TEST(Pickle, UIntsBeyondThirtyTwoBitsAreRefused) {
    const Bytes rows[] = {
        {0xFF, 0xFF, 0xFF, 0xFF, 0x1F},       // a 33rd bit
        {0x80, 0x80, 0x80, 0x80, 0x80, 0x00}, // a sixth byte
        {0x80},                               // cut short
    };
    for (const Bytes& bytes : rows) {
        UIntRecord record = {};
        EXPECT_FALSE(Read(bytes, &kUIntInfo, &record));
        EXPECT_FALSE(KwErrorIsPending());
    }
}

// A value is a tag byte followed by whatever payload that tag needs. Integers have separate tags
// for positive and negative and store only the magnitude, so INT32_MIN is written as 2^31. Reals
// are eight bytes with the highest first, and 0 and 1 have tags that need no payload.
TEST(Pickle, ValueBytes) {
    Owned five, minus_five, one, real, real_one, negative_zero, big, min;
    struct Row {
        KwValueRef value;
        Bytes bytes;
    } rows[] = {
        {kKwNull, {0x00}},
        {kKwTrue, {0x01}},
        {kKwFalse, {0x02}},
        {Integer(five, 5), {0x06, 0x05}},
        {Integer(minus_five, -5), {0x07, 0x05}},
        {Integer(one, 1), {0x04}},
        {Integer(min, INT32_MIN), {0x07, 0x80, 0x80, 0x80, 0x80, 0x08}},
        {Real(real, 2.5), {0x0B, 0x40, 0x04, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}},
        {Real(real_one, 1.0), {0x09}},
        {Real(negative_zero, -0.0), {0x08}},
        {Integer(big, 300), {0x06, 0xAC, 0x02}},
    };
    for (const Row& row : rows) {
        ValueRecord record = {row.value};
        Bytes bytes;
        ASSERT_TRUE(Write(&kValueInfo, &record, bytes));
        EXPECT_EQ(bytes, row.bytes) << Describe(row.value);
        ValueRecord back = {};
        ASSERT_TRUE(Read(bytes, &kValueInfo, &back));
        // The order matters: null and the booleans have to match on the first test, because the
        // casts in the second hold only for numbers. The second compares numbers by value, so
        // negative zero may come back as plain zero.
        EXPECT_TRUE(KwValueIsEqualTo(back.value, row.value) ||
                    KwNumberFetchAsReal(static_cast<KwNumberRef>(back.value)) ==
                        KwNumberFetchAsReal(static_cast<KwNumberRef>(row.value)))
            << Describe(row.value);
        KwPickleRelease(&kValueInfo, &back);
    }

    // Reals that have a tag of their own come back as the shared integers.
    ValueRecord back = {};
    ASSERT_TRUE(Read({0x09}, &kValueInfo, &back));
    // This compares the pointer, not the value: the real 1.0 comes back as the shared integer one,
    // so a round trip keeps the value of such a number but not its kind.
    EXPECT_EQ(back.value, kKwOne);
    KwPickleRelease(&kValueInfo, &back);
    // Releasing also clears the member, so the record can be read into again.
    EXPECT_EQ(back.value, nullptr);
}

// An empty string takes a single zero byte and comes back as a real string of length 0, not as
// null.
TEST(Pickle, EmptyString) {
    StringRecord record = {kKwEmptyString};
    Bytes bytes;
    ASSERT_TRUE(Write(&kStringInfo, &record, bytes));
    EXPECT_EQ(bytes, Bytes{0x00});
    StringRecord back = {};
    ASSERT_TRUE(Read(bytes, &kStringInfo, &back));
    EXPECT_EQ(KwStringGetLength(back.value), 0u);
    KwPickleRelease(&kStringInfo, &back);
}

// A value that cannot be pickled must leave the stream empty, not holding a tag or half a payload
// that a reader might take for a value. Refusal is reported by the result alone, with no pending
// error.
TEST(Pickle, UnwritableValuesWriteNothing) {
    KwSetRef set;
    ASSERT_TRUE(KwSetCreateSingleton(3, set));
    Owned set_held(set);
    ValueRecord set_record = {set};
    Bytes bytes;
    EXPECT_FALSE(Write(&kValueInfo, &set_record, bytes));
    EXPECT_TRUE(bytes.empty());
    EXPECT_FALSE(KwErrorIsPending());

    int32_t four = 4;
    KwForeignValueRef foreign;
    ASSERT_TRUE(KwForeignValueCreate(kKwIntTypeInfo, &four, foreign));
    Owned foreign_held(foreign);
    ValueRecord foreign_record = {foreign};
    EXPECT_FALSE(Write(&kValueInfo, &foreign_record, bytes));
    EXPECT_TRUE(bytes.empty());
}

// An array starts with its element count, and each element with a tag. A count read from the input
// may claim billions of elements, so it has to be checked against the bytes that remain before
// memory is set aside for it.
TEST(Pickle, CountsAreCheckedBeforeAllocating) {
    // Most rows claim one element and break inside it. Integer 2^31 fails after the positive tag
    // 0x06, since it does not fit an int32_t, although the same five bytes after the negative tag
    // are INT32_MIN.
    const Bytes rows[] = {
        {0xFF, 0xFF, 0xFF, 0xFF, 0x0F},             // four billion elements, no input for them
        {0x03, 0x00, 0x00},                         // three elements, two present
        {0x01, 0x10, 0xFF, 0xFF, 0xFF, 0xFF, 0x0F}, // a proper list longer than the input
        {0x01, 0x0F, 0xFF, 0xFF, 0xFF, 0x7F},       // an array longer than the input
        {0x01, 0x0D, 0xFF, 0xFF, 0xFF, 0xFF, 0x0F}, // a string longer than the input
        {0x01, 0x06, 0x80, 0x80, 0x80, 0x80, 0x08}, // integer 2^31
        {0x01, 0x63},                               // an unknown tag
    };
    for (const Bytes& bytes : rows) {
        ValueArrayRecord record = {};
        EXPECT_FALSE(Read(bytes, &kValueArrayInfo, &record));
        EXPECT_FALSE(KwErrorIsPending());
        // A failed read takes back the elements it had already read, so the caller has nothing to
        // release.
        EXPECT_EQ(record.values, nullptr);
        EXPECT_EQ(record.count, 0u);
    }

    ValueArrayRecord empty = {};
    ASSERT_TRUE(Read({0x00}, &kValueArrayInfo, &empty));
    // An empty array still has a pointer, so null tells a record that was never filled from one
    // with no elements, and this record must be released too.
    EXPECT_NE(empty.values, nullptr);
    EXPECT_EQ(empty.count, 0u);
    KwPickleRelease(&kValueArrayInfo, &empty);
}

// Each test gets a fixture of its own, so it may change the sample module without affecting the
// others.
struct ModuleFixture : testing::Test, SampleModule {};

TEST_F(ModuleFixture, RoundTrip) {
    Bytes bytes;
    ASSERT_TRUE(Write(&kKwScriptModulePickleInfo, &module, bytes));
    KwScriptModule back = {};
    ASSERT_TRUE(Read(bytes, &kKwScriptModulePickleInfo, &back));
    EXPECT_EQ(back.module_kind, 2u);
    // Names are compared by pointer, so reading must give back the very same name object, not an
    // equal copy.
    EXPECT_EQ(back.name, module.name);
    ASSERT_EQ(back.dependency_count, 1u);
    EXPECT_EQ(back.dependencies[0].name, dependency.name);
    EXPECT_EQ(back.dependencies[0].version, 3u);
    ASSERT_EQ(back.value_count, 2u);
    EXPECT_TRUE(KwValueIsEqualTo(back.values[0], values[0]));
    EXPECT_TRUE(KwValueIsEqualTo(back.values[1], values[1]));
    ASSERT_EQ(back.type_count, 2u);
    // The kind is asserted before the cast because the types are stored through a pointer to their
    // common base, and the kind alone tells which struct really lies there.
    ASSERT_EQ(back.types[0]->kind, kKwScriptTypeKindHandler);
    auto* back_handler_type = reinterpret_cast<KwScriptHandlerType*>(back.types[0]);
    ASSERT_EQ(back_handler_type->parameter_count, 2u);
    EXPECT_EQ(back_handler_type->parameters[1].mode, kKwScriptHandlerTypeParameterModeInOut);
    EXPECT_EQ(back_handler_type->parameters[1].type, 1u);
    EXPECT_EQ(back_handler_type->parameter_names[1], parameter_names[1]);
    EXPECT_EQ(back_handler_type->base.typeinfo, nullptr); // run-time members stay zero
    ASSERT_EQ(back.types[1]->kind, kKwScriptTypeKindDefined);
    EXPECT_EQ(reinterpret_cast<KwScriptDefinedType*>(back.types[1])->index, 9u);
    ASSERT_EQ(back.definition_count, 1u);
    auto* back_handler = reinterpret_cast<KwScriptHandlerDefinition*>(back.definitions[0]);
    EXPECT_EQ(back_handler->base.kind, kKwScriptDefinitionKindHandler);
    ASSERT_EQ(back_handler->local_type_count, 3u);
    EXPECT_EQ(back_handler->local_types[1], 1u);
    EXPECT_EQ(back_handler->finish_address, 4u);
    EXPECT_EQ(back_handler->attributes, 1u);
    ASSERT_EQ(back.bytecode_count, 4u);
    EXPECT_EQ(std::memcmp(back.bytecode, bytecode, 4), 0);
    EXPECT_EQ(back.definition_names[0], names[0]);
    ASSERT_EQ(back.position_count, 2u);
    EXPECT_EQ(back.positions[1].line, 12u);

    // Writing what was read gives the same bytes.
    Bytes again;
    // This catches what the checks above do not list: a member that is written but read back
    // wrongly would change the second set of bytes.
    ASSERT_TRUE(Write(&kKwScriptModulePickleInfo, &back, again));
    EXPECT_EQ(again, bytes);
    // Release frees the arrays and also resets the pointers and counts, which the next two checks
    // rely on.
    KwPickleRelease(&kKwScriptModulePickleInfo, &back);
    EXPECT_EQ(back.types, nullptr);
    EXPECT_EQ(back.type_count, 0u);
}

// Every truncation and every single-byte corruption fails or succeeds cleanly; a failure leaves
// the record with nothing allocated.
TEST_F(ModuleFixture, MalformedInputFailsCleanly) {
    Bytes bytes;
    ASSERT_TRUE(Write(&kKwScriptModulePickleInfo, &module, bytes));
    static const KwScriptModule kEmpty = {};
    // This reads one input, releases what a successful read allocated, and then compares the
    // record with an all-zero one byte by byte. Success and failure must therefore both end with
    // an empty record.
    auto check = [&](const Bytes& input) {
        KwScriptModule back = {};
        bool read = Read(input, &kKwScriptModulePickleInfo, &back);
        if (read) {
            KwPickleRelease(&kKwScriptModulePickleInfo, &back);
        } else {
            // A failed read may or may not leave an error pending. Catching and releasing it keeps
            // one input's error from reaching the next.
            KwErrorRef error;
            if (KwErrorCatch(error))
                KwValueRelease(error);
        }
        // The module kind is a plain number with nothing to free, so it may keep what was read. It
        // is cleared here so that the comparison covers only the rest.
        back.module_kind = 0;
        EXPECT_EQ(std::memcmp(&back, &kEmpty, sizeof back), 0);
        return read;
    };
    // Lengths run from zero to one short of the full pickle, and each must fail: no shorter prefix
    // may pass for a whole module.
    for (size_t length = 0; length < bytes.size(); length++)
        EXPECT_FALSE(check(Bytes(bytes.begin(), bytes.begin() + length))) << length;
    // The three values put a zero, the largest one-byte number and a byte with the continuation
    // bit at every position. The result is ignored, because a changed byte can still form a valid
    // pickle; the check on the record applies either way.
    for (size_t at = 0; at < bytes.size(); at++)
        for (uint8_t value : {uint8_t(0x00), uint8_t(0x7F), uint8_t(0xFF)}) {
            Bytes corrupt = bytes;
            corrupt[at] = value;
            check(corrupt);
        }
}

TEST_F(ModuleFixture, UnknownVariantKindFailsTheWholeRead) {
    // The writer must refuse a kind that its schema does not know, since it cannot tell which
    // members such a type has.
    defined_type.base.kind = KwScriptTypeKind(42);
    Bytes bytes;
    EXPECT_FALSE(Write(&kKwScriptModulePickleInfo, &module, bytes));

    // Patch a well-formed pickle so its second type claims kind 42.
    defined_type.base.kind = kKwScriptTypeKindDefined;
    // The index is below 0x80 and so takes one byte. The kind followed by 0x55 then makes a pair
    // that the loop can search for.
    defined_type.index = 0x55;
    ASSERT_TRUE(Write(&kKwScriptModulePickleInfo, &module, bytes));
    // The loop starts at 1 because it looks back one byte, and it stops at the first match so that
    // only one kind is altered.
    for (size_t i = 1; i < bytes.size(); i++)
        if (bytes[i - 1] == kKwScriptTypeKindDefined && bytes[i] == 0x55) {
            bytes[i - 1] = 42;
            break;
        }
    KwScriptModule back = {};
    EXPECT_FALSE(Read(bytes, &kKwScriptModulePickleInfo, &back));
    EXPECT_FALSE(KwErrorIsPending());
    // The failure of one type empties the whole record, the name and values included, not just the
    // array of types.
    EXPECT_EQ(back.name, nullptr);
    EXPECT_EQ(back.types, nullptr);
    EXPECT_EQ(back.value_count, 0u);
}

} // namespace

namespace {

TEST(Pickle, TypeInfosRoundTripAsTheSameRecords) {
    KwHandlerTypeFieldInfo parameters[] = {{kKwNumberTypeInfo, kKwHandlerTypeFieldModeIn},
                                           {kKwStringTypeInfo, kKwHandlerTypeFieldModeInOut}};
    KwTypeInfoRef handler, optional;
    // The handler type serves as the content of an optional type, so one value tests both forms
    // and the nesting of one in the other.
    ASSERT_TRUE(KwHandlerTypeInfoCreate(parameters, 2, kKwAnyTypeInfo, handler));
    Owned handler_held(handler);
    ASSERT_TRUE(KwOptionalTypeInfoCreate(handler, optional));
    Owned optional_held(optional);
    ValueRecord record = {optional};
    Bytes bytes;
    ASSERT_TRUE(Write(&kValueInfo, &record, bytes));
    // The outer type's tag comes first and the wrapped type follows at once, so the two tags are
    // neighbours.
    EXPECT_EQ(bytes[0], kKwPickleValueTagOptionalTypeInfo);
    EXPECT_EQ(bytes[1], kKwPickleValueTagHandlerTypeInfo);
    ValueRecord back = {};
    ASSERT_TRUE(Read(bytes, &kValueInfo, &back));
    EXPECT_EQ(back.value, optional); // interned
    KwPickleRelease(&kValueInfo, &back);

    // Record type infos have no faithful form in a pickle.
    KwRecordTypeFieldInfo fields[] = {{KwNAME("x"), kKwNumberTypeInfo}};
    KwTypeInfoRef record_type;
    ASSERT_TRUE(KwRecordTypeInfoCreate(fields, 1, kKwNullTypeInfo, record_type));
    Owned record_type_held(record_type);
    ValueRecord record_record = {record_type};
    EXPECT_FALSE(Write(&kValueInfo, &record_record, bytes));
    // The vector still held the earlier pickle, so finding it empty shows that the refused write
    // produced no bytes of its own.
    EXPECT_TRUE(bytes.empty());
    // The reader has to refuse the record tag as well. The record can be used again here because
    // the release above cleared it.
    EXPECT_FALSE(Read({kKwPickleValueTagRecordTypeInfo}, &kValueInfo, &back));
}

} // namespace
