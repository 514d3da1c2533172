// The array record, its entry table and the table mechanics shared by the array module's files.
#pragma once

#include "foundation-array.h"
#include "foundation-memory.h"
#include "name-internal.h"
#include "value-internal.h"

// Flag bits below the kind and interned bits.
constexpr uint32_t kKwArrayFlagCapacityMask = 0x3F; // capacity index of the entry table
constexpr uint32_t kKwArrayFlagMutable = 0x40;
constexpr uint32_t kKwArrayFlagIndirect = 0x80; // shows the contents of an immutable target
constexpr uint32_t kKwArrayFlagCaseSensitive = 0x100;
constexpr uint32_t kKwArrayFlagFormSensitive = 0x200; // key comparisons do not normalise

// Each live slot holds one reference to its key and one to its value, and a copy of the key's
// hash, so that probing and rebuilding a large table compare and place entries without reaching
// into every key they pass. An empty slot has a null key and value; a deleted one a null key and
// the value word all ones. A key stored by its characters is held in the slot itself when it is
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
    uindex_t count;   // live entries of a direct array
    uindex_t deleted; // slots of removed entries, which lengthen probes until a rebuild
};

constexpr uindex_t kKwArrayNoSlot = UINT32_MAX;

inline KwArrayRecord* KwArrayRecordOf(KwArrayRef array) {
    return static_cast<KwArrayRecord*>(array);
}

inline bool KwArrayHasFlag(const KwArrayRecord* array, uint32_t flag) {
    return (array->flags & flag) != 0;
}

inline uindex_t KwArrayCapacityIndex(const KwArrayRecord* array) {
    return array->flags & kKwArrayFlagCapacityMask;
}

inline uindex_t KwArrayCapacity(const KwArrayRecord* array) {
    return KwHashTableCapacity(KwArrayCapacityIndex(array));
}

// The record whose table holds the array's entries.
inline const KwArrayRecord* KwArrayResolve(const KwArrayRecord* array) {
    return KwArrayHasFlag(array, kKwArrayFlagIndirect) ? array->target : array;
}

inline KwValueRef KwArrayDeletedValue() {
    return reinterpret_cast<KwValueRef>(~uintptr_t(0));
}

inline bool KwArraySlotIsLive(const KwArraySlot& slot) {
    return slot.key != nullptr;
}

// A real held in place may have the bits of a null value, so emptiness is told by the key too.
inline bool KwArraySlotIsEmpty(const KwArraySlot& slot) {
    return slot.key == nullptr && slot.value == nullptr;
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
// key's slot when found; otherwise false with the slot a new entry would take, or kKwArrayNoSlot.
bool KwArrayFindSlot(const KwArrayRecord* table, bool case_sensitive, bool form_sensitive,
                     KwNameRef key, uindex_t& r_slot);
// The same for a key given as its text and that text's hash under kKwNameKeyOption.
bool KwArrayFindSlotWithText(const KwArrayRecord* table, bool case_sensitive, bool form_sensitive,
                             KwStringRef key, hash_t hash, uindex_t& r_slot);
// The same for a key given as native characters and their hash under kKwNameKeyOption.
bool KwArrayFindSlotWithNativeChars(const KwArrayRecord* table, bool case_sensitive,
                                    bool form_sensitive, const char_t* chars, uindex_t count,
                                    hash_t hash, uindex_t& r_slot);
// An entry table of empty slots (null at capacity 0), given back with the capacity it was made
// with.
bool KwArrayNewSlots(uindex_t capacity, KwArraySlot*& r_slots);
void KwArrayDeleteSlots(KwArraySlot* slots, uindex_t capacity);
// Rebuilds a direct array's table at the capacity index; deleted slots vanish.
bool KwArrayRebuild(KwArrayRecord* array, uindex_t capacity_index);
// Gives an indirect array its own contents before its first change.
bool KwArrayMakeDirect(KwArrayRecord* array);
