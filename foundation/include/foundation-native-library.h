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

// The file extension of this host's libraries, with its dot: a library named without one gets it.
#ifdef _WIN32
constexpr const char* kKwSNativeLibraryExtension = ".dll";
#else
constexpr const char* kKwSNativeLibraryExtension = ".so";
#endif
