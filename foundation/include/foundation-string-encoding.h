// Strings to and from bytes and platform string forms, form changes, and integers in a base.
#pragma once

#include "foundation-bstr.h"
#include "foundation-types.h"

// Text encodings of bytes. No byte-order mark is added or removed. Codes 2 and 3 and codes above
// 10 are refused (false, nothing pending).
enum KwStringEncoding : uint32_t {
    kKwStringEncodingAscii = 0,  // as native; on output every byte above 0x7F becomes "?"
    kKwStringEncodingNative = 1, // Windows-1252; on output "?" for characters without a native form
    kKwStringEncodingUTF8 = 4,
    kKwStringEncodingUTF16LE = 5,
    kKwStringEncodingUTF16BE = 6,
    kKwStringEncodingUTF32LE = 7,
    kKwStringEncodingUTF32BE = 8,
    kKwStringEncodingUTF16 = 9,  // machine order
    kKwStringEncodingUTF32 = 10, // machine order
};

extern "C" {

// Bytes to strings. Decoded text that fits the native set comes out native. Invalid UTF-8 is
// never an error: each byte that starts no valid sequence (over-long forms included) is dropped.
// The external-representation flag is ignored.
bool KwStringCreateWithBytes(const uint8_t* bytes, uindex_t byte_count, KwStringEncoding encoding,
                             bool is_external_rep, KwStringRef& r_string);
// Takes over a malloc()ed buffer when it succeeds.
bool KwStringCreateWithBytesAndRelease(uint8_t* bytes, uindex_t byte_count, KwStringEncoding encoding,
                                       bool is_external_rep, KwStringRef& r_string);

// The same over a data value's bytes. The AndRelease forms take over the caller's reference only
// when they succeed.
bool KwStringDecode(KwDataRef data, KwStringEncoding encoding, bool is_external_rep, KwStringRef& r_string);
bool KwStringDecodeAndRelease(KwDataRef data, KwStringEncoding encoding, bool is_external_rep,
                              KwStringRef& r_string);
// A UTF-16 string whose units are the data's bytes, each widened to a unit of the same value.
bool KwStringCreateUnicodeWithData(KwDataRef data, KwStringRef& r_string);

// Strings to bytes. Every buffer handed out is the caller's, freed with KwMemoryDeallocate; counts
// are in bytes unless stated. UTF-16 forms give 2 bytes per unit, UTF-32 forms 4 per code point.
bool KwStringConvertToBytes(KwStringRef string, KwStringEncoding encoding, bool is_external_rep,
                            uint8_t*& r_bytes, uindex_t& r_byte_count);
// The bytes of KwStringConvertToBytes in a data value.
bool KwStringEncode(KwStringRef string, KwStringEncoding encoding, bool is_external_rep, KwDataRef& r_data);
bool KwStringEncodeAndRelease(KwStringRef string, KwStringEncoding encoding, bool is_external_rep,
                              KwDataRef& r_data);
// Length + 1 bytes or units, the last one zero; the count excludes it.
bool KwStringConvertToAscii(KwStringRef string, char_t*& r_chars, uindex_t& r_char_count);
bool KwStringConvertToNative(KwStringRef string, char_t*& r_chars, uindex_t& r_char_count);
bool KwStringConvertToUnicode(KwStringRef string, unichar_t*& r_units, uindex_t& r_unit_count);
bool KwStringConvertToCString(KwStringRef string, char*& r_cstring);
bool KwStringConvertToWString(KwStringRef string, unichar_t*& r_wstring);
// The UTF-8 bytes followed by one zero byte; the count excludes it.
bool KwStringConvertToUTF8(KwStringRef string, char*& r_utf8, uindex_t& r_byte_count);
bool KwStringConvertToUTF8String(KwStringRef string, char*& r_utf8);
// Code points followed by room for one more (zero). A high surrogate followed by anything but a
// low surrogate fails with nothing pending; a lone high surrogate at the end is kept.
bool KwStringConvertToUTF32(KwStringRef string, uint32_t*& r_codepoints, uindex_t& r_codepoint_count);
// The units in a system wide string, which ends at the first zero unit; false when none can be
// allocated (nothing is pending).
bool KwStringConvertToBSTR(KwStringRef string, BSTR& r_bstr);
// The text in the character set of the process's locale (the console's), through an ICU converter;
// characters it lacks become its substitute. The count excludes the terminating zero byte.
bool KwStringConvertToSysString(KwStringRef string, char*& r_bytes, uindex_t& r_byte_count);
// The NFC form first, so that a letter and its combining mark become one native character.
bool KwStringNormalizeAndConvertToNative(KwStringRef string, char_t*& r_chars, uindex_t& r_char_count);
bool KwStringNormalizeAndConvertToCString(KwStringRef string, char*& r_cstring);

// The string's own bytes, NUL-terminated, after KwStringNativize; lent, valid while the string
// is unchanged. Null for a null string, on failure, and for an immutable string whose text has
// no native form (it is never changed; KwStringConvertToCString gives a copy).
const char* KwStringGetCString(KwStringRef string);
const char_t* KwStringGetNativeCharPtrAndLength(KwStringRef string, uindex_t& r_length);

// Makes the string native in place. When every unit has a native form only the storage changes;
// otherwise the text changes (each grapheme of the NFC form without a one-byte form becomes "?"),
// which is done in place only to a mutable string: an immutable one (it may be a name, a key or
// interned) is left as it is and the caller's reference is replaced by a native copy.
bool KwStringNativize(KwStringRef& x_string);
bool KwStringNativeCopy(KwStringRef string, KwStringRef& r_copy);
bool KwStringUnicodeCopy(KwStringRef string, KwStringRef& r_copy);
bool KwStringNormalizedCopyNFC(KwStringRef string, KwStringRef& r_copy);
bool KwStringNormalizedCopyNFKC(KwStringRef string, KwStringRef& r_copy);
bool KwStringNormalizedCopyNFD(KwStringRef string, KwStringRef& r_copy);
bool KwStringNormalizedCopyNFKD(KwStringRef string, KwStringRef& r_copy);

// Integers in a base of 2 to 36: digits 0-9 then "A"-"Z". A base below 2 or above 36 fails (the
// error flag set when parsing). Parsing takes an optional sign, wraps in 32 bits, and reports an
// empty string or a bad digit through the error flag and false, with nothing pending.
bool KwNumberFormatInBase(uint32_t value, bool negative, uint32_t base, KwStringRef& r_string);
bool KwNumberParseInBase(KwStringRef string, uint32_t base, bool& r_negative, uint32_t& r_value,
                         bool& r_error);
}
