// Native libraries through the dynamic loader.
#include "foundation-native-library.h"

#include <dlfcn.h>

namespace {

void* ProgramHandle() {
    static void* const s_program = dlopen(nullptr, RTLD_NOW);
    return s_program;
}

// The program's handle is the global scope, which also finds what the program's libraries
// export (the C library's exit, say); only a symbol inside the program's own image counts, as
// it does on Windows. This code is part of that image.
void* FindInProgram(const char* symbol) {
    void* address = dlsym(ProgramHandle(), symbol);
    Dl_info found, own;
    if (address == nullptr || dladdr(address, &found) == 0 ||
        dladdr(reinterpret_cast<void*>(&FindInProgram), &own) == 0)
        return nullptr;
    return found.dli_fbase == own.dli_fbase ? address : nullptr;
}

} // namespace

void* KwSNativeLibraryLoad(const char* path) {
    return path == nullptr ? ProgramHandle() : dlopen(path, RTLD_NOW | RTLD_LOCAL);
}

void* KwSNativeLibraryFindSymbol(void* library, const char* symbol) {
    if (library == nullptr)
        return nullptr;
    return library == ProgramHandle() ? FindInProgram(symbol) : dlsym(library, symbol);
}

void KwSNativeLibraryUnload(void* library) {
    if (library != nullptr && library != ProgramHandle())
        dlclose(library);
}
