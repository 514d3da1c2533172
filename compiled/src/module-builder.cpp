// The module builder: the module, its dependencies, definitions, types, constants and syntax.
#include "builder-internal.h"

#include <new>

// The record's references and arrays are freed through its pickle description. The names of a type
// still being built are not in the record yet, so clearOpenType releases them separately. The
// group, list and array vectors hold only indices and need no release.
__KwScriptModuleBuilder::~__KwScriptModuleBuilder() {
    clearOpenType();
    KwPickleRelease(&kKwScriptModulePickleInfo, &record);
}

// Drops the parameters or fields gathered since the type was begun and marks no type as open. It
// releases only the names still held in the vectors: after a successful MoveToArray the vectors
// are empty, so names that now belong to the record are not released twice.
void __KwScriptModuleBuilder::clearOpenType() {
    for (KwNameRef name : parameter_names)
        KwValueRelease(name);
    for (const KwScriptRecordTypeField& field : fields)
        KwValueRelease(field.name);
    type_kind = KwScriptBuilderTypeKind::None;
    parameters.clear();
    parameter_names.clear();
    fields.clear();
}

namespace {

using Builder = KwScriptModuleBuilderRef;

bool IsDefinition(Builder builder, uint32_t index) { return index < builder->record.definition_count; }

bool IsType(Builder builder, uint32_t index) { return index < builder->record.type_count; }

// The slot's contents seen as a T, with no check of the kind. The result is null for a definition
// that is declared but not yet defined, so a caller scanning the table must test for null and then
// for the kind before it reads T's own fields.
template <typename T> T* DefinitionAt(Builder builder, uint32_t index) {
    return reinterpret_cast<T*>(builder->record.definitions[index]);
}

// A new type entry of the record type T, its kind set.
template <typename T> bool NewType(Builder builder, KwScriptTypeKind kind, T*& r_type, uint32_t& r_index) {
    // T must begin with its base type record, because the table stores a pointer to that base and
    // As later casts it back to T. The entry is deleted here only while the table does not own it;
    // once appended, it is freed with the record. r_type and r_index are set on success alone.
    T* type;
    if (!KwMemoryNew(type))
        return KwScriptBuilderFail(builder);
    type->base.kind = kind;
    if (!KwScriptBuilderAppend(builder->record.types, builder->record.type_count, &type->base)) {
        KwMemoryDelete(type);
        return KwScriptBuilderFail(builder);
    }
    r_type = type;
    r_index = builder->record.type_count - 1;
    return true;
}

// The index of the first type entry the test accepts, or none.
template <typename Accepts> uint32_t FindType(Builder builder, Accepts accepts) {
    // A linear search from the first entry. The callers look here before they make a type, so that
    // asking for the same type twice gives the same index. This is also why nested types can be
    // compared by index alone.
    for (uint32_t i = 0; i < builder->record.type_count; i++)
        if (accepts(*builder->record.types[i]))
            return i;
    return kKwScriptNone;
}

template <typename T> const T& As(const KwScriptType& type) { return reinterpret_cast<const T&>(type); }

// Reserves a definition index before the definition's contents are known, so that other
// definitions can refer to it. Three arrays grow together here, the definitions, their names and
// the declared kinds, and one index must mean the same definition in all three.
bool Declare(Builder builder, KwScriptDefinitionKind kind, uint32_t& r_index) {
    KwScriptModule& record = builder->record;
    // The null entry marks the slot as declared only. Define refuses a slot that is not null, and
    // KwScriptEndModule refuses a module that still has a null one.
    if (!KwScriptBuilderAppend<KwScriptDefinition*>(record.definitions, record.definition_count, nullptr))
        return KwScriptBuilderFail(builder);
    // The empty name holds the place until Define releases it and puts the real name there.
    if (!KwScriptBuilderAppend(record.definition_names, record.definition_name_count,
                               KwValueRetain(kKwEmptyName))) {
        KwValueRelease(kKwEmptyName);
        return KwScriptBuilderFail(builder);
    }
    builder->declared_kinds.push_back(kind);
    r_index = record.definition_count - 1;
    return true;
}

// T must start with the common definition header, since the memory is allocated with T's size but
// handed back as a header pointer and cast.
template <typename T>
bool Define(Builder builder, uint32_t index, KwNameRef name, KwScriptDefinitionKind kind, T*& r_definition) {
    KwScriptDefinition* definition;
    if (!KwScriptBuilderDefine(builder, index, name, kind, sizeof(T), definition))
        return false;
    r_definition = reinterpret_cast<T*>(definition);
    return true;
}

// A definition with one index field: the type of a type definition, variable or event, the
// constant of a constant definition.
template <typename T> void DefineWithIndex(Builder builder, uint32_t index, KwNameRef name,
                                           KwScriptDefinitionKind kind, uint32_t value, uint32_t limit,
                                           uint32_t T::*field) {
    // The limit is exclusive: with three types, 0 to 2 are accepted and 3 fails. The check comes
    // before Define, so a bad value leaves the slot undefined.
    if (value >= limit) {
        KwScriptBuilderFail(builder);
        return;
    }
    T* definition;
    if (Define(builder, index, name, kind, definition))
        definition->*field = value;
}

// Arguments go to the last method begun in the open syntax. A method has no end call of its own:
// it stops receiving arguments when the next method begins or the syntax ends. An argument that
// comes before the first method fails the builder.
bool AppendMethodArgument(Builder builder, uint32_t value) {
    if (builder->syntax == kKwScriptNone)
        return KwScriptBuilderFail(builder);
    auto* syntax = DefinitionAt<KwScriptSyntaxDefinition>(builder, builder->syntax);
    if (syntax->method_count == 0)
        return KwScriptBuilderFail(builder);
    KwScriptSyntaxMethod& method = syntax->methods[syntax->method_count - 1];
    // The failure call runs only when the append fails, and its result is then the function's.
    return KwScriptBuilderAppend(method.arguments, method.argument_count, value) ||
           KwScriptBuilderFail(builder);
}

// Compares modes and types in order. Parameter names are left out, so two handler types that
// differ only in their names count as the same type.
bool SameParameters(const KwScriptHandlerType& type,
                    const std::vector<KwScriptHandlerTypeParameter>& parameters) {
    if (type.parameter_count != parameters.size())
        return false;
    for (uint32_t i = 0; i < type.parameter_count; i++)
        if (type.parameters[i].mode != parameters[i].mode || type.parameters[i].type != parameters[i].type)
            return false;
    return true;
}

// Unlike handler parameters, record fields must agree in name as well as in type, and in the same
// order.
bool SameFields(const KwScriptRecordType& type, const std::vector<KwScriptRecordTypeField>& fields) {
    if (type.field_count != fields.size())
        return false;
    for (uint32_t i = 0; i < type.field_count; i++)
        if (!KwNameIsEqualTo(type.fields[i].name, fields[i].name) || type.fields[i].type != fields[i].type)
            return false;
    return true;
}

// Moves a vector into a new counted array of the record.
template <typename T> bool MoveToArray(std::vector<T>& elements, T*& r_array, uint32_t& r_count) {
    // The elements are copied as they are, with no retain, and the vector is then cleared with no
    // release, so any name references pass to the record. On failure the vector is left whole and
    // its owner still has to release what it holds.
    if (!KwMemoryNewArray(uindex_t(elements.size()), r_array))
        return false;
    for (size_t i = 0; i < elements.size(); i++)
        r_array[i] = elements[i];
    r_count = uint32_t(elements.size());
    elements.clear();
    return true;
}

} // namespace

