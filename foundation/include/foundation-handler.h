// Handler values: callable values of a handler type, invocable from foundation code and native code.
#pragma once

#include "foundation-types.h"

#include <ffi.h>

// Supplied (and owned) by the handler's creator; the handler value keeps only the pointer.
struct KwHandlerCallbacks {
    size_t size; // context bytes each handler value carries
    void (*release)(void* context);
    // In-out and out arguments are replaced in the vector.
    bool (*invoke)(void* context, KwValueRef* arguments, uindex_t argument_count,
                   KwValueRef& r_result);
    bool (*describe)(void* context, KwStringRef& r_description); // may be null
};

extern "C" {

// The context bytes are copied (callbacks->size of them).
bool KwHandlerCreate(KwTypeInfoRef handler_type, const KwHandlerCallbacks* callbacks,
                     const void* context, KwHandlerRef& r_handler);
void* KwHandlerGetContext(KwHandlerRef handler);
const KwHandlerCallbacks* KwHandlerGetCallbacks(KwHandlerRef handler);
bool KwHandlerInvoke(KwHandlerRef handler, KwValueRef* arguments, uindex_t argument_count,
                     KwValueRef& r_result);
// Null on success (x_arguments then holds the arguments as the handler left them); otherwise the
// error that was pending (or null), with x_arguments released and set to null.
KwErrorRef KwHandlerTryToInvokeWithList(KwHandlerRef handler, KwProperListRef& x_arguments,
                                        KwValueRef& r_result);
// A native entry point for the handler, made once and valid while the handler value lives.
bool KwHandlerGetFunctionPtr(KwHandlerRef handler, void*& r_function_ptr);
// The prepared call interface of the handler type for a libffi calling convention; conventions the
// platform does not have use its default.
bool KwHandlerTypeInfoGetLayoutType(KwTypeInfoRef handler_type, int abi, ffi_cif*& r_cif);
}
