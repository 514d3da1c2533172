// Array values: creation, immutable and mutable copies, flags and the value behaviour.
#include "array-internal.h"
#include "foundation-number.h"
#include "foundation-string-edit.h"
#include "foundation-string.h"

#include <cstring>

KwArrayRef kKwEmptyArray = nullptr;

static KwArrayRef RefOf(KwArrayRecord* array) {
    return static_cast<KwArrayRef>(array);
}

static uint32_t OptionFlags(bool case_sensitive, bool form_sensitive) {
    return (case_sensitive ? kKwArrayFlagCaseSensitive : 0) |
           (form_sensitive ? kKwArrayFlagFormSensitive : 0);
}

// A copy compares its keys as the array it was made from does.
static uint32_t OptionFlagsOf(const KwArrayRecord* array) {
    return array->flags & (kKwArrayFlagCaseSensitive | kKwArrayFlagFormSensitive);
}

extern "C" bool KwArrayCreateMutableWithOptions(KwArrayRef& r_array, bool case_sensitive,
                                                bool form_sensitive) {
    KwArrayRecord* array;
    if (!KwArrayCreateRecord(kKwArrayFlagMutable | OptionFlags(case_sensitive, form_sensitive),
                             array))
        return false;
    r_array = RefOf(array);
    return true;
}

extern "C" bool KwArrayCreateMutable(KwArrayRef& r_array) {
    return KwArrayCreateMutableWithOptions(r_array, false, false);
}

extern "C" bool KwArrayCreateWithOptions(bool case_sensitive, bool form_sensitive,
                                         const KwNameRef* keys, const KwValueRef* values,
                                         uindex_t count, KwArrayRef& r_array) {
    if (count == 0) {
        r_array = KwValueRetain(kKwEmptyArray);
        return true;
    }
    KwArrayRef array;
    if (!KwArrayCreateMutableWithOptions(array, case_sensitive, form_sensitive))
        return false;
    for (uindex_t index = 0; index < count; index++)
        if (!KwArrayStoreValue(array, case_sensitive, keys[index], values[index])) {
            KwValueRelease(array);
            return false;
        }
    if (!KwArrayCopyAndRelease(array, r_array)) {
        KwValueRelease(array);
        return false;
    }
    return true;
}

extern "C" bool KwArrayCreate(bool case_sensitive, const KwNameRef* keys, const KwValueRef* values,
                              uindex_t count, KwArrayRef& r_array) {
    return KwArrayCreateWithOptions(case_sensitive, false, keys, values, count, r_array);
}

// Values made mutable by path stores become immutable before the table is shared.
static bool MakeValuesImmutable(KwArrayRecord* array) {
    for (uindex_t index = 0; index < array->used; index++) {
        KwArraySlot& slot = array->slots[index];
        KwValueRef copy;
        if (!KwArraySlotIsLive(slot) || slot.holds_real)
            continue;
        if (!KwValueCopyByKind(slot.value, true, copy))
            return false;
        slot.value = copy;
    }
    return true;
}

// Moves a direct mutable array's table into a new immutable array and makes the mutable one an
// indirect view of it. The new array has a reference for the caller besides the view's.
static bool HandOverContents(KwArrayRecord* array, KwArrayRef& r_copy) {
    if (!MakeValuesImmutable(array))
        return false;
    KwArrayRecord* copy;
    if (!KwArrayCreateRecord(KwArrayCapacityIndex(array) | OptionFlagsOf(array), copy))
        return false;
    copy->slots = array->slots;
    copy->count = array->count;
    copy->used = array->used;
    array->target = KwValueRetain(copy);
    array->count = 0;
    array->used = 0;
    array->flags = (array->flags & ~kKwArrayFlagCapacityMask) | kKwArrayFlagIndirect;
    r_copy = RefOf(copy);
    return true;
}

extern "C" bool KwArrayCopy(KwArrayRef array_ref, KwArrayRef& r_copy) {
    KwArrayRecord* array = KwArrayRecordOf(array_ref);
    if (!KwArrayHasFlag(array, kKwArrayFlagMutable)) {
        r_copy = KwValueRetain(array_ref);
        return true;
    }
    if (KwArrayHasFlag(array, kKwArrayFlagIndirect)) {
        r_copy = RefOf(KwValueRetain(array->target));
        return true;
    }
    return HandOverContents(array, r_copy);
}

