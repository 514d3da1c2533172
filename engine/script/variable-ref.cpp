// Variable references: parsing keys, finding the variable, building containers, reading, writing.
#include "script/variable-ref.h"

#include "exec/exec-context.h"
#include "base/exec-errors.h"
#include "base/object-model-services.h"
#include "base/script-error-globals.h"
#include "script/handler.h"
#include "script/parse-errors.h"
#include "script/script-char-classes.h"
#include "script/script-tokenizer.h"

#include <algorithm>
#include <new>
#include <vector>

KwVariableRef::KwVariableRef(KwVariable* variable) : variable_(variable) {}

KwVariableRef::KwVariableRef(KwHandler* handler, uint32_t index, bool parameter, bool by_value)
    : handler_(handler), index_(index),
      flags_(parameter ? uint8_t(kFlagParameter | (by_value ? kFlagByValue : 0)) : 0) {}

KwVariableRef* KwVariableRef::newScriptLocal(KwVariable* variable, uint32_t index) {
    KwVariableRef* ref = new (std::nothrow) KwVariableRef(variable);
    if (ref == nullptr)
        return nullptr;
    ref->index_ = index;
    ref->flags_ = kFlagScriptLocal;
    return ref;
}

KwVariableRef::~KwVariableRef() {
    for (uint32_t i = key_count_; i > 0; i--)
        delete keys_[i - 1];
    KwMemoryDeleteArray(keys_);
}

KwVariableRef* KwVariable::createReference() {
    return new (std::nothrow) KwVariableRef(this);
}

KwVariableRef* KwDeferredVariable::createReference() {
    return new (std::nothrow) KwDeferredVariableRef(this);
}

bool KwVariableRef::parseKeys(KwScriptTokenizer& sp) {
    for (;;) {
        uint32_t type;
        KwParseStatus status = sp.next(type);
        if (status == kKwParseError)
            return false;
        if (status != kKwParseOk)
            return true; // nothing more on the line
        if (type != kKwCharClassLeftBracket) {
            sp.backup();
            return true;
        }
        KwExpression* key = nullptr;
        // A comma inside the brackets joins its sides into one key: x[1,2] is the element "1,2".
        if (key_count_ == kMaxKeys || sp.parseExpression(false, true, key) != kKwParseOk) {
            Kwparsingerrors.addAtTokenizer(kKwParseErrorBadArrayKey, sp);
            return false;
        }
        if (sp.next(type) != kKwParseOk || type != kKwCharClassRightBracket) {
            delete key;
            Kwparsingerrors.addAtTokenizer(kKwParseErrorNoClosingBracket, sp);
            return false;
        }
        if (!appendKey(key))
            return false;
    }
}

bool KwVariableRef::appendKey(KwExpression* key) {
    uint32_t capacity = key_count_;
    if (key_count_ == kMaxKeys || !KwMemoryReallocateArray(key_count_ + 1, keys_, capacity)) {
        delete key;
        return false;
    }
    keys_[key_count_++] = key;
    return true;
}

KwVariable* KwVariableRef::findBehaviourCopy(KwExecContext& ctxt) const {
    return Kwobjectmodelservices.getBehaviorScriptLocal != nullptr
               ? Kwobjectmodelservices.getBehaviorScriptLocal(ctxt.getParentScript(), index_)
               : nullptr;
}

KwVariable* KwVariableRef::findParameterVariable() const {
    KwContainer* slot = handler_->getParameterContainer(index_);
    return slot != nullptr ? slot->variable : nullptr;
}

KwVariable* KwVariableRef::evalVariable(KwExecContext& ctxt) {
    if (isPlain())
        return findVariable(ctxt);
    KwContainer* slot = findParameterSlot();
    return slot != nullptr && slot->path_length == 0 ? slot->variable : nullptr;
}

KwContainer* KwVariableRef::findParameterSlot() const {
    if (!isParameter() || key_count_ != 0 || handler_ == nullptr)
        return nullptr;
    return handler_->getParameterContainer(index_);
}

