// Data values: copies that share bytes with mutable values, and the changes to mutable values.
#include "data-internal.h"
#include "foundation-error.h"
#include "foundation-memory.h"
#include "string-internal.h"

#include <cstring>

// Hands a direct mutable value's bytes to a new immutable value that it then shows.
static bool MakeIndirect(KwDataRecord* data) {
    KwDataRecord* target;
    // An empty value shows the shared empty data instead of getting a record of its own, and its
    // spare block is freed.
    if (data->length == 0) {
        target = KwDataRecordOf(KwValueRetain(kKwEmptyData));
        KwMemoryDeallocate(data->bytes);
    } else {
        void* shrunk;
        if (!KwMemoryReallocate(data->bytes, data->length, shrunk))
            return false;
        data->bytes = static_cast<uint8_t*>(shrunk);
        if (!KwDataCreateRecordTakingBytes(data->bytes, data->length, target))
            return false;
    }
    // From here the target owns the bytes. The value's own fields are cleared, so its length reads
    // 0 while it is indirect, and readers have to go through KwDataResolve().
    data->target = target;
    data->bytes = nullptr;
    data->length = 0;
    data->capacity = 0;
    data->flags |= kKwDataFlagIndirect;
    return true;
}

// The immutable value whose bytes the data shows (lent), making a direct mutable value indirect.
static bool FetchImmutable(KwDataRef data, KwDataRecord*& r_immutable) {
    KwDataRecord* record = KwDataRecordOf(data);
    if (!KwDataHasFlag(record, kKwDataFlagMutable)) {
        r_immutable = record;
        return true;
    }
    // A value that is already indirect keeps its target, so repeated copies with no change in
    // between share one immutable value.
    if (!KwDataHasFlag(record, kKwDataFlagIndirect) && !MakeIndirect(record))
        return false;
    r_immutable = record->target;
    return true;
}

// Before a change: takes the target's bytes when nothing else holds them, else copies them.
static bool MakeDirect(KwDataRecord* data) {
    if (!KwDataHasFlag(data, kKwDataFlagIndirect))
        return true;
    KwDataRecord* target = data->target;
    // Sole ownership means that only this value shows the target, so nobody can notice its bytes
    // being taken.
    if (KwValueIsSolelyOwned(target)) {
        data->bytes = target->bytes;
        data->length = target->length;
        data->capacity = target->capacity;
        // Cleared so that releasing the target below does not free the bytes that have just moved.
        target->bytes = nullptr;
        target->length = 0;
    } else {
        void* copy;
        if (!KwMemoryAllocateCopy(target->bytes, target->length, copy))
            return false;
        data->bytes = static_cast<uint8_t*>(copy);
        data->length = target->length;
        data->capacity = target->length;
    }
    data->target = nullptr;
    data->flags &= ~uint32_t(kKwDataFlagIndirect);
    KwValueRelease(target);
    return true;
}

// Copies no bytes: an immutable value is retained, and a mutable one turns indirect and shares its
// target. The copying is put off until MakeDirect(), when the mutable value next changes.
extern "C" bool KwDataCopy(KwDataRef data, KwDataRef& r_copy) {
    KwDataRecord* immutable;
    if (!FetchImmutable(data, immutable))
        return false;
    r_copy = KwValueRetain(immutable);
    return true;
}

extern "C" bool KwDataCopyAndRelease(KwDataRef data, KwDataRef& r_copy) {
    KwDataRecord* record = KwDataRecordOf(data);
    if (!KwDataHasFlag(record, kKwDataFlagMutable)) {
        r_copy = data;
        return true;
    }
    // A direct value with no other holder can become immutable in place. Another holder would see
    // its mutable value freeze, and an indirect value has no bytes of its own to trim.
    if (!KwDataHasFlag(record, kKwDataFlagIndirect) && KwValueIsSolelyOwned(record)) {
        void* shrunk;
        if (!KwMemoryReallocate(record->bytes, record->length, shrunk))
            return false;
        record->bytes = static_cast<uint8_t*>(shrunk);
        record->capacity = 0;
        record->flags &= ~uint32_t(kKwDataFlagMutable);
        r_copy = data;
        return true;
    }
    if (!KwDataCopy(data, r_copy))
        return false;
    // The caller's reference is given up only after the copy succeeded; on failure the caller
    // still owns the data.
    KwValueRelease(data);
    return true;
}

