// Delimited chunk iterators (lines, paragraphs, items) and the position that advance() remembers.
#include "chunk-internal.h"

#include <algorithm>
#include <cstring>

#include "foundation-string-compare.h"
#include "foundation-value.h"
#include "modules.h"
#include "string-compare-internal.h"

namespace {

// Where the last advance() over a whole text stopped, so that asking for chunk i + 1 after chunk i
// continues from there instead of rescanning the text. The text is not retained (a large text must
// die with its last holder): the string module calls KwChunkForgetText when the text dies, is
// thawed in place or is about to be edited, so the memo only ever names the live, unchanged text
// it walked.
struct RememberedPosition {
    KwStringRef text = nullptr;
    KwStringRef delimiter = nullptr;
    KwStringOptions option = kKwStringOptionExact;
    uindex_t chunks_passed = 0;
    uindex_t chunk_start = 0;
    uindex_t chunk_length = 0;
    uindex_t delimiter_length = 0;
    bool exhausted = false;
};

RememberedPosition s_remembered;

void ReleaseRemembered() {
    if (s_remembered.delimiter != nullptr)
        KwValueRelease(s_remembered.delimiter);
    s_remembered = RememberedPosition();
    g_kw_chunk_remembered_text = nullptr;
}

// Whether the memo is of this walk: the same text, delimiter and option.
bool IsRememberedWalk(KwStringRef text, KwStringRef delimiter, KwStringOptions option) {
    const RememberedPosition& memo = s_remembered;
    return memo.text == text && memo.option == option &&
           (memo.delimiter == delimiter ||
            KwStringIsEqualTo(memo.delimiter, delimiter, kKwStringOptionExact));
}

// Where a walk over a whole text now stands, for the next one.
struct WalkPosition {
    uindex_t chunks_passed;
    uindex_t chunk_start;
    uindex_t chunk_length;
    uindex_t delimiter_length;
    bool exhausted;
};

void RememberWalk(bool same_walk, KwStringRef text, KwStringRef delimiter, KwStringOptions option,
                  const WalkPosition& position) {
    RememberedPosition& memo = s_remembered;
    if (!same_walk) {
        ReleaseRemembered();
        memo.text = text;
        g_kw_chunk_remembered_text = text;
        memo.delimiter = static_cast<KwStringRef>(KwValueRetain(delimiter));
        memo.option = option;
    }
    memo.chunks_passed = position.chunks_passed;
    memo.chunk_start = position.chunk_start;
    memo.chunk_length = position.chunk_length;
    memo.delimiter_length = position.delimiter_length;
    memo.exhausted = position.exhausted;
}

} // namespace

const void* g_kw_chunk_remembered_text = nullptr;

void KwChunkForgetText(KwStringRef text) {
    if (s_remembered.text == text)
        ReleaseRemembered();
}

bool KwChunkInitialize() {
    return true;
}

void KwChunkFinalize() {
    ReleaseRemembered();
    KwChunkWalkMemoFinalize();
}

KwDelimitedChunkIterator::KwDelimitedChunkIterator(KwStringRef text, KwTextUnit type,
                                                   KwStringRef delimiter)
    : KwTextChunkIterator(text, type),
      m_delimiter(static_cast<KwStringRef>(KwValueRetain(delimiter))) {
    if (KwStringGetLength(delimiter) == 1 && KwStringGetCharAtIndex(delimiter, 0) < 0x41)
        m_delimiter_char = KwStringGetCharAtIndex(delimiter, 0);
}

KwDelimitedChunkIterator::~KwDelimitedChunkIterator() {
    KwValueRelease(m_delimiter);
}

bool KwDelimitedChunkIterator::next() {
    uindex_t position = m_chunk_start + m_chunk_length;
    if (!m_first)
        position += m_delimiter_length;
    if (position >= m_end)
        return false;
    m_first = false;
    m_chunks_passed += 1;
    m_chunk_start = position;
    KwRange found;
    if (findDelimiter(position, found)) {
        m_chunk_length = found.offset - position;
        m_delimiter_length = found.length;
        m_exhausted = found.offset + found.length == m_end;
    } else {
        m_chunk_length = m_end - position;
        m_exhausted = true;
    }
    return true;
}

bool KwDelimitedChunkIterator::findDelimiter(uindex_t from, KwRange& r_found) {
    if (m_delimiter_char < 0x41) {
        // No case option changes such a character, so this finds what the string search finds.
        uindex_t offset;
        if (!KwStringFirstIndexOfCharInRange(m_text, m_delimiter_char, from, m_end - from,
                                             kKwStringOptionExact, offset))
            return false;
        r_found = {offset, 1};
        return true;
    }
    return KwStringFind(m_text, from, m_end - from, m_delimiter, m_option, &r_found);
}

