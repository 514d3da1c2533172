// The outside face of an instance: its exported properties and handlers by name, with foundation
// values checked against the module's types before anything runs.
#include "interpreter-internal.h"

namespace {

// The keys not set here stay null; callers add the type and the value where their error has them.
KwScriptErrorKeys PropertyErrorKeys(const KwScriptModule* module, KwNameRef property) {
    KwScriptErrorKeys keys;
    keys.module = module->name;
    keys.property = property;
    return keys;
}

// The exported property of that name, and the name messages give it.
bool FindProperty(KwScriptInstance* instance, KwNameRef name, KwScriptPropertyDefinition*& r_property,
                  KwNameRef& r_name) {
    KwScriptModule* module = instance->module;
    KwScriptDefinition* definition;
    if (!KwScriptLookupPropertyDefinitionInModule(module, name, definition))
        return KwScriptThrowRuntimeError(kKwScriptPropertyNotFoundErrorTypeInfo, PropertyErrorKeys(module, name));
    r_property = reinterpret_cast<KwScriptPropertyDefinition*>(definition);
    r_name = KwScriptGetNameOfDefinitionInModule(module, definition);
    return true;
}

// A getter or setter (a definition index plus one) as what it stands for; false in r_usable when it
// is none or not a variable or handler, which modules the builder makes never have.
bool ResolveAccessor(KwScriptInstance* instance, uint32_t accessor, KwScriptCallee& r_callee, bool& r_usable) {
    r_usable = false;
    // With 5 definitions, accessor 5 means definitions[4], while 0 and 6 are turned away before
    // the array is read. Returning true with r_usable false leaves the choice of error to the
    // caller; a false return means an error is already pending.
    if (accessor == 0 || accessor > instance->module->definition_count)
        return true;
    // An external definition resolves to another module's definition and instance. Callers must
    // therefore work with the callee's instance and module, and keep the original instance for
    // naming the property in errors.
    if (!KwScriptResolveCallee(instance, instance->module->definitions[accessor - 1], r_callee))
        return false;
    uint32_t kind = r_callee.definition->kind;
    r_usable = kind == kKwScriptDefinitionKindVariable || kind == kKwScriptDefinitionKindHandler;
    return true;
}

bool ThrowInaccessible(const char* message, const KwScriptModule* module, KwNameRef property) {
    return KwErrorThrowGenericWithMessage(KwSTR(message), "module", module->name, "property", property, nullptr);
}

bool ThrowPropertyValueType(const KwScriptModule* module, KwNameRef property, KwTypeInfoRef type, KwValueRef value) {
    KwScriptErrorKeys keys = PropertyErrorKeys(module, property);
    keys.type = type;
    keys.value = value;
    return KwScriptThrowRuntimeError(kKwScriptPropertyValueTypeErrorTypeInfo, keys);
}

// Shared by the two entry points that call by name, which differ in what a missing handler means:
// an error when required, otherwise success with a null result. In the second case the caller
// can't tell a missing handler from one that returned null.
bool CallHandler(KwScriptInstance* instance, KwNameRef name, KwValueRef* arguments, uindex_t argument_count,
                 KwValueRef& r_result, bool required) {
    KwScriptDefinition* definition;
    if (KwScriptLookupHandlerDefinitionInModule(instance->module, name, definition))
        return KwScriptCallHandlerDefinitionOfInstance(instance, definition, arguments, argument_count, r_result);
    if (!required) {
        // The caller releases the result the same way whether or not a handler ran, so the null is
        // retained too.
        r_result = KwValueRetain(kKwNull);
        return true;
    }
    KwScriptErrorKeys keys;
    keys.module = instance->module->name;
    keys.handler = name;
    return KwScriptThrowRuntimeError(kKwScriptHandlerNotFoundErrorTypeInfo, keys);
}

} // namespace

extern "C" bool KwScriptGetPropertyOfInstance(KwScriptInstanceRef instance, KwNameRef name, KwValueRef& r_value) {
    KwScriptPropertyDefinition* property = nullptr;
    KwNameRef property_name = nullptr;
    KwScriptCallee getter;
    bool usable;
    // The order matters: the getter index is read from the property that FindProperty has just
    // set, and the short circuit skips that read when the lookup failed.
    if (!FindProperty(instance, name, property, property_name) ||
        !ResolveAccessor(instance, property->getter, getter, usable))
        return false;
    if (!usable)
        return ThrowInaccessible("Cannot get property %{module}.%{property}", instance->module, property_name);
    // A getter handler runs with no arguments and its result goes straight to the caller, with no
    // extra retain, unlike the variable's value below.
    if (getter.definition->kind == kKwScriptDefinitionKindHandler)
        return KwScriptCallHandlerDefinitionOfInstance(getter.instance, getter.definition, nullptr, 0, r_value);
    KwValueRef value = nullptr;
    if (!KwScriptReadModuleVariable(getter, value))
        return false;
    // The variable's value is merely lent by its slot, so the caller needs a reference that
    // outlives a later assignment to the variable.
    r_value = KwValueRetain(value);
    return true;
}

