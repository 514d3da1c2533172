// The module builder's handlers: registers, labels, instructions and the layout of their bytes.
//
// Instructions wait in a buffer until the handler ends, because a jump's operand is the distance to
// its label, known only once every instruction before and after it has been measured. Label
// operands are always written in two bytes, so measuring never depends on the distances.
#include "builder-internal.h"

#include <algorithm>
#include <cstdarg>
#include <initializer_list>

namespace {

using Builder = KwScriptModuleBuilderRef;

// Set on a resolved label operand by ResolveLabels and read by AppendUInt, which drops it from the
// bytes. A resolved distance needs at most 14 bits, so it never reaches this one.
constexpr uint32_t kMarked = 0x80000000u;   // written in the two-byte form
// The header's extra count byte holds the count less 15, so the largest value written there is
// 241.
constexpr uint32_t kMaxOperands = 256;      // per instruction
// Two bytes carry 14 payload bits, and the sign takes the lowest: the farthest backward jump
// becomes 1 + 2 * 8191 = 16383, the largest 14-bit value.
constexpr int32_t kMaxLabelDistance = 8191; // what two bytes of a label operand hold

bool HandlerIsOpen(Builder builder) { return builder->handler != kKwScriptNone; }

// Needs an open handler, since the handler's index is used unchecked. Callers test HandlerIsOpen
// first.
KwScriptHandlerDefinition* OpenHandler(Builder builder) {
    return reinterpret_cast<KwScriptHandlerDefinition*>(builder->record.definitions[builder->handler]);
}

bool KindIsOneOf(uint32_t kind, std::initializer_list<KwScriptDefinitionKind> kinds) {
    for (KwScriptDefinitionKind allowed : kinds)
        if (kind == allowed)
            return true;
    return false;
}

// Checks an operand as the caller passed it, before any label becomes a distance. The bounds test
// comes first in each definition case, so the kind is looked up only for an index in range. A
// declared kind is enough, which lets a handler refer to one that is defined later.
bool OperandFits(Builder builder, KwScriptBytecodeOperandKind kind, uint32_t operand) {
    switch (kind) {
    case kKwScriptBytecodeOperandKindLabel:
        // Label numbers start at 1. The label must already have been created but may still be
        // unplaced, as it is for a forward jump.
        return operand >= 1 && operand <= builder->labels.size();
    case kKwScriptBytecodeOperandKindConstant:
        return operand < builder->record.value_count;
    case kKwScriptBytecodeOperandKindFetchableDefinition:
        return operand < builder->record.definition_count &&
               KindIsOneOf(KwScriptBuilderKindOfDefinition(builder, operand),
                           {kKwScriptDefinitionKindConstant, kKwScriptDefinitionKindVariable,
                            kKwScriptDefinitionKindHandler, kKwScriptDefinitionKindForeignHandler});
    case kKwScriptBytecodeOperandKindVariableDefinition:
        return operand < builder->record.definition_count &&
               KwScriptBuilderKindOfDefinition(builder, operand) == kKwScriptDefinitionKindVariable;
    case kKwScriptBytecodeOperandKindInvokableDefinition:
        return operand < builder->record.definition_count &&
               KindIsOneOf(KwScriptBuilderKindOfDefinition(builder, operand),
                           {kKwScriptDefinitionKindHandler, kKwScriptDefinitionKindForeignHandler,
                            kKwScriptDefinitionKindDefinitionGroup});
    default: // registers are not checked
        return true;
    }
}

// Both public emit functions end here. The opcode's range is tested before its arity and operand
// kinds are looked up.
void Emit(Builder builder, uint32_t op, const uindex_t* operands, uindex_t count) {
    if (!HandlerIsOpen(builder) || op > kKwScriptBytecodeOpReset || count > kMaxOperands ||
        !KwScriptCheckBytecodeArity(op, count)) {
        KwScriptBuilderFail(builder);
        return;
    }
    // All operands are checked before anything is stored, so a refused instruction leaves neither
    // buffer half extended.
    for (uindex_t p = 0; p < count; p++)
        if (!OperandFits(builder, KwScriptGetBytecodeOperandKind(op, p), operands[p])) {
            KwScriptBuilderFail(builder);
            return;
        }
    // The operand buffer's size is taken before the operands are added, so it is the index of this
    // instruction's first one. File and line are copied now because the builder's current position
    // may change before the handler ends.
    builder->instructions.push_back({op, count, builder->operands.size(), builder->file, builder->line});
    builder->operands.insert(builder->operands.end(), operands, operands + count);
}

// Seven bits go in each byte, lowest first, with the top bit set when another byte follows: 300
// becomes 0xAC 0x02. A marked 10 becomes 0x8A 0x00, although a plain 10 would fit in one byte.
void AppendUInt(std::vector<uint8_t>& bytes, uint32_t value) {
    if ((value & kMarked) != 0) { // low seven bits with the continuation bit, then the next seven
        bytes.push_back(uint8_t(value & 0x7F) | 0x80);
        bytes.push_back(uint8_t((value >> 7) & 0x7F));
        return;
    }
    // The body runs once even for zero, which therefore still takes one byte.
    do {
        uint8_t byte = value & 0x7F;
        value >>= 7;
        bytes.push_back(value != 0 ? byte | 0x80 : byte);
    } while (value != 0);
}

// Each instruction's address from the handler's start.
std::vector<uint32_t> MeasureInstructions(Builder builder) {
    std::vector<uint32_t> addresses;
    uint32_t address = 0;
    for (const KwScriptBuilderInstruction& instruction : builder->instructions) {
        addresses.push_back(address);
        address += instruction.operand_count >= 15 ? 2 : 1;
        for (uint32_t p = 0; p < instruction.operand_count; p++)
            address += KwScriptGetBytecodeOperandKind(instruction.op, p) == kKwScriptBytecodeOperandKindLabel
                           ? 2
                           : KwScriptMeasureUInt(builder->operands[instruction.first_operand + p]);
    }
    return addresses;
}

// Turns each label operand into its marked distance; false for a label that stands before no
// instruction or lies beyond what two bytes hold.
bool ResolveLabels(Builder builder, const std::vector<uint32_t>& addresses) {
    for (size_t i = 0; i < builder->instructions.size(); i++) {
        const KwScriptBuilderInstruction& instruction = builder->instructions[i];
        for (uint32_t p = 0; p < instruction.operand_count; p++) {
            if (KwScriptGetBytecodeOperandKind(instruction.op, p) != kKwScriptBytecodeOperandKindLabel)
                continue;
            uint32_t& operand = builder->operands[instruction.first_operand + p];
            uint32_t target = builder->labels[operand - 1];
            // A label placed after the last instruction has a target equal to the instruction
            // count and is refused here too.
            if (target >= builder->instructions.size())
                return false;
            // The distance runs from the start of the jump instruction itself, not from its end.
            int32_t offset = int32_t(addresses[target]) - int32_t(addresses[i]);
            if (offset > kMaxLabelDistance || offset < -kMaxLabelDistance)
                return false;
            // The lowest bit holds the sign and the bits above it the size: 100 forward gives 200,
            // and 6 backward gives 13.
            operand = (offset >= 0 ? uint32_t(2 * offset) : uint32_t(1 - 2 * offset)) | kMarked;
        }
    }
    return true;
}

// Writes the instructions after the module's bytecode, with a position wherever the file or line
// changes.
bool WriteInstructions(Builder builder, const std::vector<uint32_t>& addresses) {
    KwScriptModule& record = builder->record;
    // Addresses are relative to the handler, while positions count from the start of the module's
    // bytecode, so this is added to each.
    uint32_t start = record.bytecode_count;
    std::vector<uint8_t> bytes;
    for (size_t i = 0; i < builder->instructions.size(); i++) {
        const KwScriptBuilderInstruction& instruction = builder->instructions[i];
        // Looked up again for every instruction, because an append may move the array. The last
        // position may come from an earlier handler; if file and line still match, no new one is
        // added.
        const KwScriptPosition* last =
            record.position_count > 0 ? &record.positions[record.position_count - 1] : nullptr;
        if ((last == nullptr || last->file != instruction.file || last->line != instruction.line) &&
            !KwScriptBuilderAppend(record.positions, record.position_count,
                                   {start + addresses[i], instruction.file, instruction.line}))
            return false;
        uint32_t count = instruction.operand_count;
        // The opcode sits in the low four bits and the operand count in the high four: opcode 3
        // with 2 operands gives 0x23. A count of 15 or more stores 15 here and the rest in the
        // next byte, so 17 operands give 15, then 2.
        bytes.push_back(uint8_t(instruction.op | (count < 15 ? count : 15) << 4));
        if (count >= 15)
            bytes.push_back(uint8_t(count - 15));
        for (uint32_t p = 0; p < count; p++)
            AppendUInt(bytes, builder->operands[instruction.first_operand + p]);
    }
    // The reallocation updates this copy to the new size, while the record's own count still marks
    // the old end, where the new bytes are copied. The record's count moves only after that.
    uindex_t length = record.bytecode_count;
    if (!KwMemoryReallocateArray(uindex_t(length + bytes.size()), record.bytecode, length))
        return false;
    std::copy(bytes.begin(), bytes.end(), record.bytecode + record.bytecode_count);
    record.bytecode_count = length;
    return true;
}

} // namespace

