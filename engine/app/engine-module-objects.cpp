// The engine module's script objects: references resolved from text, properties, owners and
// children, sends, posts and script text run on the default stack.
#include "app/engine-module.h"

#include "app/display-base.h"
#include "base/script-error-list.h"
#include "base/script-run-globals.h"
#include "compiled-conversion.h"
#include "exec/exec-context.h"
#include "objects/interface-state.h"
#include "objects/object-globals.h"
#include "objects/object-visitor.h"
#include "objects/stack-base.h"
#include "script/handler.h"
#include "script/parameter.h"
#include "script/script-tokenizer.h"
#include "script/variable.h"
#include "syntax/chunk.h"

#include <new>

namespace {

// What a script object value holds: a handle (empty for a value that refers to nothing) and the
// part id the reference resolved with.
struct ScriptObject {
    // A handle and not a pointer, because a script can keep the value longer than the object
    // lives. getObject gives null once the object is gone, so each use has to look the object up
    // again.
    KwObjectHandle handle;
    // Travels with the handle because property access and the visit of children both take a part
    // as well as an object.
    uint32_t part;
};

ScriptObject& ContentsOf(KwValueRef value) {
    // Reads the extra bytes that KwEngineScriptObjectCreate filled. The value's type is not
    // checked, so only script object values may be passed.
    return *static_cast<ScriptObject*>(KwValueGetExtraBytesPtr(value));
}

// The contents were built with placement new, so their destructor has to be called by hand. The
// memory is part of the value and is not freed here.
void DestroyScriptObject(KwValueRef value) { ContentsOf(value).~ScriptObject(); }

bool CopyScriptObject(KwValueRef value, bool release, KwValueRef& r_copy) {
    // Nothing here changes a script object after it is made, so a copy can be the same value. With
    // release set the caller's reference moves to the copy and the count stays the same; otherwise
    // the count rises by one.
    r_copy = release ? value : KwValueRetain(value);
    return true;
}

bool ScriptObjectsEqual(KwValueRef left, KwValueRef right) {
    // The part counts too: the same object reached with part 1 and with part 2 gives two unequal
    // values.
    return ContentsOf(left).handle.getRecord() == ContentsOf(right).handle.getRecord() &&
           ContentsOf(left).part == ContentsOf(right).part;
}

// By the handle's record, which stays the same when the object dies: equal values hash alike for
// as long as they live.
hash_t HashScriptObject(KwValueRef value) {
    // Mixes the same two fields that ScriptObjectsEqual compares. A field added to one must be
    // added to the other, or equal values could hash differently.
    return KwHashUInteger(ContentsOf(value).part) ^ KwHashPointer(ContentsOf(value).handle.getRecord());
}

constexpr KwValueCustomCallbacks kScriptObjectCallbacks = {
    0, DestroyScriptObject, CopyScriptObject, ScriptObjectsEqual, HashScriptObject, nullptr, nullptr, nullptr};

// The object a value refers to while it lives; null with "object does not exist" pending.
KwObject* ExistingObject(KwValueRef value, uint32_t& r_part) {
    // The object is fetched once and that pointer is tested and returned. r_part is written only
    // on success, so callers must not read it after a null.
    KwObject* object = ContentsOf(value).handle.getObject();
    if (object == nullptr) {
        KwErrorCreateAndThrow(kKwEngineScriptObjectDoesNotExistErrorTypeInfo, nullptr);
        return nullptr;
    }
    r_part = ContentsOf(value).part;
    return object;
}

// Script objects only inside script access; then the object must exist.
KwObject* AccessibleObject(KwValueRef value, uint32_t& r_part) {
    // Access is checked first, so without it the access error is the one left pending and the
    // object is not looked up. Owner and children queries call ExistingObject directly and skip
    // this check.
    return KwEngineEnsureScriptAccessAllowed() ? ExistingObject(value, r_part) : nullptr;
}

// A context on the default stack (none when there is none), as script sent from outside runs in.
struct DefaultStackContext : KwExecContext {
    // The default stack is read when the context is constructed, so a context made before the
    // default stack changes keeps the earlier one.
    DefaultStackContext() : KwExecContext(Kwdefaultstack.getObject(), nullptr, nullptr) {}
};

// Callers return this result as their own failure, so it relies on KwErrorThrowGeneric giving
// false.
bool ScriptError() { return KwErrorThrowGeneric(KwSTR("script error")); }

bool Failed(const KwExecContext& ctxt) {
    // Property calls can report trouble through the context's status as well as through their
    // bool, so callers check both.
    KwExecStatus status = ctxt.getStatus();
    return status == kKwExecStatusError || status == kKwExecStatusNotHandled ||
           status == kKwExecStatusNotFound;
}

// The built-in property the name is, when it is one word of the property table; any other name is
// a custom property of the object's current set.
bool LookupPropertyId(KwExecContext& ctxt, KwStringRef name, uint32_t& r_id) {
    KwScriptTokenizer sp(ctxt, name);
    uint32_t type;
    const KwKeywordRow* row;
    // The tests run in order, and row is read only after the lookup has succeeded. A word found in
    // the table under another token type is not a property here.
    if (sp.next(type) != kKwParseOk || sp.lookup(kKwKeywordSubTableFactor, row) != kKwParseOk ||
        row->token_type != kKwTokenTypeProperty)
        return false;
    // Set before the final test, so r_id has meaning only when the function returns true. If a
    // property word is followed by a second word, the result is false and the whole text is used
    // as a custom property name.
    r_id = row->id;
    return sp.next(type) == kKwParseEndOfScript;
}

bool FormatReal(void* engine_context, double value, KwStringRef& r_string) {
    // The cast holds because TakeTheResult passes the address of its own KwExecContext along with
    // this function.
    return static_cast<KwExecContext*>(engine_context)->formatReal(value, r_string);
}

// The engine's result as a value of compiled code; null when it is empty.
bool TakeTheResult(KwExecContext& ctxt, KwValueRef& r_result) {
    r_result = nullptr;
    // An empty result is a success with a null value, so callers have to tell it from a failure by
    // the returned bool.
    if (Kwresult == nullptr || Kwresult->isEmpty())
        return true;
    // Takes a reference of its own, so the value handed out outlives the next clearing of
    // Kwresult.
    KwValueRef value = KwValueRetain(Kwresult->getValueRef());
    KwExtensionConversionContext conversion{ctxt.getConvertOctals(), FormatReal, &ctxt};
    if (value == nullptr || !KwExtensionConvertValueToType(conversion, kKwAnyTypeInfo, value)) {
        KwValueRelease(value);
        // An error the conversion has already raised is kept; the generic one is thrown only when
        // nothing is pending, so a failure always leaves an error behind.
        return KwErrorIsPending() ? false : ScriptError();
    }
    r_result = value;
    return true;
}

// The elements as the parameters of a message, each made a value the engine can hold.
bool MakeParameterList(KwProperListRef arguments, KwParameter*& r_first) {
    // Starts as null and goes back to null on failure, so a caller may pass the list to deleteList
    // whatever the outcome.
    r_first = nullptr;
    KwParameter* last = nullptr;
    uindex_t index = 0;
    KwValueRef element;
    // A null list skips the loop and succeeds with no parameters.
    while (arguments != nullptr && KwProperListIterate(arguments, index, element)) {
        KwValueRef value = KwValueRetain(element);
        // The non-throwing new turns a lack of memory into null, so it shares the exit of a failed
        // conversion. The pending error then tells the two apart.
        auto* parameter = KwExtensionConvertValueFromModule(value) ? new (std::nothrow) KwParameter : nullptr;
        if (parameter == nullptr) {
            KwValueRelease(value);
            KwParameter::deleteList(r_first);
            r_first = nullptr;
            return KwErrorIsPending() ? false : KwErrorThrowOutOfMemory();
        }
        parameter->setValueRef(value);
        KwValueRelease(value);
        // Keeping the tail preserves the order without walking the list: elements a, b, c become
        // a, then b, then c, with r_first at a.
        if (last != nullptr)
            last->setNext(parameter);
        else
            r_first = parameter;
        last = parameter;
    }
    return true;
}

KwProperListRef ArgumentList(KwValueRef arguments) {
    // A value that is not a proper list is treated as no arguments at all, not as an error.
    return arguments != nullptr && KwValueGetTypeCode(arguments) == kKwValueTypeCodeProperList
               ? static_cast<KwProperListRef>(arguments)
               : nullptr;
}

// Shared by all sends and kept between them. A send that fails leaves the answer of the one before
// it, and posts do not touch it.
bool s_handled = false; // set by every send that did not fail

// The children a visit reaches, in its order.
class ChildCollector : public KwObjectVisitor {
  public:
    // The list is borrowed without a retain, so it must outlive the collector, and the caller
    // stays responsible for releasing it.
    explicit ChildCollector(KwProperListRef children) : children_(children) {}
    bool OnObject(KwObject* object) override {
        KwValueRef child;
        if (!KwEngineScriptObjectCreate(object, 0, child))
            return failed();
        bool pushed = KwProperListPushElementOntoBack(children_, child);
        // Gives up the local reference whether or not the push worked; from here the list's hold
        // is what keeps the child.
        KwValueRelease(child);
        return pushed || failed();
    }
    // The caller ignores what the visit itself returns, so a failure in OnObject has to be
    // remembered here.
    bool ok() const { return ok_; }

