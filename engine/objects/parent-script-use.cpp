// A behaviour's use by one object: its own copies of the script locals and its link in the chain.
#include "objects/parent-script-use.h"

#include <algorithm>
#include <new>

#include "objects/behavior-table.h"
#include "objects/object.h"
#include "script/handler-list.h"
#include "script/variable.h"

// The array is kept by pointer, not copied, so it must stay valid for as long as getVariable may
// read from it.
KwParentScriptUse::KwParentScriptUse(const KwValueRef* initial_values, uint32_t count)
    : initial_values_(initial_values), count_(count) {}

KwParentScriptUse::KwParentScriptUse(KwParentScript* entry, KwObject* referrer)
    : entry_(entry), referrer_(referrer), initial_values_(nullptr), count_(0) {}

KwParentScriptUse::~KwParentScriptUse() { freeVariables(); }

void KwParentScriptUse::freeVariables() {
    if (copies_ == nullptr)
        return;
    for (uint32_t i = 0; i < count_; i++)
        if (copies_[i] != nullptr)
            copies_[i]->destroy();
    KwMemoryDeleteArray(copies_);
    copies_ = nullptr;
    // With an entry, the count and values came from the script's handler list, so clearing them
    // makes the next getVariable read them afresh. Without one they came from the constructor and
    // must survive.
    if (entry_ != nullptr) {
        initial_values_ = nullptr;
        count_ = 0;
    }
}

KwVariable* KwParentScriptUse::getVariable(uint32_t index) {
    // Once copies_ exists this step is skipped, so count_ keeps matching the array's length even
    // if the script changes, until freeVariables runs.
    if (copies_ == nullptr && entry_ != nullptr) {
        // A table use sizes its copies from the behaviour's script as it is now.
        KwObject* behavior = entry_->getObject();
        KwHandlerList* list = behavior != nullptr ? behavior->getHandlers() : nullptr;
        if (list == nullptr)
            return nullptr;
        count_ = list->getScriptLocalCount();
        initial_values_ = list->getInitialValues();
    }
    if (index >= count_)
        return nullptr;
    if (copies_ == nullptr && !KwMemoryNewArray(count_, copies_))
        return nullptr;
    // Each variable is made on first request, so a slot may stay null, which is why freeVariables
    // tests every one.
    if (copies_[index] == nullptr) {
        KwVariable* copy;
        if (!KwVariableCreate(copy))
            return nullptr;
        KwValueRef initial = initial_values_ != nullptr ? initial_values_[index] : nullptr;
        // On failure the slot stays null, and a later call tries again.
        if (initial != nullptr && !copy->setValueRef(initial)) {
            copy->destroy();
            return nullptr;
        }
        copies_[index] = copy;
    }
    return copies_[index];
}

bool KwParentScriptUse::resolveChain() {
    std::vector<const KwObject*> chain;
    return resolveChainAvoiding(chain);
}

bool KwParentScriptUse::resolveChainAvoiding(std::vector<const KwObject*>& x_chain) {
    if (inherited_ != nullptr) {
        release(inherited_);
        inherited_ = nullptr;
    }
    KwObject* behavior = entry_ != nullptr ? entry_->getObject() : nullptr;
    if (behavior == nullptr || behavior->getBehaviorUse() == nullptr)
        return true;
    // Behaviours read from files may name each other in a ring: the chain stops short of it.
    x_chain.push_back(referrer_);
    // Say X uses A, A names B and B names A. The first call lists X and A and acquires B; the
    // nested call adds B, finds A already listed and returns false.
    x_chain.push_back(behavior);
    KwParentScript* next = behavior->getBehaviorUse()->getParentScript();
    KwObject* next_object = next->getObject();
    if (next_object != nullptr &&
        std::find(x_chain.begin(), x_chain.end(), next_object) != x_chain.end())
        return false;
    KwParentScriptUse* use = KwParentScriptAcquire(referrer_, next->getId(), next->getStackName());
    if (use == nullptr)
        return false;
    // A failure at any depth releases the uses acquired on the way back up, so inherited_ stays
    // null rather than holding a partial chain.
    if (!use->resolveChainAvoiding(x_chain)) {
        release(use);
        return false;
    }
    inherited_ = use;
    return true;
}

// Unlinks the use from its entry, then frees the rest of the chain. The destructor frees only
// variables, so a plain delete would leave inherited_ behind.
void KwParentScriptUse::release(KwParentScriptUse* use) {
    if (use == nullptr)
        return;
    if (KwParentScript* entry = use->entry_)
        entry->removeUse(use);
    release(use->inherited_);
    delete use;
}

// Duplicates the chain for another object but not the current values of its script locals.
KwParentScriptUse* KwParentScriptUse::copyFor(const KwParentScriptUse* use, KwObject* object) {
    if (use == nullptr || use->entry_ == nullptr)
        return nullptr;
    auto* copy = new (std::nothrow) KwParentScriptUse(use->entry_, object);
    if (copy == nullptr)
        return nullptr;
    // Registered before the recursion, so release can undo it if a deeper copy fails.
    use->entry_->addUse(copy);
    if (use->inherited_ != nullptr) {
        copy->inherited_ = copyFor(use->inherited_, object);
        if (copy->inherited_ == nullptr) {
            release(copy);
            return nullptr;
        }
    }
    return copy;
}
