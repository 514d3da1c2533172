// Invokes that the machine performs itself on registers of the builtin scalar types (the arithmetic
// module's Integer and Real forms, the builtin repeat steps) against the same invokes from
// registers of any type, which go through the general foreign call.
#include "library-caller.h"
#include "machine-operations.h"

// A function of the same signature as a machine operation's, in a binding that only looks like
// one; the test program exports it.
extern "C" void MachineTestAddIntegerToInteger(int32_t value, int32_t& x_target) { x_target += value * 1000; }

namespace {

struct MachineCall {
    const char* handler;
    const char* arguments;
    const char* outcome;
};

// Each row is called both ways: the outcome, and the source line of a failure, must be the same,
// and only the invoke from scalar registers may have become a machine operation.
void CheckBothWays(const char* module, std::initializer_list<MachineCall> calls) {
    LibraryCaller general(module), scalars(module, CallerRegisters::Scalars);
    for (const MachineCall& call : calls) {
        SCOPED_TRACE(std::string(call.handler) + "(" + call.arguments + ")");
        EXPECT_EQ(scalars.call(call.handler, call.arguments), call.outcome);
        EXPECT_EQ(general.call(call.handler, call.arguments), call.outcome);
        EXPECT_EQ(scalars.lastUnwind(), general.lastUnwind());
        if (call.outcome[0] == '!') { // the caller's invoke, on its line
            EXPECT_EQ(scalars.lastUnwind(), std::vector<uindex_t>{2});
        }
        uint8_t op = scalars.invokeOpOf(call.handler);
        EXPECT_GT(op, kKwScriptMachineOpBeforeFirst);
        EXPECT_LT(op, kKwScriptMachineOpAfterLast);
        EXPECT_EQ(general.invokeOpOf(call.handler), kKwScriptBytecodeOpInvoke);
    }
}

TEST(MachineOperations, ArithmeticGivesWhatTheForeignCallGives) {
    CheckBothWays(
        "com.orvane.arithmetic",
        {
            // In-place commands; a real where an integer goes is converted by the general call.
            {"KwArithmeticExecAddIntegerToInteger", "2, 40", "42"},
            {"KwArithmeticExecAddIntegerToInteger", "1, 2147483647", "!GenericError: integer overflow"},
            {"KwArithmeticExecAddIntegerToInteger", "2.75, 40", "42"},
            {"KwArithmeticExecAddRealToReal", "0.5, 1", "1.5"},
            {"KwArithmeticExecSubtractIntegerFromInteger", "50, 8", "-42"},
            {"KwArithmeticExecSubtractIntegerFromInteger", "1, -2147483648", "!GenericError: integer overflow"},
            {"KwArithmeticExecSubtractRealFromReal", "0.5, 2.0", "1.5"},
            {"KwArithmeticExecMultiplyIntegerByInteger", "5, -2", "-10"},
            {"KwArithmeticExecMultiplyIntegerByInteger", "65536, 65536", "!GenericError: integer overflow"},
            {"KwArithmeticExecMultiplyRealByReal", "1.5, 2.0", "3.0"},
            {"KwArithmeticExecDivideIntegerByInteger", "-7, 2", "-3"},
            {"KwArithmeticExecDivideIntegerByInteger", "7, 0", "!GenericError: divide by zero"},
            {"KwArithmeticExecDivideIntegerByInteger", "-2147483648, -1", "!GenericError: integer overflow"},
            {"KwArithmeticExecDivideRealByReal", "1.0, 0.0", "inf"},
            // Operators: their out value is a number of the form's kind, a real staying a real.
            {"KwArithmeticEvalIntegerPlusInteger", "2, 3, _", "5"},
            {"KwArithmeticEvalIntegerPlusInteger", "2147483647, 1, _", "!GenericError: integer overflow"},
            {"KwArithmeticEvalRealPlusReal", "2, 3, _", "5.0"},
            {"KwArithmeticEvalIntegerMinusInteger", "-2147483648, 1, _", "!GenericError: integer overflow"},
            {"KwArithmeticEvalRealMinusReal", "2.5, 3.0, _", "-0.5"},
            {"KwArithmeticEvalIntegerTimesInteger", "-3, -4, _", "12"},
            {"KwArithmeticEvalRealTimesReal", "2.5, 2.0, _", "5.0"},
            {"KwArithmeticEvalIntegerOverInteger", "7, 2, _", "3"},
            {"KwArithmeticEvalIntegerOverInteger", "7, 0, _", "!GenericError: divide by zero"},
            {"KwArithmeticEvalRealOverReal", "7.0, 2.0, _", "3.5"},
            {"KwArithmeticEvalIntegerModInteger", "-7, 3, _", "-1"},
            {"KwArithmeticEvalIntegerModInteger", "7, 0, _", "!GenericError: divide by zero"},
            {"KwArithmeticEvalRealModReal", "7.0, -3.0, _", "1.0"},
            {"KwArithmeticEvalIntegerWrapInteger", "-4, 3, _", "-1"},
            {"KwArithmeticEvalIntegerWrapInteger", "7, 0, _", "!GenericError: divide by zero"},
            {"KwArithmeticEvalRealWrapReal", "1.0, 0.0, _", "nan"},
            // Comparisons give booleans.
            {"KwArithmeticEvalIntegerIsGreaterThanInteger", "3, 2, _", "true"},
            {"KwArithmeticEvalRealIsGreaterThanReal", "2.0, 2.0, _", "false"},
            {"KwArithmeticEvalIntegerIsGreaterThanOrEqualToInteger", "2, 2, _", "true"},
            {"KwArithmeticEvalRealIsGreaterThanOrEqualToReal", "1.0, 2.0, _", "false"},
            {"KwArithmeticEvalIntegerIsLessThanInteger", "3, 2, _", "false"},
            {"KwArithmeticEvalRealIsLessThanReal", "1, 2.5, _", "true"},
            {"KwArithmeticEvalIntegerIsLessThanOrEqualToInteger", "2, 2, _", "true"},
            {"KwArithmeticEvalRealIsLessThanOrEqualToReal", "3.0, 2.0, _", "false"},
            {"KwArithmeticEvalEqualToInteger", "2, 2, _", "true"},
            {"KwArithmeticEvalEqualToReal", "nan, nan, _", "false"},
            {"KwArithmeticEvalNotEqualToInteger", "2, 3, _", "true"},
            {"KwArithmeticEvalNotEqualToReal", "2.0, 2.0, _", "false"},
            // Unary operators.
            {"KwArithmeticEvalPlusInteger", "-5, _", "-5"},
            {"KwArithmeticEvalPlusReal", "2.5, _", "2.5"},
            {"KwArithmeticEvalMinusInteger", "5, _", "-5"},
            {"KwArithmeticEvalMinusInteger", "-2147483648, _", "!GenericError: integer overflow"},
            {"KwArithmeticEvalMinusReal", "2.5, _", "-2.5"},
        });
}

TEST(MachineOperations, RepeatStepsGiveWhatTheForeignCallGives) {
    CheckBothWays("__builtin__", {
                                     {"RepeatCounted", "3", "2 => true"},
                                     {"RepeatCounted", "0", "0 => false"},
                                     {"RepeatUpToCondition", "2.0, 2", "=> true"},
                                     {"RepeatUpToCondition", "nan, 2.0", "=> false"},
                                     {"RepeatUpToIterate", "1, 0.5", "=> 1.5"},
                                     {"RepeatDownToCondition", "1.0, 2.0", "=> false"},
                                     {"RepeatDownToIterate", "3.0, -1.0", "=> 2.0"},
                                 });
}

// An invoke is a machine operation only for the function itself, bound with its own signature and
// writing registers that take its results at once; the others stay foreign calls.
TEST(MachineOperations, OnlyTheFunctionsOwnCallsBecomeThem) {
    struct Row {
        const char* handler;
        const char* binding;
        bool unsigned_parameters;
        bool string_result;
        std::string outcome;
        bool machine;
    };
    const Row rows[] = {
        {"own", "KwArithmeticExecAddIntegerToInteger", false, false, "ok 42", true},
        {"other", "MachineTestAddIntegerToInteger", false, false, "ok 2040", false},
        // The same bytes pass, but the declared types are not the function's own.
        {"unsigned", "KwArithmeticExecAddIntegerToInteger", true, false, "ok 42", false},
        {"stringResult", "KwArithmeticExecAddIntegerToInteger", false, true, "ReturnValueTypeError", false},
    };
    std::vector<uindex_t> callers;
    RunningModule run(BuildModuleFile(kKwScriptModuleKindModule, "tests.machine", [&](KwScriptModuleBuilderRef b) {
        RunTypes t = ImportRunTypes(b);
        for (const Row& row : rows) {
            uindex_t type = row.unsigned_parameters ? t.uint_ : t.int_;
            uindex_t add = DefineForeignHandler(
                b, (std::string(row.handler) + "Add").c_str(),
                Signature(b, t.undefined, {{kIn, "value", type}, {kInOut, "target", type}}, true), row.binding);
            uindex_t signature = Signature(b, t.optional_any, {{kIn, "value", type}, {kInOut, "target", type}});
            callers.push_back(DefineHandler(b, row.handler, signature, 2, [&](KwScriptModuleBuilderRef) {
                uindex_t result = 2; // a temporary
                if (row.string_result)
                    KwScriptAddVariableToHandlerInModule(b, KwNAME("result"), t.string, result);
                Emit(b, kKwScriptBytecodeOpInvoke, {add, result, 0, 1});
                Emit(b, kKwScriptBytecodeOpReturn, {1});
            }));
        }
    }));
    for (size_t i = 0; i < std::size(rows); i++) {
        SCOPED_TRACE(rows[i].handler);
        test_values::Owned two, forty;
        Arguments arguments({test_values::Integer(two, 2), test_values::Integer(forty, 40)});
        Outcome outcome = Call(run.instance, rows[i].handler, arguments);
        EXPECT_EQ(outcome.ok ? Summary(outcome) : outcome.error, rows[i].outcome);
        auto* handler = reinterpret_cast<KwScriptHandlerDefinition*>(run.module()->definitions[callers[i]]);
        ASSERT_NE(handler->prepared, nullptr);
        EXPECT_EQ(handler->prepared->instructions[0].op != kKwScriptBytecodeOpInvoke, rows[i].machine);
    }
}

// A loop as compiled code makes it: a repeat step, a jump-if-false on its result to the loop's
// end, a body that adds to a total, and a jump back to the step; the handler returns the step's
// last result, which the loop leaves in its register. Its registers are of the builtin scalar types
// (the step fuses with its branch) or optional any (general foreign calls).
struct LoopModule {
    enum class Step { Counted, UpTo, DownTo };
    struct Options {
        bool scalars = true;
        // The jump-if-false reads a register other than the step's result.
        bool branch_on_other_register = false;
    };

