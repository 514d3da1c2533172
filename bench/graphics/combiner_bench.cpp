// The compositor's inner loops: a 1000 × 1000 surface composited onto another by the source-over
// combiner and a separable blend mode, beside pixman's OVER on the same buffers.
#include "graphics.h"

#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cstdint>
#include <random>
#include <vector>

namespace {

constexpr int kSize = 1000;

// Premultiplied pixels of every kind a layer holds: transparent, opaque and partly covered.
std::vector<uint32_t> MakeSurface(uint32_t seed) {
    std::mt19937 random(seed);
    std::vector<uint32_t> pixels(kSize * kSize);
    for (uint32_t& pixel : pixels) {
        uint32_t kind = random() % 4, alpha = kind == 0 ? 0 : kind == 1 ? 255 : random() % 256;
        auto channel = [&] { return alpha == 0 ? 0 : uint32_t(random() % (alpha + 1)); };
        pixel = alpha << 24 | channel() << 16 | channel() << 8 | channel();
    }
    return pixels;
}

struct Surfaces {
    std::vector<uint32_t> source = MakeSurface(1), destination = MakeSurface(2), original = destination;
};

void CombinerEntry(benchmark::State& state, uint32_t entry) {
    Surfaces surfaces;
    for (auto _ : state) {
        state.PauseTiming();
        surfaces.destination = surfaces.original;
        state.ResumeTiming();
        KwCombinerTable[entry](surfaces.destination.data(), kSize * 4, surfaces.source.data(), kSize * 4, kSize, kSize,
                               255);
        benchmark::DoNotOptimize(surfaces.destination.data());
    }
    state.SetItemsProcessed(state.iterations() * kSize * kSize);
}

void SourceOver(benchmark::State& state) { CombinerEntry(state, 3); }
void SourceOverOpacity(benchmark::State& state) {
    Surfaces surfaces;
    for (auto _ : state) {
        state.PauseTiming();
        surfaces.destination = surfaces.original;
        state.ResumeTiming();
        KwCombinerSourceOver(surfaces.destination.data(), kSize * 4, surfaces.source.data(), kSize * 4, kSize, kSize, 128);
        benchmark::DoNotOptimize(surfaces.destination.data());
    }
    state.SetItemsProcessed(state.iterations() * kSize * kSize);
}
void Overlay(benchmark::State& state) { CombinerEntry(state, 41); }
void HardLight(benchmark::State& state) { CombinerEntry(state, 46); }

void PixmanOver(benchmark::State& state) {
    Surfaces surfaces;
    pixman_image_t* source =
        pixman_image_create_bits(PIXMAN_a8r8g8b8, kSize, kSize, surfaces.source.data(), kSize * 4);
    pixman_image_t* destination =
        pixman_image_create_bits(PIXMAN_a8r8g8b8, kSize, kSize, surfaces.destination.data(), kSize * 4);
    for (auto _ : state) {
        state.PauseTiming();
        surfaces.destination = surfaces.original; // same size: the buffer stays where it is
        state.ResumeTiming();
        pixman_image_composite32(PIXMAN_OP_OVER, source, nullptr, destination, 0, 0, 0, 0, 0, 0, kSize, kSize);
        benchmark::DoNotOptimize(surfaces.destination.data());
    }
    pixman_image_unref(source);
    pixman_image_unref(destination);
    state.SetItemsProcessed(state.iterations() * kSize * kSize);
}

BENCHMARK(SourceOver)->Unit(benchmark::kMicrosecond);
BENCHMARK(PixmanOver)->Unit(benchmark::kMicrosecond);
BENCHMARK(SourceOverOpacity)->Unit(benchmark::kMicrosecond);
BENCHMARK(Overlay)->Unit(benchmark::kMicrosecond);
BENCHMARK(HardLight)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