// Appends the key or keys one key value stands for: a sequence array gives its elements in
// order, any other non-empty array is refused; everything else is one key.
static bool AppendKeys(KwExecContext& ctxt, KwValueRef value, std::vector<KwNameRef>& x_path) {
    if (KwValueGetTypeCode(value) == kKwValueTypeCodeArray &&
        !KwArrayIsEmpty(static_cast<KwArrayRef>(value))) {
        KwArrayRef array = static_cast<KwArrayRef>(value);
        uint32_t count = KwArrayGetCount(array);
        for (uint32_t index = 1; index <= count; index++) {
            KwValueRef element;
            KwNameRef key;
            if (!KwArrayFetchValueAtIndex(array, index_t(index), element) ||
                !ctxt.convertToName(element, key))
                return false;
            x_path.push_back(key);
        }
        return true;
    }
    KwNameRef key;
    if (!ctxt.convertToName(value, key))
        return false;
    x_path.push_back(key);
    return true;
}

static void ReleaseKeys(std::vector<KwNameRef>& x_path) {
    for (KwNameRef key : x_path)
        KwValueRelease(key);
    x_path.clear();
}

bool KwVariableRef::evalContainer(KwExecContext& ctxt, KwContainer*& r_container) {
    if (isPlain()) {
        KwVariable* variable = findVariable(ctxt);
        return variable != nullptr && KwContainerCreate(variable, r_container);
    }
    KwVariable* variable;
    std::vector<KwNameRef> path;
    if (isParameter()) {
        // An argument passed by reference as an element: its keys come first.
        KwContainer* slot = handler_ != nullptr ? handler_->getParameterContainer(index_) : nullptr;
        if (slot == nullptr)
            return false;
        variable = slot->variable;
        for (uint32_t i = 0; i < slot->path_length; i++)
            path.push_back(KwValueRetain(slot->path[i]));
    } else {
        variable = findVariable(ctxt);
        if (variable == nullptr)
            return false;
    }
    for (uint32_t i = 0; i < key_count_ && !ctxt.hasError(); i++) {
        KwValueRef value;
        if (!ctxt.evalExprAsValue(keys_[i], kKwExecErrorBadArrayKey, value))
            break;
        if (!AppendKeys(ctxt, value, path))
            ctxt.throwError(kKwExecErrorBadArrayKey);
        KwValueRelease(value);
    }
    KwNameRef* keys = nullptr;
    if (ctxt.hasError() || (!path.empty() && !KwMemoryNewArray(uint32_t(path.size()), keys))) {
        ReleaseKeys(path);
        return false;
    }
    std::copy(path.begin(), path.end(), keys);
    KwContainer* container;
    if (!KwContainerCreateWithPath(variable, keys, uint32_t(path.size()), container))
        return false;
    r_container = container;
    return true;
}

void KwVariableRef::eval(KwExecContext& ctxt, KwExecValue& r_value) {
    if (isPlain()) {
        KwVariable* variable = findVariable(ctxt);
        if (variable == nullptr || !variable->copyExecValue(ctxt, r_value))
            ctxt.setStatus(kKwExecStatusError);
        return;
    }
    if (KwContainer* slot = findParameterSlot()) {
        if (!slot->evalExecValue(ctxt, r_value))
            ctxt.setStatus(kKwExecStatusError);
        return;
    }
    KwContainer* container;
    if (!evalContainer(ctxt, container)) {
        ctxt.setStatus(kKwExecStatusError);
        return;
    }
    if (!container->evalExecValue(ctxt, r_value))
        ctxt.setStatus(kKwExecStatusError);
    KwContainerFree(container);
}

// Runs a write through a parameter's slot, or a new container built for references with keys.
template <typename Operation>
bool KwVariableRef::throughContainer(KwExecContext& ctxt, Operation operation) {
    if (KwContainer* slot = findParameterSlot())
        return operation(*slot);
    KwContainer* container;
    if (!evalContainer(ctxt, container))
        return false;
    bool done = operation(*container);
    KwContainerFree(container);
    return done;
}