// The kind that a use of the definition should see. A slot not yet defined answers with the kind
// given at its declaration, which makes references ahead possible, and an external one answers
// with the kind of what it imports. The index must be a declared one, as it is not checked here.
uint32_t KwScriptBuilderKindOfDefinition(Builder builder, uint32_t index) {
    const KwScriptDefinition* definition = builder->record.definitions[index];
    if (definition == nullptr)
        return builder->declared_kinds[index];
    if (definition->kind != kKwScriptDefinitionKindExternal)
        return definition->kind;
    uint32_t import = reinterpret_cast<const KwScriptExternalDefinition*>(definition)->index;
    return builder->record.imported_definitions[import].kind;
}

// Fills a declared slot exactly once: an undeclared index, a slot already filled or a null name
// fails the builder. On success the record owns the new memory, and the caller has only to fill in
// the fields that follow the header.
bool KwScriptBuilderDefine(Builder builder, uint32_t index, KwNameRef name, KwScriptDefinitionKind kind,
                           size_t size, KwScriptDefinition*& r_definition) {
    if (!IsDefinition(builder, index) || builder->record.definitions[index] != nullptr || name == nullptr)
        return KwScriptBuilderFail(builder);
    void* definition;
    if (!KwMemoryNew(size, definition))
        return KwScriptBuilderFail(builder);
    // Only the kind is set here. The syntax functions later append to the methods array without
    // first setting it or its count, so they depend on the allocation being zeroed.
    r_definition = static_cast<KwScriptDefinition*>(definition);
    r_definition->kind = kind;
    builder->record.definitions[index] = r_definition;
    KwValueRelease(builder->record.definition_names[index]);
    builder->record.definition_names[index] = KwValueRetain(name);
    return true;
}