extern "C" bool KwArrayCopyAndRelease(KwArrayRef array_ref, KwArrayRef& r_copy) {
    KwArrayRecord* array = KwArrayRecordOf(array_ref);
    if (!KwArrayHasFlag(array, kKwArrayFlagMutable)) {
        r_copy = array_ref;
        return true;
    }
    if (KwValueIsSolelyOwned(array) && !KwArrayHasFlag(array, kKwArrayFlagIndirect)) {
        if (!MakeValuesImmutable(array))
            return false;
        array->flags &= ~kKwArrayFlagMutable;
        r_copy = array_ref;
        return true;
    }
    if (!KwArrayCopy(array_ref, r_copy))
        return false;
    KwValueRelease(array_ref);
    return true;
}

// A new mutable array showing the immutable target, taking over the caller's reference to it.
static bool CreateView(KwArrayRef target, KwArrayRef& r_view) {
    KwArrayRecord* view;
    if (!KwArrayCreateRecord(kKwArrayFlagMutable | kKwArrayFlagIndirect |
                                 OptionFlagsOf(KwArrayRecordOf(target)),
                             view))
        return false;
    view->target = KwArrayRecordOf(target);
    r_view = RefOf(view);
    return true;
}

extern "C" bool KwArrayMutableCopy(KwArrayRef array, KwArrayRef& r_copy) {
    KwArrayRef target;
    if (!KwArrayCopy(array, target))
        return false;
    if (!CreateView(target, r_copy)) {
        KwValueRelease(target);
        return false;
    }
    return true;
}

extern "C" bool KwArrayMutableCopyAndRelease(KwArrayRef array_ref, KwArrayRef& r_copy) {
    KwArrayRecord* array = KwArrayRecordOf(array_ref);
    if (KwValueIsSolelyOwned(array)) {
        array->flags |= kKwArrayFlagMutable;
        r_copy = array_ref;
        return true;
    }
    if (!KwArrayMutableCopy(array_ref, r_copy))
        return false;
    KwValueRelease(array_ref);
    return true;
}

extern "C" bool KwArrayIsMutable(KwArrayRef array) {
    return KwArrayHasFlag(KwArrayRecordOf(array), kKwArrayFlagMutable);
}

extern "C" bool KwArrayIsCaseSensitive(KwArrayRef array) {
    return KwArrayHasFlag(KwArrayRecordOf(array), kKwArrayFlagCaseSensitive);
}

extern "C" bool KwArrayIsFormSensitive(KwArrayRef array) {
    return KwArrayHasFlag(KwArrayRecordOf(array), kKwArrayFlagFormSensitive);
}

extern "C" uindex_t KwArrayGetCount(KwArrayRef array) {
    return KwArrayResolve(KwArrayRecordOf(array))->count;
}

extern "C" bool KwArrayIsEmpty(KwArrayRef array) {
    return KwArrayGetCount(array) == 0;
}

constexpr uindex_t kReleaseLookahead = 16;

static void DestroyArray(KwValueRef value) {
    KwArrayRecord* array = KwArrayRecordOf(static_cast<KwArrayRef>(value));
    if (KwArrayHasFlag(array, kKwArrayFlagIndirect)) {
        KwValueRelease(RefOf(array->target));
        return;
    }
    // Entries lie in the slots taken so far; those after them are unused.
    uindex_t used = array->used;
    for (uindex_t index = 0; index < used; index++) {
        // The records of a large table lie all over memory: asking for those of the slot some
        // places ahead while this one's are released lets their cache misses overlap (a million
        // keys go in 0.4 s instead of 0.7 s).
        // A key of the name table also asks for its bucket, once its record (asked for half as
        // many places ahead) has come and tells that it is not detached.
        if (index + kReleaseLookahead < used) {
            const KwArraySlot& ahead = array->slots[index + kReleaseLookahead];
            if (KwArraySlotIsLive(ahead)) {
                if (!KwArraySlotHoldsKeyChars(ahead))
                    __builtin_prefetch(ahead.key, 1);
                if (!ahead.holds_real)
                    __builtin_prefetch(ahead.value, 1);
            }
        }
        if (index + kReleaseLookahead / 2 < used) {
            const KwArraySlot& nearer = array->slots[index + kReleaseLookahead / 2];
            if (KwArraySlotIsLive(nearer) && !KwArraySlotHoldsKeyChars(nearer) &&
                !KwNameIsDetached(nearer.key))
                KwNameTablePrefetchBucket(nearer.hash);
        }
        const KwArraySlot& slot = array->slots[index];
        if (KwArraySlotIsLive(slot)) {
            KwArraySlotReleaseKey(slot);
            KwArraySlotReleaseValue(slot);
        }
    }
    KwArrayDeleteSlots(array->slots, KwArrayCapacityIndex(array));
}

