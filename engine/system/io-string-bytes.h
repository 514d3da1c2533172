// Strings to and from their stored bytes, lent where they are the characters; names of those read.
#pragma once

#include "foundation.h"
#include "system/file-io.h"

#include <cstring>

// True when no byte has its high bit set. A word at a time, the last words overlapping those
// before them, so that any length takes a few steps per sixteen bytes and no loop over single
// bytes.
inline bool KwIOIsAscii(const uint8_t* bytes, uindex_t count) {
    auto word_at = [](const uint8_t* at) {
        uint64_t word;
        memcpy(&word, at, sizeof word);
        return word;
    };
    constexpr uint64_t kHighBits = 0x8080808080808080u;
    const uint8_t* end = bytes + count;
    uint64_t any = 0;
    if (count >= 16) {
        // The first and last sixteen bytes cover texts up to 32 long with no loop at all.
        any = word_at(bytes) | word_at(bytes + 8) | word_at(end - 16) | word_at(end - 8);
        for (bytes += 16; bytes + 16 < end; bytes += 16)
            any = any | word_at(bytes) | word_at(bytes + 8);
    } else if (count >= 8) {
        any = word_at(bytes) | word_at(end - 8);
    } else if (count >= 4) {
        uint32_t first, last;
        memcpy(&first, bytes, sizeof first);
        memcpy(&last, end - 4, sizeof last);
        any = first | last;
    } else {
        for (; bytes < end; bytes++)
            any |= *bytes;
    }
    return (any & kHighBits) == 0;
}

// The characters of a native, non-empty string when all are ASCII, and so its UTF-8 too: lent,
// valid while the string lives unchanged. False for any other string.
inline bool KwIOLendAsciiChars(KwStringRef string, const uint8_t*& r_chars, uindex_t& r_count) {
    uindex_t length = string != nullptr ? KwStringGetLength(string) : 0;
    if (length == 0)
        return false;
    const char_t* chars = KwStringGetNativeCharPtr(string); // null unless native
    if (chars == nullptr || !KwIOIsAscii(chars, length))
        return false;
    r_chars = chars;
    r_count = length;
    return true;
}

// A string's bytes in an encoding: lent by a native string when they are its own characters
// (native text in the native form, ASCII text in UTF-8), else converted and owned here. Lending,
// the common case of record streams, is inline.
class KwIOStringBytes {
  public:
    KwIOStringBytes() = default;
    ~KwIOStringBytes() {
        if (m_owned != nullptr) // most strings lend their bytes: no call for them
            KwMemoryDeallocate(m_owned);
    }
    KwIOStringBytes(const KwIOStringBytes&) = delete;
    KwIOStringBytes& operator=(const KwIOStringBytes&) = delete;

    // False when the string cannot be converted; a null string has no bytes.
    bool convert(KwStringRef string, KwStringEncoding encoding) {
        uindex_t length = string != nullptr ? KwStringGetLength(string) : 0;
        if (length == 0)
            return true;
        if (encoding == kKwStringEncodingUTF8 && KwIOLendAsciiChars(string, m_bytes, m_count))
            return true;
        if (encoding == kKwStringEncodingNative) {
            if (const char_t* chars = KwStringGetNativeCharPtr(string)) { // null unless native
                m_bytes = chars;
                m_count = length;
                return true;
            }
        }
        return convertToOwned(string, encoding);
    }
    const uint8_t* bytes() const { return m_bytes; }
    uindex_t count() const { return m_count; }

  private:
    bool convertToOwned(KwStringRef string, KwStringEncoding encoding);

    const uint8_t* m_bytes = nullptr;
    uindex_t m_count = 0;
    uint8_t* m_owned = nullptr;
};

// The string of count UTF-8 bytes, copied: ASCII text straight into the string's own characters.
bool KwIOStringCreateWithUTF8(const uint8_t* bytes, uint32_t count, KwStringRef& r_string);
// The same from a malloc block of count + 1 bytes (null for none), taking the block over: ASCII
// text becomes the string's own characters, anything else is decoded and the block freed. On
// failure the block is freed too.
bool KwIOStringCreateWithUTF8AndRelease(uint8_t* bytes, uint32_t count, KwStringRef& r_string);

// The name of a string that a string reader answered with status, taking the string over; a
// status but normal passes through.
KwIOStatus KwIONameOfString(KwIOStatus status, KwStringRef string, KwNameRef& r_name);
