// Machine operations: invokes of the library's small numeric functions (the arithmetic module's
// Integer and Real forms, the builtin repeat steps) performed by the interpreter on the registers.
//
// An invoke becomes one the first time it runs, once its foreign handler is bound: when the handler
// is bound to one of these functions (matched by the function's address, so that a binding of any
// other function never passes for one), its prepared call has the function's own signature, and
// the results fit their registers at once. The operation reads the registers' numbers and booleans
// as the general call would, calls the function itself directly and writes the results in place;
// what it does not take (an empty register, a value that its foreign type would convert first)
// goes to the general foreign call, which gives the same results and errors. An error that the
// function leaves pending fails the instruction as it fails the general call, its outputs dropped.
// The operation runs the function's inline body (the function's name with "Inline" after it), the
// one that the exported function runs too.
#pragma once

#include "arithmetic-module.h"
#include "compiled-bytecode.h"
#include "foreign-call-internal.h"
#include "repeat-steps.h"

#include <cstddef>
#include <tuple>
#include <type_traits>
#include <utility>

// Each function, and whether its last parameter is an out one (the others it takes by reference
// are in-out).
#define KW_SCRIPT_MACHINE_OPERATIONS(X)                                                            \
    X(KwScriptBuiltinRepeatCounted, false)                                                         \
    X(KwScriptBuiltinRepeatUpToCondition, false)                                                   \
    X(KwScriptBuiltinRepeatUpToIterate, false)                                                     \
    X(KwScriptBuiltinRepeatDownToCondition, false)                                                 \
    X(KwScriptBuiltinRepeatDownToIterate, false)                                                   \
    KW_ARITHMETIC_SCALAR_FORMS(X)

// The repeat steps whose result is the loop's condition. Such a step followed by a jump-if-false
// on its result register becomes one operation that performs the step, writes the register as
// before (code after the loop may read it) and branches on the result; a jump that lands on it
// becomes one that also performs it, so that a pass of the loop goes back to its step without a
// dispatch of its own. Each takes its last parameter in-out, as the fused operation reads it.
#define KW_SCRIPT_FUSED_REPEAT_STEPS(X)                                                            \
    X(KwScriptBuiltinRepeatCounted)                                                                \
    X(KwScriptBuiltinRepeatUpToCondition)                                                          \
    X(KwScriptBuiltinRepeatDownToCondition)

// Their opcodes follow the bytecode's, which are four bits.
enum KwScriptMachineOp : uint8_t {
    kKwScriptMachineOpBeforeFirst = 15,
#define KW_SCRIPT_MACHINE_OPCODE(function, last_is_out) kKwScriptMachineOp##function,
    KW_SCRIPT_MACHINE_OPERATIONS(KW_SCRIPT_MACHINE_OPCODE)
#undef KW_SCRIPT_MACHINE_OPCODE
#define KW_SCRIPT_FUSED_OPCODES(function)                                                          \
    kKwScriptMachineOp##function##ThenBranch, kKwScriptMachineOpJumpTo##function##ThenBranch,
    KW_SCRIPT_FUSED_REPEAT_STEPS(KW_SCRIPT_FUSED_OPCODES)
#undef KW_SCRIPT_FUSED_OPCODES
    kKwScriptMachineOpAfterLast
};
static_assert(kKwScriptMachineOpAfterLast <= kKwScriptInstructionMalformed);

// The machine operation an invoke of the bound foreign handler with these operands (the handler,
// the result register, the argument registers) becomes in the frame's handler, or
// kKwScriptBytecodeOpInvoke when it stays a foreign call.
uint8_t KwScriptChooseMachineOperation(const KwScriptFrame* frame, const KwScriptForeignHandlerDefinition* handler,
                                       const uindex_t* operands, uindex_t count);

// The invoke, just made the machine operation op at its first run, fused with the jump-if-false
// after it when that one branches on the step's result to an instruction of the handler; the jumps
// of the handler that land on the fused step then become jumps into it.
void KwScriptFuseRepeatStep(const KwScriptFrame* frame, const KwScriptInstruction& instruction);

template <typename T>
inline constexpr KwScriptForeignScalar kKwScriptScalarOf = KwScriptForeignScalar::None;
template <>
inline constexpr KwScriptForeignScalar kKwScriptScalarOf<int32_t> = KwScriptForeignScalar::Int;
template <>
inline constexpr KwScriptForeignScalar kKwScriptScalarOf<uint32_t> = KwScriptForeignScalar::UInt;
template <>
inline constexpr KwScriptForeignScalar kKwScriptScalarOf<double> = KwScriptForeignScalar::Double;
template <>
inline constexpr KwScriptForeignScalar kKwScriptScalarOf<bool> = KwScriptForeignScalar::Bool;

