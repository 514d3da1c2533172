// Code point filters: a text read as code points after a compare option's folding and
// normalisation, forward or backward, with the unit positions every comparison reports.
#pragma once

#include "foundation-types.h"

// Fold options and normalise options of the Unicode side. Any option above 1 folds case, like the
// native code; 1 and 3 normalise.
inline bool KwUnicodeOptionFolds(KwStringOptions option) {
    return option >= kKwStringOptionCaseless;
}
inline bool KwUnicodeOptionNormalises(KwStringOptions option) {
    return option == kKwStringOptionNormalized || option == kKwStringOptionFolded;
}

// The caseless key of a code point: its simple case folding, except that the Greek mu joins the
// native micro sign (which the native lower-case table keeps as itself), so that native and
// UTF-16 texts that compare equal caselessly also hash alike.
codepoint_t KwUnicodeFoldForCompare(codepoint_t codepoint);
// The UTF-16 units (no surrogates) whose caseless key is the code point, up to the capacity; the
// answer is their whole count, which may exceed it.
uindex_t KwUnicodeUnitsFoldingTo(codepoint_t folded, unichar_t* r_units, uindex_t capacity);

// 32-bit FNV-1a over one 16-bit character, low byte first: the one step of every string hash.
inline hash_t KwUnicodeHashStep(hash_t hash, unichar_t c) {
    hash = (hash ^ (c & 0xFF)) * 0x01000193u;
    return (hash ^ (c >> 8)) * 0x01000193u;
}
constexpr hash_t kKwUnicodeHashSeed = 0x811C9DC5u;

// Under the folded option, that of names and array keys, a text's last unit is added to the
// spread hash of the units before it: keys made in order ("k1", "k2" ... "k10", "k11" ...) hash
// to neighbouring values, so that tables can place them near each other, while texts differing
// anywhere before their last unit hash as far apart as ever.
inline bool KwUnicodeHashKeepsLastApart(KwStringOptions option) {
    return option == kKwStringOptionFolded;
}

inline hash_t KwUnicodeHashWithLast(hash_t hash, unichar_t last) {
    hash ^= hash >> 16;
    hash *= 0x85EBCA6Bu;
    hash ^= hash >> 13;
    hash *= 0xC2B2AE35u;
    hash ^= hash >> 16;
    return hash + last;
}

// The hash of units given one at a time, as the rule above and KwUnicodeHashStep make it.
class KwUnicodeHasher {
  public:
    explicit KwUnicodeHasher(KwStringOptions option)
        : keeps_last_apart_(KwUnicodeHashKeepsLastApart(option)) {}
    void Add(unichar_t unit) {
        if (!keeps_last_apart_) {
            hash_ = KwUnicodeHashStep(hash_, unit);
            return;
        }
        if (has_last_)
            hash_ = KwUnicodeHashStep(hash_, last_);
        last_ = unit;
        has_last_ = true;
    }
    hash_t Finish() const { return has_last_ ? KwUnicodeHashWithLast(hash_, last_) : hash_; }

  private:
    hash_t hash_ = kKwUnicodeHashSeed;
    unichar_t last_ = 0;
    bool has_last_ = false;
    bool keeps_last_apart_;
};

// A filter over a text it does not own. Positions are "covered" unit counts from the end the filter
// starts at (the start of the text forward, its end backward), and never exceed the text's length.
// Under normalisation a segment (a code point and the marks that follow it) is normalised as a
// whole; positions inside it are approximated in source units, and its last code point ends at the
// segment's true end.
class KwCodepointFilter {
public:
    KwCodepointFilter(const void* text, uindex_t length, bool native, KwStringOptions option,
                      bool backward);
    KwCodepointFilter(const KwCodepointFilter&) = delete;
    KwCodepointFilter& operator=(const KwCodepointFilter&) = delete;

    bool HasMore() const { return m_has_current; }
    codepoint_t Current() const { return m_current; }
    void Advance();
    // Remembers the position after the current code point.
    void Mark() { m_marked = m_current_end; }
    uindex_t Marked() const { return m_marked; }
    // The covered position where the current code point starts (the whole length at the end).
    uindex_t CurrentStart() const { return m_has_current ? m_current_start : m_length; }
    // The covered position after the current code point.
    uindex_t CurrentEnd() const { return m_has_current ? m_current_end : m_length; }

private:
    bool ReadSource(codepoint_t& r_codepoint);
    bool NextSegment();
    void YieldFromSegment();

    const void* m_text;
    uindex_t m_length;
    bool m_native;
    bool m_fold;
    bool m_normalise;
    bool m_backward;
    uindex_t m_source_covered = 0; // units of the text read from the source so far

    bool m_has_current = false;
    codepoint_t m_current = 0;
    uindex_t m_current_start = 0;
    uindex_t m_current_end = 0;
    uindex_t m_marked = 0;

    // Normalisation: the current segment in logical order, and a forward look-ahead code point.
    static constexpr uindex_t kSegmentUnits = 256;
    unichar_t m_segment[kSegmentUnits * 3 + 4];
    uindex_t m_segment_length = 0;
    uindex_t m_segment_consumed = 0; // normalised units yielded, in travel order
    uindex_t m_segment_from = 0;     // covered positions of the segment's source units
    uindex_t m_segment_to = 0;
    bool m_has_lookahead = false;
    codepoint_t m_lookahead = 0;
    uindex_t m_lookahead_from = 0;
};
