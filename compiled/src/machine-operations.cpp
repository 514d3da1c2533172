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
     &KwScriptMachineOperation<&function##Inline, last_is_out>::Matches},
    KW_SCRIPT_MACHINE_OPERATIONS(KW_SCRIPT_MACHINE_FUNCTION)
#undef KW_SCRIPT_MACHINE_FUNCTION
};

#define KW_SCRIPT_MACHINE_BODY_CHECK(function, last_is_out)                                        \
    static_assert(std::is_same_v<decltype(function), decltype(function##Inline)>);
KW_SCRIPT_MACHINE_OPERATIONS(KW_SCRIPT_MACHINE_BODY_CHECK)
#undef KW_SCRIPT_MACHINE_BODY_CHECK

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

void KwScriptFuseRepeatStep(const KwScriptFrame* frame, const KwScriptInstruction& instruction) {
    uint8_t fused, jump_into;
    switch (instruction.op) {
#define KW_SCRIPT_FUSED_CASE(function)                                                             \
    case kKwScriptMachineOp##function:                                                             \
        fused = kKwScriptMachineOp##function##ThenBranch;                                          \
        jump_into = kKwScriptMachineOpJumpTo##function##ThenBranch;                                \
        break;
        KW_SCRIPT_FUSED_REPEAT_STEPS(KW_SCRIPT_FUSED_CASE)
#undef KW_SCRIPT_FUSED_CASE
    default:
        return;
    }
    // Nothing runs between the step and its branch, so only the branch reads the result there;
    // the end of the handler (a malformed instruction) is left to the plain branch to reach.
    const KwScriptInstruction& branch = (&instruction)[1];
    if (branch.op != kKwScriptBytecodeOpJumpIfFalse ||
        branch.operands[0] != instruction.operands[1] ||
        branch.target->op == kKwScriptInstructionMalformed)
        return;
    instruction.op = fused;
    // The handler's instructions end at its first malformed one.
    for (const KwScriptInstruction* jump = frame->handler->prepared->instructions;
         jump->op != kKwScriptInstructionMalformed; jump++)
        if (jump->op == kKwScriptBytecodeOpJump && jump->target == &instruction)
            jump->op = jump_into;
}
