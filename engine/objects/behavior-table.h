// The behaviour table: one shared entry per named behaviour, found by id and caseless stack name.
#pragma once

#include "foundation.h"
#include "objects/parent-script-use.h"

class KwObject;

// An entry names a button by id (0: the stack itself) in a stack by name, and resolves to that
// object lazily. It lives while it has uses; the behaviour object carries the behaviour-source
// private bit while an entry is resolved to it.
class KwParentScript {
  public:
    uint32_t getId() const { return id_; }
    KwNameRef getStackName() const { return stack_name_; } // lent
    KwObject* getObject() const { return object_; }
    bool isFailed() const { return failed_; }
    void markFailed() { failed_ = true; }
    // Resolves the entry to the object, which becomes a behaviour source.
    void bind(KwObject* object);
    // The entry becomes unresolved and every use's variables go; the uses stay.
    void detach();
    KwParentScriptUse* getFirstUse() const { return first_use_; }

  private:
    friend class KwParentScriptUse;
    friend KwParentScriptUse* KwParentScriptAcquire(KwObject*, uint32_t, KwNameRef);
    friend struct KwBehaviorTable;
    // New uses go to the front; removing the last use frees the entry.
    void addUse(KwParentScriptUse* use);
    void removeUse(KwParentScriptUse* use);

    KwParentScript* bucket_next_ = nullptr;
    uint32_t hash_ = 0;
    uint32_t id_ = 0;
    KwNameRef stack_name_ = nullptr;
    KwObject* object_ = nullptr;
    bool failed_ = false;
    KwParentScriptUse* first_use_ = nullptr;
    KwParentScriptUse* last_use_ = nullptr;
};

// A new use of the entry for (id, stack name), made when absent; null when memory runs out.
KwParentScriptUse* KwParentScriptAcquire(KwObject* referrer, uint32_t id, KwNameRef stack_name);
// The behaviour object's entry's uses lose their script-local copies (its script was parsed anew).
void KwParentScriptClearVariables(KwObject* behavior);
// The object stops being a behaviour: the entries resolved to it become unresolved.
void KwParentScriptDetachObject(KwObject* behavior);
// The same for every entry resolved to an object of the stack.
void KwParentScriptDetachStack(KwObject* stack);
// The users of the behaviour rebuild their chains (its own behaviour changed); false at the
// first that fails.
bool KwParentScriptResolveUsersOf(KwObject* behavior);
// Frees the bucket array (every entry is gone by then).
void KwParentScriptFinalize();
// The table's capacity (0 before the first acquire) and entry count.
uint32_t KwParentScriptTableCapacity();
uint32_t KwParentScriptTableCount();
// Jenkins one-at-a-time over the id and the name's caseless key, each least significant byte first.
uint32_t KwParentScriptHash(uint32_t id, KwNameRef stack_name);
