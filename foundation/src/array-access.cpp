// Fetching, storing and removing array entries by key, by key path and by index, and iteration.
#include "array-internal.h"
#include "foundation-array-key.h"
#include "string-compare-internal.h"

#include <cstdio>
#include <cstring>

// Fetches, stores, removes and walks array entries, with keys given as names, text, native
// characters, paths or decimal indexes. Fetches read the table that KwArrayResolve gives, so an
// indirect array is served from its target, while stores and removals first call KwArrayMakeDirect
// and change only the array's own table. Both rest on one probe, whose result is a slot position
// on a hit but an index mark on a miss, and KwArrayTakeNewSlot turns that mark into a slot. Path
// functions recurse one key at a time, creating nested arrays or replacing immutable ones with
// mutable copies as they go. Values and keys handed out are lent: the array keeps its reference
// and the caller gets none.
static bool IsFormSensitive(const KwArrayRecord* array) {
    return KwArrayHasFlag(array, kKwArrayFlagFormSensitive);
}

static bool IsArray(KwValueRef value) {
    return KwValueKindOf(value) == kKwValueTypeCodeArray;
}

// The form sensitivity is the asked array's own: an indirect view keeps its option bits while it
// shows a target made without them.
// The fetch's answer for the live slot that a look-up found, or for none.
static KwArrayFetchResult HandOutValue(const KwArraySlot* slot, KwValueRef& r_value) {
    // r_value is left as it was when the key is absent.
    if (slot == nullptr)
        return KwArrayFetchResult::kAbsent;
    // A real held in place is turned into a number value in the slot here, so kFailed means that
    // this number could not be made, not that the key is missing.
    return KwArraySlotTakeValue(*slot, r_value) ? KwArrayFetchResult::kFound
                                                : KwArrayFetchResult::kFailed;
}

static KwArrayFetchResult FindValue(const KwArrayRecord* array, bool case_sensitive, KwNameRef key,
                                    KwValueRef& r_value) {
    const KwArrayRecord* table = KwArrayResolve(array);
    uindex_t slot;
    // On a miss `slot` holds an index mark or kKwArrayNoSlot, which must not be used as a position
    // in `slots`; hence the test of `found` before the address is taken.
    bool found = KwArrayFindSlot(table, case_sensitive, IsFormSensitive(array), key, slot);
    return HandOutValue(found ? &table->slots[slot] : nullptr, r_value);
}

extern "C" KwArrayFetchResult KwArrayFetchValue(KwArrayRef array, bool case_sensitive,
                                                KwNameRef key, KwValueRef& r_value) {
    return FindValue(KwArrayRecordOf(array), case_sensitive, key, r_value);
}

extern "C" KwArrayFetchResult KwArrayFetchValueWithText(KwArrayRef array_ref, bool case_sensitive,
                                                        KwStringRef key, KwValueRef& r_value) {
    const KwArrayRecord* array = KwArrayRecordOf(array_ref);
    const KwArrayRecord* table = KwArrayResolve(array);
    uindex_t slot;
    // The hash uses kKwNameKeyOption whatever the sensitivity asked for, because that is the hash
    // the slots store. Case and form sensitivity only decide the comparison made once the hashes
    // are equal.
    bool found = KwArrayFindSlotWithText(table, case_sensitive, IsFormSensitive(array), key,
                                         KwStringHash(key, kKwNameKeyOption), slot);
    return HandOutValue(found ? &table->slots[slot] : nullptr, r_value);
}

// The live slot of the key given as native characters, or null.
static const KwArraySlot* FindSlotWithNativeChars(KwArrayRef array_ref, bool case_sensitive,
                                                  const char_t* chars, uindex_t count) {
    const KwArrayRecord* array = KwArrayRecordOf(array_ref);
    const KwArrayRecord* table = KwArrayResolve(array);
    uindex_t slot;
    if (!KwArrayFindSlotWithNativeChars(table, case_sensitive, IsFormSensitive(array), chars, count,
                                        KwStringHashNativeChars(chars, count, kKwNameKeyOption),
                                        slot))
        return nullptr;
    // The pointer leads into the table itself, so it holds only until a store or removal rebuilds
    // that table.
    return &table->slots[slot];
}

