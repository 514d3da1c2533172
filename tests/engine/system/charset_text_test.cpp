// Character-set text: code pages by character-set number and UTF-8, both ways, measured first.
#include "system/charset-text.h"

#include "system/system-interface.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Starts the system interface only when none exists yet, and started_ records that, so TearDown
// finalizes just what this fixture began and leaves an interface set up elsewhere running.
class CharsetText : public testing::Test {
  protected:
    void SetUp() override {
        started_ = Kwsysteminterface == nullptr;
        if (started_) {
            ASSERT_TRUE(KwS_initialize());
        }
    }
    void TearDown() override {
        if (started_)
            KwS_finalize();
    }

  private:
    bool started_ = false;
};

// The bytes are a C string whose length is found by its terminator, so a row cannot hold a zero
// byte.
struct Case {
    uint8_t charset;
    const char* bytes;
    std::u16string text;
};

// The expected bytes are the code pages' own: windows-1252, shift_jis, big5, cp949, gbk.
const Case kCases[] = {
    {0, "caf\xE9 \x80", u"caf\u00E9 \u20AC"},
    {2, "\x93\xFA\x96\x7B", u"\u65E5\u672C"},
    {3, "\xA4\xA4\xA4\xE5", u"\u4E2D\u6587"},
    {4, "\xC7\xD1", u"\uD55C"},
    {13, "\xD6\xD0", u"\u4E2D"},
    {18, "\xE2\x82\xAC\xF0\x9F\x98\x80", u"\u20AC\U0001F600"},
};

TEST_F(CharsetText, BytesAndUnitsConvertBothWays) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(int(c.charset));
        std::string bytes = c.bytes;
        auto* in = reinterpret_cast<const uint8_t*>(bytes.data());
        // A null buffer of size 0 only measures. The answer counts bytes, not units: the first row
        // has 6 units, so 12 is needed.
        uint32_t needed = KwCharsetBytesToWide(in, uint32_t(bytes.size()), nullptr, 0, c.charset);
        ASSERT_EQ(needed, c.text.size() * 2);
        // Sized in units, though the call below takes its capacity in bytes.
        std::u16string units(c.text.size(), u'\0');
        EXPECT_EQ(KwCharsetBytesToWide(in, uint32_t(bytes.size()), units.data(), needed, c.charset),
                  needed);
        EXPECT_EQ(units, c.text);

        // The way back also takes its length in bytes. In the UTF-8 row the emoji is a surrogate
        // pair, so 3 units are passed as 6 and become 7 bytes.
        uint32_t length = uint32_t(c.text.size() * 2);
        uint32_t size = KwCharsetWideToBytes(c.text.data(), length, nullptr, 0, c.charset);
        ASSERT_EQ(size, bytes.size());
        std::string back(size, '\0');
        auto* out = reinterpret_cast<uint8_t*>(back.data());
        EXPECT_EQ(KwCharsetWideToBytes(c.text.data(), length, out, size, c.charset), size);
        EXPECT_EQ(back, bytes);
    }
}

TEST_F(CharsetText, DataDecodesToUnitsAndEncodesBack) {
    // Four Shift-JIS bytes make two units, which are again four bytes, so both lengths here are 4.
    const Case& japanese = kCases[1];
    KwDataRef data, utf16, again;
    ASSERT_TRUE(KwDataCreateWithBytes(reinterpret_cast<const uint8_t*>(japanese.bytes), 4, data));
    ASSERT_TRUE(KwDataDecodeCharset(data, japanese.charset, utf16));
    ASSERT_EQ(KwDataGetLength(utf16), 4u);
    // The data is read as units in the machine's own byte order; a length of 4 leaves no room for
    // a byte order mark.
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(KwDataGetBytePtr(utf16)), 2),
              japanese.text);
    ASSERT_TRUE(KwDataEncodeCharset(utf16, japanese.charset, again));
    EXPECT_TRUE(KwDataIsEqualTo(again, data));
    KwValueRelease(again);
    KwValueRelease(utf16);
    // All three references are released here, which leaves utf16 free to take the empty result
    // below.
    KwValueRelease(data);
    // Nothing to convert is empty data.
    ASSERT_TRUE(KwDataDecodeCharset(kKwEmptyData, 0, utf16));
    EXPECT_EQ(KwDataGetLength(utf16), 0u);
    KwValueRelease(utf16);
}

} // namespace
