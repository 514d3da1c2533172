// The compositor's inner loops: a 1000 × 1000 surface composited onto another by the source-over
// combiner and a separable blend mode, beside pixman's OVER on the same buffers.
#include "graphics-bench-support.h"

#include <pixman.h>

namespace {

constexpr int kSize = 1000;

// Times one entry of KwCombinerTable, called with 255 as its last argument, where
// SourceOverOpacity passes 128.
void CombinerEntry(benchmark::State& state, uint32_t entry) {
    PremultipliedSurfaces surfaces(kSize * kSize);
    for (auto _ : state) {
        state.PauseTiming();
        // The combiner writes its result over the destination. Without this reset each pass would
        // composite onto the last one's output and the pixel mix would drift. The copy is kept out
        // of the timing.
        surfaces.destination = surfaces.original;
        state.ResumeTiming();
        // Strides are in bytes: 1000 pixels of 4 bytes make 4000.
        KwCombinerTable[entry](surfaces.destination.data(), kSize * 4, surfaces.source.data(), kSize * 4, kSize, kSize,
                               255);
        benchmark::DoNotOptimize(surfaces.destination.data());
    }
    state.SetItemsProcessed(state.iterations() * kSize * kSize);
}

// The number is a position in KwCombinerTable, here and for the blend modes below, so it has to
// follow the table's order.
void SourceOver(benchmark::State& state) { CombinerEntry(state, 3); }
void SourceOverOpacity(benchmark::State& state) {
    PremultipliedSurfaces surfaces(kSize * kSize);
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
    PremultipliedSurfaces surfaces(kSize * kSize);
    // pixman uses the vector's memory directly instead of copying it, so surfaces must outlive
    // both images and its buffers must not move.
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
    // This frees only pixman's image objects; the pixels still belong to surfaces.
    pixman_image_unref(source);
    pixman_image_unref(destination);
    // An item is one pixel, a million per pass, the same unit as for the combiners.
    state.SetItemsProcessed(state.iterations() * kSize * kSize);
}

BENCHMARK(SourceOver)->Unit(benchmark::kMicrosecond);
BENCHMARK(PixmanOver)->Unit(benchmark::kMicrosecond);
BENCHMARK(SourceOverOpacity)->Unit(benchmark::kMicrosecond);
BENCHMARK(Overlay)->Unit(benchmark::kMicrosecond);
BENCHMARK(HardLight)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
