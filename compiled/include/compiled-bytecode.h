// Bytecode of compiled handlers: the instruction set, its byte encoding and the check of a module.
#pragma once

#include "foundation.h"

// An instruction is a header byte (the opcode in the low four bits, the operand count in the high
// four when below 15, else 15 and one more byte holding count - 15) and its operands as unsigned
// varints. Handlers' registers number their parameters, then their locals, then temporaries.
enum KwScriptBytecodeOp : uint32_t {
    kKwScriptBytecodeOpJump = 0,           // label
    kKwScriptBytecodeOpJumpIfFalse = 1,    // register, label
    kKwScriptBytecodeOpJumpIfTrue = 2,     // register, label
    kKwScriptBytecodeOpAssignConstant = 3, // register, constant
    kKwScriptBytecodeOpAssign = 4,         // register, register
    kKwScriptBytecodeOpReturn = 5,         // optional register
    kKwScriptBytecodeOpInvoke = 6,         // invokable definition, result, arguments...
    kKwScriptBytecodeOpInvokeIndirect = 7, // handler register, result, arguments...
    kKwScriptBytecodeOpFetch = 8,          // register, fetchable definition
    kKwScriptBytecodeOpStore = 9,          // register, variable definition
    kKwScriptBytecodeOpAssignList = 10,    // register, elements...
    kKwScriptBytecodeOpAssignArray = 11,   // register, key and value pairs...
    kKwScriptBytecodeOpReset = 12,         // registers...
};

enum KwScriptBytecodeOperandKind : uint32_t {
    kKwScriptBytecodeOperandKindNone = 0,
    kKwScriptBytecodeOperandKindLabel = 1,
    kKwScriptBytecodeOperandKindRegister = 2,
    kKwScriptBytecodeOperandKindConstant = 3,
    kKwScriptBytecodeOperandKindFetchableDefinition = 4, // constant, variable, handler, foreign handler
    kKwScriptBytecodeOperandKindVariableDefinition = 5,
    kKwScriptBytecodeOperandKindInvokableDefinition = 6, // handler, foreign handler, group
};

// The most operands one instruction can encode: 15 in the header byte and 255 in the extra byte.
constexpr uindex_t kKwScriptBytecodeMaxOperandCount = 270;

extern "C" {

// "<unknown>" for an opcode above 12.
const char* KwScriptBytecodeOpName(uint32_t op);
// Exact, case-sensitive names.
bool KwScriptLookupBytecodeOp(KwStringRef name, KwScriptBytecodeOp& r_op);
bool KwScriptListBytecodeOpNames(KwProperListRef& r_names);
KwScriptBytecodeOperandKind KwScriptGetBytecodeOperandKind(uint32_t op, uindex_t position);
bool KwScriptCheckBytecodeArity(uint32_t op, uindex_t count);
// The encoded length of an operand; a value with the top bit set is a marked operand that is
// always written in two bytes.
uindex_t KwScriptMeasureUInt(uint32_t value);
// Decodes one instruction at the cursor into r_operands (room for kKwScriptBytecodeMaxOperandCount)
// and moves the cursor past it; false, the cursor unmoved, when it would read past end or an operand
// is no 32-bit varint.
bool KwScriptDecodeInstruction(const uint8_t*& x_cursor, const uint8_t* end, uint32_t& r_op,
                               uindex_t* r_operands, uindex_t& r_count);
// Numbers the module's variables and checks each handler's bytecode, keeping its register slot
// count. Needs the module's type infos. Fails with "%{name} is not valid - malformed bytecode".
bool KwScriptValidateModule(KwScriptModule* module);
}

// The signed byte distance a label operand stands for, from the first byte of its instruction.
inline int32_t KwScriptBytecodeLabelOffset(uint32_t operand) {
    int32_t magnitude = int32_t(operand >> 1);
    return (operand & 1) != 0 ? -magnitude : magnitude;
}
