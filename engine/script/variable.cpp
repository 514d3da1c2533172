// Variables: creation, queries, whole-value access and replacing stores.
#include "script/variable.h"

#include <new>

#include "exec/exec-context.h"

// The next link is not owned, so destroying one variable leaves those after it in the list alone.
KwVariable::~KwVariable() {
    if (name_ != nullptr)
        KwValueRelease(name_);
    KwExecValueRelease(value_);
}

bool KwVariableCreate(KwVariable*& r_variable) {
    r_variable = new (std::nothrow) KwVariable();
    return r_variable != nullptr;
}

bool KwVariableCreateWithName(KwNameRef name, KwVariable*& r_variable) {
    if (!KwVariableCreate(r_variable))
        return false;
    // The variable takes its own reference, which the destructor releases; the caller keeps the
    // one it passed.
    r_variable->name_ = KwValueRetain(name);
    return true;
}

bool KwDeferredVariableCreate(KwNameRef name, KwDeferredVariableCompute compute, void* context,
                              KwDeferredVariable*& r_variable) {
    r_variable = new (std::nothrow) KwDeferredVariable();
    if (r_variable == nullptr)
        return false;
    r_variable->name_ = KwValueRetain(name);
    r_variable->compute_ = compute;
    // The context pointer is only stored, never released here, so it has to stay valid until
    // compute() has run.
    r_variable->context_ = context;
    r_variable->flags_ = KwVariable::kFlagDeferred;
    return true;
}

bool KwDeferredVariable::compute() {
    if (!isDeferred())
        return true;
    // Clearing the flag before the call also means that a callback which reaches compute() again
    // on this variable gets true at once instead of recursing. After a failed run, later calls
    // answer true as well, so only the first caller sees the failure.
    setFlag(kFlagDeferred, false); // once only, even when it fails
    return compute_(context_, *this);
}

// The value a reference kind holds, whatever its exact kind; null for plain kinds.
static KwValueRef HeldValueRef(const KwExecValue& value) {
    return KwExecTypeIsValueRef(value.type) ? value.payload.valueRef : nullptr;
}

bool KwVariable::isEmpty() const {
    KwValueRef value = HeldValueRef(value_);
    // A fresh variable and a number both end here: they count as not empty, and isUnset() is the
    // test for a variable that holds nothing.
    if (value == nullptr)
        return false;
    switch (KwValueGetTypeCode(value)) {
    case kKwValueTypeCodeName:
        return KwNameIsEmpty(static_cast<KwNameRef>(value));
    case kKwValueTypeCodeString:
        return KwStringIsEmpty(static_cast<KwStringRef>(value));
    default:
        return false;
    }
}

bool KwVariable::setEvaluatesToOwnName() {
    if (name_ == nullptr)
        return false;
    KwExecValue own{};
    own.payload.nameRef = KwValueRetain(name_);
    own.type = kKwExecTypeNameRef;
    adopt(own);
    // This has to follow adopt(), which drops the flag on each store.
    setFlag(kFlagEvaluatesToOwnName, true);
    return true;
}

void KwVariable::clearEvaluatesToOwnName() {
    if (!evaluatesToOwnName())
        return;
    KwValueRef held = HeldValueRef(value_);
    // The flag is only ever set on a variable with a name, so name_ can be compared without a null
    // check.
    if (held != nullptr && KwValueGetTypeCode(held) == kKwValueTypeCodeName &&
        KwNameIsEqualTo(static_cast<KwNameRef>(held), name_))
        clear();
    setFlag(kFlagEvaluatesToOwnName, false);
}

bool KwVariable::assignNativeString(const char_t* chars, uint32_t length) {
    KwStringRef string;
    if (!KwStringCreateWithNativeChars(chars, length, string))
        return false;
    KwExecValue value{};
    KwExecValueSetValueRef(value, string);
    // The exact kind is recorded because textToEdit() and replaceTextInPlace() accept only
    // kKwExecTypeStringRef.
    value.type = kKwExecTypeStringRef;
    adopt(value);
    return true;
}

