// The engine's UTF-8 codec: lenient decoding, lone surrogates, measuring and capacities.
#include "base/utf8-codec.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Works in two passes: a call with a null buffer measures the UTF-16 size in bytes, then a second
// call converts into a buffer of that size. Sizes are bytes throughout, hence the halving to get
// units. The default capacity stands for the measured size; a test that passes its own gets a cut
// result, so the two counts are then not compared.
std::u16string Decoded(const std::string& bytes, uint32_t capacity = UINT32_MAX) {
    auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
    uint32_t needed = KwUTF8Decode(data, uint32_t(bytes.size()), nullptr, 0);
    // One unit more than measured: "abc" measures 6 bytes and gets 4 units. An explicit capacity
    // must stay within this buffer.
    std::u16string units(needed / 2 + 1, u'\0');
    uint32_t produced = KwUTF8Decode(data, uint32_t(bytes.size()), units.data(),
                                     capacity == UINT32_MAX ? needed : capacity);
    if (capacity == UINT32_MAX) {
        EXPECT_EQ(produced, needed); // measuring and converting agree
    }
    units.resize(produced / 2);
    return units;
}

std::string Encoded(const std::u16string& units, uint32_t capacity = UINT32_MAX) {
    uint32_t length = uint32_t(units.size() * 2);
    uint32_t needed = KwUTF8Encode(units.data(), length, nullptr, 0);
    std::string bytes(needed + 1, '\0');
    uint32_t produced = KwUTF8Encode(units.data(), length, reinterpret_cast<uint8_t*>(bytes.data()),
                                     capacity == UINT32_MAX ? needed : capacity);
    if (capacity == UINT32_MAX) {
        EXPECT_EQ(produced, needed);
    }
    bytes.resize(produced);
    return bytes;
}

TEST(UTF8Codec, DecodesAndSkipsWhatStartsNoSequence) {
    // The literal after \xC3 is split because a hex escape would swallow the A as another digit.
    // The over-long C0 AF gives 0x2F, the slash.
    const std::pair<std::string, std::u16string> cases[] = {
        {"\xE2\x82\xAC", u"\u20AC"},
        {"\xF0\x9F\x98\x80", u"\xD83D\xDE00"},
        {"\x80", u""},
        {"a\xC3", u"a"}, // cut off by the end
        {"\xC3"
         "A",
         u"A"},                      // a missing continuation byte
        {"\xC0\xAF", u"/"},          // over-long forms are not refused
        {"\xED\xA0\xBD", u"\xD83D"}, // nor encoded surrogates
        {"\xF8\x80\x80\x80\x80", u""},
        {"\xC3\xA9t\xC3\xA9", u"\u00E9t\u00E9"},
    };
    for (const auto& [bytes, expected] : cases) {
        SCOPED_TRACE(testing::PrintToString(bytes));
        EXPECT_EQ(Decoded(bytes), expected);
    }
    EXPECT_EQ(Decoded("ab\xF0\x9F\x98\x80", 6), u"ab"); // the pair does not fit in one unit's room
    // Five bytes hold two whole units; the odd byte stays unused and 4 is returned.
    EXPECT_EQ(Decoded("abc", 5), u"ab");
}

TEST(UTF8Codec, EncodesLoneSurrogatesAsThreeBytes) {
    // A low surrogate before a high one is no pair, so the two become three bytes apiece. 0xD83D
    // splits into 1101, 100000 and 111101, giving ED A0 BD.
    const std::pair<std::u16string, std::string> cases[] = {
        {u"\xD83D", "\xED\xA0\xBD"},
        {u"\xD83D\xDE00", "\xF0\x9F\x98\x80"},
        {u"\xDE00\xD83D", "\xED\xB8\x80\xED\xA0\xBD"},
        {u"A\u00E9\u20AC", "A\xC3\xA9\xE2\x82\xAC"},
        {u"", ""},
    };
    for (const auto& [units, expected] : cases) {
        SCOPED_TRACE(testing::PrintToString(expected));
        EXPECT_EQ(Encoded(units), expected);
    }
    EXPECT_EQ(Encoded(u"a\u20AC", 3), "a"); // the euro's three bytes do not fit
    const unichar_t odd[] = {u'A', u'B'};
    EXPECT_EQ(KwUTF8Encode(odd, 3, nullptr, 0), 1u); // only whole units count
}

TEST(UTF8Codec, CStringConversions) {
    unichar_t* units = nullptr;
    uint32_t length = 0;
    ASSERT_TRUE(KwUTF8ToWideCString("x\xE2\x82\xAC", units, length));
    EXPECT_EQ(length, 2u);
    // Comparing three units, one past the reported length, shows that a terminator follows the
    // text.
    EXPECT_EQ(std::u16string(units, 3), std::u16string(u"x\u20AC\0", 3));
    char* utf8 = nullptr;
    ASSERT_TRUE(KwWideCStringToUTF8CString(units, utf8));
    EXPECT_STREQ(utf8, "x\xE2\x82\xAC");
    KwMemoryDeallocate(utf8);
    // The count here is in units, not bytes: 1 takes the whole x.
    ASSERT_TRUE(KwWideToUTF8CString(units, 1, utf8));
    EXPECT_STREQ(utf8, "x");
    KwMemoryDeallocate(utf8);
    KwMemoryDeallocate(units);
    EXPECT_FALSE(KwWideCStringToUTF8CString(nullptr, utf8));
}

} // namespace
