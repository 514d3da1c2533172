// UUIDs: name-based versions, random ones, the text form and the network form.
#include "base/uuid.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A failed parse is reported but does not stop the caller, since gtest's ASSERT macros cannot be
// used in a function that returns a value. The zeroed start keeps the result defined if the parser
// writes nothing.
KwUuid Parsed(const char* text) {
    KwUuid uuid{};
    EXPECT_TRUE(KwUuidParse(text, uuid)) << text;
    return uuid;
}

// The extra character is for the terminator. The text is copied into the returned string before
// the local buffer goes away.
std::string Formatted(const KwUuid& uuid) {
    char text[kKwUuidTextLength + 1];
    KwUuidFormat(uuid, text);
    return text;
}

const char kDnsNamespace[] = "6ba7b810-9dad-11d1-80b4-00c04fd430c8";
// There is no terminator in this array, so the length of 5 passed with it covers the whole name.
const uint8_t kHello[] = {'h', 'e', 'l', 'l', 'o'};

TEST(Uuid, NameBasedVersionsOfTheDnsNamespace) {
    KwUuid uuid;
    // The version shows as the first digit of the third group: 3 in 3f9d for MD5, 5 in 5709 for
    // SHA-1.
    KwUuidGenerateMd5(Parsed(kDnsNamespace), kHello, 5, uuid);
    EXPECT_EQ(Formatted(uuid), "0bacede4-4014-3f9d-b720-173f68a1c933");
    KwUuidGenerateSha1(Parsed(kDnsNamespace), kHello, 5, uuid);
    EXPECT_EQ(Formatted(uuid), "9342d47a-1bab-5709-9869-c840b2eac501");
}

TEST(Uuid, EmptyNamesNeedNoBytes) {
    // No name bytes at all: the digests take the namespace alone, with no pointer to read from.
    KwUuid uuid;
    KwUuidGenerateMd5(Parsed(kDnsNamespace), nullptr, 0, uuid);
    EXPECT_EQ(Formatted(uuid), "c87ee674-4ddc-3efe-a74e-dfe25da5d7b3");
    KwUuidGenerateSha1(Parsed(kDnsNamespace), nullptr, 0, uuid);
    EXPECT_EQ(Formatted(uuid), "4ebd0208-8328-5d69-8c44-ec50939c0967");
}

TEST(Uuid, RandomOnesCarryVersionFourAndTheVariant) {
    // A digit left random would still be 4 once in sixteen draws, so a single draw would prove
    // little.
    for (int i = 0; i < 32; i++) {
        KwUuid uuid;
        ASSERT_TRUE(KwUuidGenerateRandom(uuid));
        std::string text = Formatted(uuid);
        // Stops here on a wrong length, because the checks below index into the text. Position 14
        // opens the third group (8 + 1 + 4 + 1) and 19 the fourth; variant bits 10xx leave only 8,
        // 9, a or b there.
        ASSERT_EQ(text.size(), 36u);
        EXPECT_EQ(text[14], '4') << text;
        EXPECT_NE(std::string("89ab").find(text[19]), std::string::npos) << text;
    }
}

TEST(Uuid, FormatPrintsFullWidthFieldsInLowerCase) {
    // A time_low with its top bit set must print as eight digits, not sign-extended or cut.
    EXPECT_EQ(Formatted(Parsed("FFFFFFFF-ABCD-EF01-8899-AABBCCDDEEFF")),
              "ffffffff-abcd-ef01-8899-aabbccddeeff");
    EXPECT_EQ(Formatted(Parsed("00000001-0002-0003-0405-060708090a0b")),
              "00000001-0002-0003-0405-060708090a0b");
}

TEST(Uuid, ParseRefusesAnythingButTheExactForm) {
    // Apart from the empty string, these are the DNS namespace with one fault in each. The moved
    // hyphen keeps the length at 36, so counting characters alone would not catch it.
    const char* bad[] = {
        "6ba7b810-9dad-11d1-80b4-00c04fd430c",   // 35 characters
        "6ba7b810-9dad-11d1-80b4-00c04fd430c88", // 37
        "6ba7b8109-dad-11d1-80b4-00c04fd430c8",  // hyphen moved
        "6ba7b810-9dad-11d1-80b4-00c04fd430g8",  // not hexadecimal
        "6ba7b810-9dad-11d1-80b4 00c04fd430c8",  // space for a hyphen
        "",
    };
    for (const char* text : bad) {
        KwUuid uuid;
        EXPECT_FALSE(KwUuidParse(text, uuid)) << text;
    }
    KwUuid uuid;
    EXPECT_FALSE(KwUuidParse(nullptr, uuid));
}

TEST(Uuid, NetworkFormIsBigEndianAndRoundTrips) {
    KwUuid uuid = Parsed(kDnsNamespace);
    uint8_t bytes[16];
    KwUuidToNetworkBytes(uuid, bytes);
    // The bytes stand in the order of the text. A plain copy of a little-endian time_low would
    // begin 10 b8 a7 6b instead.
    const uint8_t expected[16] = {0x6b, 0xa7, 0xb8, 0x10, 0x9d, 0xad, 0x11, 0xd1,
                                  0x80, 0xb4, 0x00, 0xc0, 0x4f, 0xd4, 0x30, 0xc8};
    EXPECT_EQ(0, memcmp(bytes, expected, 16));
    KwUuid back;
    KwUuidFromNetworkBytes(bytes, back);
    EXPECT_EQ(Formatted(back), kDnsNamespace);
}

TEST(Uuid, SetVersionKeepsTheOtherBits) {
    // Starting from ones shows which bits get replaced: the top four of 0xffff become 3, giving
    // 0x3fff, and the top two of 0xff become binary 10, giving 0xbf.
    KwUuid uuid = Parsed("00000000-0000-ffff-ffff-000000000000");
    KwUuidSetVersion(uuid, 3);
    EXPECT_EQ(uuid.time_hi_and_version, 0x3fff);
    EXPECT_EQ(uuid.clock_seq_hi_and_reserved, 0xbf);
}

} // namespace