// Only walks over a whole text are remembered.
bool KwDelimitedChunkIterator::mayRemember() const {
    return m_range_start == 0 && m_end == KwStringGetLength(m_text);
}

bool KwDelimitedChunkIterator::advance(uindex_t count) {
    uindex_t target = m_chunks_passed + count;
    if (target < m_chunks_passed)
        return false; // more chunks than a text can hold
    const RememberedPosition& memo = s_remembered;
    bool remember = mayRemember();
    bool same_walk = remember && IsRememberedWalk(m_text, m_delimiter, m_option);
    if (same_walk && memo.chunks_passed > m_chunks_passed && memo.chunks_passed <= target) {
        m_chunks_passed = memo.chunks_passed;
        m_chunk_start = memo.chunk_start;
        m_chunk_length = memo.chunk_length;
        m_delimiter_length = memo.delimiter_length;
        m_exhausted = memo.exhausted;
        m_first = false;
    }
    while (m_chunks_passed < target)
        if (!next())
            return false;
    if (!remember || m_chunks_passed == 0)
        return true;
    RememberWalk(same_walk, m_text, m_delimiter, m_option,
                 {m_chunks_passed, m_chunk_start, m_chunk_length, m_delimiter_length, m_exhausted});
    return true;
}

// A delimiter, or the range's edge, on both sides of [start, end).
bool KwDelimitedChunkIterator::isDelimitedAt(uindex_t start, uindex_t end) {
    uindex_t shared;
    bool before =
        start == m_range_start || KwStringSharedSuffix(m_text, m_range_start, start - m_range_start,
                                                       m_delimiter, m_option, shared);
    if (!before)
        return false;
    return end >= m_end ||
           KwStringSharedPrefix(m_text, end, m_end - end, m_delimiter, m_option, shared);
}

bool KwDelimitedChunkIterator::findOccurrence(KwStringRef needle, uindex_t from, bool whole,
                                              KwRange& r_found) {
    while (from < m_end && KwStringFind(m_text, from, m_end - from, needle, m_option, &r_found)) {
        if (!whole || isDelimitedAt(r_found.offset, r_found.offset + r_found.length))
            return true;
        from = r_found.offset + 1; // a later occurrence may overlap this one
    }
    return false;
}

uindex_t KwDelimitedChunkIterator::chunkOffset(KwStringRef needle, uindex_t skip,
                                               const uindex_t* limit, bool whole) {
    // The empty needle can only be an empty chunk, which the chunk-by-chunk walk finds.
    if (KwStringIsEmpty(needle))
        return KwTextChunkIterator::chunkOffset(needle, skip, limit, whole);
    if (!advance(skip) || !next())
        return 0;
    KwRange found;
    if (!findOccurrence(needle, m_chunk_start, whole, found))
        return 0;
    uindex_t number = 1 + KwStringCount(m_text, m_chunk_start, found.offset - m_chunk_start,
                                        m_delimiter, m_option);
    if (limit != nullptr && number > *limit)
        return 0;
    return number;
}

bool KwDelimitedChunkIterator::isAmong(KwStringRef needle) {
    if (!KwStringIsEmpty(needle)) {
        // No chunk holds its delimiter, so a needle that does is none of them, even where its
        // occurrence has delimiters on both sides.
        if (KwStringContains(needle, m_delimiter, m_option))
            return false;
        KwRange found;
        return findOccurrence(needle, m_chunk_start + m_chunk_length, true, found);
    }
    // The empty needle is among chunks that include an empty one; a whole empty text, whose walk
    // ends before any chunk is marked the last, counts as holding it too.
    while (next())
        if (m_chunk_length == 0)
            return true;
    return !m_exhausted;
}

