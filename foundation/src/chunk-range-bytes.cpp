// Chunk-range resolution over the bytes of a data value.
#include "chunk-internal.h"
#include "foundation-data.h"

// Resolves the byte chunk numbers of a data value, given as a first and last pair or as one index,
// by handing ByteLength and the data to the shared resolvers. The data travels as an untyped
// context that ByteLength casts back, so getter and context must change together. Only the length
// is asked for; no bytes are read.
static uindex_t ByteLength(void* context, const KwRange* sub_range) {
    return KwChunkSubRangeLength(KwDataGetLength(static_cast<KwDataRef>(context)), sub_range);
}

extern "C" bool KwChunkGetExtentsOfByteChunkByRange(KwDataRef data, const KwRange* sub_range,
                                                    int32_t first, int32_t last, bool strict,
                                                    bool allow_before, bool allow_after,
                                                    uindex_t& r_start, uindex_t& r_count) {
    return KwChunkResolveRange(strict, allow_before, allow_after, first, last, ByteLength, data,
                               sub_range, r_start, r_count);
}

// Numbers count from the sub-range, so index 1 gives r_start 0 whatever the sub-range's offset.
extern "C" bool KwChunkGetExtentsOfByteChunkByExpression(KwDataRef data, const KwRange* sub_range,
                                                         int32_t index, bool strict,
                                                         bool allow_before, bool allow_after,
                                                         uindex_t& r_start, uindex_t& r_count) {
    return KwChunkResolveIndex(strict, allow_before, allow_after, index, ByteLength, data,
                               sub_range, r_start, r_count);
}