  private:
    bool failed() {
        ok_ = false;
        return false;
    }
    KwProperListRef children_;
    bool ok_ = true;
};

// With nothing for an empty handle.
KwValueRef ScriptObjectValue(KwObject* object, uint32_t part) {
    KwValueRef value;
    // A null return means that creation failed. A null object still gives a real value, one whose
    // handle is empty.
    return KwEngineScriptObjectCreate(object, part, value) ? value : nullptr;
}

} // namespace

// Made by the module's initialiser (engine-module.cpp).
bool KwEngineScriptObjectTypeCreate(KwTypeInfoRef& r_type) {
    return KwNamedCustomTypeInfoCreate(KwNAME("com.orvane.engine.ScriptObject"), kKwNullTypeInfo,
                                       &kScriptObjectCallbacks, r_type);
}

bool KwEngineScriptObjectCreate(KwObject* object, uint32_t part, KwValueRef& r_value) {
    KwValueRef value;
    if (!KwValueCreateCustom(kKwEngineScriptObjectTypeInfo, sizeof(ScriptObject), value))
        return false;
    // The extra bytes are raw memory, so the struct is constructed in place; DestroyScriptObject
    // is its counterpart. r_value is set only after this, so callers never see a half-built value.
    new (KwValueGetExtraBytesPtr(value)) ScriptObject{KwObjectHandle(object), part};
    r_value = value;
    return true;
}

