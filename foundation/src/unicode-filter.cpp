// Code point filters over native and UTF-16 texts, with case folding and segment normalisation.
#include "unicode-filter.h"

#include "string-internal.h"

#include <algorithm>
#include <vector>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unorm2.h>
#include <unicode/utf16.h>

codepoint_t KwUnicodeFoldForCompare(codepoint_t codepoint) {
    if (codepoint < 0x80)
        return codepoint >= 'A' && codepoint <= 'Z' ? codepoint + 0x20 : codepoint;
    codepoint_t folded = u_foldCase(UChar32(codepoint), U_FOLD_CASE_DEFAULT);
    return folded == 0x3BC ? 0xB5 : folded; // Greek mu keyed as the native micro sign
}

static const UNormalizer2* NFC() {
    UErrorCode status = U_ZERO_ERROR;
    static const UNormalizer2* s_nfc = unorm2_getNFCInstance(&status);
    return s_nfc;
}

namespace {
// The units whose caseless key differs from themselves, ordered by key: the inverse of the fold
// over the basic plane, made once.
struct FoldedUnit {
    unichar_t key;
    unichar_t unit;
};

const std::vector<FoldedUnit>& UnitsByKey() {
    static const std::vector<FoldedUnit> s_units = [] {
        std::vector<FoldedUnit> units;
        for (codepoint_t c = 0; c <= 0xFFFF; c++) {
            if (c >= 0xD800 && c <= 0xDFFF)
                continue;
            codepoint_t key = KwUnicodeFoldForCompare(c);
            if (key != c && key <= 0xFFFF)
                units.push_back({unichar_t(key), unichar_t(c)});
        }
        std::stable_sort(units.begin(), units.end(),
                         [](FoldedUnit a, FoldedUnit b) { return a.key < b.key; });
        return units;
    }();
    return s_units;
}
} // namespace

uindex_t KwUnicodeUnitsFoldingTo(codepoint_t folded, unichar_t* r_units, uindex_t capacity) {
    uindex_t count = 0;
    auto add = [&](unichar_t unit) {
        if (count < capacity)
            r_units[count] = unit;
        count += 1;
    };
    if (folded > 0xFFFF || (folded >= 0xD800 && folded <= 0xDFFF))
        return 0;
    if (KwUnicodeFoldForCompare(folded) == folded)
        add(unichar_t(folded));
    const std::vector<FoldedUnit>& units = UnitsByKey();
    auto first = std::lower_bound(units.begin(), units.end(), folded,
                                  [](FoldedUnit entry, codepoint_t key) { return entry.key < key; });
    for (auto it = first; it != units.end() && it->key == folded; ++it)
        add(it->unit);
    return count;
}

// A segment of normalisation starts at a base character or white space; marks join the one before,
// and so does any character that composes with what precedes it (conjoining Hangul vowels and
// trailing consonants, some spacing vowel signs), so that a decomposed syllable composes.
static bool StartsSegment(codepoint_t codepoint) {
    if (codepoint >= 0x20 && codepoint < 0x7F)
        return true;
    bool base = u_hasBinaryProperty(UChar32(codepoint), UCHAR_GRAPHEME_BASE) ||
                u_hasBinaryProperty(UChar32(codepoint), UCHAR_WHITE_SPACE);
    const UNormalizer2* nfc = NFC();
    return base && (nfc == nullptr || unorm2_hasBoundaryBefore(nfc, UChar32(codepoint)));
}

KwCodepointFilter::KwCodepointFilter(const void* text, uindex_t length, bool native,
                                     KwStringOptions option, bool backward)
    : m_text(text), m_length(text != nullptr ? length : 0), m_native(native),
      m_fold(KwUnicodeOptionFolds(option)),
      m_normalise(!native && KwUnicodeOptionNormalises(option)), m_backward(backward) {
    Advance();
}

bool KwCodepointFilter::ReadSource(codepoint_t& r_codepoint) {
    if (m_source_covered >= m_length)
        return false;
    if (m_native) {
        uindex_t index = m_backward ? m_length - 1 - m_source_covered : m_source_covered;
        char_t byte = static_cast<const char_t*>(m_text)[index];
        if (m_fold)
            byte = kKwStringNativeLowercase[byte]; // the native table keeps hashes and keys aligned
        r_codepoint = KwStringNativeCharToUnit(byte);
        m_source_covered += 1;
        return true;
    }
    const unichar_t* units = static_cast<const unichar_t*>(m_text);
    uindex_t index = m_backward ? m_length - 1 - m_source_covered : m_source_covered;
    codepoint_t codepoint = units[index];
    uindex_t width = 1;
    if (!m_backward && KwUnicodeIsLeadSurrogate(codepoint) && index + 1 < m_length &&
        KwUnicodeIsTrailSurrogate(units[index + 1])) {
        codepoint = KwUnicodeSurrogatesToCodepoint(units[index], units[index + 1]);
        width = 2;
    } else if (m_backward && KwUnicodeIsTrailSurrogate(codepoint) && index > 0 &&
               KwUnicodeIsLeadSurrogate(units[index - 1])) {
        codepoint = KwUnicodeSurrogatesToCodepoint(units[index - 1], units[index]);
        width = 2;
    }
    m_source_covered += width;
    // Under normalisation the fold waits for the composed segment: folding first would turn a mark
    // such as U+0345 into a base letter that no longer composes.
    r_codepoint = m_fold && !m_normalise ? KwUnicodeFoldForCompare(codepoint) : codepoint;
    return true;
}

