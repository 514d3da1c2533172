// The decoder of one instruction, inline for the decoding of whole handlers when they are prepared;
// KwScriptDecodeInstruction is the same for everyone else.
#pragma once

#include "compiled-bytecode.h"

// An unsigned varint of at most 32 bits: seven bits a byte, least significant first.
inline bool KwScriptDecodeUInt(const uint8_t*& x_cursor, const uint8_t* end, uint32_t& r_value) {
    if (x_cursor < end && (*x_cursor & 0x80) == 0) { // most operands: one byte
        r_value = *x_cursor++;
        return true;
    }
    uint32_t value = 0;
    for (uint32_t shift = 0; shift < 35; shift += 7) {
        if (x_cursor >= end)
            return false;
        uint8_t byte = *x_cursor++;
        if (shift == 28 && (byte & 0xF0) != 0) // bits beyond the 32nd, or a sixth byte
            return false;
        value |= uint32_t(byte & 0x7F) << shift;
        if ((byte & 0x80) == 0) {
            r_value = value;
            return true;
        }
    }
    return false;
}

inline bool KwScriptDecodeInstructionInline(const uint8_t*& x_cursor, const uint8_t* end, uint32_t& r_op,
                                            uindex_t* r_operands, uindex_t& r_count) {
    const uint8_t* cursor = x_cursor;
    if (cursor >= end)
        return false;
    uint8_t header = *cursor++;
    uindex_t count = header >> 4;
    if (count == 15) {
        if (cursor >= end)
            return false;
        count += *cursor++;
    }
    uint8_t high_bits = 0x80;
    if (size_t(end - cursor) >= count) { // most instructions: every operand one byte
        high_bits = 0;
        for (uindex_t i = 0; i < count; i++) {
            r_operands[i] = cursor[i];
            high_bits |= cursor[i];
        }
    }
    if ((high_bits & 0x80) == 0)
        cursor += count;
    else
        for (uindex_t i = 0; i < count; i++)
            if (!KwScriptDecodeUInt(cursor, end, r_operands[i]))
                return false;
    r_op = header & 0x0F;
    r_count = count;
    x_cursor = cursor;
    return true;
}
