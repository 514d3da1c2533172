// Native libraries through the dynamic loader.
#include "foundation-native-library.h"

#include <dlfcn.h>

void* KwSNativeLibraryLoad(const char* path) {
    return dlopen(path, RTLD_NOW | RTLD_LOCAL);
}

void* KwSNativeLibraryFindSymbol(void* library, const char* symbol) {
    return library != nullptr ? dlsym(library, symbol) : nullptr;
}

void KwSNativeLibraryUnload(void* library) {
    if (library != nullptr)
        dlclose(library);
}