extern "C" void KwScriptBeginHandlerInModule(Builder builder, uindex_t index, KwNameRef name, uindex_t type,
                                             uint32_t attributes) {
    if (!KwScriptBuilderIsValid(builder))
        return;
    KwScriptDefinition* definition;
    if (HandlerIsOpen(builder) || type >= builder->record.type_count) {
        KwScriptBuilderFail(builder);
        return;
    }
    if (!KwScriptBuilderDefine(builder, index, name, kKwScriptDefinitionKindHandler,
                               sizeof(KwScriptHandlerDefinition), definition))
        return;
    auto* handler = reinterpret_cast<KwScriptHandlerDefinition*>(definition);
    handler->type = type;
    handler->attributes = attributes;
    // The handler's bytes are appended only when it ends, so the current end of the bytecode is
    // where they will start.
    handler->start_address = builder->record.bytecode_count;
    builder->handler = index;
    builder->parameter_registers = 0;
}

// Measuring, resolving and writing depend on each other in that order. On failure the handler
// stays open, but the builder is invalid and takes no further calls.
extern "C" void KwScriptEndHandlerInModule(Builder builder) {
    if (!KwScriptBuilderIsValid(builder) || KwScriptBuilderRefuses(builder, !HandlerIsOpen(builder)))
        return;
    std::vector<uint32_t> addresses = MeasureInstructions(builder);
    if (!ResolveLabels(builder, addresses) || !WriteInstructions(builder, addresses)) {
        KwScriptBuilderFail(builder);
        return;
    }
    // Read after the write has advanced the count, and before the handler is closed, because
    // OpenHandler needs its index.
    OpenHandler(builder)->finish_address = builder->record.bytecode_count;
    builder->handler = kKwScriptNone;
    // These buffers belong to one handler, so label numbers start again at 1 in the next.
    builder->instructions.clear();
    builder->operands.clear();
    builder->labels.clear();
}

