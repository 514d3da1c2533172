// Fuzz target: arbitrary bytes read as a module file are refused with an error, or load; a loaded
// module is made usable or refused cleanly; and no bytecode that passes validation names a
// register outside its frame or jumps anywhere but to an instruction of its own handler.
#include "compiled.h"
#include "fuzz-support.h"
#include "module-internal.h"

#include <vector>

namespace {

void StartVirtualMachine() {
    static bool s_started = KwScriptLibraryInitializeModules() && KwScriptInitializeBuiltinModule();
    FuzzRequire(s_started);
}

// A module may bind a foreign type to any function the program exports, and calls it: running a
// module's code is what loading it is for. The target keeps to the type-info functions of the
// basic types, whose calls are harmless.
bool BindsOnlyBasicTypes(const KwScriptModule* module) {
    static const char* const kBindings[] = {
        "KwAnyTypeInfo",           "KwNullTypeInfo",          "KwBooleanTypeInfo",
        "KwNumberTypeInfo",        "KwStringTypeInfo",        "KwDataTypeInfo",
        "KwArrayTypeInfo",         "KwProperListTypeInfo",    "KwForeignBoolTypeInfo",
        "KwForeignIntTypeInfo",    "KwForeignUIntTypeInfo",   "KwForeignFloatTypeInfo",
        "KwForeignDoubleTypeInfo", "KwForeignPointerTypeInfo"};
    for (uint32_t i = 0; i < module->type_count; i++) {
        if (module->types[i]->kind != kKwScriptTypeKindForeign)
            continue;
        KwStringRef binding = reinterpret_cast<const KwScriptForeignType*>(module->types[i])->binding;
        bool basic = false;
        for (const char* name : kBindings)
            basic = basic || KwStringIsEqualToCString(binding, name, kKwStringOptionExact);
        if (!basic)
            return false;
    }
    return true;
}

// Walks a validated handler as the interpreter will: every instruction decodes inside the handler,
// its registers fit the frame, its labels land on an instruction.
void RequireHandlerStaysInItsFrame(const KwScriptModule* module, const KwScriptHandlerDefinition* handler) {
    const uint8_t* code = module->bytecode;
    const uint8_t* end = code + handler->finish_address;
    std::vector<bool> starts(handler->finish_address - handler->start_address);
    std::vector<uindex_t> operands(kKwScriptBytecodeMaxOperandCount);
    for (const uint8_t* cursor = code + handler->start_address; cursor < end;) {
        starts[size_t(cursor - code) - handler->start_address] = true;
        uint32_t op;
        uindex_t count;
        FuzzRequire(KwScriptDecodeInstruction(cursor, end, op, operands.data(), count));
        for (uindex_t p = 0; p < count; p++)
            if (KwScriptGetBytecodeOperandKind(op, p) == kKwScriptBytecodeOperandKindRegister)
                FuzzRequire(operands[p] < handler->slot_count);
    }
    for (const uint8_t* cursor = code + handler->start_address; cursor < end;) {
        int64_t address = cursor - code;
        uint32_t op;
        uindex_t count;
        FuzzRequire(KwScriptDecodeInstruction(cursor, end, op, operands.data(), count));
        for (uindex_t p = 0; p < count; p++) {
            if (KwScriptGetBytecodeOperandKind(op, p) != kKwScriptBytecodeOperandKindLabel)
                continue;
            int64_t target = address + KwScriptBytecodeLabelOffset(operands[p]);
            FuzzRequire(target >= handler->start_address && target < handler->finish_address &&
                        starts[size_t(target) - handler->start_address]);
        }
    }
}

void RequireFramesHold(const KwScriptModule* module) {
    for (uint32_t i = 0; i < module->definition_count; i++)
        if (module->definitions[i]->kind == kKwScriptDefinitionKindHandler)
            RequireHandlerStaysInItsFrame(
                module, reinterpret_cast<const KwScriptHandlerDefinition*>(module->definitions[i]));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzStartFoundation();
    StartVirtualMachine();
    KwDataRef bytes;
    FuzzRequire(KwDataCreateWithBytes(data, uindex_t(size), bytes));
    KwScriptModuleRef module;
    if (KwScriptCreateModuleFromData(bytes, module)) {
        if (BindsOnlyBasicTypes(module) && KwScriptEnsureModuleIsUsable(module)) {
            RequireFramesHold(module);
            KwScriptInstanceRef instance;
            FuzzRequire(KwScriptCreateInstanceOfModule(module, instance));
            KwScriptReleaseInstance(instance);
        }
        KwStreamRef output;
        FuzzRequire(KwMemoryOutputStreamCreate(output));
        KwScriptWriteInterfaceOfModule(module, output);
        KwValueRelease(output);
        KwScriptReleaseObject(module);
    } else {
        FuzzRequire(KwErrorIsPending()); // refused with a reason
    }
    KwValueRelease(bytes);
    FuzzDropPendingError();
    return 0;
}
