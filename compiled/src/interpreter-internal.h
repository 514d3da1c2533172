// What the interpreter, foreign calls, instance calls and handler values share: frames and their
// registers, what a call resolves to, and the type checks and errors of the run time.
#pragma once

#include "compiled-instance.h"
#include "compiled-runtime.h"
#include "module-internal.h"

struct KwScriptRegisterFit;
struct KwScriptInstruction;

// One running handler. The frame, its registers and its argument map are one allocation.
struct KwScriptFrame {
    KwScriptFrame* caller;              // null for the outermost frame of a run
    KwScriptInstance* instance;         // a reference when holds_instance, else the caller's
    KwScriptModule* module;             // the instance's
    KwScriptHandlerDefinition* handler;
    const KwScriptRegisterFit* fits;    // the handler's prepared register fits
    KwTypeInfoRef signature;            // the handler's resolved handler type, lent
    uint32_t parameter_count;
    bool holds_instance;                // false when the caller's frame holds the same instance
    const KwScriptInstruction* resume;  // the instruction after its call, where the frame resumes
    uint32_t result_register;           // the caller's register for the result, kKwScriptNone for none
    uint32_t* argument_registers;       // the caller's register per parameter; null unless one is out or inout
    KwValueRef* registers;              // the prepared live_register_count slots, null where unassigned
};

// What an invokable or fetchable operand stands for: a definition, its module and the instance it
// runs against.
struct KwScriptCallee {
    KwScriptModule* module;
    KwScriptDefinition* definition;
    KwScriptInstance* instance; // lent
};

// What an external definition stands for: what its import was bound to, run against the shared
// instance of that module.
bool KwScriptResolveExternalCallee(KwScriptInstance* instance, KwScriptDefinition* definition,
                                   KwScriptCallee& r_callee);

// Any other definition stands for itself in the given instance.
inline bool KwScriptResolveCallee(KwScriptInstance* instance, KwScriptDefinition* definition,
                                  KwScriptCallee& r_callee) {
    if (definition->kind == kKwScriptDefinitionKindExternal)
        return KwScriptResolveExternalCallee(instance, definition, r_callee);
    r_callee = {instance->module, definition, instance};
    return true;
}

// Lends the value of a module variable in the callee's instance; an unassigned one fails.
bool KwScriptReadModuleVariable(const KwScriptCallee& variable, KwValueRef& r_value);

// Types.

// Whether a value conforms to a type; false, with the error pending, when a type cannot be
// resolved.
bool KwScriptCheckConforms(KwValueRef value, KwTypeInfoRef type, bool& r_conforms);

// The keys of a run-time error; null ones are left out. The type is given by its name.
struct KwScriptErrorKeys {
    KwValueRef module = nullptr;
    KwValueRef handler = nullptr;
    KwValueRef parameter = nullptr;
    KwValueRef variable = nullptr;
    KwValueRef property = nullptr;
    KwTypeInfoRef type = nullptr;
    KwValueRef value = nullptr;
};
// The keys that name a module and one of its handlers.
KwScriptErrorKeys KwScriptHandlerErrorKeys(const KwScriptModule* module, const KwScriptDefinition* handler);
// Always false.
bool KwScriptThrowRuntimeError(KwTypeInfoRef error_type, const KwScriptErrorKeys& keys);
// The text a type gives in messages: its name, "optional" and its base's name, or "unknown".
bool KwScriptCopyTypeName(KwTypeInfoRef type, KwStringRef& r_name);

// Registers.

// What a register of a parameter or a local may hold: its type and, for a foreign type that bridges
// to one (int to number), the bridge type, whose values fit at once. Registers beyond them are
// temporaries and hold anything.
struct KwScriptRegisterFit {
    KwTypeInfoRef type;   // lent; null for none
    KwTypeInfoRef bridge; // lent; null for none
};

// The handler's instructions, decoded once when its first frame is made, so that a run reads each
// one's operands without decoding its bytes again.
//
// The end of a handler, reached by a run that goes past its last instruction, becomes a malformed
// instruction at its address, which fails as the decoding did when it is reached (a handler is
// validated before it is decoded, so no other bytecode fails to decode).
constexpr uint8_t kKwScriptInstructionMalformed = 0xFF;

// What a call site has learnt of the values its foreign handler's call gives back.
enum class KwScriptResultFit : uint8_t { Unknown, AtOnce, Checked };

