// The legacy array formats: exact bytes of the flat and nested forms, wide values, round trips
// and damaged input.
#include "../stacks/stack_io_test_support.h"
#include "exec/exec-empty-value.h"
#include "installer/installer-mode-hooks.h"
#include "system/legacy-arrays.h"

#include <memory>

namespace {

// Checks two legacy array encodings against exact bytes, then by saving and loading, then with
// cut, flipped and hand-made input. Flat tests write through WrittenBy and load from a
// BytesReader's handle, while nested tests go through NestedBytes and LoadNested, which put an
// object stream on top of such a handle. Arrays come from NewArray, whose caller must own the
// result, and Store fills them under case-sensitive keys. Numbers are expected high byte first,
// and both formats end a key with a zero byte.
KwArrayRef NewArray() {
    KwArrayRef array = nullptr;
    KwArrayCreateMutable(array);
    return array;
}

void Store(KwArrayRef array, const char* key, KwValueRef value) {
    KwArrayStoreValue(array, true, KwNAME(key), value);
}

// A failed save returns its own status and skips the flush. After a good save the flush hands the
// stream's remaining bytes to the handle; without it WrittenBy could collect too few.
Bytes NestedBytes(KwArrayRef array, bool nested_only) {
    return WrittenBy([&](KwFileHandle* h) {
        KwObjectOutputStream stream(h);
        KwIOStatus status = KwLegacyArraySaveElements(array, nested_only, stream);
        return status != kKwIOStatusNormal ? status : stream.flush(true);
    });
}

// The stream is given the block's exact length, which bounds the reads when a damaged count or
// size claims more.
KwIOStatus LoadNested(const Bytes& bytes, KwArrayRef array) {
    BytesReader reader(bytes);
    KwObjectInputStream stream(reader.handle(), uint32_t(bytes.size()), false);
    return KwLegacyArrayLoadElements(array, stream);
}

TEST(LegacyArrays, FlatFormBytes) {
    Owned<__KwArray> array(NewArray());
    Owned<__KwString> ab(MakeString("ab"));
    Store(array.get(), "", ab.get());
    Owned<__KwArray> inner(NewArray());
    Store(inner.get(), "x", kKwTrue);
    Store(array.get(), "skipped", inner.get()); // array values are not written
    // The count is 1, for the string alone. The key length includes the zero byte, so the empty
    // key is 01 00; the value has a two-byte length, 00 02, and no terminator.
    EXPECT_EQ(WrittenBy([&](KwFileHandle* h) { return KwLegacyArraySave(array.get(), h); }),
              Hex("00 00 00 01  01 00  00 02 61 62"));

    Owned<__KwArray> only_nested(NewArray());
    Store(only_nested.get(), "a", inner.get());
    // An array holding nothing but arrays is written as a count of 0, not as an empty output.
    EXPECT_EQ(WrittenBy([&](KwFileHandle* h) { return KwLegacyArraySave(only_nested.get(), h); }),
              Hex("00 00 00 00"));
}

TEST(LegacyArrays, AValueOverSixtyFiveThousandWidensEveryLength) {
    Owned<__KwArray> array(NewArray());
    Owned<__KwString> big(MakeString(std::string(70000, 'v').c_str()));
    Store(array.get(), "big", big.get());
    Bytes bytes = WrittenBy([&](KwFileHandle* h) { return KwLegacyArraySave(array.get(), h); });
    // Four bytes of count, five for the key (its length, "big" and a zero), a four-byte value
    // length and the text.
    ASSERT_EQ(bytes.size(), 4u + 5u + 4u + 70000u);
    // 70000 is 0x11170, too large for a two-byte length. The 40 in the top byte of the count marks
    // the four-byte lengths, so a loader must take it off before using the count, here 1.
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 13),
              Hex("40 00 00 01  04 62 69 67 00  00 01 11 70"));

    BytesReader reader(bytes);
    Owned<__KwArray> read(NewArray());
    ASSERT_EQ(KwLegacyArrayLoad(read.get(), reader.handle()), kKwIOStatusNormal);
    KwValueRef value;
    ASSERT_TRUE(KwArrayFetchValue(read.get(), true, KwNAME("big"), value));
    EXPECT_EQ(KwStringGetLength(static_cast<KwStringRef>(value)), 70000u);
}

