// The binding of FreeType's and fontconfig's functions, and the functions of their names that
// call the bound ones.
#include "font-libraries.h"

#include "foundation-native-library.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>

namespace {

// Their files as the system's loader knows them (the names of their interface versions).
constexpr const char* kKwGFreeTypeLibrary = "libfreetype.so.6";
constexpr const char* kKwGFontconfigLibrary = "libfontconfig.so.1";
constexpr const char* kKwGWithoutFonts = ": no font face can be made, so no text is drawn";

struct KwGFontFunctions {
#define KW_G_FONT_FUNCTION_MEMBER(result, name, parameters, arguments)                             \
    decltype(&::name) name = nullptr;
    KW_G_FREETYPE_FUNCTIONS(KW_G_FONT_FUNCTION_MEMBER)
    KW_G_FONTCONFIG_FUNCTIONS(KW_G_FONT_FUNCTION_MEMBER)
#undef KW_G_FONT_FUNCTION_MEMBER
};

KwGFontFunctions s_functions;

// Binds every function of the list from the library: the name of the first one it lacks, or null.
#define KW_G_FONT_FUNCTION_BIND(result, name, parameters, arguments)                               \
    if (missing == nullptr &&                                                                      \
        (s_functions.name = reinterpret_cast<decltype(&::name)>(                                   \
             KwSNativeLibraryFindSymbol(library, #name))) == nullptr)                              \
        missing = #name;

const char* BindFreeType(void* library) {
    const char* missing = nullptr;
    KW_G_FREETYPE_FUNCTIONS(KW_G_FONT_FUNCTION_BIND)
    return missing;
}

const char* BindFontconfig(void* library) {
    const char* missing = nullptr;
    KW_G_FONTCONFIG_FUNCTIONS(KW_G_FONT_FUNCTION_BIND)
    return missing;
}
#undef KW_G_FONT_FUNCTION_BIND

// Loads the library into r_library and binds its functions; false, with what failed said on
// standard error, when it does not load or lacks one of them.
bool LoadAndBind(const char* file, const char* (*bind)(void*), void*& r_library) {
    r_library = KwSNativeLibraryLoad(file);
    if (r_library == nullptr) {
        const char* reason = dlerror(); // the loader's own words name the file
        std::fprintf(stderr, "can't load the font libraries: %s%s\n",
                     reason != nullptr ? reason : file, kKwGWithoutFonts);
        return false;
    }
    if (const char* missing = bind(r_library)) {
        std::fprintf(stderr, "can't load the font libraries: %s has no %s%s\n", file, missing,
                     kKwGWithoutFonts);
        return false;
    }
    return true;
}

bool Bind() {
    void* freetype = nullptr;
    void* fontconfig = nullptr;
    if (LoadAndBind(kKwGFreeTypeLibrary, BindFreeType, freetype) &&
        LoadAndBind(kKwGFontconfigLibrary, BindFontconfig, fontconfig))
        return true;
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
    // Font calls come only from the engine's thread (the web engine, which reads the same font
    // configuration, is dispatched there too): nothing calls a forwarding function while the
    // functions are bound, and the libraries are never entered from two threads at once.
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