// Equal values share one constant, so the index returned may be that of an earlier value. The
// table takes its own reference only when it adds an entry; the caller's reference stays with the
// caller in every case.
bool KwScriptBuilderAddConstant(Builder builder, KwValueRef value, uint32_t& r_index) {
    KwScriptModule& record = builder->record;
    for (uint32_t i = 0; i < record.value_count; i++)
        if (KwValueIsEqualTo(record.values[i], value)) {
            r_index = i;
            return true;
        }
    if (!KwScriptBuilderAppend(record.values, record.value_count, KwValueRetain(value))) {
        KwValueRelease(value);
        return KwScriptBuilderFail(builder);
    }
    r_index = record.value_count - 1;
    return true;
}

// Module.

extern "C" void KwScriptBeginModule(KwScriptModuleKind kind, KwNameRef name, Builder& r_builder) {
    // If the allocation fails, r_builder is null. A bad kind or a null name still gives a builder,
    // already failed, which the caller must end like any other so that it is deleted.
    r_builder = new (std::nothrow) __KwScriptModuleBuilder;
    if (r_builder == nullptr)
        return;
    if (kind > kKwScriptModuleKindWidget || name == nullptr) {
        KwScriptBuilderFail(r_builder);
        return;
    }
    r_builder->record.module_kind = kind;
    r_builder->record.name = KwValueRetain(name);
}

// Each begun construct needs its end call before the module can be written: handler, syntax,
// definition group, type, list constant and array constant.
static bool NothingIsOpen(Builder builder) {
    return builder->handler == kKwScriptNone && builder->syntax == kKwScriptNone && !builder->group_open &&
           builder->type_kind == KwScriptBuilderTypeKind::None && !builder->list_open && !builder->array_open;
}

// Catches an index that was declared, and perhaps referred to, but never defined.
static bool EveryDefinitionIsDefined(Builder builder) {
    for (uint32_t i = 0; i < builder->record.definition_count; i++)
        if (builder->record.definitions[i] == nullptr)
            return false;
    return true;
}

// Checks the module, writes the four header bytes and then the pickled record. The builder is
// deleted whatever the outcome, so it must not be used again after this call.
extern "C" bool KwScriptEndModule(Builder builder, KwStreamRef stream) {
    static const uint8_t kHeader[4] = {'O', 'V', 1, 0};
    // The order matters: the checks on the builder come before the first write, so a module they
    // refuse puts nothing in the stream. Only a write that itself fails can leave part of a module
    // there.
    bool written = KwScriptBuilderIsValid(builder) && NothingIsOpen(builder) &&
                   EveryDefinitionIsDefined(builder) && KwStreamWrite(stream, kHeader, sizeof kHeader) &&
                   KwPickleWrite(stream, &kKwScriptModulePickleInfo, &builder->record);
    delete builder;
    return written;
}

// Adding a name already present returns the index of its first entry. The output is set to 0 at
// the start, so a failed call also gives 0, which can be a real index too; failure shows in the
// builder's state and finally in the result of KwScriptEndModule.
extern "C" void KwScriptAddDependencyToModule(Builder builder, KwNameRef name, uindex_t& r_index) {
    r_index = 0;
    if (!KwScriptBuilderIsValid(builder))
        return;
    KwScriptModule& record = builder->record;
    for (uint32_t i = 0; i < record.dependency_count; i++)
        if (KwNameIsEqualTo(record.dependencies[i].name, name)) {
            r_index = i;
            return;
        }
    if (name == nullptr ||
        !KwScriptBuilderAppend(record.dependencies, record.dependency_count, {KwValueRetain(name), 0})) {
        KwValueRelease(name);
        KwScriptBuilderFail(builder);
        return;
    }
    r_index = record.dependency_count - 1;
}

// Sets the builder's current position, kept as an index into the record's source files together
// with the line. A file is added to that table the first time it is seen.
extern "C" void KwScriptEmitPositionInModule(Builder builder, KwNameRef file, uindex_t line) {
    if (!KwScriptBuilderIsValid(builder))
        return;
    KwScriptModule& record = builder->record;
    uint32_t index = 0;
    // Files are matched by pointer, not by their text. A null file never matches, because the test
    // below keeps null out of the table.
    while (index < record.source_file_count && record.source_files[index] != file)
        index++;
    if (index == record.source_file_count &&
        (file == nullptr ||
         !KwScriptBuilderAppend(record.source_files, record.source_file_count, KwValueRetain(file)))) {
        KwValueRelease(file);
        KwScriptBuilderFail(builder);
        return;
    }
    builder->file = index;
    builder->line = line;
}

// Definitions.

extern "C" void KwScriptDeclareDefinitionInModule(Builder builder, KwScriptDefinitionKind kind,
                                                  uindex_t& r_index) {
    r_index = 0;
    if (KwScriptBuilderIsValid(builder))
        Declare(builder, kind, r_index);
}

