// Variable references: parsing keys, finding the variable, building containers, reading, writing.
#include "script/variable-ref.h"

#include "base/exec-errors.h"
#include "base/object-model-services.h"
#include "base/script-error-globals.h"
#include "exec/exec-context.h"
#include "exec/exec-failures.h"
#include "script/handler.h"
#include "script/parse-errors.h"
#include "script/script-char-classes.h"
#include "script/script-tokenizer.h"

#include "foundation-array-key.h"

#include <algorithm>
#include <new>
#include <vector>

KwVariableRef::KwVariableRef(KwVariable* variable) : variable_(variable) {}

KwVariableRef::KwVariableRef(KwHandler* handler, uint32_t index, bool parameter, bool by_value)
    : handler_(handler), index_(index),
      flags_(parameter            ? uint8_t(kFlagParameter | (by_value ? kFlagByValue : 0))
             : handler != nullptr ? uint8_t(kFlagRunLocal)
                                  : uint8_t(0)) {}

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
    flags_ &= uint8_t(~kFlagRunLocal); // an element is no longer the slot's whole variable
    return true;
}

KwVariable* KwVariableRef::findBehaviourCopy(KwExecContext& ctxt) const {
    return Kwobjectmodelservices.getBehaviorScriptLocal != nullptr
               ? Kwobjectmodelservices.getBehaviorScriptLocal(ctxt.getParentScript(), index_)
               : nullptr;
}

KwVariable* KwVariableRef::evalVariable(KwExecContext& ctxt) {
    return isPlain() ? findVariable(ctxt) : wholeParameterVariable();
}

KwVariable* KwVariableRef::wholeParameterVariable() const {
    KwContainer* slot = findParameterSlot();
    return slot != nullptr && slot->path_length == 0 ? slot->variable : nullptr;
}

KwContainer* KwVariableRef::findParameterSlot() const {
    if (!isParameter() || key_count_ != 0 || handler_ == nullptr)
        return nullptr;
    return handler_->getParameterContainer(index_);
}

// The evaluated keys of one reference: a few in place, so that reading or writing an element
// allocates no key list; more on the heap. The keys are released with the list.
class KwEvaluatedKeys {
  public:
    KwEvaluatedKeys() = default;
    KwEvaluatedKeys(const KwEvaluatedKeys&) = delete;
    KwEvaluatedKeys& operator=(const KwEvaluatedKeys&) = delete;
    ~KwEvaluatedKeys() { release(); }

    void push(KwNameRef key) {
        if (more_.empty() && count_ < kInPlace) {
            in_place_[count_++] = key;
            return;
        }
        if (more_.empty())
            more_.assign(in_place_, in_place_ + count_);
        more_.push_back(key);
        count_ += 1;
    }
    KwNameRef* data() { return more_.empty() ? in_place_ : more_.data(); }
    uint32_t size() const { return count_; }
    void release() {
        KwNameRef* keys = data();
        for (uint32_t i = 0; i < count_; i++)
            KwValueRelease(keys[i]);
        count_ = 0;
        more_.clear();
    }
    // The keys moved into a new array of their own (KwMemoryNewArray), which then holds their
    // references; null with nothing moved when there are none or memory runs out.
    KwNameRef* takeArray() {
        KwNameRef* keys = nullptr;
        if (count_ == 0 || !KwMemoryNewArray(count_, keys))
            return nullptr;
        std::copy(data(), data() + count_, keys);
        count_ = 0;
        more_.clear();
        return keys;
    }

  private:
    static constexpr uint32_t kInPlace = 4;
    KwNameRef in_place_[kInPlace];
    uint32_t count_ = 0;
    std::vector<KwNameRef> more_;
};

