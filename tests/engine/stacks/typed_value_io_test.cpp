// Typed values in stack files: the tag chosen for each kind, exact payloads, and damaged input.
#include "stack_io_test_support.h"

namespace {

// Stores every element with the case-sensitive flag set, so "A" and "a" stay separate keys. The
// caller owns the new array and wraps it in Owned. An empty list gives an empty mutable array,
// which a test can go on filling.
KwArrayRef ArrayOf(std::initializer_list<std::pair<const char*, KwValueRef>> elements) {
    KwArrayRef array = nullptr;
    KwArrayCreateMutable(array);
    for (const auto& [key, value] : elements)
        KwArrayStoreValue(array, true, KwNAME(key), value);
    return array;
}

KwValueRef Integer(int32_t value) {
    KwNumberRef number = nullptr;
    KwNumberCreateWithInteger(value, number);
    return number;
}

Bytes WrittenValue(KwValueRef value) {
    return WrittenBy([value](KwFileHandle* h) { return KwIOWriteValue(value, h); });
}

TEST(StackTypedValues, EachKindWritesItsTagAndPayload) {
    // "\xC3\xA9" is one character in two UTF-8 bytes, so the count 00 02 expected for the string
    // below counts bytes, not characters.
    Owned<__KwValue> one(Integer(1)), minus(Integer(-1)), real, name(MakeName("ab")),
        string(MakeUTF8String("\xC3\xA9"));
    // The number is created through a KwNumberRef and then handed to the untyped owner by
    // real.out(), which releases it at the end.
    KwNumberRef half;
    KwNumberCreateWithReal(1.5, half);
    real.out() = half;
    Owned<__KwData> data;
    KwDataCreateWithBytes(reinterpret_cast<const uint8_t*>("\x01\x02"), 2, data.out());
    // The keys 1, 2, 3 are not written: tag 0C is followed by the count 00 00 00 03 and then the
    // values in key order, 03 00 00 00 01 for the integer, 08 00 02 C3 A9 for the string and 02
    // for true.
    Owned<__KwArray> sequence(ArrayOf({{"1", one.get()}, {"2", string.get()}, {"3", kKwTrue}}));
    Owned<__KwProperList> list;
    KwValueRef items[] = {one.get(), string.get()};
    KwProperListCreate(items, 2, list.out());
    struct ValueCase {
        const char* what;
        KwValueRef value;
        const char* expected;
    };
    // Integers and counts are written high byte first, the real low byte first: 1.5 is
    // 3FF8000000000000, so its bytes end in F8 3F. Names and strings carry a two-byte length, data
    // and collections a four-byte one. Empty values have a tag of their own and no length.
    const ValueCase cases[] = {
        {"null", kKwNull, "00"},
        {"false", kKwFalse, "01"},
        {"true", kKwTrue, "02"},
        {"integer", one.get(), "03 00 00 00 01"},
        {"negative integer", minus.get(), "03 FF FF FF FF"},
        {"real, little-endian", real.get(), "04 00 00 00 00 00 00 F8 3F"},
        {"empty name", kKwEmptyName, "05"},
        {"name", name.get(), "06 00 02 61 62"},
        {"empty string", kKwEmptyString, "07"},
        {"string", string.get(), "08 00 02 C3 A9"},
        {"empty data", kKwEmptyData, "09"},
        {"data", data.get(), "0A 00 00 00 02 01 02"},
        {"empty array", kKwEmptyArray, "0B"},
        {"keys 1, 2, 3", sequence.get(), "0C 00 00 00 03 03 00 00 00 01 08 00 02 C3 A9 02"},
        {"empty proper list", kKwEmptyProperList, "0E"},
        {"proper list", list.get(), "0F 00 00 00 02 03 00 00 00 01 08 00 02 C3 A9"},
    };
    for (const ValueCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(WrittenValue(c.value), Hex(c.expected));
    }
}

TEST(StackTypedValues, ArraysNotNumberedFromOneAreKeyed) {
    // Each set breaks the run 1, 2, 3... in its own way: a gap, a leading zero, a start at 0 or 2,
    // a word, a negative number, or one word after a valid run. The keys must then be stored too,
    // under tag 0D.
    const std::vector<std::vector<const char*>> key_sets = {
        {"1", "2", "4"}, {"01", "2"}, {"0", "1"},          {"2", "3"},
        {"1", "a"},      {"-1", "1"}, {"1", "2", "3", "x"}};
    for (const auto& keys : key_sets) {
        SCOPED_TRACE(keys.front());
        Owned<__KwArray> array(ArrayOf({}));
        for (const char* key : keys)
            KwArrayStoreValue(array.get(), true, KwNAME(key), kKwTrue);
        Bytes bytes = WrittenValue(array.get());
        // An empty result would make bytes[0] below read out of bounds, so this check has to stop
        // the test.
        ASSERT_FALSE(bytes.empty());
        EXPECT_EQ(bytes[0], 0x0D);
    }
}

TEST(StackTypedValues, NestedValuesRoundTripWithCaseSensitiveKeys) {
    Owned<__KwValue> upper(MakeUTF8String("upper")), lower(MakeUTF8String("lower")),
        ten(Integer(10));
    Owned<__KwArray> inner(ArrayOf({{"1", ten.get()}, {"2", kKwNull}}));
    Owned<__KwArray> outer(
        ArrayOf({{"A", upper.get()}, {"a", lower.get()}, {"list", inner.get()}}));
    // Checked before writing, so that a later loss of "A" or "a" can only come from the stored
    // form.
    ASSERT_EQ(KwArrayGetCount(outer.get()), 3u);
    Bytes bytes = WrittenValue(outer.get());
    EXPECT_EQ(bytes[0], 0x0D);

    BytesReader reader(bytes);
    Owned<__KwValue> read;
    ASSERT_EQ(KwIOReadValue(read.out(), reader.handle()), kKwIOStatusNormal);
    // The reader has to stop exactly at the end of the value, since in a stack file other content
    // can follow directly.
    EXPECT_EQ(reader.position(), int64_t(bytes.size()));
    ASSERT_EQ(KwValueGetTypeCode(read.get()), kKwValueTypeCodeArray);
    auto array = static_cast<KwArrayRef>(read.get());
    EXPECT_EQ(KwArrayGetCount(array), 3u);
    KwValueRef value;
    ASSERT_TRUE(KwArrayFetchValue(array, true, KwNAME("A"), value));
    EXPECT_EQ(UTF8Of(static_cast<KwStringRef>(value)), "upper");
    ASSERT_TRUE(KwArrayFetchValue(array, true, KwNAME("a"), value));
    EXPECT_EQ(UTF8Of(static_cast<KwStringRef>(value)), "lower");
    ASSERT_TRUE(KwArrayFetchValue(array, true, KwNAME("list"), value));
    ASSERT_EQ(KwValueGetTypeCode(value), kKwValueTypeCodeArray);
    auto list = static_cast<KwArrayRef>(value);
    EXPECT_EQ(KwArrayGetCount(list), 2u);
    // The inner array was written as a sequence without keys, so finding its elements at 1 and 2
    // shows that reading numbers them again from one.
    ASSERT_TRUE(KwArrayFetchValueAtIndex(list, 1, value));
    EXPECT_EQ(KwNumberFetchAsInteger(static_cast<KwNumberRef>(value)), 10);
    ASSERT_TRUE(KwArrayFetchValueAtIndex(list, 2, value));
    EXPECT_EQ(value, kKwNull);
}

TEST(StackTypedValues, SharedConstantsAreReadForEmptyTags) {
    const std::pair<const char*, KwValueRef> constants[] = {
        {"00", kKwNull},       {"01", kKwFalse},          {"02", kKwTrue},
        {"05", kKwEmptyName},  {"07", kKwEmptyString},    {"09", kKwEmptyData},
        {"0B", kKwEmptyArray}, {"0E", kKwEmptyProperList}};
    for (const auto& [bytes, constant] : constants) {
        SCOPED_TRACE(bytes);
        BytesReader reader(Hex(bytes));
        Owned<__KwValue> read;
        ASSERT_EQ(KwIOReadValue(read.out(), reader.handle()), kKwIOStatusNormal);
        // Compares references, not contents: reading an empty tag has to give the shared constant
        // itself, not an equal new value.
        EXPECT_EQ(read.get(), constant);
    }
}

TEST(StackTypedValues, KindsWithoutAStoredFormAreRefused) {
    Owned<__KwSet> set;
    KwSetCreateSingleton(3, set.out());
    // The array itself could be stored, so the error for it has to come up from the set inside.
    Owned<__KwArray> holding(ArrayOf({{"1", set.get()}}));
    for (KwValueRef value :
         {static_cast<KwValueRef>(set.get()), static_cast<KwValueRef>(holding.get())}) {
        KwIOStatus status;
        WrittenBy([value](KwFileHandle* h) { return KwIOWriteValue(value, h); }, &status);
        EXPECT_EQ(status, kKwIOStatusError);
    }
}

// A list nested depth times around an empty string.
Bytes NestedLists(int depth) {
    // Tag 0F with a count of one, so whatever follows is the list's only element. A depth of 200
    // gives 200 * 5 + 1 = 1001 bytes.
    const Bytes level = Hex("0F 00 00 00 01");
    Bytes bytes;
    for (int i = 0; i < depth; i++)
        bytes.insert(bytes.end(), level.begin(), level.end());
    bytes.push_back(0x07);
    return bytes;
}

TEST(StackTypedValues, UnknownTagsAndRunawayNestingAreErrors) {
    // The last two cases claim 4294967295 elements or bytes with at most two present, so the
    // reader must not rely on a count before the input bears it out.
    const std::pair<const char*, Bytes> cases[] = {
        {"unknown tag", Hex("10")},
        {"unknown tag inside a list", Hex("0F 00 00 00 02 07 FF")},
        {"nesting deeper than any stored value", NestedLists(100000)},
        {"count beyond the input", Hex("0F FF FF FF FF 07 07")},
        {"data beyond the input", Hex("0A FF FF FF FF 01")},
    };
    for (const auto& [what, bytes] : cases) {
        SCOPED_TRACE(what);
        BytesReader reader(bytes);
        KwValueRef read = nullptr;
        EXPECT_EQ(KwIOReadValue(read, reader.handle()), kKwIOStatusError);
        // A failed read leaves the reference null, so the caller has nothing to release.
        EXPECT_EQ(read, nullptr);
    }
    // Moderate nesting still has to be read: the depth limit must lie somewhere from 200 up to
    // below 100000.
    BytesReader reader(NestedLists(200));
    Owned<__KwValue> read;
    EXPECT_EQ(KwIOReadValue(read.out(), reader.handle()), kKwIOStatusNormal);
}

TEST(StackTypedValues, DamagedEncodingsFailCleanly) {
    Owned<__KwValue> string(MakeUTF8String("k\xC3\xA9y")), half;
    KwNumberRef number;
    KwNumberCreateWithReal(0.25, number);
    half.out() = number;
    // The keys "x" and "y" make the inner array a keyed one while the outer is a sequence, so both
    // array encodings are damaged below.
    Owned<__KwArray> inner(ArrayOf({{"x", half.get()}, {"y", kKwEmptyData}}));
    Owned<__KwArray> outer(ArrayOf({{"1", string.get()}, {"2", inner.get()}, {"3", kKwFalse}}));
    Bytes valid = WrittenValue(outer.get());
    // Takes every proper prefix, from no bytes at all to all but the last. None of them may pass
    // for a complete value.
    for (size_t cut = 0; cut < valid.size(); cut++) {
        SCOPED_TRACE(cut);
        BytesReader reader(Bytes(valid.begin(), valid.begin() + cut));
        KwValueRef read = nullptr;
        EXPECT_EQ(KwIOReadValue(read, reader.handle()), kKwIOStatusError);
        EXPECT_EQ(read, nullptr);
    }
    // Inverts one byte at a time. The result may still spell a value, so either status will do,
    // but the reader must not run past the end.
    for (size_t at = 0; at < valid.size(); at++) {
        Bytes flipped = valid;
        flipped[at] ^= 0xFF;
        BytesReader reader(flipped);
        KwValueRef read = nullptr;
        KwIOStatus status = KwIOReadValue(read, reader.handle());
        EXPECT_TRUE(status == kKwIOStatusNormal || status == kKwIOStatusError) << at;
        EXPECT_LE(reader.position(), int64_t(flipped.size()));
        // The reference is a plain one without an owner, so a value that was read despite the
        // damage is released here.
        if (read != nullptr)
            KwValueRelease(read);
    }
}

} // namespace
