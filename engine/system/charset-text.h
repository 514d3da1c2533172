// Text between a numbered character set and UTF-16: the language's text encoding and decoding.
#pragma once

#include "foundation.h"

// The character-set numbers of the name constants' table that are not code pages.
enum : uint8_t {
    kKwCharsetUnicode = 17, // UTF-16 in host order
    kKwCharsetUTF8 = 18,
};

// Counts and capacities in bytes, two per UTF-16 unit, as the UTF-8 codec takes them: UTF-8 goes
// through the codec, every other set through the system interface's conversion by language (so a
// code page such as windows-1252, shift_jis, gbk, big5 or cp949). Without a buffer (capacity 0)
// they measure. 0 when the set cannot be converted or there is no system interface.
uint32_t KwCharsetBytesToWide(const uint8_t* bytes, uint32_t byte_count, unichar_t* units,
                              uint32_t capacity, uint8_t charset);
uint32_t KwCharsetWideToBytes(const unichar_t* units, uint32_t byte_count, uint8_t* bytes,
                              uint32_t capacity, uint8_t charset);

// Data of the character set as data of UTF-16 units, and back; false only when memory runs out.
bool KwDataDecodeCharset(KwDataRef data, uint8_t charset, KwDataRef& r_utf16);
bool KwDataEncodeCharset(KwDataRef utf16, uint8_t charset, KwDataRef& r_data);
