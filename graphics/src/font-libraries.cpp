// The binding of FreeType's and fontconfig's functions, and the functions of their names that
// call the bound ones.
#include "font-libraries.h"

#include "foundation-native-library.h"

#include <cstdio>
#include <cstdlib>

namespace {

// Their files as the system's loader knows them (the names of their interface versions).
constexpr const char* kKwGFreeTypeLibrary = "libfreetype.so.6";
constexpr const char* kKwGFontconfigLibrary = "libfontconfig.so.1";

struct KwGFontFunctions {
#define KW_G_FONT_FUNCTION_MEMBER(result, name, parameters, arguments)                             \
    decltype(&::name) name = nullptr;
    KW_G_FREETYPE_FUNCTIONS(KW_G_FONT_FUNCTION_MEMBER)
    KW_G_FONTCONFIG_FUNCTIONS(KW_G_FONT_FUNCTION_MEMBER)
#undef KW_G_FONT_FUNCTION_MEMBER
};

KwGFontFunctions s_functions;

// Binds every function of the list from the library; false when the library or one of them is
// missing.
#define KW_G_FONT_FUNCTION_BIND(result, name, parameters, arguments)                               \
    bound = bound && (s_functions.name = reinterpret_cast<decltype(&::name)>(                      \
                          KwSNativeLibraryFindSymbol(library, #name))) != nullptr;

bool BindFreeType(void* library) {
    bool bound = library != nullptr;
    KW_G_FREETYPE_FUNCTIONS(KW_G_FONT_FUNCTION_BIND)
    return bound;
}

bool BindFontconfig(void* library) {
    bool bound = library != nullptr;
    KW_G_FONTCONFIG_FUNCTIONS(KW_G_FONT_FUNCTION_BIND)
    return bound;
}
#undef KW_G_FONT_FUNCTION_BIND

bool Bind() {
    void* freetype = KwSNativeLibraryLoad(kKwGFreeTypeLibrary);
    void* fontconfig = freetype != nullptr ? KwSNativeLibraryLoad(kKwGFontconfigLibrary) : nullptr;
    if (BindFreeType(freetype) && BindFontconfig(fontconfig))
        return true;
    std::fprintf(stderr, "can't load %s and %s: no font face can be made, so no text is drawn\n",
                 kKwGFreeTypeLibrary, kKwGFontconfigLibrary);
    KwSNativeLibraryUnload(fontconfig);
    KwSNativeLibraryUnload(freetype);
    s_functions = KwGFontFunctions{};
    return false;
}

// The bound functions for a call that no check of the text code came before (none was made
// from what the libraries answer, so without them there is nothing to answer with).
const KwGFontFunctions& Functions() {
    if (!KwGFontLibrariesLoad())
        std::abort();
    return s_functions;
}

} // namespace

bool KwGFontLibrariesLoad() {
    static const bool s_loaded = Bind();
    return s_loaded;
}

// Hidden, so that a shared library loaded beside a program that exports its functions (HarfBuzz,
// or a toolkit's own cairo) binds to the libraries' own functions, never to these. The headers
// declare them with the default visibility, so the assembler is told instead of the compiler.
extern "C" {
#define KW_G_FONT_FUNCTION_DEFINE(result, name, parameters, arguments)                             \
    asm(".hidden " #name);                                                                         \
    result name parameters {                                                                       \
        return Functions().name arguments;                                                         \
    }
KW_G_FREETYPE_FUNCTIONS(KW_G_FONT_FUNCTION_DEFINE)
KW_G_FONTCONFIG_FUNCTIONS(KW_G_FONT_FUNCTION_DEFINE)
#undef KW_G_FONT_FUNCTION_DEFINE
}
