// Data values: the module's shared values, creation, access, comparison and search.
#include "data-internal.h"
#include "foundation-error.h"
#include "foundation-memory.h"
#include "foundation-string-edit.h"
#include "foundation-string-encoding.h"
#include "modules.h"
#include "string-internal.h"

#include <algorithm>
#include <cstring>
#include <functional>

// Creates byte-sequence values and reads, compares, searches and slices them. A record either owns
// a heap buffer or, when flagged indirect, holds a reference to a target, so readers go through
// KwDataResolve before they touch bytes or length. New buffers are handed to
// KwDataCreateRecordTakingBytes, which takes them over only when it succeeds. KwDataInitialize
// must run before empty results are asked for, since those share kKwEmptyData; KwDataFinalize
// gives up that value and the shared single-byte ones.
KwDataRef kKwEmptyData = nullptr;

// Single-byte ranges are handed out from here, so each byte costs one allocation in a run.
static KwDataRef s_single_bytes[256] = {};

// On failure the buffer still belongs to the caller, who must free it. On success DataDestroy
// frees it later with KwMemoryDeallocate, so it has to come from the matching allocator.
bool KwDataCreateRecordTakingBytes(uint8_t* bytes, uindex_t count, KwDataRecord*& r_data) {
    KwDataRecord* data;
    if (!KwValueCreateOfKind(kKwValueTypeCodeData, data))
        return false;
    data->bytes = bytes;
    data->length = count;
    r_data = data;
    return true;
}

// Makes a new value even for zero bytes, which is how KwDataInitialize can build kKwEmptyData
// before there is one to share.
static bool CreateWithCopy(const uint8_t* bytes, uindex_t count, KwDataRef& r_data) {
    void* block;
    if (!KwMemoryAllocateCopy(bytes, count, block))
        return false;
    KwDataRecord* data;
    if (!KwDataCreateRecordTakingBytes(static_cast<uint8_t*>(block), count, data)) {
        KwMemoryDeallocate(block);
        return false;
    }
    r_data = data;
    return true;
}

static void DataDestroy(KwValueRef value) {
    KwDataRecord* data = KwDataRecordOf(static_cast<KwDataRef>(value));
    // An indirect value owns a reference to its target and no buffer of its own, so just one of
    // the two is given up.
    if (KwDataHasFlag(data, kKwDataFlagIndirect))
        KwValueRelease(data->target);
    else
        KwMemoryDeallocate(data->bytes);
}

static bool DataCopy(KwValueRef value, bool release, KwValueRef& r_copy) {
    KwDataRef data = static_cast<KwDataRef>(value), copy;
    // With release set, the caller's reference goes to the copying call; r_copy is written only on
    // success.
    if (!(release ? KwDataCopyAndRelease(data, copy) : KwDataCopy(data, copy)))
        return false;
    r_copy = copy;
    return true;
}

static bool DataEqual(KwValueRef left, KwValueRef right) {
    return KwDataIsEqualTo(static_cast<KwDataRef>(left), static_cast<KwDataRef>(right));
}

static hash_t DataHash(KwValueRef value) {
    // Hashing the resolved bytes gives an indirect value and a direct one with the same content
    // the same hash, as values that DataEqual calls equal must have.
    const KwDataRecord* data = KwDataResolve(static_cast<KwDataRef>(value));
    return KwHashBytes(data->bytes, data->length);
}

static bool DataDescribe(KwValueRef value, KwStringRef& r_description) {
    return KwStringFormat(r_description, "<data: %u B>",
                          KwDataGetLength(static_cast<KwDataRef>(value)));
}

bool KwDataInitialize() {
    KwValueRegisterKind(kKwValueTypeCodeData,
                        {DataDestroy, DataCopy, DataEqual, DataHash, DataDescribe, nullptr});
    // A repeated call keeps the empty value it already has instead of replacing and leaking it.
    return kKwEmptyData != nullptr || CreateWithCopy(nullptr, 0, kKwEmptyData);
}

