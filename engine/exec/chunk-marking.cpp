// Text chunk marking: the start and end of the chunks a script names, found inside one range.
#include "exec/chunk-marking.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

#include "base/exec-errors.h"
#include "base/random.h"
#include "base/script-run-globals.h"
#include "exec/exec-context.h"
#include "exec/exec-strings-support.h"

namespace {

// Where a marking ended, and the delimiters beside it that a delete takes in.
struct Marked {
    uindex_t start = 0;
    uindex_t end = 0;
    // How many of the skipped delimiters did not exist. KwChunkMarkText hands it on, and padding
    // puts in that many delimiters.
    uindex_t missing = 0;
    uindex_t before_length = 0; // the delimiter just before start (0: none was passed)
    uindex_t after_length = 0;  // the delimiter found at end (0: end is the region's end)
};

bool IsWhiteAt(KwStringRef text, uindex_t index) {
    return KwUnicodeIsWhitespace(KwStringGetCharAtIndex(text, index));
}

// The delimiter searches of one marking. A delimiter of one code unit (the usual comma or return)
// is searched as a character, which is much quicker than a string search; one below "A", which
// no case option changes, in a native immutable text is found by memchr over the text's bytes.
class DelimiterSearch {
  public:
    // The search keeps plain references and a pointer into the text's characters, without
    // retaining anything, so it must not outlive the text or the delimiter.
    DelimiterSearch(KwStringRef text, KwStringRef delimiter, KwStringOptions option)
        : text_(text), delimiter_(delimiter), option_(option) {
        // Any other length leaves unit_ at its marker value, and find then searches for the
        // delimiter as a string.
        if (KwStringGetLength(delimiter) != 1)
            return;
        unit_ = KwStringGetCharAtIndex(delimiter, 0);
        // The byte pointer is kept over many calls, which needs a text that cannot change and that
        // is stored one byte per character. From 0x41 on, letters begin and the case option could
        // matter, which memchr cannot honour.
        if (unit_ < 0x41 && !KwStringIsMutable(text) && KwStringIsNative(text))
            bytes_ = KwStringGetNativeCharPtr(text);
    }

    // The next delimiter in [from, end).
    bool find(uindex_t from, uindex_t end, KwRange& r_found) const {
        // Needed before the lengths below are formed: end - from is unsigned and would wrap to a
        // huge length.
        if (from >= end)
            return false;
        if (bytes_ != nullptr) {
            const void* hit = memchr(bytes_ + from, unit_, end - from);
            if (hit == nullptr)
                return false;
            // Offsets are given from the start of the whole text, not from the place where the
            // search began; the other two branches do the same.
            r_found = {uindex_t(static_cast<const char_t*>(hit) - bytes_), 1};
            return true;
        }
        if (unit_ == kNoUnit)
            return KwStringFind(text_, from, end - from, delimiter_, option_, &r_found);
        uindex_t offset;
        if (!KwStringFirstIndexOfCharInRange(text_, unit_, from, end - from, option_, offset))
            return false;
        r_found = {offset, 1};
        return true;
    }