extern "C" void KwScriptImportDefinitionInModule(Builder builder, uindex_t dependency,
                                                 KwScriptDefinitionKind kind, KwNameRef name,
                                                 uindex_t& r_index) {
    r_index = 0;
    if (!KwScriptBuilderIsValid(builder))
        return;
    KwScriptModule& record = builder->record;
    // An import must name the real kind of its target, so the external kind itself is refused, as
    // is anything past the last kind.
    if (dependency >= record.dependency_count || name == nullptr || kind <= kKwScriptDefinitionKindExternal ||
        kind > kKwScriptDefinitionKindDefinitionGroup) {
        KwScriptBuilderFail(builder);
        return;
    }
    // The same dependency, kind and name give back the existing definition. Slots that are only
    // declared are null and are skipped, and only external ones have an import index to follow.
    for (uint32_t i = 0; i < record.definition_count; i++) {
        auto* external = DefinitionAt<KwScriptExternalDefinition>(builder, i);
        if (external == nullptr || external->base.kind != kKwScriptDefinitionKindExternal)
            continue;
        const KwScriptImportedDefinition& import = record.imported_definitions[external->index];
        if (import.module == dependency && import.kind == kind && KwNameIsEqualTo(import.name, name)) {
            r_index = i;
            return;
        }
    }
    if (!KwScriptBuilderAppend(record.imported_definitions, record.imported_definition_count,
                               {dependency, kind, KwValueRetain(name)})) {
        KwValueRelease(name);
        KwScriptBuilderFail(builder);
        return;
    }
    uint32_t index;
    KwScriptExternalDefinition* external;
    // Declare is given the target's kind while Define stores the external kind.
    // KwScriptBuilderKindOfDefinition follows the index set below to get back to the real kind.
    if (Declare(builder, kind, index) &&
        Define(builder, index, name, kKwScriptDefinitionKindExternal, external)) {
        // The import was appended just above, so it is the last one: as the third import it has
        // index 2.
        external->index = record.imported_definition_count - 1;
        r_index = index;
    }
}

extern "C" void KwScriptDefineTypeInModule(Builder builder, uindex_t index, KwNameRef name, uindex_t type) {
    if (KwScriptBuilderIsValid(builder))
        DefineWithIndex(builder, index, name, kKwScriptDefinitionKindType, type, builder->record.type_count,
                        &KwScriptTypeDefinition::type);
}

extern "C" void KwScriptDefineConstantInModule(Builder builder, uindex_t index, KwNameRef name,
                                               uindex_t constant) {
    if (KwScriptBuilderIsValid(builder))
        DefineWithIndex(builder, index, name, kKwScriptDefinitionKindConstant, constant,
                        builder->record.value_count, &KwScriptConstantDefinition::value);
}

extern "C" void KwScriptDefineVariableInModule(Builder builder, uindex_t index, KwNameRef name,
                                               uindex_t type) {
    if (KwScriptBuilderIsValid(builder))
        DefineWithIndex(builder, index, name, kKwScriptDefinitionKindVariable, type,
                        builder->record.type_count, &KwScriptVariableDefinition::type);
}

extern "C" void KwScriptDefineEventInModule(Builder builder, uindex_t index, KwNameRef name, uindex_t type) {
    if (KwScriptBuilderIsValid(builder))
        DefineWithIndex(builder, index, name, kKwScriptDefinitionKindEvent, type, builder->record.type_count,
                        &KwScriptEventDefinition::type);
}

// The type and the binding are checked before the slot is filled. The handler then keeps its own
// reference to the binding.
extern "C" void KwScriptDefineForeignHandlerInModule(Builder builder, uindex_t index, KwNameRef name,
                                                     uindex_t type, KwStringRef binding) {
    if (!KwScriptBuilderIsValid(builder) ||
        KwScriptBuilderRefuses(builder, !IsType(builder, type) || binding == nullptr))
        return;
    KwScriptForeignHandlerDefinition* handler;
    if (!Define(builder, index, name, kKwScriptDefinitionKindForeignHandler, handler))
        return;
    handler->type = type;
    handler->binding = KwValueRetain(binding);
}

extern "C" void KwScriptDefinePropertyInModule(Builder builder, uindex_t index, KwNameRef name,
                                               uindex_t getter, uindex_t setter) {
    if (!KwScriptBuilderIsValid(builder))
        return;
    // Stored plus one: none (all bits set) becomes 0.
    for (uindex_t accessor : {getter, setter})
        if (accessor != kKwScriptNoDefinition && !IsDefinition(builder, accessor)) {
            KwScriptBuilderFail(builder);
            return;
        }
    KwScriptPropertyDefinition* property;
    if (!Define(builder, index, name, kKwScriptDefinitionKindProperty, property))
        return;
    // A getter with index 4 and no setter are stored as 5 and 0.
    property->getter = getter + 1;
    property->setter = setter + 1;
}