void KwDataFinalize() {
    for (KwDataRef& single : s_single_bytes) {
        if (single != nullptr)
            KwValueRelease(single);
        // Cleared so that a later run makes fresh values rather than handing out released ones.
        single = nullptr;
    }
    if (kKwEmptyData != nullptr)
        KwValueRelease(kKwEmptyData);
    kKwEmptyData = nullptr;
}

extern "C" bool KwDataCreateWithBytes(const uint8_t* bytes, uindex_t count, KwDataRef& r_data) {
    // A null pointer gives the shared empty value even when count is not zero; it is not reported
    // as an error.
    if (bytes == nullptr || count == 0) {
        r_data = KwValueRetain(kKwEmptyData);
        return true;
    }
    return CreateWithCopy(bytes, count, r_data);
}

// Adopts the buffer without copying it. If this returns false the caller must still free the
// bytes. A zero count makes a separate record here instead of sharing kKwEmptyData.
extern "C" bool KwDataCreateWithBytesAndRelease(uint8_t* bytes, uindex_t count, KwDataRef& r_data) {
    KwDataRecord* data;
    if (!KwDataCreateRecordTakingBytes(bytes, count, data))
        return false;
    r_data = data;
    return true;
}

extern "C" bool KwDataCreateWithData(KwDataRef& r_data, KwDataRef first, KwDataRef second) {
    const KwDataRecord* left = KwDataResolve(first);
    const KwDataRecord* right = KwDataResolve(second);
    // Summed in 64 bits: two values of 3,000,000,000 bytes total 6,000,000,000 and are refused,
    // where a 32-bit sum would wrap to 1,705,032,704 and the copies below would overrun the
    // buffer.
    uint64_t total = uint64_t(left->length) + right->length;
    if (total > UINT32_MAX)
        return KwErrorThrowOutOfMemory();
    if (total == 0) {
        r_data = KwValueRetain(kKwEmptyData);
        return true;
    }
    void* block;
    if (!KwMemoryAllocate(total, block))
        return false;
    uint8_t* bytes = static_cast<uint8_t*>(block);
    // memcpy needs valid pointers even for zero bytes, so an empty side is skipped whatever its
    // bytes pointer holds.
    if (left->length != 0)
        std::memcpy(bytes, left->bytes, left->length);
    if (right->length != 0)
        std::memcpy(bytes + left->length, right->bytes, right->length);
    KwDataRecord* data;
    if (!KwDataCreateRecordTakingBytes(bytes, uindex_t(total), data)) {
        KwMemoryDeallocate(bytes);
        return false;
    }
    r_data = data;
    return true;
}

extern "C" bool KwDataConvertStringToData(KwStringRef string, KwDataRef& r_data) {
    char_t* chars;
    uindex_t count;
    if (!KwStringConvertToNative(string, chars, count))
        return false;
    // An empty result shares kKwEmptyData, so the converted buffer is not needed and is freed
    // here.
    if (count == 0) {
        KwMemoryDeallocate(chars);
        r_data = KwValueRetain(kKwEmptyData);
        return true;
    }
    // The fresh native copy is ours alone, so its buffer becomes the data's bytes.
    if (!KwDataCreateWithBytesAndRelease(chars, count, r_data)) {
        KwMemoryDeallocate(chars);
        return false;
    }
    return true;
}

extern "C" bool KwDataCreateMutable(uindex_t count, KwDataRef& r_data) {
    // Rounds up to a multiple of 64, leaving room to grow: 1 becomes 64, 64 stays 64 and 65
    // becomes 128. The length stays at count; only the capacity is rounded.
    uint64_t capacity = (uint64_t(count) + 63) & ~uint64_t(63);
    // A count above 4,294,967,232 rounds up to 2^32, which no longer fits the 32-bit capacity.
    if (capacity > UINT32_MAX)
        return KwErrorThrowOutOfMemory();
    void* block;
    if (!KwMemoryAllocate(capacity, block))
        return false;
    KwDataRecord* data;
    if (!KwDataCreateRecordTakingBytes(static_cast<uint8_t*>(block), count, data)) {
        KwMemoryDeallocate(block);
        return false;
    }
    data->flags |= kKwDataFlagMutable;
    data->capacity = uindex_t(capacity);
    r_data = data;
    return true;
}

