// The behaviour table: a hash table of shared behaviour entries that grows and shrinks by halves.
#include "objects/behavior-table.h"

#include <new>
#include <vector>

#include "objects/object.h"
#include "objects/stack-base.h"

namespace {
constexpr uint32_t kMinimumCapacity = 1024;
} // namespace

struct KwBehaviorTable {
    static inline KwParentScript** buckets = nullptr;
    static inline uint32_t capacity = 0;
    static inline uint32_t count = 0;

    // Every entry moves to the bucket its hash selects under the new capacity; false (nothing
    // changed) when memory runs out.
    static bool resize(uint32_t new_capacity) {
        KwParentScript** fresh;
        if (!KwMemoryNewArray(new_capacity, fresh))
            return false;
        for (uint32_t i = 0; i < capacity; i++)
            for (KwParentScript* entry = buckets[i]; entry != nullptr;) {
                KwParentScript* next = entry->bucket_next_;
                KwParentScript*& head = fresh[entry->hash_ & (new_capacity - 1)];
                entry->bucket_next_ = head;
                head = entry;
                entry = next;
            }
        KwMemoryDeleteArray(buckets);
        buckets = fresh;
        capacity = new_capacity;
        return true;
    }

    static void link(KwParentScript* entry) {
        if (count == capacity)
            resize(capacity * 2); // a failed growth keeps the table as it is, only fuller
        KwParentScript*& head = buckets[entry->hash_ & (capacity - 1)];
        entry->bucket_next_ = head;
        head = entry;
        count++;
    }

    static void unlink(KwParentScript* entry) {
        for (KwParentScript** at = &buckets[entry->hash_ & (capacity - 1)]; *at != nullptr;
             at = &(*at)->bucket_next_)
            if (*at == entry) {
                *at = entry->bucket_next_;
                count--;
                break;
            }
        if (capacity > kMinimumCapacity && (count * 16) / capacity <= 4)
            resize(capacity / 2);
    }

    template <typename Visit> static void forEachEntry(Visit visit) {
        for (uint32_t i = 0; i < capacity; i++)
            for (KwParentScript* entry = buckets[i]; entry != nullptr; entry = entry->bucket_next_)
                visit(entry);
    }
};

uint32_t KwParentScriptHash(uint32_t id, KwNameRef stack_name) {
    uint32_t key = uint32_t(KwNameGetCaselessSearchKey(stack_name));
    uint32_t h = 0;
    auto mix = [&h](uint32_t word) {
        for (int shift = 0; shift < 32; shift += 8) {
            h += uint32_t(int32_t(int8_t(uint8_t(word >> shift))));
            h *= 1025;
            h ^= h >> 6;
        }
    };
    mix(id);
    mix(key);
    h *= 9;
    h ^= h >> 11;
    h *= 32769;
    return h;
}

KwParentScriptUse* KwParentScriptAcquire(KwObject* referrer, uint32_t id, KwNameRef stack_name) {
    if (KwBehaviorTable::buckets == nullptr) {
        if (!KwMemoryNewArray(kMinimumCapacity, KwBehaviorTable::buckets))
            return nullptr;
        KwBehaviorTable::capacity = kMinimumCapacity;
        KwBehaviorTable::count = 0;
    }
    uint32_t h = KwParentScriptHash(id, stack_name);
    KwParentScript* entry = KwBehaviorTable::buckets[h & (KwBehaviorTable::capacity - 1)];
    while (entry != nullptr &&
           !(entry->hash_ == h && entry->id_ == id && KwNameIsEqualTo(entry->stack_name_, stack_name)))
        entry = entry->bucket_next_;
    bool is_new = entry == nullptr;
    if (is_new) {
        entry = new (std::nothrow) KwParentScript;
        if (entry == nullptr)
            return nullptr;
        entry->hash_ = h;
        entry->id_ = id;
        entry->stack_name_ = KwValueRetain(stack_name);
    }
    auto* use = new (std::nothrow) KwParentScriptUse(entry, referrer);
    if (use == nullptr) {
        if (is_new) {
            KwValueRelease(entry->stack_name_);
            delete entry;
        }
        return nullptr;
    }
    if (is_new)
        KwBehaviorTable::link(entry);
    entry->addUse(use);
    return use;
}

void KwParentScript::addUse(KwParentScriptUse* use) {
    use->previous_ = nullptr;
    use->next_ = first_use_;
    if (first_use_ != nullptr)
        first_use_->previous_ = use;
    else
        last_use_ = use;
    first_use_ = use;
}

void KwParentScript::removeUse(KwParentScriptUse* use) {
    (use->previous_ != nullptr ? use->previous_->next_ : first_use_) = use->next_;
    (use->next_ != nullptr ? use->next_->previous_ : last_use_) = use->previous_;
    use->next_ = use->previous_ = nullptr;
    use->entry_ = nullptr;
    if (first_use_ != nullptr)
        return;
    KwBehaviorTable::unlink(this);
    if (object_ != nullptr)
        object_->setPrivateBit(false, kKwObjectBehaviorSource);
    KwValueRelease(stack_name_);
    delete this;
}

void KwParentScript::bind(KwObject* object) {
    if (object_ == object)
        return;
    object_ = object;
    failed_ = false;
    object->setPrivateBit(true, kKwObjectBehaviorSource);
    object->markBehaviorSourceStack();
}

void KwParentScript::detach() {
    object_ = nullptr;
    for (KwParentScriptUse* use = first_use_; use != nullptr; use = use->getNextUse())
        use->freeVariables();
}

void KwParentScriptClearVariables(KwObject* behavior) {
    KwBehaviorTable::forEachEntry([behavior](KwParentScript* entry) {
        if (entry->getObject() == behavior)
            for (KwParentScriptUse* use = entry->getFirstUse(); use != nullptr;
                 use = use->getNextUse())
                use->freeVariables();
    });
}

void KwParentScriptDetachObject(KwObject* behavior) {
    KwBehaviorTable::forEachEntry([behavior](KwParentScript* entry) {
        if (entry->getObject() == behavior)
            entry->detach();
    });
}

void KwParentScriptDetachStack(KwObject* stack) {
    KwBehaviorTable::forEachEntry([stack](KwParentScript* entry) {
        if (entry->getObject() != nullptr && entry->getObject()->getStackObject() == stack)
            entry->detach();
    });
}

bool KwParentScriptResolveUsersOf(KwObject* behavior) {
    // Collected first: a chain rebuilt acquires uses, which may grow the table under the walk.
    std::vector<KwParentScriptUse*> users;
    KwBehaviorTable::forEachEntry([behavior, &users](KwParentScript* entry) {
        if (entry->getObject() == behavior)
            for (KwParentScriptUse* use = entry->getFirstUse(); use != nullptr;
                 use = use->getNextUse())
                users.push_back(use);
    });
    for (KwParentScriptUse* use : users)
        if (!use->resolveChain())
            return false;
    return true;
}

void KwParentScriptFinalize() {
    KwMemoryDeleteArray(KwBehaviorTable::buckets);
    KwBehaviorTable::buckets = nullptr;
    KwBehaviorTable::capacity = 0;
    KwBehaviorTable::count = 0;
}

uint32_t KwParentScriptTableCapacity() { return KwBehaviorTable::capacity; }
uint32_t KwParentScriptTableCount() { return KwBehaviorTable::count; }
