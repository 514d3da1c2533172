// The stack's object id cache: probing, insertion, removal and growth over a table of primes.
#include "stacks/object-id-cache.h"

#include "objects/object.h"

#include <cstdlib>

namespace {
// Finds live objects by id in a table of handle-record pointers, where each slot is empty, a
// tombstone or a record the cache has retained. Insertion, removal and lookup share one probing
// walk, which also turns entries of deleted objects into tombstones, so even a lookup may change
// the table and its count. An object's in-cache bit has to change together with its entry, because
// insertion and removal test that bit before they look at the table. A rebuild moves live entries
// into a fresh table and thereby sheds the tombstones.
struct KwIdCacheCapacity {
    uint32_t slots;
    uint32_t limit; // the most live entries a table of this size is chosen for
};

// From index 8 on the limit is about 0.618 of the size.
constexpr KwIdCacheCapacity kCapacities[] = {
    {0, 0},
    {3, 3},
    {7, 6},
    {13, 11},
    {23, 19},
    {41, 32},
    {71, 52},
    {127, 85},
    {191, 118},
    {251, 155},
    {383, 237},
    {631, 390},
    {1087, 672},
    {1723, 1065},
    {2803, 1732},
    {4523, 2795},
    {7351, 4543},
    {11959, 7391},
    {19447, 12019},
    {31231, 19302},
    {50683, 31324},
    {81919, 50629},
    {132607, 81956},
    {214519, 132580},
    {346607, 214215},
    {561109, 346784},
    {907759, 561026},
    {1468927, 907847},
    {2376191, 1468567},
    {3845119, 2376414},
    {6221311, 3844982},
    {10066421, 6221390},
    {16287743, 10066379},
    {26354171, 16287773},
    {42641881, 26354132},
    {68996069, 42641916},
    {111638519, 68996399},
    {180634607, 111638327},
    {292272623, 180634415},
    {472907251, 292272755},
};
constexpr uint32_t kCapacityCount = sizeof kCapacities / sizeof kCapacities[0];

KwObjectHandleRecord* recordOf(uintptr_t slot) {
    return reinterpret_cast<KwObjectHandleRecord*>(slot);
}

// Only this one bit of the change-reporting byte is altered, so the object's other flags survive.
void setInCache(KwObject* object, bool in_cache) {
    uint8_t bits = object->getChangeReporting();
    object->setChangeReporting(in_cache ? uint8_t(bits | kKwObjectInIdCache)
                                        : uint8_t(bits & ~kKwObjectInIdCache));
}

// The first empty slot from the id's home slot, wrapping; null when there is none.
uintptr_t* firstEmptySlot(uintptr_t* slots, uint32_t slot_count, uint32_t id) {
    uint32_t index = KwIdCache::hashId(id) % slot_count;
    for (uint32_t n = 0; n < slot_count; n++, index = (index + 1) % slot_count)
        if (slots[index] == 0)
            return &slots[index];
    return nullptr;
}
} // namespace

KwIdCache::~KwIdCache() {
    uint32_t slot_count = getSlotCount();
    for (uint32_t i = 0; i < slot_count; i++) {
        if (slots_[i] == kEmpty || slots_[i] == kTombstone)
            continue;
        KwObjectHandleRecord* record = recordOf(slots_[i]);
        // Live objects may outlast the cache, and a bit left set would make a later insertion skip
        // them.
        if (record->object != nullptr)
            setInCache(record->object, false);
        KwObjectHandleRecord::release(record);
    }
    free(slots_);
}

uint32_t KwIdCache::getSlotCount() const {
    return kCapacities[size_index_].slots;
}

// Folds the higher bits into the lower ones before the modulo. Id 1003 gives 978, whose home in a
// table of 7 is slot 5; the walk then goes on to 6, 0, 1 and so on.
uint32_t KwIdCache::hashId(uint32_t id) {
    uint32_t h = id ^ (id >> 12) ^ (id >> 20);
    return h ^ ((h ^ (h >> 3)) >> 4);
}

// Leaves a tombstone rather than an empty slot, since an empty one would cut off entries further
// along the same walk. The in-cache bit is left to the caller.
void KwIdCache::bury(uintptr_t& x_slot) {
    KwObjectHandleRecord::release(recordOf(x_slot));
    x_slot = kTombstone;
    count_--;
}