bool KwEngineGetPropertyOfObject(KwStringRef property, KwObject* object, uint32_t part, KwValueRef& r_value) {
    DefaultStackContext ctxt;
    KwExecValue value;
    uint32_t id;
    bool read;
    if (LookupPropertyId(ctxt, property, id)) {
        read = object->getProperty(ctxt, part, id, nullptr, false, value);
    } else {
        KwNameRef name;
        if (!KwNameCreate(property, name))
            return false;
        // Custom properties are read from the object's current set, and the part plays no role on
        // this path.
        read = object->getCustomProperty(ctxt, object->getCustomPropertySetName(), name, nullptr, value);
        KwValueRelease(name);
    }
    KwExecValuePayload converted;
    // The order matters: conversion is tried only on a value that was read with no error in the
    // context, and converted is filled only by that last step. Each of the three failures ends as
    // the same script error.
    if (!read || Failed(ctxt) ||
        !KwExecValueConvert(ctxt, value.type, value.payload, kKwExecTypeValueRef, converted)) {
        KwExecValueRelease(value);
        return ScriptError();
    }
    r_value = converted.valueRef;
    return true;
}

bool KwEngineSetPropertyOfObject(KwValueRef value, KwStringRef property, KwObject* object, uint32_t part) {
    // Conversion works on a separate reference, so the caller's own hold on value is not used up.
    KwValueRef engine_value = KwValueRetain(value);
    if (!KwExtensionConvertValueFromModule(engine_value)) {
        KwValueRelease(engine_value);
        return false;
    }
    KwExecValue exec_value;
    // The hold passes to exec_value, so the early exit below releases exec_value and must not
    // release engine_value as well.
    KwExecValueSetValueRef(exec_value, engine_value);
    DefaultStackContext ctxt;
    uint32_t id;
    bool set;
    if (LookupPropertyId(ctxt, property, id)) {
        set = object->setProperty(ctxt, part, id, nullptr, false, exec_value);
    } else {
        KwNameRef name;
        if (!KwNameCreate(property, name)) {
            KwExecValueRelease(exec_value);
            return false;
        }
        set = object->setCustomProperty(ctxt, object->getCustomPropertySetName(), name, nullptr, exec_value);
        KwValueRelease(name);
    }
    // ScriptError runs only when the set failed, and its false then becomes the result.
    return (set && !Failed(ctxt)) || ScriptError();
}

