// Option-filtered comparison, prefix and suffix matching, search and hashing over raw texts.
#include "foundation-unicode-text.h"
#include "unicode-filter.h"

#include "foundation-unicode.h"

namespace {

// A text as the exported functions take it.
struct Text {
    // Borrowed from the caller and never freed here; it must outlive every filter built over it.
    const void* units;
    // Counted in characters of the text's own width, not in bytes.
    uindex_t length;
    bool native;

    // The units are one byte wide in a native text and two in UTF-16, so index 3 lies 3 or 6 bytes
    // in.
    const void* At(uindex_t index) const {
        return static_cast<const char*>(units) + size_t(index) * (native ? 1 : 2);
    }
    // A trail surrogate right after a lead one: no code point starts there.
    bool SplitsPairAt(uindex_t index) const {
        // Both ends of the text count as boundaries, so the callers may pass index == length, and
        // neither read below leaves the text.
        if (native || index == 0 || index >= length)
            return false;
        const unichar_t* u = static_cast<const unichar_t*>(units);
        return KwUnicodeIsLeadSurrogate(u[index - 1]) && KwUnicodeIsTrailSurrogate(u[index]);
    }
};

// How far two filters agreed, in units of each text. With backward filters the counts run from the
// end of the text.
struct Covered {
    uindex_t text;
    uindex_t other;
    bool whole_other; // the other text was used up
};

// Walks two filters while their code points agree.
Covered Match(KwCodepointFilter& text, KwCodepointFilter& other) {
    while (text.HasMore() && other.HasMore() && text.Current() == other.Current()) {
        // Both filters are marked while they still stand on the agreeing code point. Marking after
        // Advance would record a position that has not been compared yet.
        text.Mark();
        other.Mark();
        text.Advance();
        other.Advance();
    }
    // An other text with nothing to read is used up at once, so an empty prefix or suffix matches
    // every text with nothing covered.
    return {text.Marked(), other.Marked(), !other.HasMore()};
}

Covered MatchPrefix(Text text, Text prefix, KwStringOptions option) {
    KwCodepointFilter text_filter(text.units, text.length, text.native, option, false);
    KwCodepointFilter prefix_filter(prefix.units, prefix.length, prefix.native, option, false);
    return Match(text_filter, prefix_filter);
}

Covered MatchSuffix(Text text, Text suffix, KwStringOptions option) {
    KwCodepointFilter text_filter(text.units, text.length, text.native, option, true);
    KwCodepointFilter suffix_filter(suffix.units, suffix.length, suffix.native, option, true);
    return Match(text_filter, suffix_filter);
}

// Reads Current without asking HasMore, so callers reject empty needles before they get here.
codepoint_t FirstFiltered(Text text, KwStringOptions option, bool backward) {
    KwCodepointFilter filter(text.units, text.length, text.native, option, backward);
    return filter.Current();
}

// The first (or last) code point equal to the target after folding (no normalisation).
bool IndexOfCodepoint(Text text, codepoint_t codepoint, KwStringOptions option, bool backward,
                      uindex_t& r_offset) {
    // The target is folded once up front and the filter folds the text, so both sides of the
    // comparison below have the same form.
    bool fold = KwUnicodeOptionFolds(option);
    codepoint_t target = fold ? KwUnicodeFoldForCompare(codepoint) : codepoint;
    KwCodepointFilter filter(text.units, text.length, text.native,
                             fold ? kKwStringOptionCaseless : kKwStringOptionExact, backward);
    for (; filter.HasMore(); filter.Advance()) {
        if (filter.Current() == target) {
            // A backward filter counts positions from the end of the text, so the start of the
            // match is the length minus CurrentEnd. For the last 'a' in "abca" that is 4 - 1 = 3.
            r_offset = backward ? text.length - filter.CurrentEnd() : filter.CurrentStart();
            return true;
        }
    }
    return false;
}

// One-unit needles that are whole code points are searched as such.
bool IsSingleCodepointNeedle(Text needle, codepoint_t& r_codepoint) {
    if (needle.length != 1)
        return false;
    r_codepoint = needle.native ? static_cast<const char_t*>(needle.units)[0]
                                : static_cast<const unichar_t*>(needle.units)[0];
    // A native byte from 0x80 up may stand for a different code point, and a unit from 0xD800 up
    // may be a surrogate. Such needles take the general search, as do the units above the
    // surrogates.
    return needle.native ? r_codepoint < 0x80 : r_codepoint < 0xD800;
}

// True when a filter started anywhere in the text reads what one filter over all of it reads from
// there: folding alone works one code point at a time, normalisation by segments.
bool FiltersPointwise(Text text, KwStringOptions option) {
    return text.native || !KwUnicodeOptionNormalises(option);
}

// Whether the whole needle matches from the covered start (forward) or end (backward) on.
bool MatchesAt(Text text, uindex_t at, Text needle, KwStringOptions option, bool backward,
               uindex_t& r_covered) {
    // Forward, the filter sees the text from at to its end; backward, it sees the first at units.
    // With 10 units and at 4 that is the last 6 or the first 4.
    KwCodepointFilter text_filter(backward ? text.units : text.At(at),
                                  backward ? at : text.length - at, text.native, option, backward);
    KwCodepointFilter needle_filter(needle.units, needle.length, needle.native, option, backward);
    Covered covered = Match(text_filter, needle_filter);
    // Written on a failed match too, where it holds the partial agreement; use it only when the
    // result is true.
    r_covered = covered.text;
    return covered.whole_other;
}

// The code units that read as the code point in a UTF-16 text filtered one code point at a time,
// so that the text can be scanned for them unit by unit: false unless the code point is a basic-
// plane character that few units fold to.
struct StartingUnits {
    static constexpr uindex_t kCapacity = 8;
    unichar_t units[kCapacity];
    // Can exceed kCapacity after a failed FindStartingUnits, and then units must not be read
    // through it.
    uindex_t count = 0;