bool KwVariable::setNativeString(const char_t* chars, uint32_t length) {
    assignNativeString(chars, length);
    return true;
}

bool KwVariable::setCString(const char* text) {
    size_t length = 0;
    while (text[length] != '\0')
        length++;
    return setNativeString(reinterpret_cast<const char_t*>(text), uint32_t(length));
}

bool KwVariable::assignNativeBuffer(char_t* buffer, uint32_t length) {
    bool assigned = assignNativeString(buffer, length);
    // The buffer is freed only after the string has been built from it.
    KwMemoryDeallocate(buffer);
    return assigned;
}

bool KwVariable::setValueRef(KwValueRef value) {
    KwValueRef copy;
    // Copying comes before adopt() releases the old value, so the argument may be the very value
    // this variable holds.
    if (!KwValueCopy(value, copy))
        return false;
    KwExecValue held{};
    held.payload.valueRef = copy;
    held.type = KwExecTypeOfValue(copy);
    adopt(held);
    return true;
}

KwValueRef KwVariable::getValueRef() {
    if (evaluatesToOwnName())
        return name_;
    if (!KwExecTypeIsValueRef(value_.type)) {
        // The default delimiters and number format, never the calling handler's.
        KwExecContext defaults(nullptr, nullptr, nullptr);
        KwExecValue converted{};
        if (!KwExecValueConvert(defaults, value_.type, value_.payload, kKwExecTypeValueRef,
                                converted.payload)) {
            // Resetting without a release is deliberate: a release would drop a reference that is
            // already gone. The variable is unset afterwards.
            value_ = KwExecValue{}; // the conversion consumed the old value
            return kKwNull;
        }
        converted.type = kKwExecTypeValueRef;
        // The converted form replaces the plain one, so a second call returns it directly. A
        // variable holding the double 3 therefore stops answering true to holdsNumber() until a
        // number is stored again.
        value_ = converted;
    }
    return value_.payload.valueRef;
}

bool KwVariable::copyValueRef(KwValueRef& r_value) {
    // Going through getValueRef() means that even a copy can change the held kind, which
    // copyExecValue() does not do.
    return KwValueCopy(getValueRef(), r_value);
}

bool KwVariable::copyValueRefForContext(KwExecContext&, KwValueRef& r_value) {
    return copyValueRef(r_value);
}

bool KwVariable::set(KwExecContext& ctxt, KwValueRef value, KwVariableSetMode mode) {
    if (mode == kKwVariableSetInto) {
        if (!setValueRef(value))
            return false;
        synchronize(ctxt, true);
        return true;
    }
    KwExecValue piece{};
    // modify() consumes its piece whether or not it succeeds, so it is given a reference of its
    // own and the caller's survives.
    piece.payload.valueRef = KwValueRetain(value);
    // modify() edits as bytes only when the piece is marked kKwExecTypeDataRef, so the exact kind
    // decides between bytes and text.
    piece.type = KwExecTypeOfValue(value);
    return modify(ctxt, piece, mode, nullptr, 0);
}

bool KwVariable::giveValueOrPiece(KwExecContext& ctxt, KwExecValue& x_value,
                                  KwVariableSetMode mode) {
    if (mode != kKwVariableSetInto)
        return modify(ctxt, x_value, mode, nullptr, 0);
    if (KwExecTypeIsValueRef(x_value.type)) {
        KwValueRef copy;
        bool copied = KwValueCopy(x_value.payload.valueRef, copy);
        // The given reference is released before the result is checked, so a failed copy still
        // uses up the caller's value while the variable keeps its old one and nothing is
        // propagated.
        KwExecValueRelease(x_value);
        if (!copied)
            return false;
        x_value.payload.valueRef = copy;
        x_value.type = KwExecTypeOfValue(copy);
    }
    // adopt() leaves x_value empty, so the caller has nothing left to release.
    adopt(x_value);
    synchronize(ctxt, true);
    return true;
}
