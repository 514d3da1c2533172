// String equality and hashing under a compare option.
#include "string-internal.h"

#include <cstring>
#include <utility>

// Only exact comparison is built so far; normalised and caseless comparison join these functions.
static void AssertBuiltOption([[maybe_unused]] KwStringOptions option) {
    assert(option == kKwStringOptionExact && "only exact comparison is built");
}

// True when a string can equal no native text under the option, judged from the cached flags
// alone: a UTF-16 string not marked canBeNative holds a character without a native form, and only
// normalisation can turn such characters into native ones (a letter and its combining mark).
static bool CannotEqualNative(const KwStringRecord* string, KwStringOptions option) {
    if (KwStringRecordCanBeNative(string) || option > kKwStringOptionFolded)
        return false;
    if (option == kKwStringOptionExact || option == kKwStringOptionCaseless)
        return true;
    if (!KwStringHasFlag(string, kKwStringFlagAnalysed))
        return false;
    return KwStringHasFlag(string, kKwStringFlagTrivial) ||
           !KwStringHasFlag(string, kKwStringFlagBasic);
}

static bool IsEmptyRecord(const KwStringRecord* string) {
    return string == nullptr || string->length == 0;
}

// Exact equality when either side is UTF-16. Decoding UTF-16 to code points is one-to-one, so equal
// code points are equal code units.
static bool UnitsAreEqual(const KwStringRecord* left, const KwStringRecord* right) {
    if (left->length != right->length)
        return false;
    if (KwStringRecordIsNative(right))
        std::swap(left, right);
    const unichar_t* right_units = KwStringUnicodeChars(right);
    if (!KwStringRecordIsNative(left))
        return std::memcmp(KwStringUnicodeChars(left), right_units,
                           left->length * sizeof(unichar_t)) == 0;
    const char_t* left_chars = KwStringNativeChars(left);
    for (uindex_t i = 0; i < left->length; i++)
        if (KwStringNativeCharToUnit(left_chars[i]) != right_units[i])
            return false;
    return true;
}

static bool NativeCharsAreEqual(const KwStringRecord* left, const KwStringRecord* right) {
    if (left->length != right->length)
        return false;
    return left->chars == right->chars || std::memcmp(left->chars, right->chars, left->length) == 0;
}

extern "C" bool KwStringIsEqualTo(KwStringRef left_ref, KwStringRef right_ref,
                                  KwStringOptions option) {
    AssertBuiltOption(option);
    const KwStringRecord* left = left_ref != nullptr ? KwStringResolve(left_ref) : nullptr;
    const KwStringRecord* right = right_ref != nullptr ? KwStringResolve(right_ref) : nullptr;
    if (left == right)
        return true;
    if (IsEmptyRecord(left) || IsEmptyRecord(right))
        return IsEmptyRecord(left) && IsEmptyRecord(right);

    bool left_native = KwStringRecordIsNative(left);
    bool right_native = KwStringRecordIsNative(right);
    if ((left_native && !right_native && CannotEqualNative(right, option)) ||
        (right_native && !left_native && CannotEqualNative(left, option)))
        return false;
    if (!left_native || !right_native)
        return UnitsAreEqual(left, right);
    return NativeCharsAreEqual(left, right);
}

// 32-bit FNV-1a over 16-bit characters, low byte first.
static hash_t HashChar(hash_t hash, unichar_t c) {
    hash = (hash ^ (c & 0xFF)) * 0x01000193u;
    return (hash ^ (c >> 8)) * 0x01000193u;
}

constexpr hash_t kHashSeed = 0x811C9DC5u;

// Native bytes hash as their Unicode units, so both forms of a text hash alike.
static hash_t HashNativeChars(const KwStringRecord* string) {
    hash_t hash = kHashSeed;
    const char_t* chars = KwStringNativeChars(string);
    for (uindex_t i = 0; i < string->length; i++)
        hash = HashChar(hash, KwStringNativeCharToUnit(chars[i]));
    return hash;
}

// UTF-16 hashes by code point, each cut to its low 16 bits.
static hash_t HashCodepoints(const KwStringRecord* string) {
    hash_t hash = kHashSeed;
    const unichar_t* units = KwStringUnicodeChars(string);
    for (uindex_t i = 0; i < string->length; i++) {
        codepoint_t codepoint = units[i];
        if (KwStringRecordHasSurrogatePairAt(string, i)) {
            codepoint = KwUnicodeSurrogatesToCodepoint(units[i], units[i + 1]);
            i++;
        }
        hash = HashChar(hash, unichar_t(codepoint & 0xFFFF));
    }
    return hash;
}

extern "C" hash_t KwStringHash(KwStringRef string_ref, KwStringOptions option) {
    AssertBuiltOption(option);
    const KwStringRecord* string = KwStringResolve(string_ref);
    return KwStringRecordIsNative(string) ? HashNativeChars(string) : HashCodepoints(string);
}