    bool Contain(unichar_t unit) const {
        for (uindex_t i = 0; i < count; i++)
            if (units[i] == unit)
                return true;
        return false;
    }
};

bool FindStartingUnits(Text text, codepoint_t codepoint, KwStringOptions option,
                       StartingUnits& r_units) {
    // Each exclusion is a case where one unit does not settle the code point: native bytes need
    // converting, normalisation can join several units, code points above 0xFFFF take two units,
    // and a surrogate may belong to a pair.
    if (text.native || KwUnicodeOptionNormalises(option) || codepoint > 0xFFFF ||
        (codepoint >= 0xD800 && codepoint <= 0xDFFF))
        return false;
    if (!KwUnicodeOptionFolds(option)) {
        r_units.units[0] = unichar_t(codepoint);
        r_units.count = 1;
        return true;
    }
    r_units.count = KwUnicodeUnitsFoldingTo(codepoint, r_units.units, StartingUnits::kCapacity);
    // The returned count may be larger than the capacity. The set would then be incomplete and the
    // scan would miss matches, so the caller has to use a slower walk.
    return r_units.count <= StartingUnits::kCapacity;
}

// The first start position (every unit, or code point starts only) where the whole needle matches.
// A match is tried only where the text's code point equals the needle's first: UTF-16 text is
// scanned for the few units that fold to it, other text that filters pointwise is read by one
// filter; a needle that starts with a lone trail surrogate may also match inside a pair, which
// only the unit-by-unit walk sees.
bool SearchForward(Text text, Text needle, KwStringOptions option, bool every_unit,
                   KwRange& r_range) {
    // An empty needle is never found, unlike an empty prefix, which KwUnicodeBeginsWith accepts.
    // r_range is written only when a match is found.
    if (text.length == 0 || needle.length == 0)
        return false;
    codepoint_t first = FirstFiltered(needle, option, false);
    uindex_t covered;
    StartingUnits starts;
    if (FindStartingUnits(text, first, option, starts)) {
        const unichar_t* units = static_cast<const unichar_t*>(text.units);
        for (uindex_t i = 0; i < text.length; i++) {
            // The unit test is cheap and comes first, because MatchesAt builds two filters on each
            // call. Searching "Hello" caselessly for "LL" calls it first at index 2, where it
            // covers 2 units and gives the range {2, 2}.
            if (starts.Contain(units[i]) && MatchesAt(text, i, needle, option, false, covered)) {
                r_range = {i, covered};
                return true;
            }
        }
        return false;
    }
    // One filter over the text steps over whole pairs and would never stop at a trail surrogate
    // inside one, so that case is left to the walk below when every unit counts.
    if (FiltersPointwise(text, option) && !(every_unit && KwUnicodeIsTrailSurrogate(first))) {
        for (KwCodepointFilter scan(text.units, text.length, text.native, option, false);
             scan.HasMore(); scan.Advance()) {
            uindex_t i = scan.CurrentStart();
            if (scan.Current() == first && MatchesAt(text, i, needle, option, false, covered)) {
                r_range = {i, covered};
                return true;
            }
        }
        return false;
    }
    // The slowest path: a fresh filter is started at each position, because a normalising filter
    // started in the middle may read differently from one that began at the start of the text.
    for (uindex_t i = 0; i < text.length; i++) {
        // Leaves out positions inside a surrogate pair, unless the caller accepts a match at every
        // unit.
        if (!every_unit && text.SplitsPairAt(i))
            continue;
        KwCodepointFilter text_filter(text.At(i), text.length - i, text.native, option, false);
        if (text_filter.Current() == first && MatchesAt(text, i, needle, option, false, covered)) {
            r_range = {i, covered};
            return true;
        }
    }
    return false;
}

// The last end position where the whole needle matches, walking code point ends backward.
bool SearchBackward(Text text, Text needle, KwStringOptions option, uindex_t& r_offset) {
    if (text.length == 0 || needle.length == 0)
        return false;
    // The needle is read from its end here, so candidates are found by its last code point and
    // MatchesAt then walks towards the front.
    codepoint_t last = FirstFiltered(needle, option, true);
    uindex_t covered;
    StartingUnits ends;
    if (FindStartingUnits(text, last, option, ends)) {
        const unichar_t* units = static_cast<const unichar_t*>(text.units);
        for (uindex_t end = text.length; end > 0; end--) {
            // end is exclusive, so the candidate's last unit is at end - 1.
            if (ends.Contain(units[end - 1]) && MatchesAt(text, end, needle, option, true, covered)) {
                // The match runs from end - covered up to end. For "ab" in "abcab", end 5 and
                // covered 2 give offset 3.
                r_offset = end - covered;
                return true;
            }
        }
        return false;
    }
    if (FiltersPointwise(text, option)) {
        for (KwCodepointFilter scan(text.units, text.length, text.native, option, true);
             scan.HasMore(); scan.Advance()) {
            // The backward scan counts from the end of the text, so its CurrentStart is turned
            // into an exclusive end position: 0 on the first step gives the text length.
            uindex_t end = text.length - scan.CurrentStart();
            if (scan.Current() == last && MatchesAt(text, end, needle, option, true, covered)) {
                r_offset = end - covered;
                return true;
            }
        }
        return false;
    }
    for (uindex_t end = text.length; end > 0; end--) {
        // The full length is never skipped, since SplitsPairAt treats it as a boundary.
        if (text.SplitsPairAt(end))
            continue;
        KwCodepointFilter text_filter(text.units, end, text.native, option, true);
        if (text_filter.Current() == last && MatchesAt(text, end, needle, option, true, covered)) {
            r_offset = end - covered;
            return true;
        }
    }
    return false;
}

} // namespace