extern "C" KwArrayFetchResult KwArrayFetchValueWithNativeChars(KwArrayRef array,
                                                               bool case_sensitive,
                                                               const char_t* chars, uindex_t count,
                                                               KwValueRef& r_value) {
    return HandOutValue(FindSlotWithNativeChars(array, case_sensitive, chars, count), r_value);
}

// Reads an element without making a number value for a real held in place, so false can only mean
// that the key is absent. For such a real r_value is set to null and r_real carries the number;
// otherwise r_real is not written.
extern "C" bool KwArrayFetchValueOrRealWithNativeChars(KwArrayRef array, bool case_sensitive,
                                                       const char_t* chars, uindex_t count,
                                                       KwValueRef& r_value, double& r_real) {
    const KwArraySlot* slot = FindSlotWithNativeChars(array, case_sensitive, chars, count);
    if (slot == nullptr)
        return false;
    if (slot->holds_real) {
        r_value = nullptr;
        r_real = slot->real;
    } else {
        r_value = slot->value;
    }
    return true;
}

// Returns the hash that the stores with a native key expect, and meanwhile asks for the cache line
// of the index mark where that key's probe will start.
extern "C" hash_t KwArrayPrefetchNativeKey(KwArrayRef array, const char_t* chars,
                                           uindex_t count) {
    hash_t hash = KwStringHashNativeChars(chars, count, kKwNameKeyOption);
    const KwArrayRecord* table = KwArrayResolve(KwArrayRecordOf(array));
    // An array without a table has index capacity 0, and the remainder below would then divide by
    // zero.
    if (uindex_t capacity = KwArrayIndexCapacity(table); capacity != 0 && table->slots != nullptr)
        __builtin_prefetch(&KwArrayIndexOf(table)[hash % capacity]);
    return hash;
}

extern "C" bool KwArrayCreateKeyWithNativeChars(KwArrayRef array, const char_t* chars,
                                                uindex_t count, KwNameRef& r_key) {
    // The prefetch runs while the arguments are evaluated, so the mark can load while the name is
    // being made.
    return KwNameCreateWithNativeCharsAndHash(chars, count,
                                              KwArrayPrefetchNativeKey(array, chars, count), r_key);
}

extern "C" KwArrayFetchResult KwArrayFetchValueOnPath(KwArrayRef array, bool case_sensitive,
                                                      const KwNameRef* keys, uindex_t key_count,
                                                      KwValueRef& r_value) {
    // With no keys the loop does not run and the result is the array itself.
    KwValueRef value = array;
    for (uindex_t level = 0; level < key_count; level++) {
        // A path that meets something other than an array before its keys run out counts as
        // absent, not as a failure.
        if (!IsArray(value))
            return KwArrayFetchResult::kAbsent;
        KwArrayFetchResult found = FindValue(KwArrayRecordOf(static_cast<KwArrayRef>(value)),
                                             case_sensitive, keys[level], value);
        if (!found)
            return found;
    }
    // The walk keeps its progress in a local, so r_value is written only after the whole path has
    // been followed.
    r_value = value;
    return KwArrayFetchResult::kFound;
}

static bool StoreOnPath(KwArrayRecord* array, bool case_sensitive, const KwNameRef* keys,
                        uindex_t key_count, KwValueRef value);

