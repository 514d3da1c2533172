// Strings to and from their stored bytes, lending or taking over buffers where the bytes are the
// characters themselves.
#include "stacks/io-string-bytes.h"

#include <cstdlib>

static bool IsAscii(const uint8_t* bytes, uindex_t count) {
    uint8_t any = 0;
    for (uindex_t i = 0; i < count; i++)
        any |= bytes[i];
    return any < 0x80;
}

bool KwIOStringBytes::convert(KwStringRef string, KwStringEncoding encoding) {
    if (string == nullptr || KwStringIsEmpty(string))
        return true;
    bool utf8 = encoding == kKwStringEncodingUTF8;
    if ((utf8 || encoding == kKwStringEncodingNative) && KwStringIsNative(string)) {
        const char_t* chars = KwStringGetNativeCharPtr(string);
        uindex_t length = KwStringGetLength(string);
        if (chars != nullptr && (!utf8 || IsAscii(chars, length))) {
            m_bytes = chars;
            m_count = length;
            return true;
        }
    }
    uint8_t* bytes;
    uindex_t count;
    if (!KwStringConvertToBytes(string, encoding, false, bytes, count))
        return false;
    m_bytes = m_owned = bytes;
    m_count = count;
    return true;
}

KwIOStatus KwIONameOfString(KwIOStatus status, KwStringRef string, KwNameRef& r_name) {
    if (status != kKwIOStatusNormal)
        return status;
    if (KwNameCreateAndRelease(string, r_name))
        return kKwIOStatusNormal;
    KwValueRelease(string);
    return kKwIOStatusError;
}

bool KwIOStringCreateWithUTF8AndRelease(uint8_t* bytes, uint32_t count, KwStringRef& r_string) {
    if (bytes != nullptr && IsAscii(bytes, count) &&
        KwStringCreateWithNativeCharBufferAndRelease(bytes, count, count + 1, r_string))
        return true;
    bool made = KwStringCreateWithBytes(bytes, count, kKwStringEncodingUTF8, false, r_string);
    free(bytes);
    return made;
}
