// The instruction set: names, operand kinds, operand counts and the byte decoder.
#include "compiled-test-support.h"

#include <vector>

namespace {

using test_values::Text;

// Checks three views of the instruction set against one table: op to name, name to op, and the
// list, where the index of a name must equal its op number.
TEST(Bytecode, NamesLookUpExactlyAndListInOpOrder) {
    const char* const names[] = {"jump",   "jump_if_false", "jump_if_true", "assign_constant",
                                 "assign", "return",        "invoke",       "invoke_indirect",
                                 "fetch",  "store",         "assign_list",  "assign_array",
                                 "reset"};
    KwProperListRef list;
    ASSERT_TRUE(KwScriptListBytecodeOpNames(list));
    // This is an assertion because the loop below indexes the list up to 12 and must not run on a
    // shorter one.
    ASSERT_EQ(KwProperListGetLength(list), 13u);
    for (uint32_t op = 0; op < 13; op++) {
        SCOPED_TRACE(names[op]);
        EXPECT_STREQ(KwScriptBytecodeOpName(op), names[op]);
        EXPECT_EQ(Text(static_cast<KwStringRef>(KwProperListFetchElementAtIndex(list, op))), names[op]);
        KwScriptBytecodeOp found;
        ASSERT_TRUE(KwScriptLookupBytecodeOp(KwSTR(names[op]), found));
        EXPECT_EQ(found, op);
    }
    KwValueRelease(list);
    KwScriptBytecodeOp found;
    // Lookup respects letter case, so "Jump" does not find "jump".
    EXPECT_FALSE(KwScriptLookupBytecodeOp(KwSTR("Jump"), found));
    // 13 is the first number past the last op. It gets a placeholder text, and the traces of the
    // two tests below rely on that when they print op 13.
    EXPECT_STREQ(KwScriptBytecodeOpName(13), "<unknown>");
}

// Positions count from 0. Ops with a fixed operand list answer None past its end, as return does
// at position 1, while open-ended ops go on answering Register, as invoke does at position 40.
TEST(Bytecode, OperandKindsFollowTheSignatures) {
    struct Case {
        uint32_t op;
        uindex_t position;
        KwScriptBytecodeOperandKind kind;
    };
    const Case cases[] = {
        {kKwScriptBytecodeOpJump, 0, kKwScriptBytecodeOperandKindLabel},
        {kKwScriptBytecodeOpJump, 1, kKwScriptBytecodeOperandKindNone},
        {kKwScriptBytecodeOpJumpIfTrue, 1, kKwScriptBytecodeOperandKindLabel},
        {kKwScriptBytecodeOpAssignConstant, 1, kKwScriptBytecodeOperandKindConstant},
        {kKwScriptBytecodeOpReturn, 0, kKwScriptBytecodeOperandKindRegister},
        {kKwScriptBytecodeOpReturn, 1, kKwScriptBytecodeOperandKindNone},
        {kKwScriptBytecodeOpInvoke, 0, kKwScriptBytecodeOperandKindInvokableDefinition},
        {kKwScriptBytecodeOpInvoke, 1, kKwScriptBytecodeOperandKindRegister},
        {kKwScriptBytecodeOpInvoke, 40, kKwScriptBytecodeOperandKindRegister},
        {kKwScriptBytecodeOpInvokeIndirect, 0, kKwScriptBytecodeOperandKindRegister},
        {kKwScriptBytecodeOpFetch, 1, kKwScriptBytecodeOperandKindFetchableDefinition},
        {kKwScriptBytecodeOpStore, 1, kKwScriptBytecodeOperandKindVariableDefinition},
        {kKwScriptBytecodeOpStore, 2, kKwScriptBytecodeOperandKindNone},
        {kKwScriptBytecodeOpAssignArray, 6, kKwScriptBytecodeOperandKindRegister},
        {kKwScriptBytecodeOpReset, 0, kKwScriptBytecodeOperandKindRegister},
        {kKwScriptBytecodeOpReset, 9, kKwScriptBytecodeOperandKindRegister},
        {13, 0, kKwScriptBytecodeOperandKindNone},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << KwScriptBytecodeOpName(c.op) << " operand " << c.position);
        EXPECT_EQ(KwScriptGetBytecodeOperandKind(c.op, c.position), c.kind);
    }
}