// A new mutable array holding the value at the end of the path.
static bool CreateNested(bool case_sensitive, const KwNameRef* keys, uindex_t key_count,
                         KwValueRef value, KwValueRef& r_nested) {
    KwArrayRecord* nested;
    // The nested array gets the mutable flag alone: it does not take over the form sensitivity of
    // the array it will be placed in.
    if (!KwArrayCreateRecord(kKwArrayFlagMutable, nested))
        return false;
    // Recursion builds from the inside out. For keys a, b, c missing from the outer array, the
    // value goes into the array for b under c, that array goes into the array for a under b, and
    // only then does the outer array take a slot for a.
    if (!StoreOnPath(nested, case_sensitive, keys, key_count, value)) {
        KwValueRelease(static_cast<KwArrayRef>(nested));
        return false;
    }
    r_nested = static_cast<KwArrayRef>(nested);
    return true;
}

// The nested array is made before the slot is taken: a taken slot is in the index and must be
// filled.
static bool StoreNew(KwArrayRecord* array, bool case_sensitive, uindex_t slot,
                     const KwNameRef* keys, uindex_t key_count, KwValueRef value) {
    KwValueRef stored = nullptr;
    if (key_count > 1 && !CreateNested(case_sensitive, keys + 1, key_count - 1, value, stored))
        return false;
    // On success `slot` changes from an index mark to a slot position. The table may have been
    // rebuilt on the way, so array->slots must be read after this call.
    if (!KwArrayTakeNewSlot(array, KwNameRecordOf(keys[0])->hash, slot)) {
        // With a single key `stored` is still null here, because the value is retained only once
        // the slot is secured; only a nested array has to be given back.
        if (stored != nullptr)
            KwValueRelease(stored);
        return false;
    }
    if (key_count == 1)
        stored = KwValueRetain(value);
    KwArraySlot& entry = array->slots[slot];
    entry.key = KwValueRetain(keys[0]);
    entry.value = stored;
    entry.hash = KwNameRecordOf(keys[0])->hash;
    entry.holds_real = 0;
    entry.key_length = 0;
    // KwArrayTakeNewSlot has already raised `used`, but leaves `count` to its caller. Both the
    // growing and the shrinking of the table are sized by `count`.
    array->count += 1;
    return true;
}

// Replaces the value of a live slot.
static void ReplaceValue(KwArraySlot& x_entry, KwValueRef value) {
    // The new value is retained before the old one is released. If a slot holding the last
    // reference to a value is given that same value again, its references go from 1 to 2 and back
    // to 1 instead of touching 0. The copy also keeps the old holds_real, which tells whether
    // there is anything to release.
    KwArraySlot old = x_entry;
    x_entry.value = KwValueRetain(value);
    x_entry.holds_real = 0;
    KwArraySlotReleaseValue(old);
}

static void ReplaceWithReal(KwArraySlot& x_entry, double real) {
    // The release must come first: the real shares its word with the value reference, and
    // holds_real must still describe the old contents.
    KwArraySlotReleaseValue(x_entry);
    x_entry.real = real;
    x_entry.holds_real = 1;
}

static bool StoreOnPath(KwArrayRecord* array, bool case_sensitive, const KwNameRef* keys,
                        uindex_t key_count, KwValueRef value) {
    // Must precede the look-up, since the slot found has to lie in the array's own table and not
    // in the target's. At least one key is required, as keys[0] is read without a test.
    if (!KwArrayMakeDirect(array))
        return false;
    uindex_t slot;
    if (!KwArrayFindSlot(array, case_sensitive, IsFormSensitive(array), keys[0], slot))
        return StoreNew(array, case_sensitive, slot, keys, key_count, value);

    if (key_count == 1) {
        ReplaceValue(array->slots[slot], value);
        return true;
    }
    // holds_real is tested first because the word then contains the bits of a double, which
    // IsArray would take for a reference. Whatever stands in the way of the path, a real or
    // another value, is replaced by a new nested array.
    if (array->slots[slot].holds_real || !IsArray(array->slots[slot].value)) {
        KwValueRef nested;
        if (!CreateNested(case_sensitive, keys + 1, key_count - 1, value, nested))
            return false;
        ReplaceValue(array->slots[slot], nested);
        // ReplaceValue took a reference of its own, so the one from CreateNested is given back.
        KwValueRelease(nested);
        return true;
    }
    KwValueRef& entry = array->slots[slot].value;
    KwArrayRef nested = static_cast<KwArrayRef>(entry);
    // An immutable nested array may have other holders, so this slot gets a mutable copy and they
    // keep the old contents. A nested array that is already mutable is changed in place, and its
    // other holders see the change.
    if (!KwArrayIsMutable(nested)) {
        if (!KwArrayMutableCopyAndRelease(nested, nested))
            return false;
        entry = nested;
    }
    return StoreOnPath(KwArrayRecordOf(nested), case_sensitive, keys + 1, key_count - 1, value);
}

