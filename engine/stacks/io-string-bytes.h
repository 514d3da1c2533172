// Strings to and from their stored bytes, lent where they are the characters; names of those read.
#pragma once

#include "foundation.h"
#include "system/file-io.h"

// A string's bytes in an encoding: lent by a native string when they are its own characters
// (native text in the native form, ASCII text in UTF-8), else converted and owned here.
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
    bool convert(KwStringRef string, KwStringEncoding encoding);
    const uint8_t* bytes() const { return m_bytes; }
    uindex_t count() const { return m_count; }

  private:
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
