// Text chunk iterators: the base class's queries and the factory that picks a class per type.
#include "chunk-internal.h"
#include "foundation-error.h"
#include "foundation-string-compare.h"
#include "foundation-value.h"

#include <new>

// Walks a text chunk by chunk through one shared cursor: the start and length of the current chunk
// plus the end of the range. A subclass's next() moves the cursor, and the base queries are loops
// over next(), so they consume the iterator from where it stands instead of starting again. The
// factory picks the subclass for a unit type, restricts it to the range, has the break iterator
// compute its ranges, and hands out the result only when all of that succeeded.
KwTextChunkIterator::KwTextChunkIterator(KwStringRef text, KwTextUnit type)
    : m_text(static_cast<KwStringRef>(KwValueRetain(text))), m_type(type) {}

KwTextChunkIterator::~KwTextChunkIterator() {
    KwValueRelease(m_text);
}

// The range is clamped to the text, so that no chunk ever lies beyond it.
void KwTextChunkIterator::restrictTo(const KwRange* range) {
    uindex_t length = KwStringGetLength(m_text);
    KwRange clamped = range != nullptr ? KwStringClampRange(length, range->offset, range->length)
                                       : KwRange{0, length};
    m_range_start = clamped.offset;
    // The chunk length is left alone here, so the range has to be set before the first step;
    // later, a stale length would shift the next position.
    m_chunk_start = clamped.offset;
    m_end = clamped.offset + clamped.length;
    // Only a range that was passed in and clamps to nothing sets the flag; a null range over an
    // empty text leaves it false.
    m_exhausted = range != nullptr && clamped.length == 0;
}

// Numbers count from 1 after the skipped chunks, and 0 means no match. With a skip of 2, a match
// in the fourth chunk from the cursor answers 2.
uindex_t KwTextChunkIterator::chunkOffset(KwStringRef needle, uindex_t skip, const uindex_t* limit,
                                          bool whole) {
    if (!advance(skip) || !next())
        return 0;
    for (uindex_t number = 1;; number++) {
        bool matches =
            whole ? KwStringSubstringIsEqualTo(m_text, m_chunk_start, m_chunk_length, needle,
                                               m_option)
                  : KwStringSubstringContains(m_text, m_chunk_start, m_chunk_length, needle,
                                              m_option);
        if (matches)
            return number;
        // The step comes before the limit test: with a limit of 3 the cursor already stands on the
        // fourth chunk when the search gives up.
        if (!next() || (limit != nullptr && number + 1 > *limit))
            return 0;
    }
}

uindex_t KwTextChunkIterator::countChunks() {
    uindex_t count = 0;
    while (next())
        count++;
    return count;
}

bool KwTextChunkIterator::isAmong(KwStringRef needle) {
    if (KwStringIsEmpty(needle))
        return false;
    while (next())
        if (KwStringSubstringIsEqualTo(m_text, m_chunk_start, m_chunk_length, needle, m_option))
            return true;
    return false;
}

// Leaves the cursor on the last chunk skipped, so the following next() yields the one after it.
// False means the chunks ran out first.
bool KwTextChunkIterator::advance(uindex_t count) {
    for (; count > 0; count--)
        if (!next())
            return false;
    return true;
}

// A new object of the class, or null with the out-of-memory error pending.
template <typename Iterator, typename... Arguments>
static KwTextChunkIterator* NewIterator(Arguments... arguments) {
    KwTextChunkIterator* iterator = new (std::nothrow) Iterator(arguments...);
    if (iterator == nullptr)
        KwErrorThrowOutOfMemory();
    return iterator;
}

static KwTextChunkIterator* NewDelimitedIterator(KwStringRef text, KwTextUnit type,
                                                 KwStringRef delimiter) {
    // A missing delimiter gives null without raising an error here, unlike a failed allocation in
    // NewIterator().
    if (delimiter == nullptr)
        return nullptr;
    return NewIterator<KwDelimitedChunkIterator>(text, type, delimiter);
}

KwTextChunkIterator* KwTextChunkIteratorCreate(KwStringRef text, const KwRange* range,
                                               KwTextUnit type, KwStringRef line_delimiter,
                                               KwStringRef item_delimiter,
                                               KwStringOptions option) {
    if (text == nullptr)
        return nullptr;
    // One unit per grapheme or per code point: the code units are the chunks.
    if ((type == kKwTextUnitCharacter && KwStringIsTrivial(text)) ||
        (type == kKwTextUnitCodepoint && KwStringIsBasic(text)))
        type = kKwTextUnitCodeunit;

    KwTextChunkIterator* iterator = nullptr;
    switch (type) {
    case kKwTextUnitLine:
        iterator = NewDelimitedIterator(text, type, line_delimiter);
        break;
    case kKwTextUnitItem:
        iterator = NewDelimitedIterator(text, type, item_delimiter);
        break;
    case kKwTextUnitParagraph:
        iterator = NewDelimitedIterator(text, type, KwSTR("\n"));
        break;
    case kKwTextUnitWord:
        if (line_delimiter != nullptr)
            iterator = NewIterator<KwWordChunkIterator>(text, line_delimiter);
        break;
    case kKwTextUnitSentence:
    case kKwTextUnitTrueWord:
        iterator = NewIterator<KwBreakChunkIterator>(text, type);
        break;
    case kKwTextUnitCharacter:
        iterator = NewIterator<KwGraphemeChunkIterator>(text);
        break;
    case kKwTextUnitCodepoint:
        iterator = NewIterator<KwCodepointChunkIterator>(text);
        break;
    case kKwTextUnitCodeunit:
        iterator = NewIterator<KwCodeunitChunkIterator>(text);
        break;
    default:
        return nullptr;
    }
    if (iterator == nullptr)
        return nullptr;
    iterator->restrictTo(range);
    if (type == kKwTextUnitSentence || type == kKwTextUnitTrueWord) {
        // The cast holds because these two types create nothing but a KwBreakChunkIterator. On
        // failure, deleting the iterator also drops its reference to the text.
        if (!static_cast<KwBreakChunkIterator*>(iterator)->computeRanges()) {
            delete iterator;
            return nullptr;
        }
    }
    iterator->m_option = option;
    return iterator;
}
