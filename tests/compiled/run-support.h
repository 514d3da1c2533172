// What the tests of running code share: modules of handlers made with the builder, loaded, made
// usable and instantiated, and what a call gave back, its result or its error with its keys.
#pragma once

#include "compiled-test-support.h"

#include <functional>
#include <initializer_list>
#include <map>
#include <string>
#include <utility>
#include <vector>

// The type entries of the basic types, imported from "__builtin__".
struct RunTypes {
    // Each field is an index into the type table of the module being built, so a set is good only
    // for the builder that it was made with.
    uindex_t any, undefined, boolean, number, string, data, array, list;
    // The underscores keep these apart from the C++ keywords bool, int and double.
    uindex_t bool_, int_, uint_, double_, pointer;
    uindex_t optional_number, optional_any;
};

// Call this before building signatures or variables, which take these indices as their types.
inline RunTypes ImportRunTypes(KwScriptModuleBuilderRef builder) {
    uindex_t builtin;
    KwScriptAddDependencyToModule(builder, KwNAME("__builtin__"), builtin);
    RunTypes types;
    types.any = ImportType(builder, builtin, "any");
    types.undefined = ImportType(builder, builtin, "undefined");
    types.boolean = ImportType(builder, builtin, "boolean");
    types.number = ImportType(builder, builtin, "number");
    types.string = ImportType(builder, builtin, "string");
    types.data = ImportType(builder, builtin, "data");
    types.array = ImportType(builder, builtin, "array");
    types.list = ImportType(builder, builtin, "list");
    types.bool_ = ImportType(builder, builtin, "bool");
    types.int_ = ImportType(builder, builtin, "int");
    types.uint_ = ImportType(builder, builtin, "uint");
    types.double_ = ImportType(builder, builtin, "double");
    types.pointer = ImportType(builder, builtin, "pointer");
    // Optional types are not imported but built in this module from an entry it already has, so
    // number and any must be imported first.
    KwScriptAddOptionalTypeToModule(builder, types.number, types.optional_number);
    KwScriptAddOptionalTypeToModule(builder, types.any, types.optional_any);
    return types;
}

// One parameter as written in a call of Signature, for example {kIn, "count", types.number}. The
// name comes before the type here, while the builder takes the type first.
struct RunParameter {
    KwScriptHandlerTypeParameterMode mode;
    const char* name;
    uindex_t type;
};

constexpr KwScriptHandlerTypeParameterMode kIn = kKwScriptHandlerTypeParameterModeIn;
constexpr KwScriptHandlerTypeParameterMode kOut = kKwScriptHandlerTypeParameterModeOut;
constexpr KwScriptHandlerTypeParameterMode kInOut = kKwScriptHandlerTypeParameterModeInOut;

// Builds a handler type and returns its index in the type table, which is what the Define
// functions below take as signature. The return type and the parameter types must already have
// entries. Parameters are added in the order listed, between the begin and the end call.
inline uindex_t Signature(KwScriptModuleBuilderRef builder, uindex_t return_type,
                          std::initializer_list<RunParameter> parameters, bool foreign = false) {
    // Foreign handler types differ only in how they begin; the parameters and the end are the same
    // for both.
    if (foreign)
        KwScriptBeginForeignHandlerTypeInModule(builder, return_type);
    else
        KwScriptBeginHandlerTypeInModule(builder, return_type);
    for (const RunParameter& parameter : parameters)
        KwScriptAddParameterToHandlerTypeInModule(builder, parameter.mode, parameter.type, KwNAME(parameter.name));
    uindex_t signature;
    KwScriptEndHandlerTypeInModule(builder, signature);
    return signature;
}

// Copies the operands into a vector to pass them as a pointer and a count. An empty list gives a
// count of 0.
inline void Emit(KwScriptModuleBuilderRef builder, KwScriptBytecodeOp op, std::initializer_list<uindex_t> operands) {
    std::vector<uindex_t> list(operands);
    KwScriptEmitBytecodeWithOperandsInModule(builder, op, list.data(), uindex_t(list.size()));
}

