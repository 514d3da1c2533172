// The interpreter: instructions, calls between handlers, groups, the run-time errors with their
// keys and the source positions errors carry out of bytecode.
#include "run-support.h"

#include <string>
#include <vector>

namespace {

using test_values::Owned;

using RunBuild = std::function<void(KwScriptModuleBuilderRef, const RunTypes&)>;

// A module "com.example.run" of what the build defines, which includes an exported handler "h".
ModuleFile RunModuleFile(const RunBuild& build) {
    // The types are imported while the argument list is evaluated, so they are in the module
    // before build makes its first definition.
    return BuildModuleFile(kKwScriptModuleKindModule, "com.example.run", [&](KwScriptModuleBuilderRef b) {
        build(b, ImportRunTypes(b));
    });
}

// A module whose handler h() returns any, with the body given.
ModuleFile BodyModuleFile(const std::function<void(KwScriptModuleBuilderRef, const RunTypes&)>& body) {
    // The handler has no parameters, so a body can use registers from 0 upwards as it likes. The
    // lambdas hold body, b and t by reference and so must run before this function returns.
    return RunModuleFile([&](KwScriptModuleBuilderRef b, const RunTypes& t) {
        DefineHandler(b, "h", Signature(b, t.any, {}), 0, [&](KwScriptModuleBuilderRef) { body(b, t); });
    });
}

// A label can be named by a jump before it is placed, which is what makes forward jumps possible.
// It still has to be placed in the same handler body.
uindex_t NewLabel(KwScriptModuleBuilderRef b) {
    uindex_t label;
    KwScriptNewLabelInModule(b, label);
    return label;
}

// Call this inside a handler's body. Registers run from parameters to locals to temporaries: with
// no parameters, locals a, c and d get 0, 1 and 2, and the first free temporary is 3.
uindex_t Local(KwScriptModuleBuilderRef b, const char* name, uindex_t type) {
    uindex_t local;
    KwScriptAddVariableToHandlerInModule(b, KwNAME(name), type, local);
    return local;
}

// Counts down r_count (a uint) with the builtin repeat step, wrapping r_nest in a list each time;
// with padding, each pass also assigns register more that many times, so that its jumps reach far.
void EmitNestingLoop(KwScriptModuleBuilderRef b, uindex_t repeat, uindex_t count, uindex_t nest, uindex_t more,
                     uint32_t padding = 0) {
    uindex_t loop = NewLabel(b), done = NewLabel(b);
    // With no elements after the target this makes an empty list, the innermost one. A count of 3
    // then wraps it three times, giving [[[[]]]], and the fourth step says stop.
    Emit(b, kKwScriptBytecodeOpAssignList, {nest});
    KwScriptPlaceLabelInModule(b, loop);
    // The operands are the callee, the result register and then the arguments. The step's answer
    // goes to more, while count comes back lowered by one, so both the test below and the next
    // pass depend on this call.
    Emit(b, kKwScriptBytecodeOpInvoke, {repeat, more, count});
    Emit(b, kKwScriptBytecodeOpJumpIfFalse, {more, done});
    // The extra assignments change nothing, because the next pass overwrites more before it is
    // tested. They only add bytes between the jumps and their labels.
    for (uint32_t i = 0; i < padding; i++)
        Emit(b, kKwScriptBytecodeOpAssign, {more, count});
    // The elements are read before the target is written, so nest can be both: the old list
    // becomes the sole element of the new one.
    Emit(b, kKwScriptBytecodeOpAssignList, {nest, nest});
    Emit(b, kKwScriptBytecodeOpJump, {loop});
    KwScriptPlaceLabelInModule(b, done);
    Emit(b, kKwScriptBytecodeOpReturn, {nest});
}

// The returned index belongs to this module and can be used as the callee of Invoke just like a
// handler defined here. Call it at most once per module being built, as each call adds the
// dependency anew.
uindex_t ImportRepeatCounted(KwScriptModuleBuilderRef b) {
    uindex_t builtin, repeat;
    KwScriptAddDependencyToModule(b, KwNAME("__builtin__"), builtin);
    KwScriptImportDefinitionInModule(b, builtin, kKwScriptDefinitionKindHandler, KwNAME("RepeatCounted"), repeat);
    return repeat;
}

TEST(Interpreter, InstructionsProduceTheirValues) {
    using Body = std::function<void(KwScriptModuleBuilderRef, const RunTypes&)>;
    struct Case {
        const char* name;
        Body body;
        const char* result;
    };
    const Case cases[] = {
        {"assign_constant and return",
         [](KwScriptModuleBuilderRef b, const RunTypes&) {
             // The target register comes first, then the index of a constant in the module.
             // IntegerConstant and Constant give that index, not the value itself.
             Emit(b, kKwScriptBytecodeOpAssignConstant, {0, IntegerConstant(b, 42)});
             Emit(b, kKwScriptBytecodeOpReturn, {0});
         },
         "42"},
        {"assign copies a register",
         [](KwScriptModuleBuilderRef b, const RunTypes&) {
             Emit(b, kKwScriptBytecodeOpAssignConstant, {0, Constant(b, KwSTR("a"))});
             Emit(b, kKwScriptBytecodeOpAssign, {1, 0});
             Emit(b, kKwScriptBytecodeOpReturn, {1});
         },
         "a"},
        {"jump passes over what lies between",
         [](KwScriptModuleBuilderRef b, const RunTypes&) {
             uindex_t over = NewLabel(b);
             Emit(b, kKwScriptBytecodeOpAssignConstant, {0, Constant(b, KwSTR("kept"))});
             Emit(b, kKwScriptBytecodeOpJump, {over});
             // Had the jump not been taken, this would overwrite "kept" and the result would be
             // "skipped".
             Emit(b, kKwScriptBytecodeOpAssignConstant, {0, Constant(b, KwSTR("skipped"))});
             KwScriptPlaceLabelInModule(b, over);
             Emit(b, kKwScriptBytecodeOpReturn, {0});
         },
         "kept"},
        {"jump_if_false jumps on false",
         [](KwScriptModuleBuilderRef b, const RunTypes&) {
             uindex_t jumped = NewLabel(b);
             Emit(b, kKwScriptBytecodeOpAssignConstant, {0, Constant(b, kKwFalse)});
             // Register 1 is filled before the jump, so either path returns a string that tells
             // which way the run went.
             Emit(b, kKwScriptBytecodeOpAssignConstant, {1, Constant(b, KwSTR("fell through"))});
             Emit(b, kKwScriptBytecodeOpJumpIfFalse, {0, jumped});
             Emit(b, kKwScriptBytecodeOpReturn, {1});
             KwScriptPlaceLabelInModule(b, jumped);
             Emit(b, kKwScriptBytecodeOpAssignConstant, {1, Constant(b, KwSTR("jumped"))});
             Emit(b, kKwScriptBytecodeOpReturn, {1});
         },
         "jumped"},
        {"jump_if_true falls through on false",
         [](KwScriptModuleBuilderRef b, const RunTypes&) {
             uindex_t jumped = NewLabel(b);
             Emit(b, kKwScriptBytecodeOpAssignConstant, {0, Constant(b, kKwFalse)});
             Emit(b, kKwScriptBytecodeOpAssignConstant, {1, Constant(b, KwSTR("fell through"))});
             Emit(b, kKwScriptBytecodeOpJumpIfTrue, {0, jumped});
             Emit(b, kKwScriptBytecodeOpReturn, {1});
             KwScriptPlaceLabelInModule(b, jumped);
             // If the jump were wrongly taken, the result would be false instead of "fell
             // through".
             Emit(b, kKwScriptBytecodeOpReturn, {0});
         },
         "fell through"},
        {"a loop jumps back until the builtin repeat step says stop",
         [](KwScriptModuleBuilderRef b, const RunTypes& t) {
             uindex_t repeat = ImportRepeatCounted(b);
             uindex_t count = Local(b, "count", t.uint_);
             Emit(b, kKwScriptBytecodeOpAssignConstant, {count, IntegerConstant(b, 3)});
             // count is the only local, so count + 1 and count + 2 are free temporaries for the
             // nested list and the step's answer.
             EmitNestingLoop(b, repeat, count, count + 1, count + 2);
         },
         "[[[[]]]]"},
        {"a loop whose labels lie hundreds of bytes ahead and behind its jumps",
         [](KwScriptModuleBuilderRef b, const RunTypes& t) {
             uindex_t repeat = ImportRepeatCounted(b);
             uindex_t count = Local(b, "count", t.uint_);
             Emit(b, kKwScriptBytecodeOpAssignConstant, {count, IntegerConstant(b, 3)});
             // The same loop with 100 assignments in each pass must give the same result, so only
             // the encoding of the jump distances differs from the case before.
             EmitNestingLoop(b, repeat, count, count + 1, count + 2, 100);
         },
         "[[[[]]]]"},
        {"an instruction of more operands than its header byte counts, some of them wider than a byte",
         [](KwScriptModuleBuilderRef b, const RunTypes&) {
             // Register 300 does not fit in a byte, and AssignList below takes 19 operands: the
             // target 200 and nine pairs of registers 300 and 1. With 1 and 2 in them the list is
             // nine times 1, 2, so a misread operand would show in the text.
             Emit(b, kKwScriptBytecodeOpAssignConstant, {300, IntegerConstant(b, 1)});
             Emit(b, kKwScriptBytecodeOpAssignConstant, {1, IntegerConstant(b, 2)});
             Emit(b, kKwScriptBytecodeOpAssignList, {200, 300, 1, 300, 1, 300, 1, 300, 1, 300, 1, 300, 1, 300, 1,
                                                     300, 1, 300, 1});
             Emit(b, kKwScriptBytecodeOpReturn, {200});
         },
         "[1, 2, 1, 2, 1, 2, 1, 2, 1, 2, 1, 2, 1, 2, 1, 2, 1, 2]"},
        {"assign_list",
         [](KwScriptModuleBuilderRef b, const RunTypes&) {
             Emit(b, kKwScriptBytecodeOpAssignConstant, {0, IntegerConstant(b, 1)});
             Emit(b, kKwScriptBytecodeOpAssignConstant, {1, Constant(b, KwSTR("a"))});
             // Register 0 is named twice and so appears twice; the elements follow the order of
             // the operands, not that of the registers.
             Emit(b, kKwScriptBytecodeOpAssignList, {2, 0, 1, 0});
             Emit(b, kKwScriptBytecodeOpReturn, {2});
         },
         "[1, \"a\", 1]"},
        {"assign_array",
         [](KwScriptModuleBuilderRef b, const RunTypes&) {
             Emit(b, kKwScriptBytecodeOpAssignConstant, {0, Constant(b, KwSTR("Key"))});
             Emit(b, kKwScriptBytecodeOpAssignConstant, {1, IntegerConstant(b, 7)});
             // After the target come keys and values in turn, here the string in register 0 as key
             // for the 7 in register 1.
             Emit(b, kKwScriptBytecodeOpAssignArray, {2, 0, 1});
             Emit(b, kKwScriptBytecodeOpReturn, {2});
         },
         "{Key: 7}"},
        {"reset gives a typed register its type's default",
         [](KwScriptModuleBuilderRef b, const RunTypes& t) {
             // The register needs a declared type for this case: number has the default 0, while a
             // local of type any has none and would count as never assigned.
             uindex_t n = Local(b, "n", t.number);
             Emit(b, kKwScriptBytecodeOpAssignConstant, {n, IntegerConstant(b, 5)});
             Emit(b, kKwScriptBytecodeOpReset, {n});
             Emit(b, kKwScriptBytecodeOpReturn, {n});
         },
         "0"},
        {"fetch of a constant definition",
         [](KwScriptModuleBuilderRef b, const RunTypes&) {
             // The constant is defined while the body of h is being built, and Fetch can name it
             // at once by its index.
             uindex_t constant = Define(b, kKwScriptDefinitionKindConstant);
             KwScriptDefineConstantInModule(b, constant, KwNAME("seven"), IntegerConstant(b, 7));
             Emit(b, kKwScriptBytecodeOpFetch, {0, constant});
             Emit(b, kKwScriptBytecodeOpReturn, {0});
         },
         "7"},
        {"store and fetch of a module variable",
         [](KwScriptModuleBuilderRef b, const RunTypes& t) {
             uindex_t variable = DefineVariable(b, "v", t.any);
             Emit(b, kKwScriptBytecodeOpAssignConstant, {0, Constant(b, KwSTR("x"))});
             // Store names the source register first and the variable second, while Fetch names
             // the target register first and the definition second.
             Emit(b, kKwScriptBytecodeOpStore, {0, variable});
             Emit(b, kKwScriptBytecodeOpFetch, {1, variable});
             Emit(b, kKwScriptBytecodeOpReturn, {1});
         },
         "x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a module and an instance of its own, so no register or module variable
        // carries over to the next.
        RunningModule run(BodyModuleFile(c.body));
        ASSERT_NE(run.instance, nullptr);
        EXPECT_EQ(Summary(Call(run.instance, "h")), std::string("ok ") + c.result);
    }
}

// fill(out made as any, inout grown as list): made := "made", grown := [grown, grown].
uindex_t DefineFill(KwScriptModuleBuilderRef b, const RunTypes& t) {
    return DefineHandler(b, "fill",
                         Signature(b, t.undefined, {{kOut, "made", t.any}, {kInOut, "grown", t.list}}), 2,
                         [&](KwScriptModuleBuilderRef) {
                             // Register 0 is the out parameter made, which has to be assigned
                             // before the return. Register 1 is grown, which arrives with the
                             // caller's value.
                             Emit(b, kKwScriptBytecodeOpAssignConstant, {0, Constant(b, KwSTR("made"))});
                             // grown is target and element at once: an incoming [] is read twice
                             // and then replaced by [[], []].
                             Emit(b, kKwScriptBytecodeOpAssignList, {1, 1, 1});
                             Emit(b, kKwScriptBytecodeOpReturn, {});
                         });
}

TEST(Interpreter, OutAndInOutArgumentsComeBackToTheCaller) {
    RunningModule run(RunModuleFile([](KwScriptModuleBuilderRef b, const RunTypes& t) {
        uindex_t fill = DefineFill(b, t);
        DefineHandler(b, "h", Signature(b, t.list, {}), 0, [&](KwScriptModuleBuilderRef) {
            Emit(b, kKwScriptBytecodeOpAssignList, {0});
            // The result goes to register 2, made comes back into register 1, and grown is taken
            // from register 0 and written back there. The list built next, from registers 1 and 0,
            // shows both.
            Emit(b, kKwScriptBytecodeOpInvoke, {fill, 2, 1, 0});
            Emit(b, kKwScriptBytecodeOpAssignList, {3, 1, 0});
            Emit(b, kKwScriptBytecodeOpReturn, {3});
        });
        uindex_t repeat = ImportRepeatCounted(b);
        // count is a parameter here and not a local, so it has register 0, with 1 and 2 as
        // temporaries. Being inout, its final value also reaches the caller.
        DefineHandler(b, "nest", Signature(b, t.list, {{kInOut, "count", t.uint_}}), 1,
                      [&](KwScriptModuleBuilderRef) { EmitNestingLoop(b, repeat, 0, 1, 2); });
    }));
    ASSERT_NE(run.instance, nullptr);
    EXPECT_EQ(Summary(Call(run.instance, "h")), "ok [\"made\", [[], []]]");

    // From outside, the arguments themselves are replaced.
    Arguments arguments({nullptr, kKwEmptyProperList});
    EXPECT_TRUE(Call(run.instance, "fill", arguments).ok);
    EXPECT_EQ(TextOf(arguments.values[0]), "made");
    EXPECT_EQ(TextOf(arguments.values[1]), "[[], []]");

    Owned three;
    Arguments count({test_values::Integer(three, 3)});
    EXPECT_EQ(Summary(Call(run.instance, "nest", count)), "ok [[[[]]]]");
    // The loop has counted the caller's own argument down from 3 to 0.
    EXPECT_EQ(TextOf(count.values[0]), "0");
}

// Frames are used again once their calls end: a new frame's registers are empty, whatever the frame
// before it held there, its registers or the map of its out arguments.
TEST(Interpreter, AFrameUsedAgainStartsEmpty) {
    RunningModule run(RunModuleFile([](KwScriptModuleBuilderRef b, const RunTypes& t) {
        // give exists so that fill makes a call with an out argument, which leaves a map of out
        // arguments in a frame for later calls to find.
        uindex_t give = DefineHandler(b, "give", Signature(b, t.undefined, {{kOut, "o", t.any}}), 1,
                                      [&](KwScriptModuleBuilderRef) {
                                          Emit(b, kKwScriptBytecodeOpAssignConstant, {0, Constant(b, KwSTR("given"))});
                                          Emit(b, kKwScriptBytecodeOpReturn, {});
                                      });
        DefineHandler(b, "fill", Signature(b, t.any, {}), 0, [&](KwScriptModuleBuilderRef) {
            uindex_t a = Local(b, "a", t.any), c = Local(b, "c", t.any), d = Local(b, "d", t.any);
            Emit(b, kKwScriptBytecodeOpAssignConstant, {c, Constant(b, KwSTR("c"))});
            Emit(b, kKwScriptBytecodeOpAssignConstant, {d, Constant(b, KwSTR("d"))});
            // d is register 2, so the result goes to 3 and out parameter o comes back into a,
            // register 0. After this call a, c and d all hold values.
            Emit(b, kKwScriptBytecodeOpInvoke, {give, d + 1, a}); // the result into a temporary
            Emit(b, kKwScriptBytecodeOpReturn, {a});
        });
        DefineHandler(b, "h", Signature(b, t.any, {}), 0, [&](KwScriptModuleBuilderRef) {
            // The same three locals in the same order put d in the register where fill had the
            // string "d". If the old frame's contents survived, h would return "d" instead of
            // failing.
            Local(b, "a", t.any);
            Local(b, "c", t.any);
            Emit(b, kKwScriptBytecodeOpReturn, {Local(b, "d", t.any)});
        });
    }));
    ASSERT_NE(run.instance, nullptr);
    // The second round runs fill after h has ended in an error, so frames left by a failed call
    // are covered as well.
    for (int round = 0; round < 2; round++) {
        EXPECT_EQ(Summary(Call(run.instance, "fill")), "ok given");
        EXPECT_EQ(Summary(Call(run.instance, "h")),
                  "VariableUsedBeforeDefinedError handler=h module=com.example.run variable=d");
    }
}

// A handler run directly takes its arguments unchecked, so returning its own parameter of the
// return type is still checked: only values written inside the run are known to fit.
TEST(Interpreter, AnUncheckedArgumentReturnedAsItIsIsChecked) {
    RunningModule run(RunModuleFile([](KwScriptModuleBuilderRef b, const RunTypes& t) {
        // The body returns register 0 untouched, so no instruction writes a value that would be
        // checked on the way.
        DefineHandler(b, "h", Signature(b, t.number, {{kIn, "p", t.number}}), 1,
                      [&](KwScriptModuleBuilderRef) { Emit(b, kKwScriptBytecodeOpReturn, {0}); });
    }));
    ASSERT_NE(run.instance, nullptr);
    KwScriptDefinition* h;
    ASSERT_TRUE(KwScriptLookupHandlerDefinitionInModule(run.loaded.module, KwNAME("h"), h));
    KwValueRef argument = KwSTR("text");
    KwValueRef result = nullptr;
    // This takes a definition and skips the argument checks. Called by name, h would stop with
    // ArgumentValueTypeError before its body ran, and the check on return would not be reached.
    bool ok = KwScriptExecuteHandler(run.instance, h, &argument, 1, result);
    EXPECT_EQ(Summary(OutcomeOf(ok, result)),
              "ReturnValueTypeError handler=h module=com.example.run type=orvane.lang.number value=text");
}

TEST(Interpreter, RuntimeErrorsNameWhatFailed) {
    struct Case {
        const char* name;
        RunBuild build; // defines h()
        const char* summary;
    };
    // Most cases need only a body, so this supplies the usual h without parameters that returns
    // any. Cases about the return type define h themselves.
    auto any_h = [](KwScriptModuleBuilderRef b, const RunTypes& t, const HandlerBody& body) {
        DefineHandler(b, "h", Signature(b, t.any, {}), 0, body);
    };
    // inner(in x as number) returns undefined, or with an out parameter when asked.
    auto inner = [](KwScriptModuleBuilderRef b, const RunTypes& t, KwScriptHandlerTypeParameterMode mode) {
        const char* name = mode == kOut ? "o" : "x";
        return DefineHandler(b, "inner", Signature(b, t.undefined, {{mode, name, t.number}}), 1,
                             [&](KwScriptModuleBuilderRef) { Emit(b, kKwScriptBytecodeOpReturn, {}); });
    };
    const Case cases[] = {
        {"reading a register never assigned",
         [&](KwScriptModuleBuilderRef b, const RunTypes& t) {
             any_h(b, t, [&](KwScriptModuleBuilderRef) {
                 // The local is declared while the operands are evaluated, before the Return is
                 // emitted. Type any gives it no default, so reading it is an error.
                 Emit(b, kKwScriptBytecodeOpReturn, {Local(b, "x", t.any)});
             });
         },
         "VariableUsedBeforeDefinedError handler=h module=com.example.run variable=x"},
        {"writing a register a value of another type",
         [&](KwScriptModuleBuilderRef b, const RunTypes& t) {
             any_h(b, t, [&](KwScriptModuleBuilderRef) {
                 // No Return follows, because the assignment itself must end the run.
                 Emit(b, kKwScriptBytecodeOpAssignConstant, {Local(b, "n", t.number), Constant(b, KwSTR("text"))});
             });
         },
         "VariableValueTypeError handler=h module=com.example.run type=orvane.lang.number value=text variable=n"},
        {"returning a value of another type",
         [](KwScriptModuleBuilderRef b, const RunTypes& t) {
             DefineHandler(b, "h", Signature(b, t.number, {}), 0, [&](KwScriptModuleBuilderRef) {
                 Emit(b, kKwScriptBytecodeOpAssignConstant, {0, Constant(b, KwSTR("text"))});
                 Emit(b, kKwScriptBytecodeOpReturn, {0});
             });
         },
         "ReturnValueTypeError handler=h module=com.example.run type=orvane.lang.number value=text"},
        {"returning a local of another type",
         [](KwScriptModuleBuilderRef b, const RunTypes& t) {
             DefineHandler(b, "h", Signature(b, t.string, {}), 0, [&](KwScriptModuleBuilderRef) {
                 // n is a valid number in its own register, so the failure arises only when it is
                 // held against the return type string.
                 uindex_t n = Local(b, "n", t.number);
                 Emit(b, kKwScriptBytecodeOpAssignConstant, {n, IntegerConstant(b, 5)});
                 Emit(b, kKwScriptBytecodeOpReturn, {n});
             });
         },
         "ReturnValueTypeError handler=h module=com.example.run type=orvane.lang.string value=5"},
        {"a callee's result written to a caller's local of another type",
         [&](KwScriptModuleBuilderRef b, const RunTypes& t) {
             // five succeeds by itself. The error names h and its variable text, because the write
             // of the result happens in the caller's frame.
             uindex_t five = DefineHandler(b, "five", Signature(b, t.number, {}), 0, [&](KwScriptModuleBuilderRef) {
                 uindex_t n = Local(b, "n", t.number);
                 Emit(b, kKwScriptBytecodeOpAssignConstant, {n, IntegerConstant(b, 5)});
                 Emit(b, kKwScriptBytecodeOpReturn, {n});
             });
             any_h(b, t, [&](KwScriptModuleBuilderRef) {
                 uindex_t text = Local(b, "text", t.string);
                 Emit(b, kKwScriptBytecodeOpInvoke, {five, text});
                 Emit(b, kKwScriptBytecodeOpReturn, {text});
             });
         },
         "VariableValueTypeError handler=h module=com.example.run type=orvane.lang.string value=5 variable=text"},
        {"returning a local of the return type",
         [](KwScriptModuleBuilderRef b, const RunTypes& t) {
             DefineHandler(b, "h", Signature(b, t.number, {}), 0, [&](KwScriptModuleBuilderRef) {
                 // The counterpart of the failing cases: a local whose type equals the return type
                 // passes through unchanged.
                 uindex_t n = Local(b, "n", t.number);
                 Emit(b, kKwScriptBytecodeOpAssignConstant, {n, IntegerConstant(b, 5)});
                 Emit(b, kKwScriptBytecodeOpReturn, {n});
             });
         },
         "ok 5"},
        {"returning nothing where a number is due",
         [](KwScriptModuleBuilderRef b, const RunTypes& t) {
             // A Return without an operand gives null, which number does not accept. The next case
             // differs only in the optional return type, which does.
             DefineHandler(b, "h", Signature(b, t.number, {}), 0,
                           [&](KwScriptModuleBuilderRef) { Emit(b, kKwScriptBytecodeOpReturn, {}); });
         },
         "ReturnValueTypeError handler=h module=com.example.run type=orvane.lang.number value=<null>"},
        {"returning nothing where an optional number is due",
         [](KwScriptModuleBuilderRef b, const RunTypes& t) {
             DefineHandler(b, "h", Signature(b, t.optional_number, {}), 0,
                           [&](KwScriptModuleBuilderRef) { Emit(b, kKwScriptBytecodeOpReturn, {}); });
         },
         "ok <null>"},
        {"returning without assigning an out parameter",
         [&](KwScriptModuleBuilderRef b, const RunTypes& t) {
             uindex_t callee = inner(b, t, kOut);
             // The error names inner and not h, since the out parameter is checked when the callee
             // returns.
             any_h(b, t, [&](KwScriptModuleBuilderRef) { Emit(b, kKwScriptBytecodeOpInvoke, {callee, 1, 0}); });
         },
         "OutParameterNotDefinedError handler=inner module=com.example.run parameter=o"},
        {"calling with too few arguments",
         [&](KwScriptModuleBuilderRef b, const RunTypes& t) {
             uindex_t callee = inner(b, t, kIn);
             // The 0 is the result register and not an argument, so inner is called with none
             // where it needs one.
             any_h(b, t, [&](KwScriptModuleBuilderRef) { Emit(b, kKwScriptBytecodeOpInvoke, {callee, 0}); });
         },
         "WrongNumberOfArgumentsError handler=inner module=com.example.run"},
        {"passing an argument of another type",
         [&](KwScriptModuleBuilderRef b, const RunTypes& t) {
             uindex_t callee = inner(b, t, kIn);
             any_h(b, t, [&](KwScriptModuleBuilderRef) {
                 Emit(b, kKwScriptBytecodeOpAssignConstant, {0, Constant(b, KwSTR("text"))});
                 // Register 0 holds the string and register 1 would take the result. The check
                 // runs against the callee's parameter, so the error names inner and x.
                 Emit(b, kKwScriptBytecodeOpInvoke, {callee, 1, 0});
             });
         },
         "ArgumentValueTypeError handler=inner module=com.example.run parameter=x type=orvane.lang.number "
         "value=text"},
        {"a condition that is no boolean",
         [&](KwScriptModuleBuilderRef b, const RunTypes& t) {
             any_h(b, t, [&](KwScriptModuleBuilderRef) {
                 uindex_t next = NewLabel(b);
                 // The number 1 does not count as true. The label stands right after the jump, so
                 // both ways lead to the same place and only the check on the condition can fail.
                 Emit(b, kKwScriptBytecodeOpAssignConstant, {0, IntegerConstant(b, 1)});
                 Emit(b, kKwScriptBytecodeOpJumpIfFalse, {0, next});
                 KwScriptPlaceLabelInModule(b, next);
                 Emit(b, kKwScriptBytecodeOpReturn, {0});
             });
         },
         "NotABooleanValueError value=1"},
        {"an array key that is no string",
         [&](KwScriptModuleBuilderRef b, const RunTypes& t) {
             any_h(b, t, [&](KwScriptModuleBuilderRef) {
                 Emit(b, kKwScriptBytecodeOpAssignConstant, {0, IntegerConstant(b, 1)});
                 // Register 0 serves as both key and value; the number would be fine as a value,
                 // so the error is about the key.
                 Emit(b, kKwScriptBytecodeOpAssignArray, {1, 0, 0});
             });
         },
         "NotAStringValueError value=1"},
        {"an indirect call of what is no handler",
         [&](KwScriptModuleBuilderRef b, const RunTypes& t) {
             any_h(b, t, [&](KwScriptModuleBuilderRef) {
                 Emit(b, kKwScriptBytecodeOpAssignConstant, {0, IntegerConstant(b, 1)});
                 // Unlike Invoke, the first operand here is a register holding the callee. The
                 // second, 1, is the result register.
                 Emit(b, kKwScriptBytecodeOpInvokeIndirect, {0, 1});
             });
         },
         "NotAHandlerValueError value=1"},
        {"fetching a module variable never assigned",
         [&](KwScriptModuleBuilderRef b, const RunTypes& t) {
             uindex_t variable = DefineVariable(b, "v", t.any);
             // The variable belongs to the module and not to a frame, so the error names the
             // module and the variable but no handler.
             any_h(b, t, [&](KwScriptModuleBuilderRef) { Emit(b, kKwScriptBytecodeOpFetch, {0, variable}); });
         },
         "VariableUsedBeforeDefinedError module=com.example.run variable=v"},
        {"storing a value of another type",
         [&](KwScriptModuleBuilderRef b, const RunTypes& t) {
             uindex_t variable = DefineVariable(b, "n", t.number);
             any_h(b, t, [&](KwScriptModuleBuilderRef) {
                 Emit(b, kKwScriptBytecodeOpAssignConstant, {0, Constant(b, KwSTR("text"))});
                 // Register 0 has no declared type and takes the string without complaint; the
                 // check comes from the type of the module variable n.
                 Emit(b, kKwScriptBytecodeOpStore, {0, variable});
             });
         },
         "VariableValueTypeError module=com.example.run type=orvane.lang.number value=text variable=n"},
        {"a foreign handler whose function the program does not export",
         [&](KwScriptModuleBuilderRef b, const RunTypes& t) {
             // The module still loads and gets an instance, as the assertion in the loop requires.
             // The failure comes only when the call is made.
             uindex_t missing = DefineForeignHandler(b, "missing", Signature(b, t.undefined, {}, true),
                                                     "TestNoSuchFunction");
             any_h(b, t, [&](KwScriptModuleBuilderRef) { Emit(b, kKwScriptBytecodeOpInvoke, {missing, 0}); });
         },
         "ForeignHandlerBindingError handler=missing module=com.example.run"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RunningModule run(RunModuleFile(c.build));
        ASSERT_NE(run.instance, nullptr);
        // The whole summary is compared, so a key added to or dropped from an error makes its case
        // fail.
        EXPECT_EQ(Summary(Call(run.instance, "h")), c.summary);
    }
}

TEST(Interpreter, MessagesFillTheirTemplates) {
    RunningModule run(RunModuleFile([](KwScriptModuleBuilderRef b, const RunTypes& t) {
        uindex_t inner = DefineHandler(b, "inner", Signature(b, t.undefined, {{kIn, "x", t.number}}), 1,
                                       [&](KwScriptModuleBuilderRef) { Emit(b, kKwScriptBytecodeOpReturn, {}); });
        DefineHandler(b, "h", Signature(b, t.any, {}), 0, [&](KwScriptModuleBuilderRef) {
            Emit(b, kKwScriptBytecodeOpAssignConstant, {0, Constant(b, KwSTR("text"))});
            Emit(b, kKwScriptBytecodeOpInvoke, {inner, 1, 0});
        });
    }));
    ASSERT_NE(run.instance, nullptr);
    // Summaries show the error's keys one by one; here they must land in the right places of the
    // sentence, with the parameter's handler written as com.example.run.inner.
    EXPECT_EQ(Call(run.instance, "h").message,
              "Value is not of correct type for passing as argument - expected type orvane.lang.number for "
              "passing to parameter x of com.example.run.inner");
}

// h calls a at line 10, a calls b at line 20, b fails at line 30; each call is followed by an
// instruction on the next line, so the line of a call is not that of where it would resume.
TEST(Interpreter, AnErrorCarriesOneUnwindRecordPerFrameInnermostFirst) {
    RunningModule run(RunModuleFile([](KwScriptModuleBuilderRef b, const RunTypes& t) {
        // A position holds for the instructions emitted after it, so it has to come before the
        // instruction whose line it gives.
        auto at = [&](uindex_t line) { KwScriptEmitPositionInModule(b, KwNAME("deep.kw"), line); };
        uindex_t fails = DefineHandler(b, "b", Signature(b, t.any, {}), 0, [&](KwScriptModuleBuilderRef) {
            at(30);
            // Reading a local of type any that was never assigned is used simply as a failure that
            // needs no other handler.
            Emit(b, kKwScriptBytecodeOpReturn, {Local(b, "never", t.any)});
        });
        uindex_t middle = DefineHandler(b, "a", Signature(b, t.any, {}), 0, [&](KwScriptModuleBuilderRef) {
            at(20);
            Emit(b, kKwScriptBytecodeOpInvoke, {fails, 0});
            at(21);
            Emit(b, kKwScriptBytecodeOpReturn, {0});
        });
        DefineHandler(b, "h", Signature(b, t.any, {}), 0, [&](KwScriptModuleBuilderRef) {
            at(10);
            Emit(b, kKwScriptBytecodeOpInvoke, {middle, 0});
            at(11);
            Emit(b, kKwScriptBytecodeOpReturn, {0});
        });
    }));
    ASSERT_NE(run.instance, nullptr);
    Outcome outcome = Call(run.instance, "h");
    EXPECT_EQ(outcome.error, "VariableUsedBeforeDefinedError");
    using Record = std::pair<std::string, uindex_t>;
    // The order is b, a, h, from the failing instruction outwards to the handler called from
    // outside.
    EXPECT_EQ(outcome.unwind, (std::vector<Record>{{"deep.kw", 30}, {"deep.kw", 20}, {"deep.kw", 10}}));
}

TEST(Interpreter, ConditionsTakeForeignCBooleans) {
    RunningModule run(RunModuleFile([](KwScriptModuleBuilderRef b, const RunTypes& t) {
        // The parameter is of type any so that the foreign value reaches the condition as it is,
        // without a boolean type in the signature.
        DefineHandler(b, "h", Signature(b, t.string, {{kIn, "flag", t.any}}), 1, [&](KwScriptModuleBuilderRef) {
            uindex_t yes = NewLabel(b);
            Emit(b, kKwScriptBytecodeOpJumpIfTrue, {0, yes});
            // Register 0 is the parameter, so the answers go into register 1, the first free one.
            Emit(b, kKwScriptBytecodeOpAssignConstant, {1, Constant(b, KwSTR("no"))});
            Emit(b, kKwScriptBytecodeOpReturn, {1});
            KwScriptPlaceLabelInModule(b, yes);
            Emit(b, kKwScriptBytecodeOpAssignConstant, {1, Constant(b, KwSTR("yes"))});
            Emit(b, kKwScriptBytecodeOpReturn, {1});
        });
    }));
    ASSERT_NE(run.instance, nullptr);
    for (uint8_t byte : {uint8_t(1), uint8_t(0)}) {
        SCOPED_TRACE(int(byte));
        KwForeignValueRef flag;
        // The value is made from a byte under the C bool type and is thus not one of the
        // language's own booleans. 1 must take the jump and 0 must fall through.
        ASSERT_TRUE(KwForeignValueCreate(kKwBoolTypeInfo, &byte, flag));
        Owned owner(flag);
        Arguments arguments({flag});
        EXPECT_EQ(Summary(Call(run.instance, "h", arguments)), byte != 0 ? "ok yes" : "ok no");
    }
}

// A handler that answers its own name, taking one argument of the type.
uindex_t DefineNamer(KwScriptModuleBuilderRef b, const RunTypes& t, const char* name, uindex_t type) {
    // The returned name tells a test which handler ran. Parameter a is in register 0 and is left
    // alone, so its type affects only whether the call is accepted.
    return DefineHandler(b, name, Signature(b, t.string, {{kIn, "a", type}}), 1, [&](KwScriptModuleBuilderRef) {
        Emit(b, kKwScriptBytecodeOpAssignConstant, {1, Constant(b, KwSTR(name))});
        Emit(b, kKwScriptBytecodeOpReturn, {1});
    });
}

// The members must be defined already, and their order counts: it settles ties between members
// that fit equally well and is the order in which an error lists them.
uindex_t DefineGroup(KwScriptModuleBuilderRef b, std::initializer_list<uindex_t> members) {
    KwScriptBeginDefinitionGroupInModule(b);
    for (uindex_t member : members)
        KwScriptAddDefinitionToGroupInModule(b, member);
    uindex_t group;
    KwScriptEndDefinitionGroupInModule(b, group);
    return group;
}

TEST(Interpreter, GroupsCallTheMemberTheArgumentsFitBest) {
    RunningModule run(RunModuleFile([](KwScriptModuleBuilderRef b, const RunTypes& t) {
        uindex_t any = DefineNamer(b, t, "any", t.any), number = DefineNamer(b, t, "number", t.number);
        uindex_t optional = DefineNamer(b, t, "optional", t.optional_number);
        uindex_t plain = DefineGroup(b, {any, number}), with_optional = DefineGroup(b, {number, optional});
        // Each handler only passes its argument on to a group. Its parameter is optional_any so
        // that null gets through to the group instead of being refused at the handler itself.
        for (auto [name, group] : {std::pair("plain", plain), std::pair("with_optional", with_optional)})
            DefineHandler(b, name, Signature(b, t.string, {{kIn, "v", t.optional_any}}), 1,
                          [&](KwScriptModuleBuilderRef) {
                              // The group's index stands where a handler's would, and the member
                              // is chosen by the arguments at run time. Register 1 takes the
                              // result.
                              Emit(b, kKwScriptBytecodeOpInvoke, {group, 1, 0});
                              Emit(b, kKwScriptBytecodeOpReturn, {1});
                          });
    }));
    ASSERT_NE(run.instance, nullptr);
    Owned one;
    struct Case {
        const char* group;
        KwValueRef argument;
        const char* summary;
    };
    // In plain neither member accepts null, not even the one of type any, so nothing matches. In
    // with_optional a number fits both members exactly and number wins by being first, while null
    // fits only optional.
    const Case cases[] = {
        {"plain", test_values::Integer(one, 1), "ok number"}, // 0 against 1, though any comes first
        {"plain", KwSTR("text"), "ok any"},
        {"plain", kKwNull, "NoMatchingHandlerError handlers=any,number types=orvane.lang.undefined"},
        {"with_optional", kKwNull, "ok optional"},
        {"with_optional", one.value, "ok number"}, // both fit exactly: the first
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.group) + " " + TextOf(c.argument));
        Arguments arguments({c.argument});
        EXPECT_EQ(Summary(Call(run.instance, c.group, arguments)), c.summary);
    }
}

TEST(Interpreter, FetchingAHandlerTwiceGivesOneValueThatCallsIt) {
    RunningModule run(RunModuleFile([](KwScriptModuleBuilderRef b, const RunTypes& t) {
        uindex_t named = DefineNamer(b, t, "named", t.any);
        DefineHandler(b, "h", Signature(b, t.list, {}), 0, [&](KwScriptModuleBuilderRef) {
            Emit(b, kKwScriptBytecodeOpFetch, {0, named});
            Emit(b, kKwScriptBytecodeOpFetch, {1, named});
            // Register 1 holds the callee, 2 takes the result and 0 is the argument, so named is
            // called with its own handler value. That works because its parameter is of type any.
            Emit(b, kKwScriptBytecodeOpInvokeIndirect, {1, 2, 0});
            Emit(b, kKwScriptBytecodeOpAssignList, {3, 0, 1, 2});
            Emit(b, kKwScriptBytecodeOpReturn, {3});
        });
    }));
    ASSERT_NE(run.instance, nullptr);
    KwValueRef result;
    // Called directly and not through the helper, because the comparison below needs the list's
    // elements themselves and not their text.
    ASSERT_TRUE(KwScriptCallHandlerOfInstance(run.instance, KwNAME("h"), nullptr, 0, result));
    // The list must outlive the elements fetched below, which are read from it and not released
    // separately.
    Owned owner(result);
    auto list = static_cast<KwProperListRef>(result);
    // Two equal texts would not prove one value, so the pointers are compared. Element 2 is the
    // result of the indirect call.
    EXPECT_EQ(KwProperListFetchElementAtIndex(list, 0), KwProperListFetchElementAtIndex(list, 1));
    EXPECT_EQ(TextOf(KwProperListFetchElementAtIndex(list, 0)), "com.example.run.named()");
    EXPECT_EQ(TextOf(KwProperListFetchElementAtIndex(list, 2)), "named");
}

TEST(Interpreter, ImportedDefinitionsLiveInTheirOwnModulesInstance) {
    // The store has to be loaded before the module that depends on it by name. Being declared
    // first, it is also destroyed after user.
    RunningModule store(BuildModuleFile(kKwScriptModuleKindModule, "com.example.store", [](KwScriptModuleBuilderRef b) {
        RunTypes t = ImportRunTypes(b);
        uindex_t kept = DefineVariable(b, "kept", t.any);
        DefineHandler(b, "keep", Signature(b, t.undefined, {{kIn, "v", t.any}}), 1, [&](KwScriptModuleBuilderRef) {
            Emit(b, kKwScriptBytecodeOpStore, {0, kept});
            Emit(b, kKwScriptBytecodeOpReturn, {});
        });
    }));
    RunningModule user(RunModuleFile([](KwScriptModuleBuilderRef b, const RunTypes& t) {
        uindex_t dependency, keep, kept;
        // The dependency's index is needed for both imports. An import states kind and name, and
        // the index it yields is then used like that of a local definition.
        KwScriptAddDependencyToModule(b, KwNAME("com.example.store"), dependency);
        KwScriptImportDefinitionInModule(b, dependency, kKwScriptDefinitionKindHandler, KwNAME("keep"), keep);
        KwScriptImportDefinitionInModule(b, dependency, kKwScriptDefinitionKindVariable, KwNAME("kept"), kept);
        DefineHandler(b, "h", Signature(b, t.any, {}), 0, [&](KwScriptModuleBuilderRef) {
            Emit(b, kKwScriptBytecodeOpAssignConstant, {0, Constant(b, KwSTR("x"))});
            Emit(b, kKwScriptBytecodeOpInvoke, {keep, 1, 0});
            // keep stored "x" while running in the other module. Reading it here through the
            // imported variable shows that both imports lead to the same instance.
            Emit(b, kKwScriptBytecodeOpFetch, {2, kept});
            Emit(b, kKwScriptBytecodeOpReturn, {2});
        });
    }));
    ASSERT_NE(user.instance, nullptr);
    EXPECT_EQ(Summary(Call(user.instance, "h")), "ok x");
    // kept is the store's only variable and so has slot 0.
    EXPECT_EQ(TextOf(store.instance->slots[0]), "x"); // the store's shared instance
}

// Bytecode the builder does not write: handler h of a minimal module (definitions: variable 0,
// constant 1, handler 2; pool entry 0).
TEST(Interpreter, CodeTheBuilderDoesNotWriteFailsCleanly) {
    const std::pair<std::vector<uint8_t>, const char*> cases[] = {
        {{0x23, 0x00, 0x00, 0x0D, 0x15, 0x00}, "ok 0"},             // an opcode above the set does nothing
        {{0x23, 0x00, 0x00, 0x29, 0x00, 0x01, 0x15, 0x00}, "ok 0"}, // storing to a constant stores nothing
        {{0x23, 0x00, 0x00}, "GenericError"},                       // runs past its end
        {{0x26, 0x01, 0x00}, "GenericError"},                       // invokes a constant
        {{0x28, 0x00, 0x02, 0x23, 0x00, 0x00, 0x15, 0x00}, "ok 0"}, // a handler value, then overwritten
    };
    for (const auto& [bytes, summary] : cases) {
        SCOPED_TRACE(testing::PrintToString(bytes));
        // The module is loaded afresh for each case, since the next step replaces its bytecode.
        LoadedModule loaded(
            MinimalModuleFile("com.example.raw", [](KwScriptModuleBuilderRef, const MinimalModule&) {}));
        ASSERT_NE(loaded.module, nullptr);
        ReplaceBytecode(loaded.module, bytes);
        // The module must still count as usable with the new bytecode, so the failures below come
        // from running the code and not from loading it.
        ASSERT_EQ(UsabilityOf(loaded.module), "usable");
        KwScriptInstanceRef instance;
        ASSERT_TRUE(KwScriptCreateInstanceOfModule(loaded.module, instance));
        KwValueRef result = nullptr;
        // Called by its definition, which stands at index 2 in the minimal module.
        bool ok = KwScriptCallHandlerDefinitionOfInstance(instance, loaded.module->definitions[2], nullptr, 0, result);
        Outcome outcome = OutcomeOf(ok, result);
        // Compared by its beginning, so "GenericError" matches whatever keys follow it; the full
        // wording is checked through the message below.
        EXPECT_EQ(Summary(outcome).substr(0, std::string(summary).size()), summary);
        if (!outcome.ok) {
            // Both kinds of failure, running past the end and invoking what cannot be invoked,
            // give this same message with the module's name.
            EXPECT_EQ(outcome.message, "com.example.raw is not valid - malformed bytecode");
        }
        // Released within each pass, after the outcome has been read and before the module loaded
        // for this case goes.
        KwScriptReleaseInstance(instance);
    }
}

} // namespace
