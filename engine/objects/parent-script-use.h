// A behaviour's use by one object: that object's own copies of the behaviour's script locals.
#pragma once

#include "foundation.h"

#include <vector>

class KwObject;
class KwParentScript;
class KwVariable;

class KwParentScriptUse;
KwParentScriptUse* KwParentScriptAcquire(KwObject* referrer, uint32_t id, KwNameRef stack_name);

// The copies are made on first access, each from the script local's initial value (none when it
// has none), and live as long as the use (or until the behaviour's script is parsed again).
//
// A use made by KwParentScriptAcquire belongs to an entry of the behaviour table
// (behavior-table.h): it takes its initial values from the behaviour object's script, and its
// inherited use continues the chain when the behaviour object has a behaviour of its own. A use
// made with initial values stands alone.
class KwParentScriptUse {
  public:
    KwParentScriptUse(const KwValueRef* initial_values, uint32_t count);
    ~KwParentScriptUse();
    KwParentScriptUse(const KwParentScriptUse&) = delete;
    KwParentScriptUse& operator=(const KwParentScriptUse&) = delete;

    // The copy of the script local with that index; null past the count or when memory runs out.
    KwVariable* getVariable(uint32_t index);
    // The copies go; they are made again from the behaviour's script on the next access.
    void freeVariables();

    KwParentScript* getParentScript() const { return entry_; }
    KwObject* getReferrer() const { return referrer_; }
    KwParentScriptUse* getInheritedUse() const { return inherited_; }
    KwParentScriptUse* getNextUse() const { return next_; } // in the entry's list
    // Makes the inherited use again from the behaviour object's own behaviour; false when memory
    // runs out or the chain comes back to an object already on it (a cycle).
    bool resolveChain();

    // Drops the use, its inherited chain and, with its last use, the entry.
    static void release(KwParentScriptUse* use);
    // A use of the same entry (and a copy of the inherited chain) for another object.
    static KwParentScriptUse* copyFor(const KwParentScriptUse* use, KwObject* object);

  private:
    friend class KwParentScript;
    friend KwParentScriptUse* KwParentScriptAcquire(KwObject*, uint32_t, KwNameRef);
    KwParentScriptUse(KwParentScript* entry, KwObject* referrer);
    bool resolveChainAvoiding(std::vector<const KwObject*>& x_chain);

    KwParentScriptUse* next_ = nullptr;
    KwParentScriptUse* previous_ = nullptr;
    KwParentScriptUse* inherited_ = nullptr;
    KwParentScript* entry_ = nullptr;
    KwObject* referrer_ = nullptr;
    const KwValueRef* initial_values_;
    uint32_t count_;
    KwVariable** copies_ = nullptr; // made with the first access
};
