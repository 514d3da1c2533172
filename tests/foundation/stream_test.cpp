// Streams: the generic operations, big-endian typed forms, value readers and memory streams.
#include "foundation.h"
#include "value-test-helpers.h"
#include "stream-internal.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using test_values::Describe;

// Takes the written bytes out of the stream, copies them and frees the buffer. The stream itself
// stays alive: the caller can write to it again and still has to release it.
std::string Finish(KwStreamRef stream) {
    void* bytes = nullptr;
    // Starts at 99 so that finishing an empty stream passes only if the call really stores 0.
    uindex_t count = 99;
    EXPECT_TRUE(KwMemoryOutputStreamFinish(stream, bytes, count));
    // The explicit count keeps zero bytes, at which a plain C string would end.
    std::string result(static_cast<const char*>(bytes), count);
    KwMemoryDeallocate(bytes);
    return result;
}

TEST(Streams, TypedWritesAreBigEndian) {
    KwStreamRef stream;
    ASSERT_TRUE(KwMemoryOutputStreamCreate(stream));
    EXPECT_TRUE(KwStreamWriteUInt32(stream, 258));
    EXPECT_TRUE(KwStreamWriteInt32(stream, 258));
    EXPECT_TRUE(KwStreamWriteInt64(stream, -2));
    EXPECT_TRUE(KwStreamWriteInt16(stream, -3));
    EXPECT_TRUE(KwStreamWriteDouble(stream, 1.0));
    // The fields take 4 + 4 + 8 + 2 + 8 = 26 bytes. 258 is 0x0102, hence 00 00 01 02; -2 and -3
    // are two's complement in 8 and 2 bytes; 1.0 is the IEEE pattern 3F F0 followed by six zeros.
    // The length is passed because the literal contains zero bytes.
    EXPECT_EQ(Finish(stream), std::string("\0\0\1\2\0\0\1\2\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFE\xFF\xFD"
                                          "\x3F\xF0\0\0\0\0\0\0",
                                          26));
    KwValueRelease(stream);
}

TEST(Streams, TypedReadsMirrorTheWrites) {
    // The 22 bytes are split 2 + 4 + 8 + 8 by the reads below, which must keep this order and
    // these widths, as nothing in the data marks the types.
    const std::string bytes("\xFF\xFE\x80\x00\x00\x01\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFE\x40\x09\x21\xFB\x54\x44\x2D\x18", 22);
    KwStreamRef stream;
    ASSERT_TRUE(KwMemoryInputStreamCreate(bytes.data(), uindex_t(bytes.size()), stream));
    int16_t i16;
    uint32_t u32;
    int64_t i64;
    double real;
    ASSERT_TRUE(KwStreamReadInt16(stream, i16));
    ASSERT_TRUE(KwStreamReadUInt32(stream, u32));
    ASSERT_TRUE(KwStreamReadInt64(stream, i64));
    ASSERT_TRUE(KwStreamReadDouble(stream, real));
    EXPECT_EQ(i16, -2);
    EXPECT_EQ(u32, 0x80000001u);
    EXPECT_EQ(i64, -2);
    EXPECT_DOUBLE_EQ(real, 3.141592653589793);
    uint8_t byte;
    // All 22 bytes are used up, so even one more byte must fail.
    EXPECT_FALSE(KwStreamReadUInt8(stream, byte));
    KwValueRelease(stream);
}

