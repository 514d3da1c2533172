// Word chunk iterators: runs of non-white-space, a quoted run counting as one word.
#include "chunk-internal.h"
#include "foundation-string-compare.h"
#include "foundation-unicode.h"
#include "foundation-value.h"

KwWordChunkIterator::KwWordChunkIterator(KwStringRef text, KwStringRef line_delimiter)
    : KwTextChunkIterator(text, kKwTextUnitWord),
      m_line_delimiter(static_cast<KwStringRef>(KwValueRetain(line_delimiter))) {}

KwWordChunkIterator::~KwWordChunkIterator() {
    KwValueRelease(m_line_delimiter);
}

static bool IsWhitespaceAt(KwStringRef text, uindex_t index) {
    return KwUnicodeIsWhitespace(KwStringGetCharAtIndex(text, index));
}

// A quoted word ends just after its closing quote, or just after a line delimiter that comes
// first (an unclosed quote stops at the line's end), or else at the end.
uindex_t KwWordChunkIterator::quotedWordEnd(uindex_t quote) {
    uindex_t after = quote + 1;
    uindex_t closing;
    if (!KwStringFirstIndexOfCharInRange(m_text, u'"', after, m_end - after, kKwStringOptionExact,
                                         closing))
        closing = m_end;
    KwRange delimiter;
    if (KwStringFind(m_text, after, closing - after, m_line_delimiter, m_option, &delimiter))
        return delimiter.offset + delimiter.length;
    return closing < m_end ? closing + 1 : m_end;
}

bool KwWordChunkIterator::next() {
    uindex_t position = m_chunk_start + m_chunk_length;
    while (position < m_end && IsWhitespaceAt(m_text, position))
        position++;
    if (position >= m_end)
        return false;
    uindex_t end;
    if (KwStringGetCharAtIndex(m_text, position) == u'"') {
        end = quotedWordEnd(position);
    } else {
        end = position + 1;
        while (end < m_end && !IsWhitespaceAt(m_text, end))
            end++;
    }
    if (end > m_end) // a chunk never leaves the iterated range
        end = m_end;
    m_chunk_start = position;
    m_chunk_length = end - position;
    m_exhausted = end == m_end;
    return true;
}
