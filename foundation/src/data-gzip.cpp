// Data values: gzip members (RFC 1952) over raw deflate streams.
#include "data-internal.h"
#include "foundation-memory.h"

#include <zlib.h>

#include <cstring>
#include <initializer_list>

// Wraps zlib's raw deflate streams in gzip members and unwraps them again. A member is a header of
// at least ten bytes, the stream, and a trailer with the CRC and size of the uncompressed bytes.
// Compression writes a fixed header and finishes the stream in a single deflate call.
// Decompression checks the header, skips its optional fields, and then inflates a non-empty member
// in a growing block that must match the trailer's size and CRC before it becomes a data value.
constexpr uindex_t kHeaderSize = 10;
constexpr uindex_t kTrailerSize = 8;
// The fourth byte, which SkipHeader() reads as the flags, is zero, so the stream of a member
// written here starts right at offset 10.
constexpr uint8_t kHeader[kHeaderSize] = {0x1F, 0x8B, 0x08, 0, 0, 0, 0, 0, 0, 0x03};

// The bit values do not give the order of the fields: the header CRC has the lowest bit here but
// comes last in the header.
enum : uint8_t { kFlagHeaderCrc = 2, kFlagExtra = 4, kFlagName = 8, kFlagComment = 16 };

static void WriteLittleEndian32(uint8_t* bytes, uint32_t value) {
    for (int index = 0; index < 4; index += 1)
        bytes[index] = uint8_t(value >> (8 * index));
}

static uint32_t ReadLittleEndian32(const uint8_t* bytes) {
    // Each byte is widened before its shift; as a plain int, a high byte shifted by 24 could run
    // into the sign bit.
    return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 |
           uint32_t(bytes[3]) << 24;
}

extern "C" bool KwDataIsCompressed(KwDataRef data) {
    const KwDataRecord* record = KwDataResolve(data);
    // More than nine bytes means the fixed header is complete, which SkipHeader() relies on. Flags
    // of 32 and above use bits that the format reserves.
    return record->length > 9 && record->bytes[0] == 0x1F && record->bytes[1] == 0x8B &&
           record->bytes[2] == 0x08 && record->bytes[3] < 32;
}

static uint32_t Crc32(const uint8_t* bytes, uindex_t length) {
    return uint32_t(crc32_z(crc32(0, nullptr, 0), bytes, length));
}

extern "C" bool KwDataCompress(KwDataRef data, KwDataRef& r_data) {
    const KwDataRecord* input = KwDataResolve(data);
    z_stream stream = {};
    // The negative window size asks zlib for a raw stream without a wrapper of its own, since the
    // header and trailer are written here.
    if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return false;
    // zlib's own bound guarantees the single deflate call room to finish.
    uint64_t capacity = uint64_t(deflateBound(&stream, input->length)) + kHeaderSize + kTrailerSize;
    void* block;
    if (capacity > UINT32_MAX || !KwMemoryAllocate(capacity, block)) {
        deflateEnd(&stream);
        return false;
    }
    uint8_t* output = static_cast<uint8_t*>(block);
    std::memcpy(output, kHeader, kHeaderSize);
    stream.next_in = input->bytes;
    stream.avail_in = input->length;
    stream.next_out = output + kHeaderSize;
    stream.avail_out = uInt(capacity - kHeaderSize - kTrailerSize);
    int result = deflate(&stream, Z_FINISH);
    uLong compressed = stream.total_out;
    // Ends the stream before the result is tested, so that success and failure both free zlib's
    // state.
    deflateEnd(&stream);
    if (result != Z_STREAM_END) {
        KwMemoryDeallocate(output);
        return false;
    }

    uint8_t* trailer = output + kHeaderSize + compressed;
    WriteLittleEndian32(trailer, Crc32(input->bytes, input->length));
    WriteLittleEndian32(trailer + 4, input->length);
    uindex_t total = uindex_t(kHeaderSize + compressed + kTrailerSize);
    void* shrunk;
    if (!KwMemoryReallocate(output, total, shrunk)) {
        KwMemoryDeallocate(output);
        return false;
    }
    if (!KwDataCreateWithBytesAndRelease(static_cast<uint8_t*>(shrunk), total, r_data)) {
        KwMemoryDeallocate(shrunk);
        return false;
    }
    return true;
}

