// Native libraries loaded at run time and the symbols they export, the same call on every host:
// the engine's optional libraries (OpenSSL), foreign libraries of compiled modules and externals.
#pragma once

// Loads the library at a UTF-8 path, or by a bare file name through the system's search; null
// names the program's own image, whose symbols are only those the program itself exports (never
// its libraries'). Null when it cannot be loaded. Its symbols are bound at once
// and kept to those that ask for them by this library's handle.
void* KwSNativeLibraryLoad(const char* path);
// The address of the exported symbol, or null.
void* KwSNativeLibraryFindSymbol(void* library, const char* symbol);
// Drops the library (a null handle is ignored); the program's own image stays.
void KwSNativeLibraryUnload(void* library);

#ifndef _WIN32
// A companion library holds code that only some runs need, with the libraries it links (the
// players' media framework, the print client, the web engine): "<library>.so" in the folder of the
// program's own file, loaded the first time one of its symbols is asked for and kept until the
// process ends. Its code calls the program's exported functions. The address of the symbol, found
// in the program's own image when the program was built with that code inside it (test programs
// are), else in the companion library; null when neither has it. A library that is missing or does
// not load is reported once on standard error. (The Windows build links its system DLLs directly.)
void* KwSCompanionLibraryFindSymbol(const char* library, const char* symbol);

// What KwSCompanionLibraryTable answered for the table type, null until it was asked for.
template <typename Table>
struct KwSCompanionLibraryAnswer {
    static inline const Table* table = nullptr;
};

// The table of functions that a companion library's entry (a function of no arguments) answers,
// asked for once; null when the library or its entry is not there. The answer is kept per table
// type, so each library's entry answers a type of its own.
template <typename Table>
const Table* KwSCompanionLibraryTable(const char* library, const char* entry) {
    static const Table* const s_table = [library, entry] {
        auto table = reinterpret_cast<const Table* (*)()>(
            KwSCompanionLibraryFindSymbol(library, entry));
        KwSCompanionLibraryAnswer<Table>::table = table != nullptr ? table() : nullptr;
        return KwSCompanionLibraryAnswer<Table>::table;
    }();
    return s_table;
}

// The table once KwSCompanionLibraryTable has loaded it, else null (never loading the library):
// for what only uses a library where another path has loaded it.
template <typename Table>
const Table* KwSCompanionLibraryLoadedTable() {
    return KwSCompanionLibraryAnswer<Table>::table;
}
#endif

// The file extension of this host's libraries, with its dot: a library named without one gets it.
#ifdef _WIN32
constexpr const char* kKwSNativeLibraryExtension = ".dll";
#else
constexpr const char* kKwSNativeLibraryExtension = ".so";
#endif