extern "C" bool KwDataMutableCopy(KwDataRef data, KwDataRef& r_copy) {
    KwDataRecord* immutable;
    if (!FetchImmutable(data, immutable))
        return false;
    KwDataRecord* copy;
    if (!KwValueCreateOfKind(kKwValueTypeCodeData, copy))
        return false;
    // The copy starts out indirect on the same target as its source. While both hold it, the first
    // change to either one copies the bytes and leaves the other as it was.
    copy->flags |= kKwDataFlagMutable | kKwDataFlagIndirect;
    copy->target = KwValueRetain(immutable);
    r_copy = copy;
    return true;
}

extern "C" bool KwDataMutableCopyAndRelease(KwDataRef data, KwDataRef& r_copy) {
    KwDataRecord* record = KwDataRecordOf(data);
    // With no other holder, setting the flag is enough. The capacity of a formerly immutable value
    // stays 0, which makes MakeRoom() reallocate at the first growth.
    if (KwValueIsSolelyOwned(record)) {
        record->flags |= kKwDataFlagMutable;
        r_copy = data;
        return true;
    }
    if (!KwDataMutableCopy(data, r_copy))
        return false;
    KwValueRelease(data);
    return true;
}

// Opens a gap of count bytes at the offset of a direct value, growing in steps of 64 bytes.
static bool MakeRoom(KwDataRecord* data, uindex_t offset, uindex_t count) {
    uint64_t needed = uint64_t(data->length) + count;
    if (needed > UINT32_MAX)
        return KwErrorThrowOutOfMemory();
    if (data->capacity == 0 || data->capacity < needed) {
        // Rounds up to a multiple of 64: 60 bytes plus 10 need 70 and get 128. Rounding can pass
        // the 32-bit limit even when the needed size does not, hence the second test.
        uint64_t capacity = (needed + 63) & ~uint64_t(63);
        if (capacity > UINT32_MAX)
            return KwErrorThrowOutOfMemory();
        void* grown;
        if (!KwMemoryReallocate(data->bytes, capacity, grown))
            return false;
        data->bytes = static_cast<uint8_t*>(grown);
        data->capacity = uindex_t(capacity);
    }
    // Source and target may overlap, so this has to be memmove. It uses the old length, which is
    // why the length changes only afterwards.
    std::memmove(data->bytes + offset + count, data->bytes + offset, data->length - offset);
    data->length += count;
    return true;
}

// Replaces the clamped range by new_count bytes and points at them for the caller to fill.
static bool Splice(KwDataRef data, uindex_t start, uindex_t count, uindex_t new_count,
                   uint8_t*& r_gap) {
    KwDataRecord* record = KwDataRecordOf(data);
    if (!KwDataHasFlag(record, kKwDataFlagMutable))
        return false; // only mutable values change
    if (!MakeDirect(record))
        return false;
    // Clamped only once the value is direct, since an indirect value's own length is 0 and would
    // clamp each range to nothing.
    KwRange range = KwStringClampRange(record->length, start, count);
    if (new_count > range.length) {
        // The gap opens behind the replaced bytes and covers just the difference. Putting 5 bytes
        // in place of 2 at offset 3 opens 3 bytes at offset 5, and the caller fills offsets 3 to
        // 7.
        if (!MakeRoom(record, range.offset + range.length, new_count - range.length))
            return false;
    } else {
        // Closes up the surplus. Replacing 5 of 10 bytes at offset 3 by 2 moves the two bytes at
        // offset 8 to offset 5 and leaves a length of 7.
        uindex_t tail = range.offset + range.length;
        std::memmove(record->bytes + range.offset + new_count, record->bytes + tail,
                     record->length - tail);
        record->length -= range.length - new_count;
    }
    r_gap = record->bytes + range.offset;
    return true;
}

static bool PointsInto(const KwDataRecord* data, const uint8_t* bytes) {
    // Compared as integers, because ordering pointers into unrelated blocks has no dependable
    // result in C++.
    uintptr_t first = reinterpret_cast<uintptr_t>(data->bytes);
    uintptr_t address = reinterpret_cast<uintptr_t>(bytes);
    return data->bytes != nullptr && address >= first && address < first + data->length;
}

