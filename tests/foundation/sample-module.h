// Script modules for pickling: a small one, and one with every kind of value, type and definition.
#pragma once

#include "foundation.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

// The module member points into its sibling members, which serve as its storage, so the struct
// must outlive any use of module. Types are referred to by position: handler.type 0 is
// handler_type, and 1 is defined_type.
struct SampleModule {
    KwScriptModule module = {};
    KwScriptDependency dependency = {};
    KwScriptPosition positions[2] = {{1, 0, 10}, {7, 0, 12}};
    KwScriptHandlerTypeParameter parameters[2] = {{kKwScriptHandlerTypeParameterModeIn, 0},
                                                  {kKwScriptHandlerTypeParameterModeInOut, 1}};
    KwNameRef parameter_names[2] = {};
    KwScriptHandlerType handler_type = {};
    KwScriptDefinedType defined_type = {};
    KwScriptType* types[2] = {};
    uint32_t local_types[3] = {0, 1, 0};
    KwScriptHandlerDefinition handler = {};
    KwScriptDefinition* definitions[1] = {};
    KwValueRef values[2] = {};
    uint8_t bytecode[4] = {1, 2, 3, 4};
    KwNameRef names[1] = {};

    // The library must be initialised; the text becomes the first value.
    explicit SampleModule(const char* text = "text") {
        module.module_kind = 2;
        module.name = KwNAME("com.example.test");
        dependency = {KwNAME("com.example.base"), 3};
        module.dependencies = &dependency;
        module.dependency_count = 1;
        KwStringRef string = nullptr;
        KwNumberRef number = nullptr;
        KwStringCreateWithCString(text, string);
        KwNumberCreateWithReal(2.5, number);
        // The references made by the two create calls move into values and are released by the
        // destructor.
        values[0] = string;
        values[1] = number;
        module.values = values;
        module.value_count = 2;
        // The kind tells a reader of the shared base which full struct the pointer in types leads
        // to, so it must match the member's real type.
        handler_type.base.kind = kKwScriptTypeKindHandler;
        handler_type.parameters = parameters;
        handler_type.parameter_count = 2;
        handler_type.return_type = 1;
        parameter_names[0] = KwNAME("a");
        parameter_names[1] = KwNAME("b");
        handler_type.parameter_names = parameter_names;
        handler_type.parameter_name_count = 2;
        defined_type.base.kind = kKwScriptTypeKindDefined;
        defined_type.index = 9;
        types[0] = &handler_type.base;
        types[1] = &defined_type.base;
        module.types = types;
        module.type_count = 2;
        handler.base.kind = kKwScriptDefinitionKindHandler;
        handler.type = 0;
        handler.local_types = local_types;
        handler.local_type_count = 3;
        handler.start_address = 0;
        handler.finish_address = 4;
        handler.attributes = 1;
        definitions[0] = &handler.base;
        module.definitions = definitions;
        module.definition_count = 1;
        module.bytecode = bytecode;
        module.bytecode_count = 4;
        names[0] = KwNAME("handle");
        module.definition_names = names;
        module.definition_name_count = 1;
        module.positions = positions;
        module.position_count = 2;
    }
    // A copied module would still point into the first object's arrays, and both destructors would
    // release the same values.
    SampleModule(const SampleModule&) = delete;
    SampleModule& operator=(const SampleModule&) = delete;
    ~SampleModule() {
        for (KwValueRef value : values)
            KwValueRelease(value);
    }
};

// Building the samples cannot fail once the library is up: if it does, nothing after is meaningful.
inline void SampleRequire(bool made) {
    // The call under test is an argument, so it runs in release builds too; an assert around it
    // would vanish under NDEBUG. Aborting also serves programs that do not use the test framework.
    if (!made)
        std::abort();
}

