// A behaviour's use by one object: that object's own copies of the behaviour's script locals.
#pragma once

#include "foundation.h"

class KwVariable;

// The copies are made on first access, each from the script local's initial value (none when it
// has none), and live as long as the use. The initial values are lent by the behaviour's script.
class KwParentScriptUse {
  public:
    KwParentScriptUse(const KwValueRef* initial_values, uint32_t count);
    ~KwParentScriptUse();
    KwParentScriptUse(const KwParentScriptUse&) = delete;
    KwParentScriptUse& operator=(const KwParentScriptUse&) = delete;

    // The copy of the script local with that index; null past the count or when memory runs out.
    KwVariable* getVariable(uint32_t index);

  private:
    const KwValueRef* initial_values_;
    uint32_t count_;
    KwVariable** copies_ = nullptr; // made with the first access
};