  private:
    // One more than the highest Unicode code point, so it cannot be mistaken for a real character.
    static constexpr codepoint_t kNoUnit = 0x110000; // the delimiter is longer than one unit
    KwStringRef text_;
    KwStringRef delimiter_;
    KwStringOptions option_;
    codepoint_t unit_ = kNoUnit;
    const char_t* bytes_ = nullptr;
};

// Lines and items: skip delimiters, then take up to the count-th further one.
Marked MarkDelimited(KwStringRef text, KwStringRef delimiter, KwStringOptions option,
                     uindex_t region_start, uindex_t end, uindex_t skip, uindex_t count) {
    // In "a,b,c" with skip 1 and count 1, the skipping leaves the cursor at 2, the next comma is
    // at 3, and the result is 2 to 3 with a delimiter of length 1 on both sides.
    Marked marked;
    uindex_t cursor = region_start;
    KwRange found;
    DelimiterSearch search(text, delimiter, option);
    for (uindex_t i = 0; i < skip; i++) {
        if (!search.find(cursor, end, found)) {
            // Skipping 4 items in "a,b" finds one comma, so 3 are missing and the chunk becomes
            // the empty one at the region's end.
            marked.missing = skip - i;
            cursor = end;
            break;
        }
        cursor = found.offset + found.length;
        marked.before_length = found.length;
    }
    marked.start = cursor;
    // Stands unless the count-th delimiter is found. When the chunks run out first, the marking
    // reaches the region's end and after_length stays 0.
    marked.end = end;
    for (uindex_t i = 0; i < count; i++) {
        if (!search.find(cursor, end, found))
            break;
        if (i + 1 == count) {
            marked.end = found.offset;
            marked.after_length = found.length;
        }
        // Moves past the whole delimiter, which may be longer than one code unit.
        cursor = found.offset + found.length;
    }
    return marked;
}

// The nearer of a line feed and a paragraph separator in [from, end), or end.
uindex_t NextParagraphEnd(KwStringRef text, uindex_t from, uindex_t end) {
    uindex_t line_feed = end, separator = end;
    if (!KwStringFirstIndexOfCharInRange(text, '\n', from, end - from, kKwStringOptionExact,
                                         line_feed))
        line_feed = end;
    if (!KwStringFirstIndexOfCharInRange(text, 0x2029, from, end - from, kKwStringOptionExact,
                                         separator))
        separator = end;
    // Both values are set back to end when nothing was found, so the smaller one is right in each
    // combination and equals end when neither character occurs.
    return std::min(line_feed, separator);
}

// Paragraphs are skipped over line feeds only; one ends at a line feed or a paragraph separator.
Marked MarkParagraphs(KwStringRef text, uindex_t region_start, uindex_t end, uindex_t skip,
                      uindex_t count) {
    Marked marked;
    uindex_t cursor = region_start;
    for (uindex_t i = 0; i < skip; i++) {
        uindex_t line_feed;
        // The test of the cursor comes first, since the unsigned length end - cursor is only valid
        // before the region's end.
        if (cursor >= end || !KwStringFirstIndexOfCharInRange(text, '\n', cursor, end - cursor,
                                                              kKwStringOptionExact, line_feed)) {
            marked.missing = skip - i;
            cursor = end;
            break;
        }
        cursor = line_feed + 1;
        marked.before_length = 1;
    }
    marked.start = cursor;
    marked.end = end;
    for (uindex_t i = 0; i < count && cursor < end; i++) {
        uindex_t paragraph_end = NextParagraphEnd(text, cursor, end);
        // The last paragraph has no terminator, so the end stays at the region's end with an
        // after_length of 0.
        if (paragraph_end == end)
            break;
        if (i + 1 == count) {
            marked.end = paragraph_end;
            marked.after_length = 1;
        }
        // Line feed and paragraph separator are both one code unit, so one step passes either.
        cursor = paragraph_end + 1;
    }
    return marked;
}

// A word from a non-white position: a quoted run (to the closing quote, or through a line
// delimiter that comes first, or to the end) or a run of non-white-space.
uindex_t WordEnd(KwStringRef text, KwStringRef line_delimiter, KwStringOptions option,
                 uindex_t position, uindex_t end) {
    // The position must lie before end and must not be white, otherwise the unquoted run would be
    // empty and a caller's loop would not advance.
    if (KwStringGetCharAtIndex(text, position) != u'"') {
        while (position < end && !IsWhiteAt(text, position))
            position++;
        return position;
    }
    uindex_t after = position + 1;
    uindex_t closing;
    if (!KwStringFirstIndexOfCharInRange(text, u'"', after, end - after, kKwStringOptionExact,
                                         closing))
        closing = end;
    KwRange delimiter;
    // Only the stretch before the closing quote is searched, so a line delimiter counts just when
    // it comes first. The word then includes that delimiter.
    if (KwStringFind(text, after, closing - after, line_delimiter, option, &delimiter))
        return delimiter.offset + delimiter.length;
    // The closing quote belongs to the word: for "a b" in quotes at position 0, the quote is at 4
    // and the result is 5.
    return closing < end ? closing + 1 : end;
}

uindex_t SkipWhite(KwStringRef text, uindex_t position, uindex_t end) {
    while (position < end && IsWhiteAt(text, position))
        position++;
    return position;
}

// The kind of the words' remembered walks among the foundation's callers.
constexpr uint32_t kWordWalk = kKwChunkTypeWord;

Marked MarkWords(KwStringRef text, KwStringRef line_delimiter, KwStringOptions option,
                 uindex_t region_start, uindex_t end, uindex_t skip, uindex_t count,
                 bool include_delimiter) {
    // Works in three steps: skip words from the region's start, extend over count words, then
    // settle which white space belongs to the marking.
    Marked marked;
    // Over a whole text the skipping resumes where the last walk over it stopped.
    bool whole = region_start == 0 && end == KwStringGetLength(text);
    uindex_t passed = 0, cursor;
    // A remembered walk gives the number of words already passed and the cursor that goes with it;
    // the loop then does only the rest. Without one, the cursor starts at the first non-white
    // character.
    if (!whole || !KwTextWalkRecall(text, kWordWalk, line_delimiter, option, skip, passed, cursor))
        cursor = SkipWhite(text, region_start, end);
    for (; passed < skip && cursor < end; passed++)
        cursor = SkipWhite(text, WordEnd(text, line_delimiter, option, cursor, end), end);
    // Only for whole texts, because the remembered count starts at the beginning of the text and
    // would be wrong for a region.
    if (whole)
        KwTextWalkRemember(text, kWordWalk, line_delimiter, option, passed, cursor);
    marked.start = std::min(cursor, end);
    for (uindex_t i = 0; i < count && cursor < end; i++) {
        cursor = WordEnd(text, line_delimiter, option, cursor, end);
        // White space is passed only when another word is wanted, so after the last one the cursor
        // stays directly behind the word.
        if (i + 1 < count)
            cursor = SkipWhite(text, cursor, end);
    }
    // A count of 0 gives an empty range at the word reached, which is a useful position and the
    // reason why KwChunkMarkText lets words through with that count.
    marked.end = count == 0 ? marked.start : std::min(cursor, end);
    if (!include_delimiter) {
        // White space can be left at the end when fewer words remain than asked for, or when a
        // quoted word ended through a line delimiter. Asking for five words of "a b  " reaches 5
        // and is cut back to 3.
        while (marked.end > marked.start && IsWhiteAt(text, marked.end - 1))
            marked.end--;
        return marked;
    }
    // For a delete, the white space after the word goes with it if another word follows: word 2 of
    // "a b c" is marked 2 to 4, leaving "a c".
    uindex_t after = SkipWhite(text, marked.end, end);
    if (after < end) {
        marked.end = after;
        return marked;
    }
    // For the last word there is nothing to join after it, so the white space before it is taken:
    // word 3 of "a b c" is marked 3 to 5, leaving "a b".
    while (marked.start > region_start && IsWhiteAt(text, marked.start - 1))
        marked.start--;
    return marked;
}

// The region as a text of its own: the text itself when the region is all of it.
KwStringRef RegionText(KwStringRef text, uindex_t region_start, uindex_t end) {
    // Both branches return a reference that the caller must release; null means that the copy
    // could not be made.
    if (region_start == 0 && end == KwStringGetLength(text))
        return static_cast<KwStringRef>(KwValueRetain(text));
    KwStringRef region;
    if (!KwStringCopySubstring(text, region_start, end - region_start, region))
        return nullptr;
    return region;
}

// The position count characters (or code points) after from, stopping at end. Characters of a
// trivial text and code points of a basic one are code units.
uindex_t StepUnits(KwStringRef text, bool graphemes, uindex_t from, uindex_t end, uindex_t count) {
    // Comparing the remaining length with count, and not from + count with end, avoids overflow
    // for very large counts. It relies on from not being past end.
    if (graphemes ? KwStringIsTrivial(text) : KwStringIsBasic(text))
        return end - from < count ? end : from + count;
    for (; count > 0 && from < end; count--) {
        if (graphemes) {
            // A boundary beyond the region is cut to end, so a cluster that straddles the end is
            // not followed outside it.
            uindex_t next = KwStringNextGraphemeBoundary(text, from);
            from = next == kKwStringNoGraphemeBoundary ? end : std::min(next, end);
        } else {
            // A pair counts as one code point only if both halves lie in the region; a half at the
            // very end is a step of one.
            from += from + 1 < end && KwStringIsValidSurrogatePair(text, from) ? 2 : 1;
        }
    }
    return from;
}

// Characters and code points, stepped over inside the text itself: nothing is copied.
Marked MarkUnits(KwStringRef text, bool graphemes, uindex_t region_start, uindex_t end,
                 uindex_t skip, uindex_t count) {
    Marked marked;
    if (region_start == 0 && end == KwStringGetLength(text)) {
        // Over a whole text the index mapping resumes where its last walk stopped.
        KwRange mapped;
        if (!KwStringMapIndices(text, graphemes ? kKwCharUnitGrapheme : kKwCharUnitCodepoint, skip,
                                count, mapped)) {
            // A failed mapping gives the empty range at the end of the text.
            marked.start = marked.end = end;
            return marked;
        }
        marked.start = std::min(mapped.offset, end);
        marked.end = std::min(mapped.offset + mapped.length, end);
        return marked;
    }
    // In a part of a text the start is stepped to first and the end is then stepped from there, so
    // both remain positions in the full text.
    marked.start = StepUnits(text, graphemes, region_start, end, skip);
    marked.end = StepUnits(text, graphemes, marked.start, end, count);
    return marked;
}

// Sentences and true words: the foundation's index mapping over the region. Past the last unit the
// chunk is the empty one at the region's end.
Marked MarkMapped(KwStringRef text, uint32_t chunk_type, uindex_t region_start, uindex_t end,
                  uindex_t skip, uindex_t count) {
    Marked marked;
    // The result if the region cannot be copied or the mapping fails.
    marked.start = marked.end = end;
    KwStringRef region = RegionText(text, region_start, end);
    if (region == nullptr)
        return marked;
    KwRange mapped;
    bool ok = false;
    switch (chunk_type) {
    case kKwChunkTypeSentence:
        ok = KwStringMapSentenceIndices(region, kKwBasicLocale, skip, count, mapped);
        break;
    default:
        ok = KwStringMapTrueWordIndices(region, kKwBasicLocale, skip, count, mapped);
        break;
    }
    KwValueRelease(region);
    if (ok) {
        // The mapping counts from the region's start, so its offset is moved back into the full
        // text. The length is added to the final start, and both ends are kept within the region.
        marked.start = std::min(region_start + mapped.offset, end);
        marked.end = std::min(marked.start + mapped.length, end);
    }
    return marked;
}

// Tokens as the script tokenizer reads them: a quoted literal without its quotes.
Marked MarkTokens(KwStringRef text, uindex_t region_start, uindex_t end, uindex_t skip,
                  uindex_t count) {
    Marked marked;
    marked.start = marked.end = end;
    KwStringRef region = RegionText(text, region_start, end);
    if (region == nullptr)
        return marked;
    // The tokenizer is reached through a hook that may be unset. Tokens then do not exist, and the
    // empty range at the region's end is returned.
    KwTextChunkIterator* tokens = Kwrunservices.newTokenIterator != nullptr
                                      ? Kwrunservices.newTokenIterator(region)
                                      : nullptr;
    KwValueRelease(region);
    // Tokens are counted from 1 in advance, so skip 0 asks for the first one.
    if (tokens != nullptr && tokens->advance(skip + 1)) {
        marked.start = region_start + tokens->chunkStart();
        for (uindex_t i = 1; i < count && tokens->next(); i++) {
        }
        // The range runs from the first token's start to the end of the last one reached,
        // including whatever lies between them. Offsets are relative to the region, hence the
        // added start.
        marked.end = region_start + tokens->chunkStart() + tokens->chunkLength();
    }
    delete tokens;
    return marked;
}

// Adds without wrapping round.
uindex_t SaturatingAdd(uindex_t a, uindex_t b) {
    // An unsigned sum that wrapped is smaller than either operand: 4294967290 + 10 would be 4 and
    // becomes UINT32_MAX. Callers then cut the result to the region.
    return a + b < a ? UINT32_MAX : a + b;
}

// Paragraphs count as delimited here because MarkParagraphs fills in the lengths beside the chunk,
// just as MarkDelimited does.
bool IsDelimitedType(uint32_t chunk_type) {
    return chunk_type == kKwChunkTypeLine || chunk_type == kKwChunkTypeItem ||
           chunk_type == kKwChunkTypeParagraph;
}

KwStringRef DelimiterOf(const KwExecContext& ctxt, uint32_t chunk_type) {
    return chunk_type == kKwChunkTypeItem ? ctxt.getItemDelimiter() : ctxt.getLineDelimiter();
}

// The number of chunks of the range, as negative chunk numbers and the last, middle and any
// ordinals count them.
uindex_t CountRange(KwExecContext& ctxt, uint32_t chunk_type, const KwChunkTextRange& range) {
    // Bytes and code units are the range's own units, so nothing has to be walked. Data must leave
    // here in any case, since it cannot be read as a string.
    if (range.isData() || chunk_type == kKwChunkTypeCodeunit)
        return range.length();
    return KwChunkCountInRange(ctxt, chunk_type, range.string(), range.start, range.length());
}

// Byte chunks work on data: a string becomes the data of its text first.
bool EnsureData(KwExecContext& ctxt, KwChunkTextRange& x_range) {
    if (x_range.isData())
        return true;
    KwDataRef data;
    if (!ctxt.convertToData(x_range.text, data)) {
        ctxt.setStatus(kKwExecStatusError);
        return false;
    }
    // Saved first, because reset sets the range to the whole of the new data.
    uindex_t start = x_range.start, end = x_range.end;
    x_range.reset(data);
    // The data may be shorter than the old positions. The end is cut first and the start is then
    // cut to it, so the range stays in order.
    x_range.end = std::min(end, KwDataGetLength(data));
    x_range.start = std::min(start, x_range.end);
    return true;
}

void MarkBytes(KwChunkTextRange& x_range, uindex_t skip, uindex_t count) {
    // Kept as the limit for both results, as the start is replaced before the end is computed.
    // Range 10 to 20 with skip 3 and count 4 becomes 13 to 17; with skip 15 it is empty at 20.
    uindex_t end = x_range.end;
    x_range.start = std::min(SaturatingAdd(x_range.start, skip), end);
    x_range.end = std::min(SaturatingAdd(x_range.start, count), end);
}

bool MarkSkipCount(KwExecContext& ctxt, uint32_t chunk_type, uindex_t skip, uindex_t count,
                   bool pad_missing, bool include_delimiter, bool finer_level_follows,
                   KwChunkTextRange& x_range) {
    // Bytes have no delimiters, so neither the delimiter flags nor the padding apply. The range
    // must hold data by now, which both callers see to through EnsureData.
    if (chunk_type == kKwChunkTypeByte) {
        MarkBytes(x_range, skip, count);
        return true;
    }
    uindex_t start, end, missing;
    KwChunkMarkText(ctxt, x_range.string(), x_range.start, x_range.length(), chunk_type, skip,
                    count, start, end, include_delimiter, finer_level_follows, missing);
    x_range.start = start;
    x_range.end = end;
    // Padding happens after the new range is stored, because it inserts at the range's end and
    // moves the range on from there. It is the only step here that can fail.
    if (pad_missing && missing > 0)
        return KwChunkPadMissingDelimiters(ctxt, chunk_type, missing, x_range);
    return true;
}

} // namespace

