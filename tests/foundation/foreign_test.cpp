// Foreign values: builtin types, export range checks, equality, descriptions and call types.
#include "value-test-helpers.h"

#include <cmath>
#include <cstdint>
#include <cstring>

using namespace test_values;

namespace {

// The number 2147483648 is one past the largest signed 32-bit value, so it overflows the signed
// type but fits the unsigned one. Exporting one number to both shows that the range comes from the
// target type.
TEST(ForeignValue, ExportChecksTheIntegerRange) {
    Owned big;
    KwForeignValueRef value;
    EXPECT_FALSE(KwForeignValueExport(kKwIntTypeInfo, Real(big, 2147483648.0), value));
    EXPECT_EQ(CatchMessage(), "error exporting foreign '" + Describe(kKwIntTypeInfo) + "' value: numeric overflow");

    // Reuses the number from the failed export, so only the target type differs between the two
    // calls.
    ASSERT_TRUE(KwForeignValueExport(kKwUIntTypeInfo, big.value, value));
    Owned held(value);
    uint32_t contents;
    std::memcpy(&contents, KwForeignValueGetContentsPtr(value), sizeof contents);
    EXPECT_EQ(contents, 2147483648u);

    // A negative number must be refused for the unsigned type, not wrapped round to 4294967295.
    Owned negative;
    EXPECT_FALSE(KwForeignValueExport(kKwUIntTypeInfo, Integer(negative, -1), value));
    EXPECT_EQ(CatchMessage(), "error exporting foreign '" + Describe(kKwUIntTypeInfo) + "' value: numeric overflow");
}

TEST(ForeignValue, ExportTruncatesTowardZero) {
    Owned real;
    KwForeignValueRef value;
    // With -1.7, truncation gives -1 while both rounding down and rounding to nearest give -2, so
    // the expected -1 rules those two out.
    ASSERT_TRUE(KwForeignValueExport(kKwIntTypeInfo, Real(real, -1.7), value));
    Owned held(value);
    int32_t contents;
    std::memcpy(&contents, KwForeignValueGetContentsPtr(value), sizeof contents);
    EXPECT_EQ(contents, -1);
    EXPECT_EQ(Describe(value), "<foreign integer -1>");
    EXPECT_EQ(KwValueGetTypeInfo(value), kKwIntTypeInfo);
}

// Both cases would come out the other way if contents were compared byte by byte. The two NaNs are
// made from the same variable and must still be unequal, while 0.0 and -0.0 differ in their sign
// bit and must be equal.
TEST(ForeignValue, RealsCompareAsReals) {
    double nan = std::nan("");
    KwForeignValueRef left, right;
    ASSERT_TRUE(KwForeignValueCreate(kKwDoubleTypeInfo, &nan, left));
    Owned left_held(left);
    ASSERT_TRUE(KwForeignValueCreate(kKwDoubleTypeInfo, &nan, right));
    Owned right_held(right);
    EXPECT_FALSE(KwValueIsEqualTo(left, right));

    double zero = 0.0, negative_zero = -0.0;
    KwForeignValueRef a, b;
    ASSERT_TRUE(KwForeignValueCreate(kKwDoubleTypeInfo, &zero, a));
    Owned a_held(a);
    ASSERT_TRUE(KwForeignValueCreate(kKwDoubleTypeInfo, &negative_zero, b));
    Owned b_held(b);
    EXPECT_TRUE(KwValueIsEqualTo(a, b));
}

TEST(ForeignValue, ValuesOfDifferentTypesAreUnequal) {
    int32_t four = 4;
    // The contents of a foreign boolean are one byte wide. It holds the same number as the
    // integer, so only the type can make the two values unequal.
    uint8_t one_byte = 4;
    KwForeignValueRef integer, boolean;
    ASSERT_TRUE(KwForeignValueCreate(kKwIntTypeInfo, &four, integer));
    Owned integer_held(integer);
    ASSERT_TRUE(KwForeignValueCreate(kKwBoolTypeInfo, &one_byte, boolean));
    Owned boolean_held(boolean);
    EXPECT_FALSE(KwValueIsEqualTo(integer, boolean));
}

TEST(ForeignValue, Descriptions) {
    void* pointer = reinterpret_cast<void*>(uintptr_t(0x1234));
    uint8_t yes = 1;
    size_t size = SIZE_MAX; // sizes are native width
    KwForeignValueRef value;
    char expected[64];
    // How %p prints a pointer is up to the C library, so the expected text is made with the same
    // format rather than written out.
    std::snprintf(expected, sizeof expected, "<foreign pointer %p>", pointer);
    ASSERT_TRUE(KwForeignValueCreate(kKwPointerTypeInfo, &pointer, value));
    EXPECT_EQ(Describe(value), expected);
    // The variable is used again for the next type, so each value is released before it is
    // overwritten.
    KwValueRelease(value);
    ASSERT_TRUE(KwForeignValueCreate(kKwBoolTypeInfo, &yes, value));
    EXPECT_EQ(Describe(value), "<foreign true>");
    KwValueRelease(value);
    ASSERT_TRUE(KwForeignValueCreate(kKwSizeTypeInfo, &size, value));
    EXPECT_EQ(Describe(value), "<foreign size " + std::to_string(SIZE_MAX) + ">");
    KwValueRelease(value);
}

TEST(ForeignValue, NativeCallTypes) {
    EXPECT_EQ(KwForeignTypeInfoGetLayoutType(kKwIntTypeInfo), &ffi_type_sint32);
    EXPECT_EQ(KwForeignTypeInfoGetLayoutType(kKwPointerTypeInfo), &ffi_type_pointer);
    EXPECT_EQ(KwForeignTypeInfoGetLayoutType(kKwSSizeTypeInfo), &ffi_type_sint64);

    const uint32_t layout[] = {kKwForeignPrimitiveTypeSInt32, kKwForeignPrimitiveTypeDouble,
                               kKwForeignPrimitiveTypePointer};
    // Starting from a copy of the integer descriptor keeps its other fields, and only the size and
    // layout are replaced.
    KwForeignTypeDescriptor descriptor = *KwForeignTypeInfoGetDescriptor(kKwIntTypeInfo);
    // The size counts padding: 4 bytes for the integer, 4 to align the double, 8 for the double
    // and 8 for the pointer make 24.
    descriptor.size = 24;
    descriptor.layout = layout;
    descriptor.layout_size = 3;
    KwTypeInfoRef triple;
    ASSERT_TRUE(KwForeignTypeInfoCreate(&descriptor, triple));
    Owned held(triple);
    ffi_type* type = KwForeignTypeInfoGetLayoutType(triple);
    ASSERT_EQ(type->type, FFI_TYPE_STRUCT);
    EXPECT_EQ(type->elements[0], &ffi_type_sint32);
    EXPECT_EQ(type->elements[1], &ffi_type_double);
    EXPECT_EQ(type->elements[2], &ffi_type_pointer);
    // libffi finds the end of a structure's elements by a null entry, so three fields need a
    // fourth slot.
    EXPECT_EQ(type->elements[3], nullptr);
}

TEST(ForeignValue, ImportGoesThroughTheBridge) {
    const KwForeignTypeDescriptor* descriptor = KwForeignTypeInfoGetDescriptor(kKwUIntTypeInfo);
    // Above 2147483647, so an import that read the contents as signed would give -294967296
    // instead.
    uint32_t contents = 4000000000u;
    KwValueRef imported;
    ASSERT_TRUE(descriptor->doimport(&contents, false, imported));
    Owned held(imported);
    EXPECT_EQ(KwNumberFetchAsReal(static_cast<KwNumberRef>(imported)), 4000000000.0);
    // A type may have no import function, as the pointer type shows, so code that calls through a
    // descriptor has to check for null first.
    EXPECT_EQ(KwForeignTypeInfoGetDescriptor(kKwPointerTypeInfo)->doimport, nullptr);
}

} // namespace
