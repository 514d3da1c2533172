// Pickles: the schema-driven binary encoding of plain records, and the schemas of compiled modules.
#pragma once

#include "foundation-types.h"

#include <cstddef>

// What a schema row says a member is. A row of kind 0 ends a field table; rows of kinds outside
// 1-14 are skipped by reading, writing and releasing alike.
enum KwPickleFieldKind : uint32_t {
    kKwPickleFieldKindNone = 0,
    kKwPickleFieldKindByte = 1,              // uint8_t
    kKwPickleFieldKindUIndex = 2,            // uint32_t
    kKwPickleFieldKindEnum = 3,              // uint32_t, not range checked
    kKwPickleFieldKindValueRef = 4,          // KwValueRef (owned)
    kKwPickleFieldKindStringRef = 5,         // KwStringRef (owned)
    kKwPickleFieldKindNameRef = 6,           // KwNameRef (owned)
    kKwPickleFieldKindTypeInfoRef = 7,       // KwTypeInfoRef (owned)
    kKwPickleFieldKindBytes = 8,             // uint8_t* + uint32_t count
    kKwPickleFieldKindUIndexArray = 9,       // uint32_t* + count
    kKwPickleFieldKindValueRefArray = 10,    // KwValueRef* + count
    kKwPickleFieldKindNameRefArray = 11,     // KwNameRef* + count
    kKwPickleFieldKindTypeInfoRefArray = 12, // KwTypeInfoRef* + count
    kKwPickleFieldKindRecordArray = 13,      // contiguous records of the sub-schema + count
    kKwPickleFieldKindVariantArray = 14,     // pointers to separately allocated variants + count
};

// The tag byte written before every value and type info.
enum KwPickleValueTag : uint8_t {
    kKwPickleValueTagNull = 0,
    kKwPickleValueTagTrue = 1,
    kKwPickleValueTagFalse = 2,
    kKwPickleValueTagIntegerZero = 3,
    kKwPickleValueTagIntegerOne = 4,
    kKwPickleValueTagIntegerMinusOne = 5,
    kKwPickleValueTagIntegerPositive = 6,
    kKwPickleValueTagIntegerNegative = 7,
    kKwPickleValueTagRealZero = 8,
    kKwPickleValueTagRealOne = 9,
    kKwPickleValueTagRealMinusOne = 10,
    kKwPickleValueTagReal = 11,
    kKwPickleValueTagName = 12,
    kKwPickleValueTagString = 13,
    kKwPickleValueTagData = 14,
    kKwPickleValueTagArray = 15,
    kKwPickleValueTagProperList = 16,
    kKwPickleValueTagAliasTypeInfo = 17,
    kKwPickleValueTagNamedTypeInfo = 18,
    kKwPickleValueTagOptionalTypeInfo = 19,
    kKwPickleValueTagAnyTypeInfo = 20,
    kKwPickleValueTagNullTypeInfo = 21,
    kKwPickleValueTagBooleanTypeInfo = 22,
    kKwPickleValueTagNumberTypeInfo = 23,
    kKwPickleValueTagNameTypeInfo = 24,
    kKwPickleValueTagStringTypeInfo = 25,
    kKwPickleValueTagDataTypeInfo = 26,
    kKwPickleValueTagArrayTypeInfo = 27,
    kKwPickleValueTagProperListTypeInfo = 28,
    kKwPickleValueTagRecordTypeInfo = 29,
    kKwPickleValueTagHandlerTypeInfo = 30,
    kKwPickleValueTagErrorTypeInfo = 31,
};

struct KwPickleRecordInfo;
struct KwPickleVariantInfo;

// The fifth word of a schema row: a sub-schema for record and variant arrays, the number of
// enumerators for an enumeration (a label, never checked), else nothing.
union KwPickleFieldSchema {
    const void* none;
    const KwPickleRecordInfo* record;
    const KwPickleVariantInfo* variant;
    uintptr_t enumerator_count;
};

// One row per serialised member, in wire order. Offsets come from offsetof.
struct KwPickleFieldInfo {
    KwPickleFieldKind kind;
    const char* name;   // a label only; never written
    size_t offset;      // the member's storage
    size_t count_offset; // the member's uint32_t element count (array kinds only)
    KwPickleFieldSchema schema;
};

struct KwPickleRecordInfo {
    size_t size;
    const KwPickleFieldInfo* fields;
};

// Rows end with kind -1.
struct KwPickleVariantCase {
    int32_t kind;
    const KwPickleRecordInfo* record_info;
};

struct KwPickleVariantInfo {
    size_t kind_offset; // the uint32_t kind member inside each variant record
    const KwPickleVariantCase* cases;
};

extern "C" {

// Fills a zero-filled record. Malformed or short input fails, with nothing pending unless a
// value constructor or the allocator left an error; the record then holds no allocated member.
bool KwPickleRead(KwStreamRef stream, const KwPickleRecordInfo* info, void* record);
// Stops at the first failure; the stream keeps what was written before it.
bool KwPickleWrite(KwStreamRef stream, const KwPickleRecordInfo* info, const void* record);
// Releases and frees every member reading allocated and clears it; the record itself stays.
void KwPickleRelease(const KwPickleRecordInfo* info, void* record);
}

// The compiled-language module record and the records it contains, as pickled in module files
// (four header bytes, then the module record). Members the schemas omit are run-time state that
// reading leaves zero. Every type and definition record begins with its common part, whose kind
// says which record it is.

enum KwScriptTypeKind : uint32_t {
    kKwScriptTypeKindDefined = 0,
    kKwScriptTypeKindForeign = 1,
    kKwScriptTypeKindOptional = 2,
    kKwScriptTypeKindHandler = 3,
    kKwScriptTypeKindRecord = 4,
    kKwScriptTypeKindForeignHandler = 5,
};

