// Shared by the graphics benchmarks: surfaces of premultiplied pixels of every kind, and the main that runs them within the libraries' lifetimes.
#pragma once

#include "foundation.h"
#include "graphics.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

// Premultiplied pixels of every kind a layer holds: transparent, opaque and partly covered.
inline std::vector<uint32_t> MakePremultipliedSurface(uint32_t seed, size_t count) {
    std::mt19937 random(seed);
    std::vector<uint32_t> pixels(count);
    for (uint32_t& pixel : pixels) {
        uint32_t kind = random() % 4, alpha = kind == 0 ? 0 : kind == 1 ? 255 : random() % 256;
        auto channel = [&] { return alpha == 0 ? 0 : uint32_t(random() % (alpha + 1)); };
        pixel = alpha << 24 | channel() << 16 | channel() << 8 | channel();
    }
    return pixels;
}

// A source surface, a destination and the destination's first state, to draw onto afresh.
struct PremultipliedSurfaces {
    explicit PremultipliedSurfaces(size_t count)
        : source(MakePremultipliedSurface(1, count)), destination(MakePremultipliedSurface(2, count)),
          original(destination) {}
    std::vector<uint32_t> source, destination, original;
};

// Runs the benchmarks named on the command line within the foundation's and the graphics
// library's lifetimes, after registering those of register_more.
inline int KwGraphicsBenchMain(int argc, char** argv, void (*register_more)() = nullptr) {
    if (!KwInitialize())
        return 1;
    KwGInitialize();
    if (register_more != nullptr)
        register_more();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    KwGFinalize();
    KwFinalize();
    return 0;
}
