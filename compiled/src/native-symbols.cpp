// Finding native code: the functions the program itself exports, and the hook that finds foreign
// libraries for a module.
#include "module-internal.h"

#include <dlfcn.h>

static KwScriptLoadLibraryCallback s_load_library = nullptr;

// The global lookup also finds what the program's libraries export (the C library's exit, say);
// only a symbol inside the program's own image counts. This code is part of that image.
void* KwScriptLookupProgramSymbol(KwStringRef name) {
    static void* const s_program = dlopen(nullptr, RTLD_NOW);
    char* symbol;
    if (s_program == nullptr || !KwStringConvertToCString(name, symbol))
        return nullptr;
    void* address = dlsym(s_program, symbol);
    KwMemoryDeallocate(symbol);
    Dl_info found, own;
    if (address == nullptr || dladdr(address, &found) == 0 ||
        dladdr(reinterpret_cast<void*>(&KwScriptLookupProgramSymbol), &own) == 0)
        return nullptr;
    return found.dli_fbase == own.dli_fbase ? address : nullptr;
}

extern "C" void KwScriptSetLoadLibraryCallback(KwScriptLoadLibraryCallback callback) {
    s_load_library = callback;
}

extern "C" bool KwScriptLoadLibrary(KwScriptModuleRef module, KwStringRef name, KwStringRef& r_path) {
    return s_load_library != nullptr && s_load_library(module, name, r_path);
}
