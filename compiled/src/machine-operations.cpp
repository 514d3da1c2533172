// Which invokes become machine operations: the functions by their addresses, and their signatures.
#include "machine-operations.h"

namespace {

struct MachineFunction {
    void* address;
    uint8_t op;
    bool (*matches)(const KwScriptForeignCall& call);
};

const MachineFunction kMachineFunctions[] = {
#define KW_SCRIPT_MACHINE_FUNCTION(function, last_is_out)                                          \
    {reinterpret_cast<void*>(&function), kKwScriptMachineOp##function,                             \
     &KwScriptMachineOperation<&function, last_is_out>::Matches},
    KW_SCRIPT_MACHINE_OPERATIONS(KW_SCRIPT_MACHINE_FUNCTION)
#undef KW_SCRIPT_MACHINE_FUNCTION
};

} // namespace

uint8_t KwScriptChooseMachineOperation(const KwScriptFrame* frame, const KwScriptForeignHandlerDefinition* handler,
                                       const uindex_t* operands, uindex_t count) {
    const KwScriptForeignCall* call = handler->call;
    // A call of scalars is a typed call in the default convention, as the direct call is.
    if (call == nullptr || !call->scalars_only || count != call->argument_count + 2)
        return kKwScriptBytecodeOpInvoke;
    for (const MachineFunction& function : kMachineFunctions)
        if (function.address == handler->function)
            return function.matches(*call) &&
                           KwScriptForeignResultsFitAtOnce(frame, *call, operands[1], operands + 2)
                       ? function.op
                       : uint8_t(kKwScriptBytecodeOpInvoke);
    return kKwScriptBytecodeOpInvoke;
}