// Function is the inline body of a machine operation's function.
template <auto Function, bool LastIsOut> struct KwScriptMachineOperation;

template <typename Return, typename... Parameters, Return (*Function)(Parameters...), bool LastIsOut>
struct KwScriptMachineOperation<Function, LastIsOut> {
    static constexpr size_t kCount = sizeof...(Parameters);
    using Result = std::conditional_t<std::is_void_v<Return>, bool, Return>; // unused when void
    template <size_t I> using Parameter = std::tuple_element_t<I, std::tuple<Parameters...>>;
    template <size_t I> static constexpr bool kWrites = std::is_lvalue_reference_v<Parameter<I>>;
    template <size_t I> static constexpr bool kReads = !kWrites<I> || !(LastIsOut && I + 1 == kCount);

    template <size_t I> static constexpr KwHandlerTypeFieldMode kMode =
        !kWrites<I> ? kKwHandlerTypeFieldModeIn : kReads<I> ? kKwHandlerTypeFieldModeInOut : kKwHandlerTypeFieldModeOut;

    // Whether a prepared call of scalars has the function's signature.
    static bool Matches(const KwScriptForeignCall& call) {
        if (call.argument_count != kCount)
            return false;
        if constexpr (std::is_void_v<Return>) {
            if (!call.returns_nothing)
                return false;
        } else if (call.returns_nothing || call.return_scalar != kKwScriptScalarOf<Return>) {
            return false;
        }
        return MatchesArguments(call, std::index_sequence_for<Parameters...>{});
    }

    // False in r_taken when an argument needs the general call: nothing has happened then.
    [[gnu::always_inline]] static bool Perform(KwScriptFrame* frame, uint32_t result_register,
                                               const uindex_t* registers, bool& r_taken) {
        Result result;
        return PerformWith(frame, result_register, registers, r_taken, result,
                           std::index_sequence_for<Parameters...>{});
    }

    // The same, giving also the result that it wrote to the result register.
    [[gnu::always_inline]] static bool Perform(KwScriptFrame* frame, uint32_t result_register,
                                               const uindex_t* registers, bool& r_taken,
                                               Result& r_result)
        requires(!std::is_void_v<Return>)
    {
        return PerformWith(frame, result_register, registers, r_taken, r_result,
                           std::index_sequence_for<Parameters...>{});
    }

  private:
    template <size_t... I> static bool MatchesArguments(const KwScriptForeignCall& call, std::index_sequence<I...>) {
        return ((call.arguments[I].mode == kMode<I> &&
                 call.arguments[I].scalar == kKwScriptScalarOf<std::remove_cvref_t<Parameter<I>>>) &&
                ...);
    }

    template <size_t I, typename T>
    [[gnu::always_inline]] static bool Read(const KwScriptFrame* frame, uint32_t index, T& r_value) {
        if constexpr (!kReads<I>) {
            return true;
        } else {
            KwValueRef value = frame->registers[index];
            return value != nullptr && KwScriptReadScalar(value, r_value);
        }
    }

    template <size_t I, typename T>
    [[gnu::always_inline]] static bool Write(KwScriptFrame* frame, uint32_t index, T value) {
        if constexpr (kWrites<I>)
            return KwScriptAssignScalar(frame, index, value);
        else
            return true;
    }

    // The outputs first, then the result, as the general call stores them.
    template <size_t... I>
    [[gnu::always_inline]] static bool PerformWith(KwScriptFrame* frame, uint32_t result_register,
                                                   const uindex_t* registers, bool& r_taken,
                                                   [[maybe_unused]] Result& r_result,
                                                   std::index_sequence<I...>) {
        std::tuple<std::remove_cvref_t<Parameters>...> values{};
        r_taken = (Read<I>(frame, registers[I], std::get<I>(values)) && ...);
        if (!r_taken)
            return true;
        if constexpr (std::is_void_v<Return>) {
            Function(std::get<I>(values)...);
            if (KwErrorIsPendingInline())
                return false;
            if (!(Write<I>(frame, registers[I], std::get<I>(values)) && ...))
                return false;
            KwScriptAssignRegister(frame, result_register, kKwNull);
            return true;
        } else {
            r_result = Function(std::get<I>(values)...);
            if (KwErrorIsPendingInline())
                return false;
            return (Write<I>(frame, registers[I], std::get<I>(values)) && ...) &&
                   KwScriptAssignScalar(frame, result_register, r_result);
        }
    }
};