namespace {

// Texts up to this length are walked byte by byte by FindInShortText.
constexpr uindex_t kShortTextLength = 256;

// The next delimiter of bytes at or after from, or length.
uindex_t NextNativeDelimiter(const char_t* bytes, uindex_t length, char_t delimiter,
                             uindex_t from) {
    const void* hit = std::memchr(bytes + from, delimiter, length - from);
    return hit != nullptr ? uindex_t(static_cast<const char_t*>(hit) - bytes) : length;
}

// The chunks skip + 1 to skip + count of a short native text, walked as the iterator walks them:
// no chunk in an empty text or after a delimiter that ends it, and a range past the last chunk
// ends with the text. Setting up the iterator and its memo costs more than such a walk, and the
// memo only pays on long texts walked chunk after chunk; a delimiter below "A" (a comma, a tab,
// a return) is the same character under every option.
bool FindInShortText(KwStringSpan span, char_t delimiter, uindex_t skip, uindex_t count,
                     KwRange& r_range) {
    const char_t* bytes = span.Bytes();
    uindex_t length = span.length;
    auto delimiter_from = [&](uindex_t from) {
        return NextNativeDelimiter(bytes, length, delimiter, from);
    };
    uindex_t start = 0;
    for (uindex_t passed = 0; passed <= skip; passed++) {
        if (passed > 0)
            start = delimiter_from(start) + 1;
        if (start >= length)
            return false;
    }
    uindex_t end = start;
    for (uindex_t taken = 0; taken < std::max<uindex_t>(count, 1); taken++) {
        if (taken > 0)
            end += 1;
        if (end >= length) {
            end = length;
            break;
        }
        end = delimiter_from(end);
    }
    r_range = {start, end - start};
    return true;
}

// The same walk over a longer native text, resuming where the memo of the iterators' walks
// stands and leaving it where an iterator's advances would: at chunk skip + 1, or at the last
// chunk of the range when there is one. A position is chunk number passed (from 1), starting at
// start and ending at end, the next delimiter or the text's end.
bool FindInLongNativeText(KwStringRef text, KwStringSpan span, char_t delimiter_char,
                          KwStringRef delimiter, KwStringOptions option, uindex_t skip,
                          uindex_t count, KwRange& r_range) {
    const char_t* bytes = span.Bytes();
    uindex_t length = span.length;
    auto delimiter_from = [&](uindex_t from) {
        return NextNativeDelimiter(bytes, length, delimiter_char, from);
    };
    const RememberedPosition& memo = s_remembered;
    bool same_walk = IsRememberedWalk(text, delimiter, option);
    uindex_t passed = 0, start = 0, end = 0;
    if (same_walk && memo.chunks_passed > 0 && memo.chunks_passed <= skip + 1) {
        passed = memo.chunks_passed;
        start = memo.chunk_start;
        end = start + memo.chunk_length;
    }
    // Steps to chunk number target; false when the text ends first.
    auto walk_to = [&](uindex_t target) {
        for (; passed < target; passed++) {
            uindex_t next = passed == 0 ? 0 : end + 1;
            if (next >= length)
                return false;
            start = next;
            end = delimiter_from(start);
        }
        return true;
    };
    auto remember = [&]() {
        RememberWalk(same_walk, text, delimiter, option,
                     {passed, start, end - start, 1, end + 1 >= length});
        same_walk = true;
    };
    if (!walk_to(skip + 1))
        return false;
    remember();
    uindex_t first = start;
    if (count > 1) {
        if (!walk_to(skip + count)) {
            r_range = {first, length - first};
            return true;
        }
        remember();
    }
    r_range = {first, end - first};
    return true;
}

} // namespace

bool KwTextChunkFindDelimited(KwStringRef text, KwTextUnit type, KwStringRef delimiter,
                              KwStringOptions option, uindex_t skip, uindex_t count,
                              KwRange& r_range) {
    if (skip == UINT32_MAX)
        return false;
    KwStringSpan delimiter_span = KwStringSpanOf(delimiter);
    unichar_t delimiter_unit = delimiter_span.length != 1 ? 0xFFFF
                               : delimiter_span.native
                                   ? delimiter_span.Bytes()[0]
                                   : static_cast<const unichar_t*>(delimiter_span.units)[0];
    if (delimiter_unit < 0x41) {
        KwStringSpan span = KwStringSpanOf(text);
        char_t delimiter_char = char_t(delimiter_unit);
        if (span.native && span.length <= kShortTextLength)
            return FindInShortText(span, delimiter_char, skip, count, r_range);
        if (span.native)
            return FindInLongNativeText(text, span, delimiter_char, delimiter, option, skip, count,
                                        r_range);
    }
    KwDelimitedChunkIterator chunks(text, type, delimiter);
    chunks.restrictToWholeText();
    chunks.setOption(option);
    if (!chunks.advance(skip + 1))
        return false;
    uindex_t start = chunks.chunkStart();
    uindex_t end = KwStringGetLength(text);
    if (count <= 1 || chunks.advance(count - 1))
        end = chunks.chunkStart() + chunks.chunkLength();
    r_range = {start, end - start};
    return true;
}
