// The versioned interface: the library's description, its entry points, and handler calls with
// their parameters as variable objects.
#include "externals/external-v1.h"

#include "base/exec-errors.h"
#include "base/script-error-globals.h"
#include "base/script-run-globals.h"
#include "exec/exec-context.h"
#include "script/container.h"
#include "script/parameter.h"
#include "script/variable-ref.h"
#include "script/variable.h"

#include <new>
#include <vector>

namespace {

// The "it" wrapper of the library handler now running. handle() sets it before the call and puts
// the previous one back afterwards; the wrapper itself is owned by that call's CallVariables.
KwExternalVariable* s_it = nullptr;

// The variables of one call, destroyed whatever the library did with their counts: they are
// valid during the call only.
struct CallVariables {
    std::vector<KwExternalVariable*> parameters;
    KwExternalVariable* result = nullptr;
    KwExternalVariable* it = nullptr;
    ~CallVariables() {
        for (KwExternalVariable* parameter : parameters)
            delete parameter;
        delete result;
        delete it;
    }
};

// A whole variable is handed by reference; an element, or any other value, as a copy.
KwExternalVariable* Wrap(KwExecContext& ctxt, KwParameter& parameter) {
    // Only an empty path names a whole variable. With a path_length of 1, for example, the
    // parameter is evaluated below, and what the library writes changes the wrapper's own value
    // and not the element.
    KwContainer* container = parameter.getContainer();
    if (container != nullptr && container->path_length == 0)
        return KwExternalVariableCreateReference(container->variable);
    KwValueRef value = nullptr;
    // Null therefore stands for a failed evaluation as well as for lack of memory; handle()
    // answers both with an error status.
    if (!parameter.evalForHandlerAsValueRef(ctxt, value))
        return nullptr;
    KwExternalVariable* variable = KwExternalVariableCreateValue(value, false);
    // The wrapper retained the value for itself, so the evaluated reference is given back here
    // whether or not the wrapper could be made.
    KwValueRelease(value);
    return variable;
}

// Drives one library through its entry points. prepare() must succeed before the other calls that
// read description_, as they use it unchecked; KwExternalLoad sees to this by listing a library
// only after prepare() returned true.
class KwExternalV1 : public KwExternal {
  public:
    explicit KwExternalV1(void* module) : KwExternal(module) {}

    const char* getName() const override {
        return description_->name != nullptr ? description_->name : "";
    }
    uint32_t getHandlerType(uint32_t index) const override {
        return description_->handlers[index].kind == kKwExternalHandlerKindCommand
                   ? kHandlerCommand
                   : kHandlerFunction;
    }
    // Walks the table up to the entry whose kind is the end mark, so the table needs no count. The
    // position passed to the callback is the index that getHandlerType() and handle() later take.
    // A callback returning false ends the walk.
    bool listHandlers(HandlerCallback callback, void* context) const override {
        for (uint32_t i = 0; description_->handlers[i].kind != kKwExternalHandlerKindEnd; i++)
            if (!callback(context, getHandlerType(i), description_->handlers[i].name, i))
                return false;
        return true;
    }

    KwExecStatus handle(KwObject* object, uint32_t type, uint32_t index,
                        KwParameter* parameters) override {
        const KwExternalVersionedHandlerEntry& entry = description_->handlers[index];
        if (entry.kind != type)
            return kKwExecStatusNotHandled;
        KwExecContext ctxt(object, nullptr, nullptr);
        CallVariables call;
        try {
            // Reserving room for all parameters first means that push_back below can't run out of
            // memory, so a fresh wrapper can't be lost between its creation and its entry in the
            // list.
            call.parameters.reserve(KwParameter::count(parameters));
        } catch (const std::bad_alloc&) {
            return kKwExecStatusError;
        }
        for (KwParameter* parameter = parameters; parameter != nullptr;
             parameter = parameter->getNext()) {
            KwExternalVariable* variable = Wrap(ctxt, *parameter);
            // The early return destroys the wrappers collected so far through CallVariables.
            if (variable == nullptr)
                return kKwExecStatusError;
            call.parameters.push_back(variable);
        }
        // The result starts as the empty string, so a handler that sets nothing returns empty.
        call.result = KwExternalVariableCreateValue(kKwEmptyString, false);
        if (call.result == nullptr)
            return kKwExecStatusError;
        // "it" is looked up in the context of the calling script handler, not in the fresh ctxt
        // made above. Without a caller, or if the variable can't be had, call.it stays null and
        // the call still goes ahead.
        if (Kwcurrentcontext != nullptr && Kwcurrentcontext->getIt() != nullptr) {
            KwVariable* it = Kwcurrentcontext->getIt()->evalVariable(*Kwcurrentcontext);
            call.it = it != nullptr ? KwExternalVariableCreateReference(it) : nullptr;
        }
        // Calls can nest: a library handler may run script that calls another one. The outer
        // wrapper is kept here and restored after the inner call; an inner call without "it" sees
        // null rather than the outer wrapper.
        KwExternalVariable* saved_it = s_it;
        s_it = call.it;
        bool succeeded = entry.handler(call.parameters.data(), uint32_t(call.parameters.size()),
                                       call.result) != 0;
        s_it = saved_it;
        // A handler reports success with a nonzero return. After a zero, whatever it left in the
        // result variable becomes the value attached to the execution error.
        if (!succeeded) {
            Kwexecutionerrors.addValue(kKwExecErrorExternalFailed, 0, 0,
                                       call.result->getValueRef());
            return kKwExecStatusError;
        }
        ctxt.setTheResultToValue(call.result->getValueRef());
        return kKwExecStatusNormal;
    }

    // Fetches the description and keeps the pointer without copying the record, so the library
    // must keep it in place for as long as this object is used. A missing entry point, a null
    // record or a null handler table is a failure.
    bool prepare() override {
        using Describe = const KwExternalDescription* (*)();
        auto describe =
            reinterpret_cast<Describe>(KwExternalResolveSymbol(getModule(), "KwExternalDescribe"));
        description_ = describe != nullptr ? describe() : nullptr;
        return description_ != nullptr && description_->handlers != nullptr;
    }
    bool initialize() override {
        using Initialize = int32_t (*)(const KwExternalInterface*);
        auto start = reinterpret_cast<Initialize>(
            KwExternalResolveSymbol(getModule(), "KwExternalInitialize"));
        // The entry point is optional: a library without it counts as initialized, one that has it
        // must return nonzero.
        return start == nullptr || start(&KwExternalV1Interface()) != 0;
    }
    void finalize() override {
        if (auto stop = reinterpret_cast<void (*)()>(
                KwExternalResolveSymbol(getModule(), "KwExternalFinalize")))
            stop();
    }

  private:
    const KwExternalDescription* description_ = nullptr;
};

} // namespace

KwExternal* KwExternalV1Create(void* module) {
    return new (std::nothrow) KwExternalV1(module);
}

KwExternalVariable* KwExternalV1CurrentIt() {
    return s_it;
}
