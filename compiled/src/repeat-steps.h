// The builtin repeat steps' bodies, inline so that the exported steps and the machine's operations
// for them (machine-operations.h) are one body.
#pragma once

#include <cstdint>

inline bool KwScriptBuiltinRepeatCountedInline(uint32_t& x_count) {
    if (x_count == 0)
        return false;
    x_count -= 1;
    return true;
}

// Comparisons with NaN are false, which ends the loop.
inline bool KwScriptBuiltinRepeatUpToConditionInline(double counter, double limit) {
    return counter <= limit;
}
inline bool KwScriptBuiltinRepeatDownToConditionInline(double counter, double limit) {
    return counter >= limit;
}

inline double KwScriptBuiltinRepeatUpToIterateInline(double counter, double step) {
    return counter + step;
}
inline double KwScriptBuiltinRepeatDownToIterateInline(double counter, double step) {
    return counter + step;
}