extern "C" void KwScriptAddParameterToHandlerInModule(Builder builder, uindex_t& r_register) {
    r_register = 0;
    if (!KwScriptBuilderIsValid(builder))
        return;
    // Parameters come first: once a local has its register, no parameter may follow.
    if (!HandlerIsOpen(builder) || OpenHandler(builder)->local_type_count != 0) {
        KwScriptBuilderFail(builder);
        return;
    }
    // Parameters take registers from 0 upward in the order they are added.
    r_register = builder->parameter_registers++;
}

extern "C" void KwScriptAddVariableToHandlerInModule(Builder builder, KwNameRef name, uindex_t type,
                                                     uindex_t& r_register) {
    r_register = 0;
    if (!KwScriptBuilderIsValid(builder) ||
        KwScriptBuilderRefuses(builder, !HandlerIsOpen(builder) || type >= builder->record.type_count ||
                                            name == nullptr))
        return;
    KwScriptHandlerDefinition* handler = OpenHandler(builder);
    if (!KwScriptBuilderAppend(handler->local_types, handler->local_type_count, type)) {
        KwScriptBuilderFail(builder);
        return;
    }
    // The reference taken for the array is given back if the append fails. Types and names are
    // appended in step, so one index serves both.
    if (!KwScriptBuilderAppend(handler->local_names, handler->local_name_count, KwValueRetain(name))) {
        KwValueRelease(name);
        KwScriptBuilderFail(builder);
        return;
    }
    // Locals follow the parameters: with two parameters in registers 0 and 1, the first local gets
    // 2 + 1 - 1 = 2.
    r_register = builder->parameter_registers + handler->local_type_count - 1;
}

extern "C" void KwScriptNewLabelInModule(Builder builder, uindex_t& r_label) {
    r_label = 0;
    if (!KwScriptBuilderIsValid(builder) || KwScriptBuilderRefuses(builder, !HandlerIsOpen(builder)))
        return;
    builder->labels.push_back(kKwScriptNone);
    // Taken after the push, so the first label is 1 and the 0 left by a refused call is no label.
    r_label = uindex_t(builder->labels.size());
}

extern "C" void KwScriptPlaceLabelInModule(Builder builder, uindex_t label) {
    if (!KwScriptBuilderIsValid(builder))
        return;
    // A label stands before one instruction: placing it twice would make its jumps ambiguous.
    if (!HandlerIsOpen(builder) || label < 1 || label > builder->labels.size() ||
        builder->labels[label - 1] != kKwScriptNone) {
        KwScriptBuilderFail(builder);
        return;
    }
    // This is the index of the next instruction to be emitted, so several labels may share one
    // instruction.
    builder->labels[label - 1] = uint32_t(builder->instructions.size());
}

extern "C" void KwScriptEmitBytecodeInModule(Builder builder, uint32_t op, ...) {
    if (!KwScriptBuilderIsValid(builder))
        return;
    // The spare slot lets an overlong list arrive at Emit with a count of 257 and be refused,
    // instead of being cut to 256 and accepted.
    uindex_t operands[kMaxOperands + 1];
    uindex_t count = 0;
    va_list arguments;
    va_start(arguments, op);
    // Each argument is read as uindex_t, so callers must pass that type and close the list with
    // the end marker.
    for (uindex_t operand; (operand = va_arg(arguments, uindex_t)) != kKwScriptEndOfOperands;) {
        if (count > kMaxOperands)
            break;
        operands[count++] = operand;
    }
    va_end(arguments);
    Emit(builder, op, operands, count);
}

extern "C" void KwScriptEmitBytecodeWithOperandsInModule(Builder builder, uint32_t op,
                                                         const uindex_t* operands, uindex_t count) {
    if (KwScriptBuilderIsValid(builder))
        Emit(builder, op, operands, count);
}
