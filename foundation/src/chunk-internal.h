// What the chunk modules share: the sub-range length rule of the chunk-range length getters.
#pragma once

#include "foundation-chunk.h"
#include "foundation-string-index.h"
#include "string-internal.h"

// Lets go of the callers' remembered walk (the library's end).
void KwChunkWalkMemoFinalize();

// The part of a sub-range (start, count) that lies within a total, min(count, total - start): never
// negative, so a start past the end has no chunks rather than a huge count.
inline uindex_t KwChunkSubRangeLength(uindex_t total, const KwRange* sub_range) {
    if (sub_range == nullptr)
        return total;
    return KwStringClampRange(total, sub_range->offset, sub_range->length).length;
}

// Code units, one at a time; advance() and the queries reach a unit without stepping to it.
class KwCodeunitChunkIterator : public KwTextChunkIterator {
public:
    KwCodeunitChunkIterator(KwStringRef text) : KwTextChunkIterator(text, kKwTextUnitCodeunit) {}
    bool next() override;
    uindex_t chunkOffset(KwStringRef needle, uindex_t skip, const uindex_t* limit,
                         bool whole) override;
    uindex_t countChunks() override;
    bool isAmong(KwStringRef needle) override;
    bool advance(uindex_t count) override;

private:
    // The first match of the needle in [from, from + count); with whole matching only a match of
    // exactly one unit, which is what a code-unit chunk can equal.
    bool findUnit(KwStringRef needle, uindex_t from, uindex_t count, bool whole, KwRange& r_found);
};

// Code points or graphemes of a whole text: advance() reaches chunk i through the index mapping,
// which resumes from where its last walk over the text stopped.
class KwMappedChunkIterator : public KwTextChunkIterator {
public:
    bool advance(uindex_t count) override;

protected:
    KwMappedChunkIterator(KwStringRef text, KwTextUnit type, KwCharUnit unit)
        : KwTextChunkIterator(text, type), m_unit(unit) {}

private:
    KwCharUnit m_unit;
};

// Code points: a valid surrogate pair is one chunk.
class KwCodepointChunkIterator : public KwMappedChunkIterator {
public:
    KwCodepointChunkIterator(KwStringRef text)
        : KwMappedChunkIterator(text, kKwTextUnitCodepoint, kKwCharUnitCodepoint) {}
    bool next() override;
};

// Graphemes, by the grapheme-boundary steps of the index mapping.
class KwGraphemeChunkIterator : public KwMappedChunkIterator {
public:
    KwGraphemeChunkIterator(KwStringRef text)
        : KwMappedChunkIterator(text, kKwTextUnitCharacter, kKwCharUnitGrapheme) {}
    bool next() override;
};

// Lines, paragraphs and items: the text between occurrences of a delimiter (retained).
class KwDelimitedChunkIterator : public KwTextChunkIterator {
public:
    KwDelimitedChunkIterator(KwStringRef text, KwTextUnit type, KwStringRef delimiter);
    ~KwDelimitedChunkIterator() override;
    bool next() override;
    uindex_t chunkOffset(KwStringRef needle, uindex_t skip, const uindex_t* limit,
                         bool whole) override;
    bool isAmong(KwStringRef needle) override;
    bool advance(uindex_t count) override;
    // Iterates the whole text (an iterator made without the factory).
    void restrictToWholeText() { restrictTo(nullptr); }

private:
    // The next delimiter from the position to the range's end.
    bool findDelimiter(uindex_t from, KwRange& r_found);
    // The first occurrence of the needle from the position on; with whole matching only one that
    // fills a chunk (delimiters or the range's ends on both sides).
    bool findOccurrence(KwStringRef needle, uindex_t from, bool whole, KwRange& r_found);
    bool isDelimitedAt(uindex_t start, uindex_t end);
    bool mayRemember() const;

    uindex_t m_delimiter_length = 0; // units the last delimiter match consumed
    KwStringRef m_delimiter;
    // A delimiter of one character below "A" (the usual return, comma or tab) has no case: it is
    // searched as a character, far quicker than as a string. Past 0xFFFF: searched as a string.
    codepoint_t m_delimiter_char = 0x110000;
    bool m_first = true;
    uindex_t m_chunks_passed = 0; // successful next() calls so far
};

// Words: runs of non-white-space; a run opened by a double quote reaches its closing quote or
// the next line delimiter (retained), whichever comes first.
class KwWordChunkIterator : public KwTextChunkIterator {
public:
    KwWordChunkIterator(KwStringRef text, KwStringRef line_delimiter);
    ~KwWordChunkIterator() override;
    bool next() override;

private:
    uindex_t quotedWordEnd(uindex_t quote);
    KwStringRef m_line_delimiter;
};

// Sentences and true words: the ranges the basic locale's break iterators give, found when the
// iterator is made.
class KwBreakChunkIterator : public KwTextChunkIterator {
public:
    KwBreakChunkIterator(KwStringRef text, KwTextUnit type) : KwTextChunkIterator(text, type) {}
    ~KwBreakChunkIterator() override;
    bool next() override;
    // Finds the ranges over the iterated range; false when the break iterator cannot be had.
    bool computeRanges();

private:
    void addRange(uindex_t start, uindex_t length);
    KwRange* m_ranges = nullptr;
    uindex_t m_count = 0;
    uindex_t m_capacity = 0;
    uindex_t m_index = 0;
};
