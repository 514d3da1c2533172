// Calls of foreign handlers from bytecode: arguments turned into native ones in the call's fixed
// buffers, the call through libffi, and the results turned back into values.
//
// Who owns what: native bytes made for an argument are finalised, and value references made for
// it released, after the call for "in" arguments and whenever the call fails; the new values of
// "out" and "inout" arguments take over their bytes and references.
#include "foreign-call-internal.h"

#include <cstring>

namespace {

KwScriptModule* s_current_module = nullptr;

enum class Cleanup : uint8_t { None, Finalize, Release };

// One call in progress. Only the entries of the call's arguments are set, each before its
// argument is: the buffers are not cleared, which costs more than a small call itself.
struct CallState {
    const KwScriptForeignCall& call;
    void* arguments[kKwScriptForeignMaxArguments];
    alignas(16) uint8_t storage[kKwScriptForeignArgumentBytes];
    alignas(16) uint8_t returned[kKwScriptForeignReturnBytes];
    Cleanup cleanup[kKwScriptForeignMaxArguments];
    KwValueRef imported[kKwScriptForeignMaxArguments]; // in values of foreign types, imported
    KwValueRef outputs[kKwScriptForeignMaxArguments];  // new values of out and inout arguments
    KwValueRef result = nullptr;

    explicit CallState(const KwScriptForeignCall& prepared) : call(prepared) {
        for (uindex_t i = 0; i < call.argument_count; i++) {
            cleanup[i] = Cleanup::None;
            imported[i] = nullptr;
            outputs[i] = nullptr;
        }
    }
    uint8_t* StorageOf(uindex_t i) { return storage + call.arguments[i].storage; }
    void** PointerOf(uindex_t i) { return reinterpret_cast<void**>(storage + call.arguments[i].pointer); }
    KwValueRef& SlotOf(uindex_t i) { return *reinterpret_cast<KwValueRef*>(StorageOf(i)); }
};

// Calls the function, through its typed call or else through libffi, with the calling frame's
// module current for the duration.
void CallNative(const KwScriptForeignCall& call, void* function, void* returned, void** arguments,
                KwScriptModule* caller) {
    KwScriptModule* outer_module = s_current_module;
    s_current_module = caller;
    if (call.invoker != nullptr)
        call.invoker(function, returned, arguments);
    else
        ffi_call(call.cif, reinterpret_cast<void (*)()>(function), returned, arguments);
    s_current_module = outer_module;
}

// Releases what the first count arguments still hold: everything, when the call failed.
void CleanUp(CallState& state, uindex_t count, bool failed) {
    for (uindex_t i = 0; i < count; i++) {
        KwValueRelease(state.imported[i]);
        if (!failed && state.call.arguments[i].mode != kKwHandlerTypeFieldModeIn)
            continue;
        if (state.cleanup[i] == Cleanup::Finalize)
            state.call.arguments[i].descriptor->finalize(state.StorageOf(i));
        else if (state.cleanup[i] == Cleanup::Release)
            KwValueRelease(state.SlotOf(i));
    }
    if (failed)
        for (uindex_t i = 0; i < count; i++)
            KwValueRelease(state.outputs[i]);
}

// Fills fresh native bytes of the argument's foreign type from a value that is not foreign.
bool ExportArgument(CallState& state, uindex_t i, KwValueRef value) {
    const KwScriptForeignArgument& argument = state.call.arguments[i];
    const KwForeignTypeDescriptor* descriptor = argument.descriptor;
    uint8_t* bytes = state.StorageOf(i);
    if (value == kKwNull) {
        std::memset(bytes, 0, descriptor->size); // for a type that has no initialiser
        if (descriptor->initialize != nullptr && !descriptor->initialize(bytes))
            return false;
    } else if (descriptor->doexport == nullptr) {
        KwErrorCreateAndThrow(kKwForeignExportErrorTypeInfo, "type", static_cast<KwValueRef>(argument.foreign_type),
                              "reason", static_cast<KwValueRef>(KwSTR("not supported")), nullptr);
        return false;
    } else if (!descriptor->doexport(value, false, bytes)) {
        return false;
    }
    state.cleanup[i] = Cleanup::Finalize;
    return true;
}

// The native argument for a parameter of a foreign type; "in" arguments of the type itself pass
// their own contents.
bool SetUpForeignArgument(CallState& state, uindex_t i, KwValueRef value) {
    const KwScriptForeignArgument& argument = state.call.arguments[i];
    uint8_t* bytes = state.StorageOf(i);
    if (value == nullptr) { // out
        if (argument.descriptor->initialize != nullptr) {
            if (!argument.descriptor->initialize(bytes))
                return false;
            state.cleanup[i] = Cleanup::Finalize;
        }
    } else if (KwValueGetTypeCode(value) == kKwValueTypeCodeForeignValue) {
        void* contents = KwForeignValueGetContentsPtr(static_cast<KwForeignValueRef>(value));
        if (argument.mode == kKwHandlerTypeFieldModeIn) {
            state.arguments[i] = contents;
            return true;
        }
        if (!argument.descriptor->copy(contents, bytes))
            return false;
        state.cleanup[i] = Cleanup::Finalize;
    } else if (!ExportArgument(state, i, value)) {
        return false;
    }
    if (argument.mode == kKwHandlerTypeFieldModeIn) {
        state.arguments[i] = bytes;
    } else {
        *state.PointerOf(i) = bytes;
        state.arguments[i] = state.PointerOf(i);
    }
    return true;
}

// The native argument for a parameter that takes a value reference (or, for a callback, a native
// function).
bool SetUpValueArgument(CallState& state, uindex_t i, KwValueRef value) {
    const KwScriptForeignArgument& argument = state.call.arguments[i];
    state.arguments[i] = state.StorageOf(i);
    if (value == nullptr) { // out: a slot holding null
        state.SlotOf(i) = nullptr;
        state.cleanup[i] = Cleanup::Release; // what a function that fails leaves there
        *state.PointerOf(i) = state.StorageOf(i);
        state.arguments[i] = state.PointerOf(i);
        return true;
    }
    if (argument.callback && KwValueGetTypeCode(value) == kKwValueTypeCodeHandler) {
        void* function;
        if (!KwHandlerGetFunctionPtr(static_cast<KwHandlerRef>(value), function))
            return false;
        *reinterpret_cast<void**>(state.StorageOf(i)) = function;
        return true;
    }
    if (KwValueGetTypeCode(value) == kKwValueTypeCodeForeignValue) {
        const KwForeignTypeDescriptor* descriptor = KwForeignTypeInfoGetDescriptor(KwValueGetTypeInfo(value));
        if (descriptor != nullptr && descriptor->doimport != nullptr) {
            if (!descriptor->doimport(KwForeignValueGetContentsPtr(static_cast<KwForeignValueRef>(value)), false,
                                      state.imported[i]))
                return false;
            value = state.imported[i];
        }
    }
    if (argument.mode == kKwHandlerTypeFieldModeIn) {
        state.SlotOf(i) = value != kKwNull ? value : nullptr;
        return true;
    }
    state.SlotOf(i) = KwValueRetain(value);
    state.cleanup[i] = Cleanup::Release;
    *state.PointerOf(i) = state.StorageOf(i);
    state.arguments[i] = state.PointerOf(i);
    return true;
}

bool SetUpArgument(CallState& state, const KwScriptFrame* frame, const KwScriptCallee& callee, uindex_t i,
                   uint32_t register_index) {
    const KwScriptForeignArgument& argument = state.call.arguments[i];
    KwValueRef value = nullptr;
    if (argument.mode != kKwHandlerTypeFieldModeOut) {
        if (!KwScriptReadRegister(frame, register_index, value))
            return false;
        KwTypeInfoRef value_type = KwValueGetTypeInfo(value);
        bool conforms = value_type == argument.type || (value_type == argument.bridge_type && value_type != nullptr);
        if (!conforms && !KwScriptCheckConforms(value, argument.type, conforms))
            return false;
        if (!conforms) {
            KwScriptErrorKeys keys = KwScriptHandlerErrorKeys(callee.module, callee.definition);
            keys.parameter = KwScriptGetNameOfParameterOfHandlerInModule(callee.module, callee.definition, uint32_t(i));
            keys.type = argument.type;
            keys.value = value;
            return KwScriptThrowRuntimeError(kKwScriptArgumentValueTypeErrorTypeInfo, keys);
        }
    }
    return argument.descriptor != nullptr ? SetUpForeignArgument(state, i, value)
                                          : SetUpValueArgument(state, i, value);
}

// A value made from native bytes of a foreign type, which the value then owns: nothing where the
// type says they hold no value, the bridge type's value where it has one (the bytes finalised),
// else a foreign value.
bool ImportNative(KwTypeInfoRef type, const KwForeignTypeDescriptor* descriptor, void* bytes, KwValueRef& r_value) {
    if (descriptor->defined != nullptr && !descriptor->defined(bytes)) {
        descriptor->finalize(bytes);
        r_value = KwValueRetain(kKwNull);
        return true;
    }
    if (descriptor->bridgetype != kKwNullTypeInfo && descriptor->doimport != nullptr) {
        bool imported = descriptor->doimport(bytes, false, r_value);
        descriptor->finalize(bytes);
        return imported;
    }
    KwForeignValueRef value;
    if (!KwForeignValueCreateAndRelease(type, bytes, value)) {
        descriptor->finalize(bytes);
        return false;
    }
    r_value = value;
    return true;
}

// The new values of the out and inout arguments, and the result.
bool CollectResults(CallState& state) {
    const KwScriptForeignCall& call = state.call;
    for (uindex_t i = 0; i < call.argument_count; i++) {
        const KwScriptForeignArgument& argument = call.arguments[i];
        if (argument.mode == kKwHandlerTypeFieldModeIn)
            continue;
        state.cleanup[i] = Cleanup::None; // the new value takes the bytes or the reference
        if (argument.descriptor != nullptr) {
            if (!ImportNative(argument.foreign_type, argument.descriptor, state.StorageOf(i), state.outputs[i]))
                return false;
        } else {
            KwValueRef value = state.SlotOf(i);
            state.outputs[i] = value != nullptr ? value : KwValueRetain(kKwNull);
        }
    }
    if (call.returns_nothing) {
        state.result = KwValueRetain(kKwNull);
        return true;
    }
    if (call.return_descriptor != nullptr)
        return ImportNative(call.return_foreign_type, call.return_descriptor, state.returned, state.result);
    KwValueRef value = *reinterpret_cast<KwValueRef*>(state.returned); // the caller's reference
    state.result = value != nullptr ? value : KwValueRetain(kKwNull);
    return true;
}

// The registers take the new values of the out and inout arguments (null for the others) and the
// result, once all of them fit.
bool StoreResults(KwScriptFrame* frame, uindex_t count, const KwValueRef* outputs, KwValueRef result,
                  uint32_t result_register, const uindex_t* registers) {
    for (uindex_t i = 0; i < count; i++)
        if (outputs[i] != nullptr && !KwScriptCheckRegisterType(frame, registers[i], outputs[i]))
            return false;
    KwTypeInfoRef result_type = KwScriptRegisterType(frame, result_register);
    bool conforms = true;
    if (result_type != nullptr && !KwScriptCheckConforms(result, result_type, conforms))
        return false;
    if (!conforms) {
        KwScriptErrorKeys keys = KwScriptHandlerErrorKeys(frame->module, &frame->handler->base);
        keys.type = result_type;
        keys.value = result;
        return KwScriptThrowRuntimeError(kKwScriptReturnValueTypeErrorTypeInfo, keys);
    }
    for (uindex_t i = 0; i < count; i++)
        if (outputs[i] != nullptr)
            KwScriptAssignRegister(frame, registers[i], outputs[i]);
    KwScriptAssignRegister(frame, result_register, result);
    return true;
}

void ReleaseResults(CallState& state) {
    for (uindex_t i = 0; i < state.call.argument_count; i++)
        KwValueRelease(state.outputs[i]);
    KwValueRelease(state.result);
}

// Calls of handlers whose arguments and result are all builtin scalars.

// The native bytes of a builtin scalar.
union ScalarBytes {
    int32_t integer;
    uint32_t unsigned_integer;
    double real;
    uint8_t boolean;
};

// Reads a register's scalar into its native bytes; false for what the general path must convert.
bool ReadScalar(KwScriptForeignScalar scalar, KwValueRef value, ScalarBytes& r_bytes) {
    switch (scalar) {
    case KwScriptForeignScalar::Bool: {
        bool boolean;
        bool read = KwScriptReadScalar(value, boolean);
        r_bytes.boolean = boolean;
        return read;
    }
    case KwScriptForeignScalar::Double:
        return KwScriptReadScalar(value, r_bytes.real);
    case KwScriptForeignScalar::UInt:
        return KwScriptReadScalar(value, r_bytes.unsigned_integer);
    default:
        return KwScriptReadScalar(value, r_bytes.integer);
    }
}

// The register takes the scalar's value, as the type's import makes it.
[[gnu::always_inline]] inline bool AssignScalar(KwScriptFrame* frame, uint32_t index, KwScriptForeignScalar scalar,
                                                const ScalarBytes& bytes) {
    switch (scalar) {
    case KwScriptForeignScalar::Int:
        return KwScriptAssignScalar(frame, index, bytes.integer);
    case KwScriptForeignScalar::UInt:
        return KwScriptAssignScalar(frame, index, bytes.unsigned_integer);
    case KwScriptForeignScalar::Double:
        return KwScriptAssignScalar(frame, index, bytes.real);
    default:
        return KwScriptAssignScalar(frame, index, bytes.boolean != 0);
    }
}

// The registers take the outputs and then the result, in the order of the general path.
template <uindex_t Count>
[[gnu::always_inline]] inline bool AssignScalars(KwScriptFrame* frame, const KwScriptForeignCall& call,
                                                 const ScalarBytes* bytes, const uint8_t* returned,
                                                 uint32_t result_register, const uindex_t* registers) {
    for (uindex_t i = 0; i < Count; i++)
        if (call.arguments[i].mode != kKwHandlerTypeFieldModeIn &&
            !AssignScalar(frame, registers[i], call.arguments[i].scalar, bytes[i]))
            return false;
    if (call.returns_nothing) {
        KwScriptAssignRegister(frame, result_register, kKwNull);
        return true;
    }
    ScalarBytes result;
    std::memcpy(&result, returned, sizeof result);
    return AssignScalar(frame, result_register, call.return_scalar, result);
}

// The registers take the values that the scalars make, each checked against its register.
[[gnu::noinline]] bool StoreScalarsChecked(KwScriptFrame* frame, const KwScriptForeignCall& call, ScalarBytes* bytes,
                                           uint8_t* returned, uint32_t result_register, const uindex_t* registers) {
    KwValueRef outputs[kKwScriptForeignMaxArguments];
    KwValueRef result = nullptr;
    bool made = true;
    for (uindex_t i = 0; i < call.argument_count; i++) {
        const KwScriptForeignArgument& argument = call.arguments[i];
        outputs[i] = nullptr;
        if (made && argument.mode != kKwHandlerTypeFieldModeIn)
            made = ImportNative(argument.foreign_type, argument.descriptor, &bytes[i], outputs[i]);
    }
    if (made)
        made = call.returns_nothing ? (result = KwValueRetain(kKwNull), true)
                                    : ImportNative(call.return_foreign_type, call.return_descriptor, returned, result);
    bool stored = made && StoreResults(frame, call.argument_count, outputs, result, result_register, registers);
    for (uindex_t i = 0; i < call.argument_count; i++)
        KwValueRelease(outputs[i]);
    KwValueRelease(result);
    return stored;
}

// Whether the results fit their registers at once, learnt the first time the call site ran when it
// keeps what it learns.
[[gnu::noinline]] bool LearnResultFit(const KwScriptFrame* frame, const KwScriptForeignCall& call,
                                      uint32_t result_register, const uindex_t* registers, KwScriptResultFit* x_fit) {
    bool at_once = KwScriptForeignResultsFitAtOnce(frame, call, result_register, registers);
    if (x_fit != nullptr)
        *x_fit = at_once ? KwScriptResultFit::AtOnce : KwScriptResultFit::Checked;
    return at_once;
}

[[gnu::always_inline]] inline bool ResultsFitAtOnce(const KwScriptFrame* frame, const KwScriptForeignCall& call,
                                                    uint32_t result_register, const uindex_t* registers,
                                                    KwScriptResultFit* x_fit) {
    if (x_fit != nullptr && *x_fit != KwScriptResultFit::Unknown)
        return *x_fit == KwScriptResultFit::AtOnce;
    return LearnResultFit(frame, call, result_register, registers, x_fit);
}

// Calls the handler of Count arguments with the registers' numbers and booleans read directly (the
// count fixed, so that the loops unfold). False in r_taken when an argument needs the general path:
// nothing has happened then.
template <uindex_t Count>
bool CallWithScalarsOf(KwScriptFrame* frame, KwScriptForeignHandlerDefinition* handler, uint32_t result_register,
                       const uindex_t* registers, KwScriptResultFit* x_fit, bool& r_taken) {
    const KwScriptForeignCall& call = *handler->call;
    ScalarBytes bytes[Count + 1];
    void* pointers[Count + 1];
    void* arguments[Count + 1];
    for (uindex_t i = 0; i < Count; i++) {
        const KwScriptForeignArgument& argument = call.arguments[i];
        if (argument.mode == kKwHandlerTypeFieldModeOut) {
            bytes[i].real = 0;
        } else {
            KwValueRef value = frame->registers[registers[i]];
            if (value == nullptr || !ReadScalar(argument.scalar, value, bytes[i])) {
                r_taken = false;
                return true;
            }
        }
        pointers[i] = &bytes[i];
        arguments[i] = argument.mode == kKwHandlerTypeFieldModeIn ? pointers[i] : &pointers[i];
    }
    r_taken = true;
    alignas(16) uint8_t returned[kKwScriptForeignReturnBytes];
    CallNative(call, handler->function, returned, arguments, frame->module);
    if (KwErrorIsPendingInline())
        return false;
    if (ResultsFitAtOnce(frame, call, result_register, registers, x_fit))
        return AssignScalars<Count>(frame, call, bytes, returned, result_register, registers);
    return StoreScalarsChecked(frame, call, bytes, returned, result_register, registers);
}

bool CallWithScalars(KwScriptFrame* frame, KwScriptForeignHandlerDefinition* handler, uint32_t result_register,
                     const uindex_t* registers, KwScriptResultFit* x_fit, bool& r_taken) {
    static_assert(kKwScriptForeignTypedMaxArguments == 3);
    switch (handler->call->argument_count) {
    case 0:
        return CallWithScalarsOf<0>(frame, handler, result_register, registers, x_fit, r_taken);
    case 1:
        return CallWithScalarsOf<1>(frame, handler, result_register, registers, x_fit, r_taken);
    case 2:
        return CallWithScalarsOf<2>(frame, handler, result_register, registers, x_fit, r_taken);
    case 3:
        return CallWithScalarsOf<3>(frame, handler, result_register, registers, x_fit, r_taken);
    default:
        r_taken = false;
        return true;
    }
}

// The general path: every argument converted into the call's buffers by its type, the call through
// its typed call or libffi, and the results converted back. Kept apart from the scalar path, which
// it would otherwise weigh down with its buffers.
[[gnu::noinline]] bool CallThroughBuffers(KwScriptFrame* frame, const KwScriptCallee& callee,
                                          const KwScriptForeignCall& call, uint32_t result_register,
                                          const uindex_t* argument_registers) {
    auto* handler = reinterpret_cast<KwScriptForeignHandlerDefinition*>(callee.definition);
    uindex_t argument_count = call.argument_count;
    CallState state(call);
    for (uindex_t i = 0; i < argument_count; i++)
        if (!SetUpArgument(state, frame, callee, i, argument_registers[i])) {
            CleanUp(state, i + 1, true);
            return false;
        }

    CallNative(call, handler->function, state.returned, state.arguments, frame->module);

    // A foreign function reports failure by leaving an error pending; its outputs are then dropped.
    bool ok = !KwErrorIsPending() && CollectResults(state);
    CleanUp(state, argument_count, !ok);
    if (!ok)
        return false;
    bool stored = StoreResults(frame, argument_count, state.outputs, state.result, result_register, argument_registers);
    ReleaseResults(state);
    return stored;
}

} // namespace

