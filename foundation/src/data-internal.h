// The data record, its flag bits and the growth rule shared by the data modules.
#pragma once

#include "foundation-data.h"
#include "value-internal.h"

enum : uint32_t {
    kKwDataFlagMutable = 0x01,
    kKwDataFlagIndirect = 0x02, // no bytes of its own: shows the immutable target
};

// Invariants:
// - A direct data value owns bytes, a block from the foundation allocator of at least length
//   bytes. Capacity is the block's usable size when it is larger than the length and the value
//   is mutable; 0 means the block holds exactly the bytes (every immutable value).
// - An indirect value is mutable, owns no bytes and holds one reference to its target, an
//   immutable direct value. Reads step to the target; changes first make the value direct.
struct KwDataRecord : __KwData {
    uindex_t length;
    uint8_t* bytes;
    uindex_t capacity;
    KwDataRecord* target;
};

inline KwDataRecord* KwDataRecordOf(KwDataRef data) {
    return static_cast<KwDataRecord*>(data);
}

inline bool KwDataHasFlag(const KwDataRecord* data, uint32_t flag) {
    return (data->flags & flag) != 0;
}

// The record whose bytes a data value shows.
inline const KwDataRecord* KwDataResolve(KwDataRef data) {
    const KwDataRecord* record = KwDataRecordOf(data);
    return KwDataHasFlag(record, kKwDataFlagIndirect) ? record->target : record;
}

// An immutable value that takes over the block (of exactly count bytes, or any block when the
// count is 0) when it succeeds.
bool KwDataCreateRecordTakingBytes(uint8_t* bytes, uindex_t count, KwDataRecord*& r_data);
