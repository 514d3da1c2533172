// The run-time state of loaded modules and instances, shared by the files of the virtual machine.
#pragma once

#include "compiled-module.h"

enum KwScriptModuleFlags : uint32_t {
    kKwScriptModuleFlagUsable = 1u << 0,
    kKwScriptModuleFlagCheckInProgress = 1u << 1,
};

// Where an imported definition was found: a module that outlives the importer (it is a dependency
// or a dependency's dependency, kept alive by the importer's dependency instances) and its
// definition.
struct KwScriptImportBinding {
    KwScriptModule* module;
    KwScriptDefinition* definition;
};

// What a loaded module keeps beside its record; made when the record is read.
struct KwScriptModuleState {
    uint32_t flags;
    uint32_t variable_count;
    KwScriptInstance* shared_instance;       // not a reference: the instance holds the module
    KwScriptInstance** dependency_instances; // one reference per dependency, parallel to them
    KwScriptImportBinding* imports;          // parallel to the imported definitions
};

// A handler value the instance made, kept for its definition; the value is null for a foreign
// handler that could not be bound.
struct KwScriptHandlerValueEntry {
    const KwScriptDefinition* definition;
    KwHandlerRef value; // a reference
};

// Each handler value an instance makes holds a reference to it, and its cache holds the value: once
// nothing but its handler values holds the instance, the cache lets go of them, so that the
// instance goes with the last of them (KwScriptInstanceLostReference).
struct KwScriptInstance {
    KwScriptObject header;
    KwScriptModule* module; // a reference
    KwValueRef* slots;      // one per module variable; null where unassigned
    uint32_t slot_count;
    KwScriptHandlerValueEntry* handler_values; // sorted by definition
    uint32_t handler_value_count;
    uint32_t live_handler_values; // made and not yet destroyed, each holding a reference
};

static_assert(sizeof(KwScriptObject) <= sizeof(KwScriptModule::object_header),
              "the object header fits the module record's first member");

inline KwScriptObject* KwScriptObjectOf(void* object) { return static_cast<KwScriptObject*>(object); }

inline KwScriptModuleState& KwScriptStateOf(const KwScriptModule* module) {
    return *static_cast<KwScriptModuleState*>(module->runtime_state);
}

inline bool KwScriptModuleIsUsable(const KwScriptModule* module) {
    return (KwScriptStateOf(module).flags & kKwScriptModuleFlagUsable) != 0;
}

// All bits set: no definition, no register (the builder's operand lists end with it too).
constexpr uint32_t kKwScriptNone = 0xFFFFFFFFu;

// Destroys a module whose last reference went (loading and the object release call it).
void KwScriptDestroyModule(KwScriptModule* module);
void KwScriptDestroyInstance(KwScriptInstance* instance);
// Called when a release leaves the instance with references: lets go of its cached handler values
// when they are all that hold it.
void KwScriptInstanceLostReference(KwScriptInstance* instance);

// The type info of a type index, lent; null for an index outside the table or a type not made yet.
KwTypeInfoRef KwScriptTypeInfoOfTypeInModule(const KwScriptModule* module, uint32_t type);
// The type behind aliases and bound named types; null at an unbound one.
KwTypeInfoRef KwScriptResolveType(KwTypeInfoRef type);
// The handler type behind aliases and named types; null when there is none.
KwTypeInfoRef KwScriptResolveHandlerTypeInfo(KwTypeInfoRef type);
// The resolved handler type info of a handler type index; null when it is none.
KwTypeInfoRef KwScriptHandlerTypeInfoOfTypeInModule(const KwScriptModule* module, uint32_t type);

// The handler type of a handler, foreign handler or event definition, resolved; null for any
// other definition.
KwTypeInfoRef KwScriptSignatureOfDefinition(const KwScriptModule* module, const KwScriptDefinition* definition);

// "%{name} is not valid - malformed bytecode": the module's code cannot be run. Always false.
bool KwScriptThrowMalformed(const KwScriptModule* module);

// Names for messages, lent; the empty name where the module carries none.
KwNameRef KwScriptGetNameOfDefinitionInModule(const KwScriptModule* module,
                                              const KwScriptDefinition* definition);
KwNameRef KwScriptGetNameOfParameterOfHandlerInModule(const KwScriptModule* module,
                                                      const KwScriptDefinition* handler, uindex_t index);
KwNameRef KwScriptGetNameOfRegisterOfHandlerInModule(const KwScriptModule* module,
                                                     const KwScriptHandlerDefinition* handler,
                                                     uindex_t register_index);
// The word for a definition kind in messages ("handler" for foreign handlers too).
const char* KwScriptDefinitionKindWord(uint32_t kind);

// What a definition of a usable module stands for: itself, or for an external definition the
// module and definition its import was bound to.
KwScriptImportBinding KwScriptResolveDefinitionInModule(KwScriptModule* module,
                                                        KwScriptDefinition* definition);

// The address of a function the program itself exports by that name; null when it has none (a
// symbol of any library the program uses is not the program's).
void* KwScriptLookupProgramSymbol(KwStringRef name);
