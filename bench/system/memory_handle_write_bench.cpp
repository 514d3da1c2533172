// Writing to a growing memory handle: the time per byte stays flat as the total grows.
#include "bench-support.h"
#include "system/file-io.h"

#include <benchmark/benchmark.h>
#include <vector>

namespace {

constexpr uint32_t kPiece = 65536;

// Writes range(0) bytes in 64 KiB pieces to an empty handle; linear growth shows as a flat
// bytes_per_second across sizes and an O(N) fit.
void MemoryHandleWrite(benchmark::State& state) {
    const uint32_t total = uint32_t(state.range(0));
    std::vector<uint8_t> piece(kPiece, 'x');
    for (auto _ : state) {
        KwFileHandle* handle = KwS_openmemorywrite();
        for (uint32_t written = 0; written < total; written += kPiece)
            if (!handle->write(piece.data(), kPiece))
                state.SkipWithError("write failed");
        benchmark::DoNotOptimize(handle->getHandle());
        KwS_close(handle);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * total);
    state.SetComplexityN(total);
}
BENCHMARK(MemoryHandleWrite)
    ->RangeMultiplier(4)
    ->Range(1 << 20, 1 << 30)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

} // namespace

int main(int argc, char** argv) { return KwBenchMain(argc, argv); }