// Tests the flag on the value's own record, without resolving an indirect value to its target.
extern "C" bool KwDataIsMutable(KwDataRef data) {
    return KwDataHasFlag(KwDataRecordOf(data), kKwDataFlagMutable);
}

extern "C" bool KwDataIsEmpty(KwDataRef data) {
    return KwDataGetLength(data) == 0;
}

extern "C" uindex_t KwDataGetLength(KwDataRef data) {
    return KwDataResolve(data)->length;
}

// The pointer leads into the value's storage and carries no reference, so it is good only while
// the value is held and unchanged.
extern "C" const uint8_t* KwDataGetBytePtr(KwDataRef data) {
    return KwDataResolve(data)->bytes;
}

// An index past the end gives 0, which looks the same as a stored zero byte; callers that care
// must check the length.
extern "C" uint8_t KwDataGetByteAtIndex(KwDataRef data, uindex_t index) {
    const KwDataRecord* record = KwDataResolve(data);
    return index < record->length ? record->bytes[index] : 0;
}

extern "C" bool KwDataIsEqualTo(KwDataRef data, KwDataRef other) {
    const KwDataRecord* left = KwDataResolve(data);
    const KwDataRecord* right = KwDataResolve(other);
    // Lengths are compared first, so memcmp cannot read past the shorter buffer.
    return left->length == right->length &&
           (left->length == 0 || std::memcmp(left->bytes, right->bytes, left->length) == 0);
}

// The first differing byte, taken as unsigned, decides with -1 or 1: {1, 2} against {1, 3, 0}
// gives -1. If one value is a prefix of the other, the result is the difference in length, so 5
// bytes against their first 3 give 2. Callers should rely on the sign alone.
extern "C" int32_t KwDataCompareTo(KwDataRef data, KwDataRef other) {
    const KwDataRecord* left = KwDataResolve(data);
    const KwDataRecord* right = KwDataResolve(other);
    uindex_t shorter = left->length < right->length ? left->length : right->length;
    for (uindex_t index = 0; index < shorter; index += 1) {
        if (left->bytes[index] != right->bytes[index])
            return left->bytes[index] < right->bytes[index] ? -1 : 1;
    }
    // Lengths can exceed the int32_t range, so the difference is taken in 64 bits and clamped to
    // keep its sign: 3,000,000,000 bytes against none give INT32_MAX instead of a negative number.
    int64_t difference = int64_t(left->length) - int64_t(right->length);
    if (difference > INT32_MAX)
        return INT32_MAX;
    if (difference < INT32_MIN)
        return INT32_MIN;
    return int32_t(difference);
}

// The first place of a non-empty pattern in the bytes, null when it is not there.
static const uint8_t* FindBytes(const uint8_t* bytes, uindex_t length, const uint8_t* pattern,
                                uindex_t pattern_length) {
    const uint8_t* end = bytes + length;
    // The searcher prepares a skip table from the pattern on each call, which lets the scan jump
    // ahead on mismatches. The search returns end when nothing matches.
    const uint8_t* found = std::search(
        bytes, end, std::boyer_moore_horspool_searcher(pattern, pattern + pattern_length));
    return found != end ? found : nullptr;
}

extern "C" bool KwDataContains(KwDataRef data, KwDataRef needle) {
    const KwDataRecord* haystack = KwDataResolve(data);
    const KwDataRecord* pattern = KwDataResolve(needle);
    // An empty needle counts as contained, although KwDataFirstIndexOf and KwDataLastIndexOf
    // report it as not found.
    if (pattern->length == 0)
        return true;
    return FindBytes(haystack->bytes, haystack->length, pattern->bytes, pattern->length) != nullptr;
}

extern "C" bool KwDataBeginsWith(KwDataRef data, KwDataRef needle) {
    const KwDataRecord* haystack = KwDataResolve(data);
    const KwDataRecord* pattern = KwDataResolve(needle);
    if (pattern->length > haystack->length)
        return false;
    return pattern->length == 0 ||
           std::memcmp(haystack->bytes, pattern->bytes, pattern->length) == 0;
}

