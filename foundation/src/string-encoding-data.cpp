// Strings decoded from and encoded into data values.
#include "foundation-data.h"
#include "foundation-memory.h"
#include "foundation-string-encoding.h"
#include "string-internal.h"

// Turns data values into strings and strings into data values by passing their bytes through the
// general byte conversions. The variants that also release their input do so only after the
// conversion has succeeded, so on failure the caller still owns the value it passed. One further
// function bypasses the encodings and builds a UTF-16 string record directly from the bytes.
extern "C" bool KwStringDecode(KwDataRef data, KwStringEncoding encoding, bool is_external_rep,
                               KwStringRef& r_string) {
    return KwStringCreateWithBytes(KwDataGetBytePtr(data), KwDataGetLength(data), encoding, is_external_rep,
                                   r_string);
}

extern "C" bool KwStringDecodeAndRelease(KwDataRef data, KwStringEncoding encoding, bool is_external_rep,
                                         KwStringRef& r_string) {
    if (!KwStringDecode(data, encoding, is_external_rep, r_string))
        return false;
    KwValueRelease(data);
    return true;
}

extern "C" bool KwStringCreateUnicodeWithData(KwDataRef data, KwStringRef& r_string) {
    uindex_t count = KwDataGetLength(data);
    if (count == 0) {
        // The shared empty string is retained so that the caller receives a reference of its own
        // to release.
        r_string = KwValueRetain(kKwEmptyString);
        return true;
    }
    // Each byte widened to a unit of the same value; the string stays UTF-16 whatever it holds.
    void* chars;
    if (!KwStringAllocateChars(count, sizeof(unichar_t), chars))
        return false;
    const uint8_t* bytes = KwDataGetBytePtr(data);
    unichar_t* units = static_cast<unichar_t*>(chars);
    // No character set is consulted: byte 0xE9 becomes U+00E9 and byte 0x80 becomes U+0080, even
    // where the native set gives that byte another character.
    for (uindex_t i = 0; i < count; i++)
        units[i] = bytes[i];
    KwStringRecord* string;
    // The record takes over the characters only on success; until then they belong to this
    // function, which must free them itself.
    if (!KwStringCreateRecord(kKwStringFlagUtf16, chars, count, 0, string)) {
        KwMemoryDeallocate(chars);
        return false;
    }
    // Exact comparison trusts a clear canBeNative to mean a character without a native form.
    KwStringAnalyse(string);
    r_string = string;
    return true;
}

extern "C" bool KwStringEncode(KwStringRef string, KwStringEncoding encoding, bool is_external_rep,
                               KwDataRef& r_data) {
    uint8_t* bytes;
    uindex_t count;
    if (!KwStringConvertToBytes(string, encoding, is_external_rep, bytes, count))
        return false;
    // On success the data value owns the buffer, so it must not be freed here; on failure it still
    // belongs to this function.
    if (!KwDataCreateWithBytesAndRelease(bytes, count, r_data)) {
        KwMemoryDeallocate(bytes);
        return false;
    }
    return true;
}

extern "C" bool KwStringEncodeAndRelease(KwStringRef string, KwStringEncoding encoding, bool is_external_rep,
                                         KwDataRef& r_data) {
    if (!KwStringEncode(string, encoding, is_external_rep, r_data))
        return false;
    KwValueRelease(string);
    return true;
}