// Takes over the caller's reference to the new text and releases the old one. The range then
// covers the whole text, and added returns to 0, so a later padding makes a fresh copy.
void KwChunkTextRange::reset(KwValueRef new_text) {
    if (text != nullptr)
        KwValueRelease(text);
    text = new_text;
    start = 0;
    added = 0;
    if (text == nullptr)
        end = 0;
    else
        end = isData() ? KwDataGetLength(data()) : KwStringGetLength(string());
}

bool KwChunkTextRange::isData() const {
    // A null text is not data, so the type code is read only for a real value.
    return text != nullptr && KwValueGetTypeCode(text) == kKwValueTypeCodeData;
}

KwTextUnit KwChunkTypeToTextUnit(uint32_t chunk_type) {
    switch (chunk_type) {
    case kKwChunkTypeParagraph:
        return kKwTextUnitParagraph;
    case kKwChunkTypeSentence:
        return kKwTextUnitSentence;
    case kKwChunkTypeItem:
        return kKwTextUnitItem;
    case kKwChunkTypeTrueWord:
        return kKwTextUnitTrueWord;
    case kKwChunkTypeWord:
        return kKwTextUnitWord;
    case kKwChunkTypeToken:
        return kKwTextUnitToken;
    case kKwChunkTypeChar:
        return kKwTextUnitCharacter;
    case kKwChunkTypeCodepoint:
        return kKwTextUnitCodepoint;
    case kKwChunkTypeCodeunit:
        return kKwTextUnitCodeunit;
    case kKwChunkTypeByte:
        return kKwTextUnitByte;
    // Lines, and any chunk type that has no case above.
    default:
        return kKwTextUnitLine;
    }
}

