// The typed lists and dictionaries in which the browser library passes structured values to the
// host: slots of none, a boolean, an integer, a double, an owned UTF-8 copy, or a retained list
// or dictionary. Dictionary keys keep their first spelling and are found caselessly, in the order
// they were added. A failed set leaves the slot as it was.
#include "browser-objects.h"
#include "browser-text.h"

#include <cstring>
#include <new>

namespace {

// A tagged union that owns its payload by hand: type says which member is live, and there is no
// destructor, so ReleaseSlot must run before a slot is dropped or overwritten. Having plain
// members also lets arrays of slots be moved by a reallocation.
struct Slot {
    KwBrowserValueType type;
    union {
        bool boolean;
        int32_t integer;
        double number;
        char* string;
        KwBrowserList* list;
        KwBrowserDictionary* dictionary;
    };
};

// A value to store, its payload not yet copied or retained.
struct Value {
    // For a store this says which field below is filled. For a read it is the type wanted, which
    // ReadSlot compares with the slot before filling that field.
    KwBrowserValueType type;
    bool boolean = false;
    int32_t integer = 0;
    double number = 0;
    const char* string = nullptr;
    KwBrowserList* list = nullptr;
    KwBrowserDictionary* dictionary = nullptr;
};

// Declared ahead because the two destructors below call it, while its body needs both classes
// complete to call release on them.
void ReleaseSlot(Slot& slot);

// Resizes an array of slots and zeroes the added part. StoreSlot releases whatever a slot held
// before, so a new slot must not look like one that owns a payload. On failure x_slots keeps its
// old value. Pointers to slots taken before a successful call must not be used after it.
bool GrowSlots(Slot*& x_slots, uint32_t old_count, uint32_t new_count) {
    void* block = x_slots;
    // A first allocation goes to the allocator, so the host's reallocator is not handed a null
    // block here.
    bool grown = x_slots == nullptr ? KwBrowserAllocate(sizeof(Slot) * new_count, block)
                                    : KwBrowserReallocate(x_slots, sizeof(Slot) * new_count, block);
    if (!grown)
        return false;
    x_slots = static_cast<Slot*>(block);
    if (new_count > old_count)
        memset(static_cast<void*>(x_slots + old_count), 0, sizeof(Slot) * (new_count - old_count));
    return true;
}

} // namespace

class KwBrowserList : public KwBrowserRefCounted {
  public:
    // Releasing the slots can cascade: a nested list whose last reference was held here is
    // destroyed in turn.
    ~KwBrowserList() override {
        for (uint32_t i = 0; i < size; i++)
            ReleaseSlot(slots[i]);
        KwBrowserDeallocate(slots);
    }
    Slot* slots = nullptr;
    uint32_t size = 0;
};

class KwBrowserDictionary : public KwBrowserRefCounted {
  public:
    // Only the first count entries hold a key and a value; the rest up to capacity are spare. The
    // key strings come from the foundation allocator and the two arrays from the library's hooks,
    // so each goes back through its own deallocator.
    ~KwBrowserDictionary() override {
        for (uint32_t i = 0; i < count; i++) {
            ReleaseSlot(slots[i]);
            KwMemoryDeallocate(keys[i]);
        }
        KwBrowserDeallocate(slots);
        KwBrowserDeallocate(keys);
    }
    // slots and keys run in parallel: keys[i] names the value in slots[i]. Both have room for at
    // least capacity entries, and count never exceeds capacity.
    Slot* slots = nullptr;
    char** keys = nullptr;
    uint32_t capacity = 0;
    uint32_t count = 0;

    // A linear search that returns the first match, or -1 for a missing or null key. The result is
    // 64 bits wide so that every uint32_t index stays distinct from -1. With "Width" at index 0, a
    // search for "width" gives 0.
    int64_t find(const char* key) const {
        for (uint32_t i = 0; key != nullptr && i < count; i++)
            if (KwBrowserSameCaseless(keys[i], key))
                return i;
        return -1;
    }
    // Grows to exactly the needed size, with no spare room, and never shrinks. A request for 0
    // succeeds without allocating, so keys and slots may still be null.
    bool reserve(uint32_t needed) {
        if (needed <= capacity)
            return true;
        void* grown_keys = keys;
        bool grown = keys == nullptr
                         ? KwBrowserAllocate(sizeof(char*) * needed, grown_keys)
                         : KwBrowserReallocate(keys, sizeof(char*) * needed, grown_keys);
        if (!grown)
            return false;
        // Stored at once, because the old key array may be gone even if growing the slots then
        // fails. In that case capacity keeps its old value, and the next call resizes the keys
        // again.
        keys = static_cast<char**>(grown_keys);
        if (!GrowSlots(slots, capacity, needed))
            return false;
        capacity = needed;
        return true;
    }
};

