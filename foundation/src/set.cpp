// Sets of small non-negative integers kept as bit vectors of 32-bit limbs.
#include "foundation-memory.h"
#include "foundation-set.h"
#include "foundation-string-edit.h"
#include "foundation-string.h"
#include "foundation-value.h"
#include "modules.h"
#include "value-internal.h"

#include <algorithm>
#include <cstring>

constexpr uint32_t kSetIsMutable = 0x1;
constexpr uindex_t kLimbBits = 32;

// Limbs past limb_count read as 0; a set with no limbs has a null vector.
struct KwSetRecord : __KwSet {
    uint32_t* limbs;
    uindex_t limb_count;
};

static KwSetRef s_empty_set = nullptr;

static KwSetRecord* Record(KwSetRef set) {
    return static_cast<KwSetRecord*>(set);
}

static uint32_t LimbAt(const KwSetRecord* set, uindex_t limb) {
    return limb < set->limb_count ? set->limbs[limb] : 0;
}

// The limbs up to the last one with a bit set: the part that tells the members.
static uindex_t SignificantLimbCount(const KwSetRecord* set) {
    uindex_t count = set->limb_count;
    while (count > 0 && set->limbs[count - 1] == 0)
        count -= 1;
    return count;
}

// Takes over the limbs when it succeeds.
static bool CreateSet(uint32_t* limbs, uindex_t limb_count, bool is_mutable, KwSetRef& r_set) {
    KwSetRecord* set;
    if (!KwValueCreateOfKind(kKwValueTypeCodeSet, set))
        return false;
    set->limbs = limbs;
    set->limb_count = limb_count;
    if (is_mutable)
        set->flags |= kSetIsMutable;
    r_set = set;
    return true;
}

// A new set with a fresh copy of the limbs.
static bool CreateSetWithCopy(const KwSetRecord* source, bool is_mutable, KwSetRef& r_set) {
    uint32_t* limbs = nullptr;
    if (source->limb_count != 0) {
        if (!KwMemoryNewArray(source->limb_count, limbs))
            return false;
        std::memcpy(limbs, source->limbs, source->limb_count * sizeof(uint32_t));
    }
    if (CreateSet(limbs, source->limb_count, is_mutable, r_set))
        return true;
    KwMemoryDeleteArray(limbs);
    return false;
}

// Grows or shrinks the vector to the count; new limbs are zero.
static bool ResizeLimbs(KwSetRecord* set, uindex_t count) {
    if (count == set->limb_count)
        return true;
    return KwMemoryReallocateArray(count, set->limbs, set->limb_count);
}

extern "C" bool KwSetCreateMutable(KwSetRef& r_set) {
    return CreateSet(nullptr, 0, true, r_set);
}

extern "C" bool KwSetCreateSingleton(uindex_t index, KwSetRef& r_set) {
    return KwSetCreateWithIndices(&index, 1, r_set);
}

extern "C" bool KwSetCreateWithIndices(const uindex_t* indices, uindex_t count, KwSetRef& r_set) {
    if (count == 0 && s_empty_set != nullptr) {
        r_set = KwValueRetain(s_empty_set);
        return true;
    }
    KwSetRef set;
    if (!KwSetCreateMutable(set))
        return false;
    for (uindex_t i = 0; i < count; i += 1)
        if (!KwSetIncludeIndex(set, indices[i])) {
            KwValueRelease(set);
            return false;
        }
    set->flags &= ~kSetIsMutable;
    r_set = set;
    return true;
}

extern "C" bool KwSetCreateWithLimbsAndRelease(uint32_t* limbs, uindex_t limb_count,
                                               KwSetRef& r_set) {
    return CreateSet(limbs, limb_count, false, r_set);
}