struct KwScriptInstruction {
    // A KwScriptBytecodeOp, or kKwScriptInstructionMalformed; an invoke that its first run finds
    // to be a machine operation becomes that operation (machine-operations.h).
    mutable uint8_t op;
    mutable bool examined; // of an invoke: whether its first run has looked for a machine operation
    mutable KwScriptResultFit result_fit; // of an invoke of a foreign handler
    bool proved; // of a return: its register is of the return type, so its value needs no check
    uint16_t count;  // of its operands
    uint32_t address; // of its first byte in the module's bytecode
    const uindex_t* operands;
    const KwScriptInstruction* target; // of a jump: the instruction its label lands on
    // Of an invoke: the definition it names, and for an external one, what that was bound to.
    KwScriptImportBinding callee;
    // Of an invoke of a bytecode handler: bit i set when argument i comes from a register of its
    // parameter's type, whose value was checked against it when it was written (the outermost
    // frame's parameters excepted: a direct run takes its arguments unchecked). The first 64 only.
    uint64_t proved_arguments;
};

struct KwScriptPreparedHandler {
    KwScriptRegisterFit* fits; // the typed registers', then the return type's
    uint8_t* parameter_modes;  // a KwHandlerTypeFieldMode per parameter
    // The registers its code can reach, the parameters' and those its instructions name: a frame
    // makes and ends only these (the rest of its slots are never read or written).
    uint32_t live_register_count;
    // An ended frame of the handler kept for its next call, which needs to set only what differs
    // from call to call; null when there is none.
    KwScriptFrame* kept_frame;
    KwScriptInstruction* instructions; // in address order, a malformed one at the handler's end
    uindex_t* operands;        // of all the instructions
};

// Prepares the handler of a usable module for running: its register fits, and after them the fit
// of its return type, and its decoded instructions; false, with the error pending, when they
// cannot be made.
bool KwScriptPrepareHandler(const KwScriptModule* module, KwScriptHandlerDefinition* handler);
// Frees what preparing the handler made.
void KwScriptReleasePreparedHandler(KwScriptHandlerDefinition* handler);

inline uint32_t KwScriptTypedRegisterCount(const KwScriptFrame* frame) {
    return frame->parameter_count + frame->handler->local_type_count;
}

inline KwTypeInfoRef KwScriptRegisterType(const KwScriptFrame* frame, uint32_t index) {
    return index < KwScriptTypedRegisterCount(frame) ? frame->fits[index].type : nullptr;
}

// Whether a value of the type fits without a conformance check.
inline bool KwScriptFitsAtOnce(const KwScriptRegisterFit& fit, KwTypeInfoRef type) {
    return fit.type == nullptr || type == fit.type || (type == fit.bridge && type != nullptr);
}

// Whether a value of the type fits the register without a conformance check.
inline bool KwScriptRegisterTakesAtOnce(const KwScriptFrame* frame, uint32_t index, KwTypeInfoRef type) {
    if (index >= KwScriptTypedRegisterCount(frame))
        return true;
    return KwScriptFitsAtOnce(frame->fits[index], type);
}

// The errors that name a register of the frame's handler.
bool KwScriptThrowRegisterError(const KwScriptFrame* frame, KwTypeInfoRef error_type, uint32_t index,
                                KwValueRef value);

// Lends the register's value; an empty register fails.
inline bool KwScriptReadRegister(const KwScriptFrame* frame, uint32_t index, KwValueRef& r_value) {
    KwValueRef value = frame->registers[index];
    if (value == nullptr)
        return KwScriptThrowRegisterError(frame, kKwScriptVariableUsedBeforeDefinedErrorTypeInfo, index, nullptr);
    r_value = value;
    return true;
}

// Whether the value may go into the register; a value of another type fails.
inline bool KwScriptCheckRegisterType(const KwScriptFrame* frame, uint32_t index, KwValueRef value) {
    if (KwScriptRegisterTakesAtOnce(frame, index, KwValueGetTypeInfo(value)))
        return true;
    KwTypeInfoRef type = KwScriptRegisterType(frame, index);
    bool conforms;
    if (!KwScriptCheckConforms(value, type, conforms))
        return false;
    return conforms || KwScriptThrowRegisterError(frame, kKwScriptVariableValueTypeErrorTypeInfo, index, value);
}

// The register takes a reference to a value that fits it.
[[gnu::always_inline]] inline void KwScriptAssignRegister(KwScriptFrame* frame, uint32_t index, KwValueRef value) {
    KwValueRef& slot = frame->registers[index];
    if (slot == value)
        return;
    KwValueReleaseInline(slot);
    slot = KwValueRetainInline(value);
}

