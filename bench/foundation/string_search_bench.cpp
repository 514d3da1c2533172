// Caseless search over a 1 MB text, in native and UTF-16 form, and caseless hashing and equality.
#include "foundation.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// A megabyte of mixed-case words with the needle only at the very end.
std::string MakeText() {
    static const char* const kWords[] = {"Lorem ", "IPSUM ", "dolor ", "Sit ", "amet, ",
                                         "Consectetur ", "adipiscing ", "ELIT. "};
    std::string text;
    text.reserve(1 << 20);
    for (size_t i = 0; text.size() < (1 << 20) - 16; i++)
        text += kWords[(i * 7 + i / 3) % 8];
    text += "Needle-Found";
    return text;
}

struct Fixture {
    KwStringRef native = nullptr;
    KwStringRef utf16 = nullptr;
    KwStringRef needle = nullptr;

    Fixture() {
        KwInitialize();
        std::string text = MakeText();
        KwStringCreateWithNativeChars(reinterpret_cast<const char_t*>(text.data()),
                                      uindex_t(text.size()), native);
        std::u16string units(text.begin(), text.end());
        units += u"\u03A9"; // keeps it UTF-16
        KwStringCreateWithChars(units.data(), uindex_t(units.size()), utf16);
        KwStringCreateWithCString("needle-FOUND", needle);
    }
};

Fixture& Shared() {
    static Fixture fixture;
    return fixture;
}

void BM_CaselessFindNative(benchmark::State& state) {
    Fixture& f = Shared();
    for (auto _ : state) {
        KwRange range;
        benchmark::DoNotOptimize(
            KwStringFind(f.native, 0, UINT32_MAX, f.needle, kKwStringOptionCaseless, &range));
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * KwStringGetLength(f.native));
}
BENCHMARK(BM_CaselessFindNative);

void BM_CaselessFindUtf16(benchmark::State& state) {
    Fixture& f = Shared();
    for (auto _ : state) {
        KwRange range;
        benchmark::DoNotOptimize(
            KwStringFind(f.utf16, 0, UINT32_MAX, f.needle, kKwStringOptionCaseless, &range));
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * KwStringGetLength(f.utf16) * 2);
}
BENCHMARK(BM_CaselessFindUtf16);

void BM_CaselessHashNative(benchmark::State& state) {
    Fixture& f = Shared();
    for (auto _ : state)
        benchmark::DoNotOptimize(KwStringHash(f.native, kKwStringOptionCaseless));
    state.SetBytesProcessed(int64_t(state.iterations()) * KwStringGetLength(f.native));
}
BENCHMARK(BM_CaselessHashNative);

void BM_CaselessHashUtf16(benchmark::State& state) {
    Fixture& f = Shared();
    for (auto _ : state)
        benchmark::DoNotOptimize(KwStringHash(f.utf16, kKwStringOptionCaseless));
    state.SetBytesProcessed(int64_t(state.iterations()) * KwStringGetLength(f.utf16) * 2);
}
BENCHMARK(BM_CaselessHashUtf16);

void BM_CaselessEqualityNative(benchmark::State& state) {
    Fixture& f = Shared();
    KwStringRef native_copy; // a distinct buffer of the same text
    KwStringCreateWithNativeChars(KwStringGetNativeCharPtr(f.native), KwStringGetLength(f.native),
                                  native_copy);
    for (auto _ : state)
        benchmark::DoNotOptimize(KwStringIsEqualTo(f.native, native_copy, kKwStringOptionCaseless));
    state.SetBytesProcessed(int64_t(state.iterations()) * KwStringGetLength(f.native));
    KwValueRelease(native_copy);
}
BENCHMARK(BM_CaselessEqualityNative);

} // namespace

BENCHMARK_MAIN();