// The definition must already be defined, not just declared, because the export takes the name
// that Define put in the name table.
extern "C" void KwScriptExportDefinitionInModule(Builder builder, uindex_t index) {
    if (!KwScriptBuilderIsValid(builder))
        return;
    KwScriptModule& record = builder->record;
    if (!IsDefinition(builder, index) || record.definitions[index] == nullptr) {
        KwScriptBuilderFail(builder);
        return;
    }
    KwNameRef name = record.definition_names[index];
    if (!KwScriptBuilderAppend(record.exported_definitions, record.exported_definition_count,
                               {KwValueRetain(name), index})) {
        KwValueRelease(name);
        KwScriptBuilderFail(builder);
        return;
    }
    uindex_t type;
    // An exported type definition also gets a type entry that refers to it, unless it has one. The
    // entry's index is not needed here and is dropped.
    if (record.definitions[index]->kind == kKwScriptDefinitionKindType)
        KwScriptAddDefinedTypeToModule(builder, index, type);
}

extern "C" void KwScriptBeginDefinitionGroupInModule(Builder builder) {
    if (!KwScriptBuilderIsValid(builder) || KwScriptBuilderRefuses(builder, builder->group_open))
        return;
    builder->group_open = true;
    builder->group.clear();
}

extern "C" void KwScriptAddDefinitionToGroupInModule(Builder builder, uindex_t index) {
    if (!KwScriptBuilderIsValid(builder) ||
        KwScriptBuilderRefuses(builder, !builder->group_open || !IsDefinition(builder, index)))
        return;
    // A handler added twice is kept once, at its first position.
    for (uint32_t member : builder->group)
        if (member == index)
            return;
    builder->group.push_back(index);
}

extern "C" void KwScriptEndDefinitionGroupInModule(Builder builder, uindex_t& r_index) {
    r_index = 0;
    if (!KwScriptBuilderIsValid(builder) || KwScriptBuilderRefuses(builder, !builder->group_open))
        return;
    builder->group_open = false;
    // An existing group is reused only when it has the same members in the same order: a group of
    // 3 then 5 does not match one of 5 then 3.
    for (uint32_t i = 0; i < builder->record.definition_count; i++) {
        auto* group = DefinitionAt<KwScriptDefinitionGroupDefinition>(builder, i);
        if (group != nullptr && group->base.kind == kKwScriptDefinitionKindDefinitionGroup &&
            std::vector<uint32_t>(group->handlers, group->handlers + group->handler_count) ==
                builder->group) {
            r_index = i;
            return;
        }
    }
    uint32_t index;
    KwScriptDefinitionGroupDefinition* group;
    // A group is declared and defined in one step under the empty name, since it is the builder
    // that makes the index and not the caller.
    if (!Declare(builder, kKwScriptDefinitionKindDefinitionGroup, index) ||
        !Define(builder, index, kKwEmptyName, kKwScriptDefinitionKindDefinitionGroup, group))
        return;
    if (!MoveToArray(builder->group, group->handlers, group->handler_count)) {
        KwScriptBuilderFail(builder);
        return;
    }
    r_index = index;
}

// Types.

extern "C" void KwScriptAddDefinedTypeToModule(Builder builder, uindex_t definition, uindex_t& r_type) {
    r_type = 0;
    if (!KwScriptBuilderIsValid(builder) ||
        KwScriptBuilderRefuses(builder, !IsDefinition(builder, definition)))
        return;
    // The definition may still be undefined here, so a type can be mentioned before its contents
    // are known, even from within those contents.
    uint32_t found = FindType(builder, [definition](const KwScriptType& type) {
        return type.kind == kKwScriptTypeKindDefined && As<KwScriptDefinedType>(type).index == definition;
    });
    KwScriptDefinedType* type;
    if (found != kKwScriptNone)
        r_type = found;
    else if (NewType(builder, kKwScriptTypeKindDefined, type, r_type))
        type->index = definition;
}

extern "C" void KwScriptAddForeignTypeToModule(Builder builder, KwStringRef binding, uindex_t& r_type) {
    r_type = 0;
    if (!KwScriptBuilderIsValid(builder) || KwScriptBuilderRefuses(builder, binding == nullptr))
        return;
    // Bindings are compared exactly, so two that differ only in case make two types.
    uint32_t found = FindType(builder, [binding](const KwScriptType& type) {
        return type.kind == kKwScriptTypeKindForeign &&
               KwStringIsEqualTo(As<KwScriptForeignType>(type).binding, binding, kKwStringOptionExact);
    });
    KwScriptForeignType* type;
    if (found != kKwScriptNone)
        r_type = found;
    else if (NewType(builder, kKwScriptTypeKindForeign, type, r_type))
        type->binding = KwValueRetain(binding);
}

