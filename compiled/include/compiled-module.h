// Compiled modules: the objects of the virtual machine, loading, the loaded-module list, exported
// definitions, the usability check, instances and the text of a module's interface.
#pragma once

#include "foundation.h"

// Every object of the virtual machine begins with this header. A new object is zero-filled with
// one reference; the count is plain memory (main thread only).
struct KwScriptObject {
    uint32_t references;
    uint32_t kind; // KwScriptObjectKind
};

enum KwScriptObjectKind : uint32_t {
    kKwScriptObjectKindPackage = 1,
    kKwScriptObjectKindModule = 2,
    kKwScriptObjectKindInstance = 3,
};

enum KwScriptModuleKind : uint32_t {
    kKwScriptModuleKindModule = 0,
    kKwScriptModuleKindReserved = 1, // read as a plain module
    kKwScriptModuleKindLibrary = 2,  // loaded as an extension it offers its handlers to scripts
    kKwScriptModuleKindWidget = 3,   // one instance per widget; no module may depend on it
};

// A package: two values and a counted list of modules, each held by one reference.
struct KwScriptPackage {
    KwScriptObject header;
    KwValueRef values[2];
    KwScriptModule** modules;
    uint32_t module_count;
};

// A module is its pickled record (foundation-pickle.h); its object header is the record's first
// member, and its run-time state hangs off the record's runtime_state.
typedef KwScriptModule* KwScriptModuleRef;
typedef struct KwScriptInstance* KwScriptInstanceRef;

// Asked for the path of a foreign library by name, for the module that binds to it; false to
// decline (the bare name is then loaded).
typedef bool (*KwScriptLoadLibraryCallback)(KwScriptModuleRef module, KwStringRef name, KwStringRef& r_path);
// Asked before any native library is loaded for a module, whatever form its name has (a path
// bypasses the library hook, not this); false refuses the library.
typedef bool (*KwScriptAllowLibraryCallback)(KwScriptModuleRef module, KwStringRef name);

extern "C" {

// Objects: packages, modules and instances alike.
bool KwScriptCreateObject(KwScriptObjectKind kind, size_t size, void*& r_object);
void* KwScriptRetainObject(void* object);
// Null does nothing; the last reference destroys the object by its kind.
void KwScriptReleaseObject(void* object);
void KwScriptReleaseObjectArray(void* const* objects, uindex_t count);

// Loading. The new module joins the loaded-module list and is handed out with one reference.
// Failures: "not a module", "module format not supported", "error reading module" (or the error
// the read left), "module already loaded" (names compare caselessly).
bool KwScriptCreateModuleFromStream(KwStreamRef stream, KwScriptModuleRef& r_module);
bool KwScriptCreateModuleFromData(KwDataRef data, KwScriptModuleRef& r_module);
// Lends the loaded module of that name (caseless).
bool KwScriptLookupModule(KwNameRef name, KwScriptModuleRef& r_module);
KwNameRef KwScriptGetNameOfModule(KwScriptModuleRef module);
bool KwScriptIsModuleALibrary(KwScriptModuleRef module);
bool KwScriptIsModuleAWidget(KwScriptModuleRef module);

// Exported definitions by name (caseless), the first in export order; each lends the definition.
bool KwScriptLookupDefinitionInModule(KwScriptModuleRef module, KwNameRef name,
                                      KwScriptDefinition*& r_definition);
bool KwScriptLookupHandlerDefinitionInModule(KwScriptModuleRef module, KwNameRef name,
                                             KwScriptDefinition*& r_definition);
bool KwScriptLookupPropertyDefinitionInModule(KwScriptModuleRef module, KwNameRef name,
                                              KwScriptDefinition*& r_definition);
bool KwScriptLookupEventDefinitionInModule(KwScriptModuleRef module, KwNameRef name,
                                           KwScriptDefinition*& r_definition);

// Signatures of a usable module's exports; the type infos are lent (null for a missing getter or
// setter).
bool KwScriptQueryPropertyOfModule(KwScriptModuleRef module, KwNameRef name, KwTypeInfoRef& r_getter,
                                   KwTypeInfoRef& r_setter);
bool KwScriptQueryEventOfModule(KwScriptModuleRef module, KwNameRef name, KwTypeInfoRef& r_signature);
bool KwScriptQueryHandlerSignatureOfModule(KwScriptModuleRef module, KwNameRef name,
                                           KwTypeInfoRef& r_signature);

// Proper lists of names.
bool KwScriptListDependencyNamesOfModule(KwScriptModuleRef module, KwProperListRef& r_names);
bool KwScriptListPropertyNamesOfModule(KwScriptModuleRef module, KwProperListRef& r_names);
bool KwScriptListEventNamesOfModule(KwScriptModuleRef module, KwProperListRef& r_names);
bool KwScriptListHandlerNamesOfModule(KwScriptModuleRef module, KwProperListRef& r_names);

// The hook through which foreign libraries are found by name (none at first).
void KwScriptSetLoadLibraryCallback(KwScriptLoadLibraryCallback callback);
bool KwScriptLoadLibrary(KwScriptModuleRef module, KwStringRef name, KwStringRef& r_path);
// The policy over native libraries (none at first: every library is allowed). The program's own
// functions are never refused.
void KwScriptSetAllowLibraryCallback(KwScriptAllowLibraryCallback callback);

// Makes the module usable: its dependencies first, then its imports, types and bytecode. Failing
// leaves it loaded and not usable; a later call runs the whole check again.
bool KwScriptEnsureModuleIsUsable(KwScriptModuleRef module);

// Writes the module's public interface as UTF-8 lines.
bool KwScriptWriteInterfaceOfModule(KwScriptModuleRef module, KwStreamRef stream);

// Instances. A module that is not a widget has one shared instance, handed out again with one more
// reference; a widget module gets a new one each time. False, with nothing pending, when the module
// is not usable.
bool KwScriptCreateInstanceOfModule(KwScriptModuleRef module, KwScriptInstanceRef& r_instance);
void KwScriptReleaseInstance(KwScriptInstanceRef instance); // null does nothing
KwScriptModuleRef KwScriptGetModuleOfInstance(KwScriptInstanceRef instance);
}