// Appends the key or keys one key value stands for: a sequence array gives its elements in
// order, any other non-empty array is refused; everything else is one key. False with the error
// thrown: a bad key, or running out of memory when an element could not be read.
static bool AppendKeys(KwExecContext& ctxt, KwValueRef value, KwEvaluatedKeys& x_keys) {
    if (KwValueGetTypeCode(value) == kKwValueTypeCodeArray &&
        !KwArrayIsEmpty(static_cast<KwArrayRef>(value))) {
        KwArrayRef array = static_cast<KwArrayRef>(value);
        uint32_t count = KwArrayGetCount(array);
        for (uint32_t index = 1; index <= count; index++) {
            KwValueRef element;
            KwNameRef key;
            KwArrayFetchResult found = KwArrayFetchValueAtIndex(array, index_t(index), element);
            if (found.failed()) {
                KwExecThrowFailure(ctxt, kKwExecErrorOutOfMemory);
                return false;
            }
            if (!found || !ctxt.convertToName(element, key)) {
                ctxt.throwError(kKwExecErrorBadArrayKey);
                return false;
            }
            x_keys.push(key);
        }
        return true;
    }
    KwNameRef key;
    if (!ctxt.convertToName(value, key)) {
        ctxt.throwError(kKwExecErrorBadArrayKey);
        return false;
    }
    x_keys.push(key);
    return true;
}

namespace {

// A key evaluated as evalExprAsValue would, except that the native text of a join is first
// offered to the taker: true when it took it; otherwise false with the key's value, or null with
// the key's error listed.
bool EvalKeyOfferingText(KwExecContext& ctxt, KwExpression* expr, KwExpression::TextTaker take,
                         void* taker, KwValueRef& r_key) {
    r_key = nullptr;
    KwExecValue evaluated;
    if (expr->evalOfferingText(ctxt, take, taker, evaluated))
        return true;
    KwExecValuePayload converted{};
    if (ctxt.hasError()) {
        KwExecValueRelease(evaluated);
    } else if (KwExecValueConvert(ctxt, evaluated.type, evaluated.payload, kKwExecTypeValueRef,
                                  converted) &&
               !ctxt.hasError()) {
        r_key = converted.valueRef;
        return false;
    }
    ctxt.throwError(kKwExecErrorBadArrayKey);
    return false;
}

// The name of a key whose native text a join lends; made for the array the variable holds, when
// it indexes the variable itself. The array is asked for only when the join hands its text over:
// evaluating the join's parts may run handlers that empty or replace the variable.
struct NameOfNativeKey {
    KwVariable* indexed = nullptr;
    KwNameRef name = nullptr;

    static bool take(void* made, KwExecContext&, const char_t* chars, uindex_t count,
                     const double*) {
        auto* self = static_cast<NameOfNativeKey*>(made);
        return self->indexed != nullptr && self->indexed->isArray()
                   ? KwArrayCreateKeyWithNativeChars(self->indexed->getExecValue().payload.arrayRef,
                                                     chars, count, self->name)
                   : KwNameCreateWithNativeChars(chars, count, self->name);
    }
};

// An element read by a key whose native text a join lends: its value copied, or null with the
// real it holds as it is.
struct ElementByNativeKey {
    KwVariable* variable;
    KwValueRef element = nullptr;
    double real = 0;

    static bool take(void* read, KwExecContext& ctxt, const char_t* chars, uindex_t count,
                     const double*) {
        auto* self = static_cast<ElementByNativeKey*>(read);
        KwValueRef found = self->variable->fetchValueWithNativeKey(
            chars, count, ctxt.getCaseSensitive(), self->real);
        return found == nullptr || KwValueCopy(found, self->element);
    }
};

// A value put into the element whose key a join lends as native text.
struct StoreByNativeKey {
    KwVariable* variable;
    KwExecValue* value;
    bool stored = false;

    static bool take(void* store, KwExecContext& ctxt, const char_t* chars, uindex_t count,
                     const double*) {
        auto* self = static_cast<StoreByNativeKey*>(store);
        self->stored = self->variable->giveExecValueWithNativeKey(ctxt, *self->value, chars, count);
        return true;
    }
};

} // namespace