extern "C" void KwScriptAddOptionalTypeToModule(Builder builder, uindex_t base, uindex_t& r_type) {
    r_type = 0;
    if (!KwScriptBuilderIsValid(builder) || KwScriptBuilderRefuses(builder, !IsType(builder, base)))
        return;
    // Comparing the base by index is enough because equal types share an entry. An optional type
    // may itself be the base, which gives a further entry.
    uint32_t found = FindType(builder, [base](const KwScriptType& type) {
        return type.kind == kKwScriptTypeKindOptional && As<KwScriptOptionalType>(type).type == base;
    });
    KwScriptOptionalType* type;
    if (found != kKwScriptNone)
        r_type = found;
    else if (NewType(builder, kKwScriptTypeKindOptional, type, r_type))
        type->type = base;
}

// One type can be open at a time, so a type needed inside another must be finished first and used
// by its index. The target is the return type of a handler type or the base type of a record type,
// and it must already exist.
static void BeginType(Builder builder, KwScriptBuilderTypeKind kind, uint32_t target) {
    if (!KwScriptBuilderIsValid(builder) ||
        KwScriptBuilderRefuses(builder, builder->type_kind != KwScriptBuilderTypeKind::None ||
                                            !IsType(builder, target)))
        return;
    builder->type_kind = kind;
    builder->type_target = target;
}

extern "C" void KwScriptBeginHandlerTypeInModule(Builder builder, uindex_t return_type) {
    BeginType(builder, KwScriptBuilderTypeKind::Handler, return_type);
}

extern "C" void KwScriptBeginForeignHandlerTypeInModule(Builder builder, uindex_t return_type) {
    BeginType(builder, KwScriptBuilderTypeKind::ForeignHandler, return_type);
}

// Serves both handler and foreign handler types; an open record type is refused. Types and names
// are kept in two vectors of equal length, so the mode and type at one position belong to the name
// at the same position.
extern "C" void KwScriptAddParameterToHandlerTypeInModule(Builder builder,
                                                          KwScriptHandlerTypeParameterMode mode,
                                                          uindex_t type, KwNameRef name) {
    if (!KwScriptBuilderIsValid(builder) ||
        KwScriptBuilderRefuses(builder, (builder->type_kind != KwScriptBuilderTypeKind::Handler &&
                                         builder->type_kind != KwScriptBuilderTypeKind::ForeignHandler) ||
                                            mode > kKwScriptHandlerTypeParameterModeInOut ||
                                            !IsType(builder, type) || name == nullptr))
        return;
    builder->parameters.push_back({mode, type});
    builder->parameter_names.push_back(KwValueRetain(name));
}

extern "C" void KwScriptEndHandlerTypeInModule(Builder builder, uindex_t& r_type) {
    r_type = 0;
    if (!KwScriptBuilderIsValid(builder))
        return;
    KwScriptBuilderTypeKind open = builder->type_kind;
    if (open != KwScriptBuilderTypeKind::Handler && open != KwScriptBuilderTypeKind::ForeignHandler) {
        KwScriptBuilderFail(builder);
        return;
    }
    KwScriptTypeKind kind =
        open == KwScriptBuilderTypeKind::Handler ? kKwScriptTypeKindHandler : kKwScriptTypeKindForeignHandler;
    // The kind is part of the match, so a handler type and a foreign handler type with the same
    // signature stay apart. When an entry is found, it keeps the parameter names it was first made
    // with and the new ones are dropped.
    uint32_t found = FindType(builder, [builder, kind](const KwScriptType& type) {
        return type.kind == kind && As<KwScriptHandlerType>(type).return_type == builder->type_target &&
               SameParameters(As<KwScriptHandlerType>(type), builder->parameters);
    });
    KwScriptHandlerType* type;
    if (found != kKwScriptNone) {
        r_type = found;
    } else if (NewType(builder, kind, type, r_type)) {
        type->return_type = builder->type_target;
        if (!MoveToArray(builder->parameters, type->parameters, type->parameter_count) ||
            !MoveToArray(builder->parameter_names, type->parameter_names, type->parameter_name_count))
            KwScriptBuilderFail(builder);
    }
    // Needed on every path: it releases the names when an existing type was reused or a step
    // failed, and after a successful move it only resets the state so that another type can begin.
    builder->clearOpenType();
}

extern "C" void KwScriptBeginRecordTypeInModule(Builder builder, uindex_t base_type) {
    BeginType(builder, KwScriptBuilderTypeKind::Record, base_type);
}

extern "C" void KwScriptAddFieldToRecordTypeInModule(Builder builder, KwNameRef name, uindex_t type) {
    if (!KwScriptBuilderIsValid(builder) ||
        KwScriptBuilderRefuses(builder, builder->type_kind != KwScriptBuilderTypeKind::Record ||
                                            !IsType(builder, type) || name == nullptr))
        return;
    // The open type holds this name reference until the end call moves it to the record or
    // clearOpenType releases it.
    builder->fields.push_back({KwValueRetain(name), type});
}

