// Finding native code: the functions the program itself exports, foreign libraries by name (through
// the hook that knows a module's own libraries) and the functions they export.
#include "compiled-instance.h"
#include "module-internal.h"

#include "foundation-native-library.h"

#include <string>

namespace {

KwScriptLoadLibraryCallback s_load_library = nullptr;
KwScriptAllowLibraryCallback s_allow_library = nullptr;

// The program's own exports, never its libraries': the foreign handlers' empty library name.
void* ProgramHandle() {
    static void* const s_program = KwSNativeLibraryLoad(nullptr);
    return s_program;
}

// A library file named without an extension gets the platform's, as loading a library by name
// does on every platform. Libraries stay loaded for the life of the process.
void* LoadLibraryNamed(KwStringRef name) {
    char* utf8;
    if (!KwStringConvertToUTF8String(name, utf8))
        return nullptr;
    std::string path(utf8);
    KwMemoryDeallocate(utf8);
    size_t file = path.rfind('/');
    if (path.find('.', file == std::string::npos ? 0 : file) == std::string::npos)
        path += kKwSNativeLibraryExtension;
    return KwSNativeLibraryLoad(path.c_str());
}

} // namespace

void* KwScriptLookupProgramSymbol(KwStringRef name) {
    char* symbol;
    if (!KwStringConvertToCString(name, symbol))
        return nullptr;
    void* address = KwSNativeLibraryFindSymbol(ProgramHandle(), symbol);
    KwMemoryDeallocate(symbol);
    return address;
}

extern "C" void KwScriptSetLoadLibraryCallback(KwScriptLoadLibraryCallback callback) {
    s_load_library = callback;
}

extern "C" bool KwScriptLoadLibrary(KwScriptModuleRef module, KwStringRef name, KwStringRef& r_path) {
    return s_load_library != nullptr && s_load_library(module, name, r_path);
}

extern "C" void KwScriptSetAllowLibraryCallback(KwScriptAllowLibraryCallback callback) {
    s_allow_library = callback;
}

extern "C" bool KwScriptResolveForeignLibrary(KwStringRef name, void*& r_handle, KwScriptModuleRef module) {
    void* handle = nullptr;
    uindex_t slash;
    if (!KwStringIsEmpty(name) && s_allow_library != nullptr && !s_allow_library(module, name))
        return false;
    if (KwStringIsEmpty(name)) {
        handle = ProgramHandle();
    } else if (!KwStringFirstIndexOfChar(name, '/', 0, kKwStringOptionExact, slash)) {
        KwStringRef path;
        if (KwScriptLoadLibrary(module, name, path)) {
            handle = LoadLibraryNamed(path);
            KwValueRelease(path);
        }
    }
    if (handle == nullptr && !KwStringIsEmpty(name))
        handle = LoadLibraryNamed(name);
    if (handle == nullptr)
        return false;
    r_handle = handle;
    return true;
}

extern "C" bool KwScriptLookupForeignSymbol(void* handle, KwStringRef name, void*& r_address) {
    char* symbol;
    if (!KwStringConvertToCString(name, symbol))
        return false;
    r_address = KwSNativeLibraryFindSymbol(handle, symbol);
    KwMemoryDeallocate(symbol);
    return true;
}
