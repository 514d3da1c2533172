// What a handler's first frame prepares for all its runs: the register fits, the parameters' modes
// and the decoded instructions.
#include "bytecode-decoding.h"
#include "interpreter-internal.h"

#include <algorithm>

namespace {

// A type and the type its foreign type bridges to, if any.
KwScriptRegisterFit FitOf(KwTypeInfoRef type) {
    // A null type, as for an untyped register, skips the lookups and gives a fit with both members
    // null.
    KwTypeInfoRef concrete = type != nullptr ? KwScriptResolveType(type) : nullptr;
    KwTypeInfoRef bridge = concrete != nullptr && KwTypeInfoIsForeign(concrete)
                               ? KwForeignTypeInfoGetDescriptor(concrete)->bridgetype
                               : nullptr;
    // The type is stored as it was given, not as resolved, so the later proofs compare the
    // declared types themselves.
    return {type, bridge != kKwNullTypeInfo ? bridge : nullptr};
}

bool PrepareRegisterFits(const KwScriptModule* module, const KwScriptHandlerDefinition* handler,
                         KwScriptRegisterFit*& r_fits) {
    // The array holds the parameters, then the typed locals, then one more entry for the return
    // type. With 2 parameters and 3 typed locals, registers 0 to 4 index their own fits and entry
    // 5 is the return type.
    uint32_t count = handler->parameter_count + handler->local_type_count;
    KwScriptRegisterFit* fits;
    if (!KwMemoryNewArray(count + 1, fits))
        return false;
    for (uint32_t i = 0; i < count; i++)
        fits[i] = FitOf(i < handler->parameter_count
                            ? KwHandlerTypeInfoGetParameterType(handler->signature, i)
                            : module->types[handler->local_types[i - handler->parameter_count]]->typeinfo);
    fits[count] = FitOf(KwHandlerTypeInfoGetReturnType(handler->signature));
    r_fits = fits;
    return true;
}

// Decodes the handler's bytecode up to its end or the first instruction that does not decode,
// which becomes a malformed instruction, as does the end; counts what it finds when the arrays are
// null, so that they can be made to size first.
void DecodeHandler(const KwScriptModule* module, const KwScriptHandlerDefinition* handler,
                   KwScriptInstruction* r_instructions, uindex_t* r_operands, uint32_t& r_count,
                   uint32_t& r_operand_count) {
    const uint8_t* code = module->bytecode;
    const uint8_t* cursor = code + handler->start_address;
    const uint8_t* end = code + handler->finish_address;
    // Operands are decoded into this scratch array first, because the counting pass has no operand
    // array to write to.
    uindex_t operands[kKwScriptBytecodeMaxOperandCount];
    r_count = 0;
    r_operand_count = 0;
    for (;;) {
        // The address is taken before decoding moves the cursor on. It counts from the start of
        // the module's bytecode, not of the handler, and rises with each instruction, which the
        // binary search in InstructionAt depends on.
        uint32_t address = uint32_t(cursor - code), op;
        uindex_t count;
        bool decoded = KwScriptDecodeInstructionInline(cursor, end, op, operands, count);
        if (r_instructions != nullptr)
            r_instructions[r_count] = {.op = decoded ? uint8_t(op) : uint8_t(kKwScriptInstructionMalformed),
                                       .examined = false,
                                       .result_fit = KwScriptResultFit::Unknown,
                                       .proved = false,
                                       .count = decoded ? uint16_t(count) : uint16_t(0),
                                       .address = address,
                                       .operands = r_operands + r_operand_count,
                                       .target = nullptr,
                                       .callee = {nullptr, nullptr},
                                       .proved_arguments = 0};
        // Counting before the exit test includes the closing malformed instruction, so even an
        // empty range of bytecode gives a count of 1.
        r_count += 1;
        if (!decoded)
            return;
        if (r_operands != nullptr)
            std::copy(operands, operands + count, r_operands + r_operand_count);
        // All instructions share one operand array. If the first has 2 operands and the second 3,
        // their operands start at 0 and 2, and the third's at 5.
        r_operand_count += uint32_t(count);
    }
}

// The instruction at the address; the handler's last (malformed) one for an address on none, which
// validation leaves no label at.
const KwScriptInstruction* InstructionAt(const KwScriptInstruction* instructions, uint32_t count, uint32_t address) {
    // The search gives the first instruction at or after the address, so an exact match has to be
    // tested for. With instructions at 0, 3 and 7, address 3 finds the second, while 4 lands on
    // the one at 7 and is turned into the last.
    const KwScriptInstruction* found = std::lower_bound(
        instructions, instructions + count, address,
        [](const KwScriptInstruction& instruction, uint32_t at) { return instruction.address < at; });
    return found != instructions + count && found->address == address ? found : instructions + count - 1;
}

// Every write to a typed register checks the value against its type (the outermost frame's arguments
// are checked by the instance call), so a register of the return type itself returns a value that
// fits.
bool ReturnIsProved(const KwScriptHandlerDefinition* handler, const KwScriptRegisterFit* fits,
                    const KwScriptInstruction& instruction) {
    // This number is both the end of the typed registers and the index of the return type's fit.
    uint32_t typed = handler->parameter_count + handler->local_type_count;
    if (instruction.count == 0 || instruction.operands[0] >= typed)
        return false;
    return fits[instruction.operands[0]].type == fits[typed].type && fits[typed].type != nullptr;
}

// The arguments of an invoke of a bytecode handler that come from registers of their parameters'
// types.
uint64_t ProvedArguments(const KwScriptHandlerDefinition* handler, const KwScriptRegisterFit* fits,
                         const KwScriptInstruction& instruction) {
    // Reads the callee that LinkInstruction has just set, so it has to run after that assignment.
    const KwScriptDefinition* definition = instruction.callee.definition;
    if (definition == nullptr || definition->kind != kKwScriptDefinitionKindHandler)
        return 0;
    KwTypeInfoRef signature = reinterpret_cast<const KwScriptHandlerDefinition*>(definition)->signature;
    // The first two operands are not arguments: an invoke with 5 operands passes 3, from operand 2
    // on.
    uint32_t count = instruction.count - 2;
    if (signature == nullptr || KwHandlerTypeInfoGetParameterCount(signature) != count)
        return 0;
    uint32_t typed = handler->parameter_count + handler->local_type_count;
    uint64_t proved = 0;
    // Bit i stands for argument i, so if only the first and third of three match, the result is 5.
    // Arguments past the 64th have no bit and stay unproved.
    for (uint32_t i = 0; i < count && i < 64; i++) {
        uindex_t argument = instruction.operands[2 + i];
        KwTypeInfoRef type = argument < typed ? fits[argument].type : nullptr;
        if (type != nullptr && type == KwHandlerTypeInfoGetParameterType(signature, i))
            proved |= uint64_t(1) << i;
    }
    return proved;
}

// Runs only once the whole handler is decoded, since a jump may lead forward to an instruction
// later in the array. Targets are pointers into that array, so it must stay where it is for as
// long as they are used.
void LinkInstruction(const KwScriptModule* module, const KwScriptHandlerDefinition* handler,
                     const KwScriptRegisterFit* fits, KwScriptInstruction* instructions, uint32_t count,
                     KwScriptInstruction& instruction) {
    auto jump_target = [&](uindex_t label) {
        // The offset counts from the jump's own address and may be negative: a jump at 20 with
        // offset -8 leads to 12. The sum is made in 64 bits so that a backward jump does not wrap
        // before the conversion.
        return InstructionAt(instructions, count,
                             uint32_t(int64_t(instruction.address) + KwScriptBytecodeLabelOffset(label)));
    };
    switch (instruction.op) {
    case kKwScriptBytecodeOpJump:
        instruction.target = jump_target(instruction.operands[0]);
        break;
    case kKwScriptBytecodeOpJumpIfFalse:
    case kKwScriptBytecodeOpJumpIfTrue:
        instruction.target = jump_target(instruction.operands[1]);
        break;
    case kKwScriptBytecodeOpReturn:
        instruction.proved = ReturnIsProved(handler, fits, instruction);
        break;
    case kKwScriptBytecodeOpInvoke: {
        // A usable module's imports are bound for good.
        KwScriptDefinition* definition = module->definitions[instruction.operands[0]];
        instruction.callee = definition->kind == kKwScriptDefinitionKindExternal
                                 ? KwScriptResolveDefinitionInModule(const_cast<KwScriptModule*>(module), definition)
                                 : KwScriptImportBinding{nullptr, definition};
        instruction.proved_arguments = ProvedArguments(handler, fits, instruction);
        break;
    }
    default:
        break;
    }
}

bool PrepareParameterModes(const KwScriptHandlerDefinition* handler, uint8_t*& r_modes) {
    // Room for at least one mode, so that a handler without parameters does not ask for an empty
    // array.
    if (!KwMemoryNewArray(std::max<uint32_t>(handler->parameter_count, 1), r_modes))
        return false;
    for (uint32_t i = 0; i < handler->parameter_count; i++)
        r_modes[i] = uint8_t(KwHandlerTypeInfoGetParameterMode(handler->signature, i));
    return true;
}

// Needs the register fits already in the record, as linking reads them. On failure, whatever was
// allocated stays in the record for the caller to release.
bool PrepareInstructions(const KwScriptModule* module, const KwScriptHandlerDefinition* handler,
                         KwScriptPreparedHandler& x_prepared) {
    uint32_t count, operand_count;
    // The first pass only measures. The second decodes the same bytes and so fills exactly the
    // sizes found here.
    DecodeHandler(module, handler, nullptr, nullptr, count, operand_count);
    if (!KwMemoryNewArray(count, x_prepared.instructions) ||
        !KwMemoryNewArray(std::max<uint32_t>(operand_count, 1), x_prepared.operands))
        return false;
    DecodeHandler(module, handler, x_prepared.instructions, x_prepared.operands, count, operand_count);
    // Parameters count as live even when no instruction names them; beyond them, the highest
    // register named decides. With 2 parameters and register 6 as the highest operand, 7 registers
    // are live, unless the handler has fewer slots.
    uint32_t live = handler->parameter_count;
    for (uint32_t i = 0; i < count; i++) {
        KwScriptInstruction& instruction = x_prepared.instructions[i];
        LinkInstruction(module, handler, x_prepared.fits, x_prepared.instructions, count, instruction);
        for (uint32_t p = 0; p < instruction.count; p++)
            if (KwScriptGetBytecodeOperandKind(instruction.op, p) == kKwScriptBytecodeOperandKindRegister)
                live = std::max(live, uint32_t(instruction.operands[p]) + 1);
    }
    x_prepared.live_register_count = std::min(live, handler->slot_count);
    return true;
}

} // namespace

