// Handler values of instances: one per definition, kept in the instance's cache for as long as
// anything else holds the instance, invoked through the foundation like any handler value.
#include "interpreter-internal.h"

#include <cstring>
#include <functional>

namespace {

// Undoes what CreateHandlerValue added to the instance: one count and one reference. The count
// must drop first, because the release may let go of the last reference and the instance could
// then no longer be written to.
void ReleaseContext(void* context) {
    KwScriptInstance* instance = static_cast<KwScriptHandlerContext*>(context)->instance;
    instance->live_handler_values -= 1;
    KwScriptReleaseObject(instance);
}

// Gives the text "module.handler()", so a handler f of module m reads as "m.f()".
bool DescribeContext(void* context, KwStringRef& r_description) {
    auto* handler = static_cast<KwScriptHandlerContext*>(context);
    const KwScriptModule* module = handler->instance->module;
    return KwStringFormat(r_description, "%@.%@()", module->name,
                          KwScriptGetNameOfDefinitionInModule(module, handler->definition));
}

// The place of the definition's entry in the sorted cache, or where it would go.
uint32_t FindEntry(const KwScriptInstance* instance, const KwScriptDefinition* definition) {
    uint32_t low = 0, high = instance->handler_value_count;
    while (low < high) {
        uint32_t middle = low + (high - low) / 2;
        // std::less gives unrelated pointers a total order, which a plain < does not promise; the
        // search relies on that order to find an entry again.
        if (std::less<const KwScriptDefinition*>()(instance->handler_values[middle].definition, definition))
            low = middle + 1;
        else
            high = middle;
    }
    return low;
}

bool InsertEntry(KwScriptInstance* instance, uint32_t at, const KwScriptDefinition* definition,
                 KwHandlerRef value) {
    uindex_t count = instance->handler_value_count;
    if (!KwMemoryReallocateArray(count + 1, instance->handler_values, count))
        return false;
    KwScriptHandlerValueEntry* entries = instance->handler_values;
    // The count already includes the new entry here: inserting at 1 among three entries makes it
    // 4, and 4 - 1 - 1 = 2 entries move up.
    std::memmove(entries + at + 1, entries + at, (count - 1 - at) * sizeof *entries);
    entries[at] = {definition, value};
    instance->handler_value_count = count;
    return true;
}

bool CreateHandlerValue(KwScriptInstance* instance, KwScriptDefinition* definition, KwHandlerRef& r_value) {
    KwTypeInfoRef signature = KwScriptSignatureOfDefinition(instance->module, definition);
    KwScriptHandlerContext context = {instance, definition};
    if (signature == nullptr)
        return KwScriptThrowMalformed(instance->module);
    if (!KwHandlerCreate(signature, &kKwScriptHandlerCallbacks, &context, r_value))
        return false;
    // Reference and count go up together, and not before the value exists, so the failures above
    // leave nothing to undo. KwScriptInstanceLostReference depends on each live value standing for
    // exactly one reference.
    KwScriptRetainObject(instance);
    instance->live_handler_values += 1;
    return true;
}

} // namespace

const KwHandlerCallbacks kKwScriptHandlerCallbacks = {sizeof(KwScriptHandlerContext), ReleaseContext,
                                                      KwScriptInvokeHandlerValue, DescribeContext};

extern "C" bool KwScriptEvaluateHandlerOfInstance(KwScriptInstanceRef instance, KwScriptDefinition* definition,
                                                  KwValueRef& r_value) {
    uint32_t at = FindEntry(instance, definition);
    // The index equals the count when the definition sorts after every entry, so the bound is
    // tested before the entry is read.
    if (at < instance->handler_value_count && instance->handler_values[at].definition == definition) {
        KwHandlerRef value = instance->handler_values[at].value;
        // A null entry is a remembered answer for a foreign handler that could not be bound; it is
        // given out as kKwNull without another attempt to bind.
        r_value = KwValueRetain(value != nullptr ? static_cast<KwValueRef>(value) : kKwNull);
        return true;
    }
    KwHandlerRef value = nullptr;
    if (definition->kind == kKwScriptDefinitionKindHandler) {
        if (!CreateHandlerValue(instance, definition, value))
            return false;
    } else if (definition->kind == kKwScriptDefinitionKindForeignHandler) {
        KwScriptForeignCall* call;
        auto* handler = reinterpret_cast<KwScriptForeignHandlerDefinition*>(definition);
        // With force false, an unbound handler succeeds with a null call; value then stays null
        // and is cached like that.
        if (!KwScriptPrepareForeignHandler(instance, handler, false, call) ||
            (call != nullptr && !CreateHandlerValue(instance, definition, value)))
            return false;
    } else {
        return KwScriptThrowMalformed(instance->module);
    }
    // The index from the first search is used again, so nothing in between may change this cache.
    // The entry takes over the creation reference, and the caller gets one of its own below.
    if (!InsertEntry(instance, at, definition, value)) {
        KwValueRelease(value);
        return false;
    }
    r_value = KwValueRetain(value != nullptr ? static_cast<KwValueRef>(value) : kKwNull);
    return true;
}

extern "C" bool KwScriptInvokeHandlerValue(void* context, KwValueRef* arguments, uindex_t argument_count,
                                           KwValueRef& r_result) {
    auto* handler = static_cast<KwScriptHandlerContext*>(context);
    if (handler->definition->kind == kKwScriptDefinitionKindForeignHandler)
        return KwErrorThrowGeneric(KwSTR("out-of-frame indirect foreign handler calls not yet supported"));
    return KwScriptCallHandlerDefinitionOfInstance(handler->instance, handler->definition, arguments,
                                                   argument_count, r_result);
}

// Once the instance's handler values are all that hold it, its cache lets go of them: the instance
// then goes with the last of them that anything else still holds.
void KwScriptInstanceLostReference(KwScriptInstance* instance) {
    // With two cached values and one outside holder there are 3 references against 2 live values,
    // and the cache stays. Once the outside holder lets go, 2 equals 2 and the cache is emptied.
    if (instance->handler_value_count == 0 || instance->header.references != instance->live_handler_values)
        return;
    KwScriptHandlerValueEntry* entries = instance->handler_values;
    uint32_t count = instance->handler_value_count;
    // The cache is detached before any value goes, so a nested call during the releases finds a
    // count of zero and returns.
    instance->handler_values = nullptr;
    instance->handler_value_count = 0;
    // Without this extra reference, releasing the last value could destroy the instance inside the
    // loop. The release at the end destroys it unless a value held elsewhere still refers to it.
    KwScriptRetainObject(instance); // while its values go
    for (uint32_t i = 0; i < count; i++)
        KwValueRelease(entries[i].value);
    KwMemoryDeleteArray(entries);
    KwScriptReleaseObject(instance);
}
