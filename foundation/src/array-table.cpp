// The array entry table: probing by the keys' caseless hash, rebuilding and taking own contents.
#include "array-internal.h"
#include "foundation-error.h"
#include "foundation-large-memory.h"
#include "foundation-number.h"
#include "string-compare-internal.h"

#include <cstring>

bool KwArraySlotTakeValue(const KwArraySlot& slot_ref, KwValueRef& r_value) {
    auto& slot = const_cast<KwArraySlot&>(slot_ref);
    if (slot.holds_real) {
        KwNumberRef number;
        if (!KwNumberCreateWithReal(slot.real, number))
            return false;
        slot.value = number;
        slot.holds_real = 0;
    }
    r_value = slot.value;
    return true;
}

bool KwArraySlotTakeKey(const KwArraySlot& slot_ref, KwNameRef& r_key) {
    auto& slot = const_cast<KwArraySlot&>(slot_ref);
    if (KwArraySlotHoldsKeyChars(slot)) {
        KwNameRef name;
        if (!KwNameCreateWithNativeCharsAndHash(slot.key_chars, slot.key_length, slot.hash, name))
            return false;
        slot.key = name;
        slot.key_length = 0;
    } else if (KwNameIsDetached(slot.key)) {
        slot.key = KwNameAttach(slot.key);
    }
    r_key = slot.key;
    return true;
}

bool KwArrayCreateRecord(uint32_t flags, KwArrayRecord*& r_array) {
    if (!KwValueCreateOfKind(kKwValueTypeCodeArray, r_array))
        return false;
    r_array->flags |= flags;
    return true;
}

// The comparison under which a key given as text matches a slot's key as the name of that text
// would (see KwNameKeysMatch): names of one run are those equal under kKwNameKeyOption, and exact
// names are unique, so exact comparison is equality of their texts.
static KwStringOptions KeyTextOption(bool case_sensitive, bool form_sensitive) {
    return !case_sensitive && !form_sensitive ? kKwNameKeyOption
           : case_sensitive && form_sensitive ? kKwStringOptionExact
           : case_sensitive                   ? kKwStringOptionNormalized
                                              : kKwStringOptionCaseless;
}

// Keys compare as names of their texts would (see KwNameKeysMatch); a detached key, whose text
// is not unique, by its text under the array's options.
static bool KeysMatch(KwNameRef slot_key, KwNameRef key, bool case_sensitive,
                      bool form_sensitive) {
    if (slot_key == key)
        return true;
    if (!KwNameIsDetached(slot_key) && !KwNameIsDetached(key))
        return KwNameKeysMatch(slot_key, key, case_sensitive, form_sensitive);
    return KwStringIsEqualTo(KwNameRecordOf(slot_key)->string, KwNameRecordOf(key)->string,
                             KeyTextOption(case_sensitive, form_sensitive));
}

// The probe of the index from the hash for the slot whose key `matches` accepts: true with its
// slot when found; otherwise false with the first removed or empty mark on the way, where a new
// entry's mark goes, or kKwArrayNoSlot.
template <typename Matches>
static bool FindSlotMatching(const KwArrayRecord* table, hash_t hash, Matches matches,
                             uindex_t& r_slot) {
    uindex_t capacity = KwArrayIndexCapacity(table);
    r_slot = kKwArrayNoSlot;
    if (capacity == 0 || table->slots == nullptr)
        return false;
    const uint32_t* marks = KwArrayIndexOf(table);
    uindex_t step = KwArrayProbeStep(capacity);
    uindex_t position = hash % capacity;
    for (uindex_t probe = 0; probe < capacity; probe++) {
        uint32_t mark = marks[position];
        if (mark == kKwArrayIndexEmpty) {
            if (r_slot == kKwArrayNoSlot)
                r_slot = position;
            return false;
        }
        if (mark == kKwArrayIndexRemoved) {
            if (r_slot == kKwArrayNoSlot)
                r_slot = position;
        } else if (const KwArraySlot& slot = table->slots[mark - 1];
                   slot.hash == hash && matches(slot)) {
            r_slot = mark - 1;
            return true;
        }
        position = KwArrayNextMark(position, step, capacity);
    }
    return false;
}

