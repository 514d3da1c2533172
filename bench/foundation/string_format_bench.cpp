// Formatting numbers into strings against one snprintf per number: each number is formatted once.
#include "bench-support.h"
#include "foundation/side-by-side.h"

#include <cstdio>

namespace {

void BM_FormatNumbers(benchmark::State& state) {
    int64_t count = state.range(0);
    KwBenchSideBySide(
        state, count,
        [&] {
            for (int64_t i = 0; i < count; i++) {
                KwStringRef text;
                KwStringFormat(text, "%.3f", double(i) / 7);
                benchmark::DoNotOptimize(text);
                // Each pass formats into a fresh reference and gives it up here, so the string's
                // whole life is part of the measured time, while the peer below reuses one stack
                // buffer.
                KwValueRelease(text);
            }
        },
        [&] {
            // The longest output comes from i = 99999: 99999 / 7 prints as 14285.571, nine
            // characters and a terminator, well within 64 bytes.
            char text[64];
            for (int64_t i = 0; i < count; i++) {
                std::snprintf(text, sizeof text, "%.3f", double(i) / 7);
                benchmark::DoNotOptimize(text);
            }
        });
}
BENCHMARK(BM_FormatNumbers)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return KwBenchMain(argc, argv);
}