bool KwVariableRef::set(KwExecContext& ctxt, KwValueRef value, KwVariableSetMode mode) {
    if (isPlain()) {
        KwVariable* variable = findVariable(ctxt);
        return variable != nullptr && variable->set(ctxt, value, mode);
    }
    return throughContainer(ctxt, [&](KwContainer& container) {
        return container.set(ctxt, value, mode);
    });
}

bool KwVariableRef::giveExecValue(KwExecContext& ctxt, KwExecValue& x_value,
                                  KwVariableSetMode mode) {
    bool given;
    if (isPlain()) {
        KwVariable* variable = findVariable(ctxt);
        given = variable != nullptr && variable->giveExecValue(ctxt, x_value, mode);
    } else {
        given = throughContainer(ctxt, [&](KwContainer& container) {
            return container.giveExecValue(ctxt, x_value, mode);
        });
    }
    KwExecValueRelease(x_value); // still held when nothing took it
    return given;
}

bool KwVariableRef::replaceRange(KwExecContext& ctxt, KwValueRef value, uint32_t start,
                                 uint32_t length) {
    if (isPlain()) {
        KwVariable* variable = findVariable(ctxt);
        return variable != nullptr && variable->replaceRange(ctxt, value, start, length);
    }
    return throughContainer(ctxt, [&](KwContainer& container) {
        return container.replaceRange(ctxt, value, start, length);
    });
}

bool KwVariableRef::deleteRange(KwExecContext& ctxt, uint32_t start, uint32_t length) {
    if (isPlain()) {
        KwVariable* variable = findVariable(ctxt);
        return variable != nullptr && variable->deleteRange(ctxt, start, length);
    }
    return throughContainer(ctxt, [&](KwContainer& container) {
        return container.deleteRange(ctxt, start, length);
    });
}

bool KwVariableRef::remove(KwExecContext& ctxt) {
    if (isPlain()) {
        KwVariable* variable = findVariable(ctxt);
        return variable != nullptr && variable->removeAtPath(ctxt, nullptr, 0);
    }
    return throughContainer(ctxt, [&](KwContainer& container) {
        return container.remove(ctxt);
    });
}

void KwVariableRef::clearEvaluatesToOwnName() {
    // A script local is its handler list's variable here, never a behaviour's copy.
    KwVariable* variable = variable_;
    if (variable == nullptr && handler_ != nullptr) {
        if (isParameter()) {
            KwContainer* slot = handler_->getParameterContainer(index_);
            variable = slot != nullptr ? slot->variable : nullptr;
        } else {
            variable = handler_->getLocalVariable(index_);
        }
    }
    if (variable != nullptr)
        variable->clearEvaluatesToOwnName();
}

bool KwVariableRef::refersToSame(const KwVariableRef& other) const {
    if (this == &other)
        return true;
    if (other.variable_ != nullptr)
        return variable_ == other.variable_;
    return handler_ == other.handler_ && index_ == other.index_ &&
           isParameter() == other.isParameter();
}

// A deferred variable is computed before its first use; a failed computation fails the use.
static bool Compute(KwVariable* variable) {
    return static_cast<KwDeferredVariable*>(variable)->compute();
}

void KwDeferredVariableRef::eval(KwExecContext& ctxt, KwExecValue& r_value) {
    if (!Compute(variable_)) {
        ctxt.setStatus(kKwExecStatusError);
        return;
    }
    KwVariableRef::eval(ctxt, r_value);
}

bool KwDeferredVariableRef::evalContainer(KwExecContext& ctxt, KwContainer*& r_container) {
    return Compute(variable_) && KwVariableRef::evalContainer(ctxt, r_container);
}

// Not yet computed, the variable is left to evalContainer, whose computation reports a failure:
// it is computed once only, so a failure here would go unnoticed.
KwVariable* KwDeferredVariableRef::evalVariable(KwExecContext& ctxt) {
    return variable_->isDeferred() ? nullptr : KwVariableRef::evalVariable(ctxt);
}
