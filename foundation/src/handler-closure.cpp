// Native function pointers for handler values: libffi closures that turn native calls into invokes.
#include "foundation-error.h"
#include "foreign-internal.h"
#include "handler-internal.h"

#include <algorithm>
#include <cstring>

// The platform's default calling convention as the handler's native callers name it.
constexpr int kDefaultConventionCode = 5;
constexpr uindex_t kMaxClosureParameters = 16;

// A native argument as a value: foreign types convert (or wrap) their contents, an undefined one
// is null, and any other type arrives as a value reference.
static bool ImportArgument(KwTypeInfoRef type, void* native, KwValueRef& r_value) {
    KwTypeInfoRef concrete;
    if (!KwHandlerResolveType(type, concrete))
        return false;
    if (KwTypeInfoKindOf(concrete) != kKwTypeInfoKindForeign) {
        KwValueRef value = *static_cast<KwValueRef*>(native);
        r_value = KwValueRetain(value != nullptr ? value : kKwNull); // a null reference means nothing
        return true;
    }
    const KwForeignTypeDescriptor& descriptor = KwTypeInfoRecordOf(concrete)->foreign.descriptor;
    if (descriptor.defined != nullptr && !descriptor.defined(native)) {
        r_value = KwValueRetain(kKwNull);
        return true;
    }
    if (descriptor.bridgetype == kKwNullTypeInfo || descriptor.doimport == nullptr) {
        KwForeignValueRef wrapped;
        if (!KwForeignValueCreate(type, native, wrapped))
            return false;
        r_value = wrapped;
        return true;
    }
    return descriptor.doimport(native, false, r_value);
}

// Writes the handler's result into the native result slot.
static bool ExportResult(KwTypeInfoRef return_type, KwValueRef& x_result, void* native) {
    KwTypeInfoRef concrete;
    if (!KwHandlerResolveType(return_type, concrete))
        return false;
    if (KwTypeInfoKindOf(concrete) != kKwTypeInfoKindForeign) {
        *static_cast<KwValueRef*>(native) = x_result; // the reference passes to the native caller
        x_result = nullptr;
        return true;
    }
    const KwForeignTypeDescriptor& descriptor = KwTypeInfoRecordOf(concrete)->foreign.descriptor;
    if (descriptor.doexport == nullptr)
        return KwForeignThrowExportError(return_type, "not supported");
    return descriptor.doexport(x_result, false, native);
}

static bool InvokeFromNative(KwHandlerRecord* handler, void* native_result, void** native_arguments) {
    KwTypeInfoRef type = handler->type;
    uindex_t count = KwHandlerTypeInfoGetParameterCount(type);
    if (count > kMaxClosureParameters)
        return KwErrorThrowWithCReason(KwErrorThrowUnimplemented,
                                       "closures only supported for handlers with at most 16 parameters");
    KwTypeInfoRef return_type = KwHandlerTypeInfoGetReturnType(type);
    KwTypeInfoRef concrete_return;
    if (!KwHandlerResolveType(return_type, concrete_return))
        return false;

    KwValueRef arguments[kMaxClosureParameters];
    uindex_t converted = 0;
    bool ok = true;
    for (; converted < count; converted++) {
        if (KwHandlerTypeInfoGetParameterMode(type, converted) != kKwHandlerTypeFieldModeIn) {
            ok = KwErrorThrowWithCReason(KwErrorThrowUnimplemented, "closures only support in arguments");
            break;
        }
        if (!ImportArgument(KwHandlerTypeInfoGetParameterType(type, converted), native_arguments[converted],
                            arguments[converted])) {
            ok = false;
            break;
        }
    }

    KwValueRef result = nullptr;
    if (ok)
        ok = handler->callbacks->invoke(reinterpret_cast<char*>(handler) + kKwHandlerContextOffset, arguments,
                                        count, result);
    if (ok && !KwHandlerReturnsNothing(return_type))
        ok = ExportResult(return_type, result, native_result);
    KwValueRelease(result);
    for (uindex_t i = 0; i < converted; i++)
        KwValueRelease(arguments[i]);
    return ok;
}

// Errors stay pending for the engine; the native caller sees only its result slot, which holds
// zero (a null reference for value results) whenever the call fails.
static void Dispatch(ffi_cif* cif, void* native_result, void** native_arguments, void* user_data) {
    size_t result_size = cif->rtype->type == FFI_TYPE_VOID ? 0 : std::max(cif->rtype->size, sizeof(ffi_arg));
    std::memset(native_result, 0, result_size);
    if (!InvokeFromNative(static_cast<KwHandlerRecord*>(user_data), native_result, native_arguments))
        std::memset(native_result, 0, result_size);
}

extern "C" bool KwHandlerGetFunctionPtr(KwHandlerRef handler, void*& r_function_ptr) {
    KwHandlerRecord* record = KwHandlerRecordOf(handler);
    if (record->function_ptr != nullptr) {
        r_function_ptr = record->function_ptr;
        return true;
    }
    ffi_cif* cif;
    if (!KwHandlerTypeInfoGetLayoutType(record->type, kDefaultConventionCode, cif))
        return false;
    void* code;
    auto* closure = static_cast<ffi_closure*>(ffi_closure_alloc(sizeof(ffi_closure), &code));
    if (closure == nullptr)
        return KwErrorThrowOutOfMemory();
    if (ffi_prep_closure_loc(closure, cif, Dispatch, record, code) != FFI_OK) {
        ffi_closure_free(closure);
        return KwErrorThrowWithCReason(KwErrorThrowGeneric, "unexpected libffi failure");
    }
    record->closure = closure;
    record->function_ptr = code;
    r_function_ptr = code;
    return true;
}
