// The pickle schemas of compiled-language module files: the module record and all it contains.
#include "foundation-pickle.h"

#include <cstddef>

namespace {

// Describes the in-memory layout of KwScriptModule and the records it contains as constant tables,
// so that a pickle codec can find members by offset. Field rows form a table, a record info pairs
// that table with the record's size, and a variant info picks a record info by the value of a kind
// member. The tables are built from the innermost records outwards and end in
// kKwScriptModulePickleInfo, the one name visible outside. Links between the module's tables are
// plain UIndex rows, and the schema does not say which table such an index refers to. kNoSchema
// fills the schema slot of rows that need no further description.
constexpr KwPickleFieldSchema kNoSchema = {.none = nullptr};

// The count is written by hand at each ENUM_FIELD and is not derived from the enum, so a change to
// an enum means checking its row too.
constexpr KwPickleFieldSchema Enumerators(uintptr_t count) {
    return {.enumerator_count = count};
}

// Keeps the pointer and copies nothing, so the record info has to live as long as the row. The
// infos here are namespace-scope constants, which last for the whole program.
constexpr KwPickleFieldSchema Records(const KwPickleRecordInfo* info) {
    return {.record = info};
}

// The counterpart of Records for arrays whose elements differ by kind, used for the module's types
// and definitions.
constexpr KwPickleFieldSchema Variants(const KwPickleVariantInfo* info) {
    return {.variant = info};
}

// Ends a field table. A record info holds a pointer to the rows and no row count, so a table
// without this row would be read past its end.
constexpr KwPickleFieldInfo kEnd = {kKwPickleFieldKindNone, nullptr, 0, 0, kNoSchema};

// FIELD(UIndex, KwScriptPosition, line) yields kKwPickleFieldKindUIndex, the text "line" and that
// member's offset; the 0 is the unused count offset. The compiler does not compare the kind with
// the member's type, so changing a member's type means changing its row by hand.
#define FIELD(kind, record, member) \
    KwPickleFieldInfo { kKwPickleFieldKind##kind, #member, offsetof(record, member), 0, kNoSchema }
#define ENUM_FIELD(record, member, count) \
    KwPickleFieldInfo { kKwPickleFieldKindEnum, #member, offsetof(record, member), 0, Enumerators(count) }
// The second offset finds the element count in the same record, as argument_count does for
// arguments. A count member therefore gets no row of its own. The schema describes the elements of
// RecordArray and VariantArray rows; other array kinds pass kNoSchema.
#define ARRAY_FIELD(kind, record, member, count_member, schema)                                     \
    KwPickleFieldInfo {                                                                           \
        kKwPickleFieldKind##kind, #member, offsetof(record, member), offsetof(record, count_member), \
            schema                                                                                \
    }
// The size is that of the whole struct in memory, padding and members without a row included, so
// it cannot be worked out from the rows.
#define RECORD_INFO(record, fields) \
    KwPickleRecordInfo { sizeof(record), fields }

// Contained records.

const KwPickleFieldInfo kDependencyFields[] = {
    FIELD(NameRef, KwScriptDependency, name),
    FIELD(UIndex, KwScriptDependency, version),
    kEnd,
};
// A record info has to follow its field table and come before the tables that refer to it, which
// fixes the order of definitions in the file.
const KwPickleRecordInfo kDependencyInfo = RECORD_INFO(KwScriptDependency, kDependencyFields);

const KwPickleFieldInfo kExportedDefinitionFields[] = {
    FIELD(NameRef, KwScriptExportedDefinition, name),
    FIELD(UIndex, KwScriptExportedDefinition, index),
    kEnd,
};
const KwPickleRecordInfo kExportedDefinitionInfo =
    RECORD_INFO(KwScriptExportedDefinition, kExportedDefinitionFields);

const KwPickleFieldInfo kImportedDefinitionFields[] = {
    FIELD(UIndex, KwScriptImportedDefinition, module),
    ENUM_FIELD(KwScriptImportedDefinition, kind, 11),
    FIELD(NameRef, KwScriptImportedDefinition, name),
    kEnd,
};
const KwPickleRecordInfo kImportedDefinitionInfo =
    RECORD_INFO(KwScriptImportedDefinition, kImportedDefinitionFields);

const KwPickleFieldInfo kPositionFields[] = {
    FIELD(UIndex, KwScriptPosition, address),
    FIELD(UIndex, KwScriptPosition, file),
    FIELD(UIndex, KwScriptPosition, line),
    kEnd,
};
const KwPickleRecordInfo kPositionInfo = RECORD_INFO(KwScriptPosition, kPositionFields);

// The parameter's type is an index, while its name is kept apart, in the parameter_names array of
// the handler type.
const KwPickleFieldInfo kHandlerTypeParameterFields[] = {
    ENUM_FIELD(KwScriptHandlerTypeParameter, mode, 3),
    FIELD(UIndex, KwScriptHandlerTypeParameter, type),
    kEnd,
};
const KwPickleRecordInfo kHandlerTypeParameterInfo =
    RECORD_INFO(KwScriptHandlerTypeParameter, kHandlerTypeParameterFields);

const KwPickleFieldInfo kRecordTypeFieldFields[] = {
    FIELD(NameRef, KwScriptRecordTypeField, name),
    FIELD(UIndex, KwScriptRecordTypeField, type),
    kEnd,
};
const KwPickleRecordInfo kRecordTypeFieldInfo = RECORD_INFO(KwScriptRecordTypeField, kRecordTypeFieldFields);

// The deepest nesting in the schema: the module's definitions lead through the syntax case to
// methods, and each method has its own arguments array with its own argument_count.
const KwPickleFieldInfo kSyntaxMethodFields[] = {
    FIELD(UIndex, KwScriptSyntaxMethod, handler),
    ARRAY_FIELD(UIndexArray, KwScriptSyntaxMethod, arguments, argument_count, kNoSchema),
    kEnd,
};
const KwPickleRecordInfo kSyntaxMethodInfo = RECORD_INFO(KwScriptSyntaxMethod, kSyntaxMethodFields);

// The type table.

const KwPickleFieldInfo kDefinedTypeFields[] = {
    FIELD(UIndex, KwScriptDefinedType, index),
    kEnd,
};
// The binding is a StringRef row, unlike the names in these tables, which are NameRef rows. The
// two kinds are not interchangeable here, as the row has to match the member.
const KwPickleFieldInfo kForeignTypeFields[] = {
    FIELD(StringRef, KwScriptForeignType, binding),
    kEnd,
};
// The underlying type is given by index, not as a contained record, so the schema never nests one
// KwScriptType inside another.
const KwPickleFieldInfo kOptionalTypeFields[] = {
    FIELD(UIndex, KwScriptOptionalType, type),
    kEnd,
};
// Parameters and parameter names are separate arrays with separate counts, so the schema itself
// does not require the two to have the same length.
const KwPickleFieldInfo kHandlerTypeFields[] = {
    ARRAY_FIELD(RecordArray, KwScriptHandlerType, parameters, parameter_count,
                Records(&kHandlerTypeParameterInfo)),
    FIELD(UIndex, KwScriptHandlerType, return_type),
    ARRAY_FIELD(NameRefArray, KwScriptHandlerType, parameter_names, parameter_name_count, kNoSchema),
    kEnd,
};
const KwPickleFieldInfo kRecordTypeFields[] = {
    FIELD(UIndex, KwScriptRecordType, base_type),
    ARRAY_FIELD(RecordArray, KwScriptRecordType, fields, field_count, Records(&kRecordTypeFieldInfo)),
    kEnd,
};

// The size and offsets are those of the concrete struct, KwScriptDefinedType, and not of the
// general KwScriptType through which the kind is found.
const KwPickleRecordInfo kDefinedTypeInfo = RECORD_INFO(KwScriptDefinedType, kDefinedTypeFields);
const KwPickleRecordInfo kForeignTypeInfo = RECORD_INFO(KwScriptForeignType, kForeignTypeFields);
const KwPickleRecordInfo kOptionalTypeInfo = RECORD_INFO(KwScriptOptionalType, kOptionalTypeFields);
const KwPickleRecordInfo kHandlerTypeInfo = RECORD_INFO(KwScriptHandlerType, kHandlerTypeFields);
const KwPickleRecordInfo kRecordTypeInfo = RECORD_INFO(KwScriptRecordType, kRecordTypeFields);

// The kind value selects the record info. Handler and foreign handler types share
// kHandlerTypeInfo, so a change to kHandlerTypeFields alters both. The -1 row ends the list, which
// means a new kind goes above it and -1 cannot serve as a kind.
const KwPickleVariantCase kTypeCases[] = {
    {kKwScriptTypeKindDefined, &kDefinedTypeInfo},
    {kKwScriptTypeKindForeign, &kForeignTypeInfo},
    {kKwScriptTypeKindOptional, &kOptionalTypeInfo},
    {kKwScriptTypeKindHandler, &kHandlerTypeInfo},
    {kKwScriptTypeKindRecord, &kRecordTypeInfo},
    {kKwScriptTypeKindForeignHandler, &kHandlerTypeInfo},
    {-1, nullptr},
};
// The offset locates the member that selects the case. The case records do not list kind among
// their own rows, so it is described here alone.
const KwPickleVariantInfo kTypeVariants = {offsetof(KwScriptType, kind), kTypeCases};

// The definition table; kind 0 has no row.

const KwPickleFieldInfo kExternalDefinitionFields[] = {
    FIELD(UIndex, KwScriptExternalDefinition, index),
    kEnd,
};
const KwPickleFieldInfo kTypeDefinitionFields[] = {
    FIELD(UIndex, KwScriptTypeDefinition, type),
    kEnd,
};
// The row holds a UIndex and not a value reference: the definition carries a number, while value
// references appear in the module's values array.
const KwPickleFieldInfo kConstantDefinitionFields[] = {
    FIELD(UIndex, KwScriptConstantDefinition, value),
    kEnd,
};
const KwPickleFieldInfo kVariableDefinitionFields[] = {
    FIELD(UIndex, KwScriptVariableDefinition, type),
    kEnd,
};
// Local types and local names are counted separately, like a handler type's parameters. The code
// is not held here: the record has two addresses, and the module carries a single bytecode run.
// The attributes row passes 0 as its enumerator count, where the other enum rows pass 11, 3 and 4.
const KwPickleFieldInfo kHandlerDefinitionFields[] = {
    FIELD(UIndex, KwScriptHandlerDefinition, type),
    ARRAY_FIELD(UIndexArray, KwScriptHandlerDefinition, local_types, local_type_count, kNoSchema),
    ARRAY_FIELD(NameRefArray, KwScriptHandlerDefinition, local_names, local_name_count, kNoSchema),
    FIELD(UIndex, KwScriptHandlerDefinition, start_address),
    FIELD(UIndex, KwScriptHandlerDefinition, finish_address),
    ENUM_FIELD(KwScriptHandlerDefinition, attributes, 0),
    kEnd,
};
const KwPickleFieldInfo kForeignHandlerDefinitionFields[] = {
    FIELD(UIndex, KwScriptForeignHandlerDefinition, type),
    FIELD(StringRef, KwScriptForeignHandlerDefinition, binding),
    kEnd,
};
const KwPickleFieldInfo kPropertyDefinitionFields[] = {
    FIELD(UIndex, KwScriptPropertyDefinition, getter),
    FIELD(UIndex, KwScriptPropertyDefinition, setter),
    kEnd,
};
const KwPickleFieldInfo kEventDefinitionFields[] = {
    FIELD(UIndex, KwScriptEventDefinition, type),
    kEnd,
};
// variable_count is an ordinary field and gives the length of no array; method_count, which does,
// appears just as the count of methods.
const KwPickleFieldInfo kSyntaxDefinitionFields[] = {
    FIELD(UIndex, KwScriptSyntaxDefinition, variable_count),
    ARRAY_FIELD(RecordArray, KwScriptSyntaxDefinition, methods, method_count, Records(&kSyntaxMethodInfo)),
    kEnd,
};
const KwPickleFieldInfo kDefinitionGroupDefinitionFields[] = {
    ARRAY_FIELD(UIndexArray, KwScriptDefinitionGroupDefinition, handlers, handler_count, kNoSchema),
    kEnd,
};

const KwPickleRecordInfo kExternalDefinitionInfo =
    RECORD_INFO(KwScriptExternalDefinition, kExternalDefinitionFields);
const KwPickleRecordInfo kTypeDefinitionInfo = RECORD_INFO(KwScriptTypeDefinition, kTypeDefinitionFields);
const KwPickleRecordInfo kConstantDefinitionInfo =
    RECORD_INFO(KwScriptConstantDefinition, kConstantDefinitionFields);
const KwPickleRecordInfo kVariableDefinitionInfo =
    RECORD_INFO(KwScriptVariableDefinition, kVariableDefinitionFields);
const KwPickleRecordInfo kHandlerDefinitionInfo =
    RECORD_INFO(KwScriptHandlerDefinition, kHandlerDefinitionFields);
const KwPickleRecordInfo kForeignHandlerDefinitionInfo =
    RECORD_INFO(KwScriptForeignHandlerDefinition, kForeignHandlerDefinitionFields);
const KwPickleRecordInfo kPropertyDefinitionInfo =
    RECORD_INFO(KwScriptPropertyDefinition, kPropertyDefinitionFields);
const KwPickleRecordInfo kEventDefinitionInfo = RECORD_INFO(KwScriptEventDefinition, kEventDefinitionFields);
const KwPickleRecordInfo kSyntaxDefinitionInfo =
    RECORD_INFO(KwScriptSyntaxDefinition, kSyntaxDefinitionFields);
const KwPickleRecordInfo kDefinitionGroupDefinitionInfo =
    RECORD_INFO(KwScriptDefinitionGroupDefinition, kDefinitionGroupDefinitionFields);

// Works like kTypeCases, but here each kind has a record info of its own. For example, the
// variable kind leads to kVariableDefinitionInfo, whose table has a single UIndex row, type. A new
// kind needs a field table, a record info and a row above the -1 end.
const KwPickleVariantCase kDefinitionCases[] = {
    {kKwScriptDefinitionKindExternal, &kExternalDefinitionInfo},
    {kKwScriptDefinitionKindType, &kTypeDefinitionInfo},
    {kKwScriptDefinitionKindConstant, &kConstantDefinitionInfo},
    {kKwScriptDefinitionKindVariable, &kVariableDefinitionInfo},
    {kKwScriptDefinitionKindHandler, &kHandlerDefinitionInfo},
    {kKwScriptDefinitionKindForeignHandler, &kForeignHandlerDefinitionInfo},
    {kKwScriptDefinitionKindProperty, &kPropertyDefinitionInfo},
    {kKwScriptDefinitionKindEvent, &kEventDefinitionInfo},
    {kKwScriptDefinitionKindSyntax, &kSyntaxDefinitionInfo},
    {kKwScriptDefinitionKindDefinitionGroup, &kDefinitionGroupDefinitionInfo},
    {-1, nullptr},
};
const KwPickleVariantInfo kDefinitionVariants = {offsetof(KwScriptDefinition, kind), kDefinitionCases};

// The module record.

const KwPickleFieldInfo kModuleFields[] = {
    ENUM_FIELD(KwScriptModule, module_kind, 4),
    FIELD(NameRef, KwScriptModule, name),
    ARRAY_FIELD(RecordArray, KwScriptModule, dependencies, dependency_count, Records(&kDependencyInfo)),
    ARRAY_FIELD(ValueRefArray, KwScriptModule, values, value_count, kNoSchema),
    ARRAY_FIELD(VariantArray, KwScriptModule, types, type_count, Variants(&kTypeVariants)),
    ARRAY_FIELD(RecordArray, KwScriptModule, exported_definitions, exported_definition_count,
                Records(&kExportedDefinitionInfo)),
    ARRAY_FIELD(RecordArray, KwScriptModule, imported_definitions, imported_definition_count,
                Records(&kImportedDefinitionInfo)),
    ARRAY_FIELD(VariantArray, KwScriptModule, definitions, definition_count, Variants(&kDefinitionVariants)),
    ARRAY_FIELD(Bytes, KwScriptModule, bytecode, bytecode_count, kNoSchema),
    ARRAY_FIELD(NameRefArray, KwScriptModule, definition_names, definition_name_count, kNoSchema),
    ARRAY_FIELD(NameRefArray, KwScriptModule, source_files, source_file_count, kNoSchema),
    ARRAY_FIELD(RecordArray, KwScriptModule, positions, position_count, Records(&kPositionInfo)),
    kEnd,
};

} // namespace

// The root of the schema. Its types and definitions are variant arrays because their elements
// differ in struct and size by kind, while bytecode is a plain run of bytes counted by
// bytecode_count. The extern matters: a const at namespace scope otherwise has internal linkage in
// C++, and other source files could not link to it.
extern "C" const KwPickleRecordInfo kKwScriptModulePickleInfo = RECORD_INFO(KwScriptModule, kModuleFields);
