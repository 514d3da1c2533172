// Stack-file IO primitives: byte order, counted blocks, compact lengths, strings, typed values.
#pragma once

#include "base/color.h"
#include "foundation.h"
#include "system/file-io.h"

#include <cstdlib>

// Every operation answers a KwIOStatus and stops at its first failing step; callers hand any
// status but normal up unchanged. Integers wider than a byte are big-endian in the file and reals
// little-endian, whatever the host order. A read that delivers fewer bytes than asked is an error,
// never the end of data. Lengths and counts read from a file are checked against what the input
// delivers before memory is claimed for them.

// True while the file being read was written with the Mac character set; only reads consult it.
extern bool Kwmacromanfile;

// Exactly count bytes (size x count for KwIOWrite).
KwIOStatus KwIORead(void* buffer, uint32_t count, KwFileHandle* handle);
KwIOStatus KwIOWrite(const void* buffer, uint32_t size, uint32_t count, KwFileHandle* handle);
KwIOStatus KwIOReadBytes(void* buffer, uint32_t count, KwFileHandle* handle);
KwIOStatus KwIOWriteBytes(const void* buffer, uint32_t count, KwFileHandle* handle);

// Fixed-size values and compact lengths, inline.
#include "system/io-fixed-values.h"

// Counted blocks: a prefix of width 1, 2 or 4 (big-endian), then the bytes; with the terminator
// option the prefix also counts one zero byte after them. An empty block is a zero prefix alone.
// Other widths write nothing and read as an empty block. Too long a text is cut to fit the prefix.
KwIOStatus KwIOWriteCountedBytes(const void* bytes, uint32_t length, KwFileHandle* handle,
                                 uint8_t width, bool terminate);
// r_bytes is a malloc block the caller frees (null and length 0 for an empty block); with the
// terminator option its last byte is zero whatever the file holds. The length excludes the
// terminator. translate: Mac OS Roman text is translated when Kwmacromanfile is set.
KwIOStatus KwIOReadCountedBytes(uint8_t*& r_bytes, uint32_t& r_length, KwFileHandle* handle,
                                uint8_t width, bool terminate, bool translate);
// A counted block as it stands (no terminator, no translation) into a container of bytes.
template <typename Container>
KwIOStatus KwIOReadCountedBlock(Container& r_block, KwFileHandle* handle, uint8_t width) {
    uint8_t* bytes = nullptr;
    uint32_t length = 0;
    KwIOStatus status = KwIOReadCountedBytes(bytes, length, handle, width, false, false);
    if (status == kKwIOStatusNormal)
        r_block.assign(bytes, bytes + length);
    free(bytes);
    return status;
}
KwIOStatus KwIOWriteCString(const char* cstring, KwFileHandle* handle,
                            uint8_t width); // null: empty
// A malloc C string, translated when Kwmacromanfile is set; null for an empty block.
KwIOStatus KwIOReadCString(char*& r_cstring, KwFileHandle* handle, uint8_t width);

// Files before version 7000: native text, or UTF-16 big-endian with the Unicode flag, as a counted
// block with the terminator option.
KwIOStatus KwIOWriteLegacyString(KwStringRef string, KwFileHandle* handle, bool unicode,
                                 uint8_t width);
KwIOStatus KwIOReadLegacyString(KwStringRef& r_string, KwFileHandle* handle, bool unicode,
                                uint8_t width);
KwIOStatus KwIOReadLegacyName(KwNameRef& r_name, KwFileHandle* handle, bool unicode, uint8_t width);
// UTF-8 in a counted block with the terminator option; read up to its first zero byte.
KwIOStatus KwIOWriteUTF8String(KwStringRef string, KwFileHandle* handle, uint8_t width);
KwIOStatus KwIOReadCStringAsString(KwStringRef& r_string, KwFileHandle* handle, uint8_t width);
// Unicode-aware (files of version 7000 on): a compact length and UTF-8, the width unused;
// otherwise native text in a counted block of the width with the terminator option.
KwIOStatus KwIOWriteString(KwStringRef string, KwFileHandle* handle, bool unicode_aware,
                           uint8_t width);
KwIOStatus KwIOReadString(KwStringRef& r_string, KwFileHandle* handle, bool unicode_aware,
                          uint8_t width);
KwIOStatus KwIOWriteName(KwNameRef name, KwFileHandle* handle, bool unicode_aware, uint8_t width);
KwIOStatus KwIOReadName(KwNameRef& r_name, KwFileHandle* handle, bool unicode_aware, uint8_t width);

// Stored arrays and lists nest no deeper than this, on writing as on reading, so that a damaged
// file cannot exhaust the stack and whatever is written can be read back.
constexpr uint32_t kKwIOValueMaxDepth = 256;

// Typed values: a tag byte and a payload. Null, booleans, numbers, names, strings, data, arrays
// and proper lists can be written; any other kind is an error. The value read is the caller's.
KwIOStatus KwIOWriteValue(KwValueRef value, KwFileHandle* handle);
KwIOStatus KwIOReadValue(KwValueRef& r_value, KwFileHandle* handle);
// The end of reading an array into a new mutable one: after a normal status the array, made
// immutable, goes to r_array; otherwise (or when that fails) it is released. Answers the status.
KwIOStatus KwIOHandOverArray(KwIOStatus status, KwArrayRef array, KwArrayRef& r_array);

// One line into the caller's buffer, zero-terminated: at most capacity - 1 characters, cut at the
// first line feed after some other character, the handle left just after that line feed. End of
// data (an empty buffer) when nothing is left to read.
KwIOStatus KwIOReadLine(char* buffer, uint32_t capacity, KwFileHandle* handle);
// The bytes from the current position to the end of the file.
KwIOStatus KwIOReadRemainingData(KwFileHandle* handle, KwDataRef& r_data);

// The index of the most recently added row (searched from the last) whose name is exactly the
// name; rows are records whose first field, name, is a name value.
template <typename Row>
bool KwOpenFileTableFind(const Row* rows, uint32_t row_count, KwNameRef name, uint32_t& r_index) {
    for (uint32_t i = row_count; i-- > 0;) {
        if (rows[i].name == name) {
            r_index = i;
            return true;
        }
    }
    return false;
}
