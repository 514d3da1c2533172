// Loading module files into loaded modules, the list of loaded modules and their destruction.
#include "interpreter-internal.h"
#include "runtime-internal.h"

// Every module that exists, newest first. The list holds no references: a module leaves it when
// it is destroyed.
static KwScriptModule* s_loaded_modules = nullptr;

// A read that failed may have left its own error; when it did not, the module is unreadable.
static bool ThrowReadError() {
    if (!KwErrorIsPending())
        KwErrorThrowGeneric(KwSTR("error reading module"));
    return false;
}

// "OV", format version 1, 0.
static bool ReadHeader(KwStreamRef stream) {
    uint8_t header[4];
    if (!KwStreamRead(stream, header, sizeof header))
        return ThrowReadError();
    if (header[0] != 'O' || header[1] != 'V')
        return KwErrorThrowGeneric(KwSTR("not a module"));
    if (header[2] != 1 || header[3] != 0)
        return KwErrorThrowGeneric(KwSTR("module format not supported"));
    return true;
}

static bool CreateState(KwScriptModule* module) {
    KwScriptModuleState* state;
    if (!KwMemoryNew(state))
        return false;
    module->runtime_state = state;
    return KwMemoryNewArray(module->dependency_count, state->dependency_instances) &&
           KwMemoryNewArray(module->imported_definition_count, state->imports);
}

static void Unlink(KwScriptModule* module) {
    for (KwScriptModule** link = &s_loaded_modules; *link != nullptr; link = &(*link)->next_module)
        if (*link == module) {
            *link = module->next_module;
            return;
        }
}

// Frees what the virtual machine made for the module's definitions as they ran: the register fits
// and decoded instructions of handlers and the prepared calls of foreign handlers.
static void ReleaseRunTimeRecords(KwScriptModule* module) {
    for (uint32_t i = 0; i < module->definition_count; i++) {
        KwScriptDefinition* definition = module->definitions[i];
        if (definition->kind == kKwScriptDefinitionKindHandler) {
            KwScriptReleasePreparedHandler(reinterpret_cast<KwScriptHandlerDefinition*>(definition));
        } else if (definition->kind == kKwScriptDefinitionKindForeignHandler) {
            auto* handler = reinterpret_cast<KwScriptForeignHandlerDefinition*>(definition);
            KwMemoryDelete(handler->call);
            handler->call = nullptr;
        }
    }
}

// Also takes apart a module that failed to load, whose state may be missing or partly made.
void KwScriptDestroyModule(KwScriptModule* module) {
    auto* state = static_cast<KwScriptModuleState*>(module->runtime_state);
    if (state != nullptr && state->dependency_instances != nullptr)
        for (uint32_t i = 0; i < module->dependency_count; i++)
            KwScriptReleaseInstance(state->dependency_instances[i]);
    for (uint32_t i = 0; i < module->type_count; i++)
        if (module->types[i] != nullptr)
            KwValueRelease(module->types[i]->typeinfo);
    Unlink(module);
    ReleaseRunTimeRecords(module);
    KwPickleRelease(&kKwScriptModulePickleInfo, module);
    if (state != nullptr) {
        KwMemoryDeleteArray(state->dependency_instances);
        KwMemoryDeleteArray(state->imports);
        KwMemoryDelete(state);
    }
    KwMemoryDelete(module);
}

extern "C" bool KwScriptCreateModuleFromStream(KwStreamRef stream, KwScriptModuleRef& r_module) {
    if (!KwScriptLoadDeferredBuiltinModules() || !ReadHeader(stream))
        return false;
    void* object;
    if (!KwScriptCreateObject(kKwScriptObjectKindModule, sizeof(KwScriptModule), object))
        return false;
    auto* module = static_cast<KwScriptModule*>(object);
    if (!KwPickleRead(stream, &kKwScriptModulePickleInfo, module)) {
        KwScriptReleaseObject(module);
        return ThrowReadError();
    }
    if (!CreateState(module)) {
        KwScriptReleaseObject(module);
        return false;
    }
    KwScriptModuleRef loaded;
    if (KwScriptLookupModule(module->name, loaded)) {
        KwScriptReleaseObject(module);
        return KwErrorThrowGeneric(KwSTR("module already loaded"));
    }
    module->next_module = s_loaded_modules;
    s_loaded_modules = module;
    r_module = module;
    return true;
}

extern "C" bool KwScriptCreateModuleFromData(KwDataRef data, KwScriptModuleRef& r_module) {
    KwStreamRef stream;
    if (!KwMemoryInputStreamCreate(KwDataGetBytePtr(data), KwDataGetLength(data), stream))
        return false;
    bool created = KwScriptCreateModuleFromStream(stream, r_module);
    KwValueRelease(stream);
    return created;
}

extern "C" bool KwScriptLookupModule(KwNameRef name, KwScriptModuleRef& r_module) {
    if (!KwScriptLoadDeferredBuiltinModules())
        return false;
    for (KwScriptModule* module = s_loaded_modules; module != nullptr; module = module->next_module)
        if (KwNameIsEqualTo(module->name, name)) {
            r_module = module;
            return true;
        }
    return false;
}

extern "C" KwNameRef KwScriptGetNameOfModule(KwScriptModuleRef module) { return module->name; }

extern "C" bool KwScriptIsModuleALibrary(KwScriptModuleRef module) {
    return module->module_kind == kKwScriptModuleKindLibrary;
}

extern "C" bool KwScriptIsModuleAWidget(KwScriptModuleRef module) {
    return module->module_kind == kKwScriptModuleKindWidget;
}
