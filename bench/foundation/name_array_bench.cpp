// Name interning and array access by name: the paths of every variable access and property fetch.
#include "foundation.h"

#include <benchmark/benchmark.h>

#include <string>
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
} // namespace

BENCHMARK_MAIN();
