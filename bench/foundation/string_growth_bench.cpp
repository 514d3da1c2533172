// Appending to a mutable string one character at a time, with and without reading it between
// appends, against std::string: 10x the appends should take about 10x the time.
#include "bench-support.h"
#include "foundation/side-by-side.h"

#include <string>

namespace {

void Append(benchmark::State& state, bool read_between) {
    int64_t count = state.range(0);
    KwBenchSideBySide(
        state, count,
        [&] {
            KwStringRef string;
            KwStringCreateMutable(0, string);
            for (int64_t i = 0; i < count; i++) {
                KwStringAppendNativeChar(string, char_t('a' + i % 26));
                if (read_between) { // as a script reading a variable it builds up
                    KwStringRef frozen;
                    KwStringCopy(string, frozen);
                    benchmark::DoNotOptimize(frozen);
                    KwValueRelease(frozen);
                }
            }
            KwValueRelease(string);
        },
        [&] {
            std::string text;
            for (int64_t i = 0; i < count; i++)
                text.push_back(char('a' + i % 26));
            benchmark::DoNotOptimize(text.data());
        });
}

void BM_AppendChars(benchmark::State& state) {
    Append(state, false);
}
void BM_AppendCharsReadingBetween(benchmark::State& state) {
    Append(state, true);
}
BENCHMARK(BM_AppendChars)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AppendCharsReadingBetween)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return KwBenchMain(argc, argv);
}
