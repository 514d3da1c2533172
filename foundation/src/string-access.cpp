// Reading strings: length, form, characters, the cached facts of the analysis and the cached
// number.
#include "foundation-memory.h"
#include "string-internal.h"

#include <cstring>

// Answers questions about a string by first resolving it to the record that holds its characters,
// which may be in native or UTF-16 form. Facts that need a walk over the text are found once by
// KwStringAnalyse and kept as flags on that record. Most reads leave the string's form alone, but
// the two pointer getters may change it: both can make an indirect string direct, and
// KwStringGetCharPtr also turns native text into UTF-16. Those changes discard or replace cached
// facts, so the order of flag updates matters.
extern "C" uindex_t KwStringGetLength(KwStringRef string) {
    return KwStringResolve(string)->length;
}

// Null counts as empty and is tested first, so the length is never asked of it.
extern "C" bool KwStringIsEmpty(KwStringRef string) {
    return string == nullptr || KwStringGetLength(string) == 0;
}

// The string's own bit: an indirect string is mutable although its target is not.
extern "C" bool KwStringIsMutable(KwStringRef string) {
    return KwStringHasFlag(KwStringRecordOf(string), kKwStringFlagMutable);
}

extern "C" bool KwStringIsNative(KwStringRef string) {
    return KwStringRecordIsNative(KwStringResolve(string));
}

extern "C" bool KwStringCanBeNative(KwStringRef string) {
    return KwStringRecordCanBeNative(KwStringResolve(string));
}

// Tells whether the text is free of surrogate pairs. The analysis skips native strings without
// setting flags for them, so their form has to be tested as well.
extern "C" bool KwStringIsBasic(KwStringRef string) {
    KwStringAnalyse(string);
    const KwStringRecord* record = KwStringResolve(string);
    return KwStringRecordIsNative(record) || KwStringHasFlag(record, kKwStringFlagBasic);
}

// Stronger than basic: there must also be a character boundary between all neighbouring units, so
// that one unit is one character.
extern "C" bool KwStringIsTrivial(KwStringRef string) {
    KwStringAnalyse(string);
    const KwStringRecord* record = KwStringResolve(string);
    return KwStringRecordIsNative(record) || KwStringHasFlag(record, kKwStringFlagTrivial);
}

// Works on the resolved record, so the facts are cached where the characters are. An empty UTF-16
// string skips the loop and gets all three facts.
void KwStringAnalyse(KwStringRef string_ref) {
    KwStringRecord* string = KwStringResolve(string_ref);
    if (KwStringRecordCanBeNative(string) || KwStringHasFlag(string, kKwStringFlagAnalysed))
        return;
    // One walk settles all three facts, so that simple text without native forms (Cyrillic, Greek,
    // CJK) is still known to hold one unit per character; it stops once a pair disproves them all.
    const unichar_t* units = KwStringUnicodeChars(string);
    bool trivial = true, native = true;
    for (uindex_t i = 0; i < string->length; i++) {
        if (KwStringRecordHasSurrogatePairAt(string, i)) {
            // The Analysed flag is set with the facts cleared, which records a negative answer and
            // saves the next walk.
            KwStringClearFlags(string, kKwStringFlagsNativeFacts);
            KwStringSetFlags(string, kKwStringFlagAnalysed);
            return;
        }
        // The terminator after the last unit is a control, so the end is always a boundary.
        if (trivial && !KwUnicodeIsGraphemeClusterBoundary(units[i], units[i + 1]))
            trivial = false;
        char_t native_char;
        if (native && !KwStringUnitToNativeChar(units[i], native_char))
            native = false;
    }
    KwStringClearFlags(string, kKwStringFlagsNativeFacts);
    uint32_t facts = kKwStringFlagBasic;
    // Native counts only along with trivial: text whose units combine into larger characters is
    // merely basic, even if each unit has a native form. Trivial text with a unit that has no
    // native form gets Basic and Trivial.
    if (trivial)
        facts |= native ? kKwStringFlagTrivial | kKwStringFlagCanBeNative : kKwStringFlagTrivial;
    KwStringSetFlags(string, facts | kKwStringFlagAnalysed);
}

// An index past the end gives 0, which cannot be told from a zero unit inside the text; compare
// with the length where that matters.
extern "C" unichar_t KwStringGetCharAtIndex(KwStringRef string_ref, uindex_t index) {
    const KwStringRecord* string = KwStringResolve(string_ref);
    if (index >= string->length)
        return 0;
    if (KwStringRecordIsNative(string))
        return KwStringNativeCharToUnit(KwStringNativeChars(string)[index]);
    return KwStringUnicodeChars(string)[index];
}

extern "C" char_t KwStringGetNativeCharAtIndex(KwStringRef string_ref, uindex_t index) {
    const KwStringRecord* string = KwStringResolve(string_ref);
    if (index >= string->length)
        return 0;
    if (KwStringRecordIsNative(string))
        return KwStringNativeChars(string)[index];
    // A unit without a native form comes back as a question mark, so this read can lose
    // information.
    return KwStringUnitToNativeCharOrQuestionMark(KwStringUnicodeChars(string)[index]);
}

// Joins a pair only when index is at its first half. For the units D83D DE00, index 0 gives
// U+1F600 while index 1 gives the lone unit DE00. Past the end the result is 0.
extern "C" codepoint_t KwStringGetCodepointAtIndex(KwStringRef string_ref, uindex_t index) {
    const KwStringRecord* string = KwStringResolve(string_ref);
    if (KwStringRecordHasSurrogatePairAt(string, index)) {
        const unichar_t* units = KwStringUnicodeChars(string);
        return KwUnicodeSurrogatesToCodepoint(units[index], units[index + 1]);
    }
    return KwStringGetCharAtIndex(string_ref, index);
}

