// The actual parameter of a call or command: its expression, or a value or container bound to it.
#pragma once

#include <cstdint>
#include <new>
#include <vector>

#include "exec/exec-value.h"
#include "script/container.h"
#include "script/parse-status.h"

class KwExecContext;
class KwScriptTokenizer;
class KwExpression;
class KwVariableRef;

// The parameters of one call form a list linked through next, owned by the call; deleteList frees
// it without recursion. A parameter owns its expression, the container it is bound to (by-reference
// passing) and its held value.
class KwParameter {
  public:
    KwParameter() = default;
    KwParameter(const KwParameter&) = delete;
    KwParameter& operator=(const KwParameter&) = delete;
    ~KwParameter();

    // One expression; failure reports 265 at the parameter's start.
    KwParseStatus parse(KwScriptTokenizer& sp);

    // Holds a retained copy of value (the caller keeps its reference), replacing the held value.
    void setValueRef(KwValueRef value);
    // The same, and the parameter is no longer bound to a container.
    void replaceValueRef(KwValueRef value);
    // Takes over x_value (a reference kind is held as a value); x_value becomes none.
    void giveExecValue(KwExecValue& x_value) {
        releaseValue();
        value = x_value;
        if (KwExecTypeIsValueRef(value.type))
            value.type = kKwExecTypeValueRef;
        x_value = KwExecValue{};
    }
    void setNumber(double number);
    // The same inline, over a parameter that holds nothing (a call's binding, its list's outer
    // bindings set aside): every call of "f(n - 1)" binds one.
    void holdNumber(double number) {
        value.payload.doubleValue = number;
        value.type = kKwExecTypeDouble;
        written_text_ = false;
    }
    // Holds the text as a piece of a message text the script wrote, kept as written because it
    // is no single expression: a message nobody handles runs it as script text, where a held
    // value is quoted. Any other value held later clears the mark.
    void setWrittenText(KwStringRef text);
    bool isWrittenText() const { return written_text_; }

    // Takes over the container (null unbinds), deleting any earlier one.
    void bind(KwContainer* container);
    // Binds to the whole variable through a container of the parameter's own, made once: a call
    // in a loop binds its variables without allocating.
    void bindWhole(KwVariable* variable);
    KwContainer* getContainer() const { return container; }
    // Asks the expression for its container; false without an expression. The container belongs
    // to the caller.
    bool evalContainer(KwExecContext& ctxt, KwContainer*& r_container);
    // Deletes the container, drops the binding and releases the held value.
    void clear() {
        dropContainer();
        if (value.type != kKwExecTypeNone)
            releaseValue();
    }

    // The held value (copied, other kinds converted to a value); else the expression evaluated
    // as a value, failing with execution error 380; else (no expression) the empty string.
    bool evalValueRef(KwExecContext& ctxt, KwValueRef& r_value);
    // The held value copied; else the expression evaluated (380 on failure); else the empty string.
    bool evalExecValue(KwExecContext& ctxt, KwExecValue& r_value);
    // Converts the held exec value to a value in place and lends it; null when nothing is held or
    // the conversion fails.
    KwValueRef getValueRef();
    // What the called handler receives: the bound container's value, else a copy of the held
    // value (none when nothing is held).
    bool evalForHandler(KwExecContext& ctxt, KwExecValue& r_value) {
        if (container != nullptr || KwExecValueHoldsReference(value))
            return evalBoundOrReferenceForHandler(ctxt, r_value);
        r_value = value; // plain data, or none: every handler call takes it, inline
        return true;
    }
    // What the called handler receives when it is plain data (a number, most often) held with no
    // container: lent, to be copied as it stands; else null, and evalForHandler gives it.
    const KwExecValue* getPlainDataForHandler() const {
        return container == nullptr && KwExecTypeIsPlainData(value.type) ? &value : nullptr;
    }
    // The same as a value: the bound container's value, else the held value converted, else the
    // empty string.
    bool evalForHandlerAsValueRef(KwExecContext& ctxt, KwValueRef& r_value);

    uint32_t getLine() const { return line; }
    uint32_t getColumn() const { return column; }
    KwExpression* getExpression() const { return expression; }
    // The expression when it is a whole variable's reference (the by-reference binding), else
    // null: known when the expression is set, so that a call asks no node for it.
    KwVariableRef* getWholeVariableReference() const { return whole_reference_; }
    // Takes over the expression, deleting any earlier one.
    void setExpression(KwExpression* expr);
    KwParameter* getNext() const { return next; }
    void setNext(KwParameter* parameter) { next = parameter; }
    const KwExecValue& getHeldValue() const { return value; }