// Values of every kind a pickle holds, type infos of every kind that has a pickled form among them.
inline std::vector<KwValueRef> ValuesOfEveryKind() {
    // Each entry owns one reference, so the receiver can release them all alike. The constants are
    // retained for that reason.
    std::vector<KwValueRef> values = {KwValueRetain(kKwNull), KwValueRetain(kKwTrue),
                                      KwValueRetain(kKwFalse)};
    auto keep = [&](KwValueRef value) { values.push_back(value); };
    // These land at indices 3 to 10. The set holds zero, both signs and both ends of the 32-bit
    // range.
    for (int32_t integer : {0, 1, -1, 5, -5, 300, INT32_MIN, INT32_MAX}) {
        KwNumberRef number;
        SampleRequire(KwNumberCreateWithInteger(integer, number));
        keep(number);
    }
    // Some of these repeat integers in real form, -0.0 equals 0.0 but differs in its sign bit, and
    // 1e300 lies far beyond the 32-bit integer range.
    for (double real : {0.0, 1.0, -1.0, 2.5, -0.0, 1e300}) {
        KwNumberRef number;
        SampleRequire(KwNumberCreateWithReal(real, number));
        keep(number);
    }
    keep(KwValueRetain(KwNAME("a name")));
    keep(KwValueRetain(kKwEmptyString));
    for (const char* text : {"native text", "unicode \xE2\x82\xAC text"}) {
        KwStringRef string;
        SampleRequire(KwStringCreateWithCString(text, string));
        keep(string);
    }
    KwDataRef data;
    // The literal is split because b is a hex digit and would be read as part of the \xFF escape.
    // The length, 3 + 5 = 8, is given since the data opens with a zero byte.
    SampleRequire(KwDataCreateWithBytes(reinterpret_cast<const uint8_t*>("\x00\x01\xFF"
                                                                         "bytes"),
                                        8, data));
    keep(data);
    KwArrayRef array;
    SampleRequire(KwArrayCreateMutable(array));
    // Index 4 is the integer 1: three constants, then 0 and 1. Adding values ahead of it would
    // change what is picked here. The array mixes a name key with an index.
    SampleRequire(KwArrayStoreValue(array, false, KwNAME("key"), values[4]));
    SampleRequire(KwArrayStoreValueAtIndex(array, 2, data));
    KwArrayRef frozen;
    // Uses up the mutable array's reference, so just frozen is kept.
    SampleRequire(KwArrayCopyAndRelease(array, frozen));
    keep(frozen);
    KwProperListRef list;
    // Takes the first six values: null, true, false, 0, 1 and -1. The pointer is used before keep
    // grows the vector, which may move its storage.
    SampleRequire(KwProperListCreate(values.data(), 6, list));
    keep(list);
    KwTypeInfoRef named, optional, alias, handler;
    SampleRequire(KwNamedTypeInfoCreate(KwNAME("com.example.type"), named));
    SampleRequire(KwOptionalTypeInfoCreate(kKwStringTypeInfo, optional));
    SampleRequire(KwAliasTypeInfoCreate(KwNAME("alias"), kKwNumberTypeInfo, alias));
    KwHandlerTypeFieldInfo parameters[] = {{kKwNumberTypeInfo, kKwHandlerTypeFieldModeIn},
                                           {optional, kKwHandlerTypeFieldModeInOut}};
    SampleRequire(KwHandlerTypeInfoCreate(parameters, 2, kKwAnyTypeInfo, handler));
    // These four are new and bring their own reference; the built-in ones after them are shared
    // and need a retain.
    for (KwTypeInfoRef type : {named, optional, alias, handler})
        keep(type);
    for (KwTypeInfoRef builtin :
         {kKwAnyTypeInfo, kKwNullTypeInfo, kKwBooleanTypeInfo, kKwNumberTypeInfo, kKwNameTypeInfo,
          kKwStringTypeInfo, kKwDataTypeInfo, kKwArrayTypeInfo, kKwProperListTypeInfo})
        keep(KwValueRetain(builtin));
    return values;
}

