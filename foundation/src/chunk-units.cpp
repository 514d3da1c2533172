// Chunk iterators over code units, code points and graphemes.
#include "chunk-internal.h"
#include "foundation-string-compare.h"
#include "foundation-string-index.h"

bool KwCodeunitChunkIterator::next() {
    if (!stepPastChunk())
        return false;
    m_chunk_length = 1;
    m_exhausted = m_chunk_start + 1 == m_end;
    return true;
}

// Unit i is at a known place: "char i of x" in a loop costs the same for every i.
bool KwCodeunitChunkIterator::advance(uindex_t count) {
    if (count == 0)
        return true;
    uindex_t position = m_chunk_start + m_chunk_length;
    if (count > m_end - position) {
        m_chunk_start = m_end;
        m_chunk_length = 0;
        return false;
    }
    m_chunk_start = position + count - 1;
    m_chunk_length = 1;
    m_exhausted = m_chunk_start + 1 == m_end;
    return true;
}

// Under a normalising or caseless option a one-unit needle can match a longer run, which is no
// one chunk; the search goes on past it.
bool KwCodeunitChunkIterator::findUnit(KwStringRef needle, uindex_t from, uindex_t count,
                                       bool whole, KwRange& r_found) {
    uindex_t end = from + count;
    while (from < end && KwStringFind(m_text, from, end - from, needle, m_option, &r_found)) {
        if (!whole || r_found.length == 1)
            return true;
        from = r_found.offset + 1;
    }
    return false;
}

// Counted from the unit after the skipped ones, as every other chunk type counts, so that
// characters of a text with one unit per grapheme answer as they would one grapheme at a time.
uindex_t KwCodeunitChunkIterator::chunkOffset(KwStringRef needle, uindex_t skip,
                                              const uindex_t* limit, bool whole) {
    uindex_t position = m_chunk_start + m_chunk_length;
    if (skip >= m_end - position)
        return 0;
    uindex_t from = position + skip;
    uindex_t count = m_end - from;
    if (limit != nullptr && *limit < count)
        count = *limit;
    KwRange found;
    if (!findUnit(needle, from, count, whole, found))
        return 0;
    return found.offset - from + 1;
}

uindex_t KwCodeunitChunkIterator::countChunks() {
    return m_end - (m_chunk_start + m_chunk_length);
}

bool KwCodeunitChunkIterator::isAmong(KwStringRef needle) {
    if (KwStringGetLength(needle) != 1)
        return false;
    uindex_t from = m_chunk_start + m_chunk_length;
    KwRange found;
    return findUnit(needle, from, m_end - from, true, found);
}

// Chunks counted from the start of the text are the mapping's own units; within a range that starts
// elsewhere the chunks are stepped to, as the boundaries there may differ.
bool KwMappedChunkIterator::advance(uindex_t count) {
    if (count == 0 || m_range_start != 0)
        return KwTextChunkIterator::advance(count);
    uindex_t position = m_chunk_start + m_chunk_length;
    KwRange passed; // its offset: the chunks before the position
    if (!KwStringUnmapIndices(m_text, m_unit, position, 0, passed))
        return false;
    uindex_t target = passed.offset + count - 1;
    KwRange chunk;
    if (target < passed.offset || !KwStringMapIndices(m_text, m_unit, target, 1, chunk) ||
        chunk.length == 0 || chunk.offset >= m_end) {
        m_chunk_start = m_end;
        m_chunk_length = 0;
        return false;
    }
    m_chunk_start = chunk.offset;
    m_chunk_length = chunk.offset + chunk.length > m_end ? m_end - chunk.offset : chunk.length;
    m_exhausted = m_chunk_start + m_chunk_length == m_end;
    return true;
}

bool KwCodepointChunkIterator::next() {
    if (!stepPastChunk())
        return false;
    m_chunk_length = KwStringIsValidSurrogatePair(m_text, m_chunk_start) ? 2 : 1;
    if (m_chunk_start + m_chunk_length > m_end) // a pair cut by the range's end
        m_chunk_length = m_end - m_chunk_start;
    m_exhausted = m_chunk_start + m_chunk_length == m_end;
    return true;
}

bool KwGraphemeChunkIterator::next() {
    if (!stepPastChunk())
        return false;
    uindex_t boundary = KwStringNextGraphemeBoundary(m_text, m_chunk_start);
    if (boundary == kKwStringNoGraphemeBoundary || boundary >= m_end) {
        m_chunk_length = m_end - m_chunk_start;
        m_exhausted = true;
    } else {
        m_chunk_length = boundary - m_chunk_start;
    }
    return true;
}