bool KwVariableRef::evalKeys(KwExecContext& ctxt, KwVariable*& r_variable,
                             KwEvaluatedKeys& x_keys) {
    KwVariable* variable;
    if (isParameter()) {
        // An argument passed by reference as an element: its keys come first.
        KwContainer* slot = handler_ != nullptr ? handler_->getParameterContainer(index_) : nullptr;
        if (slot == nullptr)
            return false;
        variable = slot->variable;
        for (uint32_t i = 0; i < slot->path_length; i++)
            x_keys.push(KwValueRetain(slot->path[i]));
    } else {
        variable = findVariable(ctxt);
        if (variable == nullptr)
            return false;
    }
    for (uint32_t i = 0; i < key_count_ && !ctxt.hasError(); i++) {
        // A key joined by "&" becomes a name straight from the join's buffer.
        NameOfNativeKey by_native;
        if (x_keys.size() == 0)
            by_native.indexed = variable;
        KwValueRef value;
        if (EvalKeyOfferingText(ctxt, keys_[i], NameOfNativeKey::take, &by_native, value)) {
            x_keys.push(by_native.name);
            continue;
        }
        if (value == nullptr)
            break;
        AppendKeys(ctxt, value, x_keys);
        KwValueRelease(value);
    }
    if (ctxt.hasError()) {
        x_keys.release();
        return false;
    }
    r_variable = variable;
    return true;
}

bool KwVariableRef::evalContainer(KwExecContext& ctxt, KwContainer*& r_container) {
    if (isPlain()) {
        KwVariable* variable = findVariable(ctxt);
        return variable != nullptr && KwContainerCreate(variable, r_container);
    }
    KwVariable* variable;
    KwEvaluatedKeys keys;
    if (!evalKeys(ctxt, variable, keys))
        return false;
    uint32_t count = keys.size();
    KwNameRef* path = keys.takeArray();
    if (count != 0 && path == nullptr)
        return false;
    return KwContainerCreateWithPath(variable, path, count, r_container);
}

// Runs an operation through a parameter's slot, or a container made for it with the keys in
// place (a deferred variable's goes through evalContainer, which computes it first).
template <typename Operation>
bool KwVariableRef::throughContainer(KwExecContext& ctxt, Operation operation) {
    if (KwContainer* slot = findParameterSlot())
        return operation(*slot);
    if (variable_ != nullptr && variable_->isDeferred()) {
        KwContainer* container;
        if (!evalContainer(ctxt, container))
            return false;
        bool done = operation(*container);
        KwContainerFree(container);
        return done;
    }
    KwVariable* variable;
    KwEvaluatedKeys keys;
    if (!evalKeys(ctxt, variable, keys))
        return false;
    KwContainer container;
    container.variable = variable;
    container.path = keys.size() != 0 ? keys.data() : nullptr;
    container.path_length = keys.size();
    bool done = operation(container);
    container.path = nullptr; // the keys are the list's, released with it
    container.path_length = 0;
    return done;
}