void KwChunkMarkText(KwExecContext& ctxt, KwStringRef text, uindex_t region_start,
                     uindex_t region_length, uint32_t chunk_type, uindex_t skip, uindex_t count,
                     uindex_t& r_start, uindex_t& r_end, bool include_delimiter,
                     bool finer_level_follows, uindex_t& r_missing) {
    r_start = r_end = r_missing = 0;
    // For characters and words an empty piece still has a place that depends on skip, so these go
    // on to the marking.
    if (count == 0 && chunk_type != kKwChunkTypeChar && chunk_type != kKwChunkTypeWord) {
        // No piece at all: the empty range where the region starts, not where the text does.
        r_start = r_end = std::min(region_start, KwStringGetLength(text));
        return;
    }
    // The saturating sum lets a caller pass a very large length to mean the rest of the text.
    uindex_t end = std::min(SaturatingAdd(region_start, region_length), KwStringGetLength(text));
    if (end == 0) {
        r_missing = skip;
        return;
    }
    region_start = std::min(region_start, end);
    KwStringOptions option = KwStringsOptionsOf(ctxt);
    // Delimiters are taken in only at the finest level of a chunk expression; an outer level must
    // mark just its content, or the next level would search the delimiter too.
    bool take_delimiter = include_delimiter && !finer_level_follows;
    Marked marked;
    switch (chunk_type) {
    case kKwChunkTypeLine:
    case kKwChunkTypeItem:
        marked = MarkDelimited(text, DelimiterOf(ctxt, chunk_type), option, region_start, end, skip,
                               count);
        break;
    case kKwChunkTypeParagraph:
        marked = MarkParagraphs(text, region_start, end, skip, count);
        break;
    case kKwChunkTypeWord:
        marked = MarkWords(text, ctxt.getLineDelimiter(), option, region_start, end, skip, count,
                           take_delimiter);
        break;
    case kKwChunkTypeToken:
        marked = MarkTokens(text, region_start, end, skip, count);
        break;
    case kKwChunkTypeSentence:
    case kKwChunkTypeTrueWord:
        marked = MarkMapped(text, chunk_type, region_start, end, skip, count);
        break;
    case kKwChunkTypeChar:
    case kKwChunkTypeCodepoint:
        marked = MarkUnits(text, chunk_type == kKwChunkTypeChar, region_start, end, skip, count);
        break;
    default: // code units
        // Code units need no walk. The sums may pass the region's end and are cut to it below.
        marked.start = SaturatingAdd(region_start, skip);
        marked.end = SaturatingAdd(marked.start, count);
        break;
    }
    // A delete takes one delimiter along, the one after the chunk if there is one, otherwise the
    // one before. In "a,b,c" item 2 becomes 2 to 4, leaving "a,c", and item 3 becomes 3 to 5,
    // leaving "a,b". When chunks were missing, nothing before the start is taken, since item 5 of
    // "a,b" would otherwise swallow a character of "b".
    if (take_delimiter && IsDelimitedType(chunk_type)) {
        if (marked.end < end)
            marked.end += marked.after_length;
        else if (marked.start > region_start && marked.missing == 0)
            marked.start -= marked.before_length;
    }
    // The last guard for all types: neither position can leave the region's end.
    r_start = std::min(marked.start, end);
    r_end = std::min(marked.end, end);
    r_missing = marked.missing;
}

