// The tagged dictionary blob and counted blocks in a memory buffer.
#include "base/binary-blobs.h"
#include "foundation.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>
#include <zlib.h>

namespace {

using Bytes = std::vector<uint8_t>;

// Packs the dictionary and copies the blob into a vector, so that the tests can compare, flip and
// cut it. The blob belongs to the caller and is given back with free.
Bytes Packed(const KwDictionary& dictionary) {
    void* blob = nullptr;
    uint32_t length = 0;
    EXPECT_TRUE(dictionary.pack(blob, length));
    Bytes bytes(static_cast<uint8_t*>(blob), static_cast<uint8_t*>(blob) + length);
    free(blob);
    return bytes;
}

TEST(DictionaryBlob, PacksItsHeaderEntriesAndPadding) {
    KwDictionary dictionary;
    // The key is written high byte first, so 0x50524E54 comes out as P, R, N, T. The entry takes 4
    // bytes of key, 4 of length, 5 of text and 3 of padding, 16 in all; with the 12-byte header
    // that gives the 28 in the length field.
    ASSERT_TRUE(dictionary.set(0x50524E54, "hello", 5));
    Bytes bytes = Packed(dictionary);
    // Python: zlib.adler32(bytes[12:]) of the entry below is 0x1EF6035E.
    const Bytes expected = {'Q', 'D', 'C', 'T', 0, 0, 0,   28,  0x1E, 0xF6, 0x03, 0x5E, 'P', 'R',
                            'N', 'T', 0,   0,   0, 5, 'h', 'e', 'l',  'l',  'o',  0,    0,   0};
    EXPECT_EQ(bytes, expected);
    // With no entries the blob is the header alone.
    EXPECT_EQ(Packed(KwDictionary()).size(), 12u);
}

TEST(DictionaryBlob, UnpacksWhatItPackedAndReplacesKeys) {
    KwDictionary dictionary;
    dictionary.set(1, "abc", 3);
    dictionary.set(2, "", 0);
    dictionary.set(1, "xyzw", 4); // replaces the copy for key 1
    Bytes bytes = Packed(dictionary);
    KwDictionary read;
    ASSERT_TRUE(read.unpack(bytes.data(), uint32_t(bytes.size())));
    const void* value;
    uint32_t size;
    ASSERT_TRUE(read.get(1, value, size));
    EXPECT_EQ(size, 4u);
    EXPECT_EQ(memcmp(value, "xyzw", 4), 0);
    // A value of no bytes still counts as present, unlike key 3, which was never set.
    ASSERT_TRUE(read.get(2, value, size));
    EXPECT_EQ(size, 0u);
    EXPECT_FALSE(read.get(3, value, size));
}

TEST(DictionaryBlob, RefusesDamagedBlobs) {
    KwDictionary dictionary;
    dictionary.set(7, "payload", 7);
    Bytes good = Packed(dictionary);
    // The blob has 28 bytes, 12 of header, 8 of key and length, 7 of payload and 1 of padding. One
    // changed bit in any of them, the padding included, must make the read fail.
    for (size_t at = 0; at < good.size(); at++) {
        Bytes flipped = good;
        flipped[at] ^= 0x01;
        KwDictionary read;
        EXPECT_FALSE(read.unpack(flipped.data(), uint32_t(flipped.size()))) << at;
    }
    // Each shorter length is tried, from 0 up to one byte less than the whole.
    for (size_t cut = 0; cut < good.size(); cut++) {
        KwDictionary read;
        EXPECT_FALSE(read.unpack(good.data(), uint32_t(cut))) << cut;
    }
    // A consistent header over an entry whose padded size passes the end.
    Bytes overrun = {'Q', 'D', 'C', 'T', 0, 0, 0, 21, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 1, 'x'};
    // The checksum covers the 9 bytes after the header and is made to match, so the refusal has to
    // come from the entry itself: its one byte of value pads to 4, which would end at 24 in a blob
    // of 21. The inner call gives the checksum's starting value.
    uLong check = adler32(adler32(0, nullptr, 0), overrun.data() + 12, 9);
    overrun[8] = uint8_t(check >> 24), overrun[9] = uint8_t(check >> 16),
    overrun[10] = uint8_t(check >> 8), overrun[11] = uint8_t(check);
    KwDictionary read;
    EXPECT_FALSE(read.unpack(overrun.data(), uint32_t(overrun.size())));
}

TEST(MemoryBlob, CountedBlocksAppendAndReadBack) {
    uint8_t* buffer = nullptr;
    uint32_t capacity = 0, position = 0;
    // The buffer starts as null with no capacity and grows with each append. A block is a 4-byte
    // length followed by its bytes, so this one moves the position to 7, the empty one to 11 and
    // the loose bytes to 14.
    ASSERT_TRUE(KwBlobAppendCountedBlock(buffer, capacity, position, "abc", 3));
    ASSERT_TRUE(KwBlobAppendCountedBlock(buffer, capacity, position, "", 0));
    ASSERT_TRUE(
        KwBlobAppendBytes(buffer, capacity, position, "\x01\x00\x00", 3)); // a cut-off length
    EXPECT_EQ(capacity, 4u + 3u + 4u + 3u);                                // exactly what is needed

    uint32_t read_at = 0, size = 0;
    // Going in as null, the pointer comes back with a newly allocated copy that the caller must
    // free.
    void* copy = nullptr;
    ASSERT_TRUE(KwReadCountedBlock(buffer, position, read_at, copy, size));
    EXPECT_EQ(size, 3u);
    EXPECT_EQ(memcmp(copy, "abc", 3), 0);
    KwMemoryDeallocate(copy);
    char small[2];
    void* into = small;
    // With a buffer supplied, size goes in as the room there is and comes back as the length of
    // the block.
    size = sizeof small;
    ASSERT_TRUE(KwReadCountedBlock(buffer, position, read_at, into, size)); // the empty block
    EXPECT_EQ(size, 0u);
    uint32_t value;
    EXPECT_FALSE(KwBlobReadUInt32(buffer, position, read_at, value)); // three bytes left
    // The two blocks took 7 and 4 bytes. A failed read leaves the position where it was.
    EXPECT_EQ(read_at, 11u);

    uint32_t again = 0;
    size = 2;
    into = small;
    EXPECT_FALSE(KwReadCountedBlock(buffer, position, again, into, size)); // 3 bytes, room for 2
    // The length field had to be read to find the block too big, yet the position is still at the
    // start of the block, so a caller can try again with more room.
    EXPECT_EQ(again, 0u);
    KwMemoryDeallocate(buffer);
}

} // namespace