    // What a call bound the parameter to, taken out (the parameter is then unbound and holds no
    // value) and put back over whatever it holds by then.
    struct Binding {
        KwContainer* container = nullptr;
        KwVariable* whole = nullptr; // the variable of the parameter's own container
        KwExecValue value{};
    };
    bool isBound() const { return container != nullptr || value.type != kKwExecTypeNone; }
    Binding takeBinding() {
        Binding binding{container, whole_.variable, value};
        container = nullptr;
        value = KwExecValue{};
        return binding;
    }
    // Lets go of what the parameter holds and puts back a binding taken from it, without first
    // emptying what the binding then overwrites.
    void releaseAndRestoreBinding(const Binding& binding) {
        freeOwnedContainer();
        if (KwExecValueHoldsReference(value))
            KwValueRelease(value.payload.valueRef);
        written_text_ = false;
        container = binding.container;
        whole_.variable = binding.whole;
        value = binding.value;
    }

    // Deletes first and every parameter after it.
    static void deleteList(KwParameter* first);
    // The number of parameters from first on.
    static uint32_t count(const KwParameter* first) {
        uint32_t total = 0;
        for (; first != nullptr; first = first->next)
            total += 1;
        return total;
    }

  private:
    bool evalBoundOrReferenceForHandler(KwExecContext& ctxt, KwExecValue& r_value);
    // Inline with the rest of a call's binding and release: every handler call takes them.
    void releaseValue() {
        KwExecValueRelease(value);
        written_text_ = false;
    }
    // Frees the bound container unless it is the parameter's own (the pointer is left as it is).
    void freeOwnedContainer() {
        if (container != &whole_ && container != nullptr)
            KwContainerFree(container);
    }
    // The same, and the parameter is bound to nothing.
    void dropContainer() {
        freeOwnedContainer();
        container = nullptr;
    }

    uint32_t line = 0;
    uint32_t column = 0;
    KwExpression* expression = nullptr;
    KwVariableRef* whole_reference_ = nullptr; // the expression itself, seen as a reference
    KwParameter* next = nullptr;
    KwContainer* container = nullptr;
    KwContainer whole_; // what bindWhole lends; never holds a path
    KwExecValue value; // kind none until something is held
    bool written_text_ = false;
};

// A call through a parameter list that a call from the same site still uses (a recursive call
// from inside it) binds the list afresh: this sets the running call's bindings aside for the
// scope and, as it ends, releases the bindings made since and puts the running call's back, so
// that they hold again when the inner call is done (for a pass, say). Parameters without an
// expression are the builder's and are left alone.
class KwOuterParameterBindings {
  public:
    explicit KwOuterParameterBindings(KwParameter* parameters) : parameters_(parameters) {
        // A lone parameter, the usual recursive call, is set aside here without a call.
        if (parameters != nullptr && parameters->getNext() == nullptr &&
            parameters->getExpression() != nullptr) {
            lone_ = true;
            if (parameters->isBound()) {
                new (&first_) KwParameter::Binding(parameters->takeBinding());
                in_use_ = true;
            }
            return;
        }
        for (KwParameter* p = parameters; p != nullptr; p = p->getNext())
            if (p->getExpression() != nullptr && p->isBound()) {
                setAside();
                return;
            }
    }
    ~KwOuterParameterBindings() {
        if (lone_) {
            if (in_use_)
                parameters_->releaseAndRestoreBinding(first_);
            else
                parameters_->clear();
            return;
        }
        if (parameters_ != nullptr)
            releaseAndRestore();
    }
    KwOuterParameterBindings(const KwOuterParameterBindings&) = delete;
    KwOuterParameterBindings& operator=(const KwOuterParameterBindings&) = delete;

  private:
    void setAside();
    void releaseAndRestore();

    KwParameter* parameters_;
    bool lone_ = false;   // one parameter, with an expression
    bool in_use_ = false; // bindings were set aside
    // Made only when in use, so that a call that sets nothing aside writes nothing here: the lone
    // parameter's binding, or every expression's binding of a longer list, in order.
    union {
        KwParameter::Binding first_;
        std::vector<KwParameter::Binding> more_;
    };
};
