// String creation, interning and hashing: the paths every script statement takes.
#include "foundation.h"

#include "foundation/side-by-side.h"

#include <benchmark/benchmark.h>

#include <string>
#include <unordered_set>
#include <vector>

namespace {
// Starts the foundation before main and ends it after main has returned, since BENCHMARK_MAIN
// leaves no room for these calls. The benchmarks all run in between.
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
        // The string is let go in the same turn, so the figure is for creating and releasing
        // together, and memory does not grow with the number of iterations.
        KwValueRelease(string);
    }
}
BENCHMARK(CreateNative)->Arg(8)->Arg(256);

void CreateFromUnicode(benchmark::State& state) {
    // Each character is one UTF-16 unit, so the argument is the length in units as well as in
    // characters.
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
    // Holding these references keeps all 1000 strings interned, so that the probe below finds an
    // equal one in every turn.
    std::vector<KwValueRef> keep;
    for (int i = 0; i < 1000; i++) {
        KwStringRef string;
        KwStringCreateWithCString(("key" + std::to_string(i)).c_str(), string);
        KwValueRef unique;
        // This call takes over the reference to `string`, which is why no release of it follows.
        // KwValueInter, used in the loop, leaves the probe to be released at the end.
        KwValueInterAndRelease(string, unique);
        keep.push_back(unique);
    }
    KwStringRef probe;
    // A separate string with the same characters as one of those kept, so the match has to be made
    // by content and not by address.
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
    // Native text takes one byte a character, so the argument is also the number of bytes hashed
    // per turn.
    state.SetBytesProcessed(state.iterations() * state.range(0));
    KwValueRelease(string);
}
BENCHMARK(HashExact)->Arg(16)->Arg(4096);
// Interning n distinct strings and letting them go, beside std::unordered_set: the table grows
// at a load factor, so 10x the strings take about 10x the time.
void BM_InternMany(benchmark::State& state) {
    int64_t count = state.range(0);
    // The texts are made once, outside the timing, and serve both the work and the baseline.
    std::vector<std::string> texts;
    for (int64_t i = 0; i < count; i++)
        texts.push_back("interned " + std::to_string(i));
    // One slot for each string, used again in every iteration. After the work the slots hold
    // released references, which the next iteration overwrites before it reads them.
    std::vector<KwValueRef> uniques(size_t(count), nullptr);
    KwBenchSideBySide(
        state, count,
        [&] {
            for (int64_t i = 0; i < count; i++) {
                KwStringRef string;
                KwStringCreateWithNativeChars(reinterpret_cast<const char_t*>(texts[i].data()),
                                              uindex_t(texts[i].size()), string);
                KwValueInterAndRelease(string, uniques[i]);
            }
            // Releasing starts only when all the strings are interned, so the table has to hold
            // all `count` of them at once.
            for (KwValueRef unique : uniques)
                KwValueRelease(unique);
        },
        [&] {
            // The set lives inside the baseline, so its destruction is timed too, just as the
            // releases are in the work.
            std::unordered_set<std::string> set;
            for (const std::string& text : texts)
                set.emplace(text);
            benchmark::DoNotOptimize(set.size());
        });
}
// The sizes are ten times apart, so a linear cost shows as much the same ns_per_item in both runs.
BENCHMARK(BM_InternMany)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