extern "C" void KwScriptEndRecordTypeInModule(Builder builder, uindex_t& r_type) {
    r_type = 0;
    if (!KwScriptBuilderIsValid(builder) ||
        KwScriptBuilderRefuses(builder, builder->type_kind != KwScriptBuilderTypeKind::Record))
        return;
    // The base type takes part in the match, so the same fields over another base make a new type.
    uint32_t found = FindType(builder, [builder](const KwScriptType& type) {
        return type.kind == kKwScriptTypeKindRecord &&
               As<KwScriptRecordType>(type).base_type == builder->type_target &&
               SameFields(As<KwScriptRecordType>(type), builder->fields);
    });
    KwScriptRecordType* type;
    if (found != kKwScriptNone) {
        r_type = found;
    } else if (NewType(builder, kKwScriptTypeKindRecord, type, r_type)) {
        type->base_type = builder->type_target;
        if (!MoveToArray(builder->fields, type->fields, type->field_count))
            KwScriptBuilderFail(builder);
    }
    builder->clearOpenType();
}

// Constants.

extern "C" void KwScriptAddConstantToModule(Builder builder, KwValueRef value, uindex_t& r_index) {
    r_index = 0;
    if (!KwScriptBuilderIsValid(builder) || KwScriptBuilderRefuses(builder, value == nullptr))
        return;
    KwScriptBuilderAddConstant(builder, value, r_index);
}

// Only one list can be open, so a list within a list is built inner first: end the inner one, then
// add its constant index to the outer one.
extern "C" void KwScriptBeginListConstantInModule(Builder builder) {
    if (!KwScriptBuilderIsValid(builder) || KwScriptBuilderRefuses(builder, builder->list_open))
        return;
    builder->list_open = true;
    builder->list_elements.clear();
}

// Elements are given as indices of constants already added, not as values.
extern "C" void KwScriptAddElementToListConstantInModule(Builder builder, uindex_t constant) {
    if (!KwScriptBuilderIsValid(builder) ||
        KwScriptBuilderRefuses(builder, !builder->list_open || constant >= builder->record.value_count))
        return;
    builder->list_elements.push_back(constant);
}

extern "C" void KwScriptEndListConstantInModule(Builder builder, uindex_t& r_index) {
    r_index = 0;
    if (!KwScriptBuilderIsValid(builder) || KwScriptBuilderRefuses(builder, !builder->list_open))
        return;
    builder->list_open = false;
    std::vector<KwValueRef> elements;
    // These pointers are borrowed from the constant table, which keeps the values alive while the
    // list is made.
    for (uint32_t constant : builder->list_elements)
        elements.push_back(builder->record.values[constant]);
    KwProperListRef list;
    if (!KwProperListCreate(elements.data(), uindex_t(elements.size()), list)) {
        KwScriptBuilderFail(builder);
        return;
    }
    KwScriptBuilderAddConstant(builder, list, r_index);
    // Drops the reference from the list's creation. If an equal list was already a constant, the
    // table took none of its own and the new list is not kept.
    KwValueRelease(list);
}

extern "C" void KwScriptBeginArrayConstantInModule(Builder builder) {
    if (!KwScriptBuilderIsValid(builder) || KwScriptBuilderRefuses(builder, builder->array_open))
        return;
    builder->array_open = true;
    builder->array_elements.clear();
}

extern "C" void KwScriptAddElementToArrayConstantInModule(Builder builder, uindex_t key, uindex_t value) {
    if (!KwScriptBuilderIsValid(builder))
        return;
    const KwScriptModule& record = builder->record;
    if (!builder->array_open || key >= record.value_count || value >= record.value_count) {
        KwScriptBuilderFail(builder);
        return;
    }
    // The kind is checked as the pair is added, because CreateArrayConstant later casts any key
    // that is not a name to a string.
    KwValueTypeCode key_kind = KwValueGetTypeCode(record.values[key]);
    if (key_kind != kKwValueTypeCodeString && key_kind != kKwValueTypeCodeName) {
        KwScriptBuilderFail(builder);
        return;
    }
    // A pair takes two places, key then value: adding the pairs 4, 7 and 2, 9 leaves 4, 7, 2, 9.
    // Keeping them together is what lets CreateArrayConstant step by two.
    builder->array_elements.push_back(key);
    builder->array_elements.push_back(value);
}

// The array of the open constant's pairs, its keys made names (compared caselessly).
static bool CreateArrayConstant(Builder builder, KwArrayRef& r_array) {
    KwArrayRef array;
    if (!KwArrayCreateMutable(array))
        return false;
    const std::vector<uint32_t>& pairs = builder->array_elements;
    for (size_t i = 0; i < pairs.size(); i += 2) {
        KwValueRef key = builder->record.values[pairs[i]];
        KwNameRef name;
        if (KwValueGetTypeCode(key) == kKwValueTypeCodeName)
            name = KwValueRetain(static_cast<KwNameRef>(key));
        else if (!KwNameCreate(static_cast<KwStringRef>(key), name)) {
            KwValueRelease(array);
            return false;
        }
        bool stored = KwArrayStoreValue(array, false, name, builder->record.values[pairs[i + 1]]);
        // Both ways of getting the name leave one reference to give back, whether or not the store
        // succeeded, so it is released before the result is tested.
        KwValueRelease(name);
        if (!stored) {
            KwValueRelease(array);
            return false;
        }
    }
    // This call also releases the mutable array, so there is no release after it as there is on
    // the failure paths above.
    return KwArrayCopyAndRelease(array, r_array);
}