extern "C" bool KwArrayStoreValue(KwArrayRef array, bool case_sensitive, KwNameRef key,
                                  KwValueRef value) {
    return StoreOnPath(KwArrayRecordOf(array), case_sensitive, &key, 1, value);
}

// Stores into the element of the key given as native characters: `put` replaces the value of a
// live slot, an existing key's or a new entry's, which has its key and hash and holds nothing to
// release. A new key is held in the slot when it is short, else made a detached name: only when
// the array hands the key out does it need the global table's name.
template <typename Put>
static bool StoreWithNativeKey(KwArrayRef array_ref, bool case_sensitive, const char_t* chars,
                               uindex_t count, hash_t hash, Put put) {
    KwArrayRecord* array = KwArrayRecordOf(array_ref);
    // As in StoreOnPath, the array needs its own table before the probe, because `put` writes
    // straight into the slot found.
    if (!KwArrayMakeDirect(array))
        return false;
    uindex_t slot;
    if (KwArrayFindSlotWithNativeChars(array, case_sensitive, IsFormSensitive(array), chars, count,
                                       hash, slot)) {
        put(array->slots[slot]);
        return true;
    }
    // A key_length of 0 means that the key is a name, so an empty key cannot be held in the slot.
    // A key of 8 characters still fits, while one of 9 becomes a detached name. The order of the
    // tests also keeps chars[0] from being read when count is 0.
    bool held_in_slot = count != 0 && count <= kKwArraySlotKeyChars && chars[0] != 0;
    KwNameRef key = nullptr;
    // Made before the slot is taken, so that a failure here leaves no indexed slot unfilled.
    if (!held_in_slot && !KwNameCreateDetachedWithNativeChars(chars, count, hash, key))
        return false;
    if (!KwArrayTakeNewSlot(array, hash, slot)) {
        if (key != nullptr)
            KwValueRelease(key);
        return false;
    }
    KwArraySlot& entry = array->slots[slot];
    if (held_in_slot) {
        // Clears the whole key word first, so that a key of 3 characters is followed by five zero
        // bytes.
        entry.key = nullptr;
        std::memcpy(entry.key_chars, chars, count);
        entry.key_length = uint8_t(count);
    } else {
        entry.key = key;
        entry.key_length = 0;
    }
    entry.hash = hash;
    entry.holds_real = 1; // as if it held a real: nothing for `put` to release
    put(entry);
    array->count += 1;
    return true;
}

// The hash must be that of the same characters under kKwNameKeyOption, as KwArrayPrefetchNativeKey
// returns it. With another hash the probe would miss an existing entry and add a second one for
// the same key.
extern "C" bool KwArrayStoreValueWithNativeKey(KwArrayRef array, bool case_sensitive,
                                               const char_t* chars, uindex_t count, hash_t hash,
                                               KwValueRef value) {
    return StoreWithNativeKey(array, case_sensitive, chars, count, hash,
                              [&](KwArraySlot& x_entry) { ReplaceValue(x_entry, value); });
}

