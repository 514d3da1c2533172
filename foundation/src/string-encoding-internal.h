// The UTF-8 codec and the code-point conversion shared by the byte-encoding modules.
#pragma once

#include "string-internal.h"

// Decodes UTF-8 into UTF-16 units and answers how many units it wrote, or, with no output, how
// many it would write. A byte that starts no valid sequence (a stray continuation, a sequence cut
// short or broken, an over-long form, a value above U+10FFFF) is dropped and decoding goes on
// with the next byte. Encoded surrogates are kept as the units they name. With an output of
// limited capacity, decoding stops before a character that would not fit.
uindex_t KwUTF8DecodeUnits(const uint8_t* bytes, uindex_t byte_count, unichar_t* r_units, uindex_t unit_capacity);

// Encodes UTF-16 units as UTF-8 and answers the bytes written, or, with no output, the bytes
// needed. A surrogate pair is one character; any other unit, lone surrogates included, is encoded
// as its own value. With an output of limited capacity, encoding stops before a character whose
// bytes would not fit.
uint64_t KwUTF8EncodeUnits(const unichar_t* units, uindex_t unit_count, uint8_t* r_bytes, uint64_t byte_capacity);

// The string's code points in a new buffer with room for one more, zeroed (KwMemoryDeallocate).
// A high surrogate followed by anything but a low surrogate fails with nothing pending.
bool KwStringCopyCodepoints(KwStringRef string, uint32_t*& r_codepoints, uindex_t& r_count);

// The string's units as UTF-16 in a new buffer of length + 1 units, terminated.
bool KwStringCopyUnits(KwStringRef string, unichar_t*& r_units, uindex_t& r_count);
