// Reading "the itemDelimiter" a million times: the name was resolved when the script was parsed,
// so each read is one table row found by id and one typed fetch, with no text compared.
#include "bench-support.h"
#include "exec/exec-context.h"
#include "foundation.h"
#include "script/script-tokenizer.h"
#include "syntax/property.h"

#include <benchmark/benchmark.h>
#include <memory>

namespace {

void BM_ReadItemDelimiter(benchmark::State& state) {
    KwStringRef script = nullptr;
    KwStringCreateWithCString("the itemDelimiter", script);
    KwScriptTokenizer sp(nullptr, nullptr, script);
    KwExpression* tree = nullptr;
    if (sp.parseExpression(false, false, tree) != kKwParseOk ||
        dynamic_cast<KwProperty*>(tree) == nullptr) {
        state.SkipWithError("the property reference does not parse");
        KwValueRelease(script);
        return;
    }
    std::unique_ptr<KwExpression> property(tree);
    KwExecContext ctxt(nullptr, nullptr, nullptr);
    for (auto _ : state) {
        for (int i = 0; i < 1000000; ++i) {
            KwExecValue value;
            property->eval(ctxt, value);
            benchmark::DoNotOptimize(value.payload.stringRef);
            KwExecValueRelease(value);
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * 1000000);
    KwValueRelease(script);
}
BENCHMARK(BM_ReadItemDelimiter)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return KwBenchMain(argc, argv, KwBenchNeeds::kEngineGlobals);
}
