// Text chunk iterators and the resolvers of the language's 1-based chunk numbers.
#pragma once

#include "foundation-types.h"

// The chunk types of the language.
enum KwTextUnit : uint32_t {
    kKwTextUnitLine = 0,      // between occurrences of the line delimiter
    kKwTextUnitParagraph = 1, // between line feeds, whatever the line delimiter
    kKwTextUnitSentence = 2,  // by the basic locale's sentence break iterator
    kKwTextUnitItem = 3,      // between occurrences of the item delimiter
    kKwTextUnitTrueWord = 4,  // word-break segments holding a letter or digit
    kKwTextUnitWord = 5,      // runs of non-white-space; a quoted run is one word
    kKwTextUnitToken = 6,     // iterated by the script layer itself
    kKwTextUnitCharacter = 7, // graphemes
    kKwTextUnitCodepoint = 8, // a surrogate pair is one chunk
    kKwTextUnitCodeunit = 9,
    kKwTextUnitByte = 10, // byte-range resolvers only
};

// Walks the chunks of one type over a string or a range of it. Before the first next() the
// current chunk is the empty chunk at the range start; each successful next() makes the following
// chunk current, and exhausted marks the last one. The queries (chunkOffset, countChunks, isAmong)
// move the iterator forward: an iterator serves one query. It holds a reference to its text.
class KwTextChunkIterator {
public:
    virtual ~KwTextChunkIterator();

    virtual bool next() = 0;
    // The 1-based number, counted from the chunk reached after skipping skip chunks, of the first
    // chunk that equals (whole) or contains the needle; 0 when the chunks run out or the number
    // passes the limit.
    virtual uindex_t chunkOffset(KwStringRef needle, uindex_t skip, const uindex_t* limit,
                                 bool whole);
    // How many further next() calls succeed.
    virtual uindex_t countChunks();
    // Whether some following chunk equals the needle under the option.
    virtual bool isAmong(KwStringRef needle);
    // Moves count chunks forward, as count next() calls do; false when they run out. Delimited
    // chunks, characters and code points of a whole text resume from where the last advance
    // (or index mapping) over it stopped, so that fetching chunk i, i + 1, ... in turn does not
    // rescan from the start each time.
    virtual bool advance(uindex_t count);

    KwRange chunk() const { return {m_chunk_start, m_chunk_length}; }
    uindex_t chunkStart() const { return m_chunk_start; }
    uindex_t chunkLength() const { return m_chunk_length; }
    bool isExhausted() const { return m_exhausted; }
    KwTextUnit type() const { return m_type; }
    KwStringRef text() const { return m_text; }
    void setOption(KwStringOptions option) { m_option = option; }

protected:
    KwTextChunkIterator(KwStringRef text, KwTextUnit type);
    // Sets the start and end from the optional range and marks an empty range exhausted.
    void restrictTo(const KwRange* range);
    // Moves the start past the current chunk, leaving it empty; false when that is the end.
    bool stepPastChunk() {
        m_chunk_start += m_chunk_length;
        m_chunk_length = 0;
        return m_chunk_start < m_end;
    }

    KwStringRef m_text;
    uindex_t m_chunk_start = 0;
    uindex_t m_chunk_length = 0;
    bool m_exhausted = false;
    uindex_t m_end = 0;
    KwStringOptions m_option = kKwStringOptionFolded; // until the factory sets the caller's
    KwTextUnit m_type;
    uindex_t m_range_start = 0;

    friend KwTextChunkIterator* KwTextChunkIteratorCreate(KwStringRef, const KwRange*, KwTextUnit,
                                                          KwStringRef, KwStringRef,
                                                          KwStringOptions);
};

// A new iterator of the type over the text or the range (start, count) of it, which the caller
// deletes; null for the token and byte types and when memory runs out. Characters of a trivial
// text and code points of a basic text are iterated as code units.
KwTextChunkIterator* KwTextChunkIteratorCreate(KwStringRef text, const KwRange* range,
                                               KwTextUnit type, KwStringRef line_delimiter,
                                               KwStringRef item_delimiter,
                                               KwStringOptions option);

