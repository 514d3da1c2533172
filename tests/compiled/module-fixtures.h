// Module files made with the module builder: fixtures of the compiled-module tests and seeds of the
// module reader's fuzz target.
#pragma once

#include "compiled-images.h"
#include "compiled.h"

#include <cstdint>
#include <cstdio>
#include <functional>
#include <initializer_list>
#include <utility>
#include <vector>

using ModuleFile = std::vector<uint8_t>;
using ModuleBuild = std::function<void(KwScriptModuleBuilderRef)>;

// The bytes the writer puts on a memory stream, or nothing when it fails.
inline ModuleFile WrittenFile(const std::function<bool(KwStreamRef)>& write) {
    KwStreamRef stream;
    if (!KwMemoryOutputStreamCreate(stream))
        return {};
    bool written = write(stream);
    void* bytes;
    uindex_t count;
    // The stream is finished even after a failed write, because this is how its buffer is handed
    // over. From here the buffer belongs to this function, which frees it separately from the
    // stream.
    KwMemoryOutputStreamFinish(stream, bytes, count);
    KwValueRelease(stream);
    ModuleFile file;
    // The bytes are copied before the buffer is freed. A failed write may have left part of a
    // module in it, so that output is dropped and the caller sees an empty file, the one sign of
    // failure it gets.
    if (written)
        file.assign(static_cast<uint8_t*>(bytes), static_cast<uint8_t*>(bytes) + count);
    KwMemoryDeallocate(bytes);
    return file;
}

// The file the builder writes, or nothing when it refused what it was given.
inline ModuleFile BuildModuleFile(KwScriptModuleKind kind, const char* name,
                                  const ModuleBuild& build) {
    // The calls inside the build function do not report failures one by one. A refusal comes out
    // when the module is ended, as a false result that turns into an empty file, so a fixture with
    // a mistake in it has to be looked for by its empty result.
    KwScriptModuleBuilderRef builder;
    KwScriptBeginModule(kind, KwNAME(name), builder);
    build(builder);
    return WrittenFile([&](KwStreamRef stream) { return KwScriptEndModule(builder, stream); });
}

// The file the image writer makes of the declarations, or nothing when it refused them.
inline ModuleFile ImageFile(const KwScriptModuleImage& image) {
    return WrittenFile([&](KwStreamRef stream) { return KwScriptWriteModuleImage(image, stream); });
}

// Writes the module file for a fixture program; false (with a message) when it could not.
inline bool WriteModuleFile(const char* program, const char* path, const ModuleFile& file) {
    bool written = false;
    // An empty file stands for a failed build, so the path is not opened at all. Opening it for
    // writing would truncate whatever an earlier run had left there.
    if (!file.empty()) {
        if (FILE* out = fopen(path, "wb")) {
            written = fwrite(file.data(), 1, file.size(), out) == file.size();
            // The close comes first in the condition so that it also runs after a short write. Its
            // result counts because buffered bytes may reach the disk only then: a full write
            // followed by a failed close is still a failure.
            written = fclose(out) == 0 && written;
        }
    }
    if (!written)
        fprintf(stderr, "%s: the module was not written\n", program);
    return written;
}

// The whole of a program that writes one module file, "PROGRAM OUTPUT": 0 once it is written.
inline int WriteModuleFileMain(int argc, char** argv, const std::function<ModuleFile()>& make) {
    // The exit status is 2 for wrong usage and 1 when the library does not start or the module is
    // not written.
    if (argc != 2) {
        fprintf(stderr, "usage: %s OUTPUT\n", argv[0]);
        return 2;
    }
    if (!KwInitialize())
        return 1;
    // The module is passed as a function, not as finished bytes, because making it needs the
    // library that was initialised just above. The result is a plain byte vector, gone before the
    // library is finalized.
    bool written = WriteModuleFile(argv[0], argv[1], make());
    KwFinalize();
    return written ? 0 : 1;
}

// The type entries of the basic types a module imports from "__builtin__", and its repeat step.
struct BuiltinImports {
    // The index of the dependency itself, which is needed to import anything further from the same
    // module.
    uindex_t dependency = 0;
    uindex_t any = 0, undefined = 0, number = 0, uint = 0, string = 0;
    // Unlike the type entries above, this index goes straight into an invoke as the handler
    // operand. The two kinds of index are both plain integers, so the compiler does not catch one
    // used for the other.
    uindex_t repeat_counted = 0; // a definition
};

