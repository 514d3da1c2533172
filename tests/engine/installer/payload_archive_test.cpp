// The payload archive reader over archives written by Python's zipfile, and edits of them.
#include "installer/payload-archive.h"
#include "engine_test_support.h"
#include "../../fixtures/payload_fixtures.inc"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

std::vector<uint8_t> Pattern(uint32_t length) {
    std::vector<uint8_t> bytes(length);
    for (uint32_t i = 0; i < length; i++)
        bytes[i] = uint8_t((i * 7 + 3) % 256);
    return bytes;
}

std::vector<uint8_t> Fixture() {
    return std::vector<uint8_t>(kPayloadArchive, kPayloadArchive + kPayloadArchiveSize);
}

// The position of a central directory entry by its stored name.
size_t DirectoryEntryOf(const std::vector<uint8_t>& archive, const char* name) {
    size_t length = strlen(name);
    for (size_t at = 0; at + 46 + length <= archive.size(); at++)
        if (memcmp(&archive[at], "PK\x01\x02", 4) == 0 && archive[at + 28] == length &&
            memcmp(&archive[at + 46], name, length) == 0)
            return at;
    ADD_FAILURE() << name;
    return 0;
}

void PutUInt32(std::vector<uint8_t>& x_bytes, size_t at, uint32_t value) {
    for (int i = 0; i < 4; i++)
        x_bytes[at + i] = uint8_t(value >> (8 * i));
}

// Opens the bytes, extracts the item to memory and closes; the item's bytes or the failure code.
struct Extracted {
    bool opened = false, extracted = false;
    uint32_t code = 0;
    std::vector<uint8_t> bytes;
};

Extracted Extract(const std::vector<uint8_t>& archive_bytes, const char* name) {
    Extracted result;
    KwPayloadLastError = 0;
    KwPayloadArchive* archive = nullptr;
    result.opened = KwPayloadArchiveOpen(archive_bytes.data(), uint32_t(archive_bytes.size()),
                                         archive);
    if (result.opened) {
        Owned<__KwString> item(MakeString(name));
        uint8_t* bytes = nullptr;
        uint32_t size = 0;
        result.extracted = KwPayloadArchiveExtractToMemory(archive, item.get(), bytes, size);
        if (result.extracted) {
            result.bytes.assign(bytes, bytes + size);
            KwMemoryDeallocate(bytes);
        }
        KwPayloadArchiveClose(archive);
    }
    result.code = KwPayloadLastError;
    return result;
}

TEST(PayloadArchive, ItemsExtractAsZipfileWroteThem) {
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"readme.txt", {'H', 'e', 'l', 'l', 'o', ',', ' ', 'p', 'a', 'y', 'l', 'o', 'a', 'd', '!', '\n'}},
        {"data/big.bin", Pattern(200000)},
        {"empty.txt", {}},
        {"Data/BIG.bin", Pattern(200000)}, // caseless
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Extracted result = Extract(Fixture(), c.name);
        ASSERT_TRUE(result.extracted) << result.code;
        EXPECT_EQ(result.bytes, c.bytes);
    }
}