inline bool KwScriptWriteRegister(KwScriptFrame* frame, uint32_t index, KwValueRef value) {
    if (!KwScriptCheckRegisterType(frame, index, value))
        return false;
    KwScriptAssignRegister(frame, index, value);
    return true;
}

// Numbers that ended frames' registers held alone, kept for the scalar results that the next frames
// write: a call of a small handler then makes and destroys no number (its result register starts
// empty, and the number it returned to is dropped with the frame that held the argument).
constexpr uint32_t kKwScriptSpareNumberLimit = 16;
struct KwScriptSpareNumbers {
    KwNumberRecord* records[kKwScriptSpareNumberLimit];
    uint32_t count;
};
extern KwScriptSpareNumbers g_kw_script_spare_numbers; // freed with the kept frames

// Drops a register's reference; a plain number it alone held becomes a spare.
inline void KwScriptReleaseRegisterValue(KwValueRef value) {
    if (value == nullptr)
        return;
    KwScriptSpareNumbers& spares = g_kw_script_spare_numbers;
    // Interned or otherwise marked numbers go the general way.
    bool plain_number = (value->flags & ~kKwNumberFlagReal) == uint32_t(kKwValueTypeCodeNumber) << kKwValueKindShift;
    if (value->references == 1 && plain_number && spares.count < kKwScriptSpareNumberLimit)
        spares.records[spares.count++] = static_cast<KwNumberRecord*>(value);
    else
        KwValueReleaseInline(value);
}

// A spare (or a new number) in place of what the slot holds; null when no number can be made. Out
// of line but for an empty register's spare: the scalar calls that change their registers' numbers
// in place would carry it.
KwNumberRecord* KwScriptPutSpareNumberInRegister(KwValueRef& x_slot);

// The number that the slot alone holds, else a spare in place of what it holds.
inline KwNumberRecord* KwScriptChangeableNumberInRegister(KwValueRef& x_slot) {
    if (KwNumberRecord* number = KwNumberChangeableInSlot(x_slot))
        return number;
    KwScriptSpareNumbers& spares = g_kw_script_spare_numbers;
    if (x_slot != nullptr || spares.count == 0)
        return KwScriptPutSpareNumberInRegister(x_slot);
    KwNumberRecord* number = spares.records[--spares.count];
    x_slot = number;
    return number;
}

// A number the register alone holds changes in place (KwNumberSetInteger and its kin), and an
// empty register takes a spare.
inline bool KwScriptAssignIntegerToRegister(KwValueRef& x_slot, int32_t value) {
    KwNumberRecord* number = KwScriptChangeableNumberInRegister(x_slot);
    if (number != nullptr)
        KwNumberSetInteger(number, value);
    return number != nullptr;
}

inline bool KwScriptAssignRealToRegister(KwValueRef& x_slot, double value) {
    KwNumberRecord* number = KwScriptChangeableNumberInRegister(x_slot);
    if (number != nullptr)
        KwNumberSetReal(number, value);
    return number != nullptr;
}

inline bool KwScriptAssignUnsignedIntegerToRegister(KwValueRef& x_slot, uint32_t value) {
    return value <= uint32_t(INT32_MAX) ? KwScriptAssignIntegerToRegister(x_slot, int32_t(value))
                                        : KwScriptAssignRealToRegister(x_slot, double(value));
}

// Calls.

// Calls a foreign handler of the callee's instance from the frame with the frame's argument
// registers, leaving its results in the registers. A call site that always calls the same handler
// keeps in x_fit whether the results fit their registers without a check (null for none).
bool KwScriptCallForeignHandler(KwScriptFrame* frame, const KwScriptCallee& callee, uint32_t result_register,
                                const uindex_t* argument_registers, uindex_t argument_count,
                                KwScriptResultFit* x_fit);
// Binds a foreign handler when it has no address yet and prepares its call; with force false a
// handler that cannot be bound yet gives r_call null and no error.
bool KwScriptPrepareForeignHandler(KwScriptInstance* instance, KwScriptForeignHandlerDefinition* handler,
                                   bool force, KwScriptForeignCall*& r_call);

// The handler values' callbacks, by which the interpreter knows its own.
extern const KwHandlerCallbacks kKwScriptHandlerCallbacks;
struct KwScriptHandlerContext {
    KwScriptInstance* instance; // a reference
    KwScriptDefinition* definition;
};
