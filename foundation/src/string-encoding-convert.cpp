// Strings converted to the buffers that system calls and other libraries take.
#include "foundation-error.h"
#include "foundation-memory.h"
#include "foundation-string-encoding.h"
#include "string-encoding-internal.h"

#include <unicode/ucnv.h>

// Length + 1 bytes: native forms, "?" for characters without one.
extern "C" bool KwStringConvertToNative(KwStringRef string, char_t*& r_chars, uindex_t& r_char_count) {
    // Sizing the buffer from the length works because a native character takes one byte and a
    // UTF-16 unit yields at most one.
    uindex_t length = KwStringGetLength(string);
    char_t* chars;
    if (!KwMemoryNewArray(length + 1, chars))
        return false;
    // UINT32_MAX asks for everything from index 0, and the answer is the number of characters
    // really copied. The results are set only once the buffer exists, so a failed allocation
    // leaves the caller's variables alone.
    r_char_count = KwStringGetNativeChars(string, 0, UINT32_MAX, chars);
    r_chars = chars;
    return true;
}

// Question marks arise in two steps: the native conversion writes them for characters without a
// native form, then the loop replaces native characters above 0x7F. The changes are made in the
// new buffer, so the string keeps its text and the count stays the same.
extern "C" bool KwStringConvertToAscii(KwStringRef string, char_t*& r_chars, uindex_t& r_char_count) {
    if (!KwStringConvertToNative(string, r_chars, r_char_count))
        return false;
    for (uindex_t i = 0; i < r_char_count; i++)
        if (r_chars[i] > 0x7F)
            r_chars[i] = '?';
    return true;
}

extern "C" bool KwStringConvertToUnicode(KwStringRef string, unichar_t*& r_units, uindex_t& r_unit_count) {
    return KwStringCopyUnits(string, r_units, r_unit_count);
}

// The count is dropped, so the caller has only the terminator to go by, and a zero character
// inside the text looks like the end.
extern "C" bool KwStringConvertToCString(KwStringRef string, char*& r_cstring) {
    char_t* chars;
    uindex_t count;
    if (!KwStringConvertToNative(string, chars, count))
        return false;
    r_cstring = reinterpret_cast<char*>(chars);
    return true;
}

extern "C" bool KwStringConvertToWString(KwStringRef string, unichar_t*& r_wstring) {
    uindex_t count;
    return KwStringConvertToUnicode(string, r_wstring, count);
}

// Encodes twice: a measuring pass without output, then a writing pass into a buffer of that size
// plus one. U+00E9 measures 2 bytes and gets a buffer of 3.
extern "C" bool KwStringConvertToUTF8(KwStringRef string, char*& r_utf8, uindex_t& r_byte_count) {
    unichar_t* units;
    uindex_t unit_count;
    if (!KwStringCopyUnits(string, units, unit_count))
        return false;
    uint64_t byte_count = KwUTF8EncodeUnits(units, unit_count, nullptr, 0);
    uint8_t* bytes = nullptr;
    // The bound leaves room for the extra byte: with byte_count at most UINT32_MAX - 1, adding one
    // cannot wrap the 32-bit size to zero.
    bool converted = byte_count < UINT32_MAX ? KwMemoryNewArray(uindex_t(byte_count) + 1, bytes)
                                             : KwErrorThrowOutOfMemory();
    if (converted) {
        KwUTF8EncodeUnits(units, unit_count, bytes, byte_count);
        r_utf8 = reinterpret_cast<char*>(bytes);
        r_byte_count = uindex_t(byte_count);
    }
    // The intermediate units belong to this function and are freed whether or not the encoding
    // succeeded.
    KwMemoryDeleteArray(units);
    return converted;
}

extern "C" bool KwStringConvertToUTF8String(KwStringRef string, char*& r_utf8) {
    uindex_t count;
    return KwStringConvertToUTF8(string, r_utf8, count);
}

extern "C" bool KwStringConvertToUTF32(KwStringRef string, uint32_t*& r_codepoints, uindex_t& r_codepoint_count) {
    return KwStringCopyCodepoints(string, r_codepoints, r_codepoint_count);
}

extern "C" bool KwStringConvertToBSTR(KwStringRef string, BSTR& r_bstr) {
    const unichar_t* units = KwStringGetCharPtr(string);
    if (units == nullptr)
        return false;
    BSTR bstr = KwSysAllocString(units);
    if (bstr == nullptr)
        return false;
    r_bstr = bstr;
    return true;
}

// The console's character set is the one the process's locale names; ICU's default converter
// follows it. Characters it lacks become its substitute rather than a near look-alike.
extern "C" bool KwStringConvertToSysString(KwStringRef string, char*& r_bytes, uindex_t& r_byte_count) {
    const unichar_t* units = KwStringGetCharPtr(string);
    if (units == nullptr)
        return false;
    // An explicit length, rather than -1, makes ICU convert zero units inside the text instead of
    // stopping at the first.
    int32_t unit_count = int32_t(KwStringGetLength(string));
    UErrorCode status = U_ZERO_ERROR;
    UConverter* converter = ucnv_open(nullptr, &status);
    if (U_FAILURE(status))
        return false;
    ucnv_setFallback(converter, false);
    // With no buffer, ICU only measures: it returns the byte count and normally reports an
    // overflow. Empty text needs no bytes and gives a mere warning, which is why success is
    // accepted below as well.
    int32_t byte_count = ucnv_fromUChars(converter, nullptr, 0, units, unit_count, &status);
    bool converted = false;
    char* bytes = nullptr;
    if (status == U_BUFFER_OVERFLOW_ERROR || U_SUCCESS(status)) {
        // ICU functions return at once when handed a failed status, so the expected overflow must
        // be cleared before the second call.
        status = U_ZERO_ERROR;
        if (KwMemoryNewArray(uindex_t(byte_count) + 1, bytes)) {
            // The capacity counts the extra byte, which lets ICU write the terminating zero.
            ucnv_fromUChars(converter, bytes, byte_count + 1, units, unit_count, &status);
            converted = U_SUCCESS(status);
        }
    }
    // From the opening of the converter to here there is no early return, so it is closed on every
    // outcome.
    ucnv_close(converter);
    if (!converted) {
        KwMemoryDeleteArray(bytes);
        return false;
    }
    r_bytes = bytes;
    r_byte_count = uindex_t(byte_count);
    return true;
}