// The range is clamped to the string, so the returned count may be smaller than the one asked for.
// r_chars needs room for that many units, and callers should rely on the count rather than on a
// terminator.
extern "C" uindex_t KwStringGetChars(KwStringRef string_ref, uindex_t start, uindex_t count,
                                     unichar_t* r_chars) {
    const KwStringRecord* string = KwStringResolve(string_ref);
    KwRange range = KwStringClampRange(string->length, start, count);
    if (KwStringRecordIsNative(string))
        KwStringNativeCharsToUnits(KwStringNativeChars(string) + range.offset, range.length,
                                   r_chars);
    else
        std::memcpy(r_chars, KwStringUnicodeChars(string) + range.offset,
                    range.length * sizeof(unichar_t));
    return range.length;
}

extern "C" uindex_t KwStringGetNativeChars(KwStringRef string_ref, uindex_t start, uindex_t count,
                                           char_t* r_chars) {
    const KwStringRecord* string = KwStringResolve(string_ref);
    KwRange range = KwStringClampRange(string->length, start, count);
    if (KwStringRecordIsNative(string))
        std::memcpy(r_chars, KwStringNativeChars(string) + range.offset, range.length);
    else
        KwStringUnitsToNativeCharsOrQuestionMarks(KwStringUnicodeChars(string) + range.offset,
                                                  range.length, r_chars);
    return range.length;
}

// Replaces the native characters of a direct string by UTF-16 units in place. The new block is
// filled before the old one is freed, so a failed allocation leaves the string unchanged. Native
// pointers handed out earlier become invalid.
bool KwStringConvertToUnicode(KwStringRecord* string) {
    assert(KwStringRecordIsNative(string) && !KwStringHasFlag(string, kKwStringFlagIndirect));
    // The room stays the same, so a mutable string keeps its growth headroom.
    uindex_t room = string->capacity != 0 ? string->capacity : string->length;
    void* units;
    if (!KwStringAllocateChars(room, sizeof(unichar_t), units))
        return false;
    KwStringNativeCharsToUnits(KwStringNativeChars(string), string->length,
                               static_cast<unichar_t*>(units));
    KwStringFreeChars(string);
    string->chars = units;
    KwStringClearFlags(string, kKwStringFlagAnalysed | kKwStringFlagHasNumber);
    // Text that came from native characters has all the native facts, so they are set at once and
    // KwStringAnalyse returns early without a walk.
    KwStringSetFlags(string, kKwStringFlagUtf16 | kKwStringFlagsNativeFacts);
    return true;
}

// May change the string: an indirect one is made direct first, because the conversion requires a
// record with its own characters. After a conversion the string stays in UTF-16 form and
// KwStringGetNativeCharPtr returns null for it. Null here means that one of the two steps failed.
extern "C" const unichar_t* KwStringGetCharPtr(KwStringRef string_ref) {
    KwStringRecord* string = KwStringRecordOf(string_ref);
    if (KwStringHasFlag(string, kKwStringFlagIndirect) && !KwStringMakeDirect(string))
        return nullptr;
    if (KwStringRecordIsNative(string) && !KwStringConvertToUnicode(string))
        return nullptr;
    return KwStringUnicodeChars(string);
}

extern "C" const char_t* KwStringGetNativeCharPtr(KwStringRef string_ref) {
    KwStringRecord* string = KwStringRecordOf(string_ref);
    // Tested on the target before anything is changed, so a UTF-16 string is refused without being
    // made direct. Unlike KwStringGetCharPtr, this never converts.
    if (!KwStringRecordIsNative(KwStringResolve(string_ref)))
        return nullptr;
    if (KwStringHasFlag(string, kKwStringFlagIndirect) && !KwStringMakeDirect(string))
        return nullptr;
    return KwStringNativeChars(string);
}

extern "C" bool KwStringSetNumericValue(KwStringRef string_ref, double value) {
    KwStringRecord* string = KwStringRecordOf(string_ref);
    // Mutable strings are refused, since a later edit would leave the number stale. Indirect
    // strings count as mutable, so the number always lands on the record that holds the
    // characters, which is where the getter looks.
    if (KwStringHasFlag(string, kKwStringFlagMutable))
        return false;
    string->numeric_value = value;
    KwStringSetFlags(string, kKwStringFlagHasNumber);
    return true;
}

// Reports only a number stored earlier and never parses the text. False means that nothing is
// cached, not that the text is no number.
extern "C" bool KwStringGetNumericValue(KwStringRef string_ref, double& r_value) {
    const KwStringRecord* string = KwStringResolve(string_ref);
    if (!KwStringHasFlag(string, kKwStringFlagHasNumber))
        return false;
    r_value = string->numeric_value;
    return true;
}

extern "C" bool KwStringIsValidSurrogatePair(KwStringRef string, uindex_t index) {
    return KwStringRecordHasSurrogatePairAt(KwStringResolve(string), index);
}

extern "C" codepoint_t KwStringSurrogatesToCodepoint(unichar_t high, unichar_t low) {
    return KwUnicodeSurrogatesToCodepoint(high, low);
}

// Returns how many units the code point takes: 2 for U+1F600, 1 for U+0041.
extern "C" uindex_t KwStringCodepointToSurrogates(codepoint_t codepoint, unichar_t (&r_units)[2]) {
    return KwUnicodeCodepointToSurrogates(codepoint, r_units) ? 2 : 1;
}

extern "C" bool KwStringCodepointIsWordPart(codepoint_t codepoint) {
    return KwUnicodeIsAlphabetic(codepoint) || KwUnicodeIsDigit(codepoint);
}
