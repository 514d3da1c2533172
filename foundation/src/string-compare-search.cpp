// Searching strings for strings and characters: contains, index of, find and count.
#include "string-compare-internal.h"

#include "foundation-unicode-text.h"
#include "unicode-filter.h"

#include <cstring>

namespace {

// A native haystack can skip the Unicode search when the needle cannot occur in native text.
bool NeedleCannotOccur(KwStringSpan haystack, KwStringRef needle, KwStringOptions option) {
    // A null needle reads as native, so it stops at the second test and is never resolved. Beyond
    // the exact option the last test answers false, because folding can turn a needle into native
    // text.
    return haystack.native && !KwStringSpanOf(needle).native &&
           KwStringCantBeEqualToNative(needle, option);
}

// Looks for a single match, the first or the last in the clamped range. r_offset is counted from
// the start of the whole string and is written only on success.
bool IndexOfString(KwStringRef string, KwStringRef needle_ref, uindex_t start, uindex_t count,
                   KwStringOptions option, bool backward, uindex_t& r_offset) {
    KwStringSpan needle = KwStringSpanOf(needle_ref);
    // An empty needle is never found, not even in an empty string.
    if (needle.length == 0)
        return false;
    uindex_t base;
    KwStringSpan haystack = KwStringSpanOfRange(string, start, count, base);
    uindex_t offset;
    if (haystack.native && needle.native) {
        if (KwStringNativeSearch(haystack.Bytes(), haystack.length, needle.Bytes(), needle.length,
                                 1, KwStringOptionIsCaseless(option), backward, offset) == 0)
            return false;
    } else {
        // Reached when at least one side is UTF-16.
        if (NeedleCannotOccur(haystack, needle_ref, option))
            return false;
        bool found = backward ? KwUnicodeLastIndexOf(haystack.units, haystack.length,
                                                     haystack.native, needle.units, needle.length,
                                                     needle.native, option, offset)
                              : KwUnicodeFirstIndexOf(haystack.units, haystack.length,
                                                      haystack.native, needle.units,
                                                      needle.length, needle.native, option, offset);
        if (!found)
            return false;
    }
    // Both searches answer relative to the clamped span. Looking for "l" in "hello" from 3 gives
    // base 3 and offset 0, so the answer is 3.
    r_offset = base + offset;
    return true;
}

// The native byte a code point is searched as; caselessly its folded form may be the native one.
bool NativeByteOfCodepoint(codepoint_t codepoint, KwStringOptions option, char_t& r_byte) {
    if (KwStringOptionIsCaseless(option))
        codepoint = KwUnicodeFoldForCompare(codepoint);
    // The limit has to be tested before the cast: U+1006B cut to 16 bits would be 0x006B and pass
    // for "k".
    return codepoint <= 0xFFFF && KwStringUnitToNativeChar(unichar_t(codepoint), r_byte);
}

// A character below "A" has no case and the same byte in native text: a forward search of native
// text for it is a memchr over the string's own bytes, which the delimiter searches of the chunk
// expressions make once per chunk.
bool IndexOfUncasedByte(KwStringRef string, codepoint_t codepoint, uindex_t start, uindex_t count,
                        bool& r_found, uindex_t& r_offset) {
    const KwStringRecord* record = KwStringResolve(string);
    // False hands the search back to the general path and leaves r_found unset.
    if (codepoint >= 0x41 || !KwStringRecordIsNative(record))
        return false;
    KwRange range = KwStringClampRange(record->length, start, count);
    const char_t* from = KwStringNativeChars(record) + range.offset;
    const void* hit = range.length != 0 ? memchr(from, int(codepoint), range.length) : nullptr;
    r_found = hit != nullptr;
    if (r_found)
        r_offset = range.offset + uindex_t(static_cast<const char_t*>(hit) - from);
    return true;
}

// Tries the memchr shortcut first, then searches by the form of the string: UTF-16 goes to the
// Unicode functions, native text to the native kernel with a needle of one byte.
bool IndexOfChar(KwStringRef string, codepoint_t codepoint, uindex_t start, uindex_t count,
                 KwStringOptions option, bool backward, uindex_t& r_offset) {
    bool found;
    // The result says only that the search was done here; whether the character was there is in
    // found.
    if (!backward && IndexOfUncasedByte(string, codepoint, start, count, found, r_offset))
        return found;
    uindex_t base;
    KwStringSpan haystack = KwStringSpanOfRange(string, start, count, base);
    uindex_t offset;
    if (!haystack.native) {
        const unichar_t* units = static_cast<const unichar_t*>(haystack.units);
        bool found =
            backward ? KwUnicodeLastIndexOfChar(units, haystack.length, codepoint, option, offset)
                     : KwUnicodeFirstIndexOfChar(units, haystack.length, codepoint, option, offset);
        if (!found)
            return false;
    } else {
        char_t byte;
        // The order matters: byte is filled by the second test and read by the third. A code point
        // without a native byte cannot occur in native text, so it counts as not found.
        if (haystack.length == 0 || !NativeByteOfCodepoint(codepoint, option, byte) ||
            KwStringNativeSearch(haystack.Bytes(), haystack.length, &byte, 1, 1,
                                 KwStringOptionIsCaseless(option), backward, offset) == 0)
            return false;
    }
    r_offset = base + offset;
    return true;
}

// A one-unit needle below "A" has no case and no marks to combine with: it is searched exactly.
KwStringOptions FindOption(KwStringSpan needle, KwStringOptions option) {
    // Longer needles keep the option even if they start below "A", since their later units may
    // have case or marks.
    if (needle.length != 1)
        return option;
    unichar_t unit = needle.native ? KwStringNativeCharToUnit(needle.Bytes()[0])
                                   : static_cast<const unichar_t*>(needle.units)[0];
    return unit < 0x41 ? kKwStringOptionExact : option;
}

// The first match in a span, relative to it.
bool FindInSpan(KwStringSpan haystack, KwStringSpan needle, KwStringOptions option,
                KwRange& r_found) {
    if (needle.length == 0)
        return false;
    // Native matches are as long as the needle. The Unicode search reports its own length, which
    // may differ when the two sides spell a character with different numbers of units.
    if (haystack.native && needle.native) {
        uindex_t offset;
        if (KwStringNativeSearch(haystack.Bytes(), haystack.length, needle.Bytes(), needle.length,
                                 1, KwStringOptionIsCaseless(option), false, offset) == 0)
            return false;
        r_found = {offset, needle.length};
        return true;
    }
    return KwUnicodeFind(haystack.units, haystack.length, haystack.native, needle.units,
                         needle.length, needle.native, FindOption(needle, option), r_found);
}

// The offset must not exceed the span's length, or the remaining length would wrap; the loop in
// OccurrencesInSpan tests this before each call.
KwStringSpan SpanFrom(KwStringSpan span, uindex_t offset) {
    span.units = static_cast<const char*>(span.units) +
                 size_t(offset) * (span.native ? sizeof(char_t) : sizeof(unichar_t));
    span.length -= offset;
    return span;
}

// Occurrences in a span, never overlapping; n = 0 counts them all. The last one found is relative.
uindex_t OccurrencesInSpan(KwStringSpan haystack, KwStringSpan needle, uindex_t occurrence,
                           KwStringOptions option, KwRange& r_last) {
    if (needle.length == 0)
        return 0;
    if (haystack.native && needle.native) {
        // The native kernel does all the counting in one call, so the loop below serves only spans
        // with a UTF-16 side.
        uindex_t offset = 0;
        uindex_t found =
            KwStringNativeSearch(haystack.Bytes(), haystack.length, needle.Bytes(), needle.length,
                                 occurrence, KwStringOptionIsCaseless(option), false, offset);
        if (found > 0)
            r_last = {offset, needle.length};
        return found;
    }
    uindex_t found = 0;
    uindex_t position = 0;
    KwRange match;
    while (position < haystack.length &&
           FindInSpan(SpanFrom(haystack, position), needle, option, match)) {
        found++;
        // A match is relative to the rest of the span, so position is added. With "," in "a,b,c"
        // the first round finds offset 1 and moves position to 2; the second finds offset 1 again,
        // which is 3 in the span.
        r_last = {position + match.offset, match.length};
        if (found == occurrence)
            break;
        // Moving on by at least one unit keeps a match of zero length from being found for ever.
        position += match.offset + (match.length > 0 ? match.length : 1);
    }
    return found;
}

} // namespace