bool KwVariableRef::evalElementByText(KwExecContext& ctxt, KwExecValue& r_value, bool& r_read) {
    if (!hasOneKeyByText())
        return false;
    r_read = false;
    KwVariable* variable = findVariable(ctxt);
    if (variable == nullptr)
        return true;
    // A key joined by "&" is looked up in the join's own buffer, with no text made of it.
    ElementByNativeKey by_native{variable};
    KwValueRef key;
    if (EvalKeyOfferingText(ctxt, keys_[0], ElementByNativeKey::take, &by_native, key)) {
        if (by_native.element != nullptr) {
            r_value.payload.valueRef = by_native.element;
            r_value.type = kKwExecTypeValueRef;
        } else {
            r_value.payload.doubleValue = by_native.real;
            r_value.type = kKwExecTypeDouble;
        }
        r_read = true;
        return true;
    }
    if (key == nullptr)
        return true;
    KwValueRef element;
    if (KwValueGetTypeCode(key) == kKwValueTypeCodeArray) {
        // A sequence array names a path of keys: the general way, with the key already made.
        KwEvaluatedKeys keys;
        if (!AppendKeys(ctxt, key, keys)) {
            keys.release();
            KwValueRelease(key);
            return true;
        }
        element = variable->fetchValueAtPath(keys.data(), keys.size(), ctxt.getCaseSensitive());
        r_read = element != nullptr && KwValueCopy(element, r_value.payload.valueRef);
        keys.release();
    } else {
        KwStringRef text;
        if (!ctxt.convertToString(key, text)) {
            ctxt.throwError(kKwExecErrorBadArrayKey);
            KwValueRelease(key);
            return true;
        }
        element = variable->fetchValueWithTextKey(text, ctxt.getCaseSensitive());
        r_read = element != nullptr && KwValueCopy(element, r_value.payload.valueRef);
        KwValueRelease(text);
    }
    KwValueRelease(key);
    if (r_read)
        r_value.type = kKwExecTypeValueRef;
    return true;
}

bool KwVariableRef::giveElementByText(KwExecContext& ctxt, KwExecValue& x_value, bool& r_given) {
    if (!hasOneKeyByText())
        return false;
    r_given = false;
    KwVariable* variable = findVariable(ctxt);
    if (variable == nullptr)
        return true;
    StoreByNativeKey by_native{variable, &x_value};
    KwValueRef key;
    if (EvalKeyOfferingText(ctxt, keys_[0], StoreByNativeKey::take, &by_native, key)) {
        r_given = by_native.stored;
        return true;
    }
    if (key == nullptr)
        return true;
    KwEvaluatedKeys keys;
    if (AppendKeys(ctxt, key, keys))
        r_given = variable->giveExecValueAtPath(ctxt, x_value, keys.data(), keys.size());
    KwValueRelease(key);
    return true;
}

void KwVariableRef::eval(KwExecContext& ctxt, KwExecValue& r_value) {
    if (isPlain()) {
        KwVariable* variable = findVariable(ctxt);
        if (variable == nullptr || !variable->copyExecValue(ctxt, r_value))
            ctxt.setStatus(kKwExecStatusError);
        return;
    }
    bool read;
    if (evalElementByText(ctxt, r_value, read)) {
        if (!read)
            ctxt.setStatus(kKwExecStatusError);
        return;
    }
    read = throughContainer(
        ctxt, [&](KwContainer& container) { return container.evalExecValue(ctxt, r_value); });
    if (!read)
        ctxt.setStatus(kKwExecStatusError);
}

bool KwVariableRef::set(KwExecContext& ctxt, KwValueRef value, KwVariableSetMode mode) {
    if (isPlain()) {
        KwVariable* variable = findVariable(ctxt);
        return variable != nullptr && variable->set(ctxt, value, mode);
    }
    return throughContainer(
        ctxt, [&](KwContainer& container) { return container.set(ctxt, value, mode); });
}

bool KwVariableRef::giveExecValue(KwExecContext& ctxt, KwExecValue& x_value,
                                  KwVariableSetMode mode) {
    bool given;
    if (isPlain()) {
        KwVariable* variable = findVariable(ctxt);
        given = variable != nullptr && variable->giveExecValue(ctxt, x_value, mode);
    } else if (mode != kKwVariableSetInto || !giveElementByText(ctxt, x_value, given)) {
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
    return throughContainer(
        ctxt, [&](KwContainer& container) { return container.deleteRange(ctxt, start, length); });
}

bool KwVariableRef::remove(KwExecContext& ctxt) {
    if (isPlain()) {
        KwVariable* variable = findVariable(ctxt);
        return variable != nullptr && variable->removeAtPath(ctxt, nullptr, 0);
    }
    return throughContainer(ctxt, [&](KwContainer& container) { return container.remove(ctxt); });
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
