// String creation, interning and hashing: the paths every script statement takes.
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

void CreateNative(benchmark::State& state) {
    std::string text(state.range(0), 'x');
    for (auto _ : state) {
        KwStringRef string;
        KwStringCreateWithNativeChars(reinterpret_cast<const char_t*>(text.data()), text.size(), string);
        benchmark::DoNotOptimize(string);
        KwValueRelease(string);
    }
}
BENCHMARK(CreateNative)->Arg(8)->Arg(256);

void CreateFromUnicode(benchmark::State& state) {
    std::u16string text(state.range(0), u'\u03A9');
    for (auto _ : state) {
        KwStringRef string;
        KwStringCreateWithChars(text.data(), text.size(), string);
        benchmark::DoNotOptimize(string);
        KwValueRelease(string);
    }
}
BENCHMARK(CreateFromUnicode)->Arg(8)->Arg(256);

void InternExisting(benchmark::State& state) {
    std::vector<KwValueRef> keep;
    for (int i = 0; i < 1000; i++) {
        KwStringRef string;
        KwStringCreateWithCString(("key" + std::to_string(i)).c_str(), string);
        KwValueRef unique;
        KwValueInterAndRelease(string, unique);
        keep.push_back(unique);
    }
    KwStringRef probe;
    KwStringCreateWithCString("key500", probe);
    for (auto _ : state) {
        KwValueRef unique;
        KwValueInter(probe, unique);
        benchmark::DoNotOptimize(unique);
        KwValueRelease(unique);
    }
    KwValueRelease(probe);
    for (KwValueRef unique : keep)
        KwValueRelease(unique);
}
BENCHMARK(InternExisting);

void HashExact(benchmark::State& state) {
    std::string text(state.range(0), 'h');
    KwStringRef string;
    KwStringCreateWithNativeChars(reinterpret_cast<const char_t*>(text.data()), text.size(), string);
    for (auto _ : state)
        benchmark::DoNotOptimize(KwStringHash(string, kKwStringOptionExact));
    state.SetBytesProcessed(state.iterations() * state.range(0));
    KwValueRelease(string);
}
BENCHMARK(HashExact)->Arg(16)->Arg(4096);
} // namespace

BENCHMARK_MAIN();