TEST(Streams, MemoryInputShortReadsAndSeeks) {
    const char bytes[] = "abcdefg";
    KwStreamRef stream;
    ASSERT_TRUE(KwMemoryInputStreamCreate(bytes, 7, stream));
    // Zero-filled, so the three bytes read later are followed by a terminator and can be compared
    // as a C string.
    char buffer[8] = {};
    ASSERT_TRUE(KwStreamSkip(stream, 4));
    EXPECT_FALSE(KwStreamRead(stream, buffer, 4)); // 3 left: fails and stays
    int64_t position;
    ASSERT_TRUE(KwStreamTell(stream, position));
    EXPECT_EQ(position, 4);
    ASSERT_TRUE(KwStreamRead(stream, buffer, 3));
    EXPECT_STREQ(buffer, "efg");

    bool finished = false;
    // The end test is called straight through the stream's callback table, after the last of the 7
    // bytes has been read.
    ASSERT_TRUE(KwStreamGetCallbacks(stream)->is_finished(stream, finished));
    EXPECT_TRUE(finished);
    // The position just past the last byte is a valid target; 8 and -1 lie outside the range 0 to
    // 7 and are refused.
    EXPECT_TRUE(KwStreamSeek(stream, 7));
    EXPECT_FALSE(KwStreamSeek(stream, 8));
    EXPECT_FALSE(KwStreamSeek(stream, -1));
    EXPECT_TRUE(KwStreamSeek(stream, 1));
    // The mark is set at position 1, the skip moves to 3, and the reset returns to 1, so the next
    // byte is 'b'.
    ASSERT_TRUE(KwStreamMark(stream, 0));
    ASSERT_TRUE(KwStreamSkip(stream, 2));
    ASSERT_TRUE(KwStreamReset(stream));
    ASSERT_TRUE(KwStreamRead(stream, buffer, 1));
    EXPECT_EQ(buffer[0], 'b');
    EXPECT_FALSE(KwStreamWrite(stream, "x", 1)); // no write callback, nothing pending
    EXPECT_FALSE(KwErrorIsPending());
    EXPECT_FALSE(KwStreamIsWritable(stream));
    KwValueRelease(stream);
}

// An input stream with seek but no skip: skipping goes through tell and seek.
TEST(Streams, SkipFallsBackToSeek) {
    const char bytes[] = "abcdef";
    KwStreamRef memory;
    ASSERT_TRUE(KwMemoryInputStreamCreate(bytes, 6, memory));
    // Static, so the table outlives the stream that is created with it.
    static KwStreamCallbacks without_skip;
    without_skip = *KwStreamGetCallbacks(memory);
    without_skip.skip = nullptr;
    KwStreamRef stream;
    // The borrowed callbacks work on a KwMemoryInputState in the stream's extra bytes, so the new
    // stream needs room for one and has it filled from the memory stream before the first read.
    // Each stream then keeps its own position over the same text.
    ASSERT_TRUE(KwStreamCreate(&without_skip, sizeof(KwMemoryInputState), stream));
    *static_cast<KwMemoryInputState*>(KwStreamGetExtraBytesPtr(stream)) =
        *static_cast<KwMemoryInputState*>(KwStreamGetExtraBytesPtr(memory));
    // From position 0 the fallback must land on 4, so the next byte is 'e'.
    ASSERT_TRUE(KwStreamSkip(stream, 4));
    char byte;
    ASSERT_TRUE(KwStreamRead(stream, &byte, 1));
    EXPECT_EQ(byte, 'e');
    KwValueRelease(stream);
    KwValueRelease(memory);
}

TEST(Streams, OutputGrowsIn64KiBSteps) {
    KwStreamRef stream;
    ASSERT_TRUE(KwMemoryOutputStreamCreate(stream));
    EXPECT_EQ(Finish(stream), ""); // nothing written: count 0
    std::vector<uint8_t> block(65536, 7);
    // One byte is enough to claim the first whole step of 65536.
    ASSERT_TRUE(KwStreamWrite(stream, block.data(), 1));
    EXPECT_EQ(KwMemoryOutputStateOf(stream).capacity, 65536u);
    // This makes 65537 bytes, one more than the first step holds, so the capacity goes to two
    // steps, 131072.
    ASSERT_TRUE(KwStreamWrite(stream, block.data(), 65536));
    EXPECT_EQ(KwMemoryOutputStateOf(stream).capacity, 131072u);
    EXPECT_EQ(Finish(stream).size(), 65537u);
    ASSERT_TRUE(KwStreamWrite(stream, "again", 5)); // written again after finishing
    EXPECT_EQ(Finish(stream), "again");
    KwValueRelease(stream);
}

TEST(Streams, ValueBehaviour) {
    KwStreamRef stream, copy;
    ASSERT_TRUE(KwMemoryOutputStreamCreate(stream));
    EXPECT_EQ(KwValueGetTypeInfo(stream), kKwStreamTypeInfo);
    // Copying a stream gives the same object with another reference, so both names are released
    // below.
    ASSERT_TRUE(KwValueCopy(stream, copy));
    EXPECT_EQ(copy, stream);
    KwStringRef description = nullptr;
    // A stream has no description. The call fails, and there is no string to release.
    EXPECT_FALSE(KwValueCopyDescription(stream, description));
    KwValueRelease(copy);
    KwValueRelease(stream);
}

