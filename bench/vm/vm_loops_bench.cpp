// The virtual machine beside lua5.4 in one run: a module loop of 10^7 passes of integer arithmetic,
// and 10^6 calls of a small handler, each also run as the same job by lua5.4. The module loops
// count down with the builtin repeat step and add through the arithmetic module's Integer forms,
// as compiled code does; "times_lua" is the module's time over lua's (the goal: at most 3).
#include "compiled.h"
#include "foundation.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

namespace {

// Writes a bytecode module by hand, loads it into the virtual machine and times its handlers
// against equal Lua programs. LoadBenchModule emits the handlers, serializes the module and loads
// it back from the bytes; main then makes the one instance that the benchmarks share through
// s_instance. RunBeside calls a handler by name, runs the Lua script through LuaSeconds and
// compares both the times and the printed answers. The libraries have to be started before the
// module is loaded, and are shut down in the opposite order.
constexpr uint32_t kLoopPasses = 10000000;
// Both pass counts are also written out in the Lua scripts below, so change them together;
// otherwise the answers differ and the benchmark reports an error.
constexpr uint32_t kCalls = 1000000;

// Prints 3 * 10000000 = 30000000, which fits an Int32 total. The script must hold no single quote,
// since LuaSeconds wraps it in them.
const char* const kLuaLoop = "local total = 0 for i = 1, 10000000 do total = total + 3 end print(total)";
const char* const kLuaCalls =
    "local function inc(x) return x + 1 end local total = 0 for i = 1, 1000000 do total = inc(total) end "
    "print(total)";

// Emits one instruction. For an invoke the operands are the handler, the register that takes its
// result, and then the arguments: {plus, step + 1, x, step, result} passes x, step and result.
void Emit(KwScriptModuleBuilderRef builder, uint32_t op, std::initializer_list<uindex_t> operands) {
    std::vector<uindex_t> list(operands);
    KwScriptEmitBytecodeWithOperandsInModule(builder, op, list.data(), uindex_t(list.size()));
}

// Importing gives a definition index, which is not yet a type; the second call turns it into the
// type index that parameters and variables are declared with.
uindex_t ImportType(KwScriptModuleBuilderRef builder, uindex_t dependency, const char* name) {
    uindex_t definition, type;
    KwScriptImportDefinitionInModule(builder, dependency, kKwScriptDefinitionKindType, KwNAME(name), definition);
    KwScriptAddDefinedTypeToModule(builder, definition, type);
    return type;
}

// Returns the constant's index in the module, which assign instructions name in place of the
// value. The local number is released once it has been added.
uindex_t Constant(KwScriptModuleBuilderRef builder, int32_t value) {
    KwNumberRef number;
    KwNumberCreateWithInteger(value, number);
    uindex_t index;
    KwScriptAddConstantToModule(builder, number, index);
    KwValueRelease(number);
    return index;
}

// Counts down the uint register "times" and runs the body on each pass, then returns the register.
template <typename Body>
void EmitCountedLoop(KwScriptModuleBuilderRef builder, uindex_t repeat, uindex_t times, uindex_t more,
                     uindex_t returned, Body body) {
    // Both labels are made before either is placed, because the jump to done is emitted ahead of
    // the place it leads to.
    uindex_t loop, done;
    KwScriptNewLabelInModule(builder, loop);
    KwScriptNewLabelInModule(builder, done);
    KwScriptPlaceLabelInModule(builder, loop);
    // The test comes before the body, so a count of 0 runs no pass. The call both lowers times in
    // its register and puts into more whether another pass is due; the count is therefore used up
    // when the loop ends.
    Emit(builder, kKwScriptBytecodeOpInvoke, {repeat, more, times});
    Emit(builder, kKwScriptBytecodeOpJumpIfFalse, {more, done});
    body();
    Emit(builder, kKwScriptBytecodeOpJump, {loop});
    KwScriptPlaceLabelInModule(builder, done);
    Emit(builder, kKwScriptBytecodeOpReturn, {returned});
}

// "bench.vm": sum(in times as uint) adds 3 to an Int32 total on each pass, in place;
// calls(in times as uint) calls inc(in x as Int32), which gives x plus 1, on each pass.
bool LoadBenchModule(KwScriptModuleRef& r_module) {
    KwScriptModuleBuilderRef b;
    KwScriptBeginModule(kKwScriptModuleKindModule, KwNAME("bench.vm"), b);
    uindex_t builtin, arithmetic, repeat, add_to, plus;
    KwScriptAddDependencyToModule(b, KwNAME("__builtin__"), builtin);
    KwScriptAddDependencyToModule(b, KwNAME("com.orvane.arithmetic"), arithmetic);
    uindex_t uint_type = ImportType(b, builtin, "uint"), int_type = ImportType(b, builtin, "int");
    // RepeatCounted comes from the builtin module, the two adding handlers from the arithmetic
    // module; each import gives an index that invoke instructions use like that of a local
    // handler.
    KwScriptImportDefinitionInModule(b, builtin, kKwScriptDefinitionKindHandler, KwNAME("RepeatCounted"), repeat);
    KwScriptImportDefinitionInModule(b, arithmetic, kKwScriptDefinitionKindHandler,
                                     KwNAME("KwArithmeticExecAddIntegerToInteger"), add_to);
    KwScriptImportDefinitionInModule(b, arithmetic, kKwScriptDefinitionKindHandler,
                                     KwNAME("KwArithmeticEvalIntegerPlusInteger"), plus);

    // Two signatures serve three handlers: sum and calls share loop_type, and inc has its own.
    uindex_t loop_type, inc_type;
    KwScriptBeginHandlerTypeInModule(b, int_type);
    KwScriptAddParameterToHandlerTypeInModule(b, kKwScriptHandlerTypeParameterModeIn, uint_type, KwNAME("times"));
    KwScriptEndHandlerTypeInModule(b, loop_type);
    KwScriptBeginHandlerTypeInModule(b, int_type);
    KwScriptAddParameterToHandlerTypeInModule(b, kKwScriptHandlerTypeParameterModeIn, int_type, KwNAME("x"));
    KwScriptEndHandlerTypeInModule(b, inc_type);

    uindex_t zero = Constant(b, 0), one = Constant(b, 1), three = Constant(b, 3), times, total, step, unused;
    uindex_t sum, inc, calls;
    KwScriptDeclareDefinitionInModule(b, kKwScriptDefinitionKindHandler, sum);
    KwScriptBeginHandlerInModule(b, sum, KwNAME("sum"), loop_type, 0);
    KwScriptAddParameterToHandlerInModule(b, times);
    KwScriptAddVariableToHandlerInModule(b, KwNAME("total"), int_type, total);
    KwScriptAddVariableToHandlerInModule(b, KwNAME("step"), int_type, step);
    // The registers after the last declared variable serve as temporaries. If step is register 2,
    // unused is 3 and the loop's flag is 4. A variable added after step would take the same
    // numbers, so these sums must then start from it.
    unused = step + 1;
    Emit(b, kKwScriptBytecodeOpAssignConstant, {total, zero});
    Emit(b, kKwScriptBytecodeOpAssignConstant, {step, three});
    EmitCountedLoop(b, repeat, times, unused + 1, total,
                    [&] { Emit(b, kKwScriptBytecodeOpInvoke, {add_to, unused, step, total}); });
    KwScriptEndHandlerInModule(b);
    KwScriptExportDefinitionInModule(b, sum);

    uindex_t x, result;
    // Has to be declared before calls is emitted, since that handler's loop names inc by its
    // index.
    KwScriptDeclareDefinitionInModule(b, kKwScriptDefinitionKindHandler, inc);
    KwScriptBeginHandlerInModule(b, inc, KwNAME("inc"), inc_type, 0);
    KwScriptAddParameterToHandlerInModule(b, x);
    KwScriptAddVariableToHandlerInModule(b, KwNAME("result"), int_type, result);
    KwScriptAddVariableToHandlerInModule(b, KwNAME("step"), int_type, step);
    Emit(b, kKwScriptBytecodeOpAssignConstant, {step, one});
    // Unlike the adding handler in sum, this one takes a separate register for its answer, so x
    // stays as it was.
    Emit(b, kKwScriptBytecodeOpInvoke, {plus, step + 1, x, step, result});
    Emit(b, kKwScriptBytecodeOpReturn, {result});
    KwScriptEndHandlerInModule(b);

    KwScriptDeclareDefinitionInModule(b, kKwScriptDefinitionKindHandler, calls);
    KwScriptBeginHandlerInModule(b, calls, KwNAME("calls"), loop_type, 0);
    KwScriptAddParameterToHandlerInModule(b, times);
    KwScriptAddVariableToHandlerInModule(b, KwNAME("total"), int_type, total);
    Emit(b, kKwScriptBytecodeOpAssignConstant, {total, zero});
    // Here total is the last declared variable, so total + 1 holds the flag. The same register is
    // argument and result of inc, which makes each pass total = inc(total).
    EmitCountedLoop(b, repeat, times, total + 1, total, [&] { Emit(b, kKwScriptBytecodeOpInvoke, {inc, total, total}); });
    KwScriptEndHandlerInModule(b);
    KwScriptExportDefinitionInModule(b, calls);

    KwStreamRef stream;
    if (!KwMemoryOutputStreamCreate(stream))
        return false;
    bool written = KwScriptEndModule(b, stream);
    void* bytes;
    uindex_t count;
    // Finishing the stream hands its buffer to this function, even when the module was not
    // written, so it is freed below on either path.
    KwMemoryOutputStreamFinish(stream, bytes, count);
    KwValueRelease(stream);
    KwDataRef data;
    // When writing failed no data object is made, and data stays unset; the early return keeps it
    // from being released.
    bool loaded = written && KwDataCreateWithBytes(static_cast<uint8_t*>(bytes), count, data);
    KwMemoryDeallocate(bytes);
    if (!loaded)
        return false;
    loaded = KwScriptCreateModuleFromData(data, r_module);
    KwValueRelease(data);
    return loaded && KwScriptEnsureModuleIsUsable(r_module);
}

// Set by main before the benchmarks run and released after them; the benchmark functions receive
// only their state, so they reach the instance here.
KwScriptInstanceRef s_instance = nullptr;

// Seconds of the fastest of three runs of the lua script, and what it printed; 0 without lua5.4.
double LuaSeconds(const char* script, std::string& r_output) {
    std::string command = std::string("lua5.4 -e '") + script + "' 2>/dev/null";
    double best = 0;
    for (int run = 0; run < 3; run++) {
        // The clock covers popen through pclose, so starting the shell and the interpreter counts
        // in Lua's time.
        auto start = std::chrono::steady_clock::now();
        FILE* pipe = popen(command.c_str(), "r");
        if (pipe == nullptr)
            return 0;
        char line[64] = {};
        bool read = std::fgets(line, sizeof line, pipe) != nullptr;
        // A failed exit or no output gives up at once with 0, which RunBeside takes to mean that
        // there is no Lua figure.
        if (pclose(pipe) != 0 || !read)
            return 0;
        double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        best = run == 0 || seconds < best ? seconds : best;
        // Drops one trailing newline, so "30000000\n" compares equal to the module's "30000000".
        r_output = std::string(line, std::strlen(line) - (line[std::strlen(line) - 1] == '\n'));
    }
    return best;
}

// Each side's best of its runs, so that the load of a shared machine weighs on both alike.
void RunBeside(benchmark::State& state, const char* handler, uint32_t passes, const char* lua_script) {
    double module_seconds = 0;
    std::string answer;
    for (auto _ : state) {
        KwNumberRef count;
        // Each iteration makes its own count object, outside the timed part.
        KwNumberCreateWithUnsignedInteger(passes, count);
        KwValueRef arguments[] = {count}, result = nullptr;
        auto start = std::chrono::steady_clock::now();
        bool ran = KwScriptCallHandlerOfInstance(s_instance, KwNAME(handler), arguments, 1, result);
        double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // Zero stands for no run yet, so the first time is taken as it is and later ones only if
        // they are shorter.
        module_seconds = module_seconds == 0 || seconds < module_seconds ? seconds : module_seconds;
        if (!ran) {
            state.SkipWithError("the module's handler failed");
            KwValueRelease(arguments[0]);
            break;
        }
        answer = std::to_string(KwNumberFetchAsInteger(static_cast<KwNumberRef>(result)));
        KwValueRelease(result);
        KwValueRelease(arguments[0]);
    }
    std::string lua_answer;
    double lua_seconds = LuaSeconds(lua_script, lua_answer);
    state.counters["module_s"] = module_seconds;
    state.counters["lua_s"] = lua_seconds;
    state.counters["times_lua"] = lua_seconds > 0 ? module_seconds / lua_seconds : 0;
    // A wrong answer is an error, since the two sides did not do the same work; a missing Lua is
    // only a label, and times_lua stays 0.
    if (lua_seconds > 0 && lua_answer != answer)
        state.SkipWithError(("answers differ: module " + answer + ", lua " + lua_answer).c_str());
    else if (lua_seconds == 0)
        state.SetLabel("lua5.4 not installed (make bench installs it)");
}

void BM_IntegerLoop(benchmark::State& state) { RunBeside(state, "sum", kLoopPasses, kLuaLoop); }
void BM_HandlerCalls(benchmark::State& state) { RunBeside(state, "calls", kCalls, kLuaCalls); }

// Three iterations match the three Lua runs, and real time matches the steady clock used on both
// sides.
BENCHMARK(BM_IntegerLoop)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_HandlerCalls)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    KwScriptModuleRef module;
    // The order matters and stops at the first failure: the bench module names the builtin and
    // arithmetic modules as dependencies, so it is loaded after the libraries are up.
    if (!KwInitialize() || !KwSInitialize() || !KwScriptLibraryInitializeModules() ||
        !KwScriptInitializeBuiltinModule() || !LoadBenchModule(module) ||
        !KwScriptCreateInstanceOfModule(module, s_instance)) {
        std::fprintf(stderr, "vm_loops_bench: the virtual machine or its module did not start\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The instance goes before its module, and both go before the libraries they came from.
    KwScriptReleaseInstance(s_instance);
    KwScriptReleaseObject(module);
    KwScriptFinalizeBuiltinModule();
    KwScriptLibraryFinalizeModules();
    KwSFinalize();
    KwFinalize();
    return 0;
}
