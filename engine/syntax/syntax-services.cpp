// The syntax classes' answers to the script parser: the factories and the nodes it makes by name.
#include "syntax/syntax-services.h"

#include "base/debugger-services.h"
#include "base/object-services.h"
#include "base/script-error-list.h"
#include "base/syntax-services.h"
#include "exec/exec-context.h"
#include "objects/object-handle.h"
#include "syntax/chunk.h"
#include "syntax/function-call.h"
#include "syntax/handler-call.h"
#include "syntax/object-description.h"
#include "syntax/property.h"
#include "syntax/syntax-factories.h"

#include <new>

// Connects the lower layers to the syntax classes by filling slots in three service tables:
// Kwsyntaxservices, Kwdebuggerservices and Kwobjectservices. It has to run before anything calls
// through those slots. The lambdas capture nothing, so a second run merely stores the same answers
// again.
void KwSyntaxInstallServices() {
    Kwsyntaxservices.newStatement = KwSyntaxNewStatement;
    Kwsyntaxservices.newOperator = KwSyntaxNewOperator;
    Kwsyntaxservices.newFunction = KwSyntaxNewFunction;
    // Like the other node makers below, this returns null when memory runs out, so the caller has
    // to test the pointer before using it.
    Kwsyntaxservices.newHandlerCall = [](KwNameRef name) -> KwStatement* {
        return new (std::nothrow) KwHandlerCall(name);
    };
    Kwsyntaxservices.newFunctionCall = [](KwNameRef name) -> KwExpression* {
        return new (std::nothrow) KwFunctionCall(name);
    };
    Kwsyntaxservices.newChunk = [](bool is_destination) -> KwExpression* {
        return new (std::nothrow) KwChunk(is_destination);
    };
    Kwsyntaxservices.newProperty = []() -> KwExpression* { return new (std::nothrow) KwProperty; };
    Kwsyntaxservices.parseChunkList = KwChunkParseList;
    Kwsyntaxservices.resolveObject = [](KwExecContext& ctxt, KwExpression* chunk,
                                        KwObject*& r_object, uint32_t& r_part) {
        // The reference is evaluated in a copy of the context, with the error lock raised around
        // the call. The raise and the drop must stay paired: a return added between them would
        // leave the lock raised.
        KwExecContext copy(ctxt);
        KwObjectAndPart found;
        Kwerrorlock++;
        // The cast is unchecked, so the expression passed in must really be a KwChunk, such as one
        // made by the newChunk slot.
        static_cast<KwChunk*>(chunk)->evalObjectReference(copy, found, true);
        Kwerrorlock--;
        // Both results are written even on failure; r_object is then null, in step with the false
        // answer.
        r_object = found.object;
        r_part = found.part;
        return found.object != nullptr;
    };
    // Object references written as text: the debugger's descriptions, and whole references.
    Kwdebuggerservices.resolveObject = [](KwExecContext& ctxt, KwStringRef description,
                                          KwObjectHandle& r_object) {
        // Here the caller's own context is used and the error lock is not touched. On failure
        // r_object keeps its former value.
        KwObjectAndPart found;
        if (!KwInterfaceResolveObjectDescription(ctxt, description, false, found))
            return false;
        // The handle is built from the object alone; the part that was found is dropped.
        r_object = KwObjectHandle(found.object);
        return true;
    };
    Kwobjectservices.resolveObjectReference = [](KwExecContext& ctxt,
                                                 KwStringRef text) -> KwObject* {
        KwObjectAndPart found;
        return KwInterfaceResolveObjectDescription(ctxt, text, true, found) ? found.object
                                                                            : nullptr;
    };
}
