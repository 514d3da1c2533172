// Parsing a handler that names many distinct local variables: the cost per local must not grow
// with their number.
#include "bench-support.h"
#include "foundation.h"
#include "script/handler-list.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// A handler of n lines, each storing into a local of its own ("put 1 into local17").
std::string HandlerWithLocals(int64_t count) {
    std::string script = "on run\n";
    for (int64_t i = 0; i < count; i++)
        script += "put 1 into local" + std::to_string(i) + "\n";
    return script + "end run\n";
}

void ParseHandlerWithLocals(benchmark::State& state) {
    const int64_t count = state.range(0);
    KwStringRef script;
    KwStringCreateWithCString(HandlerWithLocals(count).c_str(), script);
    for (auto _ : state) {
        KwHandlerList list;
        if (!list.parse(nullptr, script))
            state.SkipWithError("the handler did not parse");
    }
    KwValueRelease(script);
    state.SetItemsProcessed(state.iterations() * count);
    state.SetComplexityN(count);
}

// Linear in the number of locals means constant time per local.
BENCHMARK(ParseHandlerWithLocals)->RangeMultiplier(4)->Range(500, 32000)->Complexity(benchmark::oN);

} // namespace

int main(int argc, char** argv) { return KwBenchMain(argc, argv, KwBenchNeeds::kEngineGlobals); }