extern "C" bool KwDataReplaceBytes(KwDataRef data, uindex_t start, uindex_t count,
                                   const uint8_t* bytes, uindex_t new_count) {
    // A null source turns the call into a plain removal, which is what KwDataRemove() uses.
    if (bytes == nullptr)
        new_count = 0;
    // Bytes taken from the data itself would move under the splice: copy them first.
    if (new_count != 0 && PointsInto(KwDataResolve(data), bytes)) {
        KwDataRef own;
        if (!KwDataCreateWithBytes(bytes, new_count, own))
            return false;
        // Recurses just once, as the new value's bytes lie in a block of their own.
        bool replaced = KwDataReplaceBytes(data, start, count, KwDataGetBytePtr(own), new_count);
        KwValueRelease(own);
        return replaced;
    }
    uint8_t* gap;
    if (!Splice(data, start, count, new_count, gap))
        return false;
    if (new_count != 0)
        std::memcpy(gap, bytes, new_count);
    return true;
}

extern "C" bool KwDataAppendBytes(KwDataRef data, const uint8_t* bytes, uindex_t count) {
    // The largest start is clamped to the end of the data, so an empty range there makes the
    // replacement an append.
    return KwDataReplaceBytes(data, UINT32_MAX, 0, bytes, count);
}

extern "C" bool KwDataAppendByte(KwDataRef data, uint8_t byte) {
    return KwDataReplaceBytes(data, UINT32_MAX, 0, &byte, 1);
}

extern "C" bool KwDataPrependBytes(KwDataRef data, const uint8_t* bytes, uindex_t count) {
    return KwDataReplaceBytes(data, 0, 0, bytes, count);
}

extern "C" bool KwDataPrependByte(KwDataRef data, uint8_t byte) {
    return KwDataReplaceBytes(data, 0, 0, &byte, 1);
}

extern "C" bool KwDataInsertBytes(KwDataRef data, uindex_t index, const uint8_t* bytes, uindex_t count) {
    return KwDataReplaceBytes(data, index, 0, bytes, count);
}

extern "C" bool KwDataRemove(KwDataRef data, uindex_t start, uindex_t count) {
    return KwDataReplaceBytes(data, start, count, nullptr, 0);
}

extern "C" bool KwDataPad(KwDataRef data, uint8_t byte, uindex_t count) {
    uint8_t* gap;
    // Goes to Splice() directly, since there are no source bytes that could overlap the data.
    if (!Splice(data, UINT32_MAX, 0, count, gap))
        return false;
    std::memset(gap, byte, count);
    return true;
}

// The other value's bytes replace the range; when they are the data's own, through a copy.
static bool ReplaceWithData(KwDataRef data, uindex_t start, uindex_t count, KwDataRef other) {
    // Compares the records that hold the bytes, not the references: two different values can show
    // the same target.
    if (KwDataResolve(other) != KwDataResolve(data))
        return KwDataReplaceBytes(data, start, count, KwDataGetBytePtr(other), KwDataGetLength(other));
    KwDataRef copy;
    // The reference held by the copy keeps these bytes alive and in place while the data changes,
    // because MakeDirect() then finds the target shared and does not take its block.
    if (!KwDataCopy(other, copy))
        return false;
    bool replaced = KwDataReplaceBytes(data, start, count, KwDataGetBytePtr(copy), KwDataGetLength(copy));
    KwValueRelease(copy);
    return replaced;
}

extern "C" bool KwDataAppend(KwDataRef data, KwDataRef other) {
    return ReplaceWithData(data, UINT32_MAX, 0, other);
}

extern "C" bool KwDataPrepend(KwDataRef data, KwDataRef other) {
    return ReplaceWithData(data, 0, 0, other);
}

extern "C" bool KwDataInsert(KwDataRef data, uindex_t index, KwDataRef other) {
    return ReplaceWithData(data, index, 0, other);
}

extern "C" bool KwDataReplace(KwDataRef data, uindex_t start, uindex_t count, KwDataRef other) {
    return ReplaceWithData(data, start, count, other);
}
