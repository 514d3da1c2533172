// The native character set of strings: conversion to and from UTF-16 units, and the case tables.
#include "foundation-unicode.h"
#include "string-internal.h"

#include <array>

// The five bytes Windows-1252 leaves undefined stand for the C1 controls of the same value, so
// that every byte survives a round trip through UTF-16.
static bool IsUndefinedNativeByte(unichar_t unit) {
    return unit == 0x81 || unit == 0x8D || unit == 0x8F || unit == 0x90 || unit == 0x9D;
}

unichar_t KwStringNativeCharToUnit(char_t native) {
    return static_cast<unichar_t>(KwUnicodeNativeCharToCodepoint(native));
}

bool KwStringUnitToNativeChar(unichar_t unit, char_t& r_native) {
    if (unit < 0x80 || (unit >= 0xA0 && unit <= 0xFF) || IsUndefinedNativeByte(unit)) {
        r_native = static_cast<char_t>(unit);
        return true;
    }
    return KwUnicodeCodepointToNativeChar(unit, r_native);
}

char_t KwStringUnitToNativeCharOrQuestionMark(unichar_t unit) {
    char_t native;
    return KwStringUnitToNativeChar(unit, native) ? native : char_t('?');
}

// The bulk conversions take ASCII, which both forms share, without a call: long texts are
// mostly ASCII.
void KwStringNativeCharsToUnits(const char_t* chars, uindex_t count, unichar_t* r_units) {
    for (uindex_t i = 0; i < count; i++)
        r_units[i] = chars[i] < 0x80 ? unichar_t(chars[i]) : KwStringNativeCharToUnit(chars[i]);
}

bool KwStringUnitsToNativeChars(const unichar_t* units, uindex_t count, char_t* r_chars) {
    for (uindex_t i = 0; i < count; i++) {
        if (units[i] < 0x80)
            r_chars[i] = char_t(units[i]);
        else if (!KwStringUnitToNativeChar(units[i], r_chars[i]))
            return false;
    }
    return true;
}

void KwStringUnitsToNativeCharsOrQuestionMarks(const unichar_t* units, uindex_t count,
                                               char_t* r_chars) {
    for (uindex_t i = 0; i < count; i++)
        r_chars[i] = KwStringUnitToNativeCharOrQuestionMark(units[i]);
}

// Upper-case letters of the native set and their lower-case partners: ASCII, Latin-1 (but the
// multiplication sign), and the five letters Windows-1252 places in 0x80-0x9F.
static constexpr char_t LowercaseOf(unsigned byte) {
    if (byte >= 'A' && byte <= 'Z')
        return char_t(byte + 0x20);
    if (byte >= 0xC0 && byte <= 0xDE && byte != 0xD7)
        return char_t(byte + 0x20);
    switch (byte) {
    case 0x8A:
        return 0x9A; // S caron
    case 0x8C:
        return 0x9C; // OE
    case 0x8E:
        return 0x9E; // Z caron
    case 0x9F:
        return 0xFF; // Y diaeresis
    default:
        return char_t(byte);
    }
}

static constexpr char_t UppercaseOf(unsigned byte) {
    if (byte >= 'a' && byte <= 'z')
        return char_t(byte - 0x20);
    if (byte >= 0xE0 && byte <= 0xFE && byte != 0xF7)
        return char_t(byte - 0x20);
    switch (byte) {
    case 0x9A:
        return 0x8A;
    case 0x9C:
        return 0x8C;
    case 0x9E:
        return 0x8E;
    case 0xFF:
        return 0x9F;
    default:
        return char_t(byte);
    }
}

// Sharp s (0xDF) and micro (0xB5) are letters with case but no single-byte partner, so they map
// to themselves and stay out of the cased set.
static constexpr bool IsCasedLetter(unsigned byte) {
    return LowercaseOf(byte) != byte || UppercaseOf(byte) != byte;
}

template <typename Map> static constexpr std::array<char_t, 256> MakeTable(Map map) {
    std::array<char_t, 256> table{};
    for (unsigned byte = 0; byte < 256; byte++)
        table[byte] = map(byte);
    return table;
}

static constexpr std::array<uint32_t, 8> MakeCasedLetterSet() {
    std::array<uint32_t, 8> set{};
    for (unsigned byte = 0; byte < 256; byte++)
        if (IsCasedLetter(byte))
            set[byte >> 5] |= uint32_t(1) << (byte & 31);
    return set;
}

const std::array<char_t, 256> kKwStringNativeLowercase = MakeTable(LowercaseOf);
const std::array<char_t, 256> kKwStringNativeUppercase = MakeTable(UppercaseOf);

static constexpr std::array<uint32_t, 8> kCasedLetters = MakeCasedLetterSet();

bool KwStringNativeIsCasedLetter(char_t native) {
    return (kCasedLetters[native >> 5] >> (native & 31) & 1) != 0;
}
