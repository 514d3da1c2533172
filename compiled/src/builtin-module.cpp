// The "__builtin__" module that every compiled module depends on, the native functions it binds
// to, and the start and stop of the virtual machine's modules.
#include "compiled-builder.h"
#include "repeat-steps.h"
#include "runtime-internal.h"

#include <cstring>
#include <utility>

namespace {

// The basic types, each a foreign type bound to the function of the program that gives its type
// info.
struct BuiltinType {
    const char* name;
    const char* binding;
};

const BuiltinType kTypes[] = {
    {"any", "KwAnyTypeInfo"},
    {"undefined", "KwNullTypeInfo"},
    {"boolean", "KwBooleanTypeInfo"},
    {"number", "KwNumberTypeInfo"},
    {"string", "KwStringTypeInfo"},
    {"data", "KwDataTypeInfo"},
    {"array", "KwArrayTypeInfo"},
    {"list", "KwProperListTypeInfo"},
    {"bool", "KwForeignBoolTypeInfo"},
    {"int", "KwForeignIntTypeInfo"},
    {"uint", "KwForeignUIntTypeInfo"},
    {"float", "KwForeignFloatTypeInfo"},
    {"double", "KwForeignDoubleTypeInfo"},
    {"pointer", "KwForeignPointerTypeInfo"},
};
constexpr uint32_t kTypeCount = sizeof kTypes / sizeof kTypes[0];

struct BuiltinParameter {
    KwScriptHandlerTypeParameterMode mode;
    const char* name;
    const char* type;
};

// The native functions behind repeat loops and throw, bound as "KwScriptBuiltin" + their name.
struct BuiltinHandler {
    const char* name;
    uint32_t parameter_count;
    BuiltinParameter parameters[2];
    const char* return_type;
};

constexpr KwScriptHandlerTypeParameterMode kIn = kKwScriptHandlerTypeParameterModeIn;

const BuiltinHandler kHandlers[] = {
    {"RepeatCounted", 1, {{kKwScriptHandlerTypeParameterModeInOut, "count", "uint"}}, "bool"},
    {"RepeatUpToCondition", 2, {{kIn, "counter", "double"}, {kIn, "limit", "double"}}, "bool"},
    {"RepeatUpToIterate", 2, {{kIn, "counter", "double"}, {kIn, "step", "double"}}, "double"},
    {"RepeatDownToCondition", 2, {{kIn, "counter", "double"}, {kIn, "limit", "double"}}, "bool"},
    {"RepeatDownToIterate", 2, {{kIn, "counter", "double"}, {kIn, "step", "double"}}, "double"},
    {"Throw", 1, {{kIn, "reason", "string"}}, "undefined"},
};

KwScriptModule** s_image_modules = nullptr;
uint32_t s_image_module_count = 0;
KwScriptModule* s_builtin_module = nullptr;

// The defined type entry of the basic type of that name.
uindex_t TypeNamed(const uindex_t (&types)[kTypeCount], const char* name) {
    for (uint32_t i = 0; i < kTypeCount; i++)
        if (std::strcmp(kTypes[i].name, name) == 0)
            return types[i];
    return kKwScriptNoDefinition; // refused by the builder
}

void AddForeignHandler(KwScriptModuleBuilderRef builder, const BuiltinHandler& handler,
                       const uindex_t (&types)[kTypeCount]) {
    uindex_t definition, signature;
    KwScriptDeclareDefinitionInModule(builder, kKwScriptDefinitionKindForeignHandler, definition);
    KwScriptBeginForeignHandlerTypeInModule(builder, TypeNamed(types, handler.return_type));
    for (uint32_t i = 0; i < handler.parameter_count; i++) {
        const BuiltinParameter& parameter = handler.parameters[i];
        KwScriptAddParameterToHandlerTypeInModule(builder, parameter.mode, TypeNamed(types, parameter.type),
                                                  KwNAME(parameter.name));
    }
    KwScriptEndHandlerTypeInModule(builder, signature);
    KwStringRef binding;
    if (!KwStringFormat(binding, "KwScriptBuiltin%s", handler.name))
        binding = nullptr; // refused by the builder
    KwScriptDefineForeignHandlerInModule(builder, definition, KwNAME(handler.name), signature, binding);
    KwValueRelease(binding);
    KwScriptExportDefinitionInModule(builder, definition);
}

// Builds "__builtin__", reads it back as a loaded module and keeps it.
bool LoadBuiltinModule() {
    KwStreamRef output;
    if (!KwMemoryOutputStreamCreate(output))
        return false;
    bool written = KwScriptWriteBuiltinModule(output);
    void* bytes;
    uindex_t count;
    KwMemoryOutputStreamFinish(output, bytes, count);
    KwValueRelease(output);
    KwStreamRef input;
    bool loaded = written && KwMemoryInputStreamCreate(bytes, count, input);
    if (loaded) {
        loaded = KwScriptCreateModuleFromStream(input, s_builtin_module);
        KwValueRelease(input);
    }
    KwMemoryDeallocate(bytes);
    return loaded;
}

} // namespace

