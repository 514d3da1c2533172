// Index mapping between code units and the true words or sentences of a locale's break iterators.
#include "foundation-locale.h"
#include "foundation-string-index.h"
#include "string-internal.h"

namespace {

// A handle on the locale's break iterator of the kind, with the string set as its text.
class BreakWalk {
public:
    ~BreakWalk() {
        if (m_iterator != nullptr)
            KwBreakIteratorRelease(m_iterator);
    }
    bool start(KwLocaleRef locale, KwBreakIteratorType type, KwStringRef string) {
        return KwLocaleGetBreakIterator(locale, type, m_iterator) &&
               KwBreakIteratorSetText(m_iterator, string);
    }
    KwBreakIteratorRef get() const { return m_iterator; }

private:
    KwBreakIteratorRef m_iterator = nullptr;
};

bool RangeIsBeyond(uindex_t length, uindex_t start, uindex_t count) {
    return start > length || count > length - start;
}

// Boundary steps are signed; a count past every boundary of the text is as good as any larger one.
index_t StepCount(uindex_t count, uindex_t length) {
    return index_t(count < length + 1 ? count : length + 1);
}

} // namespace

extern "C" bool KwStringMapTrueWordIndices(KwStringRef string, KwLocaleRef locale, uindex_t start,
                                           uindex_t count, KwRange& r_range) {
    BreakWalk walk;
    if (!walk.start(locale, kKwBreakIteratorTypeWord, string))
        return false;
    uindex_t length = KwStringGetLength(string);
    KwRange word{0, 0};
    for (uindex_t skipped = 0; skipped <= start; skipped++) {
        if (!KwBreakIteratorFindNextWord(string, walk.get(), word)) {
            r_range = {length, 0};
            return true;
        }
    }
    uindex_t first = word.offset;
    uindex_t end = count == 0 ? first : word.offset + word.length;
    for (uindex_t taken = 1; taken < count && KwBreakIteratorFindNextWord(string, walk.get(), word);
         taken++)
        end = word.offset + word.length;
    r_range = {first, end - first};
    return true;
}

// A start at the end of the string counts the words before it like any other start: the result
// is in true words, never the string's length in units.
extern "C" bool KwStringUnmapTrueWordIndices(KwStringRef string, KwLocaleRef locale,
                                             uindex_t start, uindex_t count, KwRange& r_range) {
    if (RangeIsBeyond(KwStringGetLength(string), start, count))
        return false;
    BreakWalk walk;
    if (!walk.start(locale, kKwBreakIteratorTypeWord, string))
        return false;
    // True words are counted where they end: those ending by start, then those ending by the end.
    uindex_t before = 0, within = 0;
    KwRange word{0, 0};
    while (KwBreakIteratorFindNextWord(string, walk.get(), word)) {
        uindex_t end = word.offset + word.length;
        if (end > start + count)
            break;
        (end <= start ? before : within) += 1;
    }
    r_range = {before, within};
    return true;
}

extern "C" bool KwStringMapSentenceIndices(KwStringRef string, KwLocaleRef locale, uindex_t start,
                                           uindex_t count, KwRange& r_range) {
    BreakWalk walk;
    if (!walk.start(locale, kKwBreakIteratorTypeSentence, string))
        return false;
    uindex_t length = KwStringGetLength(string);
    index_t first = start == 0 ? 0 : KwBreakIteratorAdvance(walk.get(), StepCount(start, length));
    if (first < 0) {
        r_range = {length, 0};
        return true;
    }
    index_t end = count == 0 ? first : KwBreakIteratorAdvance(walk.get(), StepCount(count, length));
    uindex_t last = end < 0 ? length : uindex_t(end);
    r_range = {uindex_t(first), last - uindex_t(first)};
    return true;
}

// As for true words, a start at the end of the string gives the number of sentences before it.
extern "C" bool KwStringUnmapSentenceIndices(KwStringRef string, KwLocaleRef locale,
                                             uindex_t start, uindex_t count, KwRange& r_range) {
    if (RangeIsBeyond(KwStringGetLength(string), start, count))
        return false;
    BreakWalk walk;
    if (!walk.start(locale, kKwBreakIteratorTypeSentence, string))
        return false;
    // Sentences are counted where they begin; the walk starts at the boundary at 0.
    uindex_t end = start + count;
    uindex_t before = 0, within = 0;
    for (index_t boundary = 0; boundary >= 0 && uindex_t(boundary) < end;
         boundary = KwBreakIteratorNext(walk.get()))
        (uindex_t(boundary) < start ? before : within) += 1;
    r_range = {before, within};
    return true;
}