bool KwEngineSendToObject(bool is_function, KwStringRef message, KwObject* object, KwProperListRef arguments,
                          KwValueRef& r_result) {
    KwNameRef name;
    if (!KwNameCreate(message, name))
        return false;
    DefaultStackContext ctxt;
    KwParameter* parameters;
    // On failure MakeParameterList has already deleted its partial list, so only the name is left
    // to release.
    if (!MakeParameterList(arguments, parameters)) {
        KwValueRelease(name);
        return false;
    }
    // Clears the result of earlier script, so a handler that returns nothing gives null here and
    // not a stale value.
    if (Kwresult != nullptr)
        Kwresult->clear();
    KwExecStatus status = object->handleFromExtension(is_function ? kKwHandlerKindFunction : kKwHandlerKindMessage,
                                                      name, parameters);
    // The parameters stay owned here for the whole call, as the handler has finished by now. A
    // posted message differs: its list goes to the queue.
    KwParameter::deleteList(parameters);
    KwValueRelease(name);
    // Only an error status fails the send. A message that no handler takes still returns true,
    // with s_handled set to false.
    if (status == kKwExecStatusError)
        return ScriptError();
    // Set before the result is converted, so a conversion failure does not hide that the message
    // was handled.
    s_handled = status == kKwExecStatusNormal;
    return TakeTheResult(ctxt, r_result);
}

bool KwEnginePostToObject(KwStringRef message, KwObject* object, KwProperListRef arguments) {
    KwNameRef name;
    if (!KwNameCreate(message, name))
        return false;
    KwParameter* parameters;
    bool made = MakeParameterList(arguments, parameters);
    // Once queued, the list belongs to the queue and must not be deleted here. Without a
    // connection the list is deleted and the post still returns true, because made reports only on
    // the parameters.
    if (made && Kwscreen != nullptr)
        Kwscreen->addTimedMessageWithId(object, name, 0, 0, parameters);
    else
        KwParameter::deleteList(parameters);
    KwValueRelease(name);
    return made;
}