bool KwScriptWriteBuiltinModule(KwStreamRef stream) {
    KwScriptModuleBuilderRef builder;
    KwScriptBeginModule(kKwScriptModuleKindModule, KwNAME("__builtin__"), builder);
    uindex_t types[kTypeCount];
    for (uint32_t i = 0; i < kTypeCount; i++) {
        uindex_t definition, foreign;
        KwScriptDeclareDefinitionInModule(builder, kKwScriptDefinitionKindType, definition);
        KwScriptAddForeignTypeToModule(builder, KwSTR(kTypes[i].binding), foreign);
        KwScriptDefineTypeInModule(builder, definition, KwNAME(kTypes[i].name), foreign);
        KwScriptExportDefinitionInModule(builder, definition);
        KwScriptAddDefinedTypeToModule(builder, definition, types[i]); // the entry the export made
    }
    for (const BuiltinHandler& handler : kHandlers)
        AddForeignHandler(builder, handler, types);
    return KwScriptEndModule(builder, stream);
}

bool KwScriptLoadModuleImages(uint32_t count, const KwScriptBuiltinModule* const* images,
                              KwScriptModule**& r_modules) {
    KwScriptModule** modules;
    if (!KwMemoryNewArray(count, modules))
        return false;
    for (uint32_t i = 0; i < count; i++) {
        KwStreamRef stream;
        bool loaded = KwMemoryInputStreamCreate(images[i]->data, images[i]->size, stream);
        if (loaded) {
            loaded = KwScriptCreateModuleFromStream(stream, modules[i]);
            KwValueRelease(stream);
        }
        if (!loaded) {
            KwScriptReleaseObjectArray(reinterpret_cast<void* const*>(modules), i);
            KwMemoryDeleteArray(modules);
            return false;
        }
    }
    r_modules = modules;
    return true;
}

// Set between a deferred start and the first use of the module list.
static bool s_loading_deferred = false;
static bool s_libraries_deferred = false;

extern "C" void KwScriptDeferLibraryModules() {
    s_libraries_deferred = true;
}

extern "C" bool KwScriptDeferBuiltinModule() {
    KwScriptSetLoadLibraryCallback(nullptr);
    s_loading_deferred = true;
    return true;
}

// The modules are not made usable here: that happens when something first instantiates them.
bool KwScriptLoadDeferredBuiltinModules() {
    if (!s_loading_deferred)
        return true;
    // Only compiled code raises the run time's errors, and none runs before its module is read.
    // Made before the start stops waiting, so that a use after a failure to make them tries again.
    if (!KwScriptCreateRuntimeErrorTypes())
        return false;
    s_loading_deferred = false; // the loads below use the module list themselves
    // Started before their images are written, in the order an eager start keeps.
    if (std::exchange(s_libraries_deferred, false) && !KwScriptLibraryInitializeModules())
        return false;
    if (!KwScriptWriteBuiltinModuleImages())
        return false;
    uint32_t count;
    const KwScriptBuiltinModule* const* images;
    KwScriptGetBuiltinModuleTable(count, images);
    if (!KwScriptLoadModuleImages(count, images, s_image_modules))
        return false;
    s_image_module_count = count;
    return LoadBuiltinModule();
}

extern "C" bool KwScriptInitializeBuiltinModule() {
    return KwScriptDeferBuiltinModule() && KwScriptLoadDeferredBuiltinModules();
}

extern "C" void KwScriptFinalizeBuiltinModule() {
    s_loading_deferred = false;
    s_libraries_deferred = false;
    KwScriptReleaseObjectArray(reinterpret_cast<void* const*>(s_image_modules), s_image_module_count);
    KwMemoryDeleteArray(s_image_modules);
    s_image_modules = nullptr;
    s_image_module_count = 0;
    KwScriptReleaseBuiltinModuleImages();
    KwScriptReleaseObject(s_builtin_module);
    s_builtin_module = nullptr;
    KwScriptReleaseRuntimeErrorTypes();
    KwScriptReleaseKeptFrames();
}

extern "C" bool KwScriptBuiltinRepeatCounted(uint32_t& x_count) {
    return KwScriptBuiltinRepeatCountedInline(x_count);
}

extern "C" bool KwScriptBuiltinRepeatUpToCondition(double counter, double limit) {
    return KwScriptBuiltinRepeatUpToConditionInline(counter, limit);
}

extern "C" bool KwScriptBuiltinRepeatDownToCondition(double counter, double limit) {
    return KwScriptBuiltinRepeatDownToConditionInline(counter, limit);
}

extern "C" double KwScriptBuiltinRepeatUpToIterate(double counter, double step) {
    return KwScriptBuiltinRepeatUpToIterateInline(counter, step);
}

extern "C" double KwScriptBuiltinRepeatDownToIterate(double counter, double step) {
    return KwScriptBuiltinRepeatDownToIterateInline(counter, step);
}

extern "C" bool KwScriptBuiltinThrow(KwStringRef reason) { return KwErrorThrowGeneric(reason); }