// Chunks skip + 1 to skip + count of a whole text between occurrences of the delimiter (lines,
// paragraphs or items), as an iterator's advance finds them, resuming where the last walk over the
// same unchanged text stopped; without an iterator to make and delete. With fewer chunks than
// that the range runs to the text's end; false when there is no chunk skip + 1.
bool KwTextChunkFindDelimited(KwStringRef text, KwTextUnit type, KwStringRef delimiter,
                              KwStringOptions option, uindex_t skip, uindex_t count,
                              KwRange& r_range);

// The position a caller's own walk over a whole text reached (passed chunks, and the offset
// after them), kept for the next walk of the same kind with the same delimiter and option over
// the same unchanged text, so that chunk i, i + 1, ... in turn costs no rescan. One position is
// kept; it holds no reference to the text and is forgotten when the text dies, is thawed in place
// or is edited. Recall answers it only when it passed at most before chunks.
void KwTextWalkRemember(KwStringRef text, uint32_t kind, KwStringRef delimiter,
                        KwStringOptions option, uindex_t passed, uindex_t position);
bool KwTextWalkRecall(KwStringRef text, uint32_t kind, KwStringRef delimiter,
                      KwStringOptions option, uindex_t before, uindex_t& r_passed,
                      uindex_t& r_position);

// The number of chunks of one kind in a value, or in the sub-range (start, count) of it:
// min(count, total - start), and 0 when start lies past the end.
typedef uindex_t (*KwChunkLengthGetter)(void* context, const KwRange* sub_range);

extern "C" {

// The language's chunk numbers: 1-based, negative ones counting from the end. Each resolver
// answers a 0-based start and count, and fails (leaving no pending error) only under strict
// checking: allowBefore accepts the position before the first chunk, allowAfter the one just past
// the last. Results are relative to the sub-range when one is given.
bool KwChunkResolveRange(bool strict, bool allow_before, bool allow_after, int32_t first,
                         int32_t last, KwChunkLengthGetter length_getter, void* context,
                         const KwRange* sub_range, uindex_t& r_start, uindex_t& r_count);
bool KwChunkResolveIndex(bool strict, bool allow_before, bool allow_after, int32_t index,
                         KwChunkLengthGetter length_getter, void* context,
                         const KwRange* sub_range, uindex_t& r_start, uindex_t& r_count);

// The same over the bytes of a data value, the code units or graphemes of a string (the result in
// graphemes) and the elements of a proper list.
bool KwChunkGetExtentsOfByteChunkByRange(KwDataRef data, const KwRange* sub_range, int32_t first,
                                         int32_t last, bool strict, bool allow_before,
                                         bool allow_after, uindex_t& r_start, uindex_t& r_count);
bool KwChunkGetExtentsOfByteChunkByExpression(KwDataRef data, const KwRange* sub_range,
                                              int32_t index, bool strict, bool allow_before,
                                              bool allow_after, uindex_t& r_start,
                                              uindex_t& r_count);
bool KwChunkGetExtentsOfCodeunitChunkByRange(KwStringRef string, const KwRange* sub_range,
                                             int32_t first, int32_t last, bool strict,
                                             bool allow_before, bool allow_after,
                                             uindex_t& r_start, uindex_t& r_count);
bool KwChunkGetExtentsOfCodeunitChunkByExpression(KwStringRef string, const KwRange* sub_range,
                                                  int32_t index, bool strict, bool allow_before,
                                                  bool allow_after, uindex_t& r_start,
                                                  uindex_t& r_count);
bool KwChunkGetExtentsOfGraphemeChunkByRange(KwStringRef string, const KwRange* sub_range,
                                             int32_t first, int32_t last, bool strict,
                                             bool allow_before, bool allow_after,
                                             uindex_t& r_start, uindex_t& r_count);
bool KwChunkGetExtentsOfGraphemeChunkByExpression(KwStringRef string, const KwRange* sub_range,
                                                  int32_t index, bool strict, bool allow_before,
                                                  bool allow_after, uindex_t& r_start,
                                                  uindex_t& r_count);
bool KwChunkGetExtentsOfElementChunkByRange(KwProperListRef list, const KwRange* sub_range,
                                            int32_t first, int32_t last, bool strict,
                                            bool allow_before, bool allow_after,
                                            uindex_t& r_start, uindex_t& r_count);
bool KwChunkGetExtentsOfElementChunkByExpression(KwProperListRef list, const KwRange* sub_range,
                                                 int32_t index, bool strict, bool allow_before,
                                                 bool allow_after, uindex_t& r_start,
                                                 uindex_t& r_count);
}
