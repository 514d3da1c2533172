// Writing to a growing memory handle: the time per byte stays flat as the total grows.
#include "bench-support.h"
#include "system/file-io.h"
#include "system/memory-file-handle.h"

#include <benchmark/benchmark.h>
#include <vector>

namespace {

// The pieces a shell command's output is collected in.
constexpr uint32_t kPiece = 16384;

// Writes range(0) bytes in pieces to an empty handle; linear growth shows as a flat
// bytes_per_second across sizes, an O(N) fit and a number of growths ("grows") that rises with
// the logarithm of the size, so that each byte is copied a bounded number of times whatever the
// allocator does.
void MemoryHandleWrite(benchmark::State& state) {
    const uint32_t total = uint32_t(state.range(0));
    std::vector<uint8_t> piece(kPiece, 'x');
    uint32_t grows = 0;
    for (auto _ : state) {
        auto* handle = static_cast<KwMemoryFileHandle*>(KwS_openmemorywrite());
        grows = 0;
        for (uint32_t written = 0; written < total; written += kPiece) {
            uint32_t capacity = handle->getCapacity();
            if (!handle->write(piece.data(), kPiece))
                state.SkipWithError("write failed");
            grows += handle->getCapacity() != capacity;
        }
        benchmark::DoNotOptimize(handle->getHandle());
        KwS_close(handle);
    }
    state.counters["grows"] = grows;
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
