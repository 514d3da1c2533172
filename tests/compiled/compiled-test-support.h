// What the compiled-module tests share: loading module files and reading what failed.
#pragma once

#include "compiled.h"
#include "foundation/value-test-helpers.h"
#include "module-fixtures.h"
#include "module-internal.h"

#include <gtest/gtest.h>

#include <string>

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

inline KwScriptDefinition* ExportNamed(KwScriptModuleRef module, const char* name) {
    KwScriptDefinition* definition = nullptr;
    KwScriptLookupDefinitionInModule(module, KwNAME(name), definition);
    return definition;
}
