// Locale-aware collation and sort keys by ICU collators.
#include "foundation-memory.h"
#include "foundation-unicode-text.h"
#include "locale-internal.h"

#include <unicode/ucol.h>

namespace {

// Compares UTF-16 texts in a locale's order and builds binary sort keys, using ICU collators
// behind an opaque reference. KwUnicodeCreateCollator turns the option bits into ICU strength and
// attributes, and the reference it returns must go to KwUnicodeDestroyCollator. The calls that
// take a locale open a collator, use it once and close it again, so a caller with many texts does
// better to keep one collator and call KwUnicodeCreateSortKey with it. No state is shared between
// calls.
UCollator* CollatorOf(KwUnicodeCollatorRef collator) {
    return reinterpret_cast<UCollator*>(collator);
}

// The strengths the option's low four bits may name; any other value keeps the default.
bool StrengthOf(KwUnicodeCollateOption options, UColAttributeValue& r_strength) {
    // Masking first keeps the flag bits for normalisation, numbers and punctuation from disturbing
    // the comparison.
    switch (options & kKwUnicodeCollateOptionStrengthMask) {
    case kKwUnicodeCollateOptionStrengthPrimary:
        r_strength = UCOL_PRIMARY;
        return true;
    case kKwUnicodeCollateOptionStrengthSecondary:
        r_strength = UCOL_SECONDARY;
        return true;
    case kKwUnicodeCollateOptionStrengthTertiary:
        r_strength = UCOL_TERTIARY;
        return true;
    case kKwUnicodeCollateOptionStrengthQuaternary:
        r_strength = UCOL_QUATERNARY;
        return true;
    case kKwUnicodeCollateOptionStrengthIdentical:
        r_strength = UCOL_IDENTICAL;
        return true;
    default:
        return false;
    }
}

// Every attribute is set explicitly to on or off, so a locale's own default for it never shows
// through.
UColAttributeValue Switch(KwUnicodeCollateOption options, KwUnicodeCollateOption flag) {
    return (options & flag) != 0 ? UCOL_ON : UCOL_OFF;
}

} // namespace

extern "C" KwUnicodeCollateOption KwUnicodeCollateOptionFromCompareOption(KwStringOptions option) {
    switch (option) {
    case kKwStringOptionExact:
        return kKwUnicodeCollateOptionStrengthIdentical;
    case kKwStringOptionNormalized:
        return kKwUnicodeCollateOptionStrengthIdentical | kKwUnicodeCollateOptionNormalise;
    case kKwStringOptionCaseless:
        return kKwUnicodeCollateOptionStrengthTertiary;
    default:
        return kKwUnicodeCollateOptionStrengthSecondary | kKwUnicodeCollateOptionNormalise;
    }
}

// On success the caller owns r_collator; on failure it is left untouched and nothing stays open.
extern "C" bool KwUnicodeCreateCollator(KwLocaleRef locale, KwUnicodeCollateOption options,
                                        KwUnicodeCollatorRef& r_collator) {
    UErrorCode status = U_ZERO_ERROR;
    UCollator* collator = ucol_open(KwLocaleGetICULocale(locale).getName(), &status);
    if (U_FAILURE(status)) {
        // ucol_open does nothing when the status already holds a failure, so it must be reset
        // before the second attempt.
        status = U_ZERO_ERROR;
        collator = ucol_open(nullptr, &status); // the default locale
        if (U_FAILURE(status))
            return false;
    }
    UColAttributeValue strength;
    // When the option names no strength, the collator keeps the one its locale gives it.
    if (StrengthOf(options, strength))
        ucol_setStrength(collator, strength);
    // The three calls share one status. After a failure the later ones do nothing, so the single
    // check below covers them all.
    ucol_setAttribute(collator, UCOL_NORMALIZATION_MODE,
                      Switch(options, kKwUnicodeCollateOptionNormalise), &status);
    ucol_setAttribute(collator, UCOL_NUMERIC_COLLATION,
                      Switch(options, kKwUnicodeCollateOptionNumeric), &status);
    // Shifted makes spaces and punctuation count only at quaternary strength or above: at tertiary
    // strength "co-op" equals "coop".
    ucol_setAttribute(collator, UCOL_ALTERNATE_HANDLING,
                      (options & kKwUnicodeCollateOptionIgnorePunctuation) != 0
                          ? UCOL_SHIFTED
                          : UCOL_NON_IGNORABLE,
                      &status);
    if (U_FAILURE(status)) {
        ucol_close(collator);
        return false;
    }
    r_collator = reinterpret_cast<KwUnicodeCollatorRef>(collator);
    return true;
}

extern "C" void KwUnicodeDestroyCollator(KwUnicodeCollatorRef collator) {
    if (collator != nullptr)
        ucol_close(CollatorOf(collator));
}

extern "C" int32_t KwUnicodeCollate(KwLocaleRef locale, KwUnicodeCollateOption options,
                                    const unichar_t* left, uindex_t left_length,
                                    const unichar_t* right, uindex_t right_length) {
    KwUnicodeCollatorRef collator;
    // A collator that cannot be made yields 0, which the caller cannot tell from equal texts.
    if (!KwUnicodeCreateCollator(locale, options, collator))
        return 0;
    UCollationResult result =
        ucol_strcoll(CollatorOf(collator), reinterpret_cast<const UChar*>(left),
                     int32_t(left_length), reinterpret_cast<const UChar*>(right),
                     int32_t(right_length));
    KwUnicodeDestroyCollator(collator);
    return result == UCOL_LESS ? -1 : result == UCOL_GREATER ? 1 : 0;
}

// On success the caller owns the key, an array from KwMemoryNewArray. Keys are ordered by
// comparing their bytes, which is meaningful only between keys made with the same locale and
// options.
extern "C" bool KwUnicodeCreateSortKey(KwUnicodeCollatorRef collator, const unichar_t* units,
                                       uindex_t count, uint8_t*& r_key, uindex_t& r_key_length) {
    const UChar* text = reinterpret_cast<const UChar*>(units);
    // With no buffer ICU only reports the size, which includes the key's terminating zero byte;
    // r_key_length therefore counts that byte too.
    int32_t length = ucol_getSortKey(CollatorOf(collator), text, int32_t(count), nullptr, 0);
    if (length <= 0)
        return false;
    uint8_t* key;
    if (!KwMemoryNewArray(uindex_t(length), key))
        return false;
    ucol_getSortKey(CollatorOf(collator), text, int32_t(count), key, length);
    r_key = key;
    r_key_length = uindex_t(length);
    return true;
}

extern "C" bool KwUnicodeCollateSortKey(KwLocaleRef locale, KwUnicodeCollateOption options,
                                        const unichar_t* units, uindex_t count, uint8_t*& r_key,
                                        uindex_t& r_key_length) {
    KwUnicodeCollatorRef collator;
    if (!KwUnicodeCreateCollator(locale, options, collator))
        return false;
    bool made = KwUnicodeCreateSortKey(collator, units, count, r_key, r_key_length);
    // The key is an array of its own, so it outlives the collator, which is closed whether or not
    // the key was made.
    KwUnicodeDestroyCollator(collator);
    return made;
}
