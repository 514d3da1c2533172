// Variable references: the expression node of a variable name and its bracketed keys.
#pragma once

#include "exec/exec-context.h"
#include "script/container.h"
#include "script/expression.h"
#include "script/handler.h"

class KwScriptTokenizer;
class KwEvaluatedKeys;

// A reference is bound directly to a variable (globals, script locals, "each", "msg", environment
// globals) or names a slot of a handler: a local or a parameter, found in the handler's current
// run. It owns its key expressions. A script local is bound to its handler list's variable, but
// runs under a behaviour use that object's own copy of the same index.
class KwVariableRef : public KwExpression {
  public:
    static constexpr uint32_t kMaxKeys = 255;

    explicit KwVariableRef(KwVariable* variable);
    // A by-value parameter's slot always holds a variable of the run's own, which the reference
    // then reads and writes as a plain variable; any other parameter goes through its slot.
    KwVariableRef(KwHandler* handler, uint32_t index, bool parameter, bool by_value = false);
    // A script local at its index in the handler list.
    static KwVariableRef* newScriptLocal(KwVariable* variable, uint32_t index);
    ~KwVariableRef() override;

    // Reads the bracketed keys after the name; false after reporting 442 or 443.
    bool parseKeys(KwScriptTokenizer& sp);
    // Takes the key over, also when it answers false (a 256th key, or no memory).
    bool appendKey(KwExpression* key);

    void eval(KwExecContext& ctxt, KwExecValue& r_value) override;
    // A new container (KwContainerFree); false with the error on the list.
    bool evalContainer(KwExecContext& ctxt, KwContainer*& r_container) override;
    // The variable itself when the reference has no keys; for a parameter, the variable of its
    // slot when the slot addresses all of it (a by-value parameter, or one bound to a whole
    // variable).
    KwVariable* evalVariable(KwExecContext& ctxt) override;
    KwVariableRef* getVariableReference() override { return this; }
    // The number the variable of evalVariable holds, read where it lies (see holdsNumber): what
    // evaluating the reference and converting its value would give. False for any other value.
    bool readHeldNumber(KwExecContext& ctxt, double& r_number) {
        return readNumberOf(evalVariable(ctxt), r_number);
    }
    // The same for a reference known to be of this class itself (no deferred one), without the
    // virtual call: what this class's evalVariable answers.
    bool readOwnHeldNumber(KwExecContext& ctxt, double& r_number) const {
        return readNumberOf(isPlain() ? findVariable(ctxt) : wholeParameterVariable(), r_number);
    }
    // A by-value parameter or a local of its handler, without keys: a plain reference whose
    // variable is in the running slots alone.
    bool isRunSlot() const {
        return variable_ == nullptr && handler_ != nullptr && !isScriptLocal() && isPlain();
    }
    // readOwnHeldNumber of such a reference, straight from the slot.
    bool readRunSlotNumber(double& r_number) const {
        return readNumberOf(
            isParameter() ? findParameterVariable() : handler_->getLocalVariable(index_), r_number);
    }
    // A number held is read where it lies, for a function or a command that asks for a real.
    bool evalRealDirectly(KwExecContext& ctxt, double& r_real, bool& r_done) override {
        r_done = readHeldNumber(ctxt, r_real);
        return r_done;
    }

    bool set(KwExecContext& ctxt, KwValueRef value, KwVariableSetMode mode = kKwVariableSetInto);
    bool giveExecValue(KwExecContext& ctxt, KwExecValue& x_value,
                       KwVariableSetMode mode = kKwVariableSetInto);
    bool replaceRange(KwExecContext& ctxt, KwValueRef value, uint32_t start, uint32_t length);
    bool deleteRange(KwExecContext& ctxt, uint32_t start, uint32_t length);
    bool remove(KwExecContext& ctxt);
    void clearEvaluatesToOwnName();
    // Whether both name one variable or slot; keys are not compared.
    bool refersToSame(const KwVariableRef& other) const;

    // The variable of a reference without keys that is no by-reference parameter, when a fast
    // path may read and change its value in place exactly as the general path would; null
    // otherwise (also for a script local running under a behaviour, whose clearing of the own-name flag reaches the
    // handler list's variable rather than the copy that is read).
    KwVariable* directVariable(KwExecContext& ctxt) const {
        if (isRunLocal())
            return handler_->getLocalVariable(index_);
        if (!isPlain() || (isScriptLocal() && ctxt.getParentScript() != nullptr))
            return nullptr;
        return findVariable(ctxt);
    }

    uint32_t getKeyCount() const { return key_count_; }
    bool isParameter() const { return (flags_ & kFlagParameter) != 0; }
    bool isScriptLocal() const { return (flags_ & kFlagScriptLocal) != 0; }