// Importing takes two steps: the first gives the index of a definition, the second makes a type
// entry that refers to it. Variables, fields, parameters and signatures take the type entry, so
// that is the index returned, and the definition's own index is dropped.
inline uindex_t ImportType(KwScriptModuleBuilderRef builder, uindex_t dependency, const char* name) {
    uindex_t definition, type;
    KwScriptImportDefinitionInModule(builder, dependency, kKwScriptDefinitionKindType, KwNAME(name),
                                     definition);
    KwScriptAddDefinedTypeToModule(builder, definition, type);
    return type;
}

inline BuiltinImports ImportBuiltins(KwScriptModuleBuilderRef builder) {
    BuiltinImports builtins;
    KwScriptAddDependencyToModule(builder, KwNAME("__builtin__"), builtins.dependency);
    builtins.any = ImportType(builder, builtins.dependency, "any");
    builtins.undefined = ImportType(builder, builtins.dependency, "undefined");
    builtins.number = ImportType(builder, builtins.dependency, "number");
    builtins.uint = ImportType(builder, builtins.dependency, "uint");
    builtins.string = ImportType(builder, builtins.dependency, "string");
    KwScriptImportDefinitionInModule(builder, builtins.dependency, kKwScriptDefinitionKindHandler,
                                     KwNAME("RepeatCounted"), builtins.repeat_counted);
    return builtins;
}

// A handler type of "in" parameters of the given types.
inline uindex_t HandlerType(KwScriptModuleBuilderRef builder, uindex_t return_type,
                            std::initializer_list<std::pair<const char*, uindex_t>> parameters) {
    // The builder holds the type being built between begin and end, and its index exists only
    // after the end. Calls that take the result as an argument therefore have the finished type
    // before they start on their own definition.
    KwScriptBeginHandlerTypeInModule(builder, return_type);
    for (const auto& [name, type] : parameters)
        KwScriptAddParameterToHandlerTypeInModule(builder, kKwScriptHandlerTypeParameterModeIn, type,
                                                  KwNAME(name));
    uindex_t signature;
    KwScriptEndHandlerTypeInModule(builder, signature);
    return signature;
}

// Reserves an index before the definition has a name or contents, so that other parts of the
// module can refer to it. The define or begin call that follows must be the one for the same kind.
inline uindex_t Define(KwScriptModuleBuilderRef builder, KwScriptDefinitionKind kind) {
    uindex_t index;
    KwScriptDeclareDefinitionInModule(builder, kind, index);
    return index;
}

// The caller keeps its own reference to the value and releases it if it created one. What comes
// back is the index by which bytecode, constant definitions, and list and array elements name the
// constant.
inline uindex_t Constant(KwScriptModuleBuilderRef builder, KwValueRef value) {
    uindex_t index;
    KwScriptAddConstantToModule(builder, value, index);
    return index;
}

inline uindex_t IntegerConstant(KwScriptModuleBuilderRef builder, int32_t value) {
    KwNumberRef number;
    if (!KwNumberCreateWithInteger(value, number))
        return kKwScriptNoDefinition; // refused by the builder
    uindex_t index = Constant(builder, number);
    // Only the reference created here is given up; the module goes on using the constant through
    // its index.
    KwValueRelease(number);
    return index;
}

