// Name interning and array access by name: the paths of every variable access and property fetch.
#include "foundation.h"

#include "foundation/side-by-side.h"

#include <benchmark/benchmark.h>

#include <string>
#include <unordered_map>
#include <vector>

namespace {
struct Library {
    Library() { KwInitialize(); }
    ~Library() { KwFinalize(); }
};
Library library;

// A table of distinct names, released when a benchmark ends.
struct Names {
    explicit Names(int count, const char* prefix = "variable ") {
        for (int i = 0; i < count; i++) {
            std::string text = prefix + std::to_string(i);
            KwNameRef name;
            KwNameCreateWithNativeChars(reinterpret_cast<const char_t*>(text.data()),
                                        uindex_t(text.size()), name);
            names.push_back(name);
        }
    }
    ~Names() {
        for (KwNameRef name : names)
            KwValueRelease(name);
    }
    std::vector<KwNameRef> names;
};

void CreateExistingName(benchmark::State& state) {
    Names table(int(state.range(0)));
    std::vector<KwStringRef> texts;
    for (KwNameRef name : table.names)
        texts.push_back(KwNameGetString(name));
    size_t next = 0;
    for (auto _ : state) {
        KwNameRef name;
        KwNameCreate(texts[next], name);
        benchmark::DoNotOptimize(name);
        KwValueRelease(name);
        next = next + 1 == texts.size() ? 0 : next + 1;
    }
}
BENCHMARK(CreateExistingName)->Arg(16)->Arg(4096);

void CreateCaselessVariant(benchmark::State& state) {
    Names table(1, "Variable");
    KwStringRef variant;
    KwStringCreateWithCString("VARIABLE", variant);
    for (auto _ : state) {
        KwNameRef name;
        KwNameCreate(variant, name);
        benchmark::DoNotOptimize(name);
        KwValueRelease(name);
    }
    KwValueRelease(variant);
}
BENCHMARK(CreateCaselessVariant);

void LookupName(benchmark::State& state) {
    Names table(1024);
    KwStringRef text;
    KwStringCreateWithCString("VARIABLE 517", text);
    for (auto _ : state)
        benchmark::DoNotOptimize(KwNameLookup(text));
    KwValueRelease(text);
}
BENCHMARK(LookupName);

KwArrayRef FilledArray(const Names& keys) {
    KwArrayRef array;
    KwArrayCreateMutable(array);
    for (KwNameRef key : keys.names)
        KwArrayStoreValue(array, false, key, kKwTrue);
    return array;
}

void FetchByName(benchmark::State& state) {
    Names keys(int(state.range(0)), "property ");
    KwArrayRef array = FilledArray(keys);
    size_t next = 0;
    for (auto _ : state) {
        KwValueRef value;
        benchmark::DoNotOptimize(KwArrayFetchValue(array, false, keys.names[next], value));
        next = next + 1 == keys.names.size() ? 0 : next + 1;
    }
    KwValueRelease(array);
}
BENCHMARK(FetchByName)->Arg(8)->Arg(1024);

void StoreByName(benchmark::State& state) {
    Names keys(int(state.range(0)), "property ");
    KwArrayRef array = FilledArray(keys);
    size_t next = 0;
    for (auto _ : state) {
        KwArrayStoreValue(array, false, keys.names[next], next % 2 == 0 ? kKwTrue : kKwFalse);
        next = next + 1 == keys.names.size() ? 0 : next + 1;
    }
    KwValueRelease(array);
}
BENCHMARK(StoreByName)->Arg(8)->Arg(1024);

void StoreIntoSharedCopy(benchmark::State& state) {
    Names keys(64, "property ");
    KwArrayRef array = FilledArray(keys);
    for (auto _ : state) {
        KwArrayRef snapshot;
        KwArrayCopy(array, snapshot);
        KwArrayStoreValue(array, false, keys.names[0], kKwFalse);
        KwValueRelease(snapshot);
    }
    KwValueRelease(array);
}
BENCHMARK(StoreIntoSharedCopy);
// An array used as a queue at a steady size: each step removes the oldest key and adds a new one,
// beside std::unordered_map doing the same. Removed slots must not pile up, so 10x the steps take
// about 10x the time, however long the queue has run.
void BM_ArrayAsQueue(benchmark::State& state) {
    const int live = 10000;
    int64_t steps = state.range(0);
    Names keys(2 * live, "key "); // used in a ring, so that the keys stay distinct while live
    std::vector<std::string> texts;
    for (int i = 0; i < 2 * live; i++)
        texts.push_back("key " + std::to_string(i));
    KwArrayRef array;
    KwArrayCreateMutable(array);
    std::unordered_map<std::string, int> map;
    for (int i = 0; i < live; i++) {
        KwArrayStoreValue(array, false, keys.names[i], kKwTrue);
        map.emplace(texts[i], i);
    }
    int64_t oldest = 0, map_oldest = 0;
    KwBenchSideBySide(
        state, steps,
        [&] {
            for (int64_t i = 0; i < steps; i++, oldest++) {
                KwArrayRemoveValue(array, false, keys.names[oldest % (2 * live)]);
                KwArrayStoreValue(array, false, keys.names[(oldest + live) % (2 * live)], kKwTrue);
            }
        },
        [&] {
            for (int64_t i = 0; i < steps; i++, map_oldest++) {
                map.erase(texts[map_oldest % (2 * live)]);
                map.emplace(texts[(map_oldest + live) % (2 * live)], int(i));
            }
        });
    KwValueRelease(array);
}
BENCHMARK(BM_ArrayAsQueue)->Arg(20000)->Arg(200000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