static bool CopySet(KwSetRef set, bool release, bool to_mutable, KwSetRef& r_copy) {
    bool is_mutable = KwSetIsMutable(set);
    if (release && KwValueIsSolelyOwned(set)) {
        set->flags = to_mutable ? set->flags | kSetIsMutable : set->flags & ~kSetIsMutable;
        r_copy = set;
        return true;
    }
    if (!to_mutable && !is_mutable) {
        r_copy = release ? set : KwValueRetain(set);
        return true;
    }
    if (!CreateSetWithCopy(Record(set), to_mutable, r_copy))
        return false;
    if (release)
        KwValueRelease(set);
    return true;
}

extern "C" bool KwSetCopy(KwSetRef set, KwSetRef& r_copy) {
    return CopySet(set, false, false, r_copy);
}

extern "C" bool KwSetCopyAndRelease(KwSetRef set, KwSetRef& r_copy) {
    return CopySet(set, true, false, r_copy);
}

extern "C" bool KwSetMutableCopy(KwSetRef set, KwSetRef& r_copy) {
    return CopySet(set, false, true, r_copy);
}

extern "C" bool KwSetMutableCopyAndRelease(KwSetRef set, KwSetRef& r_copy) {
    return CopySet(set, true, true, r_copy);
}

extern "C" bool KwSetIsMutable(KwSetRef set) {
    return (set->flags & kSetIsMutable) != 0;
}

extern "C" bool KwSetIsEmpty(KwSetRef set) {
    return SignificantLimbCount(Record(set)) == 0;
}

extern "C" bool KwSetContainsIndex(KwSetRef set, uindex_t index) {
    return (LimbAt(Record(set), index / kLimbBits) >> (index % kLimbBits) & 1) != 0;
}

extern "C" bool KwSetIncludeIndex(KwSetRef set_ref, uindex_t index) {
    if (!KwSetIsMutable(set_ref))
        return false;
    KwSetRecord* set = Record(set_ref);
    uindex_t limb = index / kLimbBits;
    if (limb >= set->limb_count && !ResizeLimbs(set, limb + 1))
        return false;
    set->limbs[limb] |= uint32_t(1) << (index % kLimbBits);
    return true;
}

extern "C" bool KwSetExcludeIndex(KwSetRef set_ref, uindex_t index) {
    if (!KwSetIsMutable(set_ref))
        return false;
    KwSetRecord* set = Record(set_ref);
    uindex_t limb = index / kLimbBits;
    if (limb < set->limb_count)
        set->limbs[limb] &= ~(uint32_t(1) << (index % kLimbBits));
    return true;
}

extern "C" bool KwSetUnion(KwSetRef set_ref, KwSetRef other_ref) {
    if (!KwSetIsMutable(set_ref))
        return false;
    KwSetRecord* set = Record(set_ref);
    const KwSetRecord* other = Record(other_ref);
    uindex_t other_count = other->limb_count; // read first: the other may be the set itself
    if (!ResizeLimbs(set, std::max(set->limb_count, other_count)))
        return false;
    for (uindex_t i = 0; i < other_count; i += 1)
        set->limbs[i] |= other->limbs[i];
    return true;
}

extern "C" bool KwSetIntersect(KwSetRef set_ref, KwSetRef other_ref) {
    if (!KwSetIsMutable(set_ref))
        return false;
    KwSetRecord* set = Record(set_ref);
    const KwSetRecord* other = Record(other_ref);
    if (!ResizeLimbs(set, std::min(set->limb_count, other->limb_count)))
        return false;
    for (uindex_t i = 0; i < set->limb_count; i += 1)
        set->limbs[i] &= other->limbs[i];
    return true;
}

extern "C" bool KwSetDifference(KwSetRef set_ref, KwSetRef other_ref) {
    if (!KwSetIsMutable(set_ref))
        return false;
    KwSetRecord* set = Record(set_ref);
    const KwSetRecord* other = Record(other_ref);
    uindex_t common = std::min(set->limb_count, other->limb_count);
    for (uindex_t i = 0; i < common; i += 1)
        set->limbs[i] &= ~LimbAt(other, i); // read before the write: the other may be the set
    return true;
}

