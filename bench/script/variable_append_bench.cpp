// Appending to a variable with "after" in a loop: the cost per append must not grow with the text.
#include "bench-support.h"
#include "exec/exec-context.h"
#include "foundation.h"
#include "script/variable-ref.h"

#include <benchmark/benchmark.h>

namespace {

// Appends one character n times through a reference, as "put "x" after v" in a loop does; with
// read set, the loop also reads the variable after each append, as "get v" would.
void Append(benchmark::State& state, bool read) {
    KwExecContext ctxt(nullptr, nullptr, nullptr);
    KwStringRef piece;
    KwStringCreateWithCString("x", piece);
    const int64_t appends = state.range(0);
    for (auto _ : state) {
        KwVariable* variable;
        KwVariableCreate(variable);
        KwVariableRef* ref = variable->createReference();
        for (int64_t i = 0; i < appends; i++) {
            ref->set(ctxt, piece, kKwVariableSetAfter);
            if (read) {
                KwExecValue value;
                ref->eval(ctxt, value);
                benchmark::DoNotOptimize(value.payload.valueRef);
                KwExecValueRelease(value);
            }
        }
        if (KwStringGetLength(variable->getExecValue().payload.stringRef) != uindex_t(appends))
            state.SkipWithError("the appends were lost");
        delete ref;
        variable->destroy();
    }
    state.SetItemsProcessed(state.iterations() * appends);
    state.SetComplexityN(appends);
    KwValueRelease(piece);
}

void AppendAfter(benchmark::State& state) { Append(state, false); }
void AppendAfterThenRead(benchmark::State& state) { Append(state, true); }

// Linear in the number of appends means constant time per append.
BENCHMARK(AppendAfter)->RangeMultiplier(10)->Range(1000, 100000)->Complexity(benchmark::oN);
BENCHMARK(AppendAfterThenRead)->RangeMultiplier(10)->Range(1000, 100000)->Complexity(benchmark::oN);

} // namespace

int main(int argc, char** argv) { return KwBenchMain(argc, argv); }