bool KwChunkResolveOrdinal(KwExecContext& ctxt, uint32_t chunk_type, uint32_t ordinal,
                           const KwChunkTextRange& range, uindex_t& r_skip, uindex_t& r_count) {
    r_skip = r_count = 0;
    if (ordinal >= kKwChunkOrdinalFirst && ordinal <= kKwChunkOrdinalTenth) {
        // The ordinals from first to tenth are consecutive, so third gives a skip of 2. Nothing is
        // counted here; a chunk beyond the end shows up later as missing.
        r_skip = ordinal - kKwChunkOrdinalFirst;
        r_count = 1;
        return true;
    }
    if (ordinal != kKwChunkOrdinalLast && ordinal != kKwChunkOrdinalMiddle &&
        ordinal != kKwChunkOrdinalAny) {
        fprintf(stderr, "KwChunk: ERROR bad extents\n");
        ctxt.throwError(kKwExecErrorChunkBadOrdinal);
        return false;
    }
    uindex_t n = CountRange(ctxt, chunk_type, range);
    // Success with skip and count both 0: an empty range has no last, middle or any chunk, and the
    // subtraction and the random choice below need at least one.
    if (n == 0)
        return true;
    // Last of 5 skips 4. Middle skips n / 2, so it is the third of 5 and also the third of 4. Any
    // picks a skip from 0 to n - 1.
    r_count = 1;
    if (ordinal == kKwChunkOrdinalLast)
        r_skip = n - 1;
    else if (ordinal == kKwChunkOrdinalMiddle)
        r_skip = n / 2;
    else
        r_skip = KwRandomIntegerBelow(n);
    return true;
}