// Takes an end rather than a count, and end must not be below start, or the difference would wrap.
// With no hit r_last keeps what the caller put there, which KwStringDelimitedOffset relies on for
// its defaults.
uindex_t KwStringFindOccurrences(KwStringRef string, uindex_t start, uindex_t end,
                                 KwStringRef needle_ref, uindex_t occurrence,
                                 KwStringOptions option, KwRange& r_last) {
    uindex_t base;
    KwStringSpan haystack = KwStringSpanOfRange(string, start, end - start, base);
    if (NeedleCannotOccur(haystack, needle_ref, option))
        return 0;
    KwRange last;
    uindex_t found = OccurrencesInSpan(haystack, KwStringSpanOf(needle_ref), occurrence, option,
                                       last);
    // last is set only when something was found, and it is relative to the span until base is
    // added.
    if (found > 0)
        r_last = {base + last.offset, last.length};
    return found;
}

// The largest count stands for "to the end", as the range is clamped to the string.
extern "C" bool KwStringContains(KwStringRef string, KwStringRef needle, KwStringOptions option) {
    return KwStringSubstringContains(string, 0, UINT32_MAX, needle, option);
}

// Stops at the first match and drops its offset.
extern "C" bool KwStringSubstringContains(KwStringRef string, uindex_t start, uindex_t count,
                                          KwStringRef needle, KwStringOptions option) {
    uindex_t offset;
    return IndexOfString(string, needle, start, count, option, false, offset);
}