TEST(Bytecode, OperandCountsFollowTheSignatures) {
    struct Case {
        uint32_t op;
        std::vector<uindex_t> accepted, refused;
    };
    // Invoke takes its callee and one register at the least, so 1 is refused and 2 accepted.
    // Assign_array takes one register followed by pairs, so only odd counts pass: 3 is one pair, 4
    // leaves half a pair over. Reset accepts even an empty list, which is why it has nothing to
    // refuse.
    const Case cases[] = {
        {kKwScriptBytecodeOpJump, {1}, {0, 2}},
        {kKwScriptBytecodeOpJumpIfFalse, {2}, {1, 3}},
        {kKwScriptBytecodeOpAssign, {2}, {0, 1, 3}},
        {kKwScriptBytecodeOpReturn, {0, 1}, {2}},
        {kKwScriptBytecodeOpInvoke, {2, 3, 15, 270}, {0, 1}},
        {kKwScriptBytecodeOpInvokeIndirect, {2, 5}, {1}},
        {kKwScriptBytecodeOpAssignList, {1, 2, 9}, {0}},
        {kKwScriptBytecodeOpAssignArray, {1, 3, 5}, {0, 2, 4}},
        {kKwScriptBytecodeOpReset, {0, 1, 4}, {}},
        {13, {}, {0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(KwScriptBytecodeOpName(c.op));
        for (uindex_t count : c.accepted)
            EXPECT_TRUE(KwScriptCheckBytecodeArity(c.op, count)) << count;
        for (uindex_t count : c.refused)
            EXPECT_FALSE(KwScriptCheckBytecodeArity(c.op, count)) << count;
    }
}

// Each byte carries seven bits of the value, so the length grows at powers of 128: 127 fits one
// byte, 128 needs two, 16384 three. Values with the top bit set leave this pattern and measure as
// two, although the decoder test below reads 0xFFFFFFFF from five bytes.
TEST(Bytecode, MeasuredLengthsAreThoseOfTheVarints) {
    const std::pair<uint32_t, uindex_t> cases[] = {
        {0, 1},         {127, 1},        {128, 2},        {16383, 2},
        {16384, 3},     {2097151, 3},    {2097152, 4},    {268435455, 4},
        {268435456, 5}, {0x7FFFFFFF, 5}, {0x80000000, 2}, {0xFFFFFFFF, 2}, // marked: always two bytes
    };
    for (const auto& [value, length] : cases)
        EXPECT_EQ(KwScriptMeasureUInt(value), length) << value;
}

TEST(Bytecode, InstructionsDecodeOrRefuseToReadPastTheEnd) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        bool decodes;
        uint32_t op;
        std::vector<uindex_t> operands;
    };
    // The first byte holds the op in its low four bits and the operand count in its high four. A
    // count of 15 means that an extra byte follows and is added to it, so 0xF6 0x00 is op 6 with
    // 15 + 0 operands.
    std::vector<uint8_t> invoke15 = {0xF6, 0x00};
    invoke15.insert(invoke15.end(), 15, 0x01);
    // The largest extra byte gives 15 + 255 = 270 operands.
    std::vector<uint8_t> invoke270 = {0xF6, 0xFF};
    invoke270.insert(invoke270.end(), 270, 0x02);
    // Operands are stored with the low seven bits first: 0x81 0x01 is 1 + (1 << 7) = 129. A fifth
    // byte has room for four more bits, so 0x0F completes 32 bits and 0x10 is refused. Opcode 14
    // decodes, since the decoder does not check that an op exists.
    const Case cases[] = {
        {"15 operands in the extra byte", invoke15, true, 6, std::vector<uindex_t>(15, 1)},
        {"the most operands the encoding holds", invoke270, true, 6, std::vector<uindex_t>(270, 2)},
        {"two-byte operand", {0x24, 0x03, 0x81, 0x01}, true, 4, {3, 129}},
        {"32 bits", {0x15, 0xFF, 0xFF, 0xFF, 0xFF, 0x0F}, true, 5, {0xFFFFFFFF}},
        {"opcode above 12", {0x0E}, true, 14, {}},
        {"nothing", {}, false, 0, {}},
        {"no extra count byte", {0xF6}, false, 0, {}},
        {"missing operand", {0x24, 0x03}, false, 0, {}},
        {"operand cut short", {0x15, 0x80}, false, 0, {}},
        {"last of as many bytes as operands cut short", {0x24, 0x03, 0x81}, false, 0, {}},
        {"bits beyond 32", {0x15, 0x80, 0x80, 0x80, 0x80, 0x10}, false, 0, {}},
        {"a sixth byte", {0x15, 0x80, 0x80, 0x80, 0x80, 0x80, 0x00}, false, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The decoder receives a bare pointer without a size, so the buffer must have room for the
        // largest count.
        std::vector<uindex_t> operands(kKwScriptBytecodeMaxOperandCount);
        const uint8_t* cursor = c.bytes.data();
        const uint8_t* end = c.bytes.data() + c.bytes.size();
        // No case expects 99, so an op that the decoder left unset would show.
        uint32_t op = 99;
        uindex_t count = 0;
        ASSERT_EQ(KwScriptDecodeInstruction(cursor, end, op, operands.data(), count), c.decodes);
        if (!c.decodes) {
            // A refused instruction leaves the cursor where it was; op and count are not looked at
            // then.
            EXPECT_EQ(cursor, c.bytes.data());
            continue;
        }
        EXPECT_EQ(cursor, end);
        EXPECT_EQ(op, c.op);
        // Only the first count entries were written by the decoder; the rest are the vector's own
        // zeros.
        EXPECT_EQ(std::vector<uindex_t>(operands.begin(), operands.begin() + count), c.operands);
    }
}

// The lowest bit is the sign and the remaining bits are the distance: 47 is 23 * 2 + 1 and gives
// -23, 46 gives 23.
TEST(Bytecode, LabelOperandsAreSignedDistances) {
    const std::pair<uint32_t, int32_t> cases[] = {{47, -23}, {46, 23}, {0, 0}, {16383, -8191}, {16382, 8191}};
    for (const auto& [operand, offset] : cases)
        EXPECT_EQ(KwScriptBytecodeLabelOffset(operand), offset) << operand;
    EXPECT_EQ(126 + KwScriptBytecodeLabelOffset(47), 103);
    EXPECT_EQ(126 + KwScriptBytecodeLabelOffset(46), 149);
}

} // namespace
