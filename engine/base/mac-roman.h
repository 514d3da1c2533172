// The Mac OS Roman translation tables of old stack files.
#pragma once

#include <cstdint>

// Mac byte -> native (Windows-1252) byte, and native -> Mac byte. Characters both sets hold map to
// each other; the 43 codes one set lacks are paired off among themselves. Neither is a
// permutation: Mac 16-1F map to themselves and Mac BA, BD, C3, C5, C6, D7, DA, DE, DF onto those
// same bytes.
extern const uint8_t kKwMacToNativeTable[256];
extern const uint8_t (&kKwNativeToMacTable)[256];

// Translates a buffer written with the Mac character set in place.
void KwIOTranslateFromMac(uint8_t* bytes, uint32_t length);