    // The instructions: the step is the second (after the step register's assignment), its branch
    // the third, the jump back the sixth (the fifth for the counted loop, which iterates nothing).
    static ModuleFile File(Step step, Options options) {
        return BuildModuleFile(
            kKwScriptModuleKindModule, options.scalars ? "tests.loops.scalars" : "tests.loops.any",
            [&](KwScriptModuleBuilderRef b) {
                RunTypes t = ImportRunTypes(b);
                uindex_t builtin, arithmetic;
                KwScriptAddDependencyToModule(b, KwNAME("__builtin__"), builtin);
                KwScriptAddDependencyToModule(b, KwNAME("com.orvane.arithmetic"), arithmetic);
                auto import = [&](uindex_t dependency, const char* name) {
                    uindex_t index;
                    KwScriptImportDefinitionInModule(b, dependency, kKwScriptDefinitionKindHandler,
                                                     KwNAME(name), index);
                    return index;
                };
                const char* names[] = {"RepeatCounted", "RepeatUpToCondition",
                                       "RepeatDownToCondition"};
                uindex_t condition = import(builtin, names[int(step)]);
                uindex_t iterate = import(builtin, step == Step::DownTo ? "RepeatDownToIterate"
                                                                        : "RepeatUpToIterate");
                uindex_t add = import(arithmetic, "KwArithmeticExecAddIntegerToInteger");
                auto type = [&](uindex_t scalar) {
                    return options.scalars ? scalar : t.optional_any;
                };
                bool counted = step == Step::Counted;
                uindex_t counter = 0, limit = 1, total = counted ? 1 : 2, addend = total + 1;
                std::vector<RunParameter> parameters = {
                    {kInOut, "counter", type(counted ? t.uint_ : t.double_)}};
                if (!counted)
                    parameters.push_back({kIn, "limit", type(t.double_)});
                parameters.push_back({kInOut, "total", type(t.int_)});
                parameters.push_back({kIn, "addend", type(t.int_)});
                KwScriptBeginHandlerTypeInModule(b, t.optional_any);
                for (const RunParameter& parameter : parameters)
                    KwScriptAddParameterToHandlerTypeInModule(b, parameter.mode, parameter.type,
                                                              KwNAME(parameter.name));
                uindex_t signature;
                KwScriptEndHandlerTypeInModule(b, signature);
                KwNumberRef step_value;
                EXPECT_TRUE(KwNumberCreateWithReal(step == Step::DownTo ? -1.0 : 1.0, step_value));
                uindex_t step_constant = Constant(b, step_value);
                KwValueRelease(step_value);
                DefineHandler(
                    b, "loop", signature, uint32_t(parameters.size()),
                    [&](KwScriptModuleBuilderRef) {
                        uindex_t step_register, more;
                        KwScriptAddVariableToHandlerInModule(b, KwNAME("step"), type(t.double_),
                                                             step_register);
                        // A temporary takes the step's boolean at once; a register of optional any only
                        // through a check.
                        if (options.scalars)
                            more = step_register + 1;
                        else
                            KwScriptAddVariableToHandlerInModule(b, KwNAME("more"), t.optional_any,
                                                                 more);
                        uindex_t unused = more + 1, loop, done;
                        KwScriptNewLabelInModule(b, loop);
                        KwScriptNewLabelInModule(b, done);
                        KwScriptEmitPositionInModule(b, KwNAME("loops"), 1);
                        Emit(b, kKwScriptBytecodeOpAssignConstant, {step_register, step_constant});
                        KwScriptPlaceLabelInModule(b, loop);
                        KwScriptEmitPositionInModule(b, KwNAME("loops"), 2);
                        if (counted)
                            Emit(b, kKwScriptBytecodeOpInvoke, {condition, more, counter});
                        else
                            Emit(b, kKwScriptBytecodeOpInvoke, {condition, more, counter, limit});
                        Emit(b, kKwScriptBytecodeOpJumpIfFalse,
                             {options.branch_on_other_register ? addend : more, done});
                        KwScriptEmitPositionInModule(b, KwNAME("loops"), 3);
                        Emit(b, kKwScriptBytecodeOpInvoke, {add, unused, addend, total});
                        if (!counted)
                            Emit(b, kKwScriptBytecodeOpInvoke,
                                 {iterate, counter, counter, step_register});
                        Emit(b, kKwScriptBytecodeOpJump, {loop});
                        KwScriptPlaceLabelInModule(b, done);
                        KwScriptEmitPositionInModule(b, KwNAME("loops"), 4);
                        Emit(b, kKwScriptBytecodeOpReturn, {more});
                    });
            });
    }
};

struct LoopRun {
    std::string outcome; // the in-out arguments, then "=> " the result; or "!Error: message"
    std::vector<uindex_t> unwind; // the lines of a failure
    uint8_t step_op, jump_op;
};

LoopRun RunLoop(LoopModule::Step step, LoopModule::Options options, const char* arguments) {
    RunningModule run(LoopModule::File(step, options));
    std::vector<KwValueRef> values = library_values::Reader(arguments).list();
    KwValueRef result = nullptr;
    LoopRun loop;
    if (KwScriptCallHandlerOfInstance(run.instance, KwNAME("loop"), values.data(),
                                      uindex_t(values.size()), result)) {
        bool counted = step == LoopModule::Step::Counted;
        loop.outcome = library_values::Write(values[0]) + ", " +
                       library_values::Write(values[counted ? 1 : 2]) + " => " +
                       library_values::Write(result);
        KwValueRelease(result);
    } else {
        Outcome caught = CaughtOutcome();
        loop.outcome =
            "!" + caught.error.substr(caught.error.rfind('.') + 1) + ": " + caught.message;
        for (const auto& record : caught.unwind)
            loop.unwind.push_back(record.second);
    }
    for (KwValueRef value : values)
        KwValueRelease(value);
    auto* handler = reinterpret_cast<KwScriptHandlerDefinition*>(ExportNamed(run.module(), "loop"));
    if (handler != nullptr && handler->prepared != nullptr) {
        loop.step_op = handler->prepared->instructions[1].op;
        loop.jump_op =
            handler->prepared->instructions[step == LoopModule::Step::Counted ? 4 : 5].op;
    }
    return loop;
}

// The fused step and the jump into it give what the general calls give: the counter, the total,
// the step's last result in its register, and the same errors at the same lines, including the
// body's failure after some passes and an empty counter, which the fused step leaves to the
// general call.
TEST(MachineOperations, FusedRepeatStepsGiveWhatTheGeneralCallsGive) {
    using Step = LoopModule::Step;
    struct Row {
        Step step;
        const char* arguments; // counter, [limit,] total, addend
        std::string outcome;
    };
    const Row rows[] = {
        {Step::Counted, "3, 0, 5", "0, 15 => false"},
        {Step::Counted, "0, 7, 5", "0, 7 => false"},
        {Step::Counted, "3, 2147483600, 20", "!GenericError: integer overflow"},
        {Step::Counted, "2.5, 0, 5", "0, 10 => false"}, // the general call converts the count
        {Step::Counted, "0.5, 7, 5", "0, 7 => false"},
        {Step::UpTo, "1.0, 3.0, 0, 2", "4.0, 6 => false"},
        {Step::UpTo, "nan, 3.0, 0, 2", "nan, 0 => false"},
        {Step::DownTo, "3.0, 1.0, 0, 2", "0.0, 6 => false"},
        {Step::DownTo, "3.0, 1.0, 2147483646, 1", "!GenericError: integer overflow"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string("step ") + std::to_string(int(row.step)) + " (" + row.arguments +
                     ")");
        LoopRun fast = RunLoop(row.step, {.scalars = true}, row.arguments);
        LoopRun general = RunLoop(row.step, {.scalars = false}, row.arguments);
        EXPECT_EQ(fast.outcome, row.outcome);
        EXPECT_EQ(fast.outcome, general.outcome);
        EXPECT_EQ(fast.unwind, general.unwind);
        if (row.outcome[0] == '!') { // the body's add, on its line
            EXPECT_EQ(fast.unwind, std::vector<uindex_t>{3});
        }
        EXPECT_EQ(general.step_op, kKwScriptBytecodeOpInvoke);
        EXPECT_EQ(general.jump_op, kKwScriptBytecodeOpJump);
        EXPECT_EQ(fast.step_op,
                  row.step == Step::Counted ? kKwScriptMachineOpKwScriptBuiltinRepeatCountedThenBranch
                  : row.step == Step::UpTo
                      ? kKwScriptMachineOpKwScriptBuiltinRepeatUpToConditionThenBranch
                      : kKwScriptMachineOpKwScriptBuiltinRepeatDownToConditionThenBranch);
        EXPECT_EQ(fast.jump_op, fast.step_op + 1); // the jump into that very step
    }
}

// A branch on another register than the step's result is not the step's: both stay as they are.
TEST(MachineOperations, OnlyABranchOnTheStepsResultFusesWithIt) {
    LoopRun loop = RunLoop(LoopModule::Step::Counted,
                           {.scalars = true, .branch_on_other_register = true}, "2, 0, 0");
    EXPECT_EQ(loop.step_op, kKwScriptMachineOpKwScriptBuiltinRepeatCounted);
    EXPECT_EQ(loop.jump_op, kKwScriptBytecodeOpJump);
}

} // namespace