namespace {

void ReleaseSlot(Slot& slot) {
    switch (slot.type) {
    case kKwBrowserValueTypeUTF8String:
        KwMemoryDeallocate(slot.string);
        break;
    case kKwBrowserValueTypeList:
        slot.list->release();
        break;
    case kKwBrowserValueTypeDictionary:
        slot.dictionary->release();
        break;
    default:
        break;
    }
    // The payload bytes stay behind, but with the type set to none a second release does nothing.
    slot.type = kKwBrowserValueTypeNone;
}

// The new payload is made first, so that a failed copy changes nothing.
bool StoreSlot(Slot& slot, const Value& value) {
    Slot stored{};
    stored.type = value.type;
    switch (value.type) {
    case kKwBrowserValueTypeBoolean:
        stored.boolean = value.boolean;
        break;
    case kKwBrowserValueTypeInteger:
        stored.integer = value.integer;
        break;
    case kKwBrowserValueTypeDouble:
        stored.number = value.number;
        break;
    case kKwBrowserValueTypeUTF8String:
        // A null string fails here, as do a null list and a null dictionary below, so a set cannot
        // be used to empty a slot. The default case refuses type none as well.
        if (!KwBrowserCopyString(value.string, stored.string))
            return false;
        break;
    case kKwBrowserValueTypeList:
        if (value.list == nullptr)
            return false;
        value.list->retain();
        stored.list = value.list;
        break;
    case kKwBrowserValueTypeDictionary:
        if (value.dictionary == nullptr)
            return false;
        value.dictionary->retain();
        stored.dictionary = value.dictionary;
        break;
    default:
        return false;
    }
    // The old payload goes only after the new one has been retained. When a slot is set to the
    // list it already holds, that list's count rises before it falls, so it is not destroyed in
    // between.
    ReleaseSlot(slot);
    // A plain copy hands the payload over to the slot; stored has no destructor that would release
    // it a second time.
    slot = stored;
    return true;
}

// Reads a slot of the wanted type; a string is handed out as a new copy, a list or dictionary
// without a reference of its own.
bool ReadSlot(const Slot& slot, Value& r_value, char** r_copy = nullptr) {
    // Types must match exactly and nothing is converted: an integer 3 read as a double fails.
    if (slot.type != r_value.type)
        return false;
    switch (slot.type) {
    case kKwBrowserValueTypeBoolean:
        r_value.boolean = slot.boolean;
        return true;
    case kKwBrowserValueTypeInteger:
        r_value.integer = slot.integer;
        return true;
    case kKwBrowserValueTypeDouble:
        r_value.number = slot.number;
        return true;
    case kKwBrowserValueTypeUTF8String:
        return r_copy != nullptr && KwBrowserCopyString(slot.string, *r_copy);
    case kKwBrowserValueTypeList:
        // The caller gets the slot's own pointer, and must retain it to keep it beyond the next
        // set on this slot or the end of the container.
        r_value.list = slot.list;
        return true;
    case kKwBrowserValueTypeDictionary:
        r_value.dictionary = slot.dictionary;
        return true;
    default:
        return false;
    }
}

// Turns a null list or an index past the end into null, which the callers report as false. For a
// list of size 3, index 2 is the last that gives a slot. The pointer holds only until the list
// grows.
Slot* ListSlot(KwBrowserList* list, uint32_t index) {
    return list != nullptr && index < list->size ? &list->slots[index] : nullptr;
}

bool SetInList(KwBrowserList* list, uint32_t index, const Value& value) {
    Slot* slot = ListSlot(list, index);
    return slot != nullptr && StoreSlot(*slot, value);
}

bool AppendToList(KwBrowserList* list, const Value& value) {
    // At UINT32_MAX, size + 1 would wrap to 0 and ask for an empty array, so that case is refused
    // first. The array grows by one slot on each append.
    if (list == nullptr || list->size == UINT32_MAX || !GrowSlots(list->slots, list->size, list->size + 1))
        return false;
    // On failure the array is one slot longer than size, which does no harm: size still hides that
    // slot, and the next append zeroes it again.
    if (!StoreSlot(list->slots[list->size], value))
        return false;
    list->size++;
    return true;
}

bool GetFromList(KwBrowserList* list, uint32_t index, Value& r_value, char** r_copy = nullptr) {
    Slot* slot = ListSlot(list, index);
    return slot != nullptr && ReadSlot(*slot, r_value, r_copy);
}

Slot* DictionarySlot(KwBrowserDictionary* dictionary, const char* key) {
    int64_t index = dictionary != nullptr ? dictionary->find(key) : -1;
    return index >= 0 ? &dictionary->slots[index] : nullptr;
}

// An existing key has only its value replaced, keeping its place and spelling. A new key is added
// at the end: with count at 2 it uses slots[2] and keys[2], and count becomes 3.
bool SetInDictionary(KwBrowserDictionary* dictionary, const char* key, const Value& value) {
    if (dictionary == nullptr || key == nullptr)
        return false;
    if (Slot* slot = DictionarySlot(dictionary, key))
        return StoreSlot(*slot, value);
    char* copy = nullptr;
    // The key is copied last, so when an earlier condition fails there is no copy to free. The
    // count check comes first because count + 1 would wrap to 0, and reserve(0) would succeed
    // without making room.
    if (dictionary->count == UINT32_MAX || !dictionary->reserve(dictionary->count + 1) ||
        !KwBrowserCopyString(key, copy))
        return false;
    Slot& slot = dictionary->slots[dictionary->count];
    // StoreSlot releases the old content of a slot, so the new one is marked as holding nothing.
    slot.type = kKwBrowserValueTypeNone;
    if (!StoreSlot(slot, value)) {
        KwMemoryDeallocate(copy);
        return false;
    }
    // count moves only once both key and value are in place, so a failed set leaves no half-made
    // entry for find or the destructor to meet.
    dictionary->keys[dictionary->count++] = copy;
    return true;
}

bool GetFromDictionary(KwBrowserDictionary* dictionary, const char* key, Value& r_value,
                       char** r_copy = nullptr) {
    Slot* slot = DictionarySlot(dictionary, key);
    return slot != nullptr && ReadSlot(*slot, r_value, r_copy);
}

// This and the five builders below wrap an argument with its type, so that lists and dictionaries
// share one path for storing. They copy and retain nothing.
Value Boolean(bool value) {
    Value v{kKwBrowserValueTypeBoolean};
    v.boolean = value;
    return v;
}
Value Integer(int32_t value) {
    Value v{kKwBrowserValueTypeInteger};
    v.integer = value;
    return v;
}
Value Double(double value) {
    Value v{kKwBrowserValueTypeDouble};
    v.number = value;
    return v;
}
// Holds the caller's pointer only, so the text must stay alive until StoreSlot has copied it.
Value String(const char* value) {
    Value v{kKwBrowserValueTypeUTF8String};
    v.string = value;
    return v;
}
Value List(KwBrowserList* value) {
    Value v{kKwBrowserValueTypeList};
    v.list = value;
    return v;
}
Value Dictionary(KwBrowserDictionary* value) {
    Value v{kKwBrowserValueTypeDictionary};
    v.dictionary = value;
    return v;
}

} // namespace