// A module with a type of every kind, a definition of every kind and values of every kind.
struct EveryKindModule {
    KwScriptModule module = {};
    // Calls the library before the constructor body runs, as do the KwNAME initialisers, so the
    // library must be up before an instance is declared.
    std::vector<KwValueRef> values = ValuesOfEveryKind();
    // 70000 does not fit in 16 bits, unlike the 3 before it.
    KwScriptDependency dependencies[2] = {{KwNAME("com.example.base"), 3},
                                          {KwNAME("com.example.other"), 70000}};
    KwScriptHandlerTypeParameter parameters[3] = {{kKwScriptHandlerTypeParameterModeIn, 0},
                                                  {kKwScriptHandlerTypeParameterModeOut, 1},
                                                  {kKwScriptHandlerTypeParameterModeInOut, 2}};
    KwNameRef parameter_names[3] = {KwNAME("a"), KwNAME("b"), KwNAME("c")};
    KwScriptRecordTypeField fields[2] = {{KwNAME("x"), 0}, {KwNAME("y"), 1}};
    KwScriptDefinedType defined = {{kKwScriptTypeKindDefined, nullptr}, 4};
    KwScriptForeignType foreign = {{kKwScriptTypeKindForeign, nullptr}, nullptr};
    KwScriptOptionalType optional = {{kKwScriptTypeKindOptional, nullptr}, 0};
    KwScriptHandlerType handler_type = {
        {kKwScriptTypeKindHandler, nullptr}, parameters, 3, 1, parameter_names, 3};
    KwScriptRecordType record = {{kKwScriptTypeKindRecord, nullptr}, 0, fields, 2};
    // Shares the parameters array but counts two of its three entries, and has no parameter names.
    KwScriptHandlerType foreign_handler = {
        {kKwScriptTypeKindForeignHandler, nullptr}, parameters, 2, 0, nullptr, 0};
    // Position matters: the handler definition refers to type 3, handler_type, and the foreign one
    // to type 5, foreign_handler. Moving an entry means changing those numbers.
    KwScriptType* types[6] = {&defined.base,      &foreign.base, &optional.base,
                              &handler_type.base, &record.base,  &foreign_handler.base};
    uint32_t local_types[2] = {0, 2};
    KwNameRef local_names[2] = {KwNAME("local"), KwNAME("other")};
    uint32_t arguments[3] = {0, 1, 2};
    // The second method has no arguments, which gives the empty case: a null pointer with count 0.
    KwScriptSyntaxMethod methods[2] = {{5, arguments, 3}, {6, nullptr, 0}};
    uint32_t group[2] = {5, 6};
    KwScriptExternalDefinition external = {{kKwScriptDefinitionKindExternal}, 0};
    KwScriptTypeDefinition type = {{kKwScriptDefinitionKindType}, 1};
    KwScriptConstantDefinition constant = {{kKwScriptDefinitionKindConstant}, 3};
    KwScriptVariableDefinition variable = {{kKwScriptDefinitionKindVariable}, 2, 0};
    KwScriptHandlerDefinition handler = {
        {kKwScriptDefinitionKindHandler}, 3, local_types, 2, local_names, 2, 0, 8, 1, 0, nullptr, 0, false, nullptr};
    KwScriptForeignHandlerDefinition foreign_function = {
        {kKwScriptDefinitionKindForeignHandler}, 5, nullptr, nullptr, nullptr};
    KwScriptPropertyDefinition property = {{kKwScriptDefinitionKindProperty}, 4, 5};
    KwScriptEventDefinition event = {{kKwScriptDefinitionKindEvent}, 3};
    KwScriptSyntaxDefinition syntax = {{kKwScriptDefinitionKindSyntax}, 3, methods, 2};
    KwScriptDefinitionGroupDefinition definition_group = {
        {kKwScriptDefinitionKindDefinitionGroup}, group, 2};
    KwScriptDefinition* definitions[10] = {&external.base, &type.base,
                                           &constant.base, &variable.base,
                                           &handler.base,  &foreign_function.base,
                                           &property.base, &event.base,
                                           &syntax.base,   &definition_group.base};
    // 4 and 2 are places in definitions: the handler and the constant.
    KwScriptExportedDefinition exported[2] = {{KwNAME("handle"), 4}, {KwNAME("value"), 2}};
    KwScriptImportedDefinition imported[1] = {
        {0, kKwScriptDefinitionKindHandler, KwNAME("imported")}};
    // Values on both sides of the sign bit, 0x7F and 0x80, sit beside the largest, 0xFF.
    uint8_t bytecode[8] = {0, 1, 2, 3, 0x7F, 0x80, 0xFE, 0xFF};
    KwNameRef definition_names[10] = {};
    KwNameRef source_files[1] = {KwNAME("source.kw")};
    KwScriptPosition positions[3] = {{0, 0, 1}, {4, 0, 2}, {8, 0, 9}};

    EveryKindModule() {
        // The bindings are made here and not in the initialisers because the create call delivers
        // its string through an argument.
        SampleRequire(KwStringCreateWithCString("libc>printf", foreign.binding));
        SampleRequire(KwStringCreateWithCString("libm>sqrt", foreign_function.binding));
        for (KwNameRef& name : definition_names)
            name = KwNAME("definition");
        module.module_kind = 1;
        module.name = KwNAME("com.example.every");
        module.dependencies = dependencies;
        module.dependency_count = 2;
        // Taken once the vector is complete; adding to values later could move its storage and
        // leave this pointer and the count stale.
        module.values = values.data();
        module.value_count = uint32_t(values.size());
        module.types = types;
        module.type_count = 6;
        module.exported_definitions = exported;
        module.exported_definition_count = 2;
        module.imported_definitions = imported;
        module.imported_definition_count = 1;
        module.definitions = definitions;
        module.definition_count = 10;
        module.bytecode = bytecode;
        module.bytecode_count = 8;
        module.definition_names = definition_names;
        module.definition_name_count = 10;
        module.source_files = source_files;
        module.source_file_count = 1;
        module.positions = positions;
        module.position_count = 3;
    }
    // The inner pointers, in types and definitions as well as module, would go on naming the first
    // object.
    EveryKindModule(const EveryKindModule&) = delete;
    EveryKindModule& operator=(const EveryKindModule&) = delete;
    ~EveryKindModule() {
        for (KwValueRef value : values)
            KwValueRelease(value);
        // The bindings are not among values, so they need releases of their own.
        KwValueRelease(foreign.binding);
        KwValueRelease(foreign_function.binding);
    }
};