void KwChunkGetExtentsByRange(KwExecContext& ctxt, uint32_t chunk_type, int32_t first, int32_t last,
                              const KwChunkTextRange& range, uindex_t& r_skip, uindex_t& r_count) {
    // Signed 64-bit arithmetic, so that negative numbers and counts near the 32-bit limits can be
    // added without overflow.
    int64_t n = 0;
    // Counting may walk the whole range, so it is done only when a negative number needs the
    // total.
    if (first < 0 || last < 0)
        n = CountRange(ctxt, chunk_type, range);
    // Turns the pair into a start from 0 and an end just past the last chunk. With 5 chunks, 2 to
    // -2 gives 1 and 4, so skip 1 and count 3; -1 alone gives 4 and 5.
    int64_t first0 = first < 0 ? first + n : int64_t(first) - 1;
    int64_t last1 = last < 0 ? last + n + 1 : int64_t(last);
    // A start before the first chunk does not shorten the count: 0 to 3 is treated as 1 to 3 and
    // gives three chunks.
    int64_t count = first0 >= 0 ? last1 - first0 : last1;
    r_skip = uindex_t(std::max<int64_t>(first0, 0));
    // An end before the start gives a negative count, which becomes 0 and so an empty chunk.
    r_count = uindex_t(std::clamp<int64_t>(count, 0, UINT32_MAX));
}

bool KwChunkMarkRange(KwExecContext& ctxt, uint32_t chunk_type, int32_t first, int32_t last,
                      bool pad_missing, bool include_delimiter, bool finer_level_follows,
                      KwChunkTextRange& x_range) {
    // Must come before the extents are worked out, as negative numbers have to count bytes of the
    // data and not characters of the string.
    if (chunk_type == kKwChunkTypeByte && !EnsureData(ctxt, x_range))
        return false;
    uindex_t skip, count;
    KwChunkGetExtentsByRange(ctxt, chunk_type, first, last, x_range, skip, count);
    return MarkSkipCount(ctxt, chunk_type, skip, count, pad_missing, include_delimiter,
                         finer_level_follows, x_range);
}

