// String equality, ordering and hashing under a compare option.
#include "string-compare-internal.h"

#include "foundation-unicode-text.h"
#include "unicode-filter.h"

#include <cstring>
#include <utility>

KwStringSpan KwStringSpanOf(KwStringRef string_ref) {
    if (string_ref == nullptr)
        return {nullptr, 0, true};
    const KwStringRecord* string = KwStringResolve(string_ref);
    return {string->chars, string->length, KwStringRecordIsNative(string)};
}

KwStringSpan KwStringSpanOfRange(KwStringRef string_ref, uindex_t start, uindex_t count,
                                 uindex_t& r_start) {
    KwStringSpan span = KwStringSpanOf(string_ref);
    KwRange range = KwStringClampRange(span.length, start, count);
    r_start = range.offset;
    if (span.units != nullptr)
        span.units = static_cast<const char*>(span.units) +
                     size_t(range.offset) * (span.native ? sizeof(char_t) : sizeof(unichar_t));
    span.length = range.length;
    return span;
}

bool KwStringNativeBytesAreEqual(const char_t* left, const char_t* right, uindex_t count,
                                 bool caseless) {
    if (count == 0)
        return true;
    if (!caseless)
        return left == right || std::memcmp(left, right, count) == 0;
    for (uindex_t i = 0; i < count; i++)
        if (left[i] != right[i] &&
            kKwStringNativeLowercase[left[i]] != kKwStringNativeLowercase[right[i]])
            return false;
    return true;
}

// Only the exact option can rule out equality with native text: folding and normalisation turn
// characters without native forms into native ones (U+212A into k, U+212B into A with ring, e and
// a combining acute into e acute). Under it, a unit without a native form settles the question;
// the canBeNative bit alone would not, as edits clear it without looking.
extern "C" bool KwStringCantBeEqualToNative(KwStringRef string_ref, KwStringOptions option) {
    const KwStringRecord* string = KwStringResolve(string_ref);
    if (KwStringRecordCanBeNative(string) || option != kKwStringOptionExact)
        return false;
    const unichar_t* units = KwStringUnicodeChars(string);
    char_t native;
    for (uindex_t i = 0; i < string->length; i++)
        if (!KwStringUnitToNativeChar(units[i], native))
            return true;
    return false;
}

static bool IsEmptyRecord(const KwStringRecord* string) {
    return string == nullptr || string->length == 0;
}

// Exact equality when either side is UTF-16. Decoding UTF-16 to code points is one-to-one, so equal
// code points are equal code units.
static bool UnitsAreEqual(KwStringSpan left, KwStringSpan right) {
    if (left.length != right.length)
        return false;
    if (right.native)
        std::swap(left, right);
    const unichar_t* right_units = static_cast<const unichar_t*>(right.units);
    if (!left.native)
        return std::memcmp(left.units, right_units, left.length * sizeof(unichar_t)) == 0;
    const char_t* left_chars = left.Bytes();
    for (uindex_t i = 0; i < left.length; i++)
        if (KwStringNativeCharToUnit(left_chars[i]) != right_units[i])
            return false;
    return true;
}

// Equality of two spans, the last steps of every equality test.
static bool SpansAreEqual(KwStringSpan left, KwStringSpan right, KwStringOptions option) {
    if (left.native && right.native)
        return left.length == right.length &&
               KwStringNativeBytesAreEqual(left.Bytes(), right.Bytes(), left.length,
                                           KwStringOptionIsCaseless(option));
    if (option == kKwStringOptionExact)
        return UnitsAreEqual(left, right);
    return KwUnicodeCompare(left.units, left.length, left.native, right.units, right.length,
                            right.native, option) == 0;
}

extern "C" bool KwStringIsEqualTo(KwStringRef left_ref, KwStringRef right_ref,
                                  KwStringOptions option) {
    const KwStringRecord* left = left_ref != nullptr ? KwStringResolve(left_ref) : nullptr;
    const KwStringRecord* right = right_ref != nullptr ? KwStringResolve(right_ref) : nullptr;
    if (left == right)
        return true;
    if (IsEmptyRecord(left) || IsEmptyRecord(right))
        return IsEmptyRecord(left) && IsEmptyRecord(right);
    return SpansAreEqual(KwStringSpanOf(left_ref), KwStringSpanOf(right_ref), option);
}

extern "C" bool KwStringSubstringIsEqualTo(KwStringRef string, uindex_t start, uindex_t count,
                                           KwStringRef other, KwStringOptions option) {
    uindex_t offset;
    return SpansAreEqual(KwStringSpanOfRange(string, start, count, offset), KwStringSpanOf(other),
                         option);
}