uintptr_t* KwIdCache::probe(uint32_t id, bool for_lookup) {
    uint32_t slot_count = getSlotCount();
    // A new cache has no slots, and the modulo below needs a divisor other than 0.
    if (slot_count == 0)
        return nullptr;
    uintptr_t* free_slot = nullptr;
    uint32_t index = hashId(id) % slot_count;
    for (uint32_t n = 0; n < slot_count; n++, index = (index + 1) % slot_count) {
        uintptr_t& slot = slots_[index];
        if (slot != kEmpty && slot != kTombstone) {
            KwObject* object = recordOf(slot)->object;
            if (object == nullptr) // deleted behind the cache's back
                bury(slot);
            else if (object->getId() == id)
                return &slot;
        }
        // Tested afresh rather than as an else, so that a slot buried just above can be reused at
        // once.
        if (slot == kEmpty || slot == kTombstone) {
            if (free_slot == nullptr)
                free_slot = &slot;
            // Insertion does not pass over an empty slot, so the id cannot lie beyond one; a
            // tombstone proves nothing and the walk goes on.
            if (slot == kEmpty)
                break;
        }
    }
    return for_lookup ? nullptr : free_slot;
}

void KwIdCache::insert(KwObject* object) {
    KwObjectHandleRecord* record = object->getHandleRecord();
    // Cached already, or leaving the tree (then nothing would find it).
    if ((object->getChangeReporting() & kKwObjectInIdCache) != 0 || record == nullptr)
        return;
    uintptr_t* slot = probe(object->getId(), false);
    // Every slot holds a live object of another id. The rebuilt table has no tombstones, so the
    // first empty slot will do.
    if (slot == nullptr) {
        if (!grow(1))
            return;
        slot = firstEmptySlot(slots_, getSlotCount(), object->getId());
        if (slot == nullptr)
            return;
    }
    if (*slot != kEmpty && *slot != kTombstone) { // another live object of the same id
        KwObjectHandleRecord* old = recordOf(*slot);
        setInCache(old->object, false);
        KwObjectHandleRecord::release(old);
        count_--;
    }
    // The slot's own reference, given back when the entry is buried, replaced or dropped.
    KwObjectHandleRecord::retain(record);
    *slot = reinterpret_cast<uintptr_t>(record);
    setInCache(object, true);
    count_++;
}

void KwIdCache::remove(KwObject* object) {
    if ((object->getChangeReporting() & kKwObjectInIdCache) == 0)
        return;
    setInCache(object, false);
    uintptr_t* slot = probe(object->getId(), true);
    // The id may by now lead to a different object, whose entry must stay.
    if (slot != nullptr && recordOf(*slot)->object == object)
        bury(*slot);
}

KwObject* KwIdCache::find(uint32_t id) {
    uintptr_t* slot = probe(id, true);
    return slot != nullptr ? recordOf(*slot)->object : nullptr;
}

bool KwIdCache::grow(int32_t extra) {
    uint32_t needed = count_ + uint32_t(extra < 0 ? 0 : extra);
    uint32_t index = 0;
    // The first size whose limit covers the need: 3 entries and 1 extra need 4, which passes over
    // the limit of 3 and takes 7 slots with a limit of 6.
    while (index < kCapacityCount && kCapacities[index].limit < needed)
        index++;
    if (index == kCapacityCount)
        return false;
    uint32_t new_count = kCapacities[index].slots;
    // Zeroed memory is a table of empty slots. One word is asked for even at size 0, as calloc may
    // answer null for nothing and that would read as failure.
    auto* new_slots = static_cast<uintptr_t*>(calloc(new_count == 0 ? 1 : new_count, sizeof(uintptr_t)));
    if (new_slots == nullptr)
        return false;
    uint32_t old_count = getSlotCount();
    uint32_t live = 0;
    for (uint32_t i = 0; i < old_count; i++) {
        if (slots_[i] == kEmpty || slots_[i] == kTombstone)
            continue;
        KwObjectHandleRecord* record = recordOf(slots_[i]);
        if (record->object == nullptr) {
            // Live records move across with the reference they already hold; a dead one is not
            // carried over, so its reference ends here.
            KwObjectHandleRecord::release(record);
            continue;
        }
        // At least as many slots as live entries: an empty one is always found.
        *firstEmptySlot(new_slots, new_count, record->object->getId()) = slots_[i];
        live++;
    }
    free(slots_);
    slots_ = new_slots;
    size_index_ = index;
    count_ = live;
    return true;
}
