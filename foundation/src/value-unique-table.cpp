// Interning: an open-addressed, prime-sized table of the unique instance of each value.
#include "foundation-memory.h"
#include "value-internal.h"
#include "value-unique-table.h"

struct KwUniqueSlot {
    hash_t hash;
    KwValueRef value; // null: empty; kDeletedValue: deleted
};

static const KwValueRef kDeletedValue = reinterpret_cast<KwValueRef>(~uintptr_t(0));

static struct {
    uint8_t capacity_index;
    uindex_t count;   // live slots
    uindex_t deleted; // slots of values that died, which probes walk past
    KwUniqueSlot* slots;
} s_table;

static uindex_t Capacity() {
    return KwHashTableCapacity(s_table.capacity_index);
}

static bool IsLive(const KwUniqueSlot& slot) {
    return slot.value != nullptr && slot.value != kDeletedValue;
}

// The slot that holds a value equal to this one, else the first deleted slot passed, else the
// empty slot that ended the probe; null when every slot was probed without result.
static KwUniqueSlot* FindSlot(KwValueRef value, hash_t hash) {
    uindex_t capacity = Capacity();
    KwUniqueSlot* first_deleted = nullptr;
    uindex_t index = hash % capacity;
    for (uindex_t probe = 0; probe < capacity; probe++, index = (index + 1) % capacity) {
        KwUniqueSlot& slot = s_table.slots[index];
        if (slot.value == nullptr)
            return first_deleted != nullptr ? first_deleted : &slot;
        if (slot.value == kDeletedValue) {
            if (first_deleted == nullptr)
                first_deleted = &slot;
            continue;
        }
        if (slot.value == value || (slot.hash == hash && KwValueIsEqualTo(slot.value, value)))
            return &slot;
    }
    return first_deleted;
}

static KwUniqueSlot* FirstEmptySlot(KwUniqueSlot* slots, uindex_t capacity, hash_t hash) {
    uindex_t index = hash % capacity;
    for (uindex_t probe = 0; probe < capacity; probe++, index = (index + 1) % capacity)
        if (slots[index].value == nullptr)
            return &slots[index];
    return nullptr;
}

// Rebuilds without deleted slots, at the size for one more value than the table holds.
static bool Grow() {
    uindex_t new_index = KwHashTableSizeForCount(s_table.count + 1);
    uindex_t new_capacity = KwHashTableCapacity(new_index);
    KwUniqueSlot* new_slots;
    if (!KwMemoryNewArray(new_capacity, new_slots))
        return false;
    for (uindex_t i = 0; i < Capacity(); i++) {
        const KwUniqueSlot& old_slot = s_table.slots[i];
        if (IsLive(old_slot))
            *FirstEmptySlot(new_slots, new_capacity, old_slot.hash) = old_slot;
    }
    KwMemoryDeleteArray(s_table.slots);
    s_table.slots = new_slots;
    s_table.capacity_index = uint8_t(new_index);
    s_table.deleted = 0;
    return true;
}

static bool Inter(KwValueRef value, bool release, KwValueRef& r_unique) {
    if (KwValueIsUnique(value)) { // null, booleans, names, interned values
        r_unique = release ? value : KwValueRetain(value);
        return true;
    }

    hash_t hash = KwValueHash(value);
    KwUniqueSlot* slot = FindSlot(value, hash);
    // Live and deleted slots together stay under the load factor, so that probes stay short.
    if (slot == nullptr ||
        (slot->value == nullptr &&
         s_table.count + s_table.deleted >= KwHashTableMaxCount(s_table.capacity_index))) {
        if (!Grow())
            return false;
        slot = FirstEmptySlot(s_table.slots, Capacity(), hash);
        if (slot == nullptr)
            return false;
    }

    if (IsLive(*slot)) {
        KwValueRef unique = slot->value;
        if (release) {
            if (unique == value) {
                r_unique = value;
                return true;
            }
            KwValueRelease(value);
        }
        r_unique = KwValueRetain(unique);
        return true;
    }

    KwValueRef copy;
    if (!KwValueCopyByKind(value, release, copy))
        return false;
    copy->flags |= kKwValueInternedFlag;
    if (slot->value == kDeletedValue)
        s_table.deleted -= 1;
    *slot = {hash, copy};
    s_table.count += 1;
    r_unique = copy;
    return true;
}

extern "C" bool KwValueInter(KwValueRef value, KwValueRef& r_unique) {
    return Inter(value, false, r_unique);
}

extern "C" bool KwValueInterAndRelease(KwValueRef value, KwValueRef& r_unique) {
    return Inter(value, true, r_unique);
}

void KwValueUniqueTableRemove(KwValueRef value) {
    uindex_t capacity = Capacity();
    if (capacity == 0)
        return;
    uindex_t index = KwValueHash(value) % capacity;
    for (uindex_t probe = 0; probe < capacity; probe++, index = (index + 1) % capacity) {
        KwUniqueSlot& slot = s_table.slots[index];
        if (slot.value == nullptr)
            break;
        if (slot.value == value) {
            slot = {0, kDeletedValue};
            s_table.count -= 1;
            s_table.deleted += 1;
            break;
        }
    }
    value->flags &= ~kKwValueInternedFlag;
}

bool KwValueUniqueTableInitialize() {
    s_table.capacity_index = uint8_t(KwHashTableSizeForCount(1));
    s_table.count = 0;
    s_table.deleted = 0;
    return KwMemoryNewArray(Capacity(), s_table.slots);
}

void KwValueUniqueTableFinalize() {
    KwMemoryDeleteArray(s_table.slots);
    s_table.slots = nullptr;
    s_table.capacity_index = 0;
    s_table.count = 0;
    s_table.deleted = 0;
}