bool KwChunkMarkOrdinal(KwExecContext& ctxt, uint32_t chunk_type, uint32_t ordinal,
                        bool pad_missing, bool include_delimiter, bool finer_level_follows,
                        KwChunkTextRange& x_range) {
    if (chunk_type == kKwChunkTypeByte && !EnsureData(ctxt, x_range))
        return false;
    uindex_t skip, count;
    // The range keeps its positions after a bad ordinal, although for bytes its text may already
    // have been converted to data.
    if (!KwChunkResolveOrdinal(ctxt, chunk_type, ordinal, x_range, skip, count))
        return false;
    return MarkSkipCount(ctxt, chunk_type, skip, count, pad_missing, include_delimiter,
                         finer_level_follows, x_range);
}

void KwChunkMarkDelimitedFast(KwExecContext& ctxt, uint32_t chunk_type, int32_t first, int32_t last,
                              KwChunkTextRange& x_range) {
    // A reversed pair is reduced to an empty one before first is adjusted, so that 0 to 3 still
    // gives three chunks while 3 to 1 gives none.
    if (last < first)
        last = first - 1;
    if (first == 0)
        first = 1;
    // Negative chunk numbers are not resolved here as they are in KwChunkGetExtentsByRange; first
    // must be 0 or more.
    uindex_t skip = uindex_t(first - 1);
    uindex_t count = uindex_t(std::max(last - first + 1, 0));
    KwStringRef text = x_range.string();
    // An empty request collapses to the range's start without any search.
    if (count == 0) {
        x_range.end = x_range.start;
        return;
    }
    KwStringRef delimiter = DelimiterOf(ctxt, chunk_type);
    uindex_t length = KwStringGetLength(text);
    if (x_range.start == 0 && x_range.end == length) {
        // A walk over the whole text resumes where the last one over it stopped.
        KwRange chunks;
        if (!KwTextChunkFindDelimited(text, KwChunkTypeToTextUnit(chunk_type), delimiter,
                                      KwStringsOptionsOf(ctxt), skip, count, chunks)) {
            // Too few chunks: the result is empty at the end of the text. This path neither
            // reports missing delimiters nor pads.
            x_range.start = x_range.end;
        } else {
            x_range.start = chunks.offset;
            x_range.end = chunks.offset + chunks.length;
        }
        return;
    }
    KwRange region;
    if (!KwStringForwardDelimitedRegion(text, x_range.start, x_range.length(), delimiter, skip,
                                        count, KwStringsOptionsOf(ctxt), region)) {
        // On failure the range is left as it was and only the status tells of it.
        ctxt.setStatus(kKwExecStatusError);
        return;
    }
    x_range.start = region.offset;
    x_range.end = region.offset + region.length;
}

bool KwChunkPadMissingDelimiters(KwExecContext& ctxt, uint32_t chunk_type, uindex_t missing,
                                 KwChunkTextRange& x_range) {
    // Other chunk types have no delimiter that could be inserted, so there is nothing to do and
    // that is a success.
    if (missing == 0 || (chunk_type != kKwChunkTypeLine && chunk_type != kKwChunkTypeItem))
        return true;
    KwStringRef delimiter = DelimiterOf(ctxt, chunk_type);
    // The padded text must leave room for what is put there: padding to the longest string or
    // past it is refused before anything is made, as memory would refuse it.
    uint64_t padding = uint64_t(missing) * KwStringGetLength(delimiter);
    if (padding + KwStringGetLength(x_range.string()) >= kKwStringMaxLength) {
        ctxt.throwError(kKwExecErrorOutOfMemory);
        return false;
    }
    // The copy is made once: a later level pads the copy an earlier one made.
    if (x_range.added == 0) {
        KwStringRef copy;
        if (!KwStringMutableCopy(x_range.string(), copy)) {
            ctxt.throwError(kKwExecErrorOutOfMemory);
            return false;
        }
        // The old text is released only after the copy exists, so a failed copy leaves the range
        // usable.
        KwValueRelease(x_range.text);
        x_range.text = copy;
    }
    // The missing delimiters go in at the end of the range, where the marking stopped. For item 5
    // of "a,b" the range is empty at 3 with 3 missing, and the text becomes "a,b,,,".
    if (!KwStringPad(x_range.string(), x_range.end, missing, delimiter)) {
        ctxt.throwError(kKwExecErrorOutOfMemory);
        return false;
    }
    uindex_t grown = uindex_t(padding);
    // Moves the empty range behind the new delimiters, from 3 to 6 in that example, which is where
    // the wanted chunk now is. The total in added also marks that the text is already a private
    // copy.
    x_range.start += grown;
    x_range.end += grown;
    x_range.added += grown;
    return true;
}

