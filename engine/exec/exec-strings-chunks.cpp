// The Strings module's chunk operations: the is-among tests, the chunk offsets, find and replace.
#include "exec/chunk-marking.h"
#include "exec/exec-context.h"
#include "exec/exec-strings-support.h"
#include "exec/exec-strings.h"

namespace {

// One body serves both the plain and the negated test. The != flips the iterator's answer only
// when negated is true: a found candidate gives true != false, so true, for "is among", and true
// != true, so false, for "is not among".
void EvalIsAmong(KwExecContext& ctxt, KwStringRef candidate, KwStringRef container,
                 uint32_t chunk_type, bool negated, bool& r_result) {
    KwTextChunkIterator* iterator = KwChunkCreateTextIterator(ctxt, container, chunk_type);
    if (iterator == nullptr)
        return;
    r_result = iterator->isAmong(candidate) != negated;
    // The iterator belongs to this function once it is created, so it has to be deleted on the way
    // out, after its answer has been read.
    delete iterator;
}

void EvalChunkOffset(KwExecContext& ctxt, KwStringRef needle, KwStringRef haystack, uint32_t skip,
                     uint32_t chunk_type, uint32_t& r_result) {
    KwTextChunkIterator* iterator = KwChunkCreateTextIterator(ctxt, haystack, chunk_type);
    if (iterator == nullptr)
        return;
    // The whole-matches setting of the context goes along as an argument, so the iterator decides
    // between a whole chunk and a part of one. DelimitedOffset has to make that decision itself.
    r_result = iterator->chunkOffset(needle, skip, nullptr, ctxt.getWholeMatches());
    delete iterator;
}

// Lines and items: searched for the needle, not walked chunk by chunk. With whole matches a hit
// inside a longer chunk makes the search go on after that chunk.
uint32_t DelimitedOffset(KwExecContext& ctxt, KwStringRef needle, KwStringRef haystack,
                         KwStringRef delimiter, uint32_t skip) {
    KwStringOptions options = KwStringsOptionsOf(ctxt);
    uindex_t length = KwStringGetLength(haystack);
    uindex_t start = 0;
    uindex_t chunks_before = 0;
    // The skip applies to the first search alone. The original value stays in skip, because the
    // returned number is counted from the chunk after the skipped ones.
    uindex_t skip_now = skip;
    for (;;) {
        uindex_t delimiters;
        KwRange found, before, after;
        if (!KwStringDelimitedOffset(haystack, start, length - start, needle, delimiter, skip_now,
                                     options, &delimiters, &found, &before, &after))
            return 0;
        chunks_before += delimiters;
        uindex_t chunk_start = before.offset + before.length;
        // The hit fills its chunk when it starts right behind the delimiter before it and ends
        // right where the delimiter after it begins.
        bool whole_chunk =
            found.offset == chunk_start && found.offset + found.length == after.offset;
        // Example with whole matches, delimiter "," and no skip: "b" in "ab,b" first hits inside
        // "ab", which is no whole chunk. The search restarts at unit 3 with chunks_before at 1,
        // hits the second item and returns 1 - 0 + 1 = 2.
        if (!ctxt.getWholeMatches() || whole_chunk)
            return chunks_before - skip + 1;
        if (after.length == 0) // the last chunk: nothing further to search
            return 0;
        // A chunk longer than the needle can't be a whole match, so the rest of it is passed over
        // along with its delimiter. That delimiter lies before the new start and the next search
        // won't count it, hence the extra 1.
        start = after.offset + after.length;
        chunks_before += 1;
        skip_now = 0;
    }
}

} // namespace

// Each use defines two functions, the plain and the negated test for one chunk type. The plural is
// pasted into their names, so it must match the declarations in the header.
#define KW_STRINGS_AMONG_PAIR(Chunks, chunk_type)                                                  \
    void KwStringsEvalIsAmongThe##Chunks##Of(KwExecContext& ctxt, KwStringRef candidate,           \
                                             KwStringRef container, bool& r_result) {              \
        EvalIsAmong(ctxt, candidate, container, chunk_type, false, r_result);                      \
    }                                                                                              \
    void KwStringsEvalIsNotAmongThe##Chunks##Of(KwExecContext& ctxt, KwStringRef candidate,        \
                                                KwStringRef container, bool& r_result) {           \
        EvalIsAmong(ctxt, candidate, container, chunk_type, true, r_result);                       \
    }

KW_STRINGS_AMONG_PAIR(Lines, kKwChunkTypeLine)
KW_STRINGS_AMONG_PAIR(Paragraphs, kKwChunkTypeParagraph)
KW_STRINGS_AMONG_PAIR(Sentences, kKwChunkTypeSentence)
KW_STRINGS_AMONG_PAIR(Items, kKwChunkTypeItem)
KW_STRINGS_AMONG_PAIR(Words, kKwChunkTypeWord)
KW_STRINGS_AMONG_PAIR(TrueWords, kKwChunkTypeTrueWord)
KW_STRINGS_AMONG_PAIR(Tokens, kKwChunkTypeToken)
KW_STRINGS_AMONG_PAIR(Chars, kKwChunkTypeChar)
KW_STRINGS_AMONG_PAIR(Codepoints, kKwChunkTypeCodepoint)
KW_STRINGS_AMONG_PAIR(Codeunits, kKwChunkTypeCodeunit)
#undef KW_STRINGS_AMONG_PAIR

