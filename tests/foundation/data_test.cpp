// Data values: creation, sharing between mutable values and copies, changes, search and the
// gzip, base64 and URL-form filters (gzip cross-checked with the gzip tool, or zlib on Windows).
#include "foundation.h"
#include "value-test-helpers.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <zlib.h>

namespace {

using test_values::Text;

// Takes the length from the string, so zero bytes inside are kept. The caller owns the result and
// has to release it. The checks are non-fatal since gtest's fatal ones need a function returning
// void.
KwDataRef MakeData(const std::string& bytes) {
    KwDataRef data = nullptr;
    EXPECT_TRUE(KwDataCreateWithBytes(reinterpret_cast<const uint8_t*>(bytes.data()), uindex_t(bytes.size()), data));
    return data;
}

// Starts from length 0 and appends, as the number given to KwDataCreateMutable is a length in
// bytes: a value made with 10 already holds ten.
KwDataRef MakeMutable(const std::string& bytes) {
    KwDataRef data = nullptr;
    EXPECT_TRUE(KwDataCreateMutable(0, data));
    EXPECT_TRUE(KwDataAppendBytes(data, reinterpret_cast<const uint8_t*>(bytes.data()), uindex_t(bytes.size())));
    return data;
}

// Copies by pointer and length, so zero bytes survive and the string stays valid after the data is
// changed or released.
std::string BytesOf(KwDataRef data) {
    return std::string(reinterpret_cast<const char*>(KwDataGetBytePtr(data)), KwDataGetLength(data));
}

using test_values::MakeNative;

#ifdef _WIN32
// Windows has no gzip tool: zlib's own gzip reader and writer, which share none of our header and
// trailer code, check the members there.
std::string ToolDecompress(const std::string& member) {
    z_stream stream = {};
    // Adding 16 to the window bits makes zlib expect a gzip header and trailer and check the CRC
    // and size in them.
    EXPECT_EQ(inflateInit2(&stream, 16 + MAX_WBITS), Z_OK);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(member.data()));
    stream.avail_in = uInt(member.size());
    std::string output;
    int status = Z_OK;
    // Each round refills the whole buffer. The loop ends at the end of the stream or at an error,
    // and a truncated member ends it too, because inflate then reports Z_BUF_ERROR rather than
    // Z_OK.
    while (status == Z_OK) {
        char buffer[4096];
        stream.next_out = reinterpret_cast<Bytef*>(buffer);
        stream.avail_out = sizeof buffer;
        status = inflate(&stream, Z_NO_FLUSH);
        // avail_out is what was left free, so the difference is the number of bytes this round
        // wrote.
        output.append(buffer, sizeof buffer - stream.avail_out);
    }
    EXPECT_EQ(status, Z_STREAM_END);
    EXPECT_EQ(stream.avail_in, 0u); // one member, nothing after it
    inflateEnd(&stream);
    return output;
}

