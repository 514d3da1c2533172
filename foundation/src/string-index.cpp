// Index mapping between code units and code points or graphemes, and the grapheme-boundary steps.
#include "foundation-string-index.h"
#include "string-internal.h"

// The record the mapping reads, analysed so that its basic and trivial bits are settled.
static const KwStringRecord* AnalysedRecord(KwStringRef string) {
    KwStringAnalyse(string);
    return KwStringResolve(string);
}

// Text whose characters all have native forms holds no surrogate pair and no multi-unit grapheme.
static bool HasFlagOrIsNative(const KwStringRecord* string, uint32_t flag) {
    return KwStringRecordCanBeNative(string) || KwStringHasFlag(string, flag);
}

static bool IsBasic(const KwStringRecord* string) {
    return HasFlagOrIsNative(string, kKwStringFlagBasic);
}

static bool IsTrivial(const KwStringRecord* string) {
    return HasFlagOrIsNative(string, kKwStringFlagTrivial);
}

static uindex_t CodepointWidthAt(const KwStringRecord* string, uindex_t index) {
    return KwStringRecordHasSurrogatePairAt(string, index) ? 2 : 1;
}

// Reads the code point at the index and moves past it (a UTF-16 record, index < length).
static codepoint_t ReadCodepoint(const KwStringRecord* string, uindex_t& x_index) {
    const unichar_t* units = KwStringUnicodeChars(string);
    if (KwStringRecordHasSurrogatePairAt(string, x_index)) {
        codepoint_t codepoint = KwUnicodeSurrogatesToCodepoint(units[x_index], units[x_index + 1]);
        x_index += 2;
        return codepoint;
    }
    return units[x_index++];
}

// Steps back over the code point that ends at the index (a UTF-16 record, 0 < index <= length).
static codepoint_t ReadCodepointBefore(const KwStringRecord* string, uindex_t& x_index) {
    if (x_index >= 2 && KwStringRecordHasSurrogatePairAt(string, x_index - 2)) {
        x_index -= 2;
        const unichar_t* units = KwStringUnicodeChars(string);
        return KwUnicodeSurrogatesToCodepoint(units[x_index], units[x_index + 1]);
    }
    x_index -= 1;
    return KwStringUnicodeChars(string)[x_index];
}

static uindex_t NextBoundary(const KwStringRecord* string, uindex_t index) {
    if (IsTrivial(string))
        return index + 1;
    if (index >= string->length)
        return kKwStringNoGraphemeBoundary;
    codepoint_t left = ReadCodepoint(string, index);
    while (index < string->length) {
        uindex_t peek = index;
        codepoint_t right = ReadCodepoint(string, peek);
        if (KwUnicodeIsGraphemeClusterBoundary(left, right))
            return index;
        left = right;
        index = peek;
    }
    return kKwStringNoGraphemeBoundary;
}

static uindex_t PreviousBoundary(const KwStringRecord* string, uindex_t index) {
    if (IsTrivial(string))
        return index == 0 ? kKwStringNoGraphemeBoundary : index - 1;
    if (index > string->length)
        index = string->length;
    if (index == 0)
        return kKwStringNoGraphemeBoundary;
    codepoint_t right = ReadCodepointBefore(string, index);
    while (index > 0) {
        uindex_t peek = index;
        codepoint_t left = ReadCodepointBefore(string, peek);
        if (KwUnicodeIsGraphemeClusterBoundary(left, right))
            return index;
        right = left;
        index = peek;
    }
    return kKwStringNoGraphemeBoundary;
}

const void* g_kw_index_remembered_string = nullptr;

namespace {

// Where the last walk over a text that is not one unit per code point or grapheme stopped: the
// unit offset at which code point or grapheme number `index` starts. Walks of the same text resume
// from it, so that stepping through a text one character at a time is linear overall. The memo
// holds no reference: KwStringIndexForget hears of a record that dies, is thawed in place or is
// about to be edited.
struct IndexMemo {
    const KwStringRecord* record = nullptr;
    KwCharUnit unit = kKwCharUnitCodeunit;
    uindex_t index = 0;
    uindex_t offset = 0;
};

IndexMemo s_memo;

void Forget() {
    s_memo = IndexMemo();
    g_kw_index_remembered_string = nullptr;
}

// The nearest known starting point at or before the index (counted in the unit) in the record.
IndexMemo StartFor(const KwStringRecord* string, KwCharUnit unit, uindex_t index) {
    if (s_memo.record == string && s_memo.unit == unit && s_memo.index <= index)
        return s_memo;
    return {string, unit, 0, 0};
}

// The same, for a unit offset.
IndexMemo StartForOffset(const KwStringRecord* string, KwCharUnit unit, uindex_t offset) {
    if (s_memo.record == string && s_memo.unit == unit && s_memo.offset <= offset)
        return s_memo;
    return {string, unit, 0, 0};
}

// The start itself is known without a memo, and remembering it would lose a further position.
void Remember(const KwStringRecord* string, KwCharUnit unit, uindex_t index, uindex_t offset) {
    if (index == 0)
        return;
    s_memo = {string, unit, index, offset};
    g_kw_index_remembered_string = string;
}

} // namespace

void KwStringIndexForget(const KwStringRecord* string) {
    if (s_memo.record == string)
        Forget();
}

extern "C" bool KwStringMapIndices(KwStringRef string, KwCharUnit unit, uindex_t start,
                                   uindex_t count, KwRange& r_range) {
    switch (unit) {
    case kKwCharUnitCodeunit:
        r_range = {start, count};
        return true;
    case kKwCharUnitCodepoint:
        return KwStringMapCodepointIndices(string, start, count, r_range);
    default:
        return KwStringMapGraphemeIndices(string, start, count, r_range);
    }
}

