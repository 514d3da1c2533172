// The variable objects of the versioned interface.
#include "externals/external-v1.h"

#include "script/variable.h"

#include <new>

namespace {

// Holds a reference of its own to the value, taken on construction and given back on destruction,
// so the creator may release its reference as soon as the object exists.
class ValueVariable : public KwExternalVariable {
  public:
    ValueVariable(KwValueRef value, bool temporary)
        : value_(KwValueRetain(value)), temporary_(temporary) {}
    ~ValueVariable() override { KwValueRelease(value_); }
    bool isTemporary() const override { return temporary_; }
    bool isTransient() const override { return true; }
    KwValueRef getValueRef() const override { return value_; }
    bool setValueRef(KwValueRef value) override {
        // The copy is made before the old value is released, so a failed copy leaves the variable
        // as it was.
        KwValueRef copy;
        if (!KwValueCopy(value, copy))
            return false;
        KwValueRelease(value_);
        value_ = copy;
        return true;
    }

  private:
    KwValueRef value_;
    bool temporary_;
};

// Reads and writes go to the engine variable, which outlives the object: it lives only while the
// handler call that made it runs.
class ReferenceVariable : public KwExternalVariable {
  public:
    explicit ReferenceVariable(KwVariable* variable) : variable_(variable) {}
    bool isTemporary() const override { return false; }
    bool isTransient() const override { return false; }
    KwValueRef getValueRef() const override { return variable_->getValueRef(); }
    bool setValueRef(KwValueRef value) override { return variable_->setValueRef(value); }

  private:
    KwVariable* variable_;
};

} // namespace

// Virtual, so deleting through the base pointer lets a value variable release its value first; the
// text buffer goes last.
KwExternalVariable::~KwExternalVariable() {
    KwMemoryDeallocate(buffer);
}

KwExternalVariable* KwExternalVariableCreateValue(KwValueRef value, bool temporary) {
    // When the allocation yields null the constructor doesn't run, so nothing is retained and the
    // caller's reference is unaffected.
    return new (std::nothrow) ValueVariable(value, temporary);
}

KwExternalVariable* KwExternalVariableCreateReference(KwVariable* variable) {
    return new (std::nothrow) ReferenceVariable(variable);
}