// Orders by filtered code point, without regard to locale. The order can differ from that of the
// raw units: U+FF21 sorts before U+1F600, although the lead surrogate D83D is smaller than FF21.
extern "C" int32_t KwUnicodeCompare(const void* left, uindex_t left_length, bool left_native,
                                    const void* right, uindex_t right_length, bool right_native,
                                    KwStringOptions option) {
    KwCodepointFilter left_filter(left, left_length, left_native, option, false);
    KwCodepointFilter right_filter(right, right_length, right_native, option, false);
    for (; left_filter.HasMore() && right_filter.HasMore();
         left_filter.Advance(), right_filter.Advance()) {
        // The result is the difference, not just a sign: 'a' against 'c' gives 97 - 99 = -2.
        // Callers should test only whether it is below, equal to or above zero.
        if (left_filter.Current() != right_filter.Current())
            return int32_t(left_filter.Current()) - int32_t(right_filter.Current());
    }
    // Reached when one text ran out without a difference; the one with code points left is the
    // greater, so "ab" against "abc" gives -1.
    if (left_filter.HasMore())
        return 1;
    return right_filter.HasMore() ? -1 : 0;
}

// r_offset is set only when the code point is found. Of the option only folding matters, as
// IndexOfCodepoint does not normalise.
extern "C" bool KwUnicodeFirstIndexOfChar(const unichar_t* text, uindex_t length,
                                          codepoint_t codepoint, KwStringOptions option,
                                          uindex_t& r_offset) {
    return IndexOfCodepoint({text, length, false}, codepoint, option, false, r_offset);
}