extern "C" bool KwStringUnmapIndices(KwStringRef string, KwCharUnit unit, uindex_t start,
                                     uindex_t count, KwRange& r_range) {
    switch (unit) {
    case kKwCharUnitCodeunit:
        r_range = {start, count};
        return true;
    case kKwCharUnitCodepoint:
        return KwStringUnmapCodepointIndices(string, start, count, r_range);
    default:
        return KwStringUnmapGraphemeIndices(string, start, count, r_range);
    }
}

extern "C" bool KwStringMapCodepointIndices(KwStringRef string_ref, uindex_t start, uindex_t count,
                                            KwRange& r_range) {
    const KwStringRecord* string = AnalysedRecord(string_ref);
    if (IsBasic(string)) {
        r_range = KwStringClampRange(string->length, start, count);
        return true;
    }
    IndexMemo from = StartFor(string, kKwCharUnitCodepoint, start);
    uindex_t unit = from.offset;
    uindex_t skipped = from.index;
    for (; skipped < start && unit < string->length; skipped++)
        unit += CodepointWidthAt(string, unit);
    Remember(string, kKwCharUnitCodepoint, skipped, unit);
    uindex_t end = unit;
    for (uindex_t taken = 0; taken < count && end < string->length; taken++)
        end += CodepointWidthAt(string, end);
    r_range = {unit, end - unit};
    return true;
}

extern "C" bool KwStringUnmapCodepointIndices(KwStringRef string_ref, uindex_t start,
                                              uindex_t count, KwRange& r_range) {
    const KwStringRecord* string = AnalysedRecord(string_ref);
    if (KwStringRecordCanBeNative(string) || IsBasic(string)) {
        r_range = KwStringClampRange(string->length, start, count);
        return true;
    }
    if (start > string->length || count > string->length - start)
        return false;
    IndexMemo from = StartForOffset(string, kKwCharUnitCodepoint, start);
    uindex_t before = from.index, within = 0;
    uindex_t unit = from.offset;
    for (; unit < start; unit += CodepointWidthAt(string, unit))
        before += 1;
    // A pair that straddles start counts before it; the memo needs a code point's own start.
    if (unit == start)
        Remember(string, kKwCharUnitCodepoint, before, unit);
    for (; unit < start + count; unit += CodepointWidthAt(string, unit))
        within += 1;
    r_range = {before, within};
    return true;
}

extern "C" bool KwStringMapGraphemeIndices(KwStringRef string_ref, uindex_t start, uindex_t count,
                                           KwRange& r_range) {
    const KwStringRecord* string = AnalysedRecord(string_ref);
    if (IsTrivial(string)) {
        r_range = KwStringClampRange(string->length, start, count);
        return true;
    }
    IndexMemo from = StartFor(string, kKwCharUnitGrapheme, start);
    uindex_t first = from.offset;
    for (uindex_t skipped = from.index; skipped < start; skipped++) {
        first = NextBoundary(string, first);
        if (first == kKwStringNoGraphemeBoundary) {
            r_range = {string->length, 0};
            return true;
        }
    }
    Remember(string, kKwCharUnitGrapheme, start, first);
    uindex_t end = first;
    for (uindex_t taken = 0; taken < count && end < string->length; taken++) {
        end = NextBoundary(string, end);
        if (end == kKwStringNoGraphemeBoundary)
            end = string->length;
    }
    r_range = {first, end - first};
    return true;
}

extern "C" bool KwStringUnmapGraphemeIndices(KwStringRef string_ref, uindex_t start,
                                             uindex_t count, KwRange& r_range) {
    const KwStringRecord* string = AnalysedRecord(string_ref);
    KwRange units = KwStringClampRange(string->length, start, count);
    if (KwStringRecordCanBeNative(string) || IsTrivial(string)) {
        r_range = units;
        return true;
    }
    // Graphemes are counted where they begin: one that straddles start belongs before it.
    IndexMemo from = StartForOffset(string, kKwCharUnitGrapheme, units.offset);
    uindex_t before = from.index, within = 0;
    uindex_t unit = from.offset;
    auto step = [string](uindex_t at) {
        uindex_t next = NextBoundary(string, at);
        return next == kKwStringNoGraphemeBoundary ? string->length : next;
    };
    for (; unit < units.offset; unit = step(unit))
        before += 1;
    Remember(string, kKwCharUnitGrapheme, before, unit);
    for (uindex_t end = units.offset + units.length; unit < end; unit = step(unit))
        within += 1;
    r_range = {before, within};
    return true;
}

extern "C" bool KwStringIsGraphemeClusterBoundary(KwStringRef string_ref, uindex_t index) {
    const KwStringRecord* string = AnalysedRecord(string_ref);
    if (IsTrivial(string) || index == 0 || index >= string->length)
        return true;
    if (KwStringRecordHasSurrogatePairAt(string, index - 1))
        return false;
    uindex_t before = index, at = index;
    codepoint_t left = ReadCodepointBefore(string, before);
    codepoint_t right = ReadCodepoint(string, at);
    return KwUnicodeIsGraphemeClusterBoundary(left, right);
}

extern "C" uindex_t KwStringNextGraphemeBoundary(KwStringRef string, uindex_t index) {
    return NextBoundary(AnalysedRecord(string), index);
}

extern "C" uindex_t KwStringPreviousGraphemeBoundary(KwStringRef string, uindex_t index) {
    return PreviousBoundary(AnalysedRecord(string), index);
}
