// The pickle codec's wire primitives, shared by its record, value and type-info files.
#pragma once

#include "foundation-pickle.h"

// Every read answers false when the stream cannot supply the bytes or the bytes are malformed;
// an error is pending only when an allocator or a value constructor left one.
bool KwPickleReadUInt(KwStreamRef stream, uint32_t& r_value);
bool KwPickleWriteUInt(KwStreamRef stream, uint32_t value);
bool KwPickleReadString(KwStreamRef stream, KwStringRef& r_string);
bool KwPickleWriteString(KwStreamRef stream, KwStringRef string);
bool KwPickleReadName(KwStreamRef stream, KwNameRef& r_name);
bool KwPickleReadValue(KwStreamRef stream, KwValueRef& r_value);
bool KwPickleWriteValue(KwStreamRef stream, KwValueRef value);
bool KwPickleReadTypeInfo(KwStreamRef stream, uint8_t tag, KwTypeInfoRef& r_type);
bool KwPickleReadTaggedTypeInfo(KwStreamRef stream, KwTypeInfoRef& r_type);
bool KwPickleWriteTypeInfo(KwStreamRef stream, KwTypeInfoRef type);

// Reads a count of elements that each take at least min_wire_bytes of input, refusing (before
// anything is allocated) a count the rest of the input cannot hold.
bool KwPickleReadCount(KwStreamRef stream, size_t min_wire_bytes, uint32_t& r_count);
// A zeroed block of count elements, refusing sizes that overflow.
bool KwPickleAllocateElements(uint32_t count, size_t element_size, void*& r_block);
// Reads a counted run of raw bytes into a new block (the count is read first).
bool KwPickleReadBytes(KwStreamRef stream, uint8_t*& r_bytes, uint32_t& r_count);
bool KwPickleWriteBytes(KwStreamRef stream, const void* bytes, uint32_t count);
