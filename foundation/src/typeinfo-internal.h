// The type info record and the hooks the record, foreign and handler modules use to reach into it.
// The type-info side of foreign types (creation, descriptor, native call type) lives here too.
#pragma once

#include "foundation-foreign.h"
#include "foundation-typeinfo.h"
#include "value-internal.h"

#include <ffi.h>

// Flag bits below the kind and interned bits: the low byte is the described kind.
enum : uint32_t {
    kKwTypeInfoFlagKindMask = 0xFF,
    kKwTypeInfoFlagForeignHandler = 0x100,
};

// A prepared native call interface of a handler type, one per calling-convention code. The handler
// module makes them (with KwMemoryNew, linked at the head of handler.layouts) and the layout-type
// list (with KwMemoryNewArray); the type info frees both with itself.
struct KwHandlerTypeInfoLayout {
    KwHandlerTypeInfoLayout* next;
    int abi;
    ffi_cif cif;
};

// One record size for every described kind; the union member of the kind is the live one and the
// rest stays zero. Every type info and name word holds one reference unless noted.
struct KwTypeInfoRecord : __KwTypeInfo {
    union {
        struct {
            KwValueCustomCallbacks callbacks;
            KwTypeInfoRef base; // may be null
        } custom;
        struct {
            KwRecordTypeFieldInfo* fields;
            uindex_t field_count;
            KwTypeInfoRef base; // concrete (named bases are replaced), kKwNullTypeInfo for none
        } record;
        struct {
            KwHandlerTypeFieldInfo* parameters;
            uindex_t parameter_count;
            KwTypeInfoRef return_type;
            ffi_type** layout_types;          // return then parameters, made on first use
            KwHandlerTypeInfoLayout* layouts; // prepared interfaces, newest first
        } handler;
        struct {
            KwNameRef domain;
            KwStringRef message;
        } error;
        struct {
            KwForeignTypeDescriptor descriptor; // base and bridge retained, layout an owned copy
            ffi_type* native_call_type;         // a predefined type, or the owned structure below
            ffi_type structure;                 // used when the layout has several codes
        } foreign;
        struct {
            KwTypeInfoRef base;
        } optional;
        struct {
            KwNameRef name;
            KwTypeInfoRef target;
        } alias;
        struct {
            KwNameRef name;
            KwTypeInfoRef bound; // null while unbound
        } named;
    };
};

inline KwTypeInfoRecord* KwTypeInfoRecordOf(KwTypeInfoRef type) {
    return static_cast<KwTypeInfoRecord*>(type);
}

inline uint32_t KwTypeInfoKindOf(KwTypeInfoRef type) {
    return type->flags & kKwTypeInfoFlagKindMask;
}

// A zeroed type info record of the described kind, one reference; registers the kind's value
// behaviour first if no type info was made before (errors make theirs before this module starts).
bool KwTypeInfoCreateOfKind(uint32_t kind, KwTypeInfoRecord*& r_record);
// Interns the record (consuming it on success, destroying it on failure) and hands out the unique
// instance.
bool KwTypeInfoInterAndRelease(KwTypeInfoRecord* record, KwTypeInfoRef& r_type);
// Makes a named type of the name bound to the anonymous type and hands it out; releases the
// anonymous type either way.
bool KwTypeInfoBindNewNamedAndRelease(KwNameRef name, KwTypeInfoRef anonymous,
                                      KwTypeInfoRef& r_type);

// Follows aliases and then named types to their bound types without raising errors: the concrete
// type, or null through an unbound named type.
KwTypeInfoRef KwTypeInfoResolveQuietly(KwTypeInfoRef type);

// The per-kind parts of the value behaviour, each in the file of its kind.
void KwTypeInfoDestroyHandlerLayouts(KwTypeInfoRecord* record);
void KwForeignTypeInfoDestroy(KwTypeInfoRecord* record);

// The type-info module's kind registration, done once by whichever module makes a type info first.
void KwTypeInfoRegisterKind();
