// The text measuring cache: FNV-1a keys, linear probes, random-start eviction, and the cached platform measure.
#include "text-cache.h"

#include "graphics-text.h"
#include "platform-text.h"

#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

KwGTextCache* s_text_cache = nullptr;
// Between the library's start and its end; the table itself (1.5 MB of slots) is made when first
// asked for, since most runs measure no text.
bool s_text_cache_live = false;

constexpr uint32_t kKwGSlotCharge = 16, kKwGRecordCharge = 24;

// The slot holding the key, or the free slot where it would go; none when the table is full.
KwGTextCacheSlot* KwGTextCacheProbe(KwGTextCache* cache, uint32_t hash, const uint8_t* key, uint32_t key_length) {
    if (cache->entry_count == cache->slot_count || cache->slot_count == 0)
        return nullptr;
    uint32_t index = hash % cache->slot_count;
    for (uint32_t visited = 0; visited < cache->slot_count; visited++) {
        KwGTextCacheSlot& slot = cache->slots[index];
        if (slot.key == nullptr)
            return &slot;
        if (slot.hash == hash && slot.key_length == key_length && std::memcmp(slot.key, key, key_length) == 0)
            return &slot;
        index = index + 1 == cache->slot_count ? 0 : index + 1;
    }
    return nullptr;
}

void KwGTextCacheEvict(KwGTextCache* cache, KwGTextCacheSlot& slot) {
    cache->entry_count--;
    cache->bytes_in_use -= slot.key_length;
    std::free(slot.key);
    slot = {0, 0, nullptr, 0};
}

// From slot r forward (wrapping) to the first occupied slot; its index.
uint32_t KwGTextCacheNextOccupied(const KwGTextCache* cache, uint32_t r) {
    while (cache->slots[r].key == nullptr)
        r = r + 1 == cache->slot_count ? 0 : r + 1;
    return r;
}

} // namespace

uint32_t KwGTextCacheHash(const uint8_t* key, uint32_t key_length) {
    uint32_t hash = 0x811C9DC5;
    for (uint32_t i = 0; i < key_length; i++)
        hash = (hash ^ key[i]) * 16777619u;
    return hash;
}

KwGTextCache* KwGTextCacheCreate(uint32_t slot_count, uint32_t maximum_entry_count, uint32_t byte_budget) {
    uint64_t charge = uint64_t(kKwGSlotCharge) * slot_count + kKwGRecordCharge;
    if (charge >= byte_budget)
        return nullptr;
    KwGTextCache* cache = static_cast<KwGTextCache*>(std::malloc(sizeof(KwGTextCache)));
    if (cache == nullptr)
        return nullptr;
    cache->slots = static_cast<KwGTextCacheSlot*>(std::calloc(slot_count == 0 ? 1 : slot_count, sizeof(KwGTextCacheSlot)));
    if (cache->slots == nullptr) {
        std::free(cache);
        return nullptr;
    }
    cache->slot_count = slot_count;
    cache->entry_count = 0;
    cache->maximum_entry_count = maximum_entry_count;
    cache->byte_budget = byte_budget;
    cache->bytes_in_use = uint32_t(charge);
    return cache;
}

void KwGTextCacheDestroy(KwGTextCache* cache) {
    if (cache == nullptr)
        return;
    // A run that measured no text leaves the table empty: its slots need no visit.
    for (uint32_t i = 0; i < cache->slot_count && cache->entry_count > 0; i++)
        if (cache->slots[i].key != nullptr) {
            std::free(cache->slots[i].key);
            cache->entry_count--;
        }
    std::free(cache->slots);
    std::free(cache);
}

uint32_t* KwGTextCacheFind(KwGTextCache* cache, const uint8_t* key, uint32_t key_length) {
    if (cache == nullptr)
        return nullptr;
    KwGTextCacheSlot* slot = KwGTextCacheProbe(cache, KwGTextCacheHash(key, key_length), key, key_length);
    if (slot == nullptr || slot->key == nullptr || slot->value == 0)
        return nullptr;
    return &slot->value;
}

