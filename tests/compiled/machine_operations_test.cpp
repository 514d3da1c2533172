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
        EXPECT_GT(scalars.invokeOpOf(call.handler), kKwScriptMachineOpBeforeFirst);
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

} // namespace
