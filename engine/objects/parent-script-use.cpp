// A behaviour's use by one object: making and keeping its own copies of the script locals.
#include "objects/parent-script-use.h"

#include "script/variable.h"

KwParentScriptUse::KwParentScriptUse(const KwValueRef* initial_values, uint32_t count)
    : initial_values_(initial_values), count_(count) {}

KwParentScriptUse::~KwParentScriptUse() {
    if (copies_ == nullptr)
        return;
    for (uint32_t i = 0; i < count_; i++)
        if (copies_[i] != nullptr)
            copies_[i]->destroy();
    KwMemoryDeleteArray(copies_);
}

KwVariable* KwParentScriptUse::getVariable(uint32_t index) {
    if (index >= count_)
        return nullptr;
    if (copies_ == nullptr && !KwMemoryNewArray(count_, copies_))
        return nullptr;
    if (copies_[index] == nullptr) {
        KwVariable* copy;
        if (!KwVariableCreate(copy))
            return nullptr;
        KwValueRef initial = initial_values_ != nullptr ? initial_values_[index] : nullptr;
        if (initial != nullptr && !copy->setValueRef(initial)) {
            copy->destroy();
            return nullptr;
        }
        copies_[index] = copy;
    }
    return copies_[index];
}