// The real goes into the slot as plain data, so no number value is made until a fetch or a walk
// asks for one.
extern "C" bool KwArrayStoreRealWithNativeKey(KwArrayRef array, bool case_sensitive,
                                              const char_t* chars, uindex_t count, hash_t hash,
                                              double real) {
    return StoreWithNativeKey(array, case_sensitive, chars, count, hash,
                              [&](KwArraySlot& x_entry) { ReplaceWithReal(x_entry, real); });
}

extern "C" bool KwArrayStoreValueWithNativeChars(KwArrayRef array, bool case_sensitive,
                                                 const char_t* chars, uindex_t count,
                                                 KwValueRef value) {
    return KwArrayStoreValueWithNativeKey(
        array, case_sensitive, chars, count,
        KwStringHashNativeChars(chars, count, kKwNameKeyOption), value);
}

extern "C" bool KwArrayStoreValueOnPath(KwArrayRef array, bool case_sensitive,
                                        const KwNameRef* keys, uindex_t key_count,
                                        KwValueRef value) {
    // An empty path names no element, so nothing is stored and the call succeeds, whereas a fetch
    // with an empty path gives the array itself.
    if (key_count == 0)
        return true;
    return StoreOnPath(KwArrayRecordOf(array), case_sensitive, keys, key_count, value);
}

// Shrinks the table once the entries would fit one that is two sizes smaller.
static bool ShrinkAfterRemoval(KwArrayRecord* array) {
    uindex_t capacity_index = KwArrayCapacityIndex(array);
    // The first test also keeps the unsigned subtraction from wrapping. At capacity index 5 the
    // table shrinks only when the count is below the maximum of index 3, a gap that keeps removals
    // and additions around one size from rebuilding the table each time.
    if (capacity_index <= 2 || array->count >= KwHashTableMaxCount(capacity_index - 2))
        return true;
    // The entry is already gone at this point. If the smaller table cannot be made, the result is
    // false and the array goes on with its present table.
    return KwArrayRebuild(array, KwHashTableSizeForCount(array->count));
}

static bool RemoveOnPath(KwArrayRecord* array, bool case_sensitive, const KwNameRef* keys,
                         uindex_t key_count) {
    if (!KwArrayMakeDirect(array))
        return false;
    uindex_t slot;
    // Removing an absent key succeeds, though an indirect array has by then taken its own
    // contents.
    if (!KwArrayFindSlot(array, case_sensitive, IsFormSensitive(array), keys[0], slot))
        return true;
    KwArraySlot& entry = array->slots[slot];
    if (key_count == 1) {
        // KwArrayRemoveSlot zeroes the slot, so its contents are copied out beforehand. The
        // references are released only after the table has stopped naming them.
        KwArraySlot removed = entry;
        KwArrayRemoveSlot(array, slot);
        KwArraySlotReleaseKey(removed);
        KwArraySlotReleaseValue(removed);
        return ShrinkAfterRemoval(array);
    }
    // Nothing can lie below a real or a value that is not an array, so there is nothing to remove.
    if (entry.holds_real || !IsArray(entry.value))
        return true;
    KwArrayRef nested = static_cast<KwArrayRef>(entry.value);
    if (!KwArrayIsMutable(nested)) {
        if (!KwArrayMutableCopyAndRelease(nested, nested))
            return false;
        entry.value = nested;
    }
    // A nested array that loses its last entry stays in its parent as an empty array.
    return RemoveOnPath(KwArrayRecordOf(nested), case_sensitive, keys + 1, key_count - 1);
}

extern "C" bool KwArrayRemoveValue(KwArrayRef array, bool case_sensitive, KwNameRef key) {
    return RemoveOnPath(KwArrayRecordOf(array), case_sensitive, &key, 1);
}

extern "C" bool KwArrayRemoveValueOnPath(KwArrayRef array, bool case_sensitive,
                                         const KwNameRef* keys, uindex_t key_count) {
    if (key_count == 0)
        return true;
    return RemoveOnPath(KwArrayRecordOf(array), case_sensitive, keys, key_count);
}