// Defines the declared (or a new) handler, takes its parameters' registers and emits its body.
using HandlerBody = std::function<void(KwScriptModuleBuilderRef)>;
// Pass a definition made earlier with Define when another body has to refer to this handler before
// it is defined; without one a new definition is made. The caller keeps parameter_count in step
// with the signature, as the two are not compared here.
inline uindex_t DefineHandler(KwScriptModuleBuilderRef builder, const char* name, uindex_t signature,
                              uint32_t parameter_count, const HandlerBody& body,
                              uindex_t definition = kKwScriptNoDefinition) {
    if (definition == kKwScriptNoDefinition)
        definition = Define(builder, kKwScriptDefinitionKindHandler);
    KwScriptBeginHandlerInModule(builder, definition, KwNAME(name), signature, 0);
    for (uint32_t i = 0; i < parameter_count; i++) {
        // The register handed back is dropped, so a body has to know its parameters' registers
        // from their order.
        uindex_t parameter;
        KwScriptAddParameterToHandlerInModule(builder, parameter);
    }
    // Runs between the begin and the end call, so whatever it emits belongs to this handler.
    body(builder);
    KwScriptEndHandlerInModule(builder);
    // Exported so that Call can find the handler by its name.
    KwScriptExportDefinitionInModule(builder, definition);
    return definition;
}

// A foreign handler has no body: the binding string says what it is bound to, and the definition
// is complete in one call.
inline uindex_t DefineForeignHandler(KwScriptModuleBuilderRef builder, const char* name, uindex_t signature,
                                     const char* binding) {
    uindex_t definition = Define(builder, kKwScriptDefinitionKindForeignHandler);
    KwScriptDefineForeignHandlerInModule(builder, definition, KwNAME(name), signature, KwSTR(binding));
    KwScriptExportDefinitionInModule(builder, definition);
    return definition;
}

// The type is an index into the module's type table, such as a field of RunTypes.
inline uindex_t DefineVariable(KwScriptModuleBuilderRef builder, const char* name, uindex_t type) {
    uindex_t definition = Define(builder, kKwScriptDefinitionKindVariable);
    KwScriptDefineVariableInModule(builder, definition, KwNAME(name), type);
    KwScriptExportDefinitionInModule(builder, definition);
    return definition;
}

// A module loaded, made usable and instantiated; released when the test ends.
struct RunningModule {
    // Declared before the instance and destroyed after the destructor's body, so the module
    // outlives the instance made from it.
    LoadedModule loaded;
    KwScriptInstanceRef instance = nullptr;

    // Uses EXPECT throughout because GoogleTest's fatal assertions can't be used in a constructor.
    // A failure is recorded, the instance stays null and the test goes on, so a test that needs
    // the instance has to check it.
    explicit RunningModule(const ModuleFile& file) : loaded(file) {
        EXPECT_NE(loaded.module, nullptr) << loaded.error;
        if (loaded.module == nullptr)
            return;
        std::string usable = UsabilityOf(loaded.module);
        EXPECT_EQ(usable, "usable");
        // A module that isn't usable can't be instantiated, and trying would only add a second
        // failure to the first.
        if (usable == "usable") {
            EXPECT_TRUE(KwScriptCreateInstanceOfModule(loaded.module, instance));
        }
    }
    // A copy would release the same instance a second time.
    RunningModule(const RunningModule&) = delete;
    RunningModule& operator=(const RunningModule&) = delete;
    ~RunningModule() { KwScriptReleaseInstance(instance); }
    KwScriptModuleRef module() const { return loaded.module; }
};

// Arguments of a call: references of the values given (null stays null), released when the test
// ends; the call may replace them.
struct Arguments {
    // The call gets a pointer to these elements and may put other references in their place, which
    // is how a test reads out and inout parameters afterwards.
    std::vector<KwValueRef> values;
    Arguments(std::initializer_list<KwValueRef> lent) {
        // Takes a reference of its own for each value, so the caller keeps and still has to
        // release the one it lent.
        for (KwValueRef value : lent)
            values.push_back(value != nullptr ? KwValueRetain(value) : nullptr);
    }
    Arguments(const Arguments&) = delete;
    Arguments& operator=(const Arguments&) = delete;
    ~Arguments() {
        // Releases what the elements hold now, which after a call may be the values that the
        // handler put there.
        for (KwValueRef value : values)
            KwValueRelease(value);
    }
};

