// Making and finding global variables: the cost per global must not grow with their number.
#include "bench-support.h"
#include "foundation.h"
#include "script/variable.h"

#include <benchmark/benchmark.h>

#include <string>
#include <unordered_map>
#include <vector>

namespace {

// Names "Global1" .. "GlobalN", made before the clock starts; lookups use the lower-case spelling,
// which must find the same globals.
std::vector<KwNameRef> MakeNames(int64_t count, const char* prefix) {
    std::vector<KwNameRef> names;
    for (int64_t i = 0; i < count; i++) {
        std::string text = prefix + std::to_string(i);
        KwNameRef name = nullptr;
        KwNameCreateWithNativeChars(reinterpret_cast<const char_t*>(text.data()),
                                    uindex_t(text.size()), name);
        names.push_back(name);
    }
    return names;
}

void ReleaseNames(std::vector<KwNameRef>& names) {
    for (KwNameRef name : names)
        KwValueRelease(name);
}

// Creates n globals, then looks every one up by another case of its name.
void CreateAndFindGlobals(benchmark::State& state) {
    const int64_t count = state.range(0);
    std::vector<KwNameRef> names = MakeNames(count, "Global");
    std::vector<KwNameRef> lower = MakeNames(count, "global");
    for (auto _ : state) {
        for (KwNameRef name : names) {
            KwVariable* global;
            if (!KwVariableFindOrCreateGlobal(name, global))
                state.SkipWithError("a global could not be made");
        }
        for (KwNameRef name : lower)
            if (KwVariableLookupGlobal(name) == nullptr)
                state.SkipWithError("a global was not found by another case of its name");
        state.PauseTiming();
        KwVariableDestroyGlobals();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * count);
    state.SetComplexityN(count);
    ReleaseNames(names);
    ReleaseNames(lower);
}

// Looks up every one of n globals, made before the clock starts, by another case of its name.
void FindGlobals(benchmark::State& state) {
    const int64_t count = state.range(0);
    std::vector<KwNameRef> names = MakeNames(count, "Global");
    std::vector<KwNameRef> lower = MakeNames(count, "global");
    for (KwNameRef name : names) {
        KwVariable* global;
        if (!KwVariableFindOrCreateGlobal(name, global))
            state.SkipWithError("a global could not be made");
    }
    for (auto _ : state)
        for (KwNameRef name : lower)
            benchmark::DoNotOptimize(KwVariableLookupGlobal(name));
    KwVariableDestroyGlobals();
    state.SetItemsProcessed(state.iterations() * count);
    state.SetComplexityN(count);
    ReleaseNames(names);
    ReleaseNames(lower);
}

// The baseline for FindGlobals: a standard hash map from the same caseless keys, so that the
// growth the memory hierarchy adds at large counts shows apart from the table's own.
void FindInStandardMap(benchmark::State& state) {
    const int64_t count = state.range(0);
    std::vector<KwNameRef> names = MakeNames(count, "Global");
    std::vector<KwNameRef> lower = MakeNames(count, "global");
    std::unordered_map<uintptr_t, KwNameRef> map;
    for (KwNameRef name : names)
        map.emplace(KwNameGetCaselessSearchKey(name), name);
    for (auto _ : state)
        for (KwNameRef name : lower)
            benchmark::DoNotOptimize(map.find(KwNameGetCaselessSearchKey(name)));
    state.SetItemsProcessed(state.iterations() * count);
    state.SetComplexityN(count);
    ReleaseNames(names);
    ReleaseNames(lower);
}

// Linear in the number of globals means constant time per global made and found.
BENCHMARK(CreateAndFindGlobals)->RangeMultiplier(10)->Range(100, 100000)->Complexity(benchmark::oN);
BENCHMARK(FindGlobals)->RangeMultiplier(10)->Range(100, 100000)->Complexity(benchmark::oN);
BENCHMARK(FindInStandardMap)->RangeMultiplier(10)->Range(100, 100000)->Complexity(benchmark::oN);

} // namespace

int main(int argc, char** argv) { return KwBenchMain(argc, argv, KwBenchNeeds::kEngineGlobals); }
