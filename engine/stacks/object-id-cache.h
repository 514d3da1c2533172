// The stack's cache from object id to object: open addressing with linear probing and tombstones.
#pragma once

#include "objects/object-handle.h"

#include <cstdint>

class KwObject;

// Filled by successful searches, emptied of an object when it drops its references. Slots hold
// retained handle records, so an object deleted behind the cache's back reads as gone and its
// slot is reclaimed by the next probe that meets it. Every cached object has its
// kKwObjectInIdCache bit set; the bit is cleared when its entry is removed or the cache is
// destroyed. The table grows only when a probe finds no free slot at all, so it may fill up
// completely first; sizes come from a fixed table of primes.
class KwIdCache {
  public:
    KwIdCache() = default;
    ~KwIdCache();
    KwIdCache(const KwIdCache&) = delete;
    KwIdCache& operator=(const KwIdCache&) = delete;

    // Nothing when the object is cached already, or when growing fails.
    void insert(KwObject* object);
    // Only when the object's in-cache bit is set; removing twice is harmless.
    void remove(KwObject* object);
    // The live object cached under the id, or null.
    KwObject* find(uint32_t id);
    // Rebuilds the table for count + extra live entries (extra below 0 counts as 0); tombstones
    // and entries of dead objects go. False when no size is large enough or memory runs out,
    // leaving the table as it was.
    bool grow(int32_t extra);

    uint32_t getSlotCount() const;
    uint32_t getCount() const { return count_; }

    static uint32_t hashId(uint32_t id);

  private:
    // What a slot holds besides a handle record.
    static constexpr uintptr_t kEmpty = 0;
    static constexpr uintptr_t kTombstone = ~uintptr_t(0);

    // The matching slot; failing that (unless for_lookup) the first free slot met; else null.
    uintptr_t* probe(uint32_t id, bool for_lookup);
    void bury(uintptr_t& x_slot);

    uint32_t size_index_ = 0;
    uint32_t count_ = 0;
    uintptr_t* slots_ = nullptr;
};
