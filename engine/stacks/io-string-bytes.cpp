// Strings to and from their stored bytes, lending or taking over buffers where the bytes are the
// characters themselves.
#include "stacks/io-string-bytes.h"

#include <cstdlib>
#include <cstring>

// A word at a time, the last word overlapping those before it, so that any length takes a few
// steps per eight bytes and no loop over single bytes.
static bool IsAscii(const uint8_t* bytes, uindex_t count) {
    auto word_at = [bytes](uindex_t at) {
        uint64_t word;
        memcpy(&word, bytes + at, sizeof word);
        return word;
    };
    constexpr uint64_t kHighBits = 0x8080808080808080u;
    if (count >= 8) {
        uint64_t any = word_at(count - 8);
        for (uindex_t at = 0; at + 8 < count; at += 8)
            any |= word_at(at);
        return (any & kHighBits) == 0;
    }
    uint32_t any = 0;
    if (count >= 4) {
        uint32_t first, last;
        memcpy(&first, bytes, sizeof first);
        memcpy(&last, bytes + count - 4, sizeof last);
        any = first | last;
    } else {
        for (uindex_t at = 0; at < count; at++)
            any |= bytes[at];
    }
    return (any & uint32_t(kHighBits)) == 0;
}

bool KwIOStringBytes::convert(KwStringRef string, KwStringEncoding encoding) {
    uindex_t length = string != nullptr ? KwStringGetLength(string) : 0;
    if (length == 0)
        return true;
    bool utf8 = encoding == kKwStringEncodingUTF8;
    if (utf8 || encoding == kKwStringEncodingNative) {
        const char_t* chars = KwStringGetNativeCharPtr(string); // null unless native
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

bool KwIOStringCreateWithUTF8(const uint8_t* bytes, uint32_t count, KwStringRef& r_string) {
    if (bytes != nullptr && IsAscii(bytes, count))
        return KwStringCreateWithNativeChars(bytes, count, r_string);
    return KwStringCreateWithBytes(bytes, count, kKwStringEncodingUTF8, false, r_string);
}

bool KwIOStringCreateWithUTF8AndRelease(uint8_t* bytes, uint32_t count, KwStringRef& r_string) {
    if (bytes != nullptr && IsAscii(bytes, count) &&
        KwStringCreateWithNativeCharBufferAndRelease(bytes, count, count + 1, r_string))
        return true;
    bool made = KwStringCreateWithBytes(bytes, count, kKwStringEncodingUTF8, false, r_string);
    free(bytes);
    return made;
}