TEST(PayloadArchive, ListsDescribesAndFindsTheFirstOfTwoNames) {
    KwPayloadArchive* archive = nullptr;
    ASSERT_TRUE(KwPayloadArchiveOpen(kPayloadArchive, kPayloadArchiveSize, archive));
    std::vector<std::string> names;
    auto collect = [](void* context, KwStringRef name) {
        static_cast<std::vector<std::string>*>(context)->push_back(TextOf(name));
        return true;
    };
    ASSERT_TRUE(KwPayloadArchiveList(archive, collect, &names));
    EXPECT_EQ(names, (std::vector<std::string>{"readme.txt", "data/big.bin", "empty.txt",
                                               "README.TXT"}));
    auto first_only = [](void*, KwStringRef) { return false; };
    EXPECT_FALSE(KwPayloadArchiveList(archive, first_only, nullptr));
    Owned<__KwString> upper(MakeString("README.TXT")), big(MakeString("data/big.bin"));
    Owned<__KwString> absent(MakeString("absent"));
    KwPayloadItemInfo info;
    ASSERT_TRUE(KwPayloadArchiveDescribe(archive, upper.get(), info));
    EXPECT_EQ(info.uncompressed_size, 16u); // readme.txt, the first match
    ASSERT_TRUE(KwPayloadArchiveDescribe(archive, big.get(), info));
    EXPECT_EQ(info.uncompressed_size, 200000u);
    EXPECT_EQ(info.compressed_size, 1101u);
    EXPECT_EQ(info.reserved, 0u);
    EXPECT_FALSE(KwPayloadArchiveDescribe(archive, absent.get(), info));
    EXPECT_EQ(KwPayloadLastError, kKwPayloadErrorNoSuchItem);
    // Deflated items arrive in 64 KiB pieces at their offsets, each with the total.
    struct Pieces {
        uint32_t count = 0, next_offset = 0, total = 0;
    } pieces;
    auto consume = [](void* context, const uint8_t*, uint32_t count, uint32_t offset,
                      uint32_t total) {
        Pieces& seen = *static_cast<Pieces*>(context);
        bool in_order = offset == seen.next_offset && count <= 65536;
        seen.count++;
        seen.next_offset += count;
        seen.total = total;
        return in_order;
    };
    ASSERT_TRUE(KwPayloadArchiveExtract(archive, big.get(), consume, &pieces));
    EXPECT_EQ(pieces.count, 4u);
    EXPECT_EQ(pieces.next_offset, 200000u);
    EXPECT_EQ(pieces.total, 200000u);
    // A consumer that stops fails the extraction without a code.
    KwPayloadLastError = 0;
    auto refuse = [](void*, const uint8_t*, uint32_t, uint32_t, uint32_t) { return false; };
    EXPECT_FALSE(KwPayloadArchiveExtract(archive, big.get(), refuse, nullptr));
    EXPECT_EQ(KwPayloadLastError, 0u);
    KwPayloadArchiveClose(archive);
    KwPayloadArchiveClose(nullptr);
}

// Names match caselessly and normalised: "readm\xE9.txt" (its e acute one native byte) is found
// by a name that spells it upper case and decomposed, E and a combining acute.
TEST(PayloadArchive, NamesMatchCaselessAndNormalised) {
    std::vector<uint8_t> bytes = Fixture();
    bytes[DirectoryEntryOf(bytes, "readme.txt") + 46 + 5] = 0xE9;
    KwPayloadArchive* archive = nullptr;
    ASSERT_TRUE(KwPayloadArchiveOpen(bytes.data(), uint32_t(bytes.size()), archive));
    Owned<__KwString> decomposed(MakeUnicodeString(u"READM" u"E\u0301" u".TXT"));
    Owned<__KwString> plain(MakeString("readme.txt"));
    KwPayloadItemInfo info;
    ASSERT_TRUE(KwPayloadArchiveDescribe(archive, decomposed.get(), info));
    EXPECT_EQ(info.uncompressed_size, 16u);
    // Without the accent the name is another: the first match is then README.TXT.
    ASSERT_TRUE(KwPayloadArchiveDescribe(archive, plain.get(), info));
    EXPECT_EQ(info.uncompressed_size, 24u);
    KwPayloadArchiveClose(archive);
}

TEST(PayloadArchive, TrailingCommentWithAStraySignatureIsSkipped) {
    std::vector<uint8_t> archive(kPayloadArchiveWithComment,
                                 kPayloadArchiveWithComment + kPayloadArchiveWithCommentSize);
    Extracted result = Extract(archive, "small.bin");
    ASSERT_TRUE(result.extracted) << result.code;
    EXPECT_EQ(result.bytes, Pattern(300));
}