// "com.example.counter", a library: a variable, a constant, record, alias, handler and event
// types, a counting handler that loops through the builtin repeat step, a read-only property, a
// syntax, a group and list and array constants.
inline ModuleFile CounterModuleFile() {
    return BuildModuleFile(
        kKwScriptModuleKindLibrary, "com.example.counter", [](KwScriptModuleBuilderRef builder) {
            BuiltinImports builtins = ImportBuiltins(builder);
            // This index is used three times: the variable is exported, the handler stores into
            // it, and the property below reads it.
            uindex_t total = Define(builder, kKwScriptDefinitionKindVariable);
            KwScriptDefineVariableInModule(builder, total, KwNAME("total"), builtins.number);
            KwScriptExportDefinitionInModule(builder, total);

            uindex_t zero = IntegerConstant(builder, 0);
            uindex_t start = Define(builder, kKwScriptDefinitionKindConstant);
            KwScriptDefineConstantInModule(builder, start, KwNAME("start"), zero);
            KwScriptExportDefinitionInModule(builder, start);

            // The record is first built as a type entry without a name. Defining the type then
            // binds the name to that entry, and the export makes it available to the user module,
            // which imports it by this name.
            uindex_t record, point = Define(builder, kKwScriptDefinitionKindType);
            KwScriptBeginRecordTypeInModule(builder, builtins.undefined);
            KwScriptAddFieldToRecordTypeInModule(builder, KwNAME("x"), builtins.number);
            KwScriptAddFieldToRecordTypeInModule(builder, KwNAME("y"), builtins.number);
            KwScriptEndRecordTypeInModule(builder, record);
            KwScriptDefineTypeInModule(builder, point, KwNAME("Point"), record);
            KwScriptExportDefinitionInModule(builder, point);
            uindex_t color = Define(builder, kKwScriptDefinitionKindType);
            // An alias needs no type of its own: the name is bound directly to the imported number
            // entry.
            KwScriptDefineTypeInModule(builder, color, KwNAME("Color"), builtins.number);
            KwScriptExportDefinitionInModule(builder, color);

            uindex_t changed = Define(builder, kKwScriptDefinitionKindEvent);
            KwScriptDefineEventInModule(
                builder, changed, KwNAME("changed"),
                HandlerType(builder, builtins.undefined, {{"value", builtins.number}}));
            KwScriptExportDefinitionInModule(builder, changed);

            uindex_t count_down = Define(builder, kKwScriptDefinitionKindHandler);
            // With 3 as its argument the handler gets true from the repeat step three times,
            // leaving 2, 1 and 0 in the parameter, then false at 0. The loop body changes nothing
            // else, so the handler stores 0 in the variable and returns 0.
            KwScriptBeginHandlerInModule(builder, count_down, KwNAME("countDown"),
                                         HandlerType(builder, builtins.number, {{"times", builtins.uint}}),
                                         0);
            uindex_t times, result, loop, done;
            KwScriptAddParameterToHandlerInModule(builder, times);
            KwScriptAddVariableToHandlerInModule(builder, KwNAME("result"), builtins.number, result);
            // Registers are numbered with parameters first, then variables, then temporaries, here
            // 0, 1 and 2. A temporary is not declared, so a variable added after this one would
            // take the same number, and this sum would have to start from the last variable.
            uindex_t more = result + 1; // a temporary
            // Both labels are made before any code, since the conditional jump names the end of
            // the loop before that place is reached.
            KwScriptNewLabelInModule(builder, loop);
            KwScriptNewLabelInModule(builder, done);
            KwScriptEmitPositionInModule(builder, KwNAME("counter.kw"), 1);
            // The operands are a list of variable length, so every emit call has to close with the
            // end marker.
            KwScriptEmitBytecodeInModule(builder, kKwScriptBytecodeOpAssignConstant, result, zero,
                                         kKwScriptEndOfOperands);
            // The label stands after the assignment, so the jump back repeats the step without
            // setting the result again.
            KwScriptPlaceLabelInModule(builder, loop);
            KwScriptEmitPositionInModule(builder, KwNAME("counter.kw"), 2);
            // The operands are the handler, the register for its result, then its arguments. The
            // step also writes the lowered count back into the argument's register, which is what
            // brings the loop to an end.
            KwScriptEmitBytecodeInModule(builder, kKwScriptBytecodeOpInvoke, builtins.repeat_counted, more,
                                         times, kKwScriptEndOfOperands);
            KwScriptEmitBytecodeInModule(builder, kKwScriptBytecodeOpJumpIfFalse, more, done,
                                         kKwScriptEndOfOperands);
            KwScriptEmitPositionInModule(builder, KwNAME("counter.kw"), 3);
            KwScriptEmitBytecodeInModule(builder, kKwScriptBytecodeOpJump, loop, kKwScriptEndOfOperands);
            KwScriptPlaceLabelInModule(builder, done);
            KwScriptEmitPositionInModule(builder, KwNAME("counter.kw"), 4);
            // The register comes first and the variable's definition second, the same order as in
            // a fetch. This runs once, after the loop has been left.
            KwScriptEmitBytecodeInModule(builder, kKwScriptBytecodeOpStore, result, total,
                                         kKwScriptEndOfOperands);
            KwScriptEmitBytecodeInModule(builder, kKwScriptBytecodeOpReturn, result, kKwScriptEndOfOperands);
            KwScriptEndHandlerInModule(builder);
            KwScriptExportDefinitionInModule(builder, count_down);

            uindex_t property = Define(builder, kKwScriptDefinitionKindProperty);
            // The getter is the variable itself, not a handler, and giving no definition for the
            // setter makes the property read-only.
            KwScriptDefinePropertyInModule(builder, property, KwNAME("count"), total, kKwScriptNoDefinition);
            KwScriptExportDefinitionInModule(builder, property);

            uindex_t syntax = Define(builder, kKwScriptDefinitionKindSyntax), group;
            KwScriptBeginSyntaxInModule(builder, syntax, KwNAME("CountDownSyntax"));
            KwScriptBeginSyntaxMethodInModule(builder, count_down);
            KwScriptAddFirstFormArgumentToSyntaxMethodInModule(builder, 0);
            KwScriptAddConstantArgumentToSyntaxMethodInModule(builder, kKwEmptyString);
            KwScriptEndSyntaxInModule(builder);
            KwScriptBeginDefinitionGroupInModule(builder);
            KwScriptAddDefinitionToGroupInModule(builder, count_down);
            KwScriptEndDefinitionGroupInModule(builder, group);

            // List and array elements are given as constant indices, so the key has to be added
            // before either is begun, and the list ended before the array can hold it. The result
            // is a list of 0 and "key", and an array that maps "key" to that list.
            uindex_t key = Constant(builder, KwSTR("key")), list, array;
            KwScriptBeginListConstantInModule(builder);
            KwScriptAddElementToListConstantInModule(builder, zero);
            KwScriptAddElementToListConstantInModule(builder, key);
            KwScriptEndListConstantInModule(builder, list);
            KwScriptBeginArrayConstantInModule(builder);
            KwScriptAddElementToArrayConstantInModule(builder, key, list);
            KwScriptEndArrayConstantInModule(builder, array);
        });
}

