// The native character sets behind the Unicode module's native tables. The exported
// native operations use Windows-1252; Mac Roman and ISO-8859-15 are carried for the native sets of
// other platforms and have no caller on this one.
#pragma once

#include "foundation-types.h"

struct KwUnicodeNativeCharset {
    const char* name;
    const codepoint_t* to_unicode; // the code points of bytes 0x80 .. 0x80 + to_unicode_count - 1
    uindex_t to_unicode_count;     // every byte outside that range is its own code point
    const uint32_t* from_unicode;  // sorted rows: byte << 24 | code point
    uindex_t from_unicode_count;
    const uint32_t* composition; // sorted rows: byte << 24 | base << 16 | mark
    uindex_t composition_count;
};

enum KwUnicodeNativeCharsetId : uint32_t {
    kKwUnicodeNativeCharsetWindows1252 = 0,
    kKwUnicodeNativeCharsetMacRoman = 1,
    kKwUnicodeNativeCharsetIso885915 = 2,
};

const KwUnicodeNativeCharset& KwUnicodeGetNativeCharset(KwUnicodeNativeCharsetId id);
codepoint_t KwUnicodeCharsetToCodepoint(const KwUnicodeNativeCharset& charset, char_t native);
// True when the set's Unicode-to-native table holds the code point.
bool KwUnicodeCharsetFromCodepoint(const KwUnicodeNativeCharset& charset, codepoint_t codepoint,
                                   char_t& r_native);
bool KwUnicodeCharsetCompose(const KwUnicodeNativeCharset& charset, codepoint_t base,
                             codepoint_t mark, char_t& r_native);
