// The binding of HarfBuzz's functions.
#include "harfbuzz-library.h"

#ifndef _WIN32
#include "foundation-native-library.h"

#include <cstdio>
#endif

// Fills one process-wide table of function pointers, by symbol lookup in a shared library or, on
// Windows, from the linked functions. KwGHarfBuzzLoad runs Bind once and keeps its answer, so
// calls go through the table only after it has returned true.
KwGHarfBuzz KwGharfbuzz;

namespace {

#ifndef _WIN32
// Its file as the system's loader knows it (the name of its interface version).
constexpr const char* kKwGHarfBuzzLibrary = "libharfbuzz.so.0";

bool Bind() {
    void* library = KwSNativeLibraryLoad(kKwGHarfBuzzLibrary);
    bool bound = library != nullptr;
#define KW_G_HARFBUZZ_BIND(name)                                                                   \
    bound = bound && (KwGharfbuzz.name = reinterpret_cast<decltype(&::name)>(                      \
                          KwSNativeLibraryFindSymbol(library, #name))) != nullptr;
    KW_G_HARFBUZZ_FUNCTIONS(KW_G_HARFBUZZ_BIND)
#undef KW_G_HARFBUZZ_BIND
    if (!bound) {
        std::fprintf(stderr, "can't load %s: no font face can be made, so no text is drawn\n",
                     kKwGHarfBuzzLibrary);
        KwSNativeLibraryUnload(library);
        // Lookups before the failing one have already stored pointers into the library just
        // unloaded, so the whole table goes back to null.
        KwGharfbuzz = KwGHarfBuzz{};
    }
    return bound;
}
#else
bool Bind() {
#define KW_G_HARFBUZZ_LINK(name) KwGharfbuzz.name = &::name;
    KW_G_HARFBUZZ_FUNCTIONS(KW_G_HARFBUZZ_LINK)
#undef KW_G_HARFBUZZ_LINK
    return true;
}
#endif

} // namespace

bool KwGHarfBuzzLoad() {
    static const bool s_loaded = Bind();
    return s_loaded;
}
