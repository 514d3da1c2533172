// An instance from outside: its exported properties and handlers by name, its handler values, and
// how long an instance lives that its handler values hold.
#include "run-support.h"

#include <string>

namespace {

using test_values::Owned;

// "com.example.face": properties over variables and handlers, a handler with an out parameter,
// and foreign handlers bound and unbound.
ModuleFile FaceModuleFile() {
    return BuildModuleFile(kKwScriptModuleKindModule, "com.example.face", [](KwScriptModuleBuilderRef b) {
        // The type indices in t come from this builder, so the signatures and variables below can
        // only be made after this line.
        RunTypes t = ImportRunTypes(b);
        // getter and setter are definition indices and may name a variable or a handler. The
        // export is what lets the tests reach the property by name from outside.
        auto property = [&](const char* name, uindex_t getter, uindex_t setter) {
            uindex_t definition = Define(b, kKwScriptDefinitionKindProperty);
            KwScriptDefinePropertyInModule(b, definition, KwNAME(name), getter, setter);
            KwScriptExportDefinitionInModule(b, definition);
        };
        // The variables have other names than the properties, so an error shows which of the two
        // it speaks of: variable=noteSlot when the slot is read, property=note when the property
        // is refused.
        uindex_t note = DefineVariable(b, "noteSlot", t.any), size = DefineVariable(b, "sizeSlot", t.number);
        uindex_t label = DefineVariable(b, "labelSlot", t.string);
        uindex_t get_label = DefineHandler(b, "getLabel", Signature(b, t.string, {}), 0, [&](KwScriptModuleBuilderRef) {
            Emit(b, kKwScriptBytecodeOpFetch, {0, label});
            Emit(b, kKwScriptBytecodeOpReturn, {0});
        });
        // The parameter value arrives in register 0, which Store takes as its source before the
        // target variable. The bare Return fits the undefined return type.
        uindex_t set_label = DefineHandler(b, "setLabel", Signature(b, t.undefined, {{kIn, "value", t.string}}), 1,
                                           [&](KwScriptModuleBuilderRef) {
                                               Emit(b, kKwScriptBytecodeOpStore, {0, label});
                                               Emit(b, kKwScriptBytecodeOpReturn, {});
                                           });
        // With no setter definition the property can be read but not set.
        property("note", note, kKwScriptNoDefinition);
        // One variable serves as both getter and setter, so no handler runs and the check on a new
        // value comes from the variable's type.
        property("size", size, size);
        property("label", get_label, set_label);
        DefineHandler(b, "echo", Signature(b, t.number, {{kIn, "v", t.number}, {kOut, "copy", t.any}}), 2,
                      [&](KwScriptModuleBuilderRef) {
                          // Registers 0 and 1 are the parameters v and copy, and the target comes
                          // first. echo(5) therefore writes 5 to copy and also returns 5.
                          Emit(b, kKwScriptBytecodeOpAssign, {1, 0});
                          Emit(b, kKwScriptBytecodeOpReturn, {0});
                      });
        uindex_t foreign = Signature(b, t.int_, {{kIn, "left", t.int_}, {kIn, "right", t.int_}}, true);
        DefineForeignHandler(b, "native", foreign, "TestForeignAddIntegers");
        // Defining this handler succeeds although it cannot be bound here. That shows later, when
        // its handler value comes out as null.
        DefineForeignHandler(b, "elsewhere", foreign, "objc:Elsewhere.add");
    });
}

KwScriptDefinition* Definition(const RunningModule& run, const char* name) {
    return ExportNamed(run.module(), name);
}

Outcome GetProperty(const RunningModule& run, const char* name) {
    // Starts as null so that OutcomeOf gets a defined pointer even when the call fails without
    // writing a value.
    KwValueRef value = nullptr;
    bool ok = KwScriptGetPropertyOfInstance(run.instance, KwNAME(name), value);
    return OutcomeOf(ok, value);
}

Outcome SetProperty(const RunningModule& run, const char* name, KwValueRef value) {
    if (!KwScriptSetPropertyOfInstance(run.instance, KwNAME(name), value))
        return CaughtOutcome();
    // A successful set yields no value, so a retained null is passed on, giving OutcomeOf a
    // reference of its own as a property read would.
    return OutcomeOf(true, KwValueRetain(kKwNull));
}

TEST(InstanceCalls, PropertiesReadAndWriteThroughVariablesAndHandlers) {
    // The steps below share this one instance and build on each other: note must be read before
    // anything fills it, and size must still be 0 before 4 is written.
    RunningModule run(FaceModuleFile());
    ASSERT_NE(run.instance, nullptr);
    Owned four;
    test_values::Integer(four, 4);
    EXPECT_EQ(Summary(GetProperty(run, "note")), "VariableUsedBeforeDefinedError module=com.example.face variable=noteSlot");
    EXPECT_EQ(Summary(SetProperty(run, "note", four.value)),
              "CannotSetReadOnlyPropertyError module=com.example.face property=note");
    EXPECT_EQ(Summary(GetProperty(run, "size")), "ok 0"); // a number variable starts as 0
    // "SIZE" finds the property size, so the lookup ignores case, and the error gives the name as
    // defined. The string "4" is refused rather than converted to a number.
    EXPECT_EQ(Summary(SetProperty(run, "SIZE", KwSTR("4"))),
              "PropertyValueTypeError module=com.example.face property=size type=orvane.lang.number value=4");
    EXPECT_TRUE(SetProperty(run, "size", four.value).ok);
    EXPECT_EQ(Summary(GetProperty(run, "size")), "ok 4");
    // Although label is set through a handler, the wrong type is reported against the property and
    // not as an argument error of setLabel.
    EXPECT_EQ(Summary(SetProperty(run, "label", four.value)),
              "PropertyValueTypeError module=com.example.face property=label type=orvane.lang.string value=4");
    EXPECT_TRUE(SetProperty(run, "label", KwSTR("set")).ok);
    EXPECT_EQ(Summary(GetProperty(run, "label")), "ok set");
    EXPECT_EQ(Summary(GetProperty(run, "colour")), "PropertyNotFoundError module=com.example.face property=colour");
}

TEST(InstanceCalls, HandlersByNameCheckTheirArgumentsFirst) {
    RunningModule run(FaceModuleFile());
    ASSERT_NE(run.instance, nullptr);
    Owned five;
    test_values::Integer(five, 5);
    struct Case {
        const char* handler;
        std::vector<KwValueRef> arguments;
        const char* summary;
    };
    // One argument for two parameters fails on the count, a null for the in parameter fails as
    // undefined, and a string where a number is due fails on its type. The null for copy in the
    // third case is no error, because it is an out parameter.
    const Case cases[] = {
        {"echo", {five.value}, "WrongNumberOfArgumentsError handler=echo module=com.example.face"},
        {"echo", {nullptr, nullptr}, "InParameterNotDefinedError handler=echo module=com.example.face parameter=v"},
        {"echo", {KwSTR("5"), nullptr},
         "ArgumentValueTypeError handler=echo module=com.example.face parameter=v type=orvane.lang.number value=5"},
        {"missing", {}, "HandlerNotFoundError handler=missing module=com.example.face"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.handler);
        Arguments arguments{};
        // The case keeps its own pointers, so a value is retained before it goes into arguments.
        // Null stays null, meaning no value was given.
        for (KwValueRef value : c.arguments)
            arguments.values.push_back(value != nullptr ? KwValueRetain(value) : nullptr);
        // Only the first part of the summary, as long as the expected text, is compared. Anything
        // the error adds after it is not pinned down here.
        EXPECT_EQ(Summary(Call(run.instance, c.handler, arguments)).substr(0, std::string(c.summary).size()),
                  c.summary);
    }

    // An out argument may be null and comes back holding the handler's value.
    Arguments arguments({five.value, nullptr});
    EXPECT_EQ(Summary(Call(run.instance, "echo", arguments)), "ok 5");
    EXPECT_EQ(TextOf(arguments.values[1]), "5");

    KwValueRef result = nullptr;
    // Where a call by name reports HandlerNotFoundError, this variant succeeds with null for a
    // missing handler.
    EXPECT_TRUE(KwScriptCallHandlerOfInstanceIfFound(run.instance, KwNAME("missing"), nullptr, 0, result));
    EXPECT_EQ(result, kKwNull);
    KwValueRelease(result);
    // After the echo call arguments holds 5 and 5, which matches native's two int parameters, so
    // the refusal is about the call from outside and not about the arguments.
    EXPECT_EQ(Call(run.instance, "native", arguments).message, "out-of-frame foreign handler calls not yet supported");
}

// The caller owns the returned reference and must release it or put it in an Owned. The check
// inside is EXPECT because ASSERT cannot be used in a function that returns a value.
KwValueRef HandlerValue(const RunningModule& run, const char* name) {
    KwValueRef value = nullptr;
    EXPECT_TRUE(KwScriptEvaluateHandlerOfInstance(run.instance, Definition(run, name), value));
    return value;
}

TEST(InstanceCalls, HandlerValuesAreMadeOnceAndInvokeTheirHandler) {
    RunningModule run(FaceModuleFile());
    ASSERT_NE(run.instance, nullptr);
    Owned first(HandlerValue(run, "echo")), second(HandlerValue(run, "echo"));
    // Compares pointers, not contents: the second evaluation must hand back the value the first
    // one made.
    EXPECT_EQ(first.value, second.value);
    EXPECT_EQ(TextOf(first.value), "com.example.face.echo()");

    Owned five;
    Arguments arguments({test_values::Integer(five, 5), nullptr});
    KwValueRef result = nullptr;
    // The count of 2 must agree with arguments.values, since the callee writes the out argument
    // back into that same array.
    bool invoked = KwHandlerInvoke(static_cast<KwHandlerRef>(first.value), arguments.values.data(), 2, result);
    EXPECT_EQ(Summary(OutcomeOf(invoked, result)), "ok 5");
    EXPECT_EQ(TextOf(arguments.values[1]), "5");

    // A bound foreign handler has a value that refuses calls from outside bytecode; one that cannot
    // be bound yet has none.
    Owned native(HandlerValue(run, "native"));
    // Stops the test before the cast below if the value is not a handler, as it would be if native
    // had failed to bind and given null.
    ASSERT_EQ(KwValueGetTypeCode(native.value), kKwValueTypeCodeHandler);
    invoked = KwHandlerInvoke(static_cast<KwHandlerRef>(native.value), arguments.values.data(), 2, result);
    EXPECT_EQ(OutcomeOf(invoked, result).message, "out-of-frame indirect foreign handler calls not yet supported");
    Owned elsewhere(HandlerValue(run, "elsewhere"));
    EXPECT_EQ(elsewhere.value, kKwNull);
}

// The instance holds its handler values and each holds the instance: the instance still goes when
// nothing else holds either, and not before a handler value held elsewhere goes.
TEST(InstanceCalls, AnInstanceGoesWithTheLastHolderOfItOrItsHandlerValues) {
    RunningModule run(FaceModuleFile());
    ASSERT_NE(run.instance, nullptr);
    // The module's own state shows whether the instance still lives after run.instance has been
    // cleared.
    KwScriptModuleState& state = KwScriptStateOf(run.module());
    // Making each value and dropping it at once leaves just the references that the instance and
    // its handler values hold on each other.
    KwValueRelease(HandlerValue(run, "echo"));
    KwValueRelease(HandlerValue(run, "getLabel"));
    KwScriptReleaseInstance(run.instance);
    // The reference has been given up, so the pointer must not stay behind in run.
    run.instance = nullptr;
    EXPECT_EQ(state.shared_instance, nullptr);

    ASSERT_TRUE(KwScriptCreateInstanceOfModule(run.module(), run.instance));
    KwValueRef kept = HandlerValue(run, "echo");
    // getLabel's value is dropped while echo's is kept, so a single outside holder has to keep the
    // whole instance alive.
    KwValueRelease(HandlerValue(run, "getLabel"));
    KwScriptReleaseInstance(run.instance);
    run.instance = nullptr;
    ASSERT_NE(state.shared_instance, nullptr); // the kept value holds it
    Owned five;
    Arguments arguments({test_values::Integer(five, 5), nullptr});
    KwValueRef result = nullptr;
    // The call runs with no reference to the instance in the test itself; the kept handler value
    // is enough to reach it.
    bool invoked = KwHandlerInvoke(static_cast<KwHandlerRef>(kept), arguments.values.data(), 2, result);
    EXPECT_EQ(Summary(OutcomeOf(invoked, result)), "ok 5");
    // This was the last outside holder, so the release must end the instance as well as the value.
    KwValueRelease(kept);
    EXPECT_EQ(state.shared_instance, nullptr);
}

} // namespace
