// Strings to and from their stored bytes, lending or taking over buffers where the bytes are the
// characters themselves.
#include "system/io-string-bytes.h"

#include <cstdlib>
#include <cstring>

bool KwIOStringBytes::convertToOwned(KwStringRef string, KwStringEncoding encoding) {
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

bool KwIOStringCreateWithUTF8(const uint8_t* bytes, uint32_t count, KwStringRef& r_string) {
    if (bytes != nullptr && KwIOIsAscii(bytes, count))
        return KwStringCreateWithNativeChars(bytes, count, r_string);
    return KwStringCreateWithBytes(bytes, count, kKwStringEncodingUTF8, false, r_string);
}

bool KwIOStringCreateWithUTF8AndRelease(uint8_t* bytes, uint32_t count, KwStringRef& r_string) {
    if (bytes != nullptr && KwIOIsAscii(bytes, count)) {
        if (KwStringCreateWithNativeCharBufferAndRelease(bytes, count, count + 1, r_string))
            return true;
        // Out of memory, which stays pending: decoding the bytes instead would answer a string
        // with that error still set.
        free(bytes);
        return false;
    }
    bool made = KwStringCreateWithBytes(bytes, count, kKwStringEncodingUTF8, false, r_string);
    free(bytes);
    return made;
}
