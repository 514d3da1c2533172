// The interpreter: the frames of running handlers and their bytecode, run one instruction at a time
// until the outermost frame returns or an instruction fails.
//
// A run keeps its frames as a linked list, so that calls between bytecode handlers do not nest on
// the native stack; only foreign code that calls back into the machine starts a run of its own.
// Validation has made sure that every register operand lies inside its frame and every label on an
// instruction of its handler; what kind of definition an operand names is checked here.
#include "compiled-bytecode.h"
#include "interpreter-internal.h"
#include "machine-operations.h"
#include "runtime-internal.h"

#include <cstring>

namespace {

// One KwScriptExecuteHandler call: its frames, the arguments of its outermost call and its result.
struct Run {
    KwScriptFrame* frame; // the innermost; null once the outermost has returned
    KwValueRef* arguments;
    uindex_t argument_count;
    KwValueRef result; // a reference, once the outermost frame has returned
    const KwScriptInstruction* next; // the next instruction of the innermost frame
};

// Frames.

// Ended frames are kept for the next ones, by size class: a run makes and ends frames of the same
// few handlers, and a kept block needs no allocation. Frames larger than the classes are allocated
// each time.
constexpr size_t kFrameClassBytes = 64;
constexpr uint32_t kFrameClassCount = 16;
constexpr uint32_t kFramesPerClass = 8;

struct KeptFrame {
    KeptFrame* next;
};
struct FrameClass {
    KeptFrame* first;
    uint32_t count;
};
FrameClass s_kept_frames[kFrameClassCount];

} // namespace

KwScriptSpareNumbers g_kw_script_spare_numbers = {};

KwNumberRecord* KwScriptPutSpareNumberInRegister(KwValueRef& x_slot) {
    KwScriptSpareNumbers& spares = g_kw_script_spare_numbers;
    KwNumberRecord* number;
    if (spares.count != 0) {
        number = spares.records[--spares.count];
    } else {
        KwNumberRef made;
        if (!KwNumberCreateWithInteger(0, made))
            return nullptr;
        number = static_cast<KwNumberRecord*>(made);
    }
    KwScriptReleaseRegisterValue(x_slot);
    x_slot = number;
    return number;
}

