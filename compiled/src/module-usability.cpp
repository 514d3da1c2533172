// The usability check: a module's dependencies, imports, type infos and bytecode, made ready in
// that order before anything runs in it.
#include "compiled-bytecode.h"
#include "module-internal.h"

#include <vector>

namespace {

// Imports, dependencies.

bool ImportAccepts(uint32_t expected, uint32_t actual) {
    // The match works in one direction only: an import declared as a handler may be met by a
    // foreign handler, but an import declared as a foreign handler is refused when the target is a
    // plain handler. Every other pair of kinds must be equal.
    return expected == actual ||
           (expected == kKwScriptDefinitionKindHandler && actual == kKwScriptDefinitionKindForeignHandler);
}

// Binds every import of the module from its dependency at the index to the definition it names,
// looking through the dependency's own re-exports of its imports.
bool BindImports(KwScriptModule* module, uint32_t dependency_index, KwScriptModule* dependency) {
    KwNameRef dependency_name = module->dependencies[dependency_index].name;
    for (uint32_t i = 0; i < module->imported_definition_count; i++) {
        const KwScriptImportedDefinition& import = module->imported_definitions[i];
        // One call binds only the imports that come from this dependency. MakeUsable goes through
        // all dependency indexes, so the other imports get their turn in the calls for their own
        // index.
        if (import.module != dependency_index)
            continue;
        KwScriptDefinition* exported;
        if (!KwScriptLookupDefinitionInModule(dependency, import.name, exported))
            return KwErrorThrowGenericWithMessage(
                KwSTR("%{name} not usable - %{dependency}.%{definition} not found"), "name", module->name,
                "dependency", dependency_name, "definition", import.name, nullptr);
        // The kind test below looks at the resolved target and not at the exported definition,
        // because a re-exported import is an external definition in the dependency and its own
        // kind says nothing about what it leads to. Resolving it relies on the dependency's
        // imports being bound, so the dependency must be usable before this runs.
        KwScriptImportBinding target = KwScriptResolveDefinitionInModule(dependency, exported);
        if (!ImportAccepts(import.kind, target.definition->kind))
            return KwErrorThrowGenericWithMessage(
                KwSTR("%{name} not usable - %{dependency}.%{definition} expected to be "
                      "%{expected}, but is %{actual}"),
                "name", module->name, "dependency", dependency_name, "definition", import.name, "expected",
                KwSTR(KwScriptDefinitionKindWord(import.kind)), "actual",
                KwSTR(KwScriptDefinitionKindWord(target.definition->kind)), nullptr);
        // The slot has the import's index, which is how MakeDefinedTypeInfo finds it later.
        // Bindings made before a failure stay in place, and a repeated check overwrites them.
        KwScriptStateOf(module).imports[i] = target;
    }
    return true;
}

bool MakeDependencyUsable(KwScriptModule* module, uint32_t index) {
    KwNameRef name = module->dependencies[index].name;
    KwScriptModule* dependency;
    if (!KwScriptLookupModule(name, dependency))
        return KwErrorThrowGenericWithMessage(
            KwSTR("%{name} not usable - dependent module not found %{dependency}"), "name", module->name,
            "dependency", name, nullptr);
    if (KwScriptIsModuleAWidget(dependency))
        return KwErrorThrowGenericWithMessage(
            KwSTR("%{name} not usable - depends on widget module %{dependency}"), "name", module->name,
            "dependency", name, nullptr);
    // The recursive check comes first because BindImports looks through the dependency's bound
    // imports, and ImportedTypeInfo later reads the type infos the dependency has made.
    if (!KwScriptEnsureModuleIsUsable(dependency) || !BindImports(module, index, dependency))
        return false;
    // The reference aliases the module's own slot, so a new instance is stored there directly. If
    // dependency 0 succeeds and dependency 1 fails, the next check finds the instance of 0 still
    // in its slot and does not create another.
    KwScriptInstance*& instance = KwScriptStateOf(module).dependency_instances[index];
    return instance != nullptr || KwScriptCreateInstanceOfModule(dependency, instance);
}

// Type infos. An entry's type info is made from those of the entries it names, which may come
// later in the table; the entries are visited depth first with an explicit stack, so that a
// malformed table's cycle is refused and a long chain cannot exhaust the native stack.

enum class Mark : uint8_t { Unmade, Active, Made };

// Null covers both an index past the table and a definition of another kind; the cast is valid
// only after both tests. TypeDependencies takes null to mean that there is nothing to wait for,
// while MakeDefinedTypeInfo takes it as a failure.
const KwScriptTypeDefinition* TypeDefinitionNamed(const KwScriptModule* module, uint32_t index) {
    if (index >= module->definition_count || module->definitions[index]->kind != kKwScriptDefinitionKindType)
        return nullptr;
    return reinterpret_cast<const KwScriptTypeDefinition*>(module->definitions[index]);
}

// The entries the entry's type info is made from; false when one lies outside the table.
bool TypeDependencies(const KwScriptModule* module, uint32_t index, std::vector<uint32_t>& r_types) {
    // The caller passes the same vector for every entry, so what the last entry left must go.
    r_types.clear();
    const KwScriptType* entry = module->types[index];
    switch (entry->kind) {
    case kKwScriptTypeKindDefined:
        // An external definition adds nothing here, since its type info comes from another module
        // and not from this table. An index outside the definitions adds nothing either and is
        // refused when MakeDefinedTypeInfo reaches it.
        if (const KwScriptTypeDefinition* definition =
                TypeDefinitionNamed(module, reinterpret_cast<const KwScriptDefinedType*>(entry)->index))
            r_types.push_back(definition->type);
        break;
    case kKwScriptTypeKindOptional:
        r_types.push_back(reinterpret_cast<const KwScriptOptionalType*>(entry)->type);
        break;
    case kKwScriptTypeKindHandler:
    case kKwScriptTypeKindForeignHandler: {
        auto* signature = reinterpret_cast<const KwScriptHandlerType*>(entry);
        for (uint32_t i = 0; i < signature->parameter_count; i++)
            r_types.push_back(signature->parameters[i].type);
        r_types.push_back(signature->return_type);
        break;
    }
    case kKwScriptTypeKindRecord: {
        auto* record = reinterpret_cast<const KwScriptRecordType*>(entry);
        // The base is added unconditionally, so every record must name an entry of the table as
        // its base or the check fails.
        r_types.push_back(record->base_type);
        for (uint32_t i = 0; i < record->field_count; i++)
            r_types.push_back(record->fields[i].type);
        break;
    }
    // Foreign types are made from no other entry. Unknown kinds pass through here too and are
    // refused by MakeTypeInfo.
    default:
        break;
    }
    // This is the bounds check that lets MadeTypeInfo index the table without one. With a
    // type_count of 3, an index of 2 passes and 3 is refused.
    for (uint32_t type : r_types)
        if (type >= module->type_count)
            return false;
    return true;
}

// The index must have passed TypeDependencies. The result is borrowed: the entry keeps its
// reference, and whoever stores the type info elsewhere must retain it.
KwTypeInfoRef MadeTypeInfo(const KwScriptModule* module, uint32_t type) {
    return module->types[type]->typeinfo;
}

// The named type, bound to the target. Remade by a second check, it is the same type bound to the
// same (interned) target; a name bound elsewhere is refused by the binding.
bool CreateBoundNamedType(KwNameRef name, KwTypeInfoRef target, KwTypeInfoRef& r_type) {
    KwTypeInfoRef named;
    if (!KwNamedTypeInfoCreate(name, named))
        return false;
    // A name already bound to this target skips the bind. When binding fails, the reference just
    // created is released, so r_type is written only on success.
    if (KwNamedTypeInfoGetBoundTypeInfo(named) != target && !KwNamedTypeInfoBind(named, target)) {
        KwValueRelease(named);
        return false;
    }
    r_type = named;
    return true;
}

// The name other modules know an exported type definition by: "<module>.<export>".
bool ExportedTypeName(const KwScriptModule* module, uint32_t definition, KwNameRef& r_name,
                      bool& r_exported) {
    // The first export of the definition decides the name if there are several. A false return
    // means that the name could not be made; a definition that is not exported returns true with
    // r_exported false and r_name left unset, so the caller may use and release the name only when
    // r_exported is true.
    for (uint32_t i = 0; i < module->exported_definition_count; i++) {
        const KwScriptExportedDefinition& exported = module->exported_definitions[i];
        if (exported.index != definition)
            continue;
        KwStringRef full_name;
        r_exported = true;
        // For a module "a.b" that exports "T" the name is "a.b.T".
        return KwStringFormat(full_name, "%@.%@", module->name, exported.name) &&
               KwNameCreateAndRelease(full_name, r_name);
    }
    r_exported = false;
    return true;
}

// What an importer of a type definition sees: the type the definition names, or, where its module
// made a named type for it on export, that named type, so that the type is one type everywhere. (A
// type exported under the name of another named type is an alias, which names nothing new: its
// target is the type itself.)
KwTypeInfoRef ImportedTypeInfo(KwScriptImportBinding target) {
    const KwScriptModule* module = target.module;
    for (uint32_t i = 0; i < module->type_count; i++) {
        // The cast comes before the kind is known, so the kind must stay the first test: index may
        // be read only once the entry has proved to be a defined type.
        auto* entry = reinterpret_cast<const KwScriptDefinedType*>(module->types[i]);
        if (entry->base.kind == kKwScriptTypeKindDefined && entry->index < module->definition_count &&
            module->definitions[entry->index] == target.definition && entry->base.typeinfo != nullptr &&
            KwTypeInfoIsNamed(entry->base.typeinfo))
            return entry->base.typeinfo;
    }
    // Reached for aliases and for definitions without a named entry. The result is borrowed on
    // both paths, and MakeDefinedTypeInfo retains it.
    return KwScriptTypeInfoOfTypeInModule(module,
                                          reinterpret_cast<KwScriptTypeDefinition*>(target.definition)->type);
}

bool MakeDefinedTypeInfo(const KwScriptModule* module, uint32_t definition_index, KwTypeInfoRef& r_type) {
    if (definition_index >= module->definition_count)
        return false;
    const KwScriptDefinition* definition = module->definitions[definition_index];
    // External definitions must be handled before TypeDefinitionNamed, which returns null for
    // them.
    if (definition->kind == kKwScriptDefinitionKindExternal) {
        uint32_t import = reinterpret_cast<const KwScriptExternalDefinition*>(definition)->index;
        if (import >= module->imported_definition_count)
            return false;
        KwScriptImportBinding target = KwScriptStateOf(module).imports[import];
        // ImportAccepts only compared the import with its target, so both may be handlers or
        // variables; an entry of the type table needs a type definition.
        if (target.definition == nullptr || target.definition->kind != kKwScriptDefinitionKindType)
            return false;
        KwTypeInfoRef type = ImportedTypeInfo(target);
        if (type == nullptr)
            return false;
        // The table entry will own a reference of its own, which MakeTypeInfos releases when the
        // entry is remade.
        r_type = KwValueRetain(type);
        return true;
    }
    const KwScriptTypeDefinition* type_definition = TypeDefinitionNamed(module, definition_index);
    if (type_definition == nullptr)
        return false;
    KwTypeInfoRef target = MadeTypeInfo(module, type_definition->type);
    KwNameRef name;
    bool exported;
    if (!ExportedTypeName(module, definition_index, name, exported))
        return false;
    // The alias has an empty name because no other module can name the type. KwScriptCopyTypeName
    // steps through such aliases to reach a name fit for a message.
    if (!exported)
        return KwAliasTypeInfoCreate(kKwEmptyName, target, r_type);
    // An exported definition over a record, handler or foreign type becomes a new named type; over
    // an alias, a named type or an optional it is only another name for the same type.
    bool made = KwTypeInfoIsAlias(target) || KwTypeInfoIsNamed(target) || KwTypeInfoIsOptional(target)
                    ? KwAliasTypeInfoCreate(name, target, r_type)
                    : CreateBoundNamedType(name, target, r_type);
    KwValueRelease(name);
    return made;
}

bool MakeForeignTypeInfo(const KwScriptModule* module, KwStringRef binding, KwTypeInfoRef& r_type) {
    // The binding names a function of the program that takes no arguments and returns the type
    // info. A missing symbol and a null result end in the same error.
    auto* function = reinterpret_cast<KwTypeInfoRef (*)()>(KwScriptLookupProgramSymbol(binding));
    KwTypeInfoRef type = function != nullptr ? function() : nullptr;
    if (type == nullptr)
        return KwErrorThrowGenericWithMessage(
            KwSTR("%{name} not usable - unable to resolve foreign type '%{type}'"), "name", module->name,
            "type", binding, nullptr);
    r_type = KwValueRetain(type);
    return true;
}

bool MakeHandlerTypeInfo(const KwScriptModule* module, const KwScriptHandlerType* signature,
                         KwTypeInfoRef& r_type) {
    std::vector<KwHandlerTypeFieldInfo> parameters;
    for (uint32_t i = 0; i < signature->parameter_count; i++) {
        const KwScriptHandlerTypeParameter& parameter = signature->parameters[i];
        // The range must be tested before the cast to KwHandlerTypeFieldMode below.
        if (parameter.mode > kKwScriptHandlerTypeParameterModeInOut)
            return false;
        parameters.push_back({MadeTypeInfo(module, parameter.type), KwHandlerTypeFieldMode(parameter.mode)});
    }
    KwTypeInfoRef return_type = MadeTypeInfo(module, signature->return_type);
    if (signature->base.kind == kKwScriptTypeKindForeignHandler)
        return KwForeignHandlerTypeInfoCreate(parameters.data(), index_t(parameters.size()), return_type,
                                              r_type);
    return KwHandlerTypeInfoCreate(parameters.data(), index_t(parameters.size()), return_type, r_type);
}

bool MakeRecordTypeInfo(const KwScriptModule* module, const KwScriptRecordType* record,
                        KwTypeInfoRef& r_type) {
    std::vector<KwRecordTypeFieldInfo> fields;
    for (uint32_t i = 0; i < record->field_count; i++)
        fields.push_back({record->fields[i].name, MadeTypeInfo(module, record->fields[i].type)});
    return KwRecordTypeInfoCreate(fields.data(), index_t(fields.size()),
                                  MadeTypeInfo(module, record->base_type), r_type);
}

// Every entry the type info is made from is made already.
bool MakeTypeInfo(const KwScriptModule* module, uint32_t index, KwTypeInfoRef& r_type) {
    // Each case leaves r_type holding a reference that the caller takes over. A kind without a
    // case falls out of the switch and fails.
    const KwScriptType* entry = module->types[index];
    switch (entry->kind) {
    case kKwScriptTypeKindDefined:
        return MakeDefinedTypeInfo(module, reinterpret_cast<const KwScriptDefinedType*>(entry)->index,
                                   r_type);
    case kKwScriptTypeKindForeign:
        return MakeForeignTypeInfo(module, reinterpret_cast<const KwScriptForeignType*>(entry)->binding,
                                   r_type);
    case kKwScriptTypeKindOptional:
        return KwOptionalTypeInfoCreate(
            MadeTypeInfo(module, reinterpret_cast<const KwScriptOptionalType*>(entry)->type), r_type);
    case kKwScriptTypeKindHandler:
    case kKwScriptTypeKindForeignHandler:
        return MakeHandlerTypeInfo(module, reinterpret_cast<const KwScriptHandlerType*>(entry), r_type);
    case kKwScriptTypeKindRecord:
        return MakeRecordTypeInfo(module, reinterpret_cast<const KwScriptRecordType*>(entry), r_type);
    }
    return false;
}

// Takes each entry as a root and makes what it depends on first. Say entry 0 is an optional of 2,
// and 2 is a record without fields whose base is 1: the stack grows to 0, 2, 1, then 1, 2 and 0
// are made in that order, and roots 1 and 2 are skipped as made.
bool MakeTypeInfos(KwScriptModule* module) {
    std::vector<Mark> marks(module->type_count, Mark::Unmade);
    std::vector<uint32_t> stack, dependencies;
    for (uint32_t root = 0; root < module->type_count; root++) {
        if (marks[root] == Mark::Made)
            continue;
        stack.push_back(root);
        while (!stack.empty()) {
            uint32_t index = stack.back();
            marks[index] = Mark::Active;
            if (!TypeDependencies(module, index, dependencies))
                return false;
            uint32_t unmade = kKwScriptNone;
            // Only the first unmade dependency is pushed. The entry stays on the stack and is
            // examined again when that one is made, which finds the next, until none is left.
            for (uint32_t dependency : dependencies)
                if (marks[dependency] != Mark::Made) {
                    unmade = dependency;
                    break;
                }
            if (unmade != kKwScriptNone) {
                // Active entries are exactly those on the stack, so meeting one closes a cycle. If
                // 0 is an optional of 1 and 1 an optional of 0, entry 1 finds 0 active. An entry
                // that names itself is caught too, as it is marked before its dependencies are
                // looked at.
                if (marks[unmade] == Mark::Active) // a type made from itself
                    return false;
                stack.push_back(unmade);
                continue;
            }
            KwTypeInfoRef type;
            if (!MakeTypeInfo(module, index, type))
                return false;
            // A check repeated after a failure meets the type infos of the earlier attempt. The
            // old one is released only after its replacement has been made, so a failure in
            // MakeTypeInfo leaves the entry as it was.
            KwValueRelease(module->types[index]->typeinfo);
            module->types[index]->typeinfo = type;
            marks[index] = Mark::Made;
            stack.pop_back();
        }
    }
    return true;
}

bool MakeUsable(KwScriptModule* module) {
    for (uint32_t i = 0; i < module->dependency_count; i++)
        if (!MakeDependencyUsable(module, i))
            return false;
    // Type infos wait until all dependencies are done because an entry may stand for an imported
    // type, which needs its binding and the exporter's type info.
    return MakeTypeInfos(module) && KwScriptValidateModule(module);
}

} // namespace

extern "C" bool KwScriptEnsureModuleIsUsable(KwScriptModuleRef module) {
    KwScriptModuleState& state = KwScriptStateOf(module);
    // Once set, the flag makes later calls return at once, so a dependency shared by several
    // modules is checked only once.
    if ((state.flags & kKwScriptModuleFlagUsable) != 0)
        return true;
    // The flag is set only while this module's own check is running further up the call stack. If
    // A depends on B and B on A, checking A checks B, which comes back to A here and fails.
    if ((state.flags & kKwScriptModuleFlagCheckInProgress) != 0)
        return KwErrorThrowGeneric(KwSTR("cyclic module dependency"));
    state.flags |= kKwScriptModuleFlagCheckInProgress;
    bool usable = MakeUsable(module);
    // Cleared on failure as well; otherwise a later attempt would be reported as a cycle instead
    // of being tried again.
    state.flags &= ~kKwScriptModuleFlagCheckInProgress;
    if (usable)
        state.flags |= kKwScriptModuleFlagUsable;
    return usable;
}
