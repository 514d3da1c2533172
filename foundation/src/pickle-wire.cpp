// The pickle wire primitives: varints, counted byte runs, UTF-8 strings and names.
#include "foundation-error.h"
#include "foundation-memory.h"
#include "foundation-name.h"
#include "foundation-stream.h"
#include "foundation-string-encoding.h"
#include "foundation-string.h"
#include "foundation-value.h"
#include "pickle-internal.h"

// Turns counts, byte runs, strings and names into stream bytes and back. An integer takes one to
// five bytes, seven bits in each, lowest first, with the top bit set while more follow. A byte run
// is such a count and then its content, a string is a byte run of UTF-8, and a name is read
// through a string. A failure in a lower step ends the steps built on it.
bool KwPickleReadUInt(KwStreamRef stream, uint32_t& r_value) {
    uint32_t value = 0;
    for (uint32_t shift = 0; shift < 35; shift += 7) {
        uint8_t byte;
        if (!KwStreamReadUInt8(stream, byte))
            return false;
        if (shift == 28 && (byte & 0xF0) != 0) // bits beyond the 32nd, or a sixth byte
            return false;
        value |= uint32_t(byte & 0x7F) << shift;
        if ((byte & 0x80) == 0) {
            r_value = value;
            return true;
        }
    }
    return false;
}

// The loop tests at its end so that zero still writes one byte. 300 leaves as 0xAC 0x02: its low
// seven bits with the top bit set, then the remaining 2.
bool KwPickleWriteUInt(KwStreamRef stream, uint32_t value) {
    uint8_t bytes[5];
    uint32_t count = 0;
    do {
        bytes[count] = uint8_t(value & 0x7F);
        value >>= 7;
        if (value != 0)
            bytes[count] |= 0x80;
        count += 1;
    } while (value != 0);
    return KwStreamWrite(stream, bytes, count);
}

bool KwPickleReadCount(KwStreamRef stream, size_t min_wire_bytes, uint32_t& r_count) {
    uint32_t count;
    if (!KwPickleReadUInt(stream, count))
        return false;
    // A stream that cannot tell what is left is trusted to fail the element reads instead.
    uindex_t available;
    // Dividing avoids the overflow that count * min_wire_bytes could have; min_wire_bytes must not
    // be zero. With 10 bytes left and 4 per element, a count of 3 is refused before anything is
    // allocated for it.
    if (KwStreamGetAvailableForRead(stream, available) && count > available / min_wire_bytes)
        return false;
    r_count = count;
    return true;
}

bool KwPickleAllocateElements(uint32_t count, size_t element_size, void*& r_block) {
    size_t size;
    if (__builtin_mul_overflow(size_t(count), element_size, &size))
        return KwErrorThrowOutOfMemory();
    return KwMemoryNew(size, r_block);
}

bool KwPickleReadBytes(KwStreamRef stream, uint8_t*& r_bytes, uint32_t& r_count) {
    uint32_t count;
    void* block;
    if (!KwPickleReadCount(stream, 1, count) || !KwMemoryNew(count, block))
        return false;
    if (count != 0 && !KwStreamRead(stream, block, count)) {
        KwMemoryDelete(block);
        return false;
    }
    // From here the block is the caller's to free; both results stay untouched on failure.
    r_bytes = static_cast<uint8_t*>(block);
    r_count = count;
    return true;
}

bool KwPickleWriteBytes(KwStreamRef stream, const void* bytes, uint32_t count) {
    return KwPickleWriteUInt(stream, count) && (count == 0 || KwStreamWrite(stream, bytes, count));
}

bool KwPickleReadString(KwStreamRef stream, KwStringRef& r_string) {
    uint8_t* bytes;
    uint32_t count;
    if (!KwPickleReadBytes(stream, bytes, count))
        return false;
    bool created = KwStringCreateWithBytes(bytes, count, kKwStringEncodingUTF8, false, r_string);
    // The bytes are only a staging copy, freed whether or not the string could be made.
    KwMemoryDelete(bytes);
    return created;
}

bool KwPickleWriteString(KwStreamRef stream, KwStringRef string) {
    uint8_t* bytes;
    uindex_t count;
    if (!KwStringConvertToBytes(string, kKwStringEncodingUTF8, false, bytes, count))
        return false;
    bool written = KwPickleWriteBytes(stream, bytes, count);
    KwMemoryDeallocate(bytes);
    return written;
}

bool KwPickleReadName(KwStreamRef stream, KwNameRef& r_name) {
    KwStringRef string;
    if (!KwPickleReadString(stream, string))
        return false;
    bool created = KwNameCreate(string, r_name);
    KwValueRelease(string);
    return created;
}