namespace {

uint32_t FrameClassOf(size_t size) {
    return uint32_t((size - 1) / kFrameClassBytes);
}

// A block for a frame of the size; its registers must still be cleared.
bool TakeFrameBlock(size_t size, void*& r_block) {
    uint32_t index = FrameClassOf(size);
    if (index >= kFrameClassCount)
        return KwMemoryNew(size, r_block);
    FrameClass& kept = s_kept_frames[index];
    if (kept.first == nullptr)
        return KwMemoryNew((index + 1) * kFrameClassBytes, r_block);
    r_block = kept.first;
    kept.first = kept.first->next;
    kept.count -= 1;
    return true;
}

void GiveFrameBlock(void* block, size_t size) {
    uint32_t index = FrameClassOf(size);
    if (index >= kFrameClassCount || s_kept_frames[index].count == kFramesPerClass) {
        KwMemoryDelete(block);
        return;
    }
    FrameClass& kept = s_kept_frames[index];
    auto* frame = static_cast<KeptFrame*>(block);
    frame->next = kept.first;
    kept.first = frame;
    kept.count += 1;
}

size_t FrameSize(const KwScriptHandlerDefinition* handler) {
    return sizeof(KwScriptFrame) + size_t(handler->prepared->live_register_count) * sizeof(KwValueRef) +
           (handler->has_outputs ? size_t(handler->parameter_count) * sizeof(uint32_t) : 0);
}

// The handler's signature, parameter count and slot count come from validation, its register fits
// and decoded instructions from its first frame.
bool PrepareHandler(KwScriptModule* module, KwScriptHandlerDefinition* handler) {
    if (handler->signature == nullptr) // not validated
        return KwScriptThrowMalformed(module);
    return handler->prepared != nullptr || KwScriptPrepareHandler(module, handler);
}

// A new frame of the handler: what all its frames share set, its registers empty.
bool MakeFrame(KwScriptModule* module, KwScriptHandlerDefinition* handler, KwScriptFrame*& r_frame) {
    void* block;
    if (!TakeFrameBlock(FrameSize(handler), block))
        return false;
    auto* frame = static_cast<KwScriptFrame*>(block);
    uint32_t live = handler->prepared->live_register_count;
    frame->registers = reinterpret_cast<KwValueRef*>(frame + 1);
    std::memset(static_cast<void*>(frame->registers), 0, size_t(live) * sizeof(KwValueRef));
    frame->argument_registers =
        handler->has_outputs ? reinterpret_cast<uint32_t*>(frame->registers + live) : nullptr;
    frame->module = module;
    frame->handler = handler;
    frame->fits = handler->prepared->fits;
    frame->signature = handler->signature;
    frame->parameter_count = handler->parameter_count;
    r_frame = frame;
    return true;
}

// A frame of a prepared handler, its registers empty: the one its last call ended (which emptied
// them), or a new one. A frame called from one of the same instance takes no reference to it: the
// caller's frame outlives it.
[[gnu::always_inline]] inline bool CreateFrame(KwScriptInstance* instance, KwScriptModule* module,
                                               KwScriptHandlerDefinition* handler, const KwScriptFrame* caller,
                                               KwScriptFrame*& r_frame) {
    KwScriptPreparedHandler* prepared = handler->prepared;
    KwScriptFrame* frame = prepared->kept_frame;
    if (frame != nullptr)
        prepared->kept_frame = nullptr;
    else if (!MakeFrame(module, handler, frame))
        return false;
    frame->caller = nullptr;
    frame->holds_instance = caller == nullptr || caller->instance != instance;
    frame->instance = frame->holds_instance ? static_cast<KwScriptInstance*>(KwScriptRetainObject(instance)) : instance;
    frame->resume = nullptr;
    frame->result_register = kKwScriptNone;
    r_frame = frame;
    return true;
}

void DestroyFrame(KwScriptFrame* frame) {
    KwScriptPreparedHandler* prepared = frame->handler->prepared;
    KwValueRef* registers = frame->registers;
    for (uint32_t i = 0, count = prepared->live_register_count; i < count; i++) {
        KwScriptReleaseRegisterValue(registers[i]);
        registers[i] = nullptr;
    }
    // A frame that holds no instance reference ends inside a caller's frame that holds one, so its
    // handler (the module's) lives on; one that holds it may drop the module's last reference.
    if (!frame->holds_instance && prepared->kept_frame == nullptr) {
        prepared->kept_frame = frame;
        return;
    }
    size_t size = FrameSize(frame->handler);
    if (frame->holds_instance)
        KwScriptReleaseObject(frame->instance);
    GiveFrameBlock(frame, size);
}

bool ThrowHandlerError(KwTypeInfoRef error_type, const KwScriptModule* module, const KwScriptDefinition* handler) {
    KwScriptErrorKeys keys = KwScriptHandlerErrorKeys(module, handler);
    return KwScriptThrowRuntimeError(error_type, keys);
}

bool ThrowParameterError(KwTypeInfoRef error_type, const KwScriptModule* module, const KwScriptDefinition* handler,
                         uint32_t parameter, KwTypeInfoRef type, KwValueRef value) {
    KwScriptErrorKeys keys = KwScriptHandlerErrorKeys(module, handler);
    keys.parameter = KwScriptGetNameOfParameterOfHandlerInModule(module, handler, parameter);
    keys.type = type;
    keys.value = value;
    return KwScriptThrowRuntimeError(error_type, keys);
}

// Whether an argument fits its parameter.
bool CheckArgument(const KwScriptCallee& callee, KwTypeInfoRef signature, uint32_t parameter, KwValueRef value) {
    KwTypeInfoRef type = KwHandlerTypeInfoGetParameterType(signature, parameter);
    bool conforms;
    if (!KwScriptCheckConforms(value, type, conforms))
        return false;
    return conforms || ThrowParameterError(kKwScriptArgumentValueTypeErrorTypeInfo, callee.module,
                                           callee.definition, parameter, type, value);
}

// Calls.

bool Invoke(Run& run, const KwScriptCallee& callee, uint32_t result, const uindex_t* arguments, uindex_t count,
            KwScriptResultFit* x_fit = nullptr, uint64_t proved = 0);

// The parameters' modes, or null when all are in.
const uint8_t* OutputModes(const KwScriptHandlerDefinition* handler) {
    return handler->has_outputs ? handler->prepared->parameter_modes : nullptr;
}

// Continues in a new frame for the bytecode handler, its arguments read from the caller's registers.
// The arguments whose bits are set in proved come from registers of their parameters' types.
bool PushFrame(Run& run, const KwScriptCallee& callee, uint32_t result, const uindex_t* arguments,
               uindex_t count, uint64_t proved) {
    KwScriptFrame* caller = run.frame;
    auto* handler = reinterpret_cast<KwScriptHandlerDefinition*>(callee.definition);
    if (!PrepareHandler(callee.module, handler))
        return false;
    if (handler->parameter_count != count)
        return ThrowHandlerError(kKwScriptWrongNumberOfArgumentsErrorTypeInfo, callee.module, callee.definition);
    const uint8_t* modes = OutputModes(handler);
    // The outermost frame's parameters hold what its run was given, unchecked.
    uint32_t first_proved_register = caller->caller == nullptr ? caller->parameter_count : 0;
    for (uindex_t i = 0; i < count; i++) {
        if (modes != nullptr && modes[i] == kKwHandlerTypeFieldModeOut)
            continue;
        KwValueRef value = nullptr;
        if (!KwScriptReadRegister(caller, arguments[i], value))
            return false;
        if (i < 64 && (proved >> i & 1) != 0 && arguments[i] >= first_proved_register)
            continue;
        if (!KwScriptFitsAtOnce(handler->prepared->fits[i], KwValueGetTypeInfo(value)) &&
            !CheckArgument(callee, handler->signature, uint32_t(i), value))
            return false;
    }
    KwScriptFrame* frame;
    if (!CreateFrame(callee.instance, callee.module, handler, caller, frame))
        return false;
    for (uindex_t i = 0; i < count; i++) {
        if (modes == nullptr || modes[i] != kKwHandlerTypeFieldModeOut)
            frame->registers[i] = KwValueRetainInline(caller->registers[arguments[i]]);
        if (frame->argument_registers != nullptr)
            frame->argument_registers[i] = arguments[i];
    }
    frame->caller = caller;
    frame->result_register = result;
    run.frame = frame;
    run.next = handler->prepared->instructions;
    return true;
}

// The returned value with a reference: the ending frame's own when it is a register's.
KwValueRef TakeReturnedValue(KwScriptFrame* frame, uint32_t result, KwValueRef value) {
    if (result == kKwScriptNone)
        return KwValueRetainInline(value);
    frame->registers[result] = nullptr;
    return value;
}

// Leaves the innermost frame with the value of the register, or nothing. A register of the return
// type itself (proved) holds a value that was checked against it when it was written, except a
// parameter of the outermost frame: KwScriptExecuteHandler takes its arguments unchecked.
bool Return(Run& run, uint32_t result, bool proved) {
    KwScriptFrame* frame = run.frame;
    proved = proved && (frame->caller != nullptr || result >= frame->parameter_count);
    KwValueRef value = kKwNull;
    if (result != kKwScriptNone && !KwScriptReadRegister(frame, result, value))
        return false;
    const KwScriptRegisterFit& return_fit = frame->fits[KwScriptTypedRegisterCount(frame)];
    KwTypeInfoRef return_type = return_fit.type;
    bool conforms = proved || KwScriptFitsAtOnce(return_fit, KwValueGetTypeInfo(value));
    if (!conforms && !KwScriptCheckConforms(value, return_type, conforms))
        return false;
    if (!conforms) {
        KwScriptErrorKeys keys = KwScriptHandlerErrorKeys(frame->module, &frame->handler->base);
        keys.type = return_type;
        keys.value = value;
        return KwScriptThrowRuntimeError(kKwScriptReturnValueTypeErrorTypeInfo, keys);
    }
    const uint8_t* modes = OutputModes(frame->handler);
    for (uint32_t i = 0; modes != nullptr && i < frame->parameter_count; i++)
        if (modes[i] != kKwHandlerTypeFieldModeIn && frame->registers[i] == nullptr)
            return ThrowParameterError(kKwScriptOutParameterNotDefinedErrorTypeInfo, frame->module,
                                       &frame->handler->base, i, nullptr, nullptr);

    KwScriptFrame* caller = frame->caller;
    if (caller != nullptr) {
        // An inout argument left as it came needs no copy back: the caller's register holds it, and
        // it was checked when it was written there (unless it is a parameter of the outermost frame).
        uint32_t first_checked_register = modes != nullptr && caller->caller == nullptr ? caller->parameter_count : 0;
        for (uint32_t i = 0; modes != nullptr && i < frame->parameter_count; i++) {
            if (modes[i] == kKwHandlerTypeFieldModeIn)
                continue;
            uint32_t target = frame->argument_registers[i];
            if (caller->registers[target] == frame->registers[i] && target >= first_checked_register)
                continue;
            if (!KwScriptWriteRegister(caller, target, frame->registers[i]))
                return false;
        }
        // A value of the return type fits a caller's register of that type without a check.
        uint32_t target = frame->result_register;
        if (target != kKwScriptNone) {
            bool fits = KwScriptRegisterType(caller, target) == return_type && return_type != nullptr;
            if (!fits && !KwScriptCheckRegisterType(caller, target, value))
                return false;
            KwValueRef& slot = caller->registers[target];
            KwValueRef old = slot;
            slot = TakeReturnedValue(frame, result, value);
            KwScriptReleaseRegisterValue(old);
        }
        run.next = caller->resume;
    } else {
        for (uint32_t i = 0; modes != nullptr && i < frame->parameter_count && i < run.argument_count; i++)
            if (modes[i] != kKwHandlerTypeFieldModeIn) {
                KwValueRelease(run.arguments[i]);
                run.arguments[i] = KwValueRetain(frame->registers[i]);
            }
        run.result = TakeReturnedValue(frame, result, value);
    }
    run.frame = caller;
    DestroyFrame(frame);
    return true;
}

// How well the arguments fit a member of a group: 0 for each of its own type, 1 for each that only
// conforms; false in r_fits when one does not fit at all.
bool ScoreMember(const KwScriptFrame* frame, KwTypeInfoRef signature, const uindex_t* arguments, uindex_t count,
                 uint32_t& r_score, bool& r_fits) {
    r_score = 0;
    r_fits = false;
    for (uindex_t i = 0; i < count; i++) {
        if (KwHandlerTypeInfoGetParameterMode(signature, i) == kKwHandlerTypeFieldModeOut)
            continue;
        KwValueRef value = nullptr;
        if (!KwScriptReadRegister(frame, arguments[i], value))
            return false;
        KwTypeInfoRef parameter_type = KwHandlerTypeInfoGetParameterType(signature, i);
        KwTypeInfoRef value_type = KwValueGetTypeInfo(value);
        if (value_type == parameter_type)
            continue;
        KwResolvedTypeInfo resolved_value, resolved_parameter;
        if (!KwTypeInfoResolve(parameter_type, resolved_parameter) ||
            (value_type != nullptr && !KwTypeInfoResolve(value_type, resolved_value)))
            return false;
        if (value == kKwNull) {
            if ((resolved_parameter.is_optional & 1) == 0)
                return true;
            continue;
        }
        if (value_type != nullptr && resolved_value.type == resolved_parameter.type)
            continue;
        bool conforms;
        if (!KwScriptCheckConforms(value, parameter_type, conforms))
            return false;
        if (!conforms)
            return true;
        r_score += 1;
    }
    r_fits = true;
    return true;
}

// A comma-separated list of texts.
bool AppendListItem(KwStringRef list, KwStringRef item) {
    return (KwStringIsEmpty(list) || KwStringAppendNativeChar(list, ',')) && KwStringAppend(list, item);
}

bool ThrowNoMatchingHandler(const KwScriptFrame* frame, const KwScriptCallee& group, const uindex_t* arguments,
                            uindex_t count) {
    auto* definition = reinterpret_cast<const KwScriptDefinitionGroupDefinition*>(group.definition);
    KwStringRef handlers, types;
    if (!KwStringCreateMutable(0, handlers))
        return false;
    if (!KwStringCreateMutable(0, types)) {
        KwValueRelease(handlers);
        return false;
    }
    bool made = true;
    for (uint32_t i = 0; made && i < definition->handler_count; i++)
        made = AppendListItem(handlers, KwNameGetString(KwScriptGetNameOfDefinitionInModule(
                                            group.module, group.module->definitions[definition->handlers[i]])));
    for (uindex_t i = 0; made && i < count; i++) {
        KwValueRef value = frame->registers[arguments[i]];
        KwStringRef name;
        made = KwScriptCopyTypeName(KwValueGetTypeInfo(value != nullptr ? value : kKwNull), name);
        if (made) {
            made = AppendListItem(types, name);
            KwValueRelease(name);
        }
    }
    if (made)
        KwErrorCreateAndThrow(kKwScriptNoMatchingHandlerErrorTypeInfo, "handlers", handlers, "types", types,
                              nullptr);
    KwValueRelease(handlers);
    KwValueRelease(types);
    return false;
}

// Calls the member of the group that the arguments fit best, the first of equals. Out of line: it
// would weigh down the calls of handlers, which go through the same switch.
[[gnu::noinline]] bool Dispatch(Run& run, const KwScriptCallee& group, uint32_t result, const uindex_t* arguments, uindex_t count) {
    auto* definition = reinterpret_cast<const KwScriptDefinitionGroupDefinition*>(group.definition);
    KwScriptCallee best = {};
    uint32_t best_score = UINT32_MAX;
    for (uint32_t i = 0; i < definition->handler_count; i++) {
        KwScriptCallee member;
        if (!KwScriptResolveCallee(group.instance, group.module->definitions[definition->handlers[i]], member))
            return false;
        uint32_t kind = member.definition->kind;
        if (kind != kKwScriptDefinitionKindHandler && kind != kKwScriptDefinitionKindForeignHandler)
            continue;
        KwTypeInfoRef signature = KwScriptSignatureOfDefinition(member.module, member.definition);
        if (signature == nullptr || KwHandlerTypeInfoGetParameterCount(signature) != count)
            continue;
        uint32_t score;
        bool fits;
        if (!ScoreMember(run.frame, signature, arguments, count, score, fits))
            return false;
        if (fits && score < best_score) {
            best = member;
            best_score = score;
        }
    }
    if (best.definition == nullptr)
        return ThrowNoMatchingHandler(run.frame, group, arguments, count);
    return Invoke(run, best, result, arguments, count);
}

// x_fit: what the call site keeps of a foreign call's results, when it always calls the callee;
// proved: the arguments that the call site's registers prove, when it always calls the callee.
bool Invoke(Run& run, const KwScriptCallee& callee, uint32_t result, const uindex_t* arguments, uindex_t count,
            KwScriptResultFit* x_fit, uint64_t proved) {
    switch (callee.definition->kind) {
    case kKwScriptDefinitionKindHandler:
        return PushFrame(run, callee, result, arguments, count, proved);
    case kKwScriptDefinitionKindForeignHandler:
        return KwScriptCallForeignHandler(run.frame, callee, result, arguments, count, x_fit);
    case kKwScriptDefinitionKindDefinitionGroup:
        return Dispatch(run, callee, result, arguments, count);
    default:
        return KwScriptThrowMalformed(run.frame->module);
    }
}

// A handler value that is not the machine's own: invoked through the foundation with the values of
// the argument registers, which take back what its out and inout parameters gave.
bool InvokeOtherHandlerValue(KwScriptFrame* frame, KwHandlerRef handler, uint32_t result, const uindex_t* arguments,
                             uindex_t count) {
    KwValueRef values[kKwScriptBytecodeMaxOperandCount];
    for (uindex_t i = 0; i < count; i++) {
        KwValueRef value = nullptr;
        if (!KwScriptReadRegister(frame, arguments[i], value))
            return false;
        values[i] = value;
    }
    for (uindex_t i = 0; i < count; i++)
        KwValueRetain(values[i]);
    KwValueRef returned = nullptr;
    bool ok = KwHandlerInvoke(handler, values, count, returned);
    KwTypeInfoRef signature = KwScriptResolveHandlerTypeInfo(KwValueGetTypeInfo(handler));
    uindex_t parameters = signature != nullptr ? KwHandlerTypeInfoGetParameterCount(signature) : 0;
    for (uindex_t i = 0; ok && i < count && i < parameters; i++)
        if (KwHandlerTypeInfoGetParameterMode(signature, i) != kKwHandlerTypeFieldModeIn)
            ok = KwScriptWriteRegister(frame, arguments[i], values[i] != nullptr ? values[i] : kKwNull);
    if (ok)
        ok = KwScriptWriteRegister(frame, result, returned != nullptr ? returned : kKwNull);
    for (uindex_t i = 0; i < count; i++)
        KwValueRelease(values[i]);
    KwValueRelease(returned);
    return ok;
}

bool InvokeIndirect(Run& run, const uindex_t* operands, uindex_t count) {
    KwValueRef value = nullptr;
    if (!KwScriptReadRegister(run.frame, operands[0], value))
        return false;
    if (KwValueGetTypeCode(value) != kKwValueTypeCodeHandler) {
        KwScriptErrorKeys keys;
        keys.value = value;
        return KwScriptThrowRuntimeError(kKwScriptNotAHandlerValueErrorTypeInfo, keys);
    }
    auto handler = static_cast<KwHandlerRef>(value);
    if (KwHandlerGetCallbacks(handler) != &kKwScriptHandlerCallbacks)
        return InvokeOtherHandlerValue(run.frame, handler, operands[1], operands + 2, count - 2);
    auto* context = static_cast<KwScriptHandlerContext*>(KwHandlerGetContext(handler));
    KwScriptCallee callee = {context->instance->module, context->definition, context->instance};
    return Invoke(run, callee, operands[1], operands + 2, count - 2);
}

// Definitions.

bool Fetch(KwScriptFrame* frame, uint32_t target, KwScriptDefinition* definition) {
    KwScriptCallee callee;
    if (!KwScriptResolveCallee(frame->instance, definition, callee))
        return false;
    switch (callee.definition->kind) {
    case kKwScriptDefinitionKindConstant: {
        auto* constant = reinterpret_cast<KwScriptConstantDefinition*>(callee.definition);
        return KwScriptWriteRegister(frame, target, callee.module->values[constant->value]);
    }
    case kKwScriptDefinitionKindVariable: {
        KwValueRef value = nullptr;
        return KwScriptReadModuleVariable(callee, value) && KwScriptWriteRegister(frame, target, value);
    }
    case kKwScriptDefinitionKindHandler:
    case kKwScriptDefinitionKindForeignHandler: {
        KwValueRef value = nullptr;
        if (!KwScriptEvaluateHandlerOfInstance(callee.instance, callee.definition, value))
            return false;
        bool written = KwScriptWriteRegister(frame, target, value);
        KwValueRelease(value);
        return written;
    }
    default:
        return KwScriptThrowMalformed(frame->module);
    }
}

bool Store(KwScriptFrame* frame, uint32_t source, KwScriptDefinition* definition) {
    KwValueRef value = nullptr;
    KwScriptCallee callee;
    if (!KwScriptReadRegister(frame, source, value) || !KwScriptResolveCallee(frame->instance, definition, callee))
        return false;
    if (callee.definition->kind != kKwScriptDefinitionKindVariable)
        return true; // other definitions store nothing
    auto* variable = reinterpret_cast<KwScriptVariableDefinition*>(callee.definition);
    KwTypeInfoRef type = KwScriptTypeInfoOfTypeInModule(callee.module, variable->type);
    bool conforms;
    if (!KwScriptCheckConforms(value, type, conforms))
        return false;
    if (!conforms) {
        KwScriptErrorKeys keys;
        keys.module = callee.module->name;
        keys.variable = KwScriptGetNameOfDefinitionInModule(callee.module, callee.definition);
        keys.type = type;
        keys.value = value;
        return KwScriptThrowRuntimeError(kKwScriptVariableValueTypeErrorTypeInfo, keys);
    }
    KwValueRef& slot = callee.instance->slots[variable->slot_index];
    KwValueRetain(value);
    KwValueRelease(slot);
    slot = value;
    return true;
}

// Values made of registers.

bool AssignList(KwScriptFrame* frame, const uindex_t* operands, uindex_t count) {
    KwValueRef values[kKwScriptBytecodeMaxOperandCount];
    for (uindex_t i = 1; i < count; i++)
        if (!KwScriptReadRegister(frame, operands[i], values[i - 1]))
            return false;
    KwProperListRef list;
    if (!KwProperListCreate(values, count - 1, list))
        return false;
    bool written = KwScriptWriteRegister(frame, operands[0], list);
    KwValueRelease(list);
    return written;
}

bool StoreArrayPair(KwScriptFrame* frame, KwArrayRef array, uint32_t key_register, uint32_t value_register) {
    KwValueRef key = nullptr, value = nullptr;
    if (!KwScriptReadRegister(frame, key_register, key) || !KwScriptReadRegister(frame, value_register, value))
        return false;
    if (KwValueGetTypeCode(key) != kKwValueTypeCodeString) {
        KwScriptErrorKeys keys;
        keys.value = key;
        return KwScriptThrowRuntimeError(kKwScriptNotAStringValueErrorTypeInfo, keys);
    }
    KwNameRef name;
    if (!KwNameCreate(static_cast<KwStringRef>(key), name))
        return false;
    bool stored = KwArrayStoreValue(array, false, name, value);
    KwValueRelease(name);
    return stored;
}

bool AssignArray(KwScriptFrame* frame, const uindex_t* operands, uindex_t count) {
    KwArrayRef array;
    if (!KwArrayCreateMutable(array))
        return false;
    for (uindex_t i = 1; i + 1 < count; i += 2)
        if (!StoreArrayPair(frame, array, operands[i], operands[i + 1])) {
            KwValueRelease(array);
            return false;
        }
    KwArrayRef finished;
    if (!KwArrayCopyAndRelease(array, finished))
        return false;
    bool written = KwScriptWriteRegister(frame, operands[0], finished);
    KwValueRelease(finished);
    return written;
}

void Reset(KwScriptFrame* frame, const uindex_t* operands, uindex_t count) {
    for (uindex_t i = 0; i < count; i++) {
        KwTypeInfoRef type = KwScriptRegisterType(frame, operands[i]);
        KwValueRef value = type != nullptr ? KwTypeInfoGetDefault(type) : nullptr;
        KwValueRef& slot = frame->registers[operands[i]];
        KwValueRelease(slot);
        slot = value != nullptr ? KwValueRetain(value) : nullptr;
    }
}

// Tests the register as a condition: a boolean, or the foreign C boolean.
bool ReadCondition(const KwScriptFrame* frame, uint32_t index, bool& r_condition) {
    KwValueRef value = nullptr;
    if (!KwScriptReadRegister(frame, index, value))
        return false;
    if (value == kKwTrue || value == kKwFalse) {
        r_condition = value == kKwTrue;
        return true;
    }
    if (KwValueGetTypeCode(value) == kKwValueTypeCodeForeignValue && KwValueGetTypeInfo(value) == kKwBoolTypeInfo) {
        r_condition = *static_cast<const uint8_t*>(KwForeignValueGetContentsPtr(static_cast<KwForeignValueRef>(value))) != 0;
        return true;
    }
    KwScriptErrorKeys keys;
    keys.value = value;
    return KwScriptThrowRuntimeError(kKwScriptNotABooleanValueErrorTypeInfo, keys);
}

// What an invoke instruction's definition stands for, as its handler's preparation bound it.
bool ResolveInvoked(const KwScriptFrame* frame, const KwScriptInstruction& instruction, KwScriptCallee& r_callee) {
    const KwScriptImportBinding& bound = instruction.callee;
    if (bound.module == nullptr && bound.definition != nullptr) { // a definition of the frame's module
        r_callee = {frame->module, bound.definition, frame->instance};
        return true;
    }
    KwScriptInstance* shared = bound.module != nullptr ? KwScriptStateOf(bound.module).shared_instance : nullptr;
    if (bound.definition == nullptr || shared == nullptr)
        return KwScriptThrowMalformed(frame->module);
    r_callee = {bound.module, bound.definition, shared};
    return true;
}

// The general foreign call of an invoke that is a machine operation, for arguments the operation
// does not take.
[[gnu::noinline]] bool CallForeignHandlerOf(Run& run, const KwScriptInstruction& instruction) {
    KwScriptFrame* frame = run.frame;
    frame->resume = run.next;
    KwScriptCallee callee;
    return ResolveInvoked(frame, instruction, callee) &&
           KwScriptCallForeignHandler(frame, callee, instruction.operands[1], instruction.operands + 2,
                                      instruction.count - 2, &instruction.result_fit);
}

// The first run of an invoke of a foreign handler binds the handler, as its call would, and finds
// whether the invoke is a machine operation. A handler that does not bind fails the call, and the
// next run tries again.
[[gnu::noinline]] bool ExamineForeignInvoke(const KwScriptFrame* frame, const KwScriptInstruction& instruction,
                                            const KwScriptCallee& callee) {
    auto* handler = reinterpret_cast<KwScriptForeignHandlerDefinition*>(callee.definition);
    KwScriptForeignCall* call;
    if (!KwScriptPrepareForeignHandler(callee.instance, handler, true, call))
        return false;
    instruction.examined = true;
    instruction.op = KwScriptChooseMachineOperation(frame, handler, instruction.operands, instruction.count);
    KwScriptFuseRepeatStep(frame, instruction);
    return true;
}

// Performs the instruction; run.next already holds the instruction after it. The jumps, the
// assignments and the machine operations are performed by the run's loop itself.
bool Step(Run& run, const KwScriptInstruction& instruction) {
    KwScriptFrame* frame = run.frame;
    const uindex_t* operands = instruction.operands;
    uindex_t count = instruction.count;
    switch (instruction.op) {
    case kKwScriptBytecodeOpReturn:
        return Return(run, count != 0 ? operands[0] : kKwScriptNone, instruction.proved);
    case kKwScriptBytecodeOpInvoke: {
        frame->resume = run.next;
        KwScriptCallee callee;
        if (!ResolveInvoked(frame, instruction, callee))
            return false;
        if (callee.definition->kind == kKwScriptDefinitionKindForeignHandler) { // the commonest call, directly
            if (!instruction.examined && !ExamineForeignInvoke(frame, instruction, callee))
                return false;
            if (instruction.op != kKwScriptBytecodeOpInvoke) { // run again as its machine operation
                run.next = &instruction;
                return true;
            }
            return KwScriptCallForeignHandler(frame, callee, operands[1], operands + 2, count - 2,
                                              &instruction.result_fit);
        }
        return Invoke(run, callee, operands[1], operands + 2, count - 2, &instruction.result_fit,
                      instruction.proved_arguments);
    }
    case kKwScriptBytecodeOpInvokeIndirect:
        frame->resume = run.next;
        return InvokeIndirect(run, operands, count);
    case kKwScriptBytecodeOpFetch:
        return Fetch(frame, operands[0], frame->module->definitions[operands[1]]);
    case kKwScriptBytecodeOpStore:
        return Store(frame, operands[0], frame->module->definitions[operands[1]]);
    case kKwScriptBytecodeOpAssignList:
        return AssignList(frame, operands, count);
    case kKwScriptBytecodeOpAssignArray:
        return AssignArray(frame, operands, count);
    case kKwScriptBytecodeOpReset:
        Reset(frame, operands, count);
        return true;
    case kKwScriptInstructionMalformed: // running past the handler's end is a handler without a return
        return KwScriptThrowMalformed(frame->module);
    default: // the opcodes above the set do nothing
        return true;
    }
}

// Adds to the error the source position of every frame of the run, innermost first, and ends them.
// A frame that called out is placed at its call: the byte before the address it would resume at.
void Unwind(Run& run, uint32_t failed_address) {
    KwErrorRef error = nullptr;
    KwErrorCatch(error);
    uint32_t address = failed_address;
    while (KwScriptFrame* frame = run.frame) {
        KwScriptUnwindError(error, frame->module, address);
        run.frame = frame->caller;
        DestroyFrame(frame);
        if (run.frame != nullptr)
            address = run.frame->resume->address - 1;
    }
    if (error != nullptr) {
        KwErrorThrow(error);
        KwValueRelease(error);
    }
}

// What a machine operation does with the registers it does not take: the invoke's general call.
inline bool PerformAsForeignCall(Run& run, const KwScriptInstruction& instruction) {
    run.next = &instruction + 1;
    return CallForeignHandlerOf(run, instruction);
}

template <auto Function, bool LastIsOut>
[[gnu::always_inline]] inline bool PerformMachineOperation(Run& run, KwScriptFrame* frame,
                                                           const KwScriptInstruction& instruction) {
    bool taken;
    bool ok = KwScriptMachineOperation<Function, LastIsOut>::Perform(frame, instruction.operands[1],
                                                                     instruction.operands + 2, taken);
    return taken ? ok : PerformAsForeignCall(run, instruction);
}

// A repeat step fused with its jump-if-false: false in r_branched when the general call performed
// the step, after which the jump-if-false runs as itself.
template <auto Function>
[[gnu::always_inline]] inline bool PerformFusedStep(Run& run, KwScriptFrame* frame,
                                                    const KwScriptInstruction& instruction,
                                                    bool& r_branched, bool& r_more) {
    bool taken;
    bool ok = KwScriptMachineOperation<Function, false>::Perform(
        frame, instruction.operands[1], instruction.operands + 2, taken, r_more);
    r_branched = taken;
    return taken ? ok : PerformAsForeignCall(run, instruction);
}

// The loop keeps the innermost frame and the instruction at hand and performs the commonest
// instructions that stay in their frame itself; the others go through Step, after which it takes
// up the run's frame and next instruction again. Each instruction goes straight to the code of its
// opcode through a table of labels (a GNU extension that both our compilers have).
bool Execute(Run& run) {
    static void* targets[256];
    if (targets[0] == nullptr) {
        for (void*& target : targets)
            target = &&general;
        targets[kKwScriptBytecodeOpJump] = &&jump;
        targets[kKwScriptBytecodeOpJumpIfFalse] = &&jump_if;
        targets[kKwScriptBytecodeOpJumpIfTrue] = &&jump_if;
        targets[kKwScriptBytecodeOpAssignConstant] = &&assign_constant;
        targets[kKwScriptBytecodeOpAssign] = &&assign;
#define KW_SCRIPT_MACHINE_TARGET(function, last_is_out) targets[kKwScriptMachineOp##function] = &&machine_##function;
        KW_SCRIPT_MACHINE_OPERATIONS(KW_SCRIPT_MACHINE_TARGET)
#undef KW_SCRIPT_MACHINE_TARGET
#define KW_SCRIPT_FUSED_TARGETS(function)                                                          \
    targets[kKwScriptMachineOp##function##ThenBranch] = &&fused_##function;                        \
    targets[kKwScriptMachineOpJumpTo##function##ThenBranch] = &&jump_to_fused_##function;
        KW_SCRIPT_FUSED_REPEAT_STEPS(KW_SCRIPT_FUSED_TARGETS)
#undef KW_SCRIPT_FUSED_TARGETS
    }
    KwScriptFrame* frame = run.frame;
    const KwScriptInstruction* instruction = run.next;
    goto *targets[instruction->op];

jump:
    instruction = instruction->target;
    goto *targets[instruction->op];
jump_if: {
    bool condition = false;
    if (!ReadCondition(frame, instruction->operands[0], condition))
        goto failed;
    instruction = condition == (instruction->op == kKwScriptBytecodeOpJumpIfTrue) ? instruction->target
                                                                                : instruction + 1;
    goto *targets[instruction->op];
}
assign_constant:
    if (!KwScriptWriteRegister(frame, instruction->operands[0], frame->module->values[instruction->operands[1]]))
        goto failed;
    instruction += 1;
    goto *targets[instruction->op];
assign: {
    KwValueRef value = nullptr;
    if (!KwScriptReadRegister(frame, instruction->operands[1], value) ||
        !KwScriptWriteRegister(frame, instruction->operands[0], value))
        goto failed;
    instruction += 1;
    goto *targets[instruction->op];
}
#define KW_SCRIPT_MACHINE_CODE(function, last_is_out)                                              \
    machine_##function:                                                                            \
    if (!PerformMachineOperation<&function##Inline, last_is_out>(run, frame, *instruction))        \
        goto failed;                                                                               \
    instruction += 1;                                                                              \
    goto *targets[instruction->op];
    KW_SCRIPT_MACHINE_OPERATIONS(KW_SCRIPT_MACHINE_CODE)
#undef KW_SCRIPT_MACHINE_CODE
    // The jump into a fused step goes on into the step's code (a failure is the step's).
#define KW_SCRIPT_FUSED_CODE(function)                                                             \
    jump_to_fused_##function:                                                                      \
    instruction = instruction->target;                                                             \
    fused_##function: {                                                                            \
        bool branched, more = false;                                                               \
        if (!PerformFusedStep<&function##Inline>(run, frame, *instruction, branched, more))        \
            goto failed;                                                                           \
        const KwScriptInstruction* branch = instruction + 1;                                       \
        instruction = !branched ? branch : more ? branch + 1 : branch->target;                     \
        goto *targets[instruction->op];                                                            \
    }
    KW_SCRIPT_FUSED_REPEAT_STEPS(KW_SCRIPT_FUSED_CODE)
#undef KW_SCRIPT_FUSED_CODE
general:
    run.next = instruction + 1;
    if (!Step(run, *instruction))
        goto failed;
    if (run.frame == nullptr)
        return true;
    frame = run.frame;
    instruction = run.next;
    goto *targets[instruction->op];
failed:
    Unwind(run, instruction->address);
    return false;
}

} // namespace

void KwScriptReleaseKeptFrames() {
    KwScriptSpareNumbers& spares = g_kw_script_spare_numbers;
    while (spares.count != 0)
        KwValueRelease(spares.records[--spares.count]);
    for (FrameClass& kept : s_kept_frames) {
        while (KeptFrame* frame = kept.first) {
            kept.first = frame->next;
            KwMemoryDelete(frame);
        }
        kept.count = 0;
    }
}

extern "C" bool KwScriptExecuteHandler(KwScriptInstanceRef instance, KwScriptDefinition* definition,
                                       KwValueRef* arguments, uindex_t argument_count, KwValueRef& r_result) {
    if (definition->kind != kKwScriptDefinitionKindHandler)
        return KwScriptThrowMalformed(instance->module);
    auto* handler = reinterpret_cast<KwScriptHandlerDefinition*>(definition);
    KwScriptFrame* frame;
    if (!PrepareHandler(instance->module, handler) ||
        !CreateFrame(instance, instance->module, handler, nullptr, frame))
        return false;
    for (uint32_t i = 0; i < frame->parameter_count && i < argument_count; i++)
        if (KwHandlerTypeInfoGetParameterMode(frame->signature, i) != kKwHandlerTypeFieldModeOut &&
            arguments[i] != nullptr)
            frame->registers[i] = KwValueRetain(arguments[i]);
    Run run = {frame, arguments, argument_count, nullptr, handler->prepared->instructions};
    if (!Execute(run))
        return false;
    r_result = run.result;
    return true;
}
