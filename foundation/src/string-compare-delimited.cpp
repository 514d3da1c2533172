// Delimited regions of strings: the span of chunks after a number of delimiters, and the chunk
// position of a found needle.
#include "string-compare-internal.h"

// Both functions clamp the requested range first, then walk its delimiters with
// KwStringFindOccurrences. Its answers are offsets in the whole string, so each step can start
// where the previous match ended. The first function turns the skip and take counts into one span
// of chunks: in "a,b,c", skip 1 and take 1 give {2, 1}, the "b". The second skips delimiters,
// finds the needle after them, then counts the delimiters ahead of it and picks out its two
// neighbours.
extern "C" bool KwStringForwardDelimitedRegion(KwStringRef string, uindex_t start, uindex_t count,
                                               KwStringRef delimiter, uindex_t skip, uindex_t take,
                                               KwStringOptions option, KwRange& r_range) {
    KwRange range = KwStringClampRange(KwStringSpanOf(string).length, start, count);
    uindex_t end = range.offset + range.length;
    uindex_t region_start = range.offset;
    KwRange found;
    if (skip > 0) {
        // Too few delimiters give an empty region at the end of the range; an empty delimiter is
        // never found, so it ends here too.
        if (KwStringFindOccurrences(string, range.offset, end, delimiter, skip, option, found) <
            skip) {
            r_range = {end, 0};
            return true;
        }
        region_start = found.offset + found.length;
    }
    if (take == 0) {
        r_range = {0, 0};
        return true;
    }
    uindex_t region_end = end;
    // With fewer than take delimiters left, the region runs on to the end.
    if (KwStringFindOccurrences(string, region_start, end, delimiter, take, option, found) == take)
        region_end = found.offset;
    r_range = {region_start, region_end - region_start};
    return true;
}

extern "C" bool KwStringDelimitedOffset(KwStringRef string, uindex_t start, uindex_t count,
                                        KwStringRef needle, KwStringRef delimiter, uindex_t skip,
                                        KwStringOptions option, uindex_t* r_delimiter_count,
                                        KwRange* r_found, KwRange* r_before, KwRange* r_after) {
    if (KwStringSpanOf(needle).length == 0)
        return false;
    KwRange range = KwStringClampRange(KwStringSpanOf(string).length, start, count);
    uindex_t end = range.offset + range.length;
    KwRange before = {range.offset, 0};
    uindex_t chunk_start = range.offset;
    if (skip > 0) {
        if (KwStringFindOccurrences(string, range.offset, end, delimiter, skip, option, before) <
            skip)
            return false;
        chunk_start = before.offset + before.length;
    }
    KwRange found;
    if (!KwStringFind(string, chunk_start, end - chunk_start, needle, option, &found))
        return false;
    // The search writes before only on a hit, so with no delimiter in between it keeps the last
    // skipped one, or the empty range at the start.
    uindex_t between =
        KwStringFindOccurrences(string, chunk_start, found.offset, delimiter, 0, option, before);
    KwRange after = {end, 0};
    KwStringFindOccurrences(string, found.offset + found.length, end, delimiter, 1, option, after);
    if (r_delimiter_count != nullptr)
        *r_delimiter_count = skip + between;
    if (r_found != nullptr)
        *r_found = found;
    if (r_before != nullptr)
        *r_before = before;
    if (r_after != nullptr)
        *r_after = after;
    return true;
}