TEST(LegacyArrays, FlatValuesReadBackAsTheirLegacyText) {
    Owned<__KwArray> array(NewArray());
    Owned<__KwValue> number;
    KwNumberRef half;
    KwNumberCreateWithReal(2.5, half);
    // The create call fills a KwNumberRef, so the number passes through a local before the
    // Owned<__KwValue> takes charge of it.
    number.out() = half;
    Store(array.get(), "A", kKwTrue);
    Store(array.get(), "a", number.get());
    Store(array.get(), "n", kKwNull);
    Bytes bytes = WrittenBy([&](KwFileHandle* h) { return KwLegacyArraySave(array.get(), h); });
    BytesReader reader(bytes);
    Owned<__KwArray> read(NewArray());
    ASSERT_EQ(KwLegacyArrayLoad(read.get(), reader.handle()), kKwIOStatusNormal);
    EXPECT_EQ(KwArrayGetCount(read.get()), 3u); // "A" and "a" stay apart
    const std::pair<const char*, const char*> expected[] = {{"A", "true"}, {"a", "2.5"}, {"n", ""}};
    for (const auto& [key, text] : expected) {
        KwValueRef value;
        ASSERT_TRUE(KwArrayFetchValue(read.get(), true, KwNAME(key), value)) << key;
        EXPECT_EQ(UTF8Of(static_cast<KwStringRef>(value)), text);
    }
}

TEST(LegacyArrays, NestedFormBytesAndMeasure) {
    Owned<__KwArray> array(NewArray());
    Owned<__KwArray> inner(NewArray());
    Owned<__KwValue> one;
    KwNumberRef number;
    KwNumberCreateWithInteger(1, number);
    one.out() = number;
    Store(inner.get(), "", one.get());
    Store(array.get(), "k", inner.get());
    // A size counts its own four bytes, the key with its zero, and the body, but not the type
    // byte. The inner number has 4 + 1 + 8 = 13 (0D). The inner body is 4 of count, 1 of type,
    // those 13 and an end byte, 19 in all, which makes the outer size 25 (19 hex). The last 00
    // ends the outer list.
    Bytes expected = Hex("00 00 00 01"
                         "05 00 00 00 19 6B 00" // k: size 4 + 2 + a body of 19
                         "00 00 00 01 03 00 00 00 0D 00 3F F0 00 00 00 00 00 00 00" // "" = 1.0
                         "00");
    EXPECT_EQ(NestedBytes(array.get(), false), expected);
    EXPECT_EQ(KwLegacyArrayMeasure(array.get(), false), expected.size());

    Owned<__KwArray> mixed(NewArray());
    Owned<__KwString> text(MakeString("hi"));
    Store(mixed.get(), "t", text.get());
    Store(mixed.get(), "e", kKwNull);
    // With no array inside, the nested-only measure is 0, although the save below still writes
    // five bytes: the count and the end byte.
    EXPECT_EQ(KwLegacyArrayMeasure(mixed.get(), true), 0u);
    Bytes mixed_bytes = NestedBytes(mixed.get(), false);
    EXPECT_EQ(KwLegacyArrayMeasure(mixed.get(), false), mixed_bytes.size());
    Bytes nested_only = NestedBytes(mixed.get(), true);
    EXPECT_EQ(nested_only, Hex("00 00 00 02 00")); // the count still counts every element
}

