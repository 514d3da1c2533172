// The module builder: assembles a module record through a sequence of calls and writes it as a
// module file.
#pragma once

#include "compiled-bytecode.h"
#include "compiled-module.h"

// A builder checks each call as it comes. The first bad call makes it invalid: every later call
// does nothing (index results are 0) and ending the module writes nothing. Indices are 0-based:
// definitions, types, constants (the pool), dependencies; labels count from 1. Where a definition
// may be absent (a property's getter or setter), kKwScriptNoDefinition stands for none.
typedef struct __KwScriptModuleBuilder* KwScriptModuleBuilderRef;

constexpr uindex_t kKwScriptNoDefinition = 0xFFFFFFFFu;
// Ends the operand list of KwScriptEmitBytecodeInModule.
constexpr uindex_t kKwScriptEndOfOperands = 0xFFFFFFFFu;

extern "C" {

// Module. Ending frees the builder in every case; true only when the module was written, which
// needs every declared definition defined and no handler, type, group, syntax or constant open.
void KwScriptBeginModule(KwScriptModuleKind kind, KwNameRef name, KwScriptModuleBuilderRef& r_builder);
bool KwScriptEndModule(KwScriptModuleBuilderRef builder, KwStreamRef stream);
// A dependency of the same name (caseless) is reused.
void KwScriptAddDependencyToModule(KwScriptModuleBuilderRef builder, KwNameRef name, uindex_t& r_index);
// The source file and line of the instructions emitted from now on.
void KwScriptEmitPositionInModule(KwScriptModuleBuilderRef builder, KwNameRef file, uindex_t line);

// Definitions. A declared definition is defined once, by one of the calls below or by beginning a
// handler or syntax with its index; until then it counts as the kind it was declared with.
void KwScriptDeclareDefinitionInModule(KwScriptModuleBuilderRef builder, KwScriptDefinitionKind kind,
                                       uindex_t& r_index);
// An external definition for the import, reused for an identical import.
void KwScriptImportDefinitionInModule(KwScriptModuleBuilderRef builder, uindex_t dependency,
                                      KwScriptDefinitionKind kind, KwNameRef name, uindex_t& r_index);
void KwScriptDefineTypeInModule(KwScriptModuleBuilderRef builder, uindex_t index, KwNameRef name,
                                uindex_t type);
void KwScriptDefineConstantInModule(KwScriptModuleBuilderRef builder, uindex_t index, KwNameRef name,
                                    uindex_t constant);
void KwScriptDefineVariableInModule(KwScriptModuleBuilderRef builder, uindex_t index, KwNameRef name,
                                    uindex_t type);
void KwScriptDefineForeignHandlerInModule(KwScriptModuleBuilderRef builder, uindex_t index, KwNameRef name,
                                          uindex_t type, KwStringRef binding);
void KwScriptDefinePropertyInModule(KwScriptModuleBuilderRef builder, uindex_t index, KwNameRef name,
                                    uindex_t getter, uindex_t setter);
void KwScriptDefineEventInModule(KwScriptModuleBuilderRef builder, uindex_t index, KwNameRef name,
                                 uindex_t type);
// Exports a defined definition under its name; a type definition also gets a defined type entry.
void KwScriptExportDefinitionInModule(KwScriptModuleBuilderRef builder, uindex_t index);
// A polymorphic handler group; an identical member list reuses its group.
void KwScriptBeginDefinitionGroupInModule(KwScriptModuleBuilderRef builder);
void KwScriptAddDefinitionToGroupInModule(KwScriptModuleBuilderRef builder, uindex_t index);
void KwScriptEndDefinitionGroupInModule(KwScriptModuleBuilderRef builder, uindex_t& r_index);

// Types. Each reuses an identical entry: handler types ignore parameter names (the first entry's
// stay), record types compare field names caselessly.
void KwScriptAddDefinedTypeToModule(KwScriptModuleBuilderRef builder, uindex_t definition, uindex_t& r_type);
void KwScriptAddForeignTypeToModule(KwScriptModuleBuilderRef builder, KwStringRef binding, uindex_t& r_type);
void KwScriptAddOptionalTypeToModule(KwScriptModuleBuilderRef builder, uindex_t type, uindex_t& r_type);
void KwScriptBeginHandlerTypeInModule(KwScriptModuleBuilderRef builder, uindex_t return_type);
void KwScriptBeginForeignHandlerTypeInModule(KwScriptModuleBuilderRef builder, uindex_t return_type);
void KwScriptAddParameterToHandlerTypeInModule(KwScriptModuleBuilderRef builder,
                                               KwScriptHandlerTypeParameterMode mode, uindex_t type,
                                               KwNameRef name);
void KwScriptEndHandlerTypeInModule(KwScriptModuleBuilderRef builder, uindex_t& r_type);
void KwScriptBeginRecordTypeInModule(KwScriptModuleBuilderRef builder, uindex_t base_type);
void KwScriptAddFieldToRecordTypeInModule(KwScriptModuleBuilderRef builder, KwNameRef name, uindex_t type);
void KwScriptEndRecordTypeInModule(KwScriptModuleBuilderRef builder, uindex_t& r_type);

// Constants of the pool; an equal value is reused. List elements and array keys and values are
// pool indices; an array key must be a string or a name.
void KwScriptAddConstantToModule(KwScriptModuleBuilderRef builder, KwValueRef value, uindex_t& r_index);
void KwScriptBeginListConstantInModule(KwScriptModuleBuilderRef builder);
void KwScriptAddElementToListConstantInModule(KwScriptModuleBuilderRef builder, uindex_t constant);
void KwScriptEndListConstantInModule(KwScriptModuleBuilderRef builder, uindex_t& r_index);
void KwScriptBeginArrayConstantInModule(KwScriptModuleBuilderRef builder);
void KwScriptAddElementToArrayConstantInModule(KwScriptModuleBuilderRef builder, uindex_t key,
                                               uindex_t value);
void KwScriptEndArrayConstantInModule(KwScriptModuleBuilderRef builder, uindex_t& r_index);

// Handlers. Parameters take registers 0, 1... in order, before any local; then locals take theirs.
void KwScriptBeginHandlerInModule(KwScriptModuleBuilderRef builder, uindex_t index, KwNameRef name,
                                  uindex_t type, uint32_t attributes);
void KwScriptEndHandlerInModule(KwScriptModuleBuilderRef builder);
void KwScriptAddParameterToHandlerInModule(KwScriptModuleBuilderRef builder, uindex_t& r_register);
void KwScriptAddVariableToHandlerInModule(KwScriptModuleBuilderRef builder, KwNameRef name, uindex_t type,
                                          uindex_t& r_register);
// A label, placed later before the next instruction emitted; jumps name it by its number.
void KwScriptNewLabelInModule(KwScriptModuleBuilderRef builder, uindex_t& r_label);
void KwScriptPlaceLabelInModule(KwScriptModuleBuilderRef builder, uindex_t label);
// The opcode is a KwScriptBytecodeOp, the operands in signature order (registers are not checked;
// one with the top bit set keeps its low 14 bits). The variadic form ends its operands with
// kKwScriptEndOfOperands.
void KwScriptEmitBytecodeInModule(KwScriptModuleBuilderRef builder, uint32_t op, ...);
void KwScriptEmitBytecodeWithOperandsInModule(KwScriptModuleBuilderRef builder, uint32_t op,
                                              const uindex_t* operands, uindex_t count);

// Syntax definitions: metadata for compilers, never run. Method arguments go to the last method.
void KwScriptBeginSyntaxInModule(KwScriptModuleBuilderRef builder, uindex_t index, KwNameRef name);
void KwScriptEndSyntaxInModule(KwScriptModuleBuilderRef builder);
void KwScriptBeginSyntaxMethodInModule(KwScriptModuleBuilderRef builder, uindex_t handler);
void KwScriptAddArgumentToSyntaxMethodInModule(KwScriptModuleBuilderRef builder, uint32_t value); // as is
void KwScriptAddFirstFormArgumentToSyntaxMethodInModule(KwScriptModuleBuilderRef builder, uint32_t a);
void KwScriptAddSecondFormArgumentToSyntaxMethodInModule(KwScriptModuleBuilderRef builder, uint32_t a);
void KwScriptAddThirdFormArgumentToSyntaxMethodInModule(KwScriptModuleBuilderRef builder, uint32_t a,
                                                        uint32_t b);
void KwScriptAddConstantArgumentToSyntaxMethodInModule(KwScriptModuleBuilderRef builder, KwValueRef value);
}