extern "C" bool KwUnicodeLastIndexOfChar(const unichar_t* text, uindex_t length,
                                         codepoint_t codepoint, KwStringOptions option,
                                         uindex_t& r_offset) {
    return IndexOfCodepoint({text, length, false}, codepoint, option, true, r_offset);
}

// The two lengths are reported separately because they can differ: under a normalising option
// U+00E9 is one unit, while 'e' with U+0301 is two.
extern "C" void KwUnicodeSharedPrefix(const void* text, uindex_t length, bool native,
                                      const void* prefix, uindex_t prefix_length,
                                      bool prefix_native, KwStringOptions option,
                                      uindex_t& r_text_length, uindex_t& r_prefix_length) {
    Covered covered = MatchPrefix({text, length, native}, {prefix, prefix_length, prefix_native},
                                  option);
    r_text_length = covered.text;
    r_prefix_length = covered.other;
}

// Both lengths count back from the end, so the shared part of the text starts at length -
// r_text_length.
extern "C" void KwUnicodeSharedSuffix(const void* text, uindex_t length, bool native,
                                      const void* suffix, uindex_t suffix_length,
                                      bool suffix_native, KwStringOptions option,
                                      uindex_t& r_text_length, uindex_t& r_suffix_length) {
    Covered covered = MatchSuffix({text, length, native}, {suffix, suffix_length, suffix_native},
                                  option);
    r_text_length = covered.text;
    r_suffix_length = covered.other;
}

extern "C" bool KwUnicodeBeginsWith(const void* text, uindex_t length, bool native,
                                    const void* prefix, uindex_t prefix_length,
                                    bool prefix_native, KwStringOptions option,
                                    uindex_t* r_length) {
    Covered covered = MatchPrefix({text, length, native}, {prefix, prefix_length, prefix_native},
                                  option);
    // Set on failure as well, where it holds how much of the text agreed before the first
    // difference.
    if (r_length != nullptr)
        *r_length = covered.text;
    return covered.whole_other;
}

extern "C" bool KwUnicodeEndsWith(const void* text, uindex_t length, bool native,
                                  const void* suffix, uindex_t suffix_length, bool suffix_native,
                                  KwStringOptions option, uindex_t* r_length) {
    Covered covered = MatchSuffix({text, length, native}, {suffix, suffix_length, suffix_native},
                                  option);
    // Counted from the end of the text, and set even when the suffix does not match.
    if (r_length != nullptr)
        *r_length = covered.text;
    return covered.whole_other;
}

