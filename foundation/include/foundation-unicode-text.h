// Unicode text operations: option-filtered comparison and search over raw texts, normalisation,
// case mapping, folding, collation with sort keys and wildcard matching.
#pragma once

#include "foundation-types.h"

// A text is (units, length in code units, native flag): native texts hold one Windows-1252 byte
// per character, the others UTF-16 units. Comparisons read both texts as code points after the
// compare option's filters: caseless options (2 and up) fold case, options 1 and 3 normalise UTF-16
// text to NFC segment by segment. Covered lengths and offsets are units of the text they describe.

// Collator options: bits 0-3 the strength (1 primary, 2 secondary, 3 tertiary, 4 quaternary,
// 15 identical; any other value keeps the collator's default), then three switches.
typedef uint32_t KwUnicodeCollateOption;
enum : KwUnicodeCollateOption {
    kKwUnicodeCollateOptionStrengthMask = 0x0F,
    kKwUnicodeCollateOptionStrengthPrimary = 1,
    kKwUnicodeCollateOptionStrengthSecondary = 2,
    kKwUnicodeCollateOptionStrengthTertiary = 3,
    kKwUnicodeCollateOptionStrengthQuaternary = 4,
    kKwUnicodeCollateOptionStrengthIdentical = 15,
    kKwUnicodeCollateOptionNormalise = 0x10,
    kKwUnicodeCollateOptionNumeric = 0x20,
    kKwUnicodeCollateOptionIgnorePunctuation = 0x40, // variable characters shifted
};

// An ICU collator made by KwUnicodeCreateCollator; the caller destroys it.
struct __KwUnicodeCollator;
typedef __KwUnicodeCollator* KwUnicodeCollatorRef;

extern "C" {

// Comparison and search over texts.
int32_t KwUnicodeCompare(const void* left, uindex_t left_length, bool left_native,
                         const void* right, uindex_t right_length, bool right_native,
                         KwStringOptions option);
bool KwUnicodeFirstIndexOfChar(const unichar_t* text, uindex_t length, codepoint_t codepoint,
                               KwStringOptions option, uindex_t& r_offset);
bool KwUnicodeLastIndexOfChar(const unichar_t* text, uindex_t length, codepoint_t codepoint,
                              KwStringOptions option, uindex_t& r_offset);
void KwUnicodeSharedPrefix(const void* text, uindex_t length, bool native, const void* prefix,
                           uindex_t prefix_length, bool prefix_native, KwStringOptions option,
                           uindex_t& r_text_length, uindex_t& r_prefix_length);
void KwUnicodeSharedSuffix(const void* text, uindex_t length, bool native, const void* suffix,
                           uindex_t suffix_length, bool suffix_native, KwStringOptions option,
                           uindex_t& r_text_length, uindex_t& r_suffix_length);
bool KwUnicodeBeginsWith(const void* text, uindex_t length, bool native, const void* prefix,
                         uindex_t prefix_length, bool prefix_native, KwStringOptions option,
                         uindex_t* r_length);
bool KwUnicodeEndsWith(const void* text, uindex_t length, bool native, const void* suffix,
                       uindex_t suffix_length, bool suffix_native, KwStringOptions option,
                       uindex_t* r_length);
bool KwUnicodeFirstIndexOf(const void* text, uindex_t length, bool native, const void* needle,
                           uindex_t needle_length, bool needle_native, KwStringOptions option,
                           uindex_t& r_offset);
bool KwUnicodeLastIndexOf(const void* text, uindex_t length, bool native, const void* needle,
                          uindex_t needle_length, bool needle_native, KwStringOptions option,
                          uindex_t& r_offset);
bool KwUnicodeContains(const void* text, uindex_t length, bool native, const void* needle,
                       uindex_t needle_length, bool needle_native, KwStringOptions option);
// Out: the first offset where the whole needle matches and the number of text units it covered.
bool KwUnicodeFind(const void* text, uindex_t length, bool native, const void* needle,
                   uindex_t needle_length, bool needle_native, KwStringOptions option,
                   KwRange& r_range);
hash_t KwUnicodeHash(const unichar_t* text, uindex_t length, KwStringOptions option);
// "*" any run, "?" one code point, "[...]" a set ("!" negates, x-y ranges).
bool KwUnicodeWildcardMatch(const void* text, uindex_t length, bool native, const void* pattern,
                            uindex_t pattern_length, bool pattern_native, KwStringOptions option);

// Transformations into new buffers from the foundation allocator, which the caller frees.
bool KwUnicodeNormalizeNFC(const unichar_t* units, uindex_t count, unichar_t*& r_units,
                           uindex_t& r_count);
bool KwUnicodeNormalizeNFKC(const unichar_t* units, uindex_t count, unichar_t*& r_units,
                            uindex_t& r_count);
bool KwUnicodeNormalizeNFD(const unichar_t* units, uindex_t count, unichar_t*& r_units,
                           uindex_t& r_count);
bool KwUnicodeNormalizeNFKD(const unichar_t* units, uindex_t count, unichar_t*& r_units,
                            uindex_t& r_count);
bool KwUnicodeIsNormalizedNFC(const unichar_t* units, uindex_t count);
bool KwUnicodeIsNormalizedNFKC(const unichar_t* units, uindex_t count);
bool KwUnicodeIsNormalizedNFD(const unichar_t* units, uindex_t count);
bool KwUnicodeIsNormalizedNFKD(const unichar_t* units, uindex_t count);
// Full case mapping for the locale (null: the basic locale); results are zero-terminated.
bool KwUnicodeLowercase(KwLocaleRef locale, const unichar_t* units, uindex_t count,
                        unichar_t*& r_units, uindex_t& r_count);
bool KwUnicodeUppercase(KwLocaleRef locale, const unichar_t* units, uindex_t count,
                        unichar_t*& r_units, uindex_t& r_count);
bool KwUnicodeTitlecase(KwLocaleRef locale, const unichar_t* units, uindex_t count,
                        unichar_t*& r_units, uindex_t& r_count);
// Every code point to its simple upper-case mapping (native strings fold to lower case instead).
bool KwUnicodeFold(const unichar_t* units, uindex_t count, unichar_t*& r_units,
                   uindex_t& r_count);

// Collation.
KwUnicodeCollateOption KwUnicodeCollateOptionFromCompareOption(KwStringOptions option);
bool KwUnicodeCreateCollator(KwLocaleRef locale, KwUnicodeCollateOption options,
                             KwUnicodeCollatorRef& r_collator);
void KwUnicodeDestroyCollator(KwUnicodeCollatorRef collator);
// -1, 0 or 1; 0 also when no collator can be made.
int32_t KwUnicodeCollate(KwLocaleRef locale, KwUnicodeCollateOption options,
                         const unichar_t* left, uindex_t left_length, const unichar_t* right,
                         uindex_t right_length);
bool KwUnicodeCreateSortKey(KwUnicodeCollatorRef collator, const unichar_t* units,
                            uindex_t count, uint8_t*& r_key, uindex_t& r_key_length);
bool KwUnicodeCollateSortKey(KwLocaleRef locale, KwUnicodeCollateOption options,
                             const unichar_t* units, uindex_t count, uint8_t*& r_key,
                             uindex_t& r_key_length);
}
