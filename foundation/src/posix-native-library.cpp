// Native libraries through the dynamic loader.
#include "foundation-native-library.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <mutex>
#include <string>
#include <sys/stat.h>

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

// The folder of the program's file, through the links it was started by: a companion library
// lies beside the file itself.
std::string ProgramFolder() {
    std::string path(4096, '\0');
    ssize_t length = readlink("/proc/self/exe", path.data(), path.size());
    if (length <= 0 || size_t(length) >= path.size())
        return std::string();
    path.resize(size_t(length));
    return path.substr(0, path.rfind('/') + 1);
}

void* LoadCompanion(const std::string& library) {
    std::string folder = ProgramFolder();
    if (folder.empty())
        return nullptr;
    std::string path = folder + library + kKwSNativeLibraryExtension;
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    // Said once, since each library is tried once: a program copied without its companions
    // otherwise just lacks what they bring, with nothing to tell why.
    struct stat status;
    if (handle == nullptr && stat(path.c_str(), &status) != 0)
        fprintf(stderr, "can't find %s\n", path.c_str());
    else if (handle == nullptr)
        fprintf(stderr, "can't load %s\n", dlerror()); // dlerror names the path
    return handle;
}

} // namespace

void* KwSCompanionLibraryFindSymbol(const char* library, const char* symbol) {
    if (void* own = FindInProgram(symbol))
        return own;
    // Asked for from the engine's thread and from a player's; each library is tried once.
    static std::mutex s_mutex;
    static std::map<std::string, void*> s_loaded;
    std::lock_guard<std::mutex> lock(s_mutex);
    auto [entry, inserted] = s_loaded.try_emplace(library, nullptr);
    if (inserted)
        entry->second = LoadCompanion(library);
    return entry->second != nullptr ? dlsym(entry->second, symbol) : nullptr;
}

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
