// The check of a module's definitions and bytecode that its usability check ends with.
//
// Beyond operand counts it refuses what would let running code reach outside its module: an
// instruction that runs past its handler, a register beyond the frame's slot count (which is
// computed here), a constant or definition index outside its table, and a label that does not land
// on an instruction of the same handler. What kind of definition an operand names is checked when
// the instruction runs.
#include "compiled-bytecode.h"
#include "module-internal.h"

#include <vector>

namespace {

bool IsHandlerType(const KwScriptModule* module, uint32_t type) {
    return KwScriptHandlerTypeInfoOfTypeInModule(module, type) != nullptr;
}

bool IndicesAreBelow(const uint32_t* indices, uint32_t count, uint32_t limit) {
    for (uint32_t i = 0; i < count; i++)
        if (indices[i] >= limit)
            return false;
    return true;
}

bool TablesAreConsistent(const KwScriptModule* module) {
    for (uint32_t i = 0; i < module->exported_definition_count; i++)
        if (module->exported_definitions[i].index >= module->definition_count)
            return false;
    for (uint32_t i = 0; i < module->imported_definition_count; i++)
        if (module->imported_definitions[i].module >= module->dependency_count)
            return false;
    return true;
}

// The indices a definition holds (its bytecode aside) name entries that exist.
bool DefinitionIsConsistent(const KwScriptModule* module, const KwScriptDefinition* definition) {
    switch (definition->kind) {
    case kKwScriptDefinitionKindExternal:
        return reinterpret_cast<const KwScriptExternalDefinition*>(definition)->index <
               module->imported_definition_count;
    case kKwScriptDefinitionKindType:
        return reinterpret_cast<const KwScriptTypeDefinition*>(definition)->type < module->type_count;
    case kKwScriptDefinitionKindConstant:
        return reinterpret_cast<const KwScriptConstantDefinition*>(definition)->value < module->value_count;
    case kKwScriptDefinitionKindVariable:
        return reinterpret_cast<const KwScriptVariableDefinition*>(definition)->type < module->type_count;
    case kKwScriptDefinitionKindHandler: {
        auto* handler = reinterpret_cast<const KwScriptHandlerDefinition*>(definition);
        return IsHandlerType(module, handler->type) &&
               IndicesAreBelow(handler->local_types, handler->local_type_count, module->type_count);
    }
    case kKwScriptDefinitionKindForeignHandler:
        return IsHandlerType(module,
                             reinterpret_cast<const KwScriptForeignHandlerDefinition*>(definition)->type);
    case kKwScriptDefinitionKindProperty: {
        auto* property = reinterpret_cast<const KwScriptPropertyDefinition*>(definition);
        return property->getter <= module->definition_count && property->setter <= module->definition_count;
    }
    case kKwScriptDefinitionKindEvent:
        return IsHandlerType(module, reinterpret_cast<const KwScriptEventDefinition*>(definition)->type);
    case kKwScriptDefinitionKindSyntax: {
        auto* syntax = reinterpret_cast<const KwScriptSyntaxDefinition*>(definition);
        for (uint32_t i = 0; i < syntax->method_count; i++)
            if (syntax->methods[i].handler >= module->definition_count)
                return false;
        return true;
    }
    case kKwScriptDefinitionKindDefinitionGroup: {
        auto* group = reinterpret_cast<const KwScriptDefinitionGroupDefinition*>(definition);
        return IndicesAreBelow(group->handlers, group->handler_count, module->definition_count);
    }
    default:
        return false;
    }
}

bool OperandIsInRange(const KwScriptModule* module, KwScriptBytecodeOperandKind kind, uint32_t operand) {
    switch (kind) {
    case kKwScriptBytecodeOperandKindConstant:
        return operand < module->value_count;
    case kKwScriptBytecodeOperandKindFetchableDefinition:
    case kKwScriptBytecodeOperandKindVariableDefinition:
    case kKwScriptBytecodeOperandKindInvokableDefinition:
        return operand < module->definition_count;
    default:
        return true;
    }
}

// Decodes the handler's instructions and keeps its register slot count. starts is scratch space:
// one flag per byte of the handler, set where an instruction begins.
bool ValidateHandler(const KwScriptModule* module, KwScriptHandlerDefinition* handler,
                     std::vector<bool>& starts) {
    uint32_t start = handler->start_address, finish = handler->finish_address;
    if (start > finish || finish > module->bytecode_count)
        return false;
    const uint8_t* code = module->bytecode;
    starts.assign(finish - start, false);
    uindex_t operands[kKwScriptBytecodeMaxOperandCount];
    uint64_t registers = 0; // the highest register named, plus one

    for (const uint8_t* cursor = code + start; cursor < code + finish;) {
        starts[size_t(cursor - code) - start] = true;
        uint32_t op;
        uindex_t count;
        if (!KwScriptDecodeInstruction(cursor, code + finish, op, operands, count))
            return false;
        if (op > kKwScriptBytecodeOpReset) // does nothing when run
            continue;
        if (!KwScriptCheckBytecodeArity(op, count))
            return false;
        for (uindex_t p = 0; p < count; p++) {
            KwScriptBytecodeOperandKind kind = KwScriptGetBytecodeOperandKind(op, p);
            if (kind == kKwScriptBytecodeOperandKindRegister && operands[p] >= registers)
                registers = uint64_t(operands[p]) + 1;
            if (!OperandIsInRange(module, kind, operands[p]))
                return false;
        }
    }

    // Every instruction decoded; every label must land on one of them.
    for (const uint8_t* cursor = code + start; cursor < code + finish;) {
        int64_t address = cursor - code;
        uint32_t op;
        uindex_t count;
        KwScriptDecodeInstruction(cursor, code + finish, op, operands, count);
        for (uindex_t p = 0; p < count; p++) {
            if (KwScriptGetBytecodeOperandKind(op, p) != kKwScriptBytecodeOperandKindLabel)
                continue;
            int64_t target = address + KwScriptBytecodeLabelOffset(operands[p]);
            if (target < start || target >= finish || !starts[size_t(target) - start])
                return false;
        }
    }

    KwTypeInfoRef signature = KwScriptHandlerTypeInfoOfTypeInModule(module, handler->type);
    uint32_t parameters = KwHandlerTypeInfoGetParameterCount(signature);
    uint64_t slots = uint64_t(parameters) + handler->local_type_count + registers;
    if (slots > UINT32_MAX)
        return false;
    handler->slot_count = uint32_t(slots);
    // What every call of the handler asks.
    handler->signature = signature;
    handler->parameter_count = parameters;
    handler->has_outputs = false;
    for (uint32_t i = 0; i < parameters; i++)
        handler->has_outputs |= KwHandlerTypeInfoGetParameterMode(signature, i) != kKwHandlerTypeFieldModeIn;
    return true;
}

} // namespace

bool KwScriptThrowMalformed(const KwScriptModule* module) {
    return KwErrorThrowGenericWithMessage(KwSTR("%{name} is not valid - malformed bytecode"), "name",
                                          module->name, nullptr);
}

extern "C" bool KwScriptValidateModule(KwScriptModule* module) {
    KwScriptModuleState& state = KwScriptStateOf(module);
    state.variable_count = 0;
    if (!TablesAreConsistent(module))
        return KwScriptThrowMalformed(module);
    std::vector<bool> starts;
    for (uint32_t i = 0; i < module->definition_count; i++) {
        KwScriptDefinition* definition = module->definitions[i];
        if (definition->kind == kKwScriptDefinitionKindVariable)
            reinterpret_cast<KwScriptVariableDefinition*>(definition)->slot_index = state.variable_count++;
        if (!DefinitionIsConsistent(module, definition))
            return KwScriptThrowMalformed(module);
        if (definition->kind == kKwScriptDefinitionKindHandler &&
            !ValidateHandler(module, reinterpret_cast<KwScriptHandlerDefinition*>(definition), starts))
            return KwScriptThrowMalformed(module);
    }
    return true;
}
