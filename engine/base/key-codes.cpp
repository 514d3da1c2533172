// Key codes.
#include "base/key-codes.h"

#include <cctype>

// Changes only the low byte, so the character-key bit survives: 0x1000041 becomes 0x1000061, while
// 0xFF41 comes back unchanged.
uint32_t KwKeyCodeToLower(uint32_t key_code) {
    constexpr uint32_t kCharacterKey = 0x1000000;
    if (key_code < 128 || (key_code >= kCharacterKey && key_code < kCharacterKey + 256)) {
        int c = int(key_code & 0xFF);
        if (std::isupper(c))
            return (key_code & ~0xFFu) | uint32_t(std::tolower(c));
    }
    return key_code;
}