TEST(PayloadArchive, EditedArchivesFailWithTheirCodes) {
    std::vector<uint8_t> fixture = Fixture();
    size_t end = fixture.size() - 22;
    size_t readme = DirectoryEntryOf(fixture, "readme.txt");
    size_t big = DirectoryEntryOf(fixture, "data/big.bin");
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* item;
        uint32_t code; // 0: extracts
    };
    std::vector<Case> cases;
    auto edit = [&](const char* what, const char* item, uint32_t code, auto change) {
        std::vector<uint8_t> bytes = fixture;
        change(bytes);
        cases.push_back({what, bytes, item, code});
    };
    edit("empty", "readme.txt", kKwPayloadErrorEmpty, [](auto& b) { b.clear(); });
    edit("no end record", "readme.txt", kKwPayloadErrorNoDirectoryEnd,
         [&](auto& b) { b[end] = 'X'; });
    edit("more on this disk than in all", "readme.txt", kKwPayloadErrorNoDirectoryEnd,
         [&](auto& b) { b[end + 8] = 5; });
    edit("total above this disk's count", "README.TXT", 0, [&](auto& b) { b[end + 10] = 9; });
    edit("entry signature", "readme.txt", kKwPayloadErrorEntrySignature,
         [&](auto& b) { b[readme] = 'Q'; });
    edit("entry name past the directory", "readme.txt", kKwPayloadErrorEntryOverrun,
         [&](auto& b) { b[big + 30] = 0xFF; });
    edit("local offset past the directory", "readme.txt", kKwPayloadErrorEntryOffsets,
         [&](auto& b) { PutUInt32(b, readme + 42, 0x7FFFFFFF); });
    edit("local signature", "readme.txt", kKwPayloadErrorLocalSignature,
         [&](auto& b) { b[0] = 'Q'; });
    edit("altered stored bytes", "readme.txt", kKwPayloadErrorChecksum,
         [&](auto& b) { b[30 + 10] ^= 0x20; });
    edit("altered checksum", "data/big.bin", kKwPayloadErrorChecksum,
         [&](auto& b) { b[big + 16] ^= 1; });
    edit("stored sizes that differ", "readme.txt", kKwPayloadErrorDataOverrun,
         [&](auto& b) { PutUInt32(b, readme + 24, 5000); });
    edit("deflated item larger than declared", "data/big.bin", kKwPayloadErrorChecksum,
         [&](auto& b) { PutUInt32(b, big + 24, 100); });
    edit("declared size beyond what deflate can make", "data/big.bin", kKwPayloadErrorInflate,
         [&](auto& b) { PutUInt32(b, big + 24, 0xFFFFFFF0); });
    edit("deflated item smaller than declared", "data/big.bin", kKwPayloadErrorChecksum,
         [&](auto& b) { PutUInt32(b, big + 24, 200001); });
    edit("compressed data cut short", "data/big.bin", kKwPayloadErrorInflate,
         [&](auto& b) { PutUInt32(b, big + 20, 500); });
    edit("a compression method the reader does not know", "readme.txt", kKwPayloadErrorMethod,
         [&](auto& b) { b[readme + 10] = 12; });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Extracted result = Extract(c.bytes, c.item);
        if (c.code == 0) {
            EXPECT_TRUE(result.extracted) << result.code;
        } else {
            EXPECT_FALSE(result.extracted);
            EXPECT_EQ(result.code, c.code);
        }
    }
}

TEST(PayloadArchive, NoConsumerSeesBytesPastTheDeclaredSize) {
    std::vector<uint8_t> bytes = Fixture();
    PutUInt32(bytes, DirectoryEntryOf(bytes, "data/big.bin") + 24, 100);
    KwPayloadArchive* archive = nullptr;
    ASSERT_TRUE(KwPayloadArchiveOpen(bytes.data(), uint32_t(bytes.size()), archive));
    Owned<__KwString> big(MakeString("data/big.bin"));
    uint64_t furthest = 0;
    auto consume = [](void* context, const uint8_t*, uint32_t count, uint32_t offset,
                      uint32_t total) {
        uint64_t& seen = *static_cast<uint64_t*>(context);
        seen = std::max(seen, uint64_t(offset) + count);
        return seen <= total;
    };
    KwPayloadLastError = 0;
    EXPECT_FALSE(KwPayloadArchiveExtract(archive, big.get(), consume, &furthest));
    EXPECT_EQ(KwPayloadLastError, kKwPayloadErrorChecksum);
    EXPECT_LE(furthest, 100u);
    KwPayloadArchiveClose(archive);
}

// Every truncation and every flipped byte of the fixture is refused or read, never read past.
TEST(PayloadArchive, DamagedArchivesNeverReadOutOfBounds) {
    std::vector<uint8_t> fixture(kPayloadArchiveWithComment,
                                 kPayloadArchiveWithComment + kPayloadArchiveWithCommentSize);
    const char* names[] = {"readme.txt", "small.bin", "empty.txt"};
    auto check = [&](const std::vector<uint8_t>& bytes) {
        for (const char* name : names) {
            Extracted result = Extract(bytes, name);
            if (!result.extracted) {
                EXPECT_LE(result.code, uint32_t(kKwPayloadErrorMethod));
            }
        }
    };
    for (size_t length = 0; length < fixture.size(); length++) {
        // A copy of exactly that length, so that the sanitizer sees any read past it.
        std::vector<uint8_t> cut(fixture.begin(), fixture.begin() + long(length));
        cut.shrink_to_fit();
        check(cut);
    }
    for (size_t at = 0; at < fixture.size(); at++) {
        std::vector<uint8_t> flipped = fixture;
        flipped[at] ^= 0xFF;
        check(flipped);
    }
}

} // namespace
