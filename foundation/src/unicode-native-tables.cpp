// The native character tables: native to Unicode, Unicode to native and the
// composition of a base letter and a combining mark into one native character, for Windows-1252
// (this platform's native set) and, unused here, Mac Roman and ISO-8859-15. The data is generated
// by tools/gen-unicode-tables.cpp into unicode-native-data.h.

#include "foundation-unicode.h"
#include "unicode-internal.h"
#include "unicode-native-data.h"

#include <iterator>

namespace {

constexpr uint32_t kLow24 = 0xFFFFFF;

// Binary search of rows sorted by their low 24 bits; the row's top 8 bits are the answer.
bool SearchRows(const uint32_t* rows, uindex_t count, uint32_t key, char_t& r_native) {
    uindex_t low = 0;
    uindex_t high = count;
    while (low < high) {
        uindex_t middle = low + (high - low) / 2;
        uint32_t row_key = rows[middle] & kLow24;
        if (key < row_key)
            high = middle;
        else if (key > row_key)
            low = middle + 1;
        else {
            r_native = static_cast<char_t>(rows[middle] >> 24);
            return true;
        }
    }
    return false;
}

const KwUnicodeNativeCharset kCharsets[] = {
    {"Windows-1252", kKwWindows1252ToUnicode, std::size(kKwWindows1252ToUnicode),
     kKwWindows1252FromUnicode, std::size(kKwWindows1252FromUnicode), kKwWindows1252Composition,
     std::size(kKwWindows1252Composition)},
    {"Mac Roman", kKwMacRomanToUnicode, std::size(kKwMacRomanToUnicode), kKwMacRomanFromUnicode,
     std::size(kKwMacRomanFromUnicode), kKwMacRomanComposition, std::size(kKwMacRomanComposition)},
    {"ISO-8859-15", kKwIso885915ToUnicode, std::size(kKwIso885915ToUnicode),
     kKwIso885915FromUnicode, std::size(kKwIso885915FromUnicode), kKwIso885915Composition,
     std::size(kKwIso885915Composition)},
};

const KwUnicodeNativeCharset& Native() {
    return kCharsets[kKwUnicodeNativeCharsetWindows1252];
}

} // namespace

const KwUnicodeNativeCharset& KwUnicodeGetNativeCharset(KwUnicodeNativeCharsetId id) {
    return id < std::size(kCharsets) ? kCharsets[id] : Native();
}

codepoint_t KwUnicodeCharsetToCodepoint(const KwUnicodeNativeCharset& charset, char_t native) {
    uindex_t offset = static_cast<uindex_t>(native) - 0x80;
    if (native >= 0x80 && offset < charset.to_unicode_count)
        return charset.to_unicode[offset];
    return native;
}

bool KwUnicodeCharsetFromCodepoint(const KwUnicodeNativeCharset& charset, codepoint_t codepoint,
                                   char_t& r_native) {
    if (codepoint > kLow24)
        return false;
    return SearchRows(charset.from_unicode, charset.from_unicode_count, codepoint, r_native);
}

bool KwUnicodeCharsetCompose(const KwUnicodeNativeCharset& charset, codepoint_t base,
                             codepoint_t mark, char_t& r_native) {
    // The key holds the base in 8 bits and the mark in 16.
    if (base > 0xFF || mark > 0xFFFF)
        return false;
    return SearchRows(charset.composition, charset.composition_count, base << 16 | mark, r_native);
}

extern "C" {

codepoint_t KwUnicodeNativeCharToCodepoint(char_t native) {
    return KwUnicodeCharsetToCodepoint(Native(), native);
}

bool KwUnicodeCodepointToNativeChar(codepoint_t codepoint, char_t& r_native) {
    return KwUnicodeCharsetFromCodepoint(Native(), codepoint, r_native);
}

bool KwUnicodeComposeToNativeChar(codepoint_t base, codepoint_t mark, char_t& r_native) {
    return KwUnicodeCharsetCompose(Native(), base, mark, r_native);
}
}
