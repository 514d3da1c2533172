// Foreign values: native bytes of a foreign type, its descriptor and the builtin foreign types.
#pragma once

#include "foundation-types.h"

#include <ffi.h>

// Codes of the native scalars a foreign type is laid out as for native calls.
enum KwForeignPrimitiveType : uint32_t {
    kKwForeignPrimitiveTypeVoid = 0,
    kKwForeignPrimitiveTypeBool = 1, // one byte
    kKwForeignPrimitiveTypeUInt8 = 2,
    kKwForeignPrimitiveTypeSInt8 = 3,
    kKwForeignPrimitiveTypeUInt16 = 4,
    kKwForeignPrimitiveTypeSInt16 = 5,
    kKwForeignPrimitiveTypeUInt32 = 6,
    kKwForeignPrimitiveTypeSInt32 = 7,
    kKwForeignPrimitiveTypeUInt64 = 8,
    kKwForeignPrimitiveTypeSInt64 = 9,
    kKwForeignPrimitiveTypeFloat = 10,
    kKwForeignPrimitiveTypeDouble = 11,
    kKwForeignPrimitiveTypePointer = 12,
};

// What a foreign type's creator supplies; the type info keeps a copy (retaining the two types and
// copying the layout codes). finalise, equal, hash, move and copy are required; the others may be
// null (a type without import or export cannot be converted).
struct KwForeignTypeDescriptor {
    size_t size;              // bytes of native contents
    KwTypeInfoRef basetype;   // kKwNullTypeInfo for none
    KwTypeInfoRef bridgetype; // the foundation type the contents convert to; kKwNullTypeInfo for none
    const uint32_t* layout;   // KwForeignPrimitiveType codes
    uindex_t layout_size;
    bool (*initialize)(void* contents);
    void (*finalize)(void* contents);
    bool (*defined)(void* contents);
    bool (*move)(const void* source, void* target);
    bool (*copy)(const void* source, void* target);
    bool (*equal)(const void* left, const void* right, bool& r_equal);
    bool (*hash)(const void* contents, hash_t& r_hash);
    bool (*doimport)(void* contents, bool release, KwValueRef& r_value);
    bool (*doexport)(KwValueRef value, bool release, void* contents);
    bool (*describe)(void* contents, KwStringRef& r_description);
};

extern "C" {

extern KwTypeInfoRef kKwBoolTypeInfo;
extern KwTypeInfoRef kKwIntTypeInfo;
extern KwTypeInfoRef kKwUIntTypeInfo;
extern KwTypeInfoRef kKwFloatTypeInfo;
extern KwTypeInfoRef kKwDoubleTypeInfo;
extern KwTypeInfoRef kKwPointerTypeInfo;
extern KwTypeInfoRef kKwSizeTypeInfo;
extern KwTypeInfoRef kKwSSizeTypeInfo;

extern KwTypeInfoRef kKwForeignImportErrorTypeInfo;
extern KwTypeInfoRef kKwForeignExportErrorTypeInfo;

KwTypeInfoRef KwForeignBoolTypeInfo();
KwTypeInfoRef KwForeignIntTypeInfo();
KwTypeInfoRef KwForeignUIntTypeInfo();
KwTypeInfoRef KwForeignFloatTypeInfo();
KwTypeInfoRef KwForeignDoubleTypeInfo();
KwTypeInfoRef KwForeignPointerTypeInfo();
KwTypeInfoRef KwForeignSizeTypeInfo();
KwTypeInfoRef KwForeignSSizeTypeInfo();

bool KwForeignTypeInfoCreate(const KwForeignTypeDescriptor* descriptor, KwTypeInfoRef& r_type);
bool KwNamedForeignTypeInfoCreate(KwNameRef name, const KwForeignTypeDescriptor* descriptor,
                                  KwTypeInfoRef& r_type);
const KwForeignTypeDescriptor* KwForeignTypeInfoGetDescriptor(KwTypeInfoRef type);
ffi_type* KwForeignTypeInfoGetLayoutType(KwTypeInfoRef type);

// Copies (or, AndRelease, moves) the native contents into a new value of the type.
bool KwForeignValueCreate(KwTypeInfoRef type, const void* contents, KwForeignValueRef& r_value);
bool KwForeignValueCreateAndRelease(KwTypeInfoRef type, void* contents, KwForeignValueRef& r_value);
// Fills a new value of the type from a foundation value through the type's export.
bool KwForeignValueExport(KwTypeInfoRef type, KwValueRef value, KwForeignValueRef& r_value);
void* KwForeignValueGetContentsPtr(KwForeignValueRef value);
}