extern "C" bool KwDataEndsWith(KwDataRef data, KwDataRef needle) {
    const KwDataRecord* haystack = KwDataResolve(data);
    const KwDataRecord* pattern = KwDataResolve(needle);
    // Must come before the memcmp below, where haystack length minus pattern length would wrap for
    // a longer needle.
    if (pattern->length > haystack->length)
        return false;
    return pattern->length == 0 || std::memcmp(haystack->bytes + haystack->length - pattern->length,
                                               pattern->bytes, pattern->length) == 0;
}

// The clamped range, or false when the needle cannot lie wholly inside it.
static bool SearchRange(const KwDataRecord* haystack, const KwDataRecord* pattern, uindex_t start,
                        uindex_t count, KwRange& r_range) {
    r_range = KwStringClampRange(haystack->length, start, count);
    // KwDataLastIndexOf relies on this length check too: without it, its unsigned subtraction
    // could wrap.
    return pattern->length != 0 && pattern->length <= r_range.length;
}

extern "C" bool KwDataFirstIndexOf(KwDataRef data, KwDataRef needle, uindex_t range_start,
                                   uindex_t range_count, uindex_t& r_offset) {
    const KwDataRecord* haystack = KwDataResolve(data);
    const KwDataRecord* pattern = KwDataResolve(needle);
    // Zero is written before the search, so a result of 0 means a match only when the function
    // returns true.
    r_offset = 0;
    KwRange range;
    if (!SearchRange(haystack, pattern, range_start, range_count, range))
        return false;
    const uint8_t* base = haystack->bytes + range.offset;
    const uint8_t* found = FindBytes(base, range.length, pattern->bytes, pattern->length);
    if (found == nullptr)
        return false;
    // The offset counts from the start of the clamped range, not of the data: a search from 4 that
    // matches at byte 6 gives 2.
    r_offset = uindex_t(found - base);
    return true;
}

extern "C" bool KwDataLastIndexOf(KwDataRef data, KwDataRef needle, uindex_t range_start,
                                  uindex_t range_count, uindex_t& r_offset) {
    const KwDataRecord* haystack = KwDataResolve(data);
    const KwDataRecord* pattern = KwDataResolve(needle);
    r_offset = 0;
    KwRange range;
    if (!SearchRange(haystack, pattern, range_start, range_count, range))
        return false;
    const uint8_t* base = haystack->bytes + range.offset;
    // Tries the places from the last that fits down to 0. For a range of 10 and a pattern of 3,
    // offset starts at 8 and the condition lowers it to 7 before the first comparison. Testing
    // before decrementing lets the unsigned counter stop after 0.
    for (uindex_t offset = range.length - pattern->length + 1; offset-- > 0;) {
        if (std::memcmp(base + offset, pattern->bytes, pattern->length) == 0) {
            r_offset = offset;
            return true;
        }
    }
    return false;
}

extern "C" bool KwDataCopyRange(KwDataRef data, uindex_t start, uindex_t count, KwDataRef& r_copy) {
    const KwDataRecord* record = KwDataResolve(data);
    KwRange range = KwStringClampRange(record->length, start, count);
    if (range.length == 1) {
        // Each byte's value is made the first time it is asked for and shared from then on: a
        // run that takes no single bytes makes none of them, nor releases them at its end.
        KwDataRef& single = s_single_bytes[record->bytes[range.offset]];
        // single refers to the table slot itself, so creating the value also fills the table. If
        // that fails the slot is not filled, and a later request can try again.
        if (single == nullptr && !CreateWithCopy(&record->bytes[range.offset], 1, single))
            return false;
        // The table keeps its own reference until KwDataFinalize; the caller gets another.
        r_copy = KwValueRetain(single);
        return true;
    }
    // An empty range ends here as well and comes back as the shared empty value.
    return KwDataCreateWithBytes(record->bytes + range.offset, range.length, r_copy);
}

extern "C" bool KwDataCopyRangeAndRelease(KwDataRef data, uindex_t start, uindex_t count,
                                          KwDataRef& r_copy) {
    // On failure the caller keeps its reference to data; it is released only once the copy exists.
    if (!KwDataCopyRange(data, start, count, r_copy))
        return false;
    KwValueRelease(data);
    return true;
}