  protected:
    enum : uint8_t {
        kFlagParameter = 1 << 0,
        kFlagScriptLocal = 1 << 1,
        kFlagByValue = 1 << 2, // with kFlagParameter
        // A handler's local named without keys: its variable is the run's slot itself. Known
        // when the reference is made and dropped with its first key, so that the commands'
        // reads and writes of such a local test one flag instead of the reference's every kind.
        kFlagRunLocal = 1 << 3,
    };

    bool isRunLocal() const { return (flags_ & kFlagRunLocal) != 0; }

    // The variable meant by a plain reference (a by-value parameter's is its slot's); null when
    // the handler is not running. Every plain read and write asks it, so it stays inline.
    KwVariable* findVariable(KwExecContext& ctxt) const {
        if (isRunLocal())
            return handler_->getLocalVariable(index_);
        if (isScriptLocal() && ctxt.getParentScript() != nullptr)
            return findBehaviourCopy(ctxt);
        if (variable_ != nullptr)
            return variable_;
        if (handler_ == nullptr)
            return nullptr;
        if (isParameter())
            return findParameterVariable();
        return handler_->getLocalVariable(index_);
    }
    static bool readNumberOf(KwVariable* variable, double& r_number) {
        if (variable == nullptr || !variable->holdsNumber())
            return false;
        r_number = variable->getNumber();
        return true;
    }
    // The variable of a parameter's slot that addresses all of it; null for any other slot.
    KwVariable* wholeParameterVariable() const;
    // A script local's copy in the object whose behaviour runs.
    KwVariable* findBehaviourCopy(KwExecContext& ctxt) const;
    // The variable in a parameter's slot; null when the slot is empty.
    KwVariable* findParameterVariable() const {
        KwContainer* slot = handler_->getParameterContainer(index_);
        return slot != nullptr ? slot->variable : nullptr;
    }
    // Whether the write can go to the variable directly, without a container.
    bool isPlain() const {
        return key_count_ == 0 && (!isParameter() || (flags_ & kFlagByValue) != 0);
    }
    // The slot of a parameter named without keys, which serves as the reference's container;
    // null for any other reference and outside a run.
    KwContainer* findParameterSlot() const;
    // Runs the operation on the reference's container: the parameter's slot, else one for the
    // operation only, whose keys need no allocation.
    template <typename Operation>
    bool throughContainer(KwExecContext& ctxt, Operation operation);
    // The variable and the evaluated keys of a reference that is no parameter's slot; false when
    // there is no variable or a key fails (its error on the list), no keys then held.
    bool evalKeys(KwExecContext& ctxt, KwVariable*& r_variable, KwEvaluatedKeys& x_keys);
    // One key and a variable of its own, neither a parameter's slot nor deferred: the element
    // can be reached by the key's text alone.
    bool hasOneKeyByText() const {
        return key_count_ == 1 && !isParameter() &&
               (variable_ == nullptr || !variable_->isDeferred());
    }
    // Reads an element named by one key that is not an array, by the key's text (no name made);
    // false, nothing evaluated, for every other reference. r_read tells whether it was read.
    bool evalElementByText(KwExecContext& ctxt, KwExecValue& r_value, bool& r_read);
    // The same for a put into such an element: a key joined by "&" stores by the join's text, so
    // that a new key takes no name of the global table. r_given tells whether it was stored.
    bool giveElementByText(KwExecContext& ctxt, KwExecValue& x_value, bool& r_given);

    KwVariable* variable_ = nullptr;
    KwHandler* handler_ = nullptr;
    KwExpression** keys_ = nullptr; // in script order
    uint32_t index_ = 0;
    uint8_t key_count_ = 0;
    uint8_t flags_ = 0;
};

// The reference an expression is itself, null for any other: a chunk answers its variable's
// reference too, but its value is no variable's.
inline KwVariableRef* KwWholeVariableReferenceOf(KwExpression* expr) {
    KwVariableRef* reference = expr->getVariableReference();
    return reference != nullptr && static_cast<KwExpression*>(reference) == expr ? reference
                                                                                   : nullptr;
}

// The reference of a deferred variable: its first evaluation computes the value.
class KwDeferredVariableRef : public KwVariableRef {
  public:
    explicit KwDeferredVariableRef(KwDeferredVariable* variable) : KwVariableRef(variable) {}

    void eval(KwExecContext& ctxt, KwExecValue& r_value) override;
    bool evalContainer(KwExecContext& ctxt, KwContainer*& r_container) override;
    KwVariable* evalVariable(KwExecContext& ctxt) override;
};