void KwStringsEvalIsAmongTheBytesOf(KwExecContext&, KwDataRef candidate, KwDataRef container,
                                    bool& r_result) {
    // An empty candidate is among no data, whatever the container holds. The negated test below is
    // built on this one, so it answers true for an empty candidate.
    r_result = !KwDataIsEmpty(candidate) && KwDataContains(container, candidate);
}

void KwStringsEvalIsNotAmongTheBytesOf(KwExecContext& ctxt, KwDataRef candidate,
                                       KwDataRef container, bool& r_result) {
    KwStringsEvalIsAmongTheBytesOf(ctxt, candidate, container, r_result);
    r_result = !r_result;
}

void KwStringsEvalLineOffset(KwExecContext& ctxt, KwStringRef needle, KwStringRef haystack,
                             uint32_t skip, uint32_t& r_result) {
    r_result = DelimitedOffset(ctxt, needle, haystack, ctxt.getLineDelimiter(), skip);
}

void KwStringsEvalItemOffset(KwExecContext& ctxt, KwStringRef needle, KwStringRef haystack,
                             uint32_t skip, uint32_t& r_result) {
    r_result = DelimitedOffset(ctxt, needle, haystack, ctxt.getItemDelimiter(), skip);
}

// Lines, items, characters and bytes have functions of their own; the chunk types listed below go
// through the iterator.
#define KW_STRINGS_CHUNK_OFFSET(Chunk, chunk_type)                                                 \
    void KwStringsEval##Chunk##Offset(KwExecContext& ctxt, KwStringRef needle,                     \
                                      KwStringRef haystack, uint32_t skip, uint32_t& r_result) {   \
        EvalChunkOffset(ctxt, needle, haystack, skip, chunk_type, r_result);                       \
    }

KW_STRINGS_CHUNK_OFFSET(Paragraph, kKwChunkTypeParagraph)
KW_STRINGS_CHUNK_OFFSET(Sentence, kKwChunkTypeSentence)
KW_STRINGS_CHUNK_OFFSET(Word, kKwChunkTypeWord)
KW_STRINGS_CHUNK_OFFSET(TrueWord, kKwChunkTypeTrueWord)
KW_STRINGS_CHUNK_OFFSET(Token, kKwChunkTypeToken)
KW_STRINGS_CHUNK_OFFSET(Codepoint, kKwChunkTypeCodepoint)
KW_STRINGS_CHUNK_OFFSET(Codeunit, kKwChunkTypeCodeunit)
#undef KW_STRINGS_CHUNK_OFFSET

void KwStringsEvalOffset(KwExecContext& ctxt, KwStringRef needle, KwStringRef haystack,
                         uint32_t skip, uint32_t& r_result) {
    // Set first, so that each early return below reads as "not found".
    r_result = 0;
    KwRange skipped;
    // Here skip counts graphemes while the search counts code units, so the skipped graphemes are
    // first mapped to a range of units whose length is where the search begins.
    if (KwStringIsEmpty(needle) ||
        !KwStringMapIndices(haystack, kKwCharUnitGrapheme, 0, skip, skipped))
        return;
    uindex_t hit;
    if (!KwStringFirstIndexOf(haystack, needle, skipped.length, KwStringsOptionsOf(ctxt), hit))
        return;
    // The hit is turned back from units into graphemes, measured from the start of the haystack,
    // so the count still contains the skipped ones.
    KwRange before_hit;
    if (!KwStringUnmapIndices(haystack, kKwCharUnitGrapheme, 0, hit, before_hit)) {
        ctxt.setStatus(kKwExecStatusError);
        return;
    }
    // Example: "an" in "banana" with 2 skipped is found at unit 3. Three graphemes stand before
    // it, so the result is 3 - 2 + 1 = 2, counted from the third character.
    r_result = before_hit.length - skip + 1;
}

void KwStringsEvalByteOffset(KwExecContext&, KwDataRef needle, KwDataRef haystack, uint32_t skip,
                             uint32_t& r_result) {
    uindex_t offset;
    // Offsets are handed out from 1, which leaves 0 free to mean that there was no hit.
    r_result = KwDataFirstIndexOf(haystack, needle, skip, UINT32_MAX, offset) ? offset + 1 : 0;
}

// The target is changed in place and there is no result value, so the caller must pass a string
// that can be modified.
void KwStringsExecReplace(KwExecContext& ctxt, KwStringRef pattern, KwStringRef replacement,
                          KwStringRef target) {
    if (!KwStringFindAndReplace(target, pattern, replacement, KwStringsOptionsOf(ctxt)))
        ctxt.setStatus(kKwExecStatusError);
}
