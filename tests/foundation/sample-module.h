// A small script module touching every kind of member the module schemas use, for pickling.
#pragma once

#include "foundation.h"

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
        values[0] = string;
        values[1] = number;
        module.values = values;
        module.value_count = 2;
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
    SampleModule(const SampleModule&) = delete;
    SampleModule& operator=(const SampleModule&) = delete;
    ~SampleModule() {
        for (KwValueRef value : values)
            KwValueRelease(value);
    }
};
