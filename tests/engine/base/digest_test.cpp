// MD5 and SHA-1 against digests computed by Python's hashlib.
#include "base/md5.h"
#include "base/sha1.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Builds each input from a table row, digests it and compares lowercase hex text with the row's
// expected strings. The table test covers one-call hashing, and the later tests drive the contexts
// directly, in the order init, append, finish. Splitting, non-positive counts and finishing a copy
// are checked there.
struct DigestCase {
    const char* text; // nullptr: a patterned run of `length` bytes
    uint32_t length;
    const char* md5;
    const char* sha1;
};

const DigestCase kCases[] = {
#include "../../fixtures/digest_cases.inc"
};

// A text row takes its size from strlen, so its length field is not read.
std::vector<uint8_t> InputOf(const DigestCase& c) {
    if (c.text != nullptr)
        return std::vector<uint8_t>(c.text, c.text + strlen(c.text));
    std::vector<uint8_t> bytes(c.length);
    // The run starts 3, 10, 17; index 36 gives 255 and index 37 wraps to 6. The table's digests
    // hold only for this formula.
    for (uint32_t i = 0; i < c.length; i++)
        bytes[i] = uint8_t((i * 7 + 3) % 256);
    return bytes;
}

std::string Hex(const uint8_t* bytes, size_t count) {
    static const char kDigits[] = "0123456789abcdef";
    std::string hex;
    for (size_t i = 0; i < count; i++) {
        hex += kDigits[bytes[i] >> 4];
        hex += kDigits[bytes[i] & 15];
    }
    return hex;
}

std::string Md5Hex(const std::vector<uint8_t>& bytes) {
    uint8_t digest[16];
    KwMD5Digest(bytes.data(), int32_t(bytes.size()), digest);
    return Hex(digest, 16);
}

// SHA-1 of the bytes appended in pieces of the given sizes (the rest in one final piece).
std::string Sha1Hex(const std::vector<uint8_t>& bytes, std::vector<size_t> pieces = {}) {
    KwSHA1Context context;
    KwSHA1Init(context);
    size_t done = 0;
    for (size_t piece : pieces) {
        // Clamping keeps done within the input, so the subtraction for the final append cannot
        // wrap.
        piece = std::min(piece, bytes.size() - done);
        KwSHA1Append(context, bytes.data() + done, uint32_t(piece));
        done += piece;
    }
    KwSHA1Append(context, bytes.data() + done, uint32_t(bytes.size() - done));
    uint8_t digest[20];
    KwSHA1Finish(context, digest);
    return Hex(digest, 20);
}

TEST(Digest, MatchesHashlibTable) {
    for (const DigestCase& c : kCases) {
        std::vector<uint8_t> input = InputOf(c);
        SCOPED_TRACE(c.text != nullptr ? c.text : std::to_string(c.length) + " patterned bytes");
        EXPECT_EQ(Md5Hex(input), c.md5);
        EXPECT_EQ(Sha1Hex(input), c.sha1);
    }
}

TEST(Digest, PiecesGiveTheSameDigestAsOneAppend) {
    const DigestCase& whole = kCases[std::size(kCases) - 2]; // 1000 patterned bytes
    // The row is picked by position, so a reordered table stops here, before the fixed pieces
    // could run past a shorter input.
    ASSERT_EQ(whole.length, 1000u);
    std::vector<uint8_t> input = InputOf(whole);

    KwMD5Context md5;
    KwMD5Init(md5);
    size_t done = 0;
    // 1 and 63 fill a 64-byte block, 64 is a block by itself, 0 must change nothing, and 7 then
    // 200 straddle boundaries. That makes 335 bytes, leaving 665.
    for (size_t piece : {1, 63, 64, 0, 7, 200}) {
        KwMD5Append(md5, input.data() + done, int32_t(piece));
        done += piece;
    }
    KwMD5Append(md5, input.data() + done, int32_t(input.size() - done));
    uint8_t digest[16];
    KwMD5Finish(md5, digest);
    EXPECT_EQ(Hex(digest, 16), whole.md5);

    EXPECT_EQ(Sha1Hex(input, {1, 63, 64, 0, 7, 200}), whole.sha1);
}

TEST(Digest, Md5IgnoresNonPositiveCounts) {
    KwMD5Context context;
    KwMD5Init(context);
    KwMD5Append(context, "abc", 0);
    KwMD5Append(context, "abc", -5);
    uint8_t digest[16];
    KwMD5Finish(context, digest);
    // This is the MD5 of empty input, so a single byte taken from either call would change it.
    EXPECT_EQ(Hex(digest, 16), "d41d8cd98f00b204e9800998ecf8427e");
}

TEST(Digest, Md5FinishCopyLeavesTheContextGoing) {
    KwMD5Context context;
    KwMD5Init(context);
    KwMD5Append(context, "a", 1);
    uint8_t digest[16];
    KwMD5FinishCopy(context, digest);
    EXPECT_EQ(Hex(digest, 16), "0cc175b9c0f1b6a831c399e269772661");
    // Had the copy's padding reached the context, these bytes would follow it and the result would
    // not be the digest of "abc".
    KwMD5Append(context, "bc", 2);
    KwMD5Finish(context, digest);
    EXPECT_EQ(Hex(digest, 16), "900150983cd24fb0d6963f7d28e17f72");
}

} // namespace
