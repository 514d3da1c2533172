// The proper list record and the helpers its modules share.
#pragma once

#include "foundation-proper-list.h"
#include "string-internal.h" // KwStringClampRange, the one range clamp, serves lists too
#include "value-internal.h"

enum : uint32_t {
    kProperListIsMutable = 0x1,
    kProperListIsIndirect = 0x2, // shows the elements of its target
};

// Invariants: an immutable list is never indirect. An indirect list holds one reference to its
// target, an immutable direct list, and no elements of its own. A direct list holds one reference
// to each of its length elements.
struct KwProperListRecord : __KwProperList {
    KwValueRef* elements; // null while the list has none
    uindex_t length;
    KwProperListRecord* target;
};

inline KwProperListRecord* KwProperListRecordOf(KwProperListRef list) {
    return static_cast<KwProperListRecord*>(list);
}

// The record whose elements a list shows.
inline const KwProperListRecord* KwProperListResolve(KwProperListRef list) {
    const KwProperListRecord* record = KwProperListRecordOf(list);
    return (record->flags & kProperListIsIndirect) != 0 ? record->target : record;
}

// Takes over the vector and its references when it succeeds.
bool KwProperListCreateRecord(KwValueRef* elements, uindex_t length, bool is_mutable,
                              KwProperListRecord*& r_list);

// Readies a list for a change: false (nothing pending) when it is immutable, false with an error
// when an indirect list cannot get elements of its own.
bool KwProperListPrepareChange(KwProperListRef list, KwProperListRecord*& r_record);
