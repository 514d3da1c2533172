// Native call layouts of handler types: the libffi types of the signature and one prepared call
// interface per calling convention.
#include "foundation-error.h"
#include "foundation-memory.h"
#include "foreign-internal.h"
#include "handler-internal.h"

bool KwHandlerResolveType(KwTypeInfoRef type, KwTypeInfoRef& r_concrete) {
    KwTypeInfoRef concrete = KwTypeInfoResolveQuietly(type);
    if (concrete == nullptr)
        return KwErrorThrowUnboundType(type);
    r_concrete = concrete;
    return true;
}

bool KwHandlerReturnsNothing(KwTypeInfoRef return_type) {
    KwTypeInfoRef concrete = KwTypeInfoResolveQuietly(return_type);
    return concrete != nullptr && KwTypeInfoKindOf(concrete) == kKwValueTypeCodeNull;
}

// Foreign types travel as their native form; everything else as a value reference.
static bool CallType(KwTypeInfoRef type, ffi_type*& r_type) {
    KwTypeInfoRef concrete = nullptr;
    if (!KwHandlerResolveType(type, concrete))
        return false;
    r_type = KwTypeInfoKindOf(concrete) == kKwTypeInfoKindForeign ? KwForeignTypeInfoGetLayoutType(concrete)
                                                                   : &ffi_type_pointer;
    return true;
}

// The return type's libffi type followed by the parameters'.
static bool BuildLayoutTypes(KwTypeInfoRecord* record) {
    uindex_t count = record->handler.parameter_count;
    ffi_type** types;
    if (!KwMemoryNewArray(count + 1, types))
        return false;
    bool built = true;
    if (KwHandlerReturnsNothing(record->handler.return_type))
        types[0] = &ffi_type_void;
    else
        built = CallType(record->handler.return_type, types[0]);
    for (uindex_t i = 0; built && i < count; i++) {
        const KwHandlerTypeFieldInfo& parameter = record->handler.parameters[i];
        if (parameter.mode != kKwHandlerTypeFieldModeIn)
            types[i + 1] = &ffi_type_pointer; // out and in-out pass the address of a slot
        else
            built = CallType(parameter.type, types[i + 1]);
    }
    if (!built) {
        KwMemoryDeleteArray(types);
        return false;
    }
    record->handler.layout_types = types;
    return true;
}

// Convention codes this platform's libffi lacks mean its default convention.
static ffi_abi EffectiveAbi(int abi) {
    if (abi > FFI_FIRST_ABI && abi < FFI_LAST_ABI)
        return ffi_abi(abi);
    return FFI_DEFAULT_ABI;
}

extern "C" bool KwHandlerTypeInfoGetLayoutType(KwTypeInfoRef handler_type, int abi, ffi_cif*& r_cif) {
    KwTypeInfoRef concrete = nullptr;
    if (!KwHandlerResolveType(handler_type, concrete))
        return false;
    if (KwTypeInfoKindOf(concrete) != kKwTypeInfoKindHandler)
        return KwErrorThrowWithCReason(KwErrorThrowGeneric, "not a handler type");
    KwTypeInfoRecord* record = KwTypeInfoRecordOf(concrete);
    for (KwHandlerTypeInfoLayout* layout = record->handler.layouts; layout != nullptr; layout = layout->next)
        if (layout->abi == abi) {
            r_cif = &layout->cif;
            return true;
        }
    if (record->handler.layout_types == nullptr && !BuildLayoutTypes(record))
        return false;
    KwHandlerTypeInfoLayout* layout;
    if (!KwMemoryNew(layout))
        return false;
    ffi_type** types = record->handler.layout_types;
    if (ffi_prep_cif(&layout->cif, EffectiveAbi(abi), record->handler.parameter_count, types[0], types + 1) !=
        FFI_OK) {
        KwMemoryDelete(layout);
        return KwErrorThrowWithCReason(KwErrorThrowGeneric, "unexpected libffi failure");
    }
    layout->abi = abi;
    layout->next = record->handler.layouts;
    record->handler.layouts = layout;
    r_cif = &layout->cif;
    return true;
}
