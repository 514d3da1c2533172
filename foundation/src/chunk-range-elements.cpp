// Chunk-range resolution over the elements of a proper list.
#include "chunk-internal.h"
#include "foundation-proper-list.h"

// Resolves element numbers of a proper list, with ElementLength as the getter and the list as its
// context. The getter runs only for a negative number or a strict check. Starts and counts are in
// elements and relative to the sub-range, so its offset must be added to reach a place in the
// list.
static uindex_t ElementLength(void* context, const KwRange* sub_range) {
    return KwChunkSubRangeLength(KwProperListGetLength(static_cast<KwProperListRef>(context)),
                                 sub_range);
}

// In a list of 4, first -2 and last -1 give start 2 and count 2.
extern "C" bool KwChunkGetExtentsOfElementChunkByRange(KwProperListRef list,
                                                       const KwRange* sub_range, int32_t first,
                                                       int32_t last, bool strict,
                                                       bool allow_before, bool allow_after,
                                                       uindex_t& r_start, uindex_t& r_count) {
    return KwChunkResolveRange(strict, allow_before, allow_after, first, last, ElementLength, list,
                               sub_range, r_start, r_count);
}

// False comes only from the strict checks, and r_start and r_count are then left unwritten.
extern "C" bool KwChunkGetExtentsOfElementChunkByExpression(KwProperListRef list,
                                                            const KwRange* sub_range,
                                                            int32_t index, bool strict,
                                                            bool allow_before, bool allow_after,
                                                            uindex_t& r_start,
                                                            uindex_t& r_count) {
    return KwChunkResolveIndex(strict, allow_before, allow_after, index, ElementLength, list,
                               sub_range, r_start, r_count);
}
