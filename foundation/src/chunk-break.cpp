// Sentence and true-word chunk iterators over the ranges of the basic locale's break iterators.
#include "chunk-internal.h"
#include "foundation-locale.h"
#include "foundation-memory.h"
#include "foundation-value.h"

KwBreakChunkIterator::~KwBreakChunkIterator() {
    KwMemoryDeleteArray(m_ranges);
}

bool KwBreakChunkIterator::next() {
    if (m_index >= m_count)
        return false;
    m_chunk_start = m_ranges[m_index].offset;
    m_chunk_length = m_ranges[m_index].length;
    m_index += 1;
    m_exhausted = m_index == m_count;
    return true;
}

// A range that cannot be stored is dropped; the iteration goes on without it.
void KwBreakChunkIterator::addRange(uindex_t start, uindex_t length) {
    if (m_count == m_capacity) {
        uindex_t capacity = m_capacity;
        if (!KwMemoryReallocateArray(m_capacity == 0 ? 16 : m_capacity * 2, m_ranges, capacity))
            return;
        m_capacity = capacity;
    }
    m_ranges[m_count++] = {start, length};
}

bool KwBreakChunkIterator::computeRanges() {
    // The break iterator sees only the iterated range; its offsets are shifted back into the text.
    KwStringRef walked = m_text;
    bool whole = m_range_start == 0 && m_end == KwStringGetLength(m_text);
    if (!whole &&
        !KwStringCopySubstring(m_text, m_range_start, m_end - m_range_start, walked))
        return false;
    KwBreakIteratorType kind =
        m_type == kKwTextUnitSentence ? kKwBreakIteratorTypeSentence : kKwBreakIteratorTypeWord;
    KwBreakIteratorRef breaker = nullptr;
    bool ok = KwLocaleGetBreakIterator(kKwBasicLocale, kind, breaker) &&
              KwBreakIteratorSetText(breaker, walked);
    if (ok && m_type == kKwTextUnitSentence) {
        index_t previous = 0;
        for (index_t boundary; (boundary = KwBreakIteratorNext(breaker)) >= 0;
             previous = boundary)
            addRange(m_range_start + uindex_t(previous), uindex_t(boundary - previous));
    } else if (ok) {
        KwRange word{0, 0};
        while (KwBreakIteratorFindNextWord(walked, breaker, word))
            addRange(m_range_start + word.offset, word.length);
    }
    if (breaker != nullptr)
        KwBreakIteratorRelease(breaker);
    if (!whole)
        KwValueRelease(walked);
    return ok;
}