enum KwScriptDefinitionKind : uint32_t {
    kKwScriptDefinitionKindNone = 0,
    kKwScriptDefinitionKindExternal = 1,
    kKwScriptDefinitionKindType = 2,
    kKwScriptDefinitionKindConstant = 3,
    kKwScriptDefinitionKindVariable = 4,
    kKwScriptDefinitionKindHandler = 5,
    kKwScriptDefinitionKindForeignHandler = 6,
    kKwScriptDefinitionKindProperty = 7,
    kKwScriptDefinitionKindEvent = 8,
    kKwScriptDefinitionKindSyntax = 9,
    kKwScriptDefinitionKindDefinitionGroup = 10,
};

enum KwScriptHandlerTypeParameterMode : uint32_t {
    kKwScriptHandlerTypeParameterModeIn = 0,
    kKwScriptHandlerTypeParameterModeOut = 1,
    kKwScriptHandlerTypeParameterModeInOut = 2,
};

struct KwScriptDependency {
    KwNameRef name;
    uint32_t version;
};

struct KwScriptExportedDefinition {
    KwNameRef name;
    uint32_t index;
};

struct KwScriptImportedDefinition {
    uint32_t module;
    KwScriptDefinitionKind kind;
    KwNameRef name;
};

struct KwScriptPosition {
    uint32_t address;
    uint32_t file;
    uint32_t line;
};

struct KwScriptHandlerTypeParameter {
    KwScriptHandlerTypeParameterMode mode;
    uint32_t type;
};

struct KwScriptRecordTypeField {
    KwNameRef name;
    uint32_t type;
};

struct KwScriptSyntaxMethod {
    uint32_t handler;
    uint32_t* arguments;
    uint32_t argument_count;
};

struct KwScriptType {
    KwScriptTypeKind kind;
    KwTypeInfoRef typeinfo; // resolved at run time
};

struct KwScriptDefinedType {
    KwScriptType base;
    uint32_t index;
};

struct KwScriptForeignType {
    KwScriptType base;
    KwStringRef binding;
};

struct KwScriptOptionalType {
    KwScriptType base;
    uint32_t type;
};

// Also the layout of foreign handler types.
struct KwScriptHandlerType {
    KwScriptType base;
    KwScriptHandlerTypeParameter* parameters;
    uint32_t parameter_count;
    uint32_t return_type;
    KwNameRef* parameter_names;
    uint32_t parameter_name_count;
};

struct KwScriptRecordType {
    KwScriptType base;
    uint32_t base_type;
    KwScriptRecordTypeField* fields;
    uint32_t field_count;
};

struct KwScriptDefinition {
    KwScriptDefinitionKind kind;
};

struct KwScriptExternalDefinition {
    KwScriptDefinition base;
    uint32_t index;
};

struct KwScriptTypeDefinition {
    KwScriptDefinition base;
    uint32_t type;
};

struct KwScriptConstantDefinition {
    KwScriptDefinition base;
    uint32_t value;
};

struct KwScriptVariableDefinition {
    KwScriptDefinition base;
    uint32_t type;
    uint32_t slot_index; // run time
};

struct KwScriptHandlerDefinition {
    KwScriptDefinition base;
    uint32_t type;
    uint32_t* local_types;
    uint32_t local_type_count;
    KwNameRef* local_names;
    uint32_t local_name_count;
    uint32_t start_address;
    uint32_t finish_address;
    uint32_t attributes;
    uint32_t slot_count;      // run time
    KwTypeInfoRef signature;  // run time: its resolved handler type, lent
    uint32_t parameter_count; // run time
    bool has_outputs;         // run time: a parameter is out or inout
    struct KwScriptPreparedHandler* prepared; // run time: the virtual machine's, once a frame was made
};

struct KwScriptForeignHandlerDefinition {
    KwScriptDefinition base;
    uint32_t type;
    KwStringRef binding;
    void* function;                 // run time: the bound native function
    struct KwScriptForeignCall* call; // run time: the virtual machine's prepared call
};

struct KwScriptPropertyDefinition {
    KwScriptDefinition base;
    uint32_t getter;
    uint32_t setter;
};

struct KwScriptEventDefinition {
    KwScriptDefinition base;
    uint32_t type;
};

struct KwScriptSyntaxDefinition {
    KwScriptDefinition base;
    uint32_t variable_count;
    KwScriptSyntaxMethod* methods;
    uint32_t method_count;
};

struct KwScriptDefinitionGroupDefinition {
    KwScriptDefinition base;
    uint32_t* handlers;
    uint32_t handler_count;
};

struct KwScriptModule {
    void* object_header[2]; // the virtual machine's object header, not pickled
    uint32_t module_kind;
    KwNameRef name;
    KwScriptDependency* dependencies;
    uint32_t dependency_count;
    KwValueRef* values;
    uint32_t value_count;
    KwScriptType** types;
    uint32_t type_count;
    KwScriptExportedDefinition* exported_definitions;
    uint32_t exported_definition_count;
    KwScriptImportedDefinition* imported_definitions;
    uint32_t imported_definition_count;
    KwScriptDefinition** definitions;
    uint32_t definition_count;
    uint8_t* bytecode;
    uint32_t bytecode_count;
    KwNameRef* definition_names;
    uint32_t definition_name_count;
    KwNameRef* source_files;
    uint32_t source_file_count;
    KwScriptPosition* positions;
    uint32_t position_count;
    void* runtime_state; // not pickled
    KwScriptModule* next_module; // not pickled
};

extern "C" {
// The schema of a module file's body.
extern const KwPickleRecordInfo kKwScriptModulePickleInfo;
}
