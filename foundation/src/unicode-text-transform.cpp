// Normalisation, case mapping and folding of UTF-16 buffers by ICU.
#include "foundation-memory.h"
#include "foundation-unicode-text.h"
#include "locale-internal.h"

#include <unicode/uchar.h>
#include <unicode/unorm2.h>
#include <unicode/ustring.h>
#include <unicode/utf16.h>

namespace {

// Runs an ICU transformation twice: once to learn the result's length, once into a buffer of that
// length plus a terminating zero. An ICU failure fails without a pending error or partial buffer.
template <typename Transform>
bool TransformIntoNewBuffer(Transform transform, unichar_t*& r_units, uindex_t& r_count) {
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = transform(nullptr, 0, status);
    // The measuring pass is expected to end in U_BUFFER_OVERFLOW_ERROR, which U_FAILURE also
    // counts as a failure, so it has to be let through by name. An empty result overflows nothing
    // and goes on with length 0.
    if (status != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(status))
        return false;
    unichar_t* units;
    // Upper-casing the single unit "ß" measures 2, so 3 units are allocated and the zero lands at
    // index 2.
    if (!KwMemoryNewArray(uindex_t(length) + 1, units))
        return false;
    // ICU functions return at once when handed a failing status, so the overflow left by the first
    // pass must be cleared or the second would write nothing.
    status = U_ZERO_ERROR;
    transform(reinterpret_cast<UChar*>(units), length + 1, status);
    if (U_FAILURE(status)) {
        KwMemoryDeleteArray(units);
        return false;
    }
    units[length] = 0;
    // The results are assigned only here, so a failure leaves the caller's variables untouched.
    // The count excludes the zero, and the buffer now belongs to the caller.
    r_units = units;
    r_count = uindex_t(length);
    return true;
}

using NormalizerGetter = const UNormalizer2* (*)(UErrorCode*);

// The getter picks the normal form. It returns a shared instance that ICU owns, so nothing is
// closed here. The lambda runs twice over the same input, which must stay unchanged until this
// returns.
bool Normalize(NormalizerGetter getter, const unichar_t* units, uindex_t count,
               unichar_t*& r_units, uindex_t& r_count) {
    UErrorCode status = U_ZERO_ERROR;
    const UNormalizer2* normalizer = getter(&status);
    if (U_FAILURE(status))
        return false;
    return TransformIntoNewBuffer(
        [&](UChar* into, int32_t capacity, UErrorCode& x_status) {
            return unorm2_normalize(normalizer, reinterpret_cast<const UChar*>(units),
                                    int32_t(count), into, capacity, &x_status);
        },
        r_units, r_count);
}

// Tests the text in place without allocating. False means either that the text is not in the form
// or that ICU failed.
bool IsNormalized(NormalizerGetter getter, const unichar_t* units, uindex_t count) {
    UErrorCode status = U_ZERO_ERROR;
    const UNormalizer2* normalizer = getter(&status);
    if (U_FAILURE(status))
        return false;
    UBool normalized =
        unorm2_isNormalized(normalizer, reinterpret_cast<const UChar*>(units), int32_t(count),
                            &status);
    return U_SUCCESS(status) && normalized;
}

// The name points into the ICU locale object, which must outlive both passes of the transform that
// uses it.
const char* LocaleName(KwLocaleRef locale) {
    return KwLocaleGetICULocale(locale).getName();
}

} // namespace

// Composes canonically: "e" followed by U+0301 goes from 2 units to the single unit U+00E9.
extern "C" bool KwUnicodeNormalizeNFC(const unichar_t* units, uindex_t count, unichar_t*& r_units,
                                      uindex_t& r_count) {
    return Normalize(unorm2_getNFCInstance, units, count, r_units, r_count);
}
// Compatibility forms also replace characters such as the ligature U+FB01, which becomes the two
// letters "fi".
extern "C" bool KwUnicodeNormalizeNFKC(const unichar_t* units, uindex_t count,
                                       unichar_t*& r_units, uindex_t& r_count) {
    return Normalize(unorm2_getNFKCInstance, units, count, r_units, r_count);
}
extern "C" bool KwUnicodeNormalizeNFD(const unichar_t* units, uindex_t count, unichar_t*& r_units,
                                      uindex_t& r_count) {
    return Normalize(unorm2_getNFDInstance, units, count, r_units, r_count);
}
extern "C" bool KwUnicodeNormalizeNFKD(const unichar_t* units, uindex_t count,
                                       unichar_t*& r_units, uindex_t& r_count) {
    return Normalize(unorm2_getNFKDInstance, units, count, r_units, r_count);
}

