// The prepared call of a bound foreign handler: its libffi call interface and where each argument
// lives in the fixed buffers of a call.
#pragma once

#include "interpreter-internal.h"

// The fixed buffers of one foreign call. The argument storage holds, per argument, its native
// bytes (a foreign type's size, rounded up to a word), a value slot or a function pointer, and
// for out and inout arguments the word that points at them: 32 words, 128 bytes where words have
// four. A signature that does not fit is refused when its call is prepared.
constexpr uint32_t kKwScriptForeignMaxArguments = 16;
constexpr uint32_t kKwScriptForeignArgumentBytes = 32 * sizeof(void*);
constexpr uint32_t kKwScriptForeignReturnBytes = 64;

// The builtin foreign types whose native bytes the machine reads from numbers and booleans itself.
enum class KwScriptForeignScalar : uint8_t { None, Int, UInt, Double, Bool };

struct KwScriptForeignArgument {
    KwHandlerTypeFieldMode mode;
    KwScriptForeignScalar scalar;
    KwTypeInfoRef type;                        // as declared, lent
    KwTypeInfoRef foreign_type;                // the concrete foreign type, or null
    KwTypeInfoRef bridge_type;                 // what the foreign type's values convert to, or null
    const KwForeignTypeDescriptor* descriptor; // the foreign type's, or null
    bool callback;                             // an in parameter taking a handler's native function
    uint32_t storage;                          // offset of its bytes in the argument storage
    uint32_t pointer;                          // offset of the word passed for out and inout
};

// The most arguments of a typed call, and so of a call whose arguments are all scalars.
constexpr uint32_t kKwScriptForeignTypedMaxArguments = 3;

// Calls the function as ffi_call would with the call interface it was chosen for.
using KwScriptForeignInvoker = void (*)(void* function, void* returned, void** arguments);

// A typed call for the interface's signature when it is one of the common shapes in the default
// convention; null when the call must go through libffi.
KwScriptForeignInvoker KwScriptForeignInvokerOfLayout(const ffi_cif* cif);

struct KwScriptForeignCall {
    ffi_cif* cif; // lent by the handler type, which keeps it
    KwScriptForeignInvoker invoker; // null: through libffi
    KwTypeInfoRef return_type;
    bool returns_nothing;
    KwTypeInfoRef return_foreign_type;               // the concrete foreign type, or null
    const KwForeignTypeDescriptor* return_descriptor; // the foreign type's, or null
    bool scalars_only; // a typed call whose arguments and result (if any) are all scalars
    KwScriptForeignScalar return_scalar;
    uint32_t argument_count;
    KwScriptForeignArgument arguments[kKwScriptForeignMaxArguments];
};

// Whether the values that the call's outputs and result become fit their registers at once.
bool KwScriptForeignResultsFitAtOnce(const KwScriptFrame* frame, const KwScriptForeignCall& call,
                                     uint32_t result_register, const uindex_t* registers);

// The builtin scalars in registers, read as their foreign types' exports read them and written as
// their imports make them. A read gives false for anything but an integer number (int; a
// non-negative one for uint), a number (double) or a boolean (bool): the general path converts,
// or refuses, the rest.
[[gnu::always_inline]] inline bool KwScriptReadScalar(KwValueRef value, int32_t& r_value) {
    return KwNumberReadIfInteger(value, r_value);
}
[[gnu::always_inline]] inline bool KwScriptReadScalar(KwValueRef value, uint32_t& r_value) {
    int32_t integer;
    if (!KwNumberReadIfInteger(value, integer) || integer < 0)
        return false;
    r_value = uint32_t(integer);
    return true;
}
[[gnu::always_inline]] inline bool KwScriptReadScalar(KwValueRef value, double& r_value) {
    return KwNumberReadIfNumber(value, r_value);
}
[[gnu::always_inline]] inline bool KwScriptReadScalar(KwValueRef value, bool& r_value) {
    r_value = value == kKwTrue;
    return value == kKwTrue || value == kKwFalse;
}

// A number the register alone holds is changed in place, and an empty register takes a spare.
[[gnu::always_inline]] inline bool KwScriptAssignScalar(KwScriptFrame* frame, uint32_t index, int32_t value) {
    return KwScriptAssignIntegerToRegister(frame->registers[index], value);
}
[[gnu::always_inline]] inline bool KwScriptAssignScalar(KwScriptFrame* frame, uint32_t index, uint32_t value) {
    return KwScriptAssignUnsignedIntegerToRegister(frame->registers[index], value);
}
[[gnu::always_inline]] inline bool KwScriptAssignScalar(KwScriptFrame* frame, uint32_t index, double value) {
    return KwScriptAssignRealToRegister(frame->registers[index], value);
}
[[gnu::always_inline]] inline bool KwScriptAssignScalar(KwScriptFrame* frame, uint32_t index, bool value) {
    KwScriptAssignRegister(frame, index, value ? kKwTrue : kKwFalse);
    return true;
}
