// Key codes: the platform's key symbols, and character keys as 0x1000000 plus the character.
#pragma once

#include <cstdint>

// Folds a character key code (0x1000000 plus a character) or a plain code below 128 to lower case.
uint32_t KwKeyCodeToLower(uint32_t key_code);