TEST(LegacyArrays, NestedFormRoundTrips) {
    Owned<__KwArray> array(NewArray());
    Owned<__KwArray> inner(NewArray());
    Owned<__KwString> text(MakeString("text"));
    Store(inner.get(), "deep", text.get());
    Store(array.get(), "inner", inner.get());
    Store(array.get(), "Inner", kKwFalse);
    Store(array.get(), "none", kKwNull);
    Store(array.get(), "empty", kKwEmptyArray);
    Owned<__KwArray> read(NewArray());
    ASSERT_EQ(LoadNested(NestedBytes(array.get(), false), read.get()), kKwIOStatusNormal);
    EXPECT_EQ(KwArrayGetCount(read.get()), 4u);
    KwValueRef value;
    ASSERT_TRUE(KwArrayFetchValue(read.get(), true, KwNAME("inner"), value));
    ASSERT_EQ(KwValueGetTypeCode(value), kKwValueTypeCodeArray);
    KwValueRef deep;
    ASSERT_TRUE(KwArrayFetchValue(static_cast<KwArrayRef>(value), true, KwNAME("deep"), deep));
    EXPECT_EQ(UTF8Of(static_cast<KwStringRef>(deep)), "text");
    ASSERT_TRUE(KwArrayFetchValue(read.get(), true, KwNAME("Inner"), value));
    // Types are not all kept: a boolean returns as its text, and the empty array is read below as
    // an empty string.
    EXPECT_EQ(UTF8Of(static_cast<KwStringRef>(value)), "false");
    ASSERT_TRUE(KwArrayFetchValue(read.get(), true, KwNAME("none"), value));
    EXPECT_TRUE(KwValueIsEmpty(value)); // arrays keep a stored null as an empty value
    ASSERT_TRUE(KwArrayFetchValue(read.get(), true, KwNAME("empty"), value));
    EXPECT_TRUE(KwStringIsEmpty(static_cast<KwStringRef>(value)));
}

TEST(LegacyArrays, DamagedInputFailsAndKeepsWhatWasRead) {
    Owned<__KwArray> array(NewArray());
    Owned<__KwString> text(MakeString("value"));
    Store(array.get(), "first", text.get());
    Store(array.get(), "second", kKwTrue);
    Bytes flat = WrittenBy([&](KwFileHandle* h) { return KwLegacyArraySave(array.get(), h); });
    Bytes nested = NestedBytes(array.get(), false);
    // The flat block is 32 bytes: 4 of count and 14 for each element. A cut always loses at least
    // the last byte, so two complete elements can never be loaded.
    for (size_t cut = 0; cut < flat.size(); cut++) {
        BytesReader reader(Bytes(flat.begin(), flat.begin() + cut));
        Owned<__KwArray> read(NewArray());
        EXPECT_EQ(KwLegacyArrayLoad(read.get(), reader.handle()), kKwIOStatusError) << cut;
        EXPECT_LT(KwArrayGetCount(read.get()), 2u);
    }
    // The longest cut drops just the final end byte, and even that must fail.
    for (size_t cut = 0; cut < nested.size(); cut++) {
        Owned<__KwArray> read(NewArray());
        EXPECT_NE(LoadNested(Bytes(nested.begin(), nested.begin() + cut), read.get()),
                  kKwIOStatusNormal)
            << cut;
    }
    // Inverting one byte at a time reaches counts, types, sizes, keys and text in turn. No status
    // is expected, since a changed text character may still load.
    for (size_t at = 0; at < nested.size(); at++) {
        Bytes flipped = nested;
        flipped[at] ^= 0xFF;
        Owned<__KwArray> read(NewArray());
        LoadNested(flipped, read.get()); // any status, no crash, nothing past the block
    }
    // The first block is well formed apart from its type, with size 5 for itself and an empty key.
    // The second claims a text of FF FF FF FF bytes with one byte following; added to a 32-bit
    // position, such a length would wrap round and could pass a bounds check.
    const std::pair<const char*, Bytes> refused[] = {
        {"unknown type", Hex("00 00 00 01 06 00 00 00 05 00 00")},
        {"length past the end", Hex("00 00 00 01 02 00 00 00 09 00 FF FF FF FF 61")},
    };
    for (const auto& [what, bytes] : refused) {
        Owned<__KwArray> read(NewArray());
        EXPECT_NE(LoadNested(bytes, read.get()), kKwIOStatusNormal) << what;
    }
    // Each level is ten bytes whose body begins at once with the next level's count, so 100000
    // bytes ask for 10000 nested arrays, enough to threaten the stack of a loader that recurses
    // without a limit.
    Bytes deep;
    for (int i = 0; i < 10000; i++) {
        Bytes level = Hex("00 00 00 01 05 00 00 00 00 00"); // count, type 5, size, empty key
        deep.insert(deep.end(), level.begin(), level.end());
    }
    Owned<__KwArray> read(NewArray());
    EXPECT_EQ(LoadNested(deep, read.get()), kKwIOStatusError); // nesting is bounded
}

} // namespace
