// A loaded module's definitions from outside: exports by name, their signatures, name lists and
// the names that messages show.
#include "module-internal.h"

#include <vector>

namespace {

bool IsHandlerKind(uint32_t kind) {
    return kind == kKwScriptDefinitionKindHandler || kind == kKwScriptDefinitionKindForeignHandler;
}

// The first export of the name (caseless) whose definition passes the test.
template <typename Accepts>
KwScriptDefinition* FindExport(KwScriptModule* module, KwNameRef name, Accepts accepts) {
    for (uint32_t i = 0; i < module->exported_definition_count; i++) {
        const KwScriptExportedDefinition& exported = module->exported_definitions[i];
        if (exported.index >= module->definition_count || !KwNameIsEqualTo(exported.name, name))
            continue;
        KwScriptDefinition* definition = module->definitions[exported.index];
        if (accepts(definition->kind))
            return definition;
    }
    return nullptr;
}

template <typename Accepts> bool LookupExport(KwScriptModule* module, KwNameRef name,
                                              KwScriptDefinition*& r_definition, Accepts accepts) {
    KwScriptDefinition* definition = FindExport(module, name, accepts);
    if (definition == nullptr)
        return false;
    r_definition = definition;
    return true;
}

bool HasKind(uint32_t kind, KwScriptDefinitionKind wanted) { return kind == wanted; }

uint32_t TypeOfHandler(const KwScriptDefinition* definition) {
    switch (definition->kind) {
    case kKwScriptDefinitionKindHandler:
        return reinterpret_cast<const KwScriptHandlerDefinition*>(definition)->type;
    case kKwScriptDefinitionKindForeignHandler:
        return reinterpret_cast<const KwScriptForeignHandlerDefinition*>(definition)->type;
    case kKwScriptDefinitionKindEvent:
        return reinterpret_cast<const KwScriptEventDefinition*>(definition)->type;
    default:
        return kKwScriptNone;
    }
}

// The value type a property accessor reads or writes: a variable's type, a handler's return
// type (getter) or first parameter's type (setter). False for any other accessor.
bool AccessorType(KwScriptModule* module, uint32_t accessor, bool is_setter, KwTypeInfoRef& r_type) {
    if (accessor == 0) {
        r_type = nullptr;
        return true;
    }
    if (accessor > module->definition_count)
        return false;
    KwScriptImportBinding target =
        KwScriptResolveDefinitionInModule(module, module->definitions[accessor - 1]);
    if (target.definition->kind == kKwScriptDefinitionKindVariable) {
        auto* variable = reinterpret_cast<KwScriptVariableDefinition*>(target.definition);
        r_type = KwScriptTypeInfoOfTypeInModule(target.module, variable->type);
        return r_type != nullptr;
    }
    if (target.definition->kind != kKwScriptDefinitionKindHandler)
        return false;
    KwTypeInfoRef signature =
        KwScriptHandlerTypeInfoOfTypeInModule(target.module, TypeOfHandler(target.definition));
    if (signature == nullptr)
        return false;
    if (!is_setter) {
        r_type = KwHandlerTypeInfoGetReturnType(signature);
        return true;
    }
    if (KwHandlerTypeInfoGetParameterCount(signature) == 0)
        return false;
    r_type = KwHandlerTypeInfoGetParameterType(signature, 0);
    return true;
}

bool QuerySignature(KwScriptModule* module, KwNameRef name, KwTypeInfoRef& r_signature,
                    bool (*accepts)(uint32_t kind)) {
    if (!KwScriptModuleIsUsable(module))
        return false;
    KwScriptDefinition* definition = FindExport(module, name, accepts);
    if (definition == nullptr)
        return false;
    KwScriptImportBinding target = KwScriptResolveDefinitionInModule(module, definition);
    KwTypeInfoRef signature = KwScriptTypeInfoOfTypeInModule(target.module, TypeOfHandler(target.definition));
    if (signature == nullptr)
        return false;
    r_signature = signature;
    return true;
}

// The exported names whose definitions have the kind, in export order.
bool ListExportNames(KwScriptModule* module, KwScriptDefinitionKind kind, KwProperListRef& r_names) {
    std::vector<KwValueRef> names;
    for (uint32_t i = 0; i < module->exported_definition_count; i++) {
        const KwScriptExportedDefinition& exported = module->exported_definitions[i];
        if (exported.index < module->definition_count && module->definitions[exported.index]->kind == kind)
            names.push_back(exported.name);
    }
    return KwProperListCreate(names.data(), uindex_t(names.size()), r_names);
}

uint32_t IndexOfDefinition(const KwScriptModule* module, const KwScriptDefinition* definition) {
    for (uint32_t i = 0; i < module->definition_count; i++)
        if (module->definitions[i] == definition)
            return i;
    return kKwScriptNone;
}

} // namespace