void KwGTextCacheInsert(KwGTextCache* cache, uint8_t* key, uint32_t key_length, uint32_t value) {
    if (cache == nullptr || cache->slot_count == 0) { // no slot, not even a home slot to replace
        std::free(key);
        return;
    }
    if (cache->bytes_in_use >= cache->byte_budget && cache->entry_count > 0) {
        uint32_t r = uint32_t(std::rand()) % cache->slot_count;
        while (cache->bytes_in_use >= cache->byte_budget && cache->entry_count > 0) {
            r = KwGTextCacheNextOccupied(cache, r);
            KwGTextCacheEvict(cache, cache->slots[r]);
        }
    }
    if (cache->entry_count >= cache->maximum_entry_count && cache->entry_count > 0) {
        uint32_t r = KwGTextCacheNextOccupied(cache, uint32_t(std::rand()) % cache->slot_count);
        KwGTextCacheEvict(cache, cache->slots[r]);
    }
    uint32_t hash = KwGTextCacheHash(key, key_length);
    KwGTextCacheSlot* slot = KwGTextCacheProbe(cache, hash, key, key_length);
    if (slot != nullptr && slot->key != nullptr) {
        std::free(key);
        slot->value = value;
        return;
    }
    if (slot == nullptr) { // a full table: the home slot is replaced
        slot = &cache->slots[hash % cache->slot_count];
        cache->bytes_in_use -= slot->key_length;
        std::free(slot->key);
    } else {
        cache->entry_count++;
    }
    *slot = {hash, key_length, key, value};
    cache->bytes_in_use += key_length;
}

KwGTextCache* KwGTextCacheGet() {
    if (s_text_cache == nullptr && s_text_cache_live)
        s_text_cache = KwGTextCacheCreate(65535, 32767, 0xFFFF00);
    return s_text_cache;
}

namespace {

void KwGPutLittleEndian(uint8_t* at, uint64_t value, int bytes) {
    for (int i = 0; i < bytes; i++)
        at[i] = uint8_t(value >> (8 * i));
}

} // namespace

extern "C" {

void KwGTextCacheInitialize() {
    s_text_cache = nullptr;
    s_text_cache_live = true;
    std::srand(unsigned(std::time(nullptr)));
}

void KwGTextCacheFinalize() {
    KwGTextCacheDestroy(s_text_cache);
    s_text_cache = nullptr;
    s_text_cache_live = false;
}

void KwGTextCacheFlush() {
    KwGTextCache* cache = s_text_cache;
    if (cache == nullptr)
        return;
    for (uint32_t i = 0; i < cache->slot_count; i++)
        if (cache->slots[i].key != nullptr)
            KwGTextCacheEvict(cache, cache->slots[i]);
}

float KwGMeasurePlatformText(KwGContextRef context, const void* text, uint32_t byte_length, const KwGFont* font,
                             KwGAffineTransform transform) {
    if (text == nullptr || byte_length == 0)
        return 0;
    if (byte_length >= 65536)
        return KwGMeasurePlatformTextDirect(context, text, byte_length, font, transform);
    uint32_t key_length = byte_length + kKwGTextKeyOverhead;
    KwGTextCache* cache = KwGTextCacheGet();
    uint8_t* key = static_cast<uint8_t*>(std::malloc(key_length));
    if (cache == nullptr || key == nullptr) {
        std::free(key);
        return 0;
    }
    // Text, its length, the font handle (the face's serial number: pointers are wider than the field), the size with the printer and fixed-advance bits, and the
    // transform's linear part: a translation alone shares the entry.
    std::memcpy(key, text, byte_length);
    KwGPutLittleEndian(key + byte_length, byte_length, 4);
    KwGPutLittleEndian(key + byte_length + 4, KwGFontFaceSerial(font->handle), 4);
    uint32_t flags = (font->size & 0x3FFF) | ((font->flags & kKwGFontFlagPrinter) ? 0x8000 : 0) |
                     (font->fixed_advance != 0 ? 0x4000 : 0);
    KwGPutLittleEndian(key + byte_length + 8, flags, 2);
    float linear[4] = {transform.a, transform.b, transform.c, transform.d};
    for (int i = 0; i < 4; i++) {
        uint32_t bits;
        std::memcpy(&bits, &linear[i], 4);
        KwGPutLittleEndian(key + byte_length + 10 + 4 * i, bits, 4);
    }
    if (const uint32_t* found = KwGTextCacheFind(cache, key, key_length)) {
        float width;
        std::memcpy(&width, found, 4);
        std::free(key);
        return width;
    }
    float width = KwGMeasurePlatformTextDirect(context, text, byte_length, font, transform);
    uint32_t bits;
    std::memcpy(&bits, &width, 4);
    KwGTextCacheInsert(cache, key, key_length, bits);
    return width;
}
}