extern "C" {

// size is the number of slots the list starts with, not spare room: a list made with 3 reports
// size 3, can be set at 0 to 2, and puts its first append at index 3. r_list is written only on
// success.
bool KwBrowserListCreate(KwBrowserListRef& r_list, uint32_t size) {
    KwBrowserList* list = new (std::nothrow) KwBrowserList();
    if (list == nullptr)
        return false;
    if (size != 0 && !GrowSlots(list->slots, 0, size)) {
        list->release();
        return false;
    }
    // Set after the slots exist, so that when growing them fails the destructor finds size 0 and
    // touches no slot.
    list->size = size;
    r_list = list;
    return true;
}

KwBrowserListRef KwBrowserListRetain(KwBrowserListRef list) {
    if (list != nullptr)
        list->retain();
    return list;
}

void KwBrowserListRelease(KwBrowserListRef list) {
    if (list != nullptr)
        list->release();
}

bool KwBrowserListGetSize(KwBrowserListRef list, uint32_t& r_size) {
    if (list == nullptr)
        return false;
    r_size = list->size;
    return true;
}

// Succeeds for a slot that was never set, where each typed getter below fails. This tells an unset
// slot from an index out of range.
bool KwBrowserListGetType(KwBrowserListRef list, uint32_t index, KwBrowserValueType& r_type) {
    Slot* slot = ListSlot(list, index);
    if (slot == nullptr)
        return false;
    r_type = slot->type;
    return true;
}

bool KwBrowserListGetBoolean(KwBrowserListRef list, uint32_t index, bool& r_value) {
    Value value{kKwBrowserValueTypeBoolean};
    // The comma expression writes r_value only after a successful read and then yields true, so a
    // stored false still counts as success. The other getters that use this form work the same
    // way.
    return GetFromList(list, index, value) && (r_value = value.boolean, true);
}
bool KwBrowserListGetInteger(KwBrowserListRef list, uint32_t index, int32_t& r_value) {
    Value value{kKwBrowserValueTypeInteger};
    return GetFromList(list, index, value) && (r_value = value.integer, true);
}
bool KwBrowserListGetDouble(KwBrowserListRef list, uint32_t index, double& r_value) {
    Value value{kKwBrowserValueTypeDouble};
    return GetFromList(list, index, value) && (r_value = value.number, true);
}
bool KwBrowserListGetUTF8String(KwBrowserListRef list, uint32_t index, char*& r_value) {
    Value value{kKwBrowserValueTypeUTF8String};
    // The copy is written straight to r_value, which stays untouched if the slot is not a string
    // or the copy fails.
    return GetFromList(list, index, value, &r_value);
}
bool KwBrowserListGetList(KwBrowserListRef list, uint32_t index, KwBrowserListRef& r_value) {
    Value value{kKwBrowserValueTypeList};
    return GetFromList(list, index, value) && (r_value = value.list, true);
}
bool KwBrowserListGetDictionary(KwBrowserListRef list, uint32_t index,
                                KwBrowserDictionaryRef& r_value) {
    Value value{kKwBrowserValueTypeDictionary};
    return GetFromList(list, index, value) && (r_value = value.dictionary, true);
}

bool KwBrowserListSetBoolean(KwBrowserListRef list, uint32_t index, bool value) {
    return SetInList(list, index, Boolean(value));
}
bool KwBrowserListSetInteger(KwBrowserListRef list, uint32_t index, int32_t value) {
    return SetInList(list, index, Integer(value));
}
bool KwBrowserListSetDouble(KwBrowserListRef list, uint32_t index, double value) {
    return SetInList(list, index, Double(value));
}
bool KwBrowserListSetUTF8String(KwBrowserListRef list, uint32_t index, const char* value) {
    return SetInList(list, index, String(value));
}
// The list takes its own reference to value, so the caller still holds, and must release, the one
// it had.
bool KwBrowserListSetList(KwBrowserListRef list, uint32_t index, KwBrowserListRef value) {
    return SetInList(list, index, List(value));
}
bool KwBrowserListSetDictionary(KwBrowserListRef list, uint32_t index,
                                KwBrowserDictionaryRef value) {
    return SetInList(list, index, Dictionary(value));
}

bool KwBrowserListAppendBoolean(KwBrowserListRef list, bool value) {
    return AppendToList(list, Boolean(value));
}
bool KwBrowserListAppendInteger(KwBrowserListRef list, int32_t value) {
    return AppendToList(list, Integer(value));
}
bool KwBrowserListAppendDouble(KwBrowserListRef list, double value) {
    return AppendToList(list, Double(value));
}
bool KwBrowserListAppendUTF8String(KwBrowserListRef list, const char* value) {
    return AppendToList(list, String(value));
}
bool KwBrowserListAppendList(KwBrowserListRef list, KwBrowserListRef value) {
    return AppendToList(list, List(value));
}
bool KwBrowserListAppendDictionary(KwBrowserListRef list, KwBrowserDictionaryRef value) {
    return AppendToList(list, Dictionary(value));
}

// Here capacity only reserves room, unlike the size of a new list: with 4 the first four keys need
// no array growth, but the key count is still 0.
bool KwBrowserDictionaryCreate(KwBrowserDictionaryRef& r_dictionary, uint32_t capacity) {
    KwBrowserDictionary* dictionary = new (std::nothrow) KwBrowserDictionary();
    if (dictionary == nullptr)
        return false;
    if (!dictionary->reserve(capacity)) {
        dictionary->release();
        return false;
    }
    r_dictionary = dictionary;
    return true;
}

KwBrowserDictionaryRef KwBrowserDictionaryRetain(KwBrowserDictionaryRef dictionary) {
    if (dictionary != nullptr)
        dictionary->retain();
    return dictionary;
}

void KwBrowserDictionaryRelease(KwBrowserDictionaryRef dictionary) {
    if (dictionary != nullptr)
        dictionary->release();
}

bool KwBrowserDictionaryGetKeyCount(KwBrowserDictionaryRef dictionary, uint32_t& r_count) {
    if (dictionary == nullptr)
        return false;
    r_count = dictionary->count;
    return true;
}

// Hands out the dictionary's own key array, not a copy. The caller must not free or change it, and
// must not use it after a new key is added or the dictionary is destroyed. It can be null when the
// count is 0.
bool KwBrowserDictionaryGetKeys(KwBrowserDictionaryRef dictionary, char**& r_keys,
                                uint32_t& r_count) {
    if (dictionary == nullptr)
        return false;
    r_keys = dictionary->keys;
    r_count = dictionary->count;
    return true;
}

// Unlike the call above, this gives a separate copy that outlives changes to the dictionary.
// Entries are not removed one by one, so an index keeps naming the same key.
bool KwBrowserDictionaryGetKey(KwBrowserDictionaryRef dictionary, uint32_t index, char*& r_key) {
    return dictionary != nullptr && index < dictionary->count &&
           KwBrowserCopyString(dictionary->keys[index], r_key);
}

bool KwBrowserDictionaryGetType(KwBrowserDictionaryRef dictionary, const char* key,
                                KwBrowserValueType& r_type) {
    Slot* slot = DictionarySlot(dictionary, key);
    if (slot == nullptr)
        return false;
    r_type = slot->type;
    return true;
}

bool KwBrowserDictionaryGetBoolean(KwBrowserDictionaryRef dictionary, const char* key,
                                   bool& r_value) {
    Value value{kKwBrowserValueTypeBoolean};
    return GetFromDictionary(dictionary, key, value) && (r_value = value.boolean, true);
}
bool KwBrowserDictionaryGetInteger(KwBrowserDictionaryRef dictionary, const char* key,
                                   int32_t& r_value) {
    Value value{kKwBrowserValueTypeInteger};
    return GetFromDictionary(dictionary, key, value) && (r_value = value.integer, true);
}
bool KwBrowserDictionaryGetDouble(KwBrowserDictionaryRef dictionary, const char* key,
                                  double& r_value) {
    Value value{kKwBrowserValueTypeDouble};
    return GetFromDictionary(dictionary, key, value) && (r_value = value.number, true);
}
bool KwBrowserDictionaryGetUTF8String(KwBrowserDictionaryRef dictionary, const char* key,
                                      char*& r_value) {
    Value value{kKwBrowserValueTypeUTF8String};
    return GetFromDictionary(dictionary, key, value, &r_value);
}
// r_value is borrowed from the dictionary; setting this key again may destroy the list unless the
// caller has retained it.
bool KwBrowserDictionaryGetList(KwBrowserDictionaryRef dictionary, const char* key,
                                KwBrowserListRef& r_value) {
    Value value{kKwBrowserValueTypeList};
    return GetFromDictionary(dictionary, key, value) && (r_value = value.list, true);
}
bool KwBrowserDictionaryGetDictionary(KwBrowserDictionaryRef dictionary, const char* key,
                                      KwBrowserDictionaryRef& r_value) {
    Value value{kKwBrowserValueTypeDictionary};
    return GetFromDictionary(dictionary, key, value) && (r_value = value.dictionary, true);
}

bool KwBrowserDictionarySetBoolean(KwBrowserDictionaryRef dictionary, const char* key,
                                   bool value) {
    return SetInDictionary(dictionary, key, Boolean(value));
}
bool KwBrowserDictionarySetInteger(KwBrowserDictionaryRef dictionary, const char* key,
                                   int32_t value) {
    return SetInDictionary(dictionary, key, Integer(value));
}
bool KwBrowserDictionarySetDouble(KwBrowserDictionaryRef dictionary, const char* key,
                                  double value) {
    return SetInDictionary(dictionary, key, Double(value));
}
// A null value fails. If the key was new it is not added, and if it existed it keeps its old
// value.
bool KwBrowserDictionarySetUTF8String(KwBrowserDictionaryRef dictionary, const char* key,
                                      const char* value) {
    return SetInDictionary(dictionary, key, String(value));
}
bool KwBrowserDictionarySetList(KwBrowserDictionaryRef dictionary, const char* key,
                                KwBrowserListRef value) {
    return SetInDictionary(dictionary, key, List(value));
}
bool KwBrowserDictionarySetDictionary(KwBrowserDictionaryRef dictionary, const char* key,
                                      KwBrowserDictionaryRef value) {
    return SetInDictionary(dictionary, key, Dictionary(value));
}

} // extern "C"
