// The global name table: bucket chains of runs of caselessly equal names, doubled and halved.
#include "foundation-error.h"
#include "foundation-memory.h"
#include "name-internal.h"
#include "foundation-string-compare.h"

static bool ResizeWithAllocator(uindex_t new_count, KwNameRecord**& x_buckets, uindex_t& x_count) {
    return KwMemoryReallocateArray(new_count, x_buckets, x_count);
}

static KwNameRecord** s_buckets = nullptr;
static uindex_t s_bucket_count = 0;
static uindex_t s_key_count = 0;
static KwNameBucketResizer s_resizer = ResizeWithAllocator;

static KwNameRecord*& BucketOf(hash_t hash) {
    return s_buckets[hash & (s_bucket_count - 1)];
}

// The last name of the group of consecutive names, from first, that fall in one bucket under mask.
static KwNameRecord* GroupEnd(KwNameRecord* first, hash_t mask) {
    KwNameRecord* last = first;
    while (last->next != nullptr && (last->next->hash & mask) == (first->hash & mask))
        last = last->next;
    return last;
}

// Moves every group of bucket index that belongs elsewhere under mask to the head of its new
// bucket, keeping the group's order. Runs share their hash, so they never split.
static void Redistribute(uindex_t index, hash_t mask) {
    KwNameRecord** link = &s_buckets[index];
    while (*link != nullptr) {
        KwNameRecord* first = *link;
        KwNameRecord* last = GroupEnd(first, mask);
        uindex_t target = first->hash & mask;
        if (target == index) {
            link = &last->next;
            continue;
        }
        *link = last->next;
        last->next = s_buckets[target];
        s_buckets[target] = first;
    }
}

// A table that cannot grow keeps working at its size (the next new run tries again), so the
// failure is dropped rather than left pending behind a successful creation.
static void DropPendingError() {
    KwErrorRef error;
    if (KwErrorCatch(error))
        KwValueRelease(error);
}

static void Double() {
    uindex_t old_count = s_bucket_count;
    uindex_t count = s_bucket_count;
    if (!s_resizer(old_count * 2, s_buckets, count)) {
        DropPendingError();
        return;
    }
    s_bucket_count = count;
    for (uindex_t index = 0; index < old_count; index++)
        Redistribute(index, count - 1);
}

static void Halve() {
    uindex_t count = s_bucket_count / 2;
    for (uindex_t index = count; index < s_bucket_count; index++)
        Redistribute(index, count - 1);
    // The upper half is empty now; if the block cannot shrink it simply stays larger.
    uindex_t allocated = s_bucket_count;
    if (!s_resizer(count, s_buckets, allocated))
        DropPendingError();
    s_bucket_count = count;
}

// The key of the run of the hash whose text `matches` accepts, or null.
template <typename Matches>
static KwNameRecord* FindRunMatching(hash_t hash, Matches matches) {
    KwNameRecord* name = BucketOf(hash);
    while (name != nullptr) {
        KwNameRecord* key = name;
        if (key->hash == hash && matches(key->string))
            return key;
        do
            name = name->next;
        while (name != nullptr && name->key == key);
    }
    return nullptr;
}

KwNameRecord* KwNameTableFindRun(KwStringRef string, hash_t hash) {
    return FindRunMatching(hash, [&](KwStringRef text) {
        return KwStringIsEqualTo(text, string, kKwNameKeyOption);
    });
}

KwNameRecord* KwNameTableFindRunWithNativeChars(const char_t* chars, uindex_t count,
                                                hash_t hash) {
    return FindRunMatching(hash, [&](KwStringRef text) {
        return KwStringIsEqualToNativeChars(text, chars, count, kKwNameKeyOption);
    });
}

void KwNameTableInsertIntoRun(KwNameRecord* key, KwNameRecord* name) {
    name->key = KwNameRecordOf(KwValueRetain(key));
    name->next = key->next;
    key->next = name;
}

void KwNameTableInsertRun(KwNameRecord* name) {
    // At least, not only equal: after a failed doubling the table holds more runs than buckets.
    if (s_key_count >= s_bucket_count)
        Double();
    KwNameRecord*& bucket = BucketOf(name->hash);
    name->key = name;
    name->next = bucket;
    bucket = name;
    s_key_count += 1;
}

void KwNameTableRemove(KwNameRecord* name) {
    if (s_buckets == nullptr)
        return;
    for (KwNameRecord** link = &BucketOf(name->hash); *link != nullptr; link = &(*link)->next)
        if (*link == name) {
            *link = name->next;
            break;
        }
    if (name->key != name)
        return;
    s_key_count -= 1;
    if (s_bucket_count > kKwNameTableInitialBucketCount && (s_key_count * 16) / s_bucket_count < 5)
        Halve();
}

void KwNameTablePrefetchBucket(hash_t hash) {
    if (s_buckets != nullptr)
        __builtin_prefetch(&BucketOf(hash));
}

uindex_t KwNameTableBucketCount() {
    return s_bucket_count;
}

uindex_t KwNameTableKeyCount() {
    return s_key_count;
}

void KwNameTableSetResizer(KwNameBucketResizer resizer) {
    s_resizer = resizer != nullptr ? resizer : ResizeWithAllocator;
}

bool KwNameTableInitialize() {
    if (!KwMemoryNewArray(kKwNameTableInitialBucketCount, s_buckets))
        return false;
    s_bucket_count = kKwNameTableInitialBucketCount;
    s_key_count = 0;
    return true;
}

void KwNameTableFinalize() {
    KwMemoryDeleteArray(s_buckets);
    s_buckets = nullptr;
    s_bucket_count = 0;
    s_key_count = 0;
}