std::string ToolCompressNamed(const std::string& bytes) {
    z_stream stream = {};
    EXPECT_EQ(deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 16 + MAX_WBITS, 8,
                           Z_DEFAULT_STRATEGY),
              Z_OK);
    gz_header header = {};
    header.name = reinterpret_cast<Bytef*>(const_cast<char*>("hello.txt"));
    // zlib takes the header only after deflateInit2 and before the first deflate call. It keeps
    // the pointer, so the struct must live until the header is written.
    EXPECT_EQ(deflateSetHeader(&stream, &header), Z_OK);
    // The output must hold the complete member, since a single deflate call with Z_FINISH returns
    // Z_STREAM_END only when there is room for everything.
    std::string output(deflateBound(&stream, uLong(bytes.size())) + 32, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    stream.avail_in = uInt(bytes.size());
    stream.next_out = reinterpret_cast<Bytef*>(output.data());
    stream.avail_out = uInt(output.size());
    EXPECT_EQ(deflate(&stream, Z_FINISH), Z_STREAM_END);
    // Cuts the buffer from its upper bound to the bytes really written.
    output.resize(stream.total_out);
    deflateEnd(&stream);
    return output;
}
#else
// Runs a shell command and returns its standard output, zero bytes included. A non-zero exit
// status, known only once pclose has waited for the command, fails the test.
std::string RunTool(const std::string& command) {
    FILE* pipe = popen(command.c_str(), "r");
    EXPECT_NE(pipe, nullptr);
    std::string output;
    char buffer[4096];
    for (size_t got; (got = fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        output.append(buffer, got);
    EXPECT_EQ(pclose(pipe), 0) << command;
    return output;
}

std::string WriteTempFile(const std::string& bytes) {
    // mkstemp writes the chosen name over the X characters, so this must be a writable array and
    // not a pointer to a literal. The file stays after return and the caller unlinks it.
    char path[] = "/tmp/kw-data-test-XXXXXX";
    int fd = mkstemp(path);
    EXPECT_GE(fd, 0);
    EXPECT_EQ(write(fd, bytes.data(), bytes.size()), ssize_t(bytes.size()));
    close(fd);
    return path;
}

std::string ToolDecompress(const std::string& member) {
    std::string path = WriteTempFile(member);
    // Checks the member's integrity before its output is read. Feeding the file through standard
    // input spares it the .gz suffix, without which gzip refuses to decompress a named file.
    RunTool("gzip -t < " + path);
    std::string output = RunTool("gzip -dc < " + path);
    unlink(path.c_str());
    return output;
}

// The tool names the file in the member's header.
std::string ToolCompressNamed(const std::string& bytes) {
    std::string path = WriteTempFile(bytes);
    // The file is passed by name rather than through standard input, because gzip can store a name
    // only when it knows one.
    std::string output = RunTool("gzip -c " + path);
    unlink(path.c_str());
    return output;
}
#endif

// The empty value and one-byte values come from shared instances: two copies of the same byte are
// the same pointer, and a range past the end is the shared empty value.
TEST(DataValues, EmptyAndSingleBytesAreShared) {
    KwDataRef empty = MakeData("");
    EXPECT_EQ(empty, kKwEmptyData);
    KwDataRef source = MakeData("abcde");
    KwDataRef first, second, beyond;
    ASSERT_TRUE(KwDataCopyRange(source, 1, 1, first));
    ASSERT_TRUE(KwDataCopyRange(source, 3, 1, second));
    ASSERT_TRUE(KwDataCopyRange(source, 9, 2, beyond));
    KwDataRef again;
    ASSERT_TRUE(KwDataCopyRange(source, 1, 1, again));
    EXPECT_EQ(first, again);
    EXPECT_EQ(BytesOf(first), "b");
    EXPECT_EQ(BytesOf(second), "d");
    EXPECT_EQ(beyond, kKwEmptyData);
    // first and again are one value but came from two calls, each of which gave a reference, so
    // both are released.
    for (KwDataRef data : {empty, source, first, second, beyond, again})
        KwValueRelease(data);
}

TEST(DataValues, RangesClampAndIndexReadsStayInside) {
    KwDataRef data = MakeData("abcde");
    KwDataRef tail;
    // In 32 bits 2 + 0xFFFFFFFF wraps to 1, so the length has to be clipped to the three bytes
    // that remain instead of being added to the offset.
    ASSERT_TRUE(KwDataCopyRange(data, 2, 0xFFFFFFFF, tail));
    EXPECT_EQ(BytesOf(tail), "cde");
    EXPECT_EQ(KwDataGetByteAtIndex(data, 4), 'e');
    // An index past the end reads as 0, which a caller cannot tell from a stored zero byte without
    // checking the length.
    EXPECT_EQ(KwDataGetByteAtIndex(data, 5), 0);
    EXPECT_EQ(KwDataGetByteAtIndex(kKwEmptyData, 0xFFFFFFFF), 0);
    KwValueRelease(tail);
    KwValueRelease(data);
}

TEST(DataValues, CompareAndSearch) {
    KwDataRef ab = MakeData("ab"), abc = MakeData("abc"), b = MakeData("b"), abcb = MakeData("abcb");
    KwDataRef bcx = MakeData("bcx"), high = MakeData("\xFF");
    EXPECT_LT(KwDataCompareTo(ab, abc), 0);
    EXPECT_GT(KwDataCompareTo(b, abc), 0);
    EXPECT_GT(KwDataCompareTo(high, abc), 0); // bytes compare unsigned
    EXPECT_EQ(KwDataCompareTo(abc, abc), 0);
    EXPECT_TRUE(KwDataBeginsWith(abc, ab));
    EXPECT_FALSE(KwDataEndsWith(ab, abc));
    EXPECT_TRUE(KwDataContains(abc, kKwEmptyData));

    uindex_t offset = 99;
    // The offset found is relative to the start of the searched range: "b" is at 3 in "abcb", the
    // range starts at 2, so the answer is 1.
    EXPECT_TRUE(KwDataFirstIndexOf(abcb, b, 2, 2, offset));
    EXPECT_EQ(offset, 1u);
    EXPECT_TRUE(KwDataFirstIndexOf(abcb, b, 0, 0xFFFFFFFF, offset));
    EXPECT_EQ(offset, 1u);
    EXPECT_TRUE(KwDataLastIndexOf(abcb, b, 0, 0xFFFFFFFF, offset));
    EXPECT_EQ(offset, 3u);
    // A failed search sets the offset to 0, which is also a valid match position, so the returned
    // bool must be looked at first.
    EXPECT_FALSE(KwDataFirstIndexOf(abcb, bcx, 1, 2, offset)); // longer than the range
    EXPECT_EQ(offset, 0u);
    // An empty value is contained in any data according to KwDataContains above, but has no
    // position to report here.
    EXPECT_FALSE(KwDataLastIndexOf(abcb, kKwEmptyData, 0, 4, offset));
    for (KwDataRef data : {ab, abc, b, abcb, bcx, high})
        KwValueRelease(data);
}

// A copy may share its bytes with the mutable value it came from. Changing either side must
// therefore leave the others as they were, which the three different results show.
TEST(DataValues, CopiesOfMutableValuesStayUnchanged) {
    KwDataRef data = MakeMutable("abc");
    KwDataRef copy, mutable_copy;
    ASSERT_TRUE(KwDataCopy(data, copy));
    EXPECT_FALSE(KwDataIsMutable(copy));
    ASSERT_TRUE(KwDataMutableCopy(copy, mutable_copy));
    ASSERT_TRUE(KwDataAppendByte(data, 'd'));
    ASSERT_TRUE(KwDataPrependByte(mutable_copy, 'z'));
    EXPECT_EQ(BytesOf(data), "abcd");
    EXPECT_EQ(BytesOf(copy), "abc");
    EXPECT_EQ(BytesOf(mutable_copy), "zabc");

    KwDataRef frozen;
    // Uses up the reference in data, so the value is released once below, under the name frozen.
    ASSERT_TRUE(KwDataCopyAndRelease(data, frozen)); // unshared: converted in place
    EXPECT_EQ(frozen, data);
    EXPECT_FALSE(KwDataIsMutable(frozen));
    EXPECT_FALSE(KwDataAppendByte(frozen, 'x')); // immutable values do not change
    EXPECT_EQ(BytesOf(frozen), "abcd");
    for (KwDataRef value : {frozen, copy, mutable_copy})
        KwValueRelease(value);
}

TEST(DataValues, Changes) {
    KwDataRef data = MakeMutable("abc");
    ASSERT_TRUE(KwDataInsertBytes(data, 1, reinterpret_cast<const uint8_t*>("xy"), 2));
    EXPECT_EQ(BytesOf(data), "axybc");
    ASSERT_TRUE(KwDataRemove(data, 1, 2));
    EXPECT_EQ(BytesOf(data), "abc");
    // One byte gives way to four, so the bytes after it move up; the next replacement shrinks four
    // to one and moves them back.
    ASSERT_TRUE(KwDataReplaceBytes(data, 1, 1, reinterpret_cast<const uint8_t*>("1234"), 4));
    EXPECT_EQ(BytesOf(data), "a1234c");
    ASSERT_TRUE(KwDataReplaceBytes(data, 1, 4, reinterpret_cast<const uint8_t*>("B"), 1));
    EXPECT_EQ(BytesOf(data), "aBc");
    ASSERT_TRUE(KwDataPad(data, '.', 3));
    EXPECT_EQ(BytesOf(data), "aBc...");
    // Bytes taken from the value itself survive the growth that moves them.
    ASSERT_TRUE(KwDataAppendBytes(data, KwDataGetBytePtr(data), KwDataGetLength(data)));
    EXPECT_EQ(BytesOf(data), "aBc...aBc...");
    KwValueRelease(data);
}

TEST(DataValues, InsertingAValueIntoItself) {
    KwDataRef data = MakeMutable("abc");
    // Source and target are the same bytes, and making room moves part of them. The result must be
    // as if the source had been copied first: "a", then "abc", then "bc".
    ASSERT_TRUE(KwDataInsert(data, 1, data));
    EXPECT_EQ(BytesOf(data), "aabcbc");
    KwDataRef shared;
    ASSERT_TRUE(KwDataMutableCopy(data, shared)); // shows the same bytes indirectly
    // The appended value shows bytes that belong to data itself, so growing data must neither lose
    // the source nor change what shared shows.
    ASSERT_TRUE(KwDataAppend(data, shared));
    EXPECT_EQ(BytesOf(data), "aabcbcaabcbc");
    EXPECT_EQ(BytesOf(shared), "aabcbc");
    KwValueRelease(shared);
    KwValueRelease(data);
}

TEST(DataValues, GrowsInStepsOf64Bytes) {
    KwDataRef data;
    // The argument is the starting length, so the value has ten bytes at once; they are filled
    // through the pointer before being compared.
    ASSERT_TRUE(KwDataCreateMutable(10, data));
    std::string expected(10, 'a');
    std::memset(const_cast<uint8_t*>(KwDataGetBytePtr(data)), 'a', 10);
    // A hundred single appends take the length from 10 to 110, past the first 64-byte boundary,
    // and the comparison shows that growth kept the earlier bytes.
    for (int round = 0; round < 100; round += 1) {
        ASSERT_TRUE(KwDataAppendByte(data, uint8_t('0' + round % 10)));
        expected += char('0' + round % 10);
    }
    EXPECT_EQ(BytesOf(data), expected);
    KwValueRelease(data);
}

TEST(DataValues, ValueBehaviour) {
    KwDataRef left = MakeData("abc"), right = MakeMutable("abc");
    // Mutability plays no part in equality, and equal values must have equal hashes or a lookup by
    // one would miss the other.
    EXPECT_TRUE(KwValueIsEqualTo(left, right));
    EXPECT_EQ(KwValueHash(left), KwValueHash(right));
    KwStringRef description;
    ASSERT_TRUE(KwValueCopyDescription(left, description));
    EXPECT_EQ(Text(description), "<data: 3 B>");
    KwValueRelease(description);
    KwValueRelease(left);
    KwValueRelease(right);
}

TEST(DataGzip, EmptyDataGivesTheTwentyByteMember) {
    KwDataRef compressed;
    ASSERT_TRUE(KwDataCompress(kKwEmptyData, compressed));
    // The length is given because the literal contains zero bytes; without it the string would end
    // at the first.
    const std::string expected("\x1F\x8B\x08\0\0\0\0\0\0\x03\x03\0\0\0\0\0\0\0\0\0", 20);
    EXPECT_EQ(BytesOf(compressed), expected);
    EXPECT_TRUE(KwDataIsCompressed(compressed));
    KwDataRef back;
    ASSERT_TRUE(KwDataDecompress(compressed, back));
    EXPECT_EQ(back, kKwEmptyData);
    KwValueRelease(back);
    KwValueRelease(compressed);
}

TEST(DataGzip, RoundTripsAndTheGzipToolAgrees) {
    std::string patterned;
    // The pattern repeats after 251 bytes. Together with a three-byte text and one long run, it
    // takes the filters through outputs far larger than the 4096-byte buffers used by the helpers.
    for (int index = 0; index < 100000; index += 1)
        patterned += char((index * 7919) % 251);
    for (const std::string& input : {std::string("abc"), patterned, std::string(70000, 'x')}) {
        KwDataRef data = MakeData(input), compressed, back;
        ASSERT_TRUE(KwDataCompress(data, compressed));
        ASSERT_TRUE(KwDataDecompress(compressed, back));
        EXPECT_EQ(BytesOf(back), input);
        EXPECT_EQ(ToolDecompress(BytesOf(compressed)), input);
        for (KwDataRef value : {data, compressed, back})
            KwValueRelease(value);
    }
}

// A stored file name makes the header longer, so the reader has to step over the name to find the
// compressed stream.
TEST(DataGzip, ReadsMembersWithANameFromTheGzipTool) {
    KwDataRef member = MakeData(ToolCompressNamed("hello, gzip\n"));
    ASSERT_TRUE(KwDataIsCompressed(member));
    KwDataRef back;
    ASSERT_TRUE(KwDataDecompress(member, back));
    EXPECT_EQ(BytesOf(back), "hello, gzip\n");
    KwValueRelease(back);
    KwValueRelease(member);
}

// A member whose trailer is rewritten: the size (last four bytes) or the CRC (four before).
std::string WithTrailerWord(std::string member, size_t from_end, uint32_t word) {
    // Writes the word low byte first, as gzip trailers hold it: 10 becomes 0A 00 00 00. member is
    // a copy, so the good member can be reused for the next case.
    for (int index = 0; index < 4; index += 1)
        member[member.size() - from_end + index] = char(word >> (8 * index));
    return member;
}

TEST(DataGzip, TrailerClaimsAreChecked) {
    KwDataRef data = MakeData("abcabcabc"), compressed;
    ASSERT_TRUE(KwDataCompress(data, compressed));
    const std::string good = BytesOf(compressed);
    // The true size is 9, so the claims 3, 10 and 0 are wrong in both directions. The truncated
    // stream keeps two bytes after the ten-byte header and then the real trailer. Seventeen bytes
    // are one short of a header and a trailer together.
    const struct {
        const char* what;
        std::string member;
    } cases[] = {
        {"huge size", WithTrailerWord(good, 4, 0xFFFFFFF0)},
        {"size too small", WithTrailerWord(good, 4, 3)},
        {"size too large", WithTrailerWord(good, 4, 10)},
        {"size zero", WithTrailerWord(good, 4, 0)},
        {"wrong CRC", WithTrailerWord(good, 8, 0x12345678)},
        {"truncated stream", good.substr(0, 12) + good.substr(good.size() - 8)},
        {"header only", good.substr(0, 17)},
    };
    for (const auto& test : cases) {
        KwDataRef member = MakeData(test.member), back = nullptr;
        EXPECT_FALSE(KwDataDecompress(member, back)) << test.what;
        // Refusing a bad member is reported by the return value alone, with no error left pending.
        EXPECT_FALSE(KwErrorIsPending()) << test.what;
        KwValueRelease(member);
    }
    KwValueRelease(compressed);
    KwValueRelease(data);
}

TEST(DataBase64, Encoding) {
    // Three bytes become four characters, so 54 bytes fill a line of 72, and a full line gets its
    // newline even when nothing follows. The 55th byte then starts a new line as "AA==".
    const struct {
        std::string bytes;
        std::string text;
    } cases[] = {
        {"abc", "YWJj"},
        {"a", "YQ=="},
        {"ab", "YWI="},
        {"", ""},
        {std::string(54, '\0'), std::string(72, 'A') + "\n"},
        {std::string(55, '\0'), std::string(72, 'A') + "\nAA=="},
    };
    for (const auto& test : cases) {
        KwDataRef data = MakeData(test.bytes);
        KwStringRef text;
        ASSERT_TRUE(KwDataEncodeBase64(data, text));
        EXPECT_EQ(Text(text), test.text);
        KwValueRelease(text);
        KwValueRelease(data);
    }
}

TEST(DataBase64, Decoding) {
    // Whitespace between characters is skipped. Missing padding is accepted, so "YWI" still gives
    // two bytes, while a lone "Y" holds just six bits, too few for a byte.
    const struct {
        const char* text;
        std::string bytes;
    } cases[] = {
        {"YWJj", "abc"},
        {"YW Jj", "abc"},
        {"YQ==", "a"},
        {"YQ==YWJj", "a"}, // nothing after a padded group
        {"YWI", "ab"},
        {"Y", ""},
        {"YWJj\nYWJj", "abcabc"},
        {"", ""},
    };
    for (const auto& test : cases) {
        KwStringRef text = MakeNative(test.text);
        KwDataRef data;
        ASSERT_TRUE(KwDataDecodeBase64(text, data));
        EXPECT_EQ(BytesOf(data), test.bytes) << test.text;
        KwValueRelease(data);
        KwValueRelease(text);
    }
}

TEST(DataUrlForm, EncodeAndDecode) {
    KwStringRef plain = MakeNative("a b\n*-._/"), encoded, decoded;
    ASSERT_TRUE(KwUrlEncode(plain, encoded));
    // A newline is sent as the pair %0D%0A, and decoding folds it back to a single newline, so the
    // round trip returns the original text. A space becomes "+", and the slash is escaped while
    // "*-._" pass through.
    EXPECT_EQ(Text(encoded), "a+b%0D%0A*-._%2F");
    ASSERT_TRUE(KwUrlDecode(encoded, decoded));
    EXPECT_EQ(Text(decoded), "a b\n*-._/");
    for (KwStringRef string : {plain, encoded, decoded})
        KwValueRelease(string);

    // An escape cut off by the end of the text stays as it is written. Line endings are folded in
    // unescaped input as well, for both "\r\n" and a lone "\r".
    const struct {
        const char* text;
        const char* decoded;
    } cases[] = {
        {"%41%62", "Ab"},
        {"x%", "x%"},   // a trailing "%" is not read past
        {"x%4", "x%4"},
        {"%C3%A9", "\xC3\xA9"}, // UTF-8 bytes make one character
        {"a\r\nb\rc", "a\nb\nc"},
    };
    for (const auto& test : cases) {
        KwStringRef text = MakeNative(test.text), result;
        ASSERT_TRUE(KwUrlDecode(text, result));
        EXPECT_EQ(Text(result), test.decoded) << test.text;
        KwValueRelease(result);
        KwValueRelease(text);
    }
}

TEST(DataValues, StringToData) {
    KwStringRef string = MakeNative("hi\xE9");
    KwDataRef data;
    ASSERT_TRUE(KwDataConvertStringToData(string, data));
    // The native byte E9 comes out as the same single byte, three in all, not as a two-byte UTF-8
    // sequence.
    EXPECT_EQ(BytesOf(data), "hi\xE9");
    KwValueRelease(data);
    KwValueRelease(string);
}

} // namespace
