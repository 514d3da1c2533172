// The two run-length packet formats of compressed bitmap records.
#include "images/run-length.h"

#include "foundation.h"

#include <cstring>
#include <vector>

namespace {

// One unit format: how a unit is read, compared and written.
struct WordUnits {
    // The unit's size in the packed stream in bytes. Encode uses it to size its block and both
    // directions use it to step over units.
    static constexpr uint32_t kSize = 4;
    // The last word never joins a literal: it ends a run or forms a literal of its own.
    static constexpr bool kLastJoinsLiteral = false;
    // Shifts give the same big-endian bytes on a host of either byte order, so 0x11223344 is
    // stored as 11 22 33 44.
    static void put(uint32_t word, uint8_t* out) {
        out[0] = uint8_t(word >> 24);
        out[1] = uint8_t(word >> 16);
        out[2] = uint8_t(word >> 8);
        out[3] = uint8_t(word);
    }
    static uint32_t get(const uint8_t* in) {
        return uint32_t(in[0]) << 24 | uint32_t(in[1]) << 16 | uint32_t(in[2]) << 8 | in[3];
    }
};

struct ByteUnits {
    static constexpr uint32_t kSize = 1;
    static constexpr bool kLastJoinsLiteral = true;
    static void put(uint8_t byte, uint8_t* out) { *out = byte; }
    static uint8_t get(const uint8_t* in) { return *in; }
};

// Greedy, in one pass: two equal neighbours start a run, anything else a literal that lasts until
// the next such pair. With bytes, 1 2 3 3 3 becomes 02 01 02 83 03. An empty input succeeds with a
// one-byte allocation and r_size 0. On a failed allocation r_block and r_size stay as they were.
template <typename Units, typename Unit>
bool Encode(const Unit* units, uint32_t count, uint8_t*& r_block, uint32_t& r_size) {
    // Worst case: every unit a literal of one (a header for each), plus one byte.
    size_t capacity = size_t(count) * (Units::kSize + 1) + 1;
    void* memory;
    if (!KwMemoryAllocate(capacity, memory))
        return false;
    auto* out = static_cast<uint8_t*>(memory);
    size_t used = 0;
    uint32_t i = 0;
    while (i < count) {
        if (i + 1 < count && units[i] == units[i + 1]) {
            uint32_t n = 2;
            // The count has seven bits of the header, so 200 equal units become a run of 127 and
            // one of 73.
            while (n < 127 && i + n < count && units[i + n] == units[i])
                n++;
            out[used++] = uint8_t(0x80 | n);
            Units::put(units[i], out + used);
            used += Units::kSize;
            i += n;
            continue;
        }
        uint32_t n = 1;
        for (uint32_t j = i + 1; j < count && n < 127; j++, n++) {
            // Unit j begins a pair, so the literal stops before it and the next turn of the outer
            // loop codes it as a run.
            if (j + 1 < count && units[j] == units[j + 1])
                break;
            // Three different words A B C thus give a literal of A B and a literal of C, where
            // bytes would give one literal of three.
            if (j + 1 == count && !Units::kLastJoinsLiteral)
                break;
        }
        out[used++] = uint8_t(n);
        for (uint32_t k = 0; k < n; k++, used += Units::kSize)
            Units::put(units[i + k], out + used);
        i += n;
    }
    // Shrinking only saves memory: if it fails, the larger block is handed out and r_size still
    // tells how much of it is used.
    void* shrunk;
    if (used != 0 && KwMemoryReallocate(memory, used, shrunk))
        memory = shrunk;
    r_block = static_cast<uint8_t*>(memory);
    r_size = uint32_t(used);
    return true;
}

// Success means that the packets were whole and fitted, not that the output was filled: units past
// the end of a short stream are left untouched. After a failure the packets already decoded remain
// in the output.
template <typename Units, typename Unit>
bool Decode(const uint8_t* block, uint32_t size, Unit* out, uint32_t capacity_units) {
    uint32_t at = 0, written = 0;
    while (at < size) {
        uint8_t header = block[at++];
        uint32_t n = header & 0x7F;
        bool run = (header & 0x80) != 0;
        uint64_t payload = uint64_t(run ? 1 : n) * Units::kSize;
        // Since written never exceeds capacity_units, the subtraction cannot wrap, and the 64-bit
        // payload keeps the second sum from wrapping.
        if (n > capacity_units - written || at + payload > size)
            return false;
        // A run reads the same unit each time, a literal steps on. A count of zero writes nothing,
        // though a run header still consumes its unit.
        for (uint32_t k = 0; k < n; k++)
            out[written + k] = Units::get(block + at + (run ? 0 : k * Units::kSize));
        at += uint32_t(payload);
        written += n;
    }
    return true;
}

} // namespace

bool KwRleEncode(const uint32_t* words, uint32_t byte_count, uint8_t*& r_block, uint32_t& r_size) {
    return Encode<WordUnits>(words, byte_count / 4, r_block, r_size);
}

bool KwRleDecode(const uint8_t* block, uint32_t size, uint32_t* r_words, uint32_t capacity) {
    return Decode<WordUnits>(block, size, r_words, capacity / 4);
}

bool KwRleEncodeBytes(const uint8_t* bytes, uint32_t count, uint8_t*& r_block, uint32_t& r_size) {
    return Encode<ByteUnits>(bytes, count, r_block, r_size);
}

bool KwRleDecodeBytes(const uint8_t* block, uint32_t size, uint8_t* r_bytes, uint32_t capacity) {
    return Decode<ByteUnits>(block, size, r_bytes, capacity);
}

bool KwRleEncodeRows(const uint8_t* rows, uint32_t row_length, uint32_t row_count,
                     uint8_t*& r_block, uint32_t& r_size) {
    // Rounds up to a multiple of 4: 5 gives 8, and 8 stays 8. KwRleDecodeRows must round in the
    // same way to find the rows again.
    uint32_t padded = (row_length + 3) & ~3u;
    if (padded == row_length)
        return KwRleEncodeBytes(rows, row_length * row_count, r_block, r_size);
    // The zero fill supplies the padding, as only row_length bytes of each row are copied over it.
    std::vector<uint8_t> copy(size_t(padded) * row_count, 0);
    for (uint32_t y = 0; y < row_count; y++)
        memcpy(&copy[size_t(y) * padded], rows + size_t(y) * row_length, row_length);
    return KwRleEncodeBytes(copy.data(), uint32_t(copy.size()), r_block, r_size);
}

bool KwRleDecodeRows(const uint8_t* block, uint32_t size, uint32_t row_length, uint32_t row_count,
                     uint8_t* r_rows, uint32_t capacity) {
    if (uint64_t(row_length) * row_count > capacity)
        return false;
    uint32_t padded = (row_length + 3) & ~3u;
    if (padded == row_length)
        return KwRleDecodeBytes(block, size, r_rows, capacity);
    // The padded rows need more room than the caller's buffer has to offer, so they are decoded
    // here first; a stream that ends early leaves zeros.
    std::vector<uint8_t> decoded(size_t(padded) * row_count, 0);
    if (!KwRleDecodeBytes(block, size, decoded.data(), uint32_t(decoded.size())))
        return false;
    for (uint32_t y = 0; y < row_count; y++)
        memcpy(r_rows + size_t(y) * row_length, &decoded[size_t(y) * padded], row_length);
    return true;
}
