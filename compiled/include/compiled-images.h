// The module images the program carries: declaration lists written as module files with the
// module builder, and the table that starts them.
#pragma once

#include "foundation.h"

// Signatures are written as the compiled language declares them: "(in Left Number, out Value
// CBool) returns optional any", each parameter a mode (in, out, inout), a name and a type, a type
// being a name with an optional "optional" before it; without "returns" a handler returns nothing.
// A type name is the image's own type, else an exported type of "com.orvane.foreign", else one of
// "__builtin__" (names compare caselessly); each use of another module's type makes that module a
// dependency of the image.

// A type definition: "foreign <binding>" (the program's function that gives the type info), a
// signature (a handler type), "foreign" and a signature (a foreign handler type: a handler value
// given for it reaches native code as a function pointer), or a type name (an alias).
struct KwScriptImageType {
    const char* name;
    const char* definition;
};

// A foreign handler bound to the program's function of the binding's name (its own name when the
// binding is null).
struct KwScriptImageHandler {
    const char* name;
    const char* signature;
    const char* binding = nullptr;
};

// A handler in the compiled language that calls one of the image's handlers and returns what it
// gave: its arguments are this handler's parameters by name, "result" (a register that the callee
// fills, returned afterwards) or integer constants, separated by spaces. Without "result" it
// returns the callee's own result.
struct KwScriptImageForwarder {
    const char* name;
    const char* signature;
    const char* callee;
    const char* arguments;
};

// A syntax definition: metadata for compilers, with a method for each of the handlers it names
// (separated by spaces), in that order.
struct KwScriptImageSyntax {
    const char* name;
    const char* handlers;
};

template <typename T> struct KwScriptImageList {
    const T* items = nullptr;
    uindex_t count = 0;
    KwScriptImageList() = default;
    template <size_t N> constexpr KwScriptImageList(const T (&array)[N]) : items(array), count(N) {}
    const T* begin() const { return items; }
    const T* end() const { return items + count; }
};

// A constant definition: an integer, or a list of integers or of strings (the pool holds them as
// numbers, strings and proper lists). A private one is not exported: it belongs to the module's
// own code and no importer can name it.
enum KwScriptImageConstantKind {
    kKwScriptImageConstantInteger,
    kKwScriptImageConstantIntegerList,
    kKwScriptImageConstantStringList,
};
enum KwScriptImageVisibility { kKwScriptImageExported, kKwScriptImagePrivate };

struct KwScriptImageConstant {
    const char* name;
    KwScriptImageConstantKind kind;
    int32_t integer = 0;
    KwScriptImageList<int32_t> integers;
    KwScriptImageList<const char*> strings;
    KwScriptImageVisibility visibility;

    constexpr KwScriptImageConstant(const char* constant_name, int32_t value,
                                    KwScriptImageVisibility scope = kKwScriptImageExported)
        : name(constant_name), kind(kKwScriptImageConstantInteger), integer(value),
          visibility(scope) {}
    template <size_t N>
    constexpr KwScriptImageConstant(const char* constant_name, const int32_t (&values)[N],
                                    KwScriptImageVisibility scope = kKwScriptImageExported)
        : name(constant_name), kind(kKwScriptImageConstantIntegerList), integers(values),
          visibility(scope) {}
    template <size_t N>
    constexpr KwScriptImageConstant(const char* constant_name, const char* const (&values)[N],
                                    KwScriptImageVisibility scope = kKwScriptImageExported)
        : name(constant_name), kind(kKwScriptImageConstantStringList), strings(values),
          visibility(scope) {}
};

// Everything exported, in this order: types, handlers, forwarders, syntax definitions, constants
// (the private ones among them stay unexported).
struct KwScriptModuleImage {
    const char* name;
    KwScriptImageList<KwScriptImageType> types;
    KwScriptImageList<KwScriptImageHandler> handlers;
    KwScriptImageList<KwScriptImageForwarder> forwarders;
    KwScriptImageList<KwScriptImageSyntax> syntax;
    KwScriptImageList<KwScriptImageConstant> constants = {};
};

// A built-in module that a library above the virtual machine supplies (the engine its own): the
// writer of its image and its native library's start and stop (either may be null).
struct KwScriptBuiltinModuleSource {
    const char* id;
    bool (*write)(KwStreamRef stream);
    bool (*initialize)();
    void (*finalize)();
};

extern "C" {

// Writes the image as a module file (kind 0); false when the builder refused a declaration.
bool KwScriptWriteModuleImage(const KwScriptModuleImage& image, KwStreamRef stream);

// Fills the built-in table's row of that id, before the virtual machine starts; false for an id
// the table has no row for. A row nobody supplies is left out of the table.
bool KwScriptSupplyBuiltinModule(const KwScriptBuiltinModuleSource& source);
}