KwTypeInfoRef KwScriptResolveType(KwTypeInfoRef type) {
    while (type != nullptr) {
        if (KwTypeInfoIsAlias(type))
            type = KwAliasTypeInfoGetTarget(type);
        else if (KwTypeInfoIsNamed(type))
            type = KwNamedTypeInfoGetBoundTypeInfo(type);
        else
            return type;
    }
    return nullptr;
}

extern "C" bool KwScriptLookupDefinitionInModule(KwScriptModuleRef module, KwNameRef name,
                                                 KwScriptDefinition*& r_definition) {
    return LookupExport(module, name, r_definition, [](uint32_t) { return true; });
}

extern "C" bool KwScriptLookupHandlerDefinitionInModule(KwScriptModuleRef module, KwNameRef name,
                                                        KwScriptDefinition*& r_definition) {
    return LookupExport(module, name, r_definition, IsHandlerKind);
}

extern "C" bool KwScriptLookupPropertyDefinitionInModule(KwScriptModuleRef module, KwNameRef name,
                                                         KwScriptDefinition*& r_definition) {
    return LookupExport(module, name, r_definition,
                        [](uint32_t kind) { return HasKind(kind, kKwScriptDefinitionKindProperty); });
}

extern "C" bool KwScriptLookupEventDefinitionInModule(KwScriptModuleRef module, KwNameRef name,
                                                      KwScriptDefinition*& r_definition) {
    return LookupExport(module, name, r_definition,
                        [](uint32_t kind) { return HasKind(kind, kKwScriptDefinitionKindEvent); });
}

extern "C" bool KwScriptQueryPropertyOfModule(KwScriptModuleRef module, KwNameRef name,
                                              KwTypeInfoRef& r_getter, KwTypeInfoRef& r_setter) {
    if (!KwScriptModuleIsUsable(module))
        return false;
    KwScriptDefinition* definition = FindExport(
        module, name, [](uint32_t kind) { return HasKind(kind, kKwScriptDefinitionKindProperty); });
    if (definition == nullptr)
        return false;
    auto* property = reinterpret_cast<KwScriptPropertyDefinition*>(definition);
    KwTypeInfoRef getter, setter;
    if (!AccessorType(module, property->getter, false, getter) ||
        !AccessorType(module, property->setter, true, setter))
        return false;
    r_getter = getter;
    r_setter = setter;
    return true;
}

extern "C" bool KwScriptQueryEventOfModule(KwScriptModuleRef module, KwNameRef name,
                                           KwTypeInfoRef& r_signature) {
    return QuerySignature(module, name, r_signature,
                          [](uint32_t kind) { return HasKind(kind, kKwScriptDefinitionKindEvent); });
}

extern "C" bool KwScriptQueryHandlerSignatureOfModule(KwScriptModuleRef module, KwNameRef name,
                                                      KwTypeInfoRef& r_signature) {
    return QuerySignature(module, name, r_signature, IsHandlerKind);
}

extern "C" bool KwScriptListDependencyNamesOfModule(KwScriptModuleRef module, KwProperListRef& r_names) {
    std::vector<KwValueRef> names;
    for (uint32_t i = 0; i < module->dependency_count; i++)
        names.push_back(module->dependencies[i].name);
    return KwProperListCreate(names.data(), uindex_t(names.size()), r_names);
}