extern "C" bool KwSetIsEqualTo(KwSetRef set_ref, KwSetRef other_ref) {
    const KwSetRecord* set = Record(set_ref);
    const KwSetRecord* other = Record(other_ref);
    uindex_t count = std::max(set->limb_count, other->limb_count);
    for (uindex_t i = 0; i < count; i += 1)
        if (LimbAt(set, i) != LimbAt(other, i))
            return false;
    return true;
}

extern "C" bool KwSetContains(KwSetRef set_ref, KwSetRef other_ref) {
    const KwSetRecord* set = Record(set_ref);
    const KwSetRecord* other = Record(other_ref);
    for (uindex_t i = 0; i < other->limb_count; i += 1)
        if ((other->limbs[i] & ~LimbAt(set, i)) != 0)
            return false;
    return true;
}

extern "C" bool KwSetIntersects(KwSetRef set_ref, KwSetRef other_ref) {
    const KwSetRecord* set = Record(set_ref);
    const KwSetRecord* other = Record(other_ref);
    uindex_t common = std::min(set->limb_count, other->limb_count);
    for (uindex_t i = 0; i < common; i += 1)
        if ((set->limbs[i] & other->limbs[i]) != 0)
            return true;
    return false;
}

extern "C" bool KwSetIterate(KwSetRef set_ref, uindex_t& x_index, uindex_t& r_member) {
    const KwSetRecord* set = Record(set_ref);
    uint64_t end = uint64_t(set->limb_count) * kLimbBits;
    for (uint64_t index = x_index; index < end; index += 1) {
        uint32_t limb = set->limbs[index / kLimbBits] >> (index % kLimbBits);
        if (limb == 0) { // nothing more in this limb: go to the next one
            index = (index / kLimbBits + 1) * kLimbBits - 1;
            continue;
        }
        if ((limb & 1) != 0) {
            r_member = uindex_t(index);
            x_index = uindex_t(index + 1);
            return true;
        }
    }
    return false;
}

static void SetDestroy(KwValueRef value) {
    KwMemoryDeleteArray(Record(static_cast<KwSetRef>(value))->limbs);
}

static bool SetEqual(KwValueRef left, KwValueRef right) {
    return KwSetIsEqualTo(static_cast<KwSetRef>(left), static_cast<KwSetRef>(right));
}

// Trailing zero limbs are left out, so equal sets hash alike whatever their limb counts.
static hash_t SetHash(KwValueRef value) {
    const KwSetRecord* set = Record(static_cast<KwSetRef>(value));
    return KwHashBytes(set->limbs, SignificantLimbCount(set) * sizeof(uint32_t));
}

// "{0,40}": the members in increasing order.
static bool SetDescribe(KwValueRef value, KwStringRef& r_description) {
    KwSetRef set = static_cast<KwSetRef>(value);
    KwStringRef text;
    if (!KwStringCreateMutable(0, text))
        return false;
    bool described = KwStringAppendNativeChar(text, '{');
    const char* separator = "";
    uindex_t index = 0, member;
    while (described && KwSetIterate(set, index, member)) {
        described = KwStringAppendFormat(text, "%s%u", separator, member);
        separator = ",";
    }
    if (!described || !KwStringAppendNativeChar(text, '}') ||
        !KwStringCopyAndRelease(text, r_description)) {
        KwValueRelease(text);
        return false;
    }
    return true;
}

static bool SetCopy(KwValueRef value, bool release, KwValueRef& r_copy) {
    KwSetRef copy;
    if (!CopySet(static_cast<KwSetRef>(value), release, false, copy))
        return false;
    r_copy = copy;
    return true;
}

bool KwSetInitialize() {
    KwValueRegisterKind(kKwValueTypeCodeSet,
                        {SetDestroy, SetCopy, SetEqual, SetHash, SetDescribe, nullptr});
    return CreateSet(nullptr, 0, false, s_empty_set);
}

void KwSetFinalize() {
    KwValueRelease(s_empty_set);
    s_empty_set = nullptr;
}