static bool CopyArray(KwValueRef value, bool release, KwValueRef& r_copy) {
    KwArrayRef array = static_cast<KwArrayRef>(value);
    KwArrayRef copy;
    if (!(release ? KwArrayCopyAndRelease(array, copy) : KwArrayCopy(array, copy)))
        return false;
    r_copy = copy;
    return true;
}

// The real a slot holds in place, or that of the real number value it holds.
static bool SlotReal(const KwArraySlot& slot, double& r_real) {
    if (slot.holds_real) {
        r_real = slot.real;
        return true;
    }
    if (KwValueKindOf(slot.value) != kKwValueTypeCodeNumber ||
        (slot.value->flags & kKwNumberFlagReal) == 0)
        return false;
    r_real = static_cast<const KwNumberRecord*>(slot.value)->real;
    return true;
}

// Values are compared by identity: the same keys must hold the very same value records. A real
// held in place is its own record: copies of the table hold the same one, and each copy may since
// have made its own number value of it, so reals compare by their bits, in place or made values.
static bool SlotsHoldSameValue(const KwArraySlot& left, const KwArraySlot& right) {
    if (!left.holds_real && !right.holds_real && left.value == right.value)
        return true;
    double left_real, right_real;
    return SlotReal(left, left_real) && SlotReal(right, right_real) &&
           std::memcmp(&left_real, &right_real, sizeof(double)) == 0;
}

static bool ArraysAreEqual(KwValueRef left_value, KwValueRef right_value) {
    const KwArrayRecord* left_table =
        KwArrayResolve(KwArrayRecordOf(static_cast<KwArrayRef>(left_value)));
    const KwArrayRecord* right = KwArrayRecordOf(static_cast<KwArrayRef>(right_value));
    const KwArrayRecord* right_table = KwArrayResolve(right);
    if (left_table->count != right_table->count)
        return false;
    bool form_sensitive = KwArrayHasFlag(right, kKwArrayFlagFormSensitive);
    for (uindex_t index = 0; index < left_table->used; index++) {
        const KwArraySlot& entry = left_table->slots[index];
        uindex_t slot;
        if (KwArraySlotIsLive(entry) &&
            (!KwArrayFindSlotOfKey(right_table, true, form_sensitive, entry, slot) ||
             !SlotsHoldSameValue(entry, right_table->slots[slot])))
            return false;
    }
    return true;
}

static hash_t HashArray(KwValueRef value) {
    return KwArrayGetCount(static_cast<KwArrayRef>(value));
}

static bool DescribeArray(KwValueRef value, KwStringRef& r_description) {
    KwArrayRef array = static_cast<KwArrayRef>(value);
    if (KwArrayIsEmpty(array))
        return KwStringCreateWithCString("{}", r_description);
    KwStringRef entries;
    if (!KwStringCreateMutable(0, entries))
        return false;
    uindex_t iterator = 0;
    KwNameRef key;
    KwValueRef entry;
    bool described = true;
    for (bool first = true; described && KwArrayIterate(array, iterator, key, entry); first = false)
        described = KwStringAppendFormat(entries, first ? "%@: %@" : ", %@: %@", key, entry);
    described = described && !KwArrayIterationFailed(iterator) &&
                KwStringFormat(r_description, "{%@}", entries);
    KwValueRelease(entries);
    return described;
}

bool KwArrayInitialize() {
    KwValueRegisterKind(kKwValueTypeCodeArray, {DestroyArray, CopyArray, ArraysAreEqual, HashArray,
                                                DescribeArray, nullptr});
    KwArrayRef empty;
    return KwArrayCreateMutable(empty) && KwArrayCopyAndRelease(empty, kKwEmptyArray);
}

void KwArrayFinalize() {
    KwValueRelease(kKwEmptyArray);
    kKwEmptyArray = nullptr;
}
