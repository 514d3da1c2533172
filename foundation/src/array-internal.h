// The array record, its entry table and the table mechanics shared by the array module's files.
#pragma once

#include "foundation-array.h"
#include "foundation-memory.h"
#include "hash-table-sizes.h"
#include "name-internal.h"
#include "value-internal.h"

// Flag bits below the kind and interned bits.
constexpr uint32_t kKwArrayFlagCapacityMask = 0x3F; // capacity index of the entry table
constexpr uint32_t kKwArrayFlagMutable = 0x40;
constexpr uint32_t kKwArrayFlagIndirect = 0x80; // shows the contents of an immutable target
constexpr uint32_t kKwArrayFlagCaseSensitive = 0x100;
constexpr uint32_t kKwArrayFlagFormSensitive = 0x200; // key comparisons do not normalise

// A table is one block: its slots, in the order their entries were made, then an index of marks
// probed by the keys' hash, each naming a slot (its position plus one; kKwArrayIndexEmpty ends a
// probe, kKwArrayIndexRemoved is one whose entry was removed). Keys made in order are mostly used
// in order, so such a walk goes through the slots in memory order, and the probe's random reads
// land in an index about a quarter of the slots' size. A new entry takes the slot after the last
// one taken; a removed one leaves a hole, all zero like an unused slot, until a rebuild packs the
// slots in their order. Iteration gives the entries in that order, the order of insertion.
//
// Each live slot holds one reference to its key and one to its value, and a copy of the key's
// hash, so that probing and rebuilding a large table compare and place entries without reaching
// into every key they pass. A key stored by its characters is held in the slot itself when it is
// short (key_length of them in key_chars, the first not zero, so that the key word is not null),
// compared there by a read; a longer one is a detached name (KwNameIsDetached), which costs the
// store no look-up in the global name table and the release no removal from it. Either becomes
// the table's name when the array hands it out (KwArraySlotTakeKey). Until then arrays do not
// share such keys: two arrays stored by the same characters hold a record each.
// A real number stored as plain data is held in the value word itself (holds_real): no value is
// made, read or released for it until something takes the element as a value, and then the slot
// gets the number value it would have held (KwArraySlotTakeValue).
constexpr uindex_t kKwArraySlotKeyChars = 8;

struct KwArraySlot {
    union {
        KwNameRef key;
        char_t key_chars[kKwArraySlotKeyChars];
    };
    union {
        KwValueRef value;
        double real;
    };
    hash_t hash;
    uint8_t holds_real;
    uint8_t key_length; // of a key held in key_chars; 0 when the key is a name
};
static_assert(sizeof(KwArraySlot) == 24);

// Invariants: an immutable array is never indirect; an indirect array is mutable, holds one
// reference to its target and has no table of its own.
struct KwArrayRecord : __KwArray {
    union {
        KwArraySlot* slots;    // direct: capacity slots, or null at capacity 0
        KwArrayRecord* target; // indirect
    };
    uindex_t count; // live entries of a direct array
    uindex_t used;  // slots taken, live or removed: the next entry takes slot `used`
};

constexpr uindex_t kKwArrayNoSlot = UINT32_MAX;
constexpr uint32_t kKwArrayIndexEmpty = 0;
constexpr uint32_t kKwArrayIndexRemoved = UINT32_MAX;

inline KwArrayRecord* KwArrayRecordOf(KwArrayRef array) {
    return static_cast<KwArrayRecord*>(array);
}

inline bool KwArrayHasFlag(const KwArrayRecord* array, uint32_t flag) {
    return (array->flags & flag) != 0;
}

inline uindex_t KwArrayCapacityIndex(const KwArrayRecord* array) {
    return array->flags & kKwArrayFlagCapacityMask;
}

// The slots a direct table has room for, before it must be rebuilt.
inline uindex_t KwArrayCapacity(const KwArrayRecord* array) {
    return kKwHashTableMaxCounts[KwArrayCapacityIndex(array)];
}

// The marks of the table's index, more than its slots so that probes stay short.
inline uindex_t KwArrayIndexCapacity(const KwArrayRecord* array) {
    return kKwHashTableCapacities[KwArrayCapacityIndex(array)];
}

// A probe starts at the hash's mark and steps about 0.618 of the index at a time (any step will
// do: capacities are prime). Keys made in order take neighbouring marks (see the names' hash), so
// a probe stepping one mark at a time would walk their runs; this one leaves a run at once, and
// probes stay as short as from a hash that spreads every key.
inline uindex_t KwArrayProbeStep(uindex_t index_capacity) {
    return uindex_t((uint64_t(index_capacity) * 0x9E3779B9u) >> 32) | 1;
}

inline uindex_t KwArrayNextMark(uindex_t position, uindex_t step, uindex_t index_capacity) {
    position += step;
    return position >= index_capacity ? position - index_capacity : position;
}