bool KwScriptPrepareHandler(const KwScriptModule* module, KwScriptHandlerDefinition* handler) {
    KwScriptPreparedHandler* prepared;
    // If this allocation fails, the handler's record pointer is left as it was.
    if (!KwMemoryNew(prepared))
        return false;
    *prepared = {};
    // Published whole: a handler whose record is there has its fits and instructions.
    bool made = PrepareRegisterFits(module, handler, prepared->fits) &&
                PrepareParameterModes(handler, prepared->parameter_modes) &&
                PrepareInstructions(module, handler, *prepared);
    // The record is attached even when a step failed, because the release below finds it through
    // the handler. It was cleared at the start, so members that no step reached are null.
    handler->prepared = prepared;
    if (!made)
        KwScriptReleasePreparedHandler(handler);
    return made;
}

// Also takes apart a record that was only partly built. The instructions point into the operand
// array, so both go together.
void KwScriptReleasePreparedHandler(KwScriptHandlerDefinition* handler) {
    KwScriptPreparedHandler* prepared = handler->prepared;
    if (prepared == nullptr)
        return;
    KwMemoryDelete(prepared->kept_frame);
    KwMemoryDeleteArray(prepared->fits);
    KwMemoryDeleteArray(prepared->parameter_modes);
    KwMemoryDeleteArray(prepared->instructions);
    KwMemoryDeleteArray(prepared->operands);
    KwMemoryDelete(prepared);
    // With the pointer cleared, a second release does nothing.
    handler->prepared = nullptr;
}
