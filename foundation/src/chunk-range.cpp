// Resolving the language's 1-based, possibly negative chunk numbers into 0-based starts and counts.
#include "foundation-chunk.h"
#include "chunk-internal.h"
#include "foundation-string-index.h"
#include "string-internal.h"

#include <algorithm>

namespace {

// The length of the value, asked of the getter once and only when a rule needs it.
class LazyLength {
public:
    LazyLength(KwChunkLengthGetter getter, void* context, const KwRange* sub_range)
        : m_getter(getter), m_context(context), m_sub_range(sub_range) {}
    // A non-strict call without negative numbers never gets here, which spares a grapheme count
    // over the text. A separate flag marks the stored value as known, since 0 is a real length.
    int64_t get() {
        if (!m_known) {
            m_length = m_getter(m_context, m_sub_range);
            m_known = true;
        }
        return m_length;
    }

private:
    KwChunkLengthGetter m_getter;
    void* m_context;
    const KwRange* m_sub_range;
    // Signed and 64 bits wide, so that sums with negative chunk numbers neither wrap nor turn
    // unsigned.
    int64_t m_length = 0;
    bool m_known = false;
};

uindex_t CodeunitLength(void* context, const KwRange* sub_range) {
    return KwChunkSubRangeLength(KwStringGetLength(static_cast<KwStringRef>(context)), sub_range);
}

// The sub-range is in code units but the result counts the graphemes in it, so -1 names the
// sub-range's last grapheme.
uindex_t GraphemeLength(void* context, const KwRange* sub_range) {
    KwStringRef string = static_cast<KwStringRef>(context);
    KwRange units = sub_range != nullptr ? *sub_range : KwRange{0, KwStringGetLength(string)};
    KwRange graphemes;
    KwStringUnmapGraphemeIndices(string, units.offset, units.length, graphemes);
    return graphemes.length;
}

} // namespace

// Outside strict mode nothing is held to the length: first 3 and last 100 give start 2 and count
// 98 even in a short text, so callers must expect a range past the end.
extern "C" bool KwChunkResolveRange(bool strict, bool allow_before, bool allow_after,
                                    int32_t first, int32_t last,
                                    KwChunkLengthGetter length_getter, void* context,
                                    const KwRange* sub_range, uindex_t& r_start,
                                    uindex_t& r_count) {
    LazyLength length(length_getter, context, sub_range);
    // In a length of 5, number 1 gives 0, -1 gives 4 and -5 gives 0. Number 0 gives -1, the place
    // before the first chunk.
    int64_t start = first < 0 ? int64_t(first) + length.get() : int64_t(first) - 1;
    // The end is exclusive, so a positive last stays as it is and a negative one needs the extra
    // 1: -1 in a length of 5 gives 5.
    int64_t end = last < 0 ? int64_t(last) + length.get() + 1 : int64_t(last);
    int64_t count = start < 0 ? end : end - start; // the part before the text is cut off
    if (strict) {
        // A start of -1 comes from first 0, or from -6 in a length of 5, and needs allow_before;
        // anything lower fails.
        if (start < -1 || (start == -1 && !allow_before) || count == 0)
            return false;
        // The limit stands for the place just after the last chunk. In a length of 5, first 2 and
        // last 6 add up to 6 and need allow_after, while last 7 fails either way.
        int64_t limit = length.get() + 1;
        if (start + count > limit || (start + count == limit && !allow_after))
            return false;
    }
    r_start = uindex_t(std::clamp<int64_t>(start, 0, UINT32_MAX));
    // Crossed numbers become an empty range rather than a huge unsigned count: first 4 and last 2
    // mean start 3, end 2 and count -1, stored as 0.
    r_count = uindex_t(std::clamp<int64_t>(count, 0, UINT32_MAX));
    return true;
}

extern "C" bool KwChunkResolveIndex(bool strict, bool allow_before, bool allow_after,
                                    int32_t index, KwChunkLengthGetter length_getter,
                                    void* context, const KwRange* sub_range, uindex_t& r_start,
                                    uindex_t& r_count) {
    LazyLength length(length_getter, context, sub_range);
    int64_t start = index < 0 ? int64_t(index) + length.get() : int64_t(index) - 1;
    if (strict) {
        if (start < -1 || (start == -1 && !allow_before))
            return false;
        int64_t limit = length.get() + 1;
        if (start + 1 > limit || (start + 1 == limit && !allow_after))
            return false;
    }
    // A number before the first chunk gives an empty range at the start, not chunk 1.
    if (start < 0) {
        r_start = 0;
        r_count = 0;
        return true;
    }
    // Index 9 in a length of 5 still gives start 8 and count 1 when not strict.
    r_start = uindex_t(std::min<int64_t>(start, UINT32_MAX));
    r_count = 1;
    return true;
}

extern "C" bool KwChunkGetExtentsOfCodeunitChunkByRange(KwStringRef string,
                                                        const KwRange* sub_range, int32_t first,
                                                        int32_t last, bool strict,
                                                        bool allow_before, bool allow_after,
                                                        uindex_t& r_start, uindex_t& r_count) {
    return KwChunkResolveRange(strict, allow_before, allow_after, first, last, CodeunitLength,
                               string, sub_range, r_start, r_count);
}

extern "C" bool KwChunkGetExtentsOfCodeunitChunkByExpression(KwStringRef string,
                                                             const KwRange* sub_range,
                                                             int32_t index, bool strict,
                                                             bool allow_before, bool allow_after,
                                                             uindex_t& r_start,
                                                             uindex_t& r_count) {
    return KwChunkResolveIndex(strict, allow_before, allow_after, index, CodeunitLength, string,
                               sub_range, r_start, r_count);
}

// The results are in graphemes while the sub-range is in code units, so a start must be mapped to
// units before the sub-range's offset is added.
extern "C" bool KwChunkGetExtentsOfGraphemeChunkByRange(KwStringRef string,
                                                        const KwRange* sub_range, int32_t first,
                                                        int32_t last, bool strict,
                                                        bool allow_before, bool allow_after,
                                                        uindex_t& r_start, uindex_t& r_count) {
    return KwChunkResolveRange(strict, allow_before, allow_after, first, last, GraphemeLength,
                               string, sub_range, r_start, r_count);
}

extern "C" bool KwChunkGetExtentsOfGraphemeChunkByExpression(KwStringRef string,
                                                             const KwRange* sub_range,
                                                             int32_t index, bool strict,
                                                             bool allow_before, bool allow_after,
                                                             uindex_t& r_start,
                                                             uindex_t& r_count) {
    return KwChunkResolveIndex(strict, allow_before, allow_after, index, GraphemeLength, string,
                               sub_range, r_start, r_count);
}