// The index of the table made at the capacity index, after its slots.
inline uint32_t* KwArrayIndexOf(KwArraySlot* slots, uindex_t capacity_index) {
    return reinterpret_cast<uint32_t*>(slots + kKwHashTableMaxCounts[capacity_index]);
}

inline uint32_t* KwArrayIndexOf(const KwArrayRecord* array) {
    return KwArrayIndexOf(array->slots, KwArrayCapacityIndex(array));
}

// The record whose table holds the array's entries.
inline const KwArrayRecord* KwArrayResolve(const KwArrayRecord* array) {
    return KwArrayHasFlag(array, kKwArrayFlagIndirect) ? array->target : array;
}

inline bool KwArraySlotIsLive(const KwArraySlot& slot) {
    return slot.key != nullptr;
}

// The live slot's value, lent; a real held in place first becomes the number value in the slot,
// in place (the array's contents stay the same, so an immutable array may do it too). False only
// when that value cannot be made.
bool KwArraySlotTakeValue(const KwArraySlot& slot, KwValueRef& r_value);

// The live slot's key, lent, as the table's name of its text: a key held in the slot or a detached
// one becomes that name in place. False only when the name cannot be made.
bool KwArraySlotTakeKey(const KwArraySlot& slot, KwNameRef& r_key);

inline bool KwArraySlotHoldsKeyChars(const KwArraySlot& slot) {
    return slot.key_length != 0;
}

// Gives up the live slot's hold on its key and value (none for what it holds in place).
inline void KwArraySlotReleaseKey(const KwArraySlot& slot) {
    if (!KwArraySlotHoldsKeyChars(slot))
        KwValueRelease(slot.key);
}

inline void KwArraySlotRetainKey(const KwArraySlot& slot) {
    if (!KwArraySlotHoldsKeyChars(slot))
        KwValueRetain(slot.key);
}

// Gives up the live slot's hold on its value (none for a real held in place).
inline void KwArraySlotReleaseValue(const KwArraySlot& slot) {
    if (!slot.holds_real)
        KwValueRelease(slot.value);
}

// The value's reference, taken for another table sharing the live slot's contents.
inline void KwArraySlotRetainValue(const KwArraySlot& slot) {
    if (!slot.holds_real)
        KwValueRetain(slot.value);
}

// The new record, direct and empty, with the given flags besides the kind.
bool KwArrayCreateRecord(uint32_t flags, KwArrayRecord*& r_array);

// Looks the live slot's key up in another direct table, as KwArrayFindSlot would its name.
bool KwArrayFindSlotOfKey(const KwArrayRecord* table, bool case_sensitive, bool form_sensitive,
                          const KwArraySlot& key_slot, uindex_t& r_slot);
// Looks the key up in the direct record's table with the array's form sensitivity. True with the
// key's slot when found; otherwise false with the index mark a new entry would take (the first
// removed or empty one on the key's probe), or kKwArrayNoSlot: KwArrayTakeNewSlot takes it.
bool KwArrayFindSlot(const KwArrayRecord* table, bool case_sensitive, bool form_sensitive,
                     KwNameRef key, uindex_t& r_slot);
// The same for a key given as its text and that text's hash under kKwNameKeyOption.
bool KwArrayFindSlotWithText(const KwArrayRecord* table, bool case_sensitive, bool form_sensitive,
                             KwStringRef key, hash_t hash, uindex_t& r_slot);
// The same for a key given as native characters and their hash under kKwNameKeyOption.
bool KwArrayFindSlotWithNativeChars(const KwArrayRecord* table, bool case_sensitive,
                                    bool form_sensitive, const char_t* chars, uindex_t count,
                                    hash_t hash, uindex_t& r_slot);
// The slot of a new entry of the key, absent from the direct table, from the index mark its
// look-up gave: the table is rebuilt first when it has no room. The caller fills the slot (a
// zeroed one) and counts the entry.
bool KwArrayTakeNewSlot(KwArrayRecord* array, hash_t hash, uindex_t& x_slot);
// Removes the live slot's entry from the direct table: its slot becomes a hole and its index mark
// a removed one. The caller releases what the slot held, read before.
void KwArrayRemoveSlot(KwArrayRecord* array, uindex_t slot);
// A table of empty slots and index (null at capacity index 0), given back with the capacity index
// it was made with.
bool KwArrayNewSlots(uindex_t capacity_index, KwArraySlot*& r_slots);
void KwArrayDeleteSlots(KwArraySlot* slots, uindex_t capacity_index);
// Rebuilds a direct array's table at the capacity index, its live slots packed in their order.
bool KwArrayRebuild(KwArrayRecord* array, uindex_t capacity_index);
// Gives an indirect array its own contents before its first change.
bool KwArrayMakeDirect(KwArrayRecord* array);
