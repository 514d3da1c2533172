// Handler values: a handler type, its creator's callbacks and context, invoked with values.
#include "foundation-error.h"
#include "foundation-memory.h"
#include "foundation-proper-list.h"
#include "foundation-string.h"
#include "handler-internal.h"

#include <cstring>

static void* ContextOf(KwHandlerRecord* record) {
    return reinterpret_cast<char*>(record) + kKwHandlerContextOffset;
}

static void HandlerDestroy(KwValueRef value) {
    KwHandlerRecord* record = KwHandlerRecordOf(static_cast<KwHandlerRef>(value));
    if (record->closure != nullptr)
        ffi_closure_free(record->closure);
    if (record->callbacks->release != nullptr)
        record->callbacks->release(ContextOf(record));
    KwValueRelease(record->type);
}

static bool HandlerDescribe(KwValueRef value, KwStringRef& r_description) {
    KwHandlerRecord* record = KwHandlerRecordOf(static_cast<KwHandlerRef>(value));
    if (record->callbacks->describe != nullptr)
        return record->callbacks->describe(ContextOf(record), r_description);
    return KwStringCreateWithCString("<handler>", r_description);
}

static KwTypeInfoRef HandlerTypeInfo(KwValueRef value) {
    return KwHandlerRecordOf(static_cast<KwHandlerRef>(value))->type;
}

// Handlers belong to no module of their own, so their behaviour is registered with the first one.
static void RegisterHandlerKind() {
    static bool s_registered = false;
    if (s_registered)
        return;
    // Hash and equality are the base's defaults: the record's identity.
    KwValueRegisterKind(kKwValueTypeCodeHandler,
                        {HandlerDestroy, nullptr, nullptr, nullptr, HandlerDescribe, HandlerTypeInfo});
    s_registered = true;
}

extern "C" bool KwHandlerCreate(KwTypeInfoRef handler_type, const KwHandlerCallbacks* callbacks,
                                const void* context, KwHandlerRef& r_handler) {
    RegisterHandlerKind();
    KwValueRef value;
    if (!KwValueCreateOfKind(kKwValueTypeCodeHandler, kKwHandlerContextOffset + callbacks->size, value))
        return false;
    KwHandlerRecord* record = KwHandlerRecordOf(static_cast<KwHandlerRef>(value));
    record->type = KwValueRetain(handler_type);
    record->callbacks = callbacks;
    if (callbacks->size != 0)
        std::memcpy(ContextOf(record), context, callbacks->size);
    r_handler = record;
    return true;
}

extern "C" void* KwHandlerGetContext(KwHandlerRef handler) {
    return ContextOf(KwHandlerRecordOf(handler));
}

extern "C" const KwHandlerCallbacks* KwHandlerGetCallbacks(KwHandlerRef handler) {
    return KwHandlerRecordOf(handler)->callbacks;
}

extern "C" bool KwHandlerInvoke(KwHandlerRef handler, KwValueRef* arguments, uindex_t argument_count,
                                KwValueRef& r_result) {
    KwHandlerRecord* record = KwHandlerRecordOf(handler);
    return record->callbacks->invoke(ContextOf(record), arguments, argument_count, r_result);
}

static void ReleaseValues(KwValueRef* values, uindex_t count) {
    for (uindex_t i = 0; i < count; i++)
        KwValueRelease(values[i]);
    KwMemoryDeleteArray(values);
}

extern "C" KwErrorRef KwHandlerTryToInvokeWithList(KwHandlerRef handler, KwProperListRef& x_arguments,
                                                   KwValueRef& r_result) {
    uindex_t count = KwProperListGetLength(x_arguments);
    KwValueRef* values = nullptr;
    bool invoked = KwMemoryNewArray(count, values);
    if (invoked) {
        for (uindex_t i = 0; i < count; i++)
            values[i] = KwValueRetain(KwProperListFetchElementAtIndex(x_arguments, i));
        invoked = KwHandlerInvoke(handler, values, count, r_result);
    }
    // The new list holds the arguments as the handler left them.
    KwProperListRef list;
    if (invoked && KwProperListCreateTakingVector(values, count, list)) {
        if (list != x_arguments)
            KwValueRelease(x_arguments);
        else
            KwValueRelease(list);
        x_arguments = list;
        return nullptr;
    }
    if (invoked)
        KwValueRelease(r_result);
    if (values != nullptr)
        ReleaseValues(values, count);
    KwValueRelease(x_arguments);
    x_arguments = nullptr;
    r_result = nullptr;
    KwErrorRef error = nullptr;
    KwErrorCatch(error);
    return error;
}
