// Foreign type infos: the copied descriptor and the native call type computed from its layout.
#include "foundation-error.h"
#include "foundation-memory.h"
#include "foundation-string.h"
#include "typeinfo-internal.h"

// The libffi type of each layout code, indexed by KwForeignPrimitiveType.
static ffi_type* const kLayoutCodeTypes[] = {
    &ffi_type_void,   &ffi_type_uint8,  &ffi_type_uint8,   &ffi_type_sint8,  &ffi_type_uint16,
    &ffi_type_sint16, &ffi_type_uint32, &ffi_type_sint32,  &ffi_type_uint64, &ffi_type_sint64,
    &ffi_type_float,  &ffi_type_double, &ffi_type_pointer,
};
constexpr uint32_t kLayoutCodeCount = sizeof kLayoutCodeTypes / sizeof kLayoutCodeTypes[0];

// One code stands for its own type; several make a structure whose null-terminated element list
// the type info owns. An empty layout is void.
static bool ComputeNativeCallType(KwTypeInfoRecord* record) {
    const KwForeignTypeDescriptor& descriptor = record->foreign.descriptor;
    if (descriptor.layout_size <= 1) {
        record->foreign.native_call_type =
            kLayoutCodeTypes[descriptor.layout_size == 0 ? kKwForeignPrimitiveTypeVoid
                                                         : descriptor.layout[0]];
        return true;
    }
    ffi_type** elements;
    if (!KwMemoryNewArray(descriptor.layout_size + 1, elements))
        return false;
    for (uindex_t i = 0; i < descriptor.layout_size; i++)
        elements[i] = kLayoutCodeTypes[descriptor.layout[i]];
    ffi_type& structure = record->foreign.structure;
    structure.size = 0;
    structure.alignment = 0;
    structure.type = FFI_TYPE_STRUCT;
    structure.elements = elements;
    record->foreign.native_call_type = &structure;
    return true;
}

void KwForeignTypeInfoDestroy(KwTypeInfoRecord* record) {
    KwForeignTypeDescriptor& descriptor = record->foreign.descriptor;
    KwValueRelease(descriptor.basetype);
    KwValueRelease(descriptor.bridgetype);
    KwMemoryDeleteArray(const_cast<uint32_t*>(descriptor.layout));
    KwMemoryDeleteArray(record->foreign.structure.elements);
}

static bool CheckDescriptor(const KwForeignTypeDescriptor* descriptor) {
    if (descriptor == nullptr || descriptor->finalize == nullptr || descriptor->equal == nullptr ||
        descriptor->hash == nullptr || descriptor->move == nullptr || descriptor->copy == nullptr ||
        (descriptor->layout == nullptr && descriptor->layout_size > 0))
        return KwErrorThrowGeneric(
            KwSTR("Can't create typeinfo: incomplete foreign type descriptor"));
    for (uindex_t i = 0; i < descriptor->layout_size; i++)
        if (descriptor->layout[i] >= kLayoutCodeCount)
            return KwErrorThrowGeneric(KwSTR("Can't create typeinfo: invalid foreign layout code"));
    return true;
}

extern "C" bool KwForeignTypeInfoCreate(const KwForeignTypeDescriptor* descriptor,
                                        KwTypeInfoRef& r_type) {
    if (!CheckDescriptor(descriptor))
        return false;
    KwTypeInfoRecord* record;
    if (!KwTypeInfoCreateOfKind(kKwTypeInfoKindForeign, record))
        return false;
    KwForeignTypeDescriptor& copy = record->foreign.descriptor;
    copy = *descriptor;
    copy.basetype =
        KwValueRetain(descriptor->basetype != nullptr ? descriptor->basetype : kKwNullTypeInfo);
    copy.bridgetype =
        KwValueRetain(descriptor->bridgetype != nullptr ? descriptor->bridgetype : kKwNullTypeInfo);
    copy.layout = nullptr;
    uint32_t* layout = nullptr;
    if (descriptor->layout_size > 0) {
        if (!KwMemoryNewArray(descriptor->layout_size, layout)) {
            KwValueRelease(record);
            return false;
        }
        for (uindex_t i = 0; i < descriptor->layout_size; i++)
            layout[i] = descriptor->layout[i];
    }
    copy.layout = layout;
    if (!ComputeNativeCallType(record)) {
        KwValueRelease(record);
        return false;
    }
    return KwTypeInfoInterAndRelease(record, r_type);
}

extern "C" bool KwNamedForeignTypeInfoCreate(KwNameRef name,
                                             const KwForeignTypeDescriptor* descriptor,
                                             KwTypeInfoRef& r_type) {
    KwTypeInfoRef foreign_type;
    return KwForeignTypeInfoCreate(descriptor, foreign_type) &&
           KwTypeInfoBindNewNamedAndRelease(name, foreign_type, r_type);
}

static KwTypeInfoRecord* ForeignTypeOf(KwTypeInfoRef type) {
    KwTypeInfoRef concrete = KwTypeInfoResolveQuietly(type);
    if (concrete == nullptr || !KwTypeInfoIsForeign(concrete))
        return nullptr;
    return KwTypeInfoRecordOf(concrete);
}

extern "C" const KwForeignTypeDescriptor* KwForeignTypeInfoGetDescriptor(KwTypeInfoRef type) {
    KwTypeInfoRecord* self = ForeignTypeOf(type);
    return self != nullptr ? &self->foreign.descriptor : nullptr;
}

extern "C" ffi_type* KwForeignTypeInfoGetLayoutType(KwTypeInfoRef type) {
    KwTypeInfoRecord* self = ForeignTypeOf(type);
    return self != nullptr ? self->foreign.native_call_type : nullptr;
}
