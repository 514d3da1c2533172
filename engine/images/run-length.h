// Run-length packets over 32-bit words and over bytes: a header byte h with n = h & 0x7F; h & 0x80
// set is a run of n copies of the one unit that follows, clear a literal of the n units that
// follow. Words are written big-endian (a pixel 0xAARRGGBB as A, R, G, B).
#pragma once

#include <cstdint>

// The blocks are new allocations (KwMemoryDeallocate); byte counts of words are taken whole.
bool KwRleEncode(const uint32_t* words, uint32_t byte_count, uint8_t*& r_block, uint32_t& r_size);
bool KwRleDecode(const uint8_t* block, uint32_t size, uint32_t* r_words, uint32_t capacity);
bool KwRleEncodeBytes(const uint8_t* bytes, uint32_t count, uint8_t*& r_block, uint32_t& r_size);
bool KwRleDecodeBytes(const uint8_t* block, uint32_t size, uint8_t* r_bytes, uint32_t capacity);
// Each row padded with zero bytes to a multiple of 4, the padded rows coded as one byte stream.
bool KwRleEncodeRows(const uint8_t* rows, uint32_t row_length, uint32_t row_count,
                     uint8_t*& r_block, uint32_t& r_size);
// The rows back without their padding, row_length bytes apart.
bool KwRleDecodeRows(const uint8_t* block, uint32_t size, uint32_t row_length, uint32_t row_count,
                     uint8_t* r_rows, uint32_t capacity);
