// Data values: immutable and mutable byte strings, and the gzip, base64 and URL-form filters.
#pragma once

#include "foundation-types.h"

// A data value is a byte string. Immutable unless made mutable; a mutable value shares its bytes
// with the copies taken of it until its next change (it then holds them indirectly, through an
// immutable value). Ranges (start, count) are clamped to the data: start is limited to the length
// and the end to the length, so a count of 0xFFFFFFFF reaches the end.

extern "C" {

// Made by the library's initialisation; callers use it without retaining it unless they keep it.
extern KwDataRef kKwEmptyData;

// Creation. A count of 0 (or null bytes) gives a new reference to kKwEmptyData.
bool KwDataCreateWithBytes(const uint8_t* bytes, uindex_t count, KwDataRef& r_data);
// Takes over a block from the foundation allocator, whatever the count (freed with the value).
bool KwDataCreateWithBytesAndRelease(uint8_t* bytes, uindex_t count, KwDataRef& r_data);
bool KwDataCreateWithData(KwDataRef& r_data, KwDataRef first, KwDataRef second);
// The string's native single-byte form as bytes.
bool KwDataConvertStringToData(KwStringRef string, KwDataRef& r_data);
// A mutable value of count bytes whose contents the caller fills.
bool KwDataCreateMutable(uindex_t count, KwDataRef& r_data);

// Access. The byte pointer stays valid until the value's next change or release.
bool KwDataIsMutable(KwDataRef data);
bool KwDataIsEmpty(KwDataRef data);
uindex_t KwDataGetLength(KwDataRef data);
const uint8_t* KwDataGetBytePtr(KwDataRef data);
// 0 for an index at or beyond the length.
uint8_t KwDataGetByteAtIndex(KwDataRef data, uindex_t index);

// Comparison and search (bytes compared unsigned).
bool KwDataIsEqualTo(KwDataRef data, KwDataRef other);
int32_t KwDataCompareTo(KwDataRef data, KwDataRef other);
bool KwDataContains(KwDataRef data, KwDataRef needle);
bool KwDataBeginsWith(KwDataRef data, KwDataRef needle);
bool KwDataEndsWith(KwDataRef data, KwDataRef needle);
// Offsets are relative to the clamped range's start; false (offset 0) when not found, no error.
bool KwDataFirstIndexOf(KwDataRef data, KwDataRef needle, uindex_t range_start, uindex_t range_count,
                        uindex_t& r_offset);
bool KwDataLastIndexOf(KwDataRef data, KwDataRef needle, uindex_t range_start, uindex_t range_count,
                       uindex_t& r_offset);

// Copies. The AndRelease forms take over the caller's reference only when they succeed.
bool KwDataCopy(KwDataRef data, KwDataRef& r_copy);
bool KwDataCopyAndRelease(KwDataRef data, KwDataRef& r_copy);
bool KwDataMutableCopy(KwDataRef data, KwDataRef& r_copy);
bool KwDataMutableCopyAndRelease(KwDataRef data, KwDataRef& r_copy);
// Empty ranges give kKwEmptyData, one-byte ranges the shared value of that byte.
bool KwDataCopyRange(KwDataRef data, uindex_t start, uindex_t count, KwDataRef& r_copy);
bool KwDataCopyRangeAndRelease(KwDataRef data, uindex_t start, uindex_t count, KwDataRef& r_copy);

// Changes (the data must be mutable).
bool KwDataAppendBytes(KwDataRef data, const uint8_t* bytes, uindex_t count);
bool KwDataAppendByte(KwDataRef data, uint8_t byte);
bool KwDataPrependBytes(KwDataRef data, const uint8_t* bytes, uindex_t count);
bool KwDataPrependByte(KwDataRef data, uint8_t byte);
bool KwDataInsertBytes(KwDataRef data, uindex_t index, const uint8_t* bytes, uindex_t count);
bool KwDataRemove(KwDataRef data, uindex_t start, uindex_t count);
bool KwDataReplaceBytes(KwDataRef data, uindex_t start, uindex_t count, const uint8_t* bytes,
                        uindex_t new_count);
bool KwDataPad(KwDataRef data, uint8_t byte, uindex_t count);
// The other value may be the data itself.
bool KwDataAppend(KwDataRef data, KwDataRef other);
bool KwDataPrepend(KwDataRef data, KwDataRef other);
bool KwDataInsert(KwDataRef data, uindex_t index, KwDataRef other);
bool KwDataReplace(KwDataRef data, uindex_t start, uindex_t count, KwDataRef other);

// Filters. Compression, decompression and base64 decoding report malformed input by returning
// false with no pending error (allocation failures leave the out-of-memory error pending).
bool KwDataIsCompressed(KwDataRef data); // looks like a gzip member
bool KwDataCompress(KwDataRef data, KwDataRef& r_data);
bool KwDataDecompress(KwDataRef data, KwDataRef& r_data);
bool KwDataEncodeBase64(KwDataRef data, KwStringRef& r_string); // lines of 72 characters
bool KwDataDecodeBase64(KwStringRef string, KwDataRef& r_data);
bool KwUrlEncode(KwStringRef string, KwStringRef& r_string);
bool KwUrlDecode(KwStringRef string, KwStringRef& r_string);
}
