// The fixed hash functions and the prime table sizes shared by every hash table of the library.
#include "foundation-memory.h"
#include "hash-table-sizes.h"

#include <cmath>

static constexpr uint32_t kGoldenRatio = 2654435761u;

constexpr uindex_t kKwHashTableCapacities[kKwHashTableSizeCount] = {
    0,        3,        7,         13,        23,        41,        71,        127,
    191,      251,      383,       631,       1087,      1723,      2803,      4523,
    7351,     11959,    19447,     31231,     50683,     81919,     132607,    214519,
    346607,   561109,   907759,    1468927,   2376191,   3845119,   6221311,   10066421,
    16287743, 26354171, 42641881,  68996069,  111638519, 180634607, 292272623, 472907251};

// A table may become completely full at capacity 3, hence 3 rather than 2.
constexpr uindex_t kKwHashTableMaxCounts[kKwHashTableSizeCount] = {
    0,        3,        6,         11,        19,        32,        52,        85,
    118,      155,      237,       390,       672,       1065,      1732,      2795,
    4543,     7391,     12019,     19302,     31324,     50629,     81956,     132580,
    214215,   346784,   561026,    907847,    1468567,   2376414,   3844982,   6221390,
    10066379, 16287773, 26354132,  42641916,  68996399,  111638327, 180634415, 292272755};

// Every size is given: a short list would leave zeros at its end.
static_assert(kKwHashTableCapacities[kKwHashTableSizeCount - 1] != 0 &&
              kKwHashTableMaxCounts[kKwHashTableSizeCount - 1] != 0);

static inline hash_t ElfStep(hash_t h, uint8_t byte) {
    h = (h << 4) + byte;
    hash_t g = h & 0xF0000000u;
    if (g != 0)
        h ^= g >> 24;
    return h & ~g;
}

extern "C" hash_t KwHashBytes(const void* bytes, size_t length) {
    const uint8_t* p = static_cast<const uint8_t*>(bytes);
    hash_t h = 0;
    for (size_t i = 0; i < length; i++)
        h = ElfStep(h, p[i]);
    return h;
}

// Only whole four-byte groups enter the hash: its callers hash arrays of 32-bit words.
extern "C" hash_t KwHashBytesStream(hash_t seed, const void* bytes, size_t length) {
    const uint8_t* p = static_cast<const uint8_t*>(bytes);
    size_t whole = length & ~size_t(3);
    hash_t h = seed;
    for (size_t i = 0; i < whole; i++)
        h = ElfStep(h, p[i]);
    return h;
}

extern "C" hash_t KwHashUInteger(uint32_t value) {
    return value * kGoldenRatio;
}

extern "C" hash_t KwHashUSize(uint32_t value) {
    return value * kGoldenRatio;
}

extern "C" hash_t KwHashPointer(const void* pointer) {
    uint64_t bits = reinterpret_cast<uintptr_t>(pointer);
    return uint32_t(bits ^ (bits >> 32)) * kGoldenRatio;
}

static uint32_t Magnitude(int32_t value) {
    // The most negative value has no positive twin and keeps its bit pattern.
    return value < 0 ? 0u - uint32_t(value) : uint32_t(value);
}

extern "C" hash_t KwHashInteger(int32_t value) {
    return Magnitude(value) * kGoldenRatio;
}

extern "C" hash_t KwHashSize(int32_t value) {
    return Magnitude(value) * kGoldenRatio;
}

// An integral real hashes like the same integer, so 1.0 and 1 meet in one bucket.
extern "C" hash_t KwHashDouble(double value) {
    double magnitude = std::fabs(value);
    double nearest = std::floor(magnitude + 0.5);
    double integral_part = std::fmod(nearest, 4294967295.0);
    uint32_t integral = std::isfinite(integral_part) ? uint32_t(integral_part) : 0;
    double scaled = (magnitude - nearest) * 4294967295.0;
    uint32_t fraction = std::isfinite(scaled) ? uint32_t(int64_t(scaled)) : 0;
    return integral * kGoldenRatio + fraction;
}

extern "C" uindex_t KwHashTableCapacity(uindex_t capacity_index) {
    return kKwHashTableCapacities[capacity_index];
}

extern "C" uindex_t KwHashTableMaxCount(uindex_t capacity_index) {
    return kKwHashTableMaxCounts[capacity_index];
}

extern "C" uindex_t KwHashTableSizeForCount(uindex_t count) {
    if (count == 0)
        return 0;
    for (uindex_t index = 1; index < kKwHashTableSizeCount; index++)
        if (kKwHashTableMaxCounts[index] >= count)
            return index;
    return kKwHashTableSizeCount - 1;
}