// Reads a value of the wire form with the given reader; false when the reader fails.
template <typename T> bool ReadFrom(const std::string& wire, bool (*reader)(KwStreamRef, T&), T& r_value) {
    KwStreamRef stream;
    EXPECT_TRUE(KwMemoryInputStreamCreate(wire.data(), uindex_t(wire.size()), stream));
    bool read = reader(stream, r_value);
    KwValueRelease(stream);
    return read;
}


TEST(Streams, ValueReaders) {
    KwValueRef value;
    // The first byte is the type tag: 3 stands for an integer, followed by four big-endian bytes,
    // here 0xFFFFFFFE, which is -2.
    ASSERT_TRUE(ReadFrom(std::string("\x03\xFF\xFF\xFF\xFE", 5), KwStreamReadValue, value));
    EXPECT_EQ(Describe(value), "-2");
    KwValueRelease(value);
    // Tag 4 is a string: a four-byte count of 2, then the two characters.
    ASSERT_TRUE(ReadFrom(std::string("\x04\0\0\0\2hi", 7), KwStreamReadValue, value));
    EXPECT_EQ(KwValueGetTypeCode(value), kKwValueTypeCodeString);
    EXPECT_EQ(Describe(value), "\"hi\"");
    KwValueRelease(value);
    // Tag 1 is true and has no payload. The reader hands back the shared constant with a
    // reference, which is released like that of any other value.
    ASSERT_TRUE(ReadFrom(std::string("\x01", 1), KwStreamReadValue, value));
    EXPECT_EQ(value, kKwTrue);
    KwValueRelease(value);
    EXPECT_FALSE(ReadFrom(std::string("\x07", 1), KwStreamReadValue, value));

    KwStringRef string;
    // A count of 0 gives the shared empty string and not a new one.
    ASSERT_TRUE(ReadFrom(std::string("\0\0\0\0", 4), KwStreamReadString, string));
    EXPECT_EQ(string, kKwEmptyString);
    KwValueRelease(string);
    // A count the input cannot back fails without trusting it.
    EXPECT_FALSE(ReadFrom(std::string("\xFF\xFF\xFF\xF0xy", 6), KwStreamReadString, string));

    KwNumberRef number;
    // The number reader has its own leading byte: here 1 means a real, whereas for
    // KwStreamReadValue 1 means true. The eight bytes 3F F8 and zeros are 1.5.
    ASSERT_TRUE(ReadFrom(std::string("\x01\x3F\xF8\0\0\0\0\0\0", 9), KwStreamReadNumber, number));
    EXPECT_TRUE(KwNumberIsReal(number));
    KwValueRelease(number);

    KwSetRef set;
    // The limb count 2 is big-endian, but each limb has its lowest byte first. 05 00 00 00 sets
    // bits 0 and 2; 00 00 00 80 sets bit 31 of limb 1, which is index 32 + 31 = 63.
    ASSERT_TRUE(ReadFrom(std::string("\0\0\0\2\x05\0\0\0\0\0\0\x80", 12), KwStreamReadSet, set));
    EXPECT_TRUE(KwSetContainsIndex(set, 0));
    EXPECT_TRUE(KwSetContainsIndex(set, 2));
    EXPECT_TRUE(KwSetContainsIndex(set, 63));
    EXPECT_FALSE(KwSetContainsIndex(set, 1));
    KwValueRelease(set);

    KwArrayRef array;
    // After the count come the entries, each a key with a four-byte length, then a tagged value:
    // "a" with integer 7 (10 bytes) and "A" with tag 0, which has no payload (6 bytes). With the
    // count that makes 20.
    ASSERT_TRUE(ReadFrom(std::string("\0\0\0\2\0\0\0\1a\x03\0\0\0\x07\0\0\0\1A\x00", 20), KwStreamReadArray, array));
    EXPECT_EQ(KwArrayGetCount(array), 2u); // keys are case-sensitive
    EXPECT_FALSE(KwArrayIsMutable(array));
    KwValueRelease(array);
    // The count promises two entries but the bytes end after the first (4 + 10 = 14), so the whole
    // read fails and leaves no array to release.
    EXPECT_FALSE(ReadFrom(std::string("\0\0\0\2\0\0\0\1a\x03\0\0\0\x07", 14), KwStreamReadArray, array));
}

} // namespace