extern "C" KwScriptModuleRef KwScriptGetCurrentModule() { return s_current_module; }

bool KwScriptForeignResultsFitAtOnce(const KwScriptFrame* frame, const KwScriptForeignCall& call,
                                     uint32_t result_register, const uindex_t* registers) {
    for (uindex_t i = 0; i < call.argument_count; i++)
        if (call.arguments[i].mode != kKwHandlerTypeFieldModeIn &&
            !KwScriptRegisterTakesAtOnce(frame, registers[i], call.arguments[i].bridge_type))
            return false;
    KwTypeInfoRef result_type =
        call.returns_nothing ? KwValueGetTypeInfo(kKwNull) : call.return_descriptor->bridgetype;
    return KwScriptRegisterTakesAtOnce(frame, result_register, result_type);
}

bool KwScriptCallForeignHandler(KwScriptFrame* frame, const KwScriptCallee& callee, uint32_t result_register,
                                const uindex_t* argument_registers, uindex_t argument_count,
                                KwScriptResultFit* x_fit) {
    auto* handler = reinterpret_cast<KwScriptForeignHandlerDefinition*>(callee.definition);
    KwScriptForeignCall* call = handler->call;
    if (call == nullptr && !KwScriptPrepareForeignHandler(callee.instance, handler, true, call))
        return false;
    if (argument_count != call->argument_count) {
        KwScriptErrorKeys keys = KwScriptHandlerErrorKeys(callee.module, callee.definition);
        return KwScriptThrowRuntimeError(kKwScriptWrongNumberOfArgumentsErrorTypeInfo, keys);
    }
    if (call->scalars_only) {
        bool taken;
        bool ok = CallWithScalars(frame, handler, result_register, argument_registers, x_fit, taken);
        if (taken)
            return ok;
    }
    return CallThroughBuffers(frame, callee, *call, result_register, argument_registers);
}
