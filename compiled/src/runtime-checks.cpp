// The checks of running code: whether a value fits a type, what a call resolves to, and the
// run-time errors with their keys.
#include "interpreter-internal.h"

// What running code checks most: a value of the type itself, or one of the type that a foreign type
// (reached through its name) bridges to, such as a number for an int.
static bool ConformsAtOnce(KwTypeInfoRef source, KwTypeInfoRef type) {
    if (source == type)
        return true;
    // A named type is looked through by one step, to what it is bound to. A null result means that
    // the name is not bound yet, and the full check then decides.
    KwTypeInfoRef concrete = KwTypeInfoIsNamed(type) ? KwNamedTypeInfoGetBoundTypeInfo(type) : type;
    if (concrete == nullptr || !KwTypeInfoIsForeign(concrete))
        return false;
    KwTypeInfoRef bridge = KwForeignTypeInfoGetDescriptor(concrete)->bridgetype;
    // The source may be null here, so the null test on the bridge matters: without it, a value
    // without a type would match a foreign type without a bridge.
    return bridge != kKwNullTypeInfo && bridge == source;
}

// The return value and r_conforms answer different questions: false means that the check itself
// failed, while a value that does not fit returns true with r_conforms false.
bool KwScriptCheckConforms(KwValueRef value, KwTypeInfoRef type, bool& r_conforms) {
    KwTypeInfoRef source = KwValueGetTypeInfo(value);
    if (ConformsAtOnce(source, type)) {
        r_conforms = true;
        return true;
    }
    KwResolvedTypeInfo resolved_source, resolved_target;
    if (!KwTypeInfoResolve(type, resolved_target))
        return false;
    // This must come before the source is resolved, as there is no source type to resolve.
    if (source == nullptr) { // a kind without a type of its own fits only "any"
        r_conforms = resolved_target.named_type == kKwAnyTypeInfo;
        return true;
    }
    if (!KwTypeInfoResolve(source, resolved_source))
        return false;
    r_conforms = KwResolvedTypeInfoConforms(resolved_source, resolved_target);
    return true;
}

bool KwScriptResolveExternalCallee(KwScriptInstance* instance, KwScriptDefinition* definition,
                                   KwScriptCallee& r_callee) {
    // A usable module's imports are bound, and the instances of its dependencies (and theirs) live
    // as long as it does.
    KwScriptImportBinding target = KwScriptResolveDefinitionInModule(instance->module, definition);
    // The callee runs in the one instance its module shares among importers, not in an instance of
    // the caller's.
    KwScriptInstance* shared =
        target.module != nullptr ? KwScriptStateOf(target.module).shared_instance : nullptr;
    // Covers a target without a module as well, since shared is then null.
    if (target.definition == nullptr || shared == nullptr)
        return KwScriptThrowMalformed(instance->module);
    r_callee = {target.module, target.definition, shared};
    return true;
}

bool KwScriptReadModuleVariable(const KwScriptCallee& variable, KwValueRef& r_value) {
    auto* definition = reinterpret_cast<const KwScriptVariableDefinition*>(variable.definition);
    KwValueRef value = variable.instance->slots[definition->slot_index];
    // An empty slot means that the variable has not been assigned. Otherwise the value is handed
    // out without a retain, so the slot's reference is what keeps it alive.
    if (value == nullptr) {
        KwScriptErrorKeys keys;
        keys.module = variable.module->name;
        keys.variable = KwScriptGetNameOfDefinitionInModule(variable.module, variable.definition);
        return KwScriptThrowRuntimeError(kKwScriptVariableUsedBeforeDefinedErrorTypeInfo, keys);
    }
    r_value = value;
    return true;
}

bool KwScriptCopyTypeName(KwTypeInfoRef type, KwStringRef& r_name) {
    // Only aliases with an empty name are skipped; one with a name stops the loop and gives that
    // name.
    while (type != nullptr && KwTypeInfoIsAlias(type) && KwNameIsEmpty(KwAliasTypeInfoGetName(type)))
        type = KwAliasTypeInfoGetTarget(type);
    if (type != nullptr && KwTypeInfoIsNamed(type)) {
        // Retained so that the caller releases the result in the same way whether it was found or
        // newly made.
        r_name = KwValueRetain(KwNameGetString(KwNamedTypeInfoGetName(type)));
        return true;
    }
    if (type != nullptr && KwTypeInfoIsAlias(type)) {
        r_name = KwValueRetain(KwNameGetString(KwAliasTypeInfoGetName(type)));
        return true;
    }
    // The base is named by recursion, so an optional of an optional of "m.T" reads "optional
    // optional m.T".
    if (type != nullptr && KwTypeInfoIsOptional(type)) {
        KwStringRef base;
        if (!KwScriptCopyTypeName(KwOptionalTypeInfoGetBaseTypeInfo(type), base))
            return false;
        bool made = KwStringFormat(r_name, "optional %@", base);
        KwValueRelease(base);
        return made;
    }
    // Null and types that carry no name, such as a bare record, end here.
    return KwStringCreateWithCString("unknown", r_name);
}

KwScriptErrorKeys KwScriptHandlerErrorKeys(const KwScriptModule* module, const KwScriptDefinition* handler) {
    KwScriptErrorKeys keys;
    keys.module = module->name;
    keys.handler = KwScriptGetNameOfDefinitionInModule(module, handler);
    return keys;
}

// Returns false on every path, so callers can throw and fail in one return statement. If the
// type's name cannot be made, error_type is not thrown.
bool KwScriptThrowRuntimeError(KwTypeInfoRef error_type, const KwScriptErrorKeys& keys) {
    KwStringRef type_name = nullptr;
    if (keys.type != nullptr && !KwScriptCopyTypeName(keys.type, type_name))
        return false;
    KwErrorCreateAndThrow(error_type, "module", keys.module, "handler", keys.handler, "parameter", keys.parameter,
                          "variable", keys.variable, "property", keys.property, "type", type_name, "value",
                          keys.value, nullptr);
    KwValueRelease(type_name);
    return false;
}

bool KwScriptThrowRegisterError(const KwScriptFrame* frame, KwTypeInfoRef error_type, uint32_t index,
                                KwValueRef value) {
    KwScriptErrorKeys keys = KwScriptHandlerErrorKeys(frame->module, &frame->handler->base);
    keys.variable = KwScriptGetNameOfRegisterOfHandlerInModule(frame->module, frame->handler, index);
    // A null value stands for a register that was never assigned, and the type and value keys are
    // then left unset. With a value, the error also tells what the register's type expected.
    if (value != nullptr) {
        keys.type = KwScriptRegisterType(frame, index);
        keys.value = value;
    }
    return KwScriptThrowRuntimeError(error_type, keys);
}