static bool CreateIndexName(index_t index, KwNameRef& r_name) {
    // The longest 32-bit index, -2147483648, takes 11 characters and a terminator, so 16 bytes are
    // enough.
    char text[16];
    int length = std::snprintf(text, sizeof text, "%d", int(index));
    return KwNameCreateWithNativeChars(reinterpret_cast<const char_t*>(text), uindex_t(length),
                                       r_name);
}

// An index is only a key spelled in decimal: index 7 reads the entry whose name is "7", wherever
// that entry stands in insertion order.
extern "C" KwArrayFetchResult KwArrayFetchValueAtIndex(KwArrayRef array, index_t index,
                                                       KwValueRef& r_value) {
    KwNameRef key;
    if (!CreateIndexName(index, key))
        return KwArrayFetchResult::kFailed;
    KwArrayFetchResult found = KwArrayFetchValue(array, true, key, r_value);
    // Only the temporary name is released; the value is still held by the array.
    KwValueRelease(key);
    return found;
}

extern "C" bool KwArrayStoreValueAtIndex(KwArrayRef array, index_t index, KwValueRef value) {
    KwNameRef key;
    if (!CreateIndexName(index, key))
        return false;
    bool stored = KwArrayStoreValue(array, true, key, value);
    // A new entry has retained the name for itself, so the reference made here can go.
    KwValueRelease(key);
    return stored;
}

// Later entries are not renumbered: removing index 1 from entries 0, 1 and 2 leaves 0 and 2.
extern "C" bool KwArrayRemoveValueAtIndex(KwArrayRef array, index_t index) {
    KwNameRef key;
    if (!CreateIndexName(index, key))
        return false;
    bool removed = KwArrayRemoveValue(array, true, key);
    KwValueRelease(key);
    return removed;
}

// The iterator is a slot position and starts at 0. With slots live, removed, live, the first call
// gives slot 0 and leaves 1, the second skips the hole, gives slot 2 and leaves 3, and the third
// returns false.
extern "C" bool KwArrayIterate(KwArrayRef array, uindex_t& x_iterator, KwNameRef& r_key,
                               KwValueRef& r_value) {
    if (KwArrayIterationFailed(x_iterator))
        return false;
    // Entries lie in the slots taken so far: the walk ends at the last of them, leaving the
    // iterator there (or where it was, when a rebuild has packed the table since).
    const KwArrayRecord* table = KwArrayResolve(KwArrayRecordOf(array));
    for (uindex_t used = table->used; x_iterator < used; x_iterator++) {
        // Handing a key out makes it the table's name, in place: the array's contents stay the
        // same, so an immutable array may do it too.
        KwArraySlot& slot = const_cast<KwArraySlot&>(table->slots[x_iterator]);
        if (KwArraySlotIsLive(slot)) {
            if (!KwArraySlotTakeValue(slot, r_value) || !KwArraySlotTakeKey(slot, r_key)) {
                // The end of the walk and a failure both return false. This mark is what tells
                // them apart, and it makes later calls with the same iterator fail at once.
                x_iterator = kKwArrayIteratorFailed;
                return false;
            }
            x_iterator += 1;
            return true;
        }
    }
    return false;
}

// The callback is lent the key and value, and must retain what it wants to keep. Storing or
// removing entries from within it can rebuild the table and renumber the slots, after which the
// iterator's position may pass over entries.
extern "C" bool KwArrayApply(KwArrayRef array, KwArrayApplyCallback callback, void* context) {
    uindex_t iterator = 0;
    KwNameRef key;
    KwValueRef value;
    while (KwArrayIterate(array, iterator, key, value))
        if (!callback(context, array, key, value))
            return false;
    // Reached when no callback has stopped the walk, so false here means that a key or value could
    // not be made.
    return !KwArrayIterationFailed(iterator);
}
