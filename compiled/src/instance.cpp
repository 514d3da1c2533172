// Instances: the module-level variables of a usable module, one shared instance per module that
// is not a widget.
#include "module-internal.h"

// Its handler values are gone: each held a reference to it.
void KwScriptDestroyInstance(KwScriptInstance* instance) {
    for (uint32_t i = 0; i < instance->slot_count; i++)
        KwValueRelease(instance->slots[i]);
    KwMemoryDeleteArray(instance->slots);
    KwMemoryDeleteArray(instance->handler_values); // entries of unbound foreign handlers only
    KwScriptModuleState& state = KwScriptStateOf(instance->module);
    if (state.shared_instance == instance)
        state.shared_instance = nullptr;
    KwScriptReleaseObject(instance->module);
    KwMemoryDelete(instance);
}

// Each variable starts as its type's default, or unassigned when the type has none.
static void SetDefaults(KwScriptInstance* instance) {
    const KwScriptModule* module = instance->module;
    for (uint32_t i = 0; i < module->definition_count; i++) {
        if (module->definitions[i]->kind != kKwScriptDefinitionKindVariable)
            continue;
        auto* variable = reinterpret_cast<const KwScriptVariableDefinition*>(module->definitions[i]);
        KwValueRef value = KwTypeInfoGetDefault(KwScriptTypeInfoOfTypeInModule(module, variable->type));
        if (value != nullptr)
            instance->slots[variable->slot_index] = KwValueRetain(value);
    }
}

extern "C" bool KwScriptCreateInstanceOfModule(KwScriptModuleRef module, KwScriptInstanceRef& r_instance) {
    if (!KwScriptModuleIsUsable(module))
        return false;
    KwScriptModuleState& state = KwScriptStateOf(module);
    bool shared = !KwScriptIsModuleAWidget(module);
    if (shared && state.shared_instance != nullptr) {
        r_instance = static_cast<KwScriptInstance*>(KwScriptRetainObject(state.shared_instance));
        return true;
    }
    void* object;
    if (!KwScriptCreateObject(kKwScriptObjectKindInstance, sizeof(KwScriptInstance), object))
        return false;
    auto* instance = static_cast<KwScriptInstance*>(object);
    instance->module = static_cast<KwScriptModule*>(KwScriptRetainObject(module));
    if (!KwMemoryNewArray(state.variable_count, instance->slots)) {
        KwScriptReleaseObject(instance);
        return false;
    }
    instance->slot_count = state.variable_count;
    SetDefaults(instance);
    if (shared)
        state.shared_instance = instance;
    r_instance = instance;
    return true;
}

extern "C" void KwScriptReleaseInstance(KwScriptInstanceRef instance) { KwScriptReleaseObject(instance); }

extern "C" KwScriptModuleRef KwScriptGetModuleOfInstance(KwScriptInstanceRef instance) {
    return instance->module;
}