extern "C" bool KwScriptListPropertyNamesOfModule(KwScriptModuleRef module, KwProperListRef& r_names) {
    return ListExportNames(module, kKwScriptDefinitionKindProperty, r_names);
}

extern "C" bool KwScriptListEventNamesOfModule(KwScriptModuleRef module, KwProperListRef& r_names) {
    return ListExportNames(module, kKwScriptDefinitionKindEvent, r_names);
}

extern "C" bool KwScriptListHandlerNamesOfModule(KwScriptModuleRef module, KwProperListRef& r_names) {
    return ListExportNames(module, kKwScriptDefinitionKindHandler, r_names);
}

KwNameRef KwScriptGetNameOfDefinitionInModule(const KwScriptModule* module,
                                              const KwScriptDefinition* definition) {
    uint32_t index = IndexOfDefinition(module, definition);
    return index < module->definition_name_count ? module->definition_names[index] : kKwEmptyName;
}

KwNameRef KwScriptGetNameOfParameterOfHandlerInModule(const KwScriptModule* module,
                                                      const KwScriptDefinition* handler, uindex_t index) {
    uint32_t type = TypeOfHandler(handler);
    if (type >= module->type_count)
        return kKwEmptyName;
    const KwScriptType* entry = module->types[type];
    if (entry->kind != kKwScriptTypeKindHandler && entry->kind != kKwScriptTypeKindForeignHandler)
        return kKwEmptyName;
    auto* signature = reinterpret_cast<const KwScriptHandlerType*>(entry);
    return index < signature->parameter_name_count ? signature->parameter_names[index] : kKwEmptyName;
}

KwNameRef KwScriptGetNameOfRegisterOfHandlerInModule(const KwScriptModule* module,
                                                     const KwScriptHandlerDefinition* handler,
                                                     uindex_t register_index) {
    KwTypeInfoRef signature = KwScriptHandlerTypeInfoOfTypeInModule(module, handler->type);
    uindex_t parameter_count = signature != nullptr ? KwHandlerTypeInfoGetParameterCount(signature) : 0;
    if (register_index < parameter_count)
        return KwScriptGetNameOfParameterOfHandlerInModule(module, &handler->base, register_index);
    uindex_t local = register_index - parameter_count;
    return local < handler->local_name_count ? handler->local_names[local] : kKwEmptyName;
}

const char* KwScriptDefinitionKindWord(uint32_t kind) {
    static const char* const kWords[] = {"unknown", "external", "type",  "constant", "variable", "handler",
                                         "handler", "property", "event", "syntax",   "group"};
    return kind < sizeof kWords / sizeof kWords[0] ? kWords[kind] : "unknown";
}

KwScriptImportBinding KwScriptResolveDefinitionInModule(KwScriptModule* module,
                                                        KwScriptDefinition* definition) {
    if (definition->kind != kKwScriptDefinitionKindExternal)
        return {module, definition};
    uint32_t import = reinterpret_cast<KwScriptExternalDefinition*>(definition)->index;
    return KwScriptStateOf(module).imports[import];
}

KwTypeInfoRef KwScriptTypeInfoOfTypeInModule(const KwScriptModule* module, uint32_t type) {
    return type < module->type_count ? module->types[type]->typeinfo : nullptr;
}

KwTypeInfoRef KwScriptSignatureOfDefinition(const KwScriptModule* module, const KwScriptDefinition* definition) {
    return KwScriptHandlerTypeInfoOfTypeInModule(module, TypeOfHandler(definition));
}

KwTypeInfoRef KwScriptResolveHandlerTypeInfo(KwTypeInfoRef type) {
    KwTypeInfoRef resolved = KwScriptResolveType(type);
    return resolved != nullptr && KwTypeInfoIsHandler(resolved) ? resolved : nullptr;
}

KwTypeInfoRef KwScriptHandlerTypeInfoOfTypeInModule(const KwScriptModule* module, uint32_t type) {
    return KwScriptResolveHandlerTypeInfo(KwScriptTypeInfoOfTypeInModule(module, type));
}