extern "C" bool KwScriptSetPropertyOfInstance(KwScriptInstanceRef instance, KwNameRef name, KwValueRef value) {
    KwScriptPropertyDefinition* property = nullptr;
    KwNameRef property_name = nullptr;
    if (!FindProperty(instance, name, property, property_name))
        return false;
    // Tested ahead of ResolveAccessor, which would report a zero setter as unusable and so turn
    // the read-only error into the general "Cannot set" one.
    if (property->setter == 0)
        return KwScriptThrowRuntimeError(kKwScriptCannotSetReadOnlyPropertyErrorTypeInfo,
                                         PropertyErrorKeys(instance->module, property_name));
    KwScriptCallee setter;
    bool usable;
    if (!ResolveAccessor(instance, property->setter, setter, usable))
        return false;
    KwTypeInfoRef signature = usable && setter.definition->kind == kKwScriptDefinitionKindHandler
                                  ? KwScriptSignatureOfDefinition(setter.module, setter.definition)
                                  : nullptr;
    // A setter handler needs a parameter to receive the value. One with two or more passes here,
    // but fails the argument count check of KwScriptCallHandlerDefinitionOfInstance, since one
    // argument is passed.
    if (!usable || (signature != nullptr && KwHandlerTypeInfoGetParameterCount(signature) == 0))
        return ThrowInaccessible("Cannot set property %{module}.%{property}", instance->module, property_name);
    KwTypeInfoRef type =
        signature != nullptr
            ? KwHandlerTypeInfoGetParameterType(signature, 0)
            : KwScriptTypeInfoOfTypeInModule(
                  setter.module, reinterpret_cast<KwScriptVariableDefinition*>(setter.definition)->type);
    bool conforms;
    // Checked before anything is stored or run, so a value of the wrong type leaves the property
    // as it was, and the error names the property instead of a handler's parameter.
    if (!KwScriptCheckConforms(value, type, conforms))
        return false;
    if (!conforms)
        return ThrowPropertyValueType(instance->module, property_name, type, value);
    if (signature == nullptr) {
        KwValueRef& slot = setter.instance->slots[reinterpret_cast<KwScriptVariableDefinition*>(setter.definition)->slot_index];
        // Retained before the old value is released: when the slot already holds this same value,
        // releasing first could destroy it.
        KwValueRetain(value);
        KwValueRelease(slot);
        slot = value;
        return true;
    }
    // The array entry has its own reference. What is released after the call is whatever the entry
    // holds by then, whether or not the call succeeded.
    KwValueRef arguments[1] = {KwValueRetain(value)}, result;
    bool called =
        KwScriptCallHandlerDefinitionOfInstance(setter.instance, setter.definition, arguments, 1, result);
    KwValueRelease(arguments[0]);
    // The result is not initialised, so it may be released just when the call reports success.
    if (called)
        KwValueRelease(result);
    return called;
}

// The checked way into a bytecode handler, used by calls by name, property accessors and handler
// values alike. KwScriptExecuteHandler takes the arguments as they are, so a new caller should
// come through here unless it has checked them itself.
extern "C" bool KwScriptCallHandlerDefinitionOfInstance(KwScriptInstanceRef instance, KwScriptDefinition* definition,
                                                        KwValueRef* arguments, uindex_t argument_count,
                                                        KwValueRef& r_result) {
    KwScriptModule* module = instance->module;
    if (definition->kind == kKwScriptDefinitionKindForeignHandler)
        return KwErrorThrowGeneric(KwSTR("out-of-frame foreign handler calls not yet supported"));
    KwTypeInfoRef signature = KwScriptSignatureOfDefinition(module, definition);
    if (definition->kind != kKwScriptDefinitionKindHandler || signature == nullptr)
        return KwScriptThrowMalformed(module);
    // This must come before the loop, which uses argument positions to index the signature's
    // parameters.
    if (KwHandlerTypeInfoGetParameterCount(signature) != argument_count)
        return KwScriptThrowRuntimeError(kKwScriptWrongNumberOfArgumentsErrorTypeInfo,
                                         KwScriptHandlerErrorKeys(module, definition));
    for (uindex_t i = 0; i < argument_count; i++) {
        // An out parameter brings no value in, so its entry may be null and its type is not looked
        // at. For a handler with one in and one out parameter, {5, null} gets past the null test,
        // while {null, null} fails at the first argument.
        if (KwHandlerTypeInfoGetParameterMode(signature, i) == kKwHandlerTypeFieldModeOut)
            continue;
        KwScriptErrorKeys keys = KwScriptHandlerErrorKeys(module, definition);
        keys.parameter = KwScriptGetNameOfParameterOfHandlerInModule(module, definition, i);
        if (arguments[i] == nullptr)
            return KwScriptThrowRuntimeError(kKwScriptInParameterNotDefinedErrorTypeInfo, keys);
        KwTypeInfoRef type = KwHandlerTypeInfoGetParameterType(signature, i);
        bool conforms;
        // False means the check itself failed and its error is pending; a value that merely has
        // the wrong type comes back as true with conforms false, and gets its error below.
        if (!KwScriptCheckConforms(arguments[i], type, conforms))
            return false;
        if (!conforms) {
            keys.type = type;
            keys.value = arguments[i];
            return KwScriptThrowRuntimeError(kKwScriptArgumentValueTypeErrorTypeInfo, keys);
        }
    }
    // Reached once every argument has passed, so a bad last argument stops the call before any of
    // the handler's code has run.
    return KwScriptExecuteHandler(instance, definition, arguments, argument_count, r_result);
}

extern "C" bool KwScriptCallHandlerOfInstance(KwScriptInstanceRef instance, KwNameRef name, KwValueRef* arguments,
                                              uindex_t argument_count, KwValueRef& r_result) {
    // A missing handler is an error here, so the caller must be sure that the module exports one
    // of that name.
    return CallHandler(instance, name, arguments, argument_count, r_result, true);
}

extern "C" bool KwScriptCallHandlerOfInstanceIfFound(KwScriptInstanceRef instance, KwNameRef name,
                                                     KwValueRef* arguments, uindex_t argument_count,
                                                     KwValueRef& r_result) {
    // Forgives a missing handler and nothing else: a wrong argument count, a wrong type or a
    // failure inside the handler still comes back as false.
    return CallHandler(instance, name, arguments, argument_count, r_result, false);
}