extern "C" bool KwUnicodeFirstIndexOf(const void* text, uindex_t length, bool native,
                                      const void* needle, uindex_t needle_length,
                                      bool needle_native, KwStringOptions option,
                                      uindex_t& r_offset) {
    codepoint_t single;
    if (IsSingleCodepointNeedle({needle, needle_length, needle_native}, single))
        return IndexOfCodepoint({text, length, native}, single, option, false, r_offset);
    KwRange found;
    // Passing false allows matches only at code point starts, so the offset never falls inside a
    // surrogate pair.
    if (!SearchForward({text, length, native}, {needle, needle_length, needle_native}, option,
                       false, found))
        return false;
    r_offset = found.offset;
    return true;
}

extern "C" bool KwUnicodeLastIndexOf(const void* text, uindex_t length, bool native,
                                     const void* needle, uindex_t needle_length,
                                     bool needle_native, KwStringOptions option,
                                     uindex_t& r_offset) {
    codepoint_t single;
    // The same shortcut as in KwUnicodeFirstIndexOf, read from the end; the offset is still
    // counted from the start of the text.
    if (IsSingleCodepointNeedle({needle, needle_length, needle_native}, single))
        return IndexOfCodepoint({text, length, native}, single, option, true, r_offset);
    return SearchBackward({text, length, native}, {needle, needle_length, needle_native}, option,
                          r_offset);
}

extern "C" bool KwUnicodeContains(const void* text, uindex_t length, bool native,
                                  const void* needle, uindex_t needle_length, bool needle_native,
                                  KwStringOptions option) {
    // Needed only to call the search; its value is dropped.
    uindex_t offset;
    return KwUnicodeFirstIndexOf(text, length, native, needle, needle_length, needle_native,
                                 option, offset);
}

extern "C" bool KwUnicodeFind(const void* text, uindex_t length, bool native, const void* needle,
                              uindex_t needle_length, bool needle_native, KwStringOptions option,
                              KwRange& r_range) {
    // Passing true lets a match begin at every unit, even inside a pair. The range's length is
    // what the match covers in the text, which can differ from needle_length when folding or
    // normalisation changes the number of units.
    return SearchForward({text, length, native}, {needle, needle_length, needle_native}, option,
                         true, r_range);
}

extern "C" hash_t KwUnicodeHash(const unichar_t* text, uindex_t length, KwStringOptions option) {
    hash_t hash = kKwUnicodeHashSeed;
    // Exact texts need no filter, so this path hashes the units directly and has to treat pairs
    // and lone surrogates itself.
    if (option == kKwStringOptionExact) { // code points are the units, a pair's cut to 16 bits
        for (uindex_t i = 0; i < length; i++) {
            codepoint_t codepoint = text[i];
            if (KwUnicodeIsLeadSurrogate(codepoint) && i + 1 < length &&
                KwUnicodeIsTrailSurrogate(text[i + 1])) {
                codepoint = KwUnicodeSurrogatesToCodepoint(text[i], text[i + 1]);
                // Skips the trail unit, so that a pair makes one hash step and not two.
                i++;
            }
            // U+1F600 enters as 0xF600, the same as U+F600 would. Such collisions are allowed, so
            // equal hashes do not prove equal texts.
            hash = KwUnicodeHashStep(hash, unichar_t(codepoint & 0xFFFF));
        }
        return hash;
    }
    KwUnicodeHasher hasher(option);
    // Hashing the filtered code points rather than the units gives texts that read the same under
    // the option the same hash.
    for (KwCodepointFilter filter(text, length, false, option, false); filter.HasMore();
         filter.Advance())
        hasher.Add(unichar_t(filter.Current() & 0xFFFF));
    return hasher.Finish();
}
