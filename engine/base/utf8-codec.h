// The engine's UTF-8 codec over caller buffers, measuring when given none.
#pragma once

#include "foundation.h"

// Lengths and capacities are in bytes (two per UTF-16 unit, host order). Bad input is skipped,
// never an error: a byte that starts no complete sequence produces nothing. Over-long forms,
// encoded surrogates and values above U+10FFFF are not refused. With a buffer, conversion stops
// before a unit, pair or sequence that would not fit; with none (or capacity 0) it only measures.
uint32_t KwUTF8Decode(const uint8_t* bytes, uint32_t byte_count, unichar_t* units,
                      uint32_t capacity);
uint32_t KwUTF8Encode(const unichar_t* units, uint32_t length, uint8_t* bytes, uint32_t capacity);

// New buffers (foundation allocator) ending with a zero unit or byte; false when memory runs out
// or, for the last, with no text.
bool KwUTF8ToWideCString(const char* utf8, unichar_t*& r_units, uint32_t& r_length);
bool KwWideToUTF8CString(const unichar_t* units, uint32_t count, char*& r_utf8);
bool KwWideCStringToUTF8CString(const unichar_t* wide, char*& r_utf8);
