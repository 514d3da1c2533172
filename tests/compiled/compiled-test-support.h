// What the compiled-module tests share: loading module files and reading what failed.
#pragma once

#include "compiled.h"
#include "foundation/value-test-helpers.h"
#include "module-fixtures.h"
#include "module-internal.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

// A module loaded from a file, released when the test ends; error holds the message of a load
// that failed.
struct LoadedModule {
    KwScriptModuleRef module = nullptr;
    std::string error;

    explicit LoadedModule(const ModuleFile& file) {
        KwDataRef data;
        EXPECT_TRUE(KwDataCreateWithBytes(file.data(), uindex_t(file.size()), data));
        if (!KwScriptCreateModuleFromData(data, module)) {
            module = nullptr;
            error = test_values::CatchMessage();
        }
        KwValueRelease(data);
    }
    LoadedModule(const LoadedModule&) = delete;
    LoadedModule& operator=(const LoadedModule&) = delete;
    ~LoadedModule() { KwScriptReleaseObject(module); }
};

// The message of the usability check's failure, or "usable".
inline std::string UsabilityOf(KwScriptModuleRef module) {
    if (KwScriptEnsureModuleIsUsable(module))
        return "usable";
    return test_values::CatchMessage();
}

// The text of the module's interface.
inline std::string Interface(KwScriptModuleRef module) {
    KwStreamRef output;
    EXPECT_TRUE(KwMemoryOutputStreamCreate(output));
    EXPECT_TRUE(KwScriptWriteInterfaceOfModule(module, output));
    void* bytes;
    uindex_t count;
    KwMemoryOutputStreamFinish(output, bytes, count);
    KwValueRelease(output);
    std::string text(static_cast<char*>(bytes), count);
    KwMemoryDeallocate(bytes);
    return text;
}

inline KwScriptDefinition* ExportNamed(KwScriptModuleRef module, const char* name) {
    KwScriptDefinition* definition = nullptr;
    KwScriptLookupDefinitionInModule(module, KwNAME(name), definition);
    return definition;
}

// What a minimal module holds besides the handler "h" (type () returns any) whose body a test
// emits: a foreign type any, a variable, a constant definition and the constant 0 of the pool.
struct MinimalModule {
    uindex_t any, variable, constant, pool_zero, handler;
};

using MinimalBody = std::function<void(KwScriptModuleBuilderRef, const MinimalModule&)>;

inline ModuleFile MinimalModuleFile(const char* name, const MinimalBody& body) {
    return BuildModuleFile(kKwScriptModuleKindModule, name, [&](KwScriptModuleBuilderRef builder) {
        MinimalModule parts;
        KwScriptAddForeignTypeToModule(builder, KwSTR("KwAnyTypeInfo"), parts.any);
        parts.variable = Define(builder, kKwScriptDefinitionKindVariable);
        KwScriptDefineVariableInModule(builder, parts.variable, KwNAME("v"), parts.any);
        parts.pool_zero = IntegerConstant(builder, 0);
        parts.constant = Define(builder, kKwScriptDefinitionKindConstant);
        KwScriptDefineConstantInModule(builder, parts.constant, KwNAME("c"), parts.pool_zero);
        parts.handler = Define(builder, kKwScriptDefinitionKindHandler);
        KwScriptBeginHandlerInModule(builder, parts.handler, KwNAME("h"), HandlerType(builder, parts.any, {}),
                                     0);
        body(builder, parts);
        KwScriptEndHandlerInModule(builder);
    });
}

// Gives the loaded module's handler "h" these bytes as its whole bytecode.
inline void ReplaceBytecode(KwScriptModuleRef module, const std::vector<uint8_t>& bytes) {
    void* block;
    ASSERT_TRUE(KwMemoryNew(bytes.size(), block));
    if (!bytes.empty())
        std::memcpy(block, bytes.data(), bytes.size());
    KwMemoryDelete(module->bytecode);
    module->bytecode = static_cast<uint8_t*>(block);
    module->bytecode_count = uint32_t(bytes.size());
    for (uint32_t i = 0; i < module->definition_count; i++)
        if (module->definitions[i]->kind == kKwScriptDefinitionKindHandler) {
            auto* handler = reinterpret_cast<KwScriptHandlerDefinition*>(module->definitions[i]);
            handler->start_address = 0;
            handler->finish_address = uint32_t(bytes.size());
        }
}

inline std::vector<uint8_t> BytecodeOf(KwScriptModuleRef module) {
    return std::vector<uint8_t>(module->bytecode, module->bytecode + module->bytecode_count);
}
