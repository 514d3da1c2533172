// Calls between bytecode handlers: what an argument's register proves about its value, what out and
// inout parameters give back, and numbers that frames hand on and keep for the next calls.
#include "run-support.h"

#include <string>

// The scalar add the handlers of these tests call; the test program exports it.
extern "C" void TestFramesAddIntegers(int32_t left, int32_t right, int32_t& r_sum) { r_sum = left + right; }

namespace {

using test_values::Owned;

// What every module of these tests defines first.
struct Callees {
    uindex_t add; // add(in left as int, in right as int, out sum as int), foreign
    uindex_t inc; // inc(in x as int) returns int
};

using FramesBuild = std::function<void(KwScriptModuleBuilderRef, const RunTypes&, const Callees&)>;

uindex_t Local(KwScriptModuleBuilderRef b, const char* name, uindex_t type) {
    uindex_t local;
    KwScriptAddVariableToHandlerInModule(b, KwNAME(name), type, local);
    return local;
}

// "com.example.frames": inc(in x as int) returns int, which adds 1 through a foreign add of int
// scalars, as compiled code does, and what the build defines.
ModuleFile FramesModuleFile(const FramesBuild& build) {
    return BuildModuleFile(kKwScriptModuleKindModule, "com.example.frames", [&](KwScriptModuleBuilderRef b) {
        RunTypes t = ImportRunTypes(b);
        uindex_t add = DefineForeignHandler(
            b, "add", Signature(b, t.undefined, {{kIn, "left", t.int_}, {kIn, "right", t.int_}, {kOut, "sum", t.int_}}, true),
            "TestFramesAddIntegers");
        uindex_t one = IntegerConstant(b, 1);
        uindex_t inc = DefineHandler(b, "inc", Signature(b, t.int_, {{kIn, "x", t.int_}}), 1, [&](KwScriptModuleBuilderRef) {
            uindex_t result = Local(b, "result", t.int_), step = Local(b, "step", t.int_);
            Emit(b, kKwScriptBytecodeOpAssignConstant, {step, one});
            Emit(b, kKwScriptBytecodeOpInvoke, {add, step + 1, 0, step, result});
            Emit(b, kKwScriptBytecodeOpReturn, {result});
        });
        build(b, t, {add, inc});
    });
}

uindex_t ImportRepeatCounted(KwScriptModuleBuilderRef b) {
    uindex_t builtin, repeat;
    KwScriptAddDependencyToModule(b, KwNAME("__builtin__"), builtin);
    KwScriptImportDefinitionInModule(b, builtin, kKwScriptDefinitionKindHandler, KwNAME("RepeatCounted"), repeat);
    return repeat;
}

// Runs h: called as scripts' extensions call it (its arguments checked), or run directly with
// the arguments unchecked.
Outcome RunH(const RunningModule& run, KwValueRef argument, bool direct) {
    Arguments arguments({argument});
    if (argument == nullptr)
        arguments.values.clear();
    if (!direct)
        return Call(run.instance, "h", arguments);
    KwScriptDefinition* h;
    if (!KwScriptLookupHandlerDefinitionInModule(run.loaded.module, KwNAME("h"), h))
        return CaughtOutcome();
    KwValueRef result = nullptr;
    bool ok = KwScriptExecuteHandler(run.instance, h, arguments.values.data(), uindex_t(arguments.values.size()),
                                     result);
    return OutcomeOf(ok, result);
}

// An argument whose register is of its parameter's type skips the parameter's check, unless its
// value came in unchecked: the parameters of a handler run directly.
TEST(Frames, ArgumentsAreCheckedUnlessTheirRegistersProveThem) {
    struct Case {
        const char* name;
        FramesBuild build; // defines h
        KwValueRef argument;
        bool direct;
        const char* summary;
    };
    auto text = [](KwScriptModuleBuilderRef b) { return Constant(b, KwSTR("text")); };
    const char* wrong_x = "ArgumentValueTypeError handler=inc module=com.example.frames parameter=x "
                          "type=__builtin__.int value=text";
    const Case cases[] = {
        {"a local of the parameter's type",
         [](KwScriptModuleBuilderRef b, const RunTypes& t, const Callees& k) {
             DefineHandler(b, "h", Signature(b, t.int_, {}), 0, [&](KwScriptModuleBuilderRef) {
                 uindex_t n = Local(b, "n", t.int_);
                 Emit(b, kKwScriptBytecodeOpAssignConstant, {n, IntegerConstant(b, 41)});
                 Emit(b, kKwScriptBytecodeOpInvoke, {k.inc, n, n});
                 Emit(b, kKwScriptBytecodeOpReturn, {n});
             });
         },
         nullptr, false, "ok 42"},
        {"an empty local of the parameter's type",
         [](KwScriptModuleBuilderRef b, const RunTypes& t, const Callees& k) {
             DefineHandler(b, "h", Signature(b, t.any, {}), 0, [&](KwScriptModuleBuilderRef) {
                 uindex_t n = Local(b, "n", t.int_);
                 Emit(b, kKwScriptBytecodeOpInvoke, {k.inc, n + 1, n});
                 Emit(b, kKwScriptBytecodeOpReturn, {n + 1});
             });
         },
         nullptr, false, "VariableUsedBeforeDefinedError handler=h module=com.example.frames variable=n"},
        {"a local of another type",
         [&](KwScriptModuleBuilderRef b, const RunTypes& t, const Callees& k) {
             DefineHandler(b, "h", Signature(b, t.any, {}), 0, [&](KwScriptModuleBuilderRef) {
                 uindex_t n = Local(b, "n", t.any);
                 Emit(b, kKwScriptBytecodeOpAssignConstant, {n, text(b)});
                 Emit(b, kKwScriptBytecodeOpInvoke, {k.inc, n, n});
                 Emit(b, kKwScriptBytecodeOpReturn, {n});
             });
         },
         nullptr, false, wrong_x},
        {"a temporary",
         [&](KwScriptModuleBuilderRef b, const RunTypes& t, const Callees& k) {
             DefineHandler(b, "h", Signature(b, t.any, {}), 0, [&](KwScriptModuleBuilderRef) {
                 Emit(b, kKwScriptBytecodeOpAssignConstant, {0, text(b)});
                 Emit(b, kKwScriptBytecodeOpInvoke, {k.inc, 0, 0});
                 Emit(b, kKwScriptBytecodeOpReturn, {0});
             });
         },
         nullptr, false, wrong_x},
        {"a parameter of the type, of a handler called from bytecode",
         [](KwScriptModuleBuilderRef b, const RunTypes& t, const Callees& k) {
             uindex_t twice = DefineHandler(b, "twice", Signature(b, t.int_, {{kIn, "p", t.int_}}), 1,
                                            [&](KwScriptModuleBuilderRef) {
                                                Emit(b, kKwScriptBytecodeOpInvoke, {k.inc, 1, 0});
                                                Emit(b, kKwScriptBytecodeOpInvoke, {k.inc, 1, 1});
                                                Emit(b, kKwScriptBytecodeOpReturn, {1});
                                            });
             DefineHandler(b, "h", Signature(b, t.any, {{kIn, "p", t.int_}}), 1, [&](KwScriptModuleBuilderRef) {
                 Emit(b, kKwScriptBytecodeOpInvoke, {twice, 0, 0});
                 Emit(b, kKwScriptBytecodeOpReturn, {0});
             });
         },
         kKwOne, false, "ok 3"},
        {"a parameter of the type, of a handler run directly with text",
         [](KwScriptModuleBuilderRef b, const RunTypes& t, const Callees& k) {
             DefineHandler(b, "h", Signature(b, t.any, {{kIn, "p", t.int_}}), 1, [&](KwScriptModuleBuilderRef) {
                 Emit(b, kKwScriptBytecodeOpInvoke, {k.inc, 0, 0});
                 Emit(b, kKwScriptBytecodeOpReturn, {0});
             });
         },
         KwSTR("text"), true, wrong_x},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RunningModule run(FramesModuleFile(c.build));
        ASSERT_NE(run.instance, nullptr);
        EXPECT_EQ(Summary(RunH(run, c.argument, c.direct)), c.summary);
    }
}

// keep(inout v as any) leaves its argument as it came, bump(inout v as int) adds 1 to it and
// give(out o as any) gives text.
TEST(Frames, OutAndInOutArgumentsComeBackIntoCheckedRegisters) {
    struct Case {
        const char* name;
        const char* callee;
        bool typed_register; // of int, else a temporary
        KwValueRef argument; // h's own, or null for a register set to 5
        const char* summary;
    };
    const char* text_in_p = "VariableValueTypeError handler=h module=com.example.frames type=__builtin__.int "
                            "value=text variable=p";
    const Case cases[] = {
        {"an inout argument left as it came", "keep", true, nullptr, "ok 5"},
        {"an inout argument changed", "bump", true, nullptr, "ok 6"},
        {"an out argument of another type", "give", true, nullptr,
         "VariableValueTypeError handler=h module=com.example.frames type=__builtin__.int value=text variable=n"},
        {"an out argument into a temporary", "give", false, nullptr, "ok text"},
        // Text that came in unchecked is checked when it comes back, changed or not.
        {"an unchecked parameter left as it came", "keep", true, KwSTR("text"), text_in_p},
        {"an unchecked parameter replaced", "give", true, KwSTR("text"), text_in_p},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RunningModule run(FramesModuleFile([&](KwScriptModuleBuilderRef b, const RunTypes& t, const Callees& k) {
            uindex_t keep = DefineHandler(b, "keep", Signature(b, t.undefined, {{kInOut, "v", t.any}}), 1,
                                          [&](KwScriptModuleBuilderRef) { Emit(b, kKwScriptBytecodeOpReturn, {}); });
            uindex_t bump = DefineHandler(b, "bump", Signature(b, t.undefined, {{kInOut, "v", t.int_}}), 1,
                                          [&](KwScriptModuleBuilderRef) {
                                              Emit(b, kKwScriptBytecodeOpInvoke, {k.inc, 0, 0});
                                              Emit(b, kKwScriptBytecodeOpReturn, {});
                                          });
            uindex_t give = DefineHandler(b, "give", Signature(b, t.undefined, {{kOut, "o", t.any}}), 1,
                                          [&](KwScriptModuleBuilderRef) {
                                              Emit(b, kKwScriptBytecodeOpAssignConstant, {0, Constant(b, KwSTR("text"))});
                                              Emit(b, kKwScriptBytecodeOpReturn, {});
                                          });
            uindex_t callee = std::string(c.callee) == "keep" ? keep : std::string(c.callee) == "bump" ? bump : give;
            bool takes_p = c.argument != nullptr;
            DefineHandler(b, "h", Signature(b, t.any, takes_p ? std::initializer_list<RunParameter>{{kIn, "p", t.int_}}
                                                              : std::initializer_list<RunParameter>{}),
                          takes_p ? 1 : 0, [&](KwScriptModuleBuilderRef) {
                              uindex_t n = takes_p ? 0 : c.typed_register ? Local(b, "n", t.int_) : 0;
                              if (!takes_p)
                                  Emit(b, kKwScriptBytecodeOpAssignConstant, {n, IntegerConstant(b, 5)});
                              Emit(b, kKwScriptBytecodeOpInvoke, {callee, n + 1, n});
                              Emit(b, kKwScriptBytecodeOpReturn, {n});
                          });
        }));
        ASSERT_NE(run.instance, nullptr);
        EXPECT_EQ(Summary(RunH(run, c.argument, c.argument != nullptr)), c.summary);
    }
}

// Numbers that a register alone holds change in place, and ended frames keep theirs for the next
// calls' results: neither may change a number that anything else still holds.
TEST(Frames, NumbersHandedOnAndKeptNeverChangeUnderTheirHolders) {
    RunningModule run(FramesModuleFile([](KwScriptModuleBuilderRef b, const RunTypes& t, const Callees& k) {
        uindex_t kept = DefineVariable(b, "kept", t.any);
        // twice(x as int): r := x, then r := r + x, r sharing x's number at first.
        uindex_t twice = DefineHandler(b, "twice", Signature(b, t.int_, {{kIn, "x", t.int_}}), 1,
                                       [&](KwScriptModuleBuilderRef) {
                                           uindex_t r = Local(b, "r", t.int_);
                                           Emit(b, kKwScriptBytecodeOpAssign, {r, 0});
                                           Emit(b, kKwScriptBytecodeOpInvoke, {k.add, r + 1, r, 0, r});
                                           Emit(b, kKwScriptBytecodeOpReturn, {r});
                                       });
        // Results of one argument, and a callee whose result register shares its argument's number.
        DefineHandler(b, "h", Signature(b, t.list, {}), 0, [&](KwScriptModuleBuilderRef) {
            uindex_t a = Local(b, "a", t.int_), c = Local(b, "c", t.int_), d = Local(b, "d", t.int_);
            uindex_t e = Local(b, "e", t.int_), f = Local(b, "f", t.any), g = Local(b, "g", t.int_);
            Emit(b, kKwScriptBytecodeOpAssignConstant, {a, IntegerConstant(b, 1)});
            Emit(b, kKwScriptBytecodeOpInvoke, {k.inc, c, a});
            Emit(b, kKwScriptBytecodeOpInvoke, {k.inc, d, c});
            Emit(b, kKwScriptBytecodeOpInvoke, {k.inc, e, c});
            Emit(b, kKwScriptBytecodeOpStore, {d, kept});
            Emit(b, kKwScriptBytecodeOpInvoke, {k.inc, d, d});
            Emit(b, kKwScriptBytecodeOpInvoke, {k.inc, e, e});
            Emit(b, kKwScriptBytecodeOpFetch, {f, kept});
            Emit(b, kKwScriptBytecodeOpInvoke, {twice, g, e});
            Emit(b, kKwScriptBytecodeOpAssignList, {g + 1, a, c, d, e, f, g});
            Emit(b, kKwScriptBytecodeOpReturn, {g + 1});
        });
        // count() returns inc(inc(0)) from a register, which hands its number out.
        DefineHandler(b, "count", Signature(b, t.int_, {}), 0, [&](KwScriptModuleBuilderRef) {
            uindex_t n = Local(b, "n", t.int_);
            Emit(b, kKwScriptBytecodeOpAssignConstant, {n, IntegerConstant(b, 0)});
            Emit(b, kKwScriptBytecodeOpInvoke, {k.inc, n, n});
            Emit(b, kKwScriptBytecodeOpInvoke, {k.inc, n, n});
            Emit(b, kKwScriptBytecodeOpReturn, {n});
        });
    }));
    ASSERT_NE(run.instance, nullptr);
    for (int round = 0; round < 2; round++) {
        SCOPED_TRACE(round);
        EXPECT_EQ(Summary(Call(run.instance, "h")), "ok [1, 2, 4, 4, 3, 8]");
    }
    KwValueRef first = nullptr, second = nullptr;
    ASSERT_TRUE(KwScriptCallHandlerOfInstance(run.instance, KwNAME("count"), nullptr, 0, first));
    Owned held(first);
    ASSERT_TRUE(KwScriptCallHandlerOfInstance(run.instance, KwNAME("count"), nullptr, 0, second));
    Owned also_held(second);
    EXPECT_NE(first, second);
    EXPECT_EQ(TextOf(first), "2");
    EXPECT_EQ(TextOf(second), "2");
}

// An ended frame is kept for its handler's next call, which must find its registers empty; frames
// of one handler that recurses end one after another and are all used again.
TEST(Frames, AHandlersFrameUsedAgainStartsEmpty) {
    RunningModule run(FramesModuleFile([](KwScriptModuleBuilderRef b, const RunTypes& t, const Callees&) {
        // peek(in first as boolean): v := "stale" when first, then returns v.
        uindex_t peek = DefineHandler(b, "peek", Signature(b, t.any, {{kIn, "first", t.boolean}}), 1,
                                      [&](KwScriptModuleBuilderRef) {
                                          uindex_t v = Local(b, "v", t.any), later;
                                          KwScriptNewLabelInModule(b, later);
                                          Emit(b, kKwScriptBytecodeOpJumpIfFalse, {0, later});
                                          Emit(b, kKwScriptBytecodeOpAssignConstant, {v, Constant(b, KwSTR("stale"))});
                                          KwScriptPlaceLabelInModule(b, later);
                                          Emit(b, kKwScriptBytecodeOpReturn, {v});
                                      });
        DefineHandler(b, "h", Signature(b, t.any, {}), 0, [&](KwScriptModuleBuilderRef) {
            Emit(b, kKwScriptBytecodeOpAssignConstant, {0, Constant(b, kKwTrue)});
            Emit(b, kKwScriptBytecodeOpInvoke, {peek, 1, 0});
            Emit(b, kKwScriptBytecodeOpAssignConstant, {0, Constant(b, kKwFalse)});
            Emit(b, kKwScriptBytecodeOpInvoke, {peek, 1, 0});
            Emit(b, kKwScriptBytecodeOpReturn, {1});
        });
        // deep(inout n as uint): [] once the builtin repeat step says stop, else [deep(n)].
        uindex_t repeat = ImportRepeatCounted(b), deep = Define(b, kKwScriptDefinitionKindHandler);
        DefineHandler(b, "deep", Signature(b, t.list, {{kInOut, "n", t.uint_}}), 1,
                      [&](KwScriptModuleBuilderRef) {
                          uindex_t more = 1, done;
                          KwScriptNewLabelInModule(b, done);
                          Emit(b, kKwScriptBytecodeOpInvoke, {repeat, more, 0});
                          Emit(b, kKwScriptBytecodeOpJumpIfFalse, {more, done});
                          Emit(b, kKwScriptBytecodeOpInvoke, {deep, more, 0});
                          Emit(b, kKwScriptBytecodeOpAssignList, {more, more});
                          Emit(b, kKwScriptBytecodeOpReturn, {more});
                          KwScriptPlaceLabelInModule(b, done);
                          Emit(b, kKwScriptBytecodeOpAssignList, {more});
                          Emit(b, kKwScriptBytecodeOpReturn, {more});
                      },
                      deep);
    }));
    ASSERT_NE(run.instance, nullptr);
    for (int round = 0; round < 2; round++) {
        SCOPED_TRACE(round);
        EXPECT_EQ(Summary(Call(run.instance, "h")),
                  "VariableUsedBeforeDefinedError handler=peek module=com.example.frames variable=v");
        Owned three;
        Arguments count({test_values::Integer(three, 3)});
        EXPECT_EQ(Summary(Call(run.instance, "deep", count)), "ok [[[[]]]]");
        EXPECT_EQ(TextOf(count.values[0]), "0");
    }
}

} // namespace
