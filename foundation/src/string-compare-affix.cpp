// Prefix and suffix tests of strings, whole and shared.
#include "string-compare-internal.h"

#include "foundation-unicode-text.h"

#include <cstring>

namespace {

// The common core of the four whole-affix tests. Two native spans are compared byte by byte; other
// combinations go to the Unicode routines, which take each side in its own form. r_length may be
// null; otherwise it receives the length matched in string, which on the native path equals the
// affix length.
bool BeginsOrEnds(KwStringSpan string, KwStringSpan affix, bool affix_cant_be_native,
                  KwStringOptions option, bool at_end, uindex_t* r_length) {
    if (string.native && affix.native) {
        // Must come before the offset below, whose unsigned subtraction would wrap for a longer
        // affix. For "hello" and the suffix "lo" the comparison starts at 5 - 2 = 3.
        if (affix.length > string.length)
            return false;
        const char_t* at = string.Bytes() + (at_end ? string.length - affix.length : 0);
        if (!KwStringNativeBytesAreEqual(at, affix.Bytes(), affix.length,
                                         KwStringOptionIsCaseless(option)))
            return false;
        if (r_length != nullptr)
            *r_length = affix.length;
        return true;
    }
    // A native string cannot contain an affix that no native text equals under this option, so the
    // Unicode walk is skipped.
    if (string.native && affix_cant_be_native)
        return false;
    return at_end ? KwUnicodeEndsWith(string.units, string.length, string.native, affix.units,
                                      affix.length, affix.native, option, r_length)
                  : KwUnicodeBeginsWith(string.units, string.length, string.native, affix.units,
                                        affix.length, affix.native, option, r_length);
}

// Null is kept away from the check and gives false, which merely means that the shortcut does not
// apply.
bool AffixCantBeNative(KwStringRef affix, KwStringOptions option) {
    return affix != nullptr && KwStringCantBeEqualToNative(affix, option);
}

// Treats the C string as native characters. Null becomes an empty span, because strlen must not be
// called on it.
KwStringSpan CStringSpan(const char* cstring) {
    return {cstring, cstring != nullptr ? uindex_t(std::strlen(cstring)) : 0, true};
}

// Matching bytes from the start (or end) of two native spans.
uindex_t SharedNativeBytes(KwStringSpan string, KwStringSpan other, bool caseless, bool at_end) {
    // The shorter span bounds the loop, so neither index can run off its span. For "foobar" and
    // "bar" from the end, the limit is 3 and all 3 match.
    uindex_t limit = string.length < other.length ? string.length : other.length;
    uindex_t count = 0;
    while (count < limit) {
        char_t a = string.Bytes()[at_end ? string.length - 1 - count : count];
        char_t b = other.Bytes()[at_end ? other.length - 1 - count : count];
        // Equal bytes need no table lookup; the lowercase forms are compared only for differing
        // bytes, and only when case is ignored.
        if (a != b && (!caseless || kKwStringNativeLowercase[a] != kKwStringNativeLowercase[b]))
            break;
        count++;
    }
    return count;
}

// Measures how much of other matches at the start or end of the chosen range, and returns whether
// all of it did. r_length is set even when the result is false: "foobar" against "foobaz" from the
// start gives 5 and false.
bool Shared(KwStringRef string, uindex_t start, uindex_t count, KwStringRef other_ref,
            KwStringOptions option, bool at_end, uindex_t& r_length) {
    uindex_t base;
    KwStringSpan span = KwStringSpanOfRange(string, start, count, base);
    KwStringSpan other = KwStringSpanOf(other_ref);
    if (span.native && other.native) {
        r_length = SharedNativeBytes(span, other, KwStringOptionIsCaseless(option), at_end);
        return r_length == other.length;
    }
    // The two sides can match with different numbers of units, so each gets its own length. The
    // result must be judged by the length used up in other, not by r_length, which counts units of
    // the range.
    uindex_t other_length;
    if (at_end)
        KwUnicodeSharedSuffix(span.units, span.length, span.native, other.units, other.length,
                              other.native, option, r_length, other_length);
    else
        KwUnicodeSharedPrefix(span.units, span.length, span.native, other.units, other.length,
                              other.native, option, r_length, other_length);
    return other_length == other.length;
}

} // namespace

// The prefix is examined for characters without a native equal before the comparison starts, so
// that a native string can be refused early.
extern "C" bool KwStringBeginsWith(KwStringRef string, KwStringRef prefix, KwStringOptions option,
                                   uindex_t* r_length) {
    return BeginsOrEnds(KwStringSpanOf(string), KwStringSpanOf(prefix),
                        AffixCantBeNative(prefix, option), option, false, r_length);
}

extern "C" bool KwStringEndsWith(KwStringRef string, KwStringRef suffix, KwStringOptions option,
                                 uindex_t* r_length) {
    return BeginsOrEnds(KwStringSpanOf(string), KwStringSpanOf(suffix),
                        AffixCantBeNative(suffix, option), option, true, r_length);
}

// A C string is already a native span, so the shortcut flag is simply false.
extern "C" bool KwStringBeginsWithCString(KwStringRef string, const char* prefix,
                                          KwStringOptions option) {
    return BeginsOrEnds(KwStringSpanOf(string), CStringSpan(prefix), false, option, false,
                        nullptr);
}

extern "C" bool KwStringEndsWithCString(KwStringRef string, const char* suffix,
                                        KwStringOptions option) {
    return BeginsOrEnds(KwStringSpanOf(string), CStringSpan(suffix), false, option, true, nullptr);
}

// Matches from the start of the given range, not from the start of the string.
extern "C" bool KwStringSharedPrefix(KwStringRef string, uindex_t start, uindex_t count,
                                     KwStringRef other, KwStringOptions option,
                                     uindex_t& r_length) {
    return Shared(string, start, count, other, option, false, r_length);
}

// Matches backwards from the end of the range, so start and count decide where the comparison
// begins.
extern "C" bool KwStringSharedSuffix(KwStringRef string, uindex_t start, uindex_t count,
                                     KwStringRef other, KwStringOptions option,
                                     uindex_t& r_length) {
    return Shared(string, start, count, other, option, true, r_length);
}
