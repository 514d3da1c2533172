// The handler value record, shared by the handler module's files.
#pragma once

#include "foundation-handler.h"
#include "typeinfo-internal.h"

struct KwHandlerRecord : __KwHandler {
    KwTypeInfoRef type;
    const KwHandlerCallbacks* callbacks;
    ffi_closure* closure; // null until a function pointer is asked for
    void* function_ptr;   // the closure's executable address
};

// The context bytes start at a boundary that suits any native data.
constexpr size_t kKwHandlerContextOffset = (sizeof(KwHandlerRecord) + 15) & ~size_t(15);

inline KwHandlerRecord* KwHandlerRecordOf(KwHandlerRef handler) {
    return static_cast<KwHandlerRecord*>(handler);
}

// The concrete type behind aliases and named types; the unbound-type error when there is none.
bool KwHandlerResolveType(KwTypeInfoRef type, KwTypeInfoRef& r_concrete);
// Whether the return type is the null type, through any aliases: such handlers return nothing
// natively (void).
bool KwHandlerReturnsNothing(KwTypeInfoRef return_type);