// A value's text: strings and names as they are, other values as described.
inline std::string TextOf(KwValueRef value) {
    if (value == nullptr)
        return "<none>";
    // The type code is checked before each cast, as the cast itself checks nothing.
    if (KwValueGetTypeCode(value) == kKwValueTypeCodeString)
        return test_values::Text(static_cast<KwStringRef>(value));
    if (KwValueGetTypeCode(value) == kKwValueTypeCodeName)
        return test_values::Text(KwNameGetString(static_cast<KwNameRef>(value)));
    return test_values::Describe(value);
}

// What a call gave: its result, or the error that it left pending.
struct Outcome {
    // Tells which fields are filled: result when true, the error fields when false.
    bool ok = false;
    std::string result;     // the result's text
    std::string error;      // the error type's name after "orvane.lang."
    std::string message;
    // Sorted by key, so the text that Summary makes doesn't depend on the order of the error's
    // info.
    std::map<std::string, std::string> keys;
    std::vector<std::pair<std::string, uindex_t>> unwind; // source file and line, innermost first
};

// Takes the pending error, leaving none for the next call, and copies all that a test may compare
// into strings.
inline Outcome CaughtOutcome() {
    Outcome outcome;
    KwErrorRef error;
    // A call that failed without raising an error still gets a text that a test can see, and ok
    // stays false.
    if (!KwErrorCatch(error)) {
        outcome.error = "<nothing pending>";
        return outcome;
    }
    KwTypeInfoRef type = KwValueGetTypeInfo(error);
    std::string name = KwTypeInfoIsNamed(type) ? TextOf(KwNamedTypeInfoGetName(type)) : "<unnamed>";
    // The prefix is 12 characters long, so "orvane.lang.SomeError" becomes "SomeError". A name
    // that doesn't start with it is kept whole.
    outcome.error = name.rfind("orvane.lang.", 0) == 0 ? name.substr(12) : name;
    outcome.message = test_values::Text(KwErrorGetMessage(error));
    // An error without info leaves the keys empty.
    if (KwArrayRef info = KwErrorGetInfo(error)) {
        uindex_t iterator = 0;
        KwNameRef key;
        KwValueRef value;
        while (KwArrayIterate(info, iterator, key, value))
            outcome.keys[TextOf(key)] = TextOf(value);
    }
    for (uindex_t level = 0; level < KwErrorGetDepth(error); level++)
        outcome.unwind.emplace_back(TextOf(KwErrorGetTargetAtLevel(error, level)), KwErrorGetRowAtLevel(error, level));
    // Released last, because the type, the info and the unwind levels above are all read from the
    // error.
    KwValueRelease(error);
    return outcome;
}

// Takes the result reference, or the pending error.
inline Outcome OutcomeOf(bool ok, KwValueRef result) {
    if (!ok)
        return CaughtOutcome();
    Outcome outcome;
    outcome.ok = true;
    outcome.result = TextOf(result);
    KwValueRelease(result);
    return outcome;
}

// Calls the exported handler by name.
inline Outcome Call(KwScriptInstanceRef instance, const char* name, Arguments& arguments) {
    KwValueRef result = nullptr;
    bool ok = KwScriptCallHandlerOfInstance(instance, KwNAME(name), arguments.values.data(),
                                            uindex_t(arguments.values.size()), result);
    return OutcomeOf(ok, result);
}

inline Outcome Call(KwScriptInstanceRef instance, const char* name) {
    // A named variable, because the other overload takes its arguments by non-const reference.
    Arguments none{};
    return Call(instance, name, none);
}

// The error's type and keys as one line, for tables of errors.
inline std::string Summary(const Outcome& outcome) {
    if (outcome.ok)
        return "ok " + outcome.result;
    std::string summary = outcome.error;
    for (const auto& [key, value] : outcome.keys)
        summary += " " + key + "=" + value;
    return summary;
}
