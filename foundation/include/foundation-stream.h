// Streams: values that read or write bytes through callbacks, typed big-endian reads and writes,
// value readers and the memory streams.
#pragma once

#include "foundation-types.h"

// The callbacks of a stream implementation; a null entry means the stream does not offer the
// operation. Reads and writes succeed only when all count bytes were moved.
struct KwStreamCallbacks {
    void (*destroy)(KwStreamRef stream); // frees the implementation's state
    bool (*is_finished)(KwStreamRef stream, bool& r_finished);
    bool (*get_available_for_read)(KwStreamRef stream, uindex_t& r_available);
    bool (*read)(KwStreamRef stream, void* buffer, uindex_t count);
    bool (*get_available_for_write)(KwStreamRef stream, uindex_t& r_available);
    bool (*write)(KwStreamRef stream, const void* buffer, uindex_t count);
    bool (*skip)(KwStreamRef stream, uindex_t count);
    bool (*mark)(KwStreamRef stream, uindex_t limit);
    bool (*reset)(KwStreamRef stream); // back to the mark
    bool (*tell)(KwStreamRef stream, int64_t& r_position);
    bool (*seek)(KwStreamRef stream, int64_t position);
};

extern "C" {

// "orvane.lang.Stream", a custom type over the null type; exists while the library is started.
extern KwTypeInfoRef kKwStreamTypeInfo;
KwTypeInfoRef KwStreamTypeInfo();

// A stream with extra_bytes of zeroed state for the implementation (not copied: the callbacks
// table must outlive the stream).
bool KwStreamCreate(const KwStreamCallbacks* callbacks, size_t extra_bytes, KwStreamRef& r_stream);
void* KwStreamGetExtraBytesPtr(KwStreamRef stream);
const KwStreamCallbacks* KwStreamGetCallbacks(KwStreamRef stream);

bool KwStreamIsReadable(KwStreamRef stream);
bool KwStreamIsWritable(KwStreamRef stream);
bool KwStreamIsMarkable(KwStreamRef stream);
bool KwStreamIsSeekable(KwStreamRef stream);

// Each answers false, with nothing pending, when the stream lacks the callback.
bool KwStreamGetAvailableForRead(KwStreamRef stream, uindex_t& r_available);
bool KwStreamRead(KwStreamRef stream, void* buffer, uindex_t count);
bool KwStreamGetAvailableForWrite(KwStreamRef stream, uindex_t& r_available);
bool KwStreamWrite(KwStreamRef stream, const void* buffer, uindex_t count);
// Without a skip callback, a seekable stream moves on by seeking.
bool KwStreamSkip(KwStreamRef stream, uindex_t count);
bool KwStreamMark(KwStreamRef stream, uindex_t limit);
bool KwStreamReset(KwStreamRef stream);
bool KwStreamTell(KwStreamRef stream, int64_t& r_position);
bool KwStreamSeek(KwStreamRef stream, int64_t position);

// Typed reads and writes: one read or write of the full width, most significant byte first.
bool KwStreamReadUInt8(KwStreamRef stream, uint8_t& r_value);
bool KwStreamReadInt8(KwStreamRef stream, int8_t& r_value);
bool KwStreamReadUInt16(KwStreamRef stream, uint16_t& r_value);
bool KwStreamReadInt16(KwStreamRef stream, int16_t& r_value);
bool KwStreamReadUInt32(KwStreamRef stream, uint32_t& r_value);
bool KwStreamReadInt32(KwStreamRef stream, int32_t& r_value);
bool KwStreamReadUInt64(KwStreamRef stream, uint64_t& r_value);
bool KwStreamReadInt64(KwStreamRef stream, int64_t& r_value);
bool KwStreamReadDouble(KwStreamRef stream, double& r_value);
bool KwStreamWriteUInt8(KwStreamRef stream, uint8_t value);
bool KwStreamWriteInt8(KwStreamRef stream, int8_t value);
bool KwStreamWriteUInt16(KwStreamRef stream, uint16_t value);
bool KwStreamWriteInt16(KwStreamRef stream, int16_t value);
bool KwStreamWriteUInt32(KwStreamRef stream, uint32_t value);
bool KwStreamWriteInt32(KwStreamRef stream, int32_t value);
bool KwStreamWriteUInt64(KwStreamRef stream, uint64_t value);
bool KwStreamWriteInt64(KwStreamRef stream, int64_t value);
bool KwStreamWriteDouble(KwStreamRef stream, double value);

// Value readers. Wire forms: a boolean is one byte; a number a flag byte then an 8-byte double
// (flag set) or a 4-byte integer; a string or name a 4-byte byte count then native bytes; a set
// a 4-byte limb count then limbs of 4 bytes least significant first; a value a tag byte (0 null,
// 1 true, 2 false, 3 integer, 4 string, 5 name, 6 set) then its payload; an array a 4-byte count
// then key strings and values. Malformed input fails with nothing pending.
bool KwStreamReadBoolean(KwStreamRef stream, KwBooleanRef& r_boolean);
bool KwStreamReadNumber(KwStreamRef stream, KwNumberRef& r_number);
bool KwStreamReadString(KwStreamRef stream, KwStringRef& r_string);
bool KwStreamReadName(KwStreamRef stream, KwNameRef& r_name);
bool KwStreamReadSet(KwStreamRef stream, KwSetRef& r_set);
bool KwStreamReadValue(KwStreamRef stream, KwValueRef& r_value);
bool KwStreamReadArray(KwStreamRef stream, KwArrayRef& r_array);

// Memory streams. An input stream reads the caller's bytes in place: they must outlive it.
bool KwMemoryInputStreamCreate(const void* bytes, uindex_t count, KwStreamRef& r_stream);
bool KwMemoryOutputStreamCreate(KwStreamRef& r_stream);
// Hands the bytes written so far to the caller (free them with KwMemoryDeallocate; null when
// nothing was written) and leaves the stream empty, ready to be written again. Always true.
bool KwMemoryOutputStreamFinish(KwStreamRef stream, void*& r_bytes, uindex_t& r_count);
}
