// The two legacy byte formats of arrays: flat through the stack-file primitives, nested through
// the object streams.
#pragma once

#include "system/object-stream.h"

// Flat: a u32 header (bits 0-29 the element count, bit 30 set when some value is longer than
// 65535 and every value length is then 32 bits, bit 31 a text-mode flag written clear), then per
// element the key as a 1-byte-counted NUL-terminated string (an empty key is 01 00) and the
// value's legacy string form in native characters with a 16- or 32-bit length and no NUL. Array
// values are not written.
KwIOStatus KwLegacyArraySave(KwArrayRef array, KwFileHandle* handle);
// Into a mutable array, keys stored case-sensitively; elements read before a failure stay.
KwIOStatus KwLegacyArrayLoad(KwArrayRef array, KwFileHandle* handle);

// Nested: a u32 count, elements, and a zero byte. An element is a type byte (1 empty, 2 native
// text with a u32 length, 3 a big-endian double, 4 read as 3, 5 a nested body), a u32 size of
// what follows the type byte, the key in native bytes with a NUL, then the value. With
// nested_only the top level writes only its array values (the count still counts them all).
KwIOStatus KwLegacyArraySaveElements(KwArrayRef array, bool nested_only,
                                     KwObjectOutputStream& stream);
KwIOStatus KwLegacyArrayLoadElements(KwArrayRef array, KwObjectInputStream& stream);
// The bytes KwLegacyArraySaveElements writes; 0 when nested_only finds no array values, and
// UINT32_MAX, as for a body too long to save, when an entry could not be handed out.
uint32_t KwLegacyArrayMeasure(KwArrayRef array, bool nested_only);
