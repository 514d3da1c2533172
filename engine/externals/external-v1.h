// Libraries of the versioned interface: a description record, a table of engine functions headed
// by a version word, and values exchanged through variable objects.
#pragma once

#include "externals/external-interface.h"
#include "externals/external.h"

class KwVariable;

// The library object of a module that exports "KwExternalDescribe"; null when memory runs out.
KwExternal* KwExternalV1Create(void* module);

// The table handed to KwExternalInitialize.
const KwExternalInterface& KwExternalV1Interface();

// The variable objects: a value of their own (a temporary one the library made, or a value handed
// to a handler) or a reference to an engine variable. Counted from 1.
struct KwExternalVariable {
    KwExternalVariable() = default;
    KwExternalVariable(const KwExternalVariable&) = delete;
    KwExternalVariable& operator=(const KwExternalVariable&) = delete;
    virtual ~KwExternalVariable();
    virtual bool isTemporary() const = 0;
    virtual bool isTransient() const = 0;
    virtual KwValueRef getValueRef() const = 0; // lent
    virtual bool setValueRef(KwValueRef value) = 0;

    uint32_t references = 1;
    char* buffer = nullptr; // the native text of the last C-data or C-string fetch
};

// A value variable holding the value (retained); a temporary one holds the empty string. Null
// when memory runs out.
KwExternalVariable* KwExternalVariableCreateValue(KwValueRef value, bool temporary);
KwExternalVariable* KwExternalVariableCreateReference(KwVariable* variable);

// The reference variable on "it" of the handler that called the running library handler; null
// outside a call.
KwExternalVariable* KwExternalV1CurrentIt();
// The shared reference variable on the result, made when a library first asks for it: gone at
// shutdown.
void KwExternalV1ReleaseResultVariable();