extern "C" {

KwValueRef KwEngineExecResolveScriptObject(KwStringRef object_id) {
    if (!KwEngineEnsureScriptAccessAllowed())
        return nullptr;
    DefaultStackContext ctxt;
    KwObjectAndPart found;
    // A counter and not a flag, so it nests inside a lock already held; the matching decrement
    // must be reached on every path.
    Kwerrorlock++; // a reference that does not hold reports nothing
    {
        KwScriptTokenizer sp(ctxt, object_id);
        KwChunk chunk(false);
        uint32_t type;
        // The text must be a single reference and nothing more. Trailing words leave found without
        // an object, and the caller gets a value that refers to nothing.
        if (chunk.parse(sp, false) == kKwParseOk && sp.next(type) == kKwParseEndOfScript)
            chunk.evalObjectReference(ctxt, found, true);
    }
    Kwerrorlock--;
    return ScriptObjectValue(found.object, found.object != nullptr ? found.part : 0);
}

void KwEngineEvalScriptObjectExists(KwValueRef object, bool& r_exists) {
    // Asks the handle directly and not through ExistingObject, which would raise an error for the
    // very case this question is about.
    r_exists = ContentsOf(object).handle.isValid();
}
void KwEngineEvalScriptObjectDoesNotExist(KwValueRef object, bool& r_does_not_exist) {
    r_does_not_exist = !ContentsOf(object).handle.isValid();
}

void KwEngineExecGetPropertyOfScriptObject(KwStringRef property, KwValueRef object, KwValueRef& r_value) {
    uint32_t part;
    // The bool is ignored because failures are reported through the pending error; on failure
    // r_value is not written.
    if (KwObject* target = AccessibleObject(object, part))
        KwEngineGetPropertyOfObject(property, target, part, r_value);
}

void KwEngineExecSetPropertyOfScriptObject(KwValueRef value, KwStringRef property, KwValueRef object) {
    uint32_t part;
    if (KwObject* target = AccessibleObject(object, part))
        KwEngineSetPropertyOfObject(value, property, target, part);
}

// A main stack, and an object without an owner, have none.
void KwEngineEvalOwnerOfScriptObject(KwValueRef object, KwValueRef& r_owner) {
    uint32_t part;
    KwObject* target = ExistingObject(object, part);
    if (target == nullptr)
        return;
    bool main_stack = target->getType() == kKwObjectTypeStack && static_cast<KwStackBase*>(target)->isMainStack();
    // ScriptObjectValue(nullptr) gives a real value with an empty handle, so an absent owner can
    // be asked whether it exists. An owner that is found takes over the part of the target.
    r_owner = ScriptObjectValue(main_stack ? nullptr : target->getOwner(), part);
}

void KwEngineEvalChildrenOfScriptObject(KwValueRef object, KwProperListRef& r_children) {
    uint32_t part;
    KwObject* target = ExistingObject(object, part);
    KwProperListRef children;
    // The list is created only when the object exists, so there is nothing to release on this exit
    // and r_children stays unset.
    if (target == nullptr || !KwProperListCreateMutable(children))
        return;
    ChildCollector collector(children);
    target->visitChildren(kKwVisitDeep, part, collector);
    // A partial list is thrown away, so the script never sees some of the children as if they were
    // all.
    if (!collector.ok()) {
        KwValueRelease(children);
        return;
    }
    KwValueRef copy;
    // The collected list is mutable; the script receives a copy, and the working reference is
    // given up in the same call.
    if (KwValueCopyAndRelease(children, copy))
        r_children = static_cast<KwProperListRef>(copy);
}

KwValueRef KwEngineExecSendToScriptObject(bool is_function, KwStringRef message, KwValueRef target) {
    return KwEngineExecSendToScriptObjectWithArguments(is_function, message, target, nullptr);
}

KwValueRef KwEngineExecSendToScriptObjectWithArguments(bool is_function, KwStringRef message, KwValueRef target,
                                                       KwValueRef arguments) {
    uint32_t part;
    KwObject* object = AccessibleObject(target, part);
    // Null covers no access, a failed send and an empty result alike; the pending error is what
    // tells them apart.
    KwValueRef result = nullptr;
    if (object != nullptr)
        KwEngineSendToObject(is_function, message, object, ArgumentList(arguments), result);
    return result;
}

void KwEngineExecPostToScriptObject(KwStringRef message, KwValueRef target) {
    KwEngineExecPostToScriptObjectWithArguments(message, target, nullptr);
}

void KwEngineExecPostToScriptObjectWithArguments(KwStringRef message, KwValueRef target, KwValueRef arguments) {
    uint32_t part;
    if (KwObject* object = AccessibleObject(target, part))
        KwEnginePostToObject(message, object, ArgumentList(arguments));
}

void KwEngineEvalMessageWasHandled(bool& r_handled) { r_handled = s_handled; }
void KwEngineEvalMessageWasNotHandled(bool& r_not_handled) { r_not_handled = !s_handled; }

// Runs as a handler of the default stack's card, with the screen locked.
KwValueRef KwEngineExecExecuteScript(KwStringRef script) {
    if (!KwEngineEnsureScriptAccessAllowed())
        return nullptr;
    auto* stack = static_cast<KwStackBase*>(Kwdefaultstack.getObject());
    KwObject* card = stack != nullptr ? stack->getCurrentCard() : nullptr;
    if (card == nullptr) {
        KwErrorThrowGeneric(KwSTR("no default stack"));
        return nullptr;
    }
    if (Kwresult != nullptr)
        Kwresult->clear();
    // Raised only after the early returns and lowered straight after the script, so the count is
    // balanced whatever status doScript gives.
    Kwlockscreen++;
    KwExecStatus status = card->doScript(script, false);
    Kwlockscreen--;
    // Made after the script has run, so the result is converted in the context of the default
    // stack as the script left it.
    DefaultStackContext ctxt;
    KwValueRef result = nullptr;
    // Stricter than a send: any status but normal is an error here, and s_handled is left alone.
    if (status != kKwExecStatusNormal)
        ScriptError();
    else
        TakeTheResult(ctxt, result);
    return result;
}
}