extern "C" bool KwStringSubstringIsEqualToSubstring(KwStringRef left, uindex_t left_start,
                                                    uindex_t left_count, KwStringRef right,
                                                    uindex_t right_start, uindex_t right_count,
                                                    KwStringOptions option) {
    uindex_t offset;
    return SpansAreEqual(KwStringSpanOfRange(left, left_start, left_count, offset),
                         KwStringSpanOfRange(right, right_start, right_count, offset), option);
}

extern "C" bool KwStringIsEqualToNativeChars(KwStringRef string, const char_t* chars,
                                             uindex_t char_count, KwStringOptions option) {
    KwStringSpan span = KwStringSpanOf(string);
    if (span.length == 0 || char_count == 0)
        return span.length == 0 && char_count == 0;
    return SpansAreEqual(span, {chars, char_count, true}, option);
}

extern "C" bool KwStringIsEqualToCString(KwStringRef string, const char* cstring,
                                         KwStringOptions option) {
    uindex_t length = cstring != nullptr ? uindex_t(std::strlen(cstring)) : 0;
    return KwStringIsEqualToNativeChars(string, reinterpret_cast<const char_t*>(cstring), length,
                                        option);
}

// Native order is byte order of the native set; the length decides a common prefix.
static int32_t CompareNativeBytes(KwStringSpan left, KwStringSpan right, bool caseless) {
    uindex_t common = left.length < right.length ? left.length : right.length;
    const char_t* l = left.Bytes();
    const char_t* r = right.Bytes();
    for (uindex_t i = 0; i < common; i++) {
        char_t a = caseless ? kKwStringNativeLowercase[l[i]] : l[i];
        char_t b = caseless ? kKwStringNativeLowercase[r[i]] : r[i];
        if (a != b)
            return int32_t(a) - int32_t(b);
    }
    return int32_t(left.length) - int32_t(right.length);
}

extern "C" int32_t KwStringCompareTo(KwStringRef left_ref, KwStringRef right_ref,
                                     KwStringOptions option) {
    KwStringSpan left = KwStringSpanOf(left_ref);
    KwStringSpan right = KwStringSpanOf(right_ref);
    if (left.native && right.native)
        return CompareNativeBytes(left, right, KwStringOptionIsCaseless(option));
    return KwUnicodeCompare(left.units, left.length, left.native, right.units, right.length,
                            right.native, option);
}

// Native bytes hash as their Unicode units (lowered first when caseless), so that both forms of a
// text hash alike.
// The hashing of KwUnicodeHasher, without its test of each unit for the last.
hash_t KwStringHashNativeChars(const char_t* chars, uindex_t count, KwStringOptions option) {
    bool caseless = KwStringOptionIsCaseless(option);
    auto unit = [&](uindex_t i) {
        char_t c = caseless ? kKwStringNativeLowercase[chars[i]] : chars[i];
        // Below 0x80 a native character is its own unit; keys are mostly such text.
        return c < 0x80 ? unichar_t(c) : KwStringNativeCharToUnit(c);
    };
    bool keeps_last_apart = KwUnicodeHashKeepsLastApart(option) && count != 0;
    uindex_t hashed = keeps_last_apart ? count - 1 : count;
    hash_t hash = kKwUnicodeHashSeed;
    for (uindex_t i = 0; i < hashed; i++)
        hash = KwUnicodeHashStep(hash, unit(i));
    return keeps_last_apart ? KwUnicodeHashWithLast(hash, unit(hashed)) : hash;
}

extern "C" hash_t KwStringHash(KwStringRef string_ref, KwStringOptions option) {
    const KwStringRecord* string = KwStringResolve(string_ref);
    if (KwStringRecordIsNative(string))
        return KwStringHashNativeChars(KwStringNativeChars(string), string->length, option);
    return KwUnicodeHash(KwStringUnicodeChars(string), string->length, option);
}

extern "C" bool KwStringWildcardMatch(KwStringRef source, uindex_t start, uindex_t count,
                                      KwStringRef pattern_ref, KwStringOptions option) {
    uindex_t offset;
    KwStringSpan text = KwStringSpanOfRange(source, start, count, offset);
    KwStringSpan pattern = KwStringSpanOf(pattern_ref);
    return KwUnicodeWildcardMatch(text.units, text.length, text.native, pattern.units,
                                  pattern.length, pattern.native, option);
}
