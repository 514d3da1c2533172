// The instruction set of compiled handlers: names, operand signatures and the byte decoder.
#include "bytecode-decoding.h"

#include <cstring>

namespace {

// Signature letters: l label, r register, c constant, d fetchable definition, v variable
// definition, h invokable definition. A trailing "*" repeats the letter before it any number of
// times, "%" so that the count is odd, "?" makes it optional.
struct OpInfo {
    const char* name;
    const char* signature;
};

// An entry's position is its op code: lookups index this table with the decoded op, and
// KwScriptLookupBytecodeOp casts the position back to the enum. Reordering or inserting entries
// would change the meaning of existing bytecode. The decoder takes the op from four bits, so codes
// 13 to 15 can arrive without an entry here.
const OpInfo kOps[] = {
    {"jump", "l"},    {"jump_if_false", "rl"}, {"jump_if_true", "rl"}, {"assign_constant", "rc"},
    {"assign", "rr"}, {"return", "r?"},        {"invoke", "hrr*"},     {"invoke_indirect", "rrr*"},
    {"fetch", "rd"},  {"store", "rv"},         {"assign_list", "rr*"}, {"assign_array", "rr%"},
    {"reset", "r*"}, // any number of registers, none included: resetting nothing does nothing
};
constexpr uint32_t kOpCount = sizeof kOps / sizeof kOps[0];

KwScriptBytecodeOperandKind KindOfLetter(char letter) {
    switch (letter) {
    case 'l':
        return kKwScriptBytecodeOperandKindLabel;
    case 'r':
        return kKwScriptBytecodeOperandKindRegister;
    case 'c':
        return kKwScriptBytecodeOperandKindConstant;
    case 'd':
        return kKwScriptBytecodeOperandKindFetchableDefinition;
    case 'v':
        return kKwScriptBytecodeOperandKindVariableDefinition;
    case 'h':
        return kKwScriptBytecodeOperandKindInvokableDefinition;
    default:
        return kKwScriptBytecodeOperandKindNone;
    }
}

// Reads the last character, so a signature must not be empty. Gives '\0' when the signature is a
// fixed list of letters.
char Repetition(const char* signature, size_t length) {
    char last = signature[length - 1];
    return last == '*' || last == '%' || last == '?' ? last : '\0';
}

} // namespace

extern "C" const char* KwScriptBytecodeOpName(uint32_t op) {
    return op < kOpCount ? kOps[op].name : "<unknown>";
}

// The match is exact, and r_op is left untouched when no name matches.
extern "C" bool KwScriptLookupBytecodeOp(KwStringRef name, KwScriptBytecodeOp& r_op) {
    for (uint32_t op = 0; op < kOpCount; op++)
        if (KwStringIsEqualToCString(name, kOps[op].name, kKwStringOptionExact)) {
            r_op = KwScriptBytecodeOp(op);
            return true;
        }
    return false;
}

extern "C" bool KwScriptListBytecodeOpNames(KwProperListRef& r_names) {
    KwValueRef names[kOpCount];
    for (uint32_t op = 0; op < kOpCount; op++)
        names[op] = KwSTR(kOps[op].name);
    return KwProperListCreate(names, kOpCount, r_names);
}

extern "C" KwScriptBytecodeOperandKind KwScriptGetBytecodeOperandKind(uint32_t op, uindex_t position) {
    // The validator's label pass also asks about ops that have no entry; answering None makes it
    // skip their operands.
    if (op >= kOpCount)
        return kKwScriptBytecodeOperandKindNone;
    const char* signature = kOps[op].signature;
    size_t length = std::strlen(signature);
    switch (Repetition(signature, length)) {
    case '*':
    case '%':
        // Positions past the written letters fall back to the one before the mark. For "hrr*",
        // position 0 is h, 1 and 2 are r, and position 7 reads index 2, again r.
        return KindOfLetter(signature[position < length - 1 ? position : length - 2]);
    case '?':
        return position < length - 1 ? KindOfLetter(signature[position]) : kKwScriptBytecodeOperandKindNone;
    default:
        return position < length ? KindOfLetter(signature[position]) : kKwScriptBytecodeOperandKindNone;
    }
}

extern "C" bool KwScriptCheckBytecodeArity(uint32_t op, uindex_t count) {
    if (op >= kOpCount)
        return false;
    const char* signature = kOps[op].signature;
    size_t length = std::strlen(signature);
    size_t fixed = length - 1; // the letters before a repetition mark
    switch (Repetition(signature, length)) {
    case '%':
        // For "rr%", length is 3 and fixed is 2, so counts 1, 3 and 5 pass while 0 and 2 fail. The
        // parity test yields odd counts only because the length is odd.
        return count + 1 >= fixed && (count + length) % 2 == 0;
    case '*':
        // The repeated letter may occur zero times: "hrr*" needs at least two operands, "r*" none.
        return count + 1 >= fixed;
    case '?':
        return count + 1 == fixed || count == fixed;
    default:
        return count == length;
    }
}

extern "C" uindex_t KwScriptMeasureUInt(uint32_t value) {
    if ((value & 0x80000000u) != 0)
        return 2;
    if (value < (1u << 7))
        return 1;
    if (value < (1u << 14))
        return 2;
    if (value < (1u << 21))
        return 3;
    if (value < (1u << 28))
        return 4;
    return 5;
}

extern "C" bool KwScriptDecodeInstruction(const uint8_t*& x_cursor, const uint8_t* end, uint32_t& r_op,
                                          uindex_t* r_operands, uindex_t& r_count) {
    // On failure x_cursor, r_op and r_count keep their values, but r_operands may be partly
    // overwritten. It needs room for 270 entries, the largest count a header can give (15 + 255).
    return KwScriptDecodeInstructionInline(x_cursor, end, r_op, r_operands, r_count);
}
