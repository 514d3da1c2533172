// Length-prefixed wide strings: a 32-bit byte count, the units, then a zero unit.
#include "foundation-bstr.h"

#include <cstdlib>
#include <cstring>

// Makes and frees wide strings whose pointer addresses the first unit, four bytes into the block,
// so freeing steps back over the byte count to what malloc returned.
extern "C" BSTR KwSysAllocString(const unichar_t* units) {
    size_t count = 0;
    while (units != nullptr && units[count] != 0)
        count += 1;
    // The bound keeps prefix, units and terminator together within 32 bits, so neither the byte
    // count nor the block size wraps.
    if (count > (UINT32_MAX - sizeof(uint32_t)) / sizeof(unichar_t) - 1)
        return nullptr;
    auto* block =
        static_cast<uint8_t*>(std::malloc(sizeof(uint32_t) + (count + 1) * sizeof(unichar_t)));
    if (block == nullptr)
        return nullptr;
    uint32_t byte_count = uint32_t(count * sizeof(unichar_t));
    std::memcpy(block, &byte_count, sizeof byte_count);
    auto* string = reinterpret_cast<unichar_t*>(block + sizeof(uint32_t));
    if (count != 0)
        std::memcpy(string, units, count * sizeof(unichar_t));
    string[count] = 0;
    return reinterpret_cast<BSTR>(string);
}

extern "C" void KwSysFreeString(BSTR string) {
    if (string != nullptr)
        std::free(reinterpret_cast<uint8_t*>(string) - sizeof(uint32_t));
}