extern "C" bool KwUnicodeIsNormalizedNFC(const unichar_t* units, uindex_t count) {
    return IsNormalized(unorm2_getNFCInstance, units, count);
}
extern "C" bool KwUnicodeIsNormalizedNFKC(const unichar_t* units, uindex_t count) {
    return IsNormalized(unorm2_getNFKCInstance, units, count);
}
extern "C" bool KwUnicodeIsNormalizedNFD(const unichar_t* units, uindex_t count) {
    return IsNormalized(unorm2_getNFDInstance, units, count);
}
extern "C" bool KwUnicodeIsNormalizedNFKD(const unichar_t* units, uindex_t count) {
    return IsNormalized(unorm2_getNFKDInstance, units, count);
}

// The locale changes the result: "I" becomes "i" in English but dotless U+0131 in Turkish.
extern "C" bool KwUnicodeLowercase(KwLocaleRef locale, const unichar_t* units, uindex_t count,
                                   unichar_t*& r_units, uindex_t& r_count) {
    const char* name = LocaleName(locale);
    return TransformIntoNewBuffer(
        [&](UChar* into, int32_t capacity, UErrorCode& x_status) {
            return u_strToLower(into, capacity, reinterpret_cast<const UChar*>(units),
                                int32_t(count), name, &x_status);
        },
        r_units, r_count);
}

// Uses full mappings, so the result can be longer than the input: "Straße" becomes "STRASSE", 6
// units to 7.
extern "C" bool KwUnicodeUppercase(KwLocaleRef locale, const unichar_t* units, uindex_t count,
                                   unichar_t*& r_units, uindex_t& r_count) {
    const char* name = LocaleName(locale);
    return TransformIntoNewBuffer(
        [&](UChar* into, int32_t capacity, UErrorCode& x_status) {
            return u_strToUpper(into, capacity, reinterpret_cast<const UChar*>(units),
                                int32_t(count), name, &x_status);
        },
        r_units, r_count);
}

extern "C" bool KwUnicodeTitlecase(KwLocaleRef locale, const unichar_t* units, uindex_t count,
                                   unichar_t*& r_units, uindex_t& r_count) {
    const char* name = LocaleName(locale);
    return TransformIntoNewBuffer(
        [&](UChar* into, int32_t capacity, UErrorCode& x_status) {
            // With a null break iterator ICU opens its standard one for the locale. Letters after
            // the first of a word are lowered, so "hELLO wORLD" becomes "Hello World".
            return u_strToTitle(into, capacity, reinterpret_cast<const UChar*>(units),
                                int32_t(count), nullptr, name, &x_status);
        },
        r_units, r_count);
}

// Simple upper-case mappings keep every code point's width in units but for a handful of
// characters outside the basic plane, so the result is built code point by code point.
extern "C" bool KwUnicodeFold(const unichar_t* units, uindex_t count, unichar_t*& r_units,
                              uindex_t& r_count) {
    void* block;
    // Each input unit yields at most one code point, and a code point takes at most two units, so
    // 3 units of input reserve 6 plus the zero. The block isn't shrunk afterwards.
    if (!KwMemoryAllocate((size_t(count) * 2 + 1) * sizeof(unichar_t), block))
        return false;
    unichar_t* folded = static_cast<unichar_t*>(block);
    uindex_t length = 0;
    // There is no step in the loop header because U16_NEXT moves i itself, by two units for a
    // surrogate pair and by one otherwise.
    for (uindex_t i = 0; i < count;) {
        UChar32 codepoint;
        U16_NEXT(units, i, count, codepoint);
        UBool error = false;
        // u_toupper maps one code point to one, without a locale, so "ß" stays as it is, unlike in
        // KwUnicodeUppercase. An unpaired surrogate is also copied through unchanged.
        U16_APPEND(folded, length, count * 2, u_toupper(codepoint), error);
        (void)error; // two units per code point always fit
    }
    folded[length] = 0;
    r_units = folded;
    r_count = length;
    return true;
}