// A key held in a slot is native text, and native texts compare by their bytes, caselessly
// through the lower-case table: as the key's text would compare under the option.
static bool SlotKeyIsText(const KwArraySlot& slot, KwStringRef text, KwStringOptions option) {
    return KwArraySlotHoldsKeyChars(slot)
               ? KwStringIsEqualToNativeChars(text, slot.key_chars, slot.key_length, option)
               : KwStringIsEqualTo(KwNameRecordOf(slot.key)->string, text, option);
}

bool KwArrayFindSlotWithText(const KwArrayRecord* table, bool case_sensitive, bool form_sensitive,
                             KwStringRef key, hash_t hash, uindex_t& r_slot) {
    KwStringOptions option = KeyTextOption(case_sensitive, form_sensitive);
    return FindSlotMatching(
        table, hash, [&](const KwArraySlot& slot) { return SlotKeyIsText(slot, key, option); },
        r_slot);
}

bool KwArrayFindSlotWithNativeChars(const KwArrayRecord* table, bool case_sensitive,
                                    bool form_sensitive, const char_t* chars, uindex_t count,
                                    hash_t hash, uindex_t& r_slot) {
    KwStringOptions option = KeyTextOption(case_sensitive, form_sensitive);
    bool caseless = KwStringOptionIsCaseless(option);
    return FindSlotMatching(
        table, hash,
        [&](const KwArraySlot& slot) {
            // Keys are mostly looked up as they were written: the exact bytes first.
            if (KwArraySlotHoldsKeyChars(slot))
                return slot.key_length == count &&
                       (std::memcmp(slot.key_chars, chars, count) == 0 ||
                        (caseless && KwStringNativeBytesAreEqual(slot.key_chars, chars, count,
                                                                 true)));
            return KwStringIsEqualToNativeChars(KwNameRecordOf(slot.key)->string, chars, count,
                                                option);
        },
        r_slot);
}

bool KwArrayFindSlot(const KwArrayRecord* table, bool case_sensitive, bool form_sensitive,
                     KwNameRef key, uindex_t& r_slot) {
    KwStringOptions option = KeyTextOption(case_sensitive, form_sensitive);
    return FindSlotMatching(
        table, KwNameRecordOf(key)->hash,
        [&](const KwArraySlot& slot) {
            return KwArraySlotHoldsKeyChars(slot)
                       ? SlotKeyIsText(slot, KwNameRecordOf(key)->string, option)
                       : KeysMatch(slot.key, key, case_sensitive, form_sensitive);
        },
        r_slot);
}

bool KwArrayFindSlotOfKey(const KwArrayRecord* table, bool case_sensitive, bool form_sensitive,
                          const KwArraySlot& key_slot, uindex_t& r_slot) {
    if (!KwArraySlotHoldsKeyChars(key_slot))
        return KwArrayFindSlot(table, case_sensitive, form_sensitive, key_slot.key, r_slot);
    return KwArrayFindSlotWithNativeChars(table, case_sensitive, form_sensitive,
                                          key_slot.key_chars, key_slot.key_length, key_slot.hash,
                                          r_slot);
}

static size_t TableBytes(uindex_t capacity_index) {
    return size_t(KwHashTableMaxCount(capacity_index)) * sizeof(KwArraySlot) +
           size_t(KwHashTableCapacity(capacity_index)) * sizeof(uint32_t);
}

// Tables of a million keys are probed at random places: from large pages, a probe costs one cache
// miss and rarely a page walk, and the kernel gives the table zeroed a large page at a time.
bool KwArrayNewSlots(uindex_t capacity_index, KwArraySlot*& r_slots) {
    r_slots = nullptr;
    if (capacity_index == 0)
        return true;
    void* block;
    if (!KwMemoryNewLarge(TableBytes(capacity_index), block))
        return false;
    r_slots = static_cast<KwArraySlot*>(block);
    return true;
}

void KwArrayDeleteSlots(KwArraySlot* slots, uindex_t capacity_index) {
    KwMemoryDeleteLarge(slots, TableBytes(capacity_index));
}

// The first empty mark from the hash: a probe for a key that is absent from a table without
// removed marks would end there.
static uindex_t FirstEmptyMark(const uint32_t* marks, uindex_t capacity, hash_t hash) {
    uindex_t step = KwArrayProbeStep(capacity);
    uindex_t position = hash % capacity;
    while (marks[position] != kKwArrayIndexEmpty)
        position = KwArrayNextMark(position, step, capacity);
    return position;
}

