// Strings: exact equality and the exact hash, across the native and UTF-16 forms.
#include "foundation.h"

#include <gtest/gtest.h>

#include <string>

namespace {

KwStringRef MakeUnits(std::u16string_view units) {
    KwStringRef string = nullptr;
    EXPECT_TRUE(KwStringCreateWithChars(units.data(), uindex_t(units.size()), string));
    return string;
}

// The same text kept as UTF-16, although every character has a native form.
KwStringRef MakeConverted(const char* text) {
    KwStringRef string = nullptr;
    EXPECT_TRUE(KwStringCreateWithCString(text, string));
    EXPECT_NE(KwStringGetCharPtr(string), nullptr);
    return string;
}

KwStringRef MakeNative(const char* text) {
    KwStringRef string = nullptr;
    EXPECT_TRUE(KwStringCreateWithCString(text, string));
    return string;
}

} // namespace

TEST(StringEquality, ExactAcrossForms) {
    struct {
        KwStringRef left, right;
        bool equal;
        const char* what;
    } cases[] = {
        {MakeNative("abc"), MakeNative("abc"), true, "native pair"},
        {MakeNative("abc"), MakeNative("abd"), false, "native pair, one byte differs"},
        {MakeNative("abc"), MakeNative("ab"), false, "native pair, lengths differ"},
        {MakeNative("ABC"), MakeNative("abc"), false, "case matters"},
        {MakeNative("a\x80"), MakeConverted("a\x80"), true, "native and UTF-16 of the same text"},
        {MakeConverted("a\x80"), MakeNative("a\x81"), false, "native and UTF-16, one unit differs"},
        {MakeUnits(u"a\u03A9"), MakeUnits(u"a\u03A9"), true, "UTF-16 pair"},
        {MakeUnits(u"a\u03A9"), MakeUnits(u"a\u03A8"), false, "UTF-16 pair, one unit differs"},
        {MakeNative("a?"), MakeUnits(u"a\u03A9"), false,
         "no native form, so no native text equals it"},
        {MakeNative("\xE9"), MakeUnits(u"e\u0301"), false, "exact comparison does not normalise"},
        {MakeNative(""), MakeUnits(u""), true, "both empty"},
        {MakeNative(""), MakeNative("a"), false, "one empty"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(KwStringIsEqualTo(c.left, c.right, kKwStringOptionExact), c.equal) << c.what;
        EXPECT_EQ(KwStringIsEqualTo(c.right, c.left, kKwStringOptionExact), c.equal) << c.what;
        EXPECT_EQ(KwValueIsEqualTo(c.left, c.right), c.equal) << c.what;
        if (c.equal) {
            EXPECT_EQ(KwStringHash(c.left, kKwStringOptionExact),
                      KwStringHash(c.right, kKwStringOptionExact))
                << c.what;
        }
        KwValueRelease(c.left);
        KwValueRelease(c.right);
    }
}

TEST(StringEquality, NullCountsAsEmpty) {
    EXPECT_TRUE(KwStringIsEqualTo(nullptr, kKwEmptyString, kKwStringOptionExact));
    EXPECT_TRUE(KwStringIsEqualTo(nullptr, nullptr, kKwStringOptionExact));
    EXPECT_FALSE(KwStringIsEqualTo(kKwTrueString, nullptr, kKwStringOptionExact));
}

TEST(StringEquality, MutableStringsCompareByTheirText) {
    KwStringRef source = MakeNative("abc");
    KwStringRef mutable_copy;
    ASSERT_TRUE(KwStringMutableCopy(source, mutable_copy));
    EXPECT_TRUE(KwStringIsEqualTo(mutable_copy, source, kKwStringOptionExact));
    EXPECT_EQ(KwStringHash(mutable_copy, kKwStringOptionExact),
              KwStringHash(source, kKwStringOptionExact));
    KwValueRelease(mutable_copy);
    KwValueRelease(source);
}

TEST(StringHash, IsFnv1aOverTheUnicodeUnits) {
    struct {
        KwStringRef string;
        hash_t hash;
    } cases[] = {
        {MakeNative(""), 0x811C9DC5u},
        {MakeNative("abc"), 0xAE1E997Du},
        {MakeConverted("abc"), 0xAE1E997Du},
        {MakeNative("\x80"), 0x8892CC71u}, // hashed as U+20AC, not as the byte
        {MakeUnits(u"\u20AC"), 0x8892CC71u},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(KwStringHash(c.string, kKwStringOptionExact), c.hash)
            << KwStringGetLength(c.string);
        EXPECT_EQ(KwValueHash(c.string), c.hash);
        KwValueRelease(c.string);
    }
}

TEST(StringHash, CodepointsBeyondTheBasicPlaneAreCutTo16Bits) {
    KwStringRef pair = MakeUnits(u"a\U0001F600");
    KwStringRef cut = MakeUnits(u"a\uF600");
    KwStringRef lone = MakeUnits(u"a\xD83D");
    EXPECT_EQ(KwStringHash(pair, kKwStringOptionExact), KwStringHash(cut, kKwStringOptionExact));
    EXPECT_NE(KwStringHash(pair, kKwStringOptionExact), KwStringHash(lone, kKwStringOptionExact));
    EXPECT_FALSE(KwStringIsEqualTo(pair, cut, kKwStringOptionExact));
    for (KwStringRef s : {pair, cut, lone})
        KwValueRelease(s);
}