// Appends a code point to a unit buffer; false when it does not fit.
static bool AppendCodepoint(unichar_t* buffer, uindex_t& x_length, uindex_t capacity,
                            codepoint_t codepoint) {
    uindex_t width = codepoint > 0xFFFF ? 2 : 1;
    if (x_length + width > capacity)
        return false;
    unichar_t units[2];
    KwUnicodeCodepointToSurrogates(codepoint, units);
    buffer[x_length++] = units[0];
    if (width == 2)
        buffer[x_length++] = units[1];
    return true;
}

// Collects the next segment from the source and normalises it to NFC in place.
bool KwCodepointFilter::NextSegment() {
    unichar_t source[kSegmentUnits + 2];
    uindex_t source_length = 0;
    m_segment_from = m_source_covered;
    if (!m_backward) {
        if (!m_has_lookahead && !ReadSource(m_lookahead))
            return false;
        m_segment_from = m_has_lookahead ? m_lookahead_from : m_segment_from;
        m_has_lookahead = false;
        AppendCodepoint(source, source_length, kSegmentUnits, m_lookahead);
        m_segment_to = m_source_covered;
        codepoint_t next;
        for (;;) {
            uindex_t next_from = m_source_covered;
            if (!ReadSource(next))
                break;
            if (StartsSegment(next) || !AppendCodepoint(source, source_length, kSegmentUnits, next)) {
                m_has_lookahead = true;
                m_lookahead = next;
                m_lookahead_from = next_from;
                break;
            }
            m_segment_to = m_source_covered;
        }
    } else {
        // Backward the segment ends at (and includes) the first base character met.
        unichar_t reversed[kSegmentUnits + 2];
        codepoint_t codepoint;
        while (source_length < kSegmentUnits && ReadSource(codepoint)) {
            unichar_t units[2];
            if (KwUnicodeCodepointToSurrogates(codepoint, units)) {
                reversed[source_length++] = units[1];
                reversed[source_length++] = units[0];
            } else {
                reversed[source_length++] = units[0];
            }
            if (StartsSegment(codepoint))
                break;
        }
        if (source_length == 0)
            return false;
        std::reverse_copy(reversed, reversed + source_length, source);
        m_segment_to = m_source_covered;
    }

    m_segment_consumed = 0;
    const UNormalizer2* nfc = NFC();
    UErrorCode status = U_ZERO_ERROR;
    bool unchanged = nfc == nullptr || (source_length == 1 && source[0] < 0x300) ||
                     unorm2_spanQuickCheckYes(nfc, reinterpret_cast<const UChar*>(source),
                                              int32_t(source_length), &status) ==
                         int32_t(source_length);
    if (!unchanged) {
        status = U_ZERO_ERROR;
        int32_t length = unorm2_normalize(nfc, reinterpret_cast<const UChar*>(source),
                                          int32_t(source_length),
                                          reinterpret_cast<UChar*>(m_segment),
                                          int32_t(std::size(m_segment)), &status);
        if (U_SUCCESS(status)) {
            m_segment_length = uindex_t(length);
            return true;
        }
    }
    std::copy(source, source + source_length, m_segment);
    m_segment_length = source_length;
    return true;
}

// Takes the next code point of the current segment in travel order and sets its positions.
void KwCodepointFilter::YieldFromSegment() {
    uindex_t before = m_segment_consumed;
    uindex_t index = m_backward ? m_segment_length - 1 - before : before;
    codepoint_t codepoint = m_segment[index];
    uindex_t width = 1;
    if (!m_backward && KwUnicodeIsLeadSurrogate(codepoint) && index + 1 < m_segment_length &&
        KwUnicodeIsTrailSurrogate(m_segment[index + 1])) {
        codepoint = KwUnicodeSurrogatesToCodepoint(m_segment[index], m_segment[index + 1]);
        width = 2;
    } else if (m_backward && KwUnicodeIsTrailSurrogate(codepoint) && index > 0 &&
               KwUnicodeIsLeadSurrogate(m_segment[index - 1])) {
        codepoint = KwUnicodeSurrogatesToCodepoint(m_segment[index - 1], m_segment[index]);
        width = 2;
    }
    m_segment_consumed += width;
    uindex_t source_units = m_segment_to - m_segment_from;
    m_current = m_fold ? KwUnicodeFoldForCompare(codepoint) : codepoint;
    m_current_start = m_segment_from + std::min(before, source_units);
    m_current_end = m_segment_consumed == m_segment_length
                        ? m_segment_to
                        : m_segment_from + std::min(m_segment_consumed, source_units);
    m_has_current = true;
}

void KwCodepointFilter::Advance() {
    if (m_normalise) {
        if (m_segment_consumed < m_segment_length || NextSegment()) {
            YieldFromSegment();
            return;
        }
        m_has_current = false;
        return;
    }
    uindex_t start = m_source_covered;
    m_has_current = ReadSource(m_current);
    if (m_has_current) {
        m_current_start = start;
        m_current_end = m_source_covered;
    }
}