bool KwArrayRebuild(KwArrayRecord* array, uindex_t capacity_index) {
    KwArraySlot* slots;
    if (!KwArrayNewSlots(capacity_index, slots))
        return false;
    // Keys already differ, so each live entry's mark goes to the first empty one from its hash;
    // the slots keep their order, without the holes of removed entries.
    uint32_t* marks = KwArrayIndexOf(slots, capacity_index);
    uindex_t capacity = KwHashTableCapacity(capacity_index);
    uindex_t packed = 0;
    for (uindex_t old = 0; old < array->used; old++) {
        const KwArraySlot& entry = array->slots[old];
        if (!KwArraySlotIsLive(entry))
            continue;
        slots[packed] = entry;
        marks[FirstEmptyMark(marks, capacity, entry.hash)] = packed + 1;
        packed += 1;
    }
    KwArrayDeleteSlots(array->slots, KwArrayCapacityIndex(array));
    array->slots = slots;
    array->used = packed;
    array->flags = (array->flags & ~kKwArrayFlagCapacityMask) | capacity_index;
    return true;
}

bool KwArrayTakeNewSlot(KwArrayRecord* array, hash_t hash, uindex_t& x_slot) {
    // Removed marks are left on the probes and their slots are holes, so the table is rebuilt once
    // its slots are all taken, live or not: a table used as a queue packs its slots then, and its
    // index never fills with removed marks that every missing key's probe would walk.
    if (x_slot == kKwArrayNoSlot || array->used == KwArrayCapacity(array)) {
        // The largest table holds no more: rebuilt at its own size, it would have no slot left.
        if (array->count >= KwHashTableMaxCount(kKwHashTableSizeCount - 1))
            return KwErrorThrowOutOfMemory();
        // With room to spare: a table kept near full by removals and additions would otherwise
        // be rebuilt at its own size, to pack a hole or two, at almost every addition.
        if (!KwArrayRebuild(array, KwHashTableSizeForCount(array->count + 1 + array->count / 8)))
            return false;
        x_slot = FirstEmptyMark(KwArrayIndexOf(array), KwArrayIndexCapacity(array), hash);
    }
    KwArrayIndexOf(array)[x_slot] = array->used + 1;
    x_slot = array->used;
    array->used += 1;
    return true;
}

void KwArrayRemoveSlot(KwArrayRecord* array, uindex_t slot) {
    KwArraySlot& entry = array->slots[slot];
    uint32_t* marks = KwArrayIndexOf(array);
    uindex_t capacity = KwArrayIndexCapacity(array);
    uindex_t step = KwArrayProbeStep(capacity);
    uindex_t position = entry.hash % capacity;
    while (marks[position] != slot + 1)
        position = KwArrayNextMark(position, step, capacity);
    marks[position] = kKwArrayIndexRemoved;
    std::memset(static_cast<void*>(&entry), 0, sizeof entry);
    array->count -= 1;
}

bool KwArrayMakeDirect(KwArrayRecord* array) {
    if (!KwArrayHasFlag(array, kKwArrayFlagIndirect))
        return true;
    KwArrayRecord* target = array->target;
    uindex_t capacity_index = KwArrayCapacityIndex(target);
    uindex_t count = target->count;
    uindex_t used = target->used;
    KwArraySlot* slots = nullptr;
    if (KwValueIsSolelyOwned(target)) {
        // Only this view holds the target, so its table moves here instead of being copied.
        slots = target->slots;
        target->slots = nullptr;
        target->count = 0;
        target->used = 0;
        target->flags &= ~kKwArrayFlagCapacityMask;
    } else {
        if (!KwArrayNewSlots(capacity_index, slots))
            return false;
        if (capacity_index != 0)
            std::memcpy(static_cast<void*>(slots), target->slots, TableBytes(capacity_index));
        for (uindex_t index = 0; index < used; index++)
            if (KwArraySlotIsLive(slots[index])) {
                KwArraySlotRetainKey(slots[index]);
                KwArraySlotRetainValue(slots[index]);
            }
    }
    array->slots = slots;
    array->count = count;
    array->used = used;
    array->flags =
        (array->flags & ~(kKwArrayFlagCapacityMask | kKwArrayFlagIndirect)) | capacity_index;
    KwValueRelease(static_cast<KwArrayRef>(target));
    return true;
}