uindex_t KwChunkCountInRange(KwExecContext& ctxt, uint32_t chunk_type, KwStringRef text,
                             uindex_t region_start, uindex_t region_length) {
    uindex_t length = KwStringGetLength(text);
    // Also makes the subtractions of the start from the length below valid.
    if (region_length == 0 || region_start >= length)
        return 0;
    bool code_units = chunk_type == kKwChunkTypeCodeunit ||
                      (chunk_type == kKwChunkTypeChar && KwStringIsTrivial(text)) ||
                      (chunk_type == kKwChunkTypeCodepoint && KwStringIsBasic(text));
    // In these cases one chunk is one code unit, so the count is the length of the region cut to
    // the text, found without walking it.
    if (code_units)
        return std::min(length - region_start, region_length);
    KwRange range = {region_start, std::min(region_length, length - region_start)};
    KwTextChunkIterator* chunks = KwChunkCreateTextIteratorForRange(ctxt, text, range, chunk_type);
    // No iterator means a count of 0. The function that failed to make it has already set the
    // error status, so callers can tell this from an empty range.
    if (chunks == nullptr)
        return 0;
    uindex_t count = chunks->countChunks();
    delete chunks;
    return count;
}

uindex_t KwChunkCount(KwExecContext& ctxt, uint32_t chunk_type, KwStringRef text) {
    return KwChunkCountInRange(ctxt, chunk_type, text, 0, KwStringGetLength(text));
}

// The ends may come in either order and may lie beyond the text: 7 and 3 in a text of 5 units give
// the piece from 3 to 5. On failure the status is set and false is returned.
bool KwChunkCopyTextRange(KwExecContext& ctxt, KwStringRef text, uindex_t start, uindex_t end,
                          KwStringRef& r_string) {
    uindex_t length = KwStringGetLength(text);
    uindex_t low = std::min(std::min(start, end), length);
    uindex_t high = std::min(std::max(start, end), length);
    if (!KwStringCopySubstring(text, low, high - low, r_string)) {
        ctxt.setStatus(kKwExecStatusError);
        return false;
    }
    return true;
}

// The same rules as KwChunkCopyTextRange, applied to bytes.
bool KwChunkCopyDataRange(KwExecContext& ctxt, KwDataRef data, uindex_t start, uindex_t end,
                          KwDataRef& r_data) {
    uindex_t length = KwDataGetLength(data);
    uindex_t low = std::min(std::min(start, end), length);
    uindex_t high = std::min(std::max(start, end), length);
    if (!KwDataCopyRange(data, low, high - low, r_data)) {
        ctxt.setStatus(kKwExecStatusError);
        return false;
    }
    return true;
}

// The caller owns the iterator and deletes it. Null comes with an error status, and is also the
// answer for bytes, which have no text iterator.
KwTextChunkIterator* KwChunkCreateTextIterator(KwExecContext& ctxt, KwStringRef text,
                                               uint32_t chunk_type) {
    KwTextUnit unit = KwChunkTypeToTextUnit(chunk_type);
    KwTextChunkIterator* chunks = nullptr;
    if (unit == kKwTextUnitToken) {
        chunks = Kwrunservices.newTokenIterator != nullptr ? Kwrunservices.newTokenIterator(text)
                                                           : nullptr;
        // The token iterator is made from the text alone, so the script's string options are given
        // to it afterwards.
        if (chunks != nullptr)
            chunks->setOption(KwStringsOptionsOf(ctxt));
    } else if (unit != kKwTextUnitByte) {
        chunks = KwTextChunkIteratorCreate(text, nullptr, unit, ctxt.getLineDelimiter(),
                                           ctxt.getItemDelimiter(), KwStringsOptionsOf(ctxt));
    }
    if (chunks == nullptr)
        ctxt.setStatus(kKwExecStatusError);
    return chunks;
}

KwTextChunkIterator* KwChunkCreateTextIteratorForRange(KwExecContext& ctxt, KwStringRef text,
                                                       KwRange range, uint32_t chunk_type) {
    KwTextUnit unit = KwChunkTypeToTextUnit(chunk_type);
    if (unit == kKwTextUnitToken) {
        // Token offsets are then relative to the copy of the range.
        KwStringRef region;
        // The token hook takes no range, so the part is copied out and iterated as a text of its
        // own. MarkTokens has to add the region's start to its offsets for the same reason.
        if (!KwStringCopySubstring(text, range.offset, range.length, region)) {
            ctxt.setStatus(kKwExecStatusError);
            return nullptr;
        }
        // Sets the error status itself if no iterator can be made, so the null can be returned as
        // it is.
        KwTextChunkIterator* chunks = KwChunkCreateTextIterator(ctxt, region, chunk_type);
        KwValueRelease(region);
        return chunks;
    }
    KwTextChunkIterator* chunks = nullptr;
    // The other units iterate inside the full text, limited by the range, and need no copy. Bytes
    // fall through to the error below.
    if (unit != kKwTextUnitByte)
        chunks = KwTextChunkIteratorCreate(text, &range, unit, ctxt.getLineDelimiter(),
                                           ctxt.getItemDelimiter(), KwStringsOptionsOf(ctxt));
    if (chunks == nullptr)
        ctxt.setStatus(kKwExecStatusError);
    return chunks;
}