// The match must lie wholly within the range; one that begins inside and runs past its end is not
// found.
extern "C" bool KwStringFirstIndexOfStringInRange(KwStringRef string, KwStringRef needle,
                                                  uindex_t start, uindex_t count,
                                                  KwStringOptions option, uindex_t& r_offset) {
    return IndexOfString(string, needle, start, count, option, false, r_offset);
}

// Despite its name, after is the first offset tried: "a" in "abca" from 3 is found at 3.
extern "C" bool KwStringFirstIndexOf(KwStringRef string, KwStringRef needle, uindex_t after,
                                     KwStringOptions option, uindex_t& r_offset) {
    return IndexOfString(string, needle, after, UINT32_MAX, option, false, r_offset);
}

// Searches backward from the end of the range, but the offset still counts from the start of the
// string.
extern "C" bool KwStringLastIndexOfStringInRange(KwStringRef string, KwStringRef needle,
                                                 uindex_t start, uindex_t count,
                                                 KwStringOptions option, uindex_t& r_offset) {
    return IndexOfString(string, needle, start, count, option, true, r_offset);
}

// before becomes the length of the searched range, so a match has to end by it, not just begin
// ahead of it: "ab" in "abab" before 3 is found at 0, since the one at 2 ends at 4.
extern "C" bool KwStringLastIndexOf(KwStringRef string, KwStringRef needle, uindex_t before,
                                    KwStringOptions option, uindex_t& r_offset) {
    return IndexOfString(string, needle, 0, before, option, true, r_offset);
}

extern "C" bool KwStringFirstIndexOfCharInRange(KwStringRef string, codepoint_t codepoint,
                                                uindex_t start, uindex_t count,
                                                KwStringOptions option, uindex_t& r_offset) {
    return IndexOfChar(string, codepoint, start, count, option, false, r_offset);
}

// As with strings, the character at after itself can be the answer.
extern "C" bool KwStringFirstIndexOfChar(KwStringRef string, codepoint_t codepoint,
                                         uindex_t after, KwStringOptions option,
                                         uindex_t& r_offset) {
    return IndexOfChar(string, codepoint, after, UINT32_MAX, option, false, r_offset);
}

// The character at before lies outside the searched range, so passing an earlier answer as before
// steps back to the previous match.
extern "C" bool KwStringLastIndexOfChar(KwStringRef string, codepoint_t codepoint,
                                        uindex_t before, KwStringOptions option,
                                        uindex_t& r_offset) {
    return IndexOfChar(string, codepoint, 0, before, option, true, r_offset);
}

// Gives a range, not just an offset, because the match may differ in length from the needle. A
// null r_range turns the call into a plain test.
extern "C" bool KwStringFind(KwStringRef string, uindex_t start, uindex_t count,
                             KwStringRef needle, KwStringOptions option, KwRange* r_range) {
    uindex_t base;
    KwStringSpan haystack = KwStringSpanOfRange(string, start, count, base);
    KwRange found;
    if (NeedleCannotOccur(haystack, needle, option) ||
        !FindInSpan(haystack, KwStringSpanOf(needle), option, found))
        return false;
    if (r_range != nullptr)
        *r_range = {base + found.offset, found.length};
    return true;
}

// Clamping first keeps the end from overflowing when count is as large as UINT32_MAX. Matches do
// not overlap, so "aa" in "aaaa" counts 2.
extern "C" uindex_t KwStringCount(KwStringRef string, uindex_t start, uindex_t count,
                                  KwStringRef needle, KwStringOptions option) {
    KwRange last;
    KwRange range = KwStringClampRange(KwStringSpanOf(string).length, start, count);
    return KwStringFindOccurrences(string, range.offset, range.offset + range.length, needle, 0,
                                   option, last);
}

// Makes the character a needle of one unit in the string's own form, so that both sides of the
// count have the same form.
extern "C" uindex_t KwStringCountChar(KwStringRef string, uindex_t start, uindex_t count,
                                      codepoint_t codepoint, KwStringOptions option) {
    uindex_t base;
    KwStringSpan haystack = KwStringSpanOfRange(string, start, count, base);
    KwRange last;
    if (!haystack.native) {
        unichar_t unit = unichar_t(codepoint & 0xFFFF);
        // The needle span points at a local, which is enough as it is used only during this call.
        return OccurrencesInSpan(haystack, {&unit, 1, false}, 0, option, last);
    }
    char_t byte;
    // A character that has no native byte under the option cannot occur in native text.
    if (!NativeByteOfCodepoint(codepoint, option, byte))
        return 0;
    return OccurrencesInSpan(haystack, {&byte, 1, true}, 0, option, last);
}
