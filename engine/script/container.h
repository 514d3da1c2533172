// Containers: a variable and a key path of evaluated keys, the resolved target of a reference.
#pragma once

#include "script/variable.h"

// A container lends its variable (it must outlive the container) and owns its keys. An empty
// path addresses the whole variable. Containers built from references compare keys through the
// context; case_sensitive serves the operations that take no context.
struct KwContainer {
    KwVariable* variable = nullptr;
    KwNameRef* path = nullptr; // null when path_length is 0
    uint32_t path_length = 0;
    bool case_sensitive = false;

    // Releases the keys and frees the path.
    void destroy();
    // Addresses what the other addresses, with keys of its own; false (nothing changed) when
    // memory runs out.
    bool assign(const KwContainer& other);

    bool eval(KwExecContext& ctxt, KwValueRef& r_value);
    // The held exec value for the whole variable, else the element's value (kind any value).
    bool evalExecValue(KwExecContext& ctxt, KwExecValue& r_value);
    // The value at the path, lent; the empty string when absent, null when it could not be handed
    // out.
    KwValueRef fetch();

    bool set(KwExecContext& ctxt, KwValueRef value, KwVariableSetMode mode = kKwVariableSetInto);
    bool giveExecValue(KwExecContext& ctxt, KwExecValue& x_value,
                       KwVariableSetMode mode = kKwVariableSetInto);
    // No context and no propagation: the container's own case flag.
    bool setValueRef(KwValueRef value);
    bool clear();
    bool setNumber(double number);
    bool remove(KwExecContext& ctxt);
    bool replaceRange(KwExecContext& ctxt, KwValueRef value, uint32_t start, uint32_t length);
    bool deleteRange(KwExecContext& ctxt, uint32_t start, uint32_t length);
};

// A container for the whole variable; false when memory runs out.
bool KwContainerCreate(KwVariable* variable, KwContainer*& r_container);
// Takes over the path (allocated with KwMemoryNewArray) and its keys' references, also on failure.
bool KwContainerCreateWithPath(KwVariable* variable, KwNameRef* path, uint32_t path_length,
                               KwContainer*& r_container);
// Destroys and frees; null is allowed.
void KwContainerFree(KwContainer* container);
