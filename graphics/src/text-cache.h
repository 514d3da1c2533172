// The text measuring cache: an open-addressing table of measured widths keyed by text, font and transform.
#pragma once

#include <cstdint>

struct KwGTextCacheSlot {
    uint32_t hash;
    uint32_t key_length;
    uint8_t* key; // owned (from the C heap); none when the slot is free
    uint32_t value;
};

struct KwGTextCache {
    uint32_t slot_count;
    uint32_t entry_count;
    uint32_t maximum_entry_count;
    uint32_t byte_budget;
    uint32_t bytes_in_use; // the slot table and the record, then every key's length
    KwGTextCacheSlot* slots;
};

// None when memory runs out or the table alone would fill the budget.
KwGTextCache* KwGTextCacheCreate(uint32_t slot_count, uint32_t maximum_entry_count, uint32_t byte_budget);
void KwGTextCacheDestroy(KwGTextCache* cache);
// The stored value, or none (also for a stored 0).
uint32_t* KwGTextCacheFind(KwGTextCache* cache, const uint8_t* key, uint32_t key_length);
// Takes the key buffer (C heap) over in every outcome.
void KwGTextCacheInsert(KwGTextCache* cache, uint8_t* key, uint32_t key_length, uint32_t value);
uint32_t KwGTextCacheHash(const uint8_t* key, uint32_t key_length);
// The process-wide cache, made when first asked for; none outside the library's lifetime (or
// when memory runs out).
KwGTextCache* KwGTextCacheGet();

constexpr uint32_t kKwGTextKeyOverhead = 26;
