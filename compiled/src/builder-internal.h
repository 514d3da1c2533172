// The module builder's state, shared by its files: the module record it grows and what is open.
#pragma once

#include "compiled-builder.h"
#include "module-internal.h"

#include <vector>

// One instruction of the open handler, kept until the handler ends and its layout is known.
struct KwScriptBuilderInstruction {
    uint32_t op;
    uint32_t operand_count;
    size_t first_operand; // into the builder's operand buffer
    uint32_t file;
    uint32_t line;
};

enum class KwScriptBuilderTypeKind { None, Handler, ForeignHandler, Record };

// The record's arrays come from the foundation allocator, so that the module schema that reads
// modules also frees what the builder made. A declared definition has a null record until it is
// defined.
struct __KwScriptModuleBuilder {
    bool valid = true;
    KwScriptModule record = {};
    std::vector<KwScriptDefinitionKind> declared_kinds; // parallel to the definitions

    // The open handler and its instructions.
    uint32_t handler = kKwScriptNone;
    uint32_t parameter_registers = 0;
    std::vector<KwScriptBuilderInstruction> instructions;
    std::vector<uint32_t> operands;
    std::vector<uint32_t> labels; // label n: the index of the instruction it stands before
    uint32_t file = 0;
    uint32_t line = 0;

    uint32_t syntax = kKwScriptNone;

    bool group_open = false;
    std::vector<uint32_t> group;

    // The type under construction; its names hold references.
    KwScriptBuilderTypeKind type_kind = KwScriptBuilderTypeKind::None;
    uint32_t type_target = 0; // a handler type's return type, a record type's base
    std::vector<KwScriptHandlerTypeParameter> parameters;
    std::vector<KwNameRef> parameter_names;
    std::vector<KwScriptRecordTypeField> fields;

    bool list_open = false;
    std::vector<uint32_t> list_elements;
    bool array_open = false;
    std::vector<uint32_t> array_elements; // key, value, key, value...

    __KwScriptModuleBuilder() = default;
    __KwScriptModuleBuilder(const __KwScriptModuleBuilder&) = delete;
    __KwScriptModuleBuilder& operator=(const __KwScriptModuleBuilder&) = delete;
    ~__KwScriptModuleBuilder();
    void clearOpenType();
};

// Whether calls may still change the builder.
inline bool KwScriptBuilderIsValid(KwScriptModuleBuilderRef builder) {
    return builder != nullptr && builder->valid;
}

// Makes the builder invalid; false, so that a check can end with it.
inline bool KwScriptBuilderFail(KwScriptModuleBuilderRef builder) {
    builder->valid = false;
    return false;
}

// Makes the builder invalid when the call's condition for refusing holds; tells whether it did.
inline bool KwScriptBuilderRefuses(KwScriptModuleBuilderRef builder, bool refused) {
    if (refused)
        KwScriptBuilderFail(builder);
    return refused;
}

// Appends to a counted array of the record.
template <typename T> bool KwScriptBuilderAppend(T*& x_array, uint32_t& x_count, T element) {
    uindex_t count = x_count;
    if (!KwMemoryReallocateArray(count + 1, x_array, count))
        return false;
    x_array[count - 1] = element;
    x_count = count;
    return true;
}

// The kind a definition counts as: its own once defined (an external's imported kind), else the
// kind it was declared with.
uint32_t KwScriptBuilderKindOfDefinition(KwScriptModuleBuilderRef builder, uint32_t index);
// A declared definition that is not defined yet gets its record, kind and name.
bool KwScriptBuilderDefine(KwScriptModuleBuilderRef builder, uint32_t index, KwNameRef name,
                           KwScriptDefinitionKind kind, size_t size, KwScriptDefinition*& r_definition);
bool KwScriptBuilderAddConstant(KwScriptModuleBuilderRef builder, KwValueRef value, uint32_t& r_index);