// "com.example.user": uses the counter's record type, variable and handler.
inline ModuleFile UserModuleFile() {
    return BuildModuleFile(
        kKwScriptModuleKindModule, "com.example.user", [](KwScriptModuleBuilderRef builder) {
            BuiltinImports builtins = ImportBuiltins(builder);
            uindex_t counter, count_down, total, three = IntegerConstant(builder, 3);
            // The three imports below go by name and kind, and match what the counter module
            // exports. Renaming one of them there means changing it here too.
            KwScriptAddDependencyToModule(builder, KwNAME("com.example.counter"), counter);
            uindex_t point = ImportType(builder, counter, "Point");
            KwScriptImportDefinitionInModule(builder, counter, kKwScriptDefinitionKindHandler,
                                             KwNAME("countDown"), count_down);
            KwScriptImportDefinitionInModule(builder, counter, kKwScriptDefinitionKindVariable,
                                             KwNAME("total"), total);
            uindex_t origin = Define(builder, kKwScriptDefinitionKindVariable);
            // The variable's type is a record defined in another module, so this module depends on
            // the counter for a type as well as for code.
            KwScriptDefineVariableInModule(builder, origin, KwNAME("origin"), point);
            uindex_t run = Define(builder, kKwScriptDefinitionKindHandler);
            KwScriptBeginHandlerInModule(builder, run, KwNAME("run"),
                                         HandlerType(builder, builtins.number, {}), 0);
            KwScriptEmitPositionInModule(builder, KwNAME("user.kw"), 7);
            // The handler has no parameters or variables, so registers 0 and 1 are both
            // temporaries: 0 holds the argument 3, and 1 receives the result.
            KwScriptEmitBytecodeInModule(builder, kKwScriptBytecodeOpAssignConstant, 0, three,
                                         kKwScriptEndOfOperands);
            KwScriptEmitBytecodeInModule(builder, kKwScriptBytecodeOpInvoke, count_down, 1, 0,
                                         kKwScriptEndOfOperands);
            // The fetch overwrites the invoke's result with the imported variable, so the handler
            // returns what the call stored there, not what it returned. It has to follow the
            // invoke to see that value, which is 0 after counting down from 3.
            KwScriptEmitBytecodeInModule(builder, kKwScriptBytecodeOpFetch, 1, total, kKwScriptEndOfOperands);
            KwScriptEmitBytecodeInModule(builder, kKwScriptBytecodeOpReturn, 1, kKwScriptEndOfOperands);
            KwScriptEndHandlerInModule(builder);
            KwScriptExportDefinitionInModule(builder, run);
        });
}

// "com.example.widget": a widget module with one variable.
inline ModuleFile WidgetModuleFile() {
    return BuildModuleFile(
        kKwScriptModuleKindWidget, "com.example.widget", [](KwScriptModuleBuilderRef builder) {
            BuiltinImports builtins = ImportBuiltins(builder);
            uindex_t label = Define(builder, kKwScriptDefinitionKindVariable);
            // The variable is not exported, and the module has no handlers, so this is about the
            // smallest file here that still has a dependency and a definition.
            KwScriptDefineVariableInModule(builder, label, KwNAME("label"), builtins.string);
        });
}