// The offset of the deflate stream after the header's optional fields, or false when the
// fields run past the end of the member.
static bool SkipHeader(const uint8_t* bytes, uindex_t length, uindex_t& r_offset) {
    uint8_t flags = bytes[3];
    uint64_t offset = kHeaderSize;
    if (flags & kFlagExtra) {
        if (offset + 2 > length)
            return false;
        // The length is read at the old offset, before the addition takes effect. With length
        // bytes 5 and 0 at offset 10, the next field starts at 17.
        offset += 2 + (uint32_t(bytes[offset]) | uint32_t(bytes[offset + 1]) << 8);
    }
    for (uint8_t field : {kFlagName, kFlagComment}) {
        if ((flags & field) == 0)
            continue;
        while (offset < length && bytes[offset] != 0)
            offset += 1;
        offset += 1; // the zero byte
    }
    if (flags & kFlagHeaderCrc)
        offset += 2;
    // Also catches a name or comment without its zero byte: the scan stops at the length and the
    // step over the missing byte goes one beyond. The 64-bit offset keeps these additions from
    // wrapping.
    if (offset > length)
        return false;
    r_offset = uindex_t(offset);
    return true;
}

// The trailer's size is only a claim: the output grows as inflation proceeds, so a small member
// cannot demand a huge block. One byte beyond the stated size catches a stream that runs longer.
static bool Inflate(const uint8_t* input, uindex_t input_length, uint32_t stated_size,
                    uint8_t*& r_output) {
    z_stream stream = {};
    if (inflateInit2(&stream, -15) != Z_OK)
        return false;
    uint64_t limit = uint64_t(stated_size) + 1;
    // A first guess that doubles up to the limit. A 100-byte stream starts with 464 bytes; if the
    // trailer states 700, the next size is 701, not 928.
    uint64_t capacity = uint64_t(input_length) * 4 + 64;
    if (capacity > limit)
        capacity = limit;
    void* block;
    if (!KwMemoryAllocate(capacity, block)) {
        inflateEnd(&stream);
        return false;
    }
    uint8_t* output = static_cast<uint8_t*>(block);
    stream.next_in = const_cast<uint8_t*>(input);
    stream.avail_in = input_length;
    int result = Z_OK;
    while (result == Z_OK) {
        if (stream.total_out == capacity) {
            // A full block at the limit means the stream has produced more than the stated size.
            // Leaving with Z_OK makes the result incomplete.
            if (capacity == limit)
                break;
            uint64_t grown = capacity * 2 < limit ? capacity * 2 : limit;
            // If growing fails, the loop also ends with Z_OK, and the old block is still in output
            // to be freed below.
            void* larger;
            if (!KwMemoryReallocate(output, grown, larger))
                break;
            output = static_cast<uint8_t*>(larger);
            capacity = grown;
        }
        // Worked out afresh each round, because growing may have moved the block.
        stream.next_out = output + stream.total_out;
        stream.avail_out = uInt(capacity - stream.total_out);
        // A stream cut short cannot spin here: once inflate can make no progress it returns an
        // error, which ends the loop.
        result = inflate(&stream, Z_NO_FLUSH);
    }
    bool complete = result == Z_STREAM_END && stream.total_out == stated_size;
    inflateEnd(&stream);
    if (!complete) {
        KwMemoryDeallocate(output);
        return false;
    }
    r_output = output;
    return true;
}

extern "C" bool KwDataDecompress(KwDataRef data, KwDataRef& r_data) {
    const KwDataRecord* member = KwDataResolve(data);
    if (!KwDataIsCompressed(data))
        return false;
    uindex_t start;
    // SkipHeader() has made sure that start is within the length, so the subtraction cannot wrap.
    if (!SkipHeader(member->bytes, member->length, start) || member->length - start < kTrailerSize)
        return false;
    const uint8_t* trailer = member->bytes + member->length - kTrailerSize;
    uint32_t expected_crc = ReadLittleEndian32(trailer);
    uint32_t size = ReadLittleEndian32(trailer + 4);
    if (size == 0 && expected_crc == 0) { // the empty member's CRC
        r_data = KwValueRetain(kKwEmptyData);
        return true;
    }
    uint8_t* output;
    if (!Inflate(member->bytes + start, member->length - start - kTrailerSize, size, output))
        return false;
    // Inflate() succeeds only with exactly the stated number of bytes, so all the bytes read here
    // have been written.
    if (Crc32(output, size) != expected_crc) {
        KwMemoryDeallocate(output);
        return false;
    }
    if (!KwDataCreateWithBytesAndRelease(output, size, r_data)) {
        KwMemoryDeallocate(output);
        return false;
    }
    return true;
}
