// Text chunk marking: narrowing one range of one text to the chunks a script names.
#pragma once

#include "foundation.h"

class KwExecContext;

// The text chunk types: the ids of the chunk words in the factor keyword table.
enum KwChunkType : uint32_t {
    kKwChunkTypeLine = 61,
    kKwChunkTypeParagraph = 62,
    kKwChunkTypeSentence = 63,
    kKwChunkTypeItem = 64,
    kKwChunkTypeWord = 65,
    kKwChunkTypeTrueWord = 66,
    kKwChunkTypeToken = 67,
    kKwChunkTypeChar = 68,
    kKwChunkTypeCodepoint = 69,
    kKwChunkTypeCodeunit = 70,
    kKwChunkTypeByte = 71,
    kKwChunkTypeElement = 72,
};

// The ordinal words that can name a text chunk.
enum KwChunkOrdinal : uint32_t {
    kKwChunkOrdinalFirst = 11, // up to tenth = 20
    kKwChunkOrdinalTenth = 20,
    kKwChunkOrdinalLast = 21,
    kKwChunkOrdinalMiddle = 24,
    kKwChunkOrdinalAny = 25,
};

// The text a marking works on and the range marked so far. It owns one reference to the text (a
// string, or a data value for byte chunks). Each level searches only between start and end of the
// range the previous level left; added counts the code units that filling in missing delimiters
// inserted (the text is then a lengthened mutable copy).
struct KwChunkTextRange {
    KwValueRef text = nullptr;
    uindex_t start = 0;
    uindex_t end = 0;
    uindex_t added = 0;

    KwChunkTextRange() = default;
    KwChunkTextRange(const KwChunkTextRange&) = delete;
    KwChunkTextRange& operator=(const KwChunkTextRange&) = delete;
    ~KwChunkTextRange() { reset(nullptr); }

    // Takes the reference over; the range becomes the whole of the new text.
    void reset(KwValueRef new_text);
    // The same for a text known to be a string.
    void resetToString(KwStringRef new_text) {
        if (text != nullptr)
            KwValueRelease(text);
        text = new_text;
        start = 0;
        end = KwStringGetLength(new_text);
        added = 0;
    }
    KwStringRef string() const { return static_cast<KwStringRef>(text); }
    KwDataRef data() const { return static_cast<KwDataRef>(text); }
    bool isData() const;
    uindex_t length() const { return end - start; }
};

// The foundation's text unit of a chunk type (lines for any type that has none).
KwTextUnit KwChunkTypeToTextUnit(uint32_t chunk_type);

// The central routine: the start and end of count chunks after skip chunks of the region
// [region_start, region_start + region_length) of the text. includeDelimiter (unless a finer
// level follows) takes in one delimiter, as a delete needs; missing is the number of line or item
// delimiters that would have to be added for the chunk to exist.
void KwChunkMarkText(KwExecContext& ctxt, KwStringRef text, uindex_t region_start,
                     uindex_t region_length, uint32_t chunk_type, uindex_t skip, uindex_t count,
                     uindex_t& r_start, uindex_t& r_end, bool include_delimiter,
                     bool finer_level_follows, uindex_t& r_missing);

// An ordinal as chunks to skip and to take in the range; error 810 for an ordinal without a
// text meaning.
bool KwChunkResolveOrdinal(KwExecContext& ctxt, uint32_t chunk_type, uint32_t ordinal,
                           const KwChunkTextRange& range, uindex_t& r_skip, uindex_t& r_count);
// A 1-based range, negative numbers counting from the end of the range, as skip and count.
void KwChunkGetExtentsByRange(KwExecContext& ctxt, uint32_t chunk_type, int32_t first, int32_t last,
                              const KwChunkTextRange& range, uindex_t& r_skip, uindex_t& r_count);

// Narrow the range to the chunks first..last, or to the ordinal. padMissing fills in missing
// lines and items (a put into line 5 of a three-line text lengthens it). Byte chunks turn a string
// text into data first. False with the context in error.
bool KwChunkMarkRange(KwExecContext& ctxt, uint32_t chunk_type, int32_t first, int32_t last,
                      bool pad_missing, bool include_delimiter, bool finer_level_follows,
                      KwChunkTextRange& x_range);
bool KwChunkMarkOrdinal(KwExecContext& ctxt, uint32_t chunk_type, uint32_t ordinal,
                        bool pad_missing, bool include_delimiter, bool finer_level_follows,
                        KwChunkTextRange& x_range);
// Lines or items first..last (both at least 0) for a value that is only read: over a whole text
// the search resumes where the last one over the same unchanged text stopped, so item i, i + 1,
// ... of one text in a loop costs no rescan from the start.
void KwChunkMarkDelimitedFast(KwExecContext& ctxt, uint32_t chunk_type, int32_t first, int32_t last,
                              KwChunkTextRange& x_range);

// Inserts missing line or item delimiters at the end of the range; the range becomes the empty
// chunk after them.
bool KwChunkPadMissingDelimiters(KwExecContext& ctxt, uint32_t chunk_type, uindex_t missing,
                                 KwChunkTextRange& x_range);

// The number of chunks of the type in the region, or in the whole text.
uindex_t KwChunkCountInRange(KwExecContext& ctxt, uint32_t chunk_type, KwStringRef text,
                             uindex_t region_start, uindex_t region_length);
uindex_t KwChunkCount(KwExecContext& ctxt, uint32_t chunk_type, KwStringRef text);

// The marked text: from the smaller to the larger offset, clamped to the value. A failed copy
// sets the context's status to error.
bool KwChunkCopyTextRange(KwExecContext& ctxt, KwStringRef text, uindex_t start, uindex_t end,
                          KwStringRef& r_string);
bool KwChunkCopyDataRange(KwExecContext& ctxt, KwDataRef data, uindex_t start, uindex_t end,
                          KwDataRef& r_data);

// An iterator over the chunks of the type, with the context's delimiters and options; the caller
// deletes it. Null (status error) when it cannot be made or for byte chunks.
KwTextChunkIterator* KwChunkCreateTextIterator(KwExecContext& ctxt, KwStringRef text,
                                               uint32_t chunk_type);
KwTextChunkIterator* KwChunkCreateTextIteratorForRange(KwExecContext& ctxt, KwStringRef text,
                                                       KwRange range, uint32_t chunk_type);