extern "C" void KwScriptEndArrayConstantInModule(Builder builder, uindex_t& r_index) {
    r_index = 0;
    if (!KwScriptBuilderIsValid(builder) || KwScriptBuilderRefuses(builder, !builder->array_open))
        return;
    builder->array_open = false;
    KwArrayRef array;
    if (!CreateArrayConstant(builder, array)) {
        KwScriptBuilderFail(builder);
        return;
    }
    // From here it goes as for a list: an equal array already in the table is reused, and the
    // reference from creation is released.
    KwScriptBuilderAddConstant(builder, array, r_index);
    KwValueRelease(array);
}

// Syntax.

extern "C" void KwScriptBeginSyntaxInModule(Builder builder, uindex_t index, KwNameRef name) {
    if (!KwScriptBuilderIsValid(builder))
        return;
    KwScriptSyntaxDefinition* syntax;
    if (builder->syntax != kKwScriptNone) {
        KwScriptBuilderFail(builder);
        return;
    }
    // The syntax counts as open only once its slot is filled, which is why the method functions
    // can take the slot's contents as a syntax without testing the kind.
    if (Define(builder, index, name, kKwScriptDefinitionKindSyntax, syntax))
        builder->syntax = index;
}

// Closing also ends the last method. The same index cannot be begun again, since its slot is now
// filled.
extern "C" void KwScriptEndSyntaxInModule(Builder builder) {
    if (!KwScriptBuilderIsValid(builder) || KwScriptBuilderRefuses(builder, builder->syntax == kKwScriptNone))
        return;
    builder->syntax = kKwScriptNone;
}

extern "C" void KwScriptBeginSyntaxMethodInModule(Builder builder, uindex_t handler) {
    if (!KwScriptBuilderIsValid(builder) ||
        KwScriptBuilderRefuses(builder, builder->syntax == kKwScriptNone || !IsDefinition(builder, handler)))
        return;
    auto* syntax = DefinitionAt<KwScriptSyntaxDefinition>(builder, builder->syntax);
    // The new method starts with no arguments and, being last in the array, receives those added
    // next. Its handler needs only to be declared.
    if (!KwScriptBuilderAppend(syntax->methods, syntax->method_count, {handler, nullptr, 0}))
        KwScriptBuilderFail(builder);
}

extern "C" void KwScriptAddArgumentToSyntaxMethodInModule(Builder builder, uint32_t value) {
    if (KwScriptBuilderIsValid(builder))
        AppendMethodArgument(builder, value);
}

// The argument is packed into one number: 3 becomes 2 * 3 + 2 = 8.
extern "C" void KwScriptAddFirstFormArgumentToSyntaxMethodInModule(Builder builder, uint32_t a) {
    if (KwScriptBuilderIsValid(builder))
        AppendMethodArgument(builder, 2 * a + 2);
}

// Here 3 becomes 4 * 3 = 12.
extern "C" void KwScriptAddSecondFormArgumentToSyntaxMethodInModule(Builder builder, uint32_t a) {
    if (KwScriptBuilderIsValid(builder))
        AppendMethodArgument(builder, 4 * a);
}

// Only the remainder of b by 4 is kept, so that it cannot run into the part that holds a: a = 1
// and b = 5 give 16 + 4 + 2 = 22, the same as b = 1.
extern "C" void KwScriptAddThirdFormArgumentToSyntaxMethodInModule(Builder builder, uint32_t a, uint32_t b) {
    if (KwScriptBuilderIsValid(builder))
        AppendMethodArgument(builder, 16 * a + 4 * (b % 4) + 2);
}

extern "C" void KwScriptAddConstantArgumentToSyntaxMethodInModule(Builder builder, KwValueRef value) {
    if (!KwScriptBuilderIsValid(builder))
        return;
    uint32_t constant;
    if (value == nullptr) {
        KwScriptBuilderFail(builder);
        return;
    }
    // The value joins the module's constants, or shares the entry of an equal one, and the method
    // stores its index in packed form: constant 3 becomes 2 * 3 + 4 = 10. If the constant cannot
    // be added, the builder has already failed and no argument is appended.
    if (KwScriptBuilderAddConstant(builder, value, constant))
        AppendMethodArgument(builder, 2 * constant + 4);
}
