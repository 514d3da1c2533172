// The text functions over large texts beside python3 doing the same in the same run: replaceText
// over 10 MB (re.sub), matchText over 10^5 lines (re.search), offset in 10 MB (str.find, and
// memmem on the same bytes) and format of 10^6 numbers (% formatting). Each reports
// engine_over_python, its time over python3's (the goal: at most 1.5).
#include "bench-support.h"
#include "script-beside-python.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <string>

namespace {

constexpr const char* kEngineSetUp =
    "local sText, sLines\n"
    "on setUp\n"
    "  if sText is not empty then exit setUp\n"
    "  repeat 227273\n"
    "    put \"the quick brown fox jumps over the lazy dog \" after sText\n"
    "  end repeat\n"
    "  put \"needle\" after sText\n"
    "  put sText & empty into sText\n"
    "  repeat with i = 1 to 100000\n"
    "    put \"line \" & i & \",word\" & i & \" tail\" & return after sLines\n"
    "  end repeat\n"
    "end setUp\n";

constexpr const char* kPythonSetUp =
    "import re, time\n"
    "text = 'the quick brown fox jumps over the lazy dog ' * 227273 + 'needle'\n"
    "lines = ''.join('line %d,word%d tail\\n' % (i, i) for i in range(1, 100001))\n";

// Runs the handler "run" (after the set-up, which the warm-up run did) beside python3's script
// after its set-up; the engine's seconds a run.
double Compare(benchmark::State& state, const std::string& run, const std::string& python) {
    return KwBenchRunBesidePython(
        state, std::string(kEngineSetUp) + "on run\n  setUp\n" + run + "end run\n",
        std::string(kPythonSetUp) + "t = time.perf_counter()\n" + python +
            "print(time.perf_counter() - t)\n");
}

void ReplaceTextTenMegabytes(benchmark::State& state) {
    (void)Compare(state, "  get replaceText(sText, \"fox\", \"cat\")\n",
            "r = re.sub('fox', 'cat', text)\n");
}

void MatchTextLines(benchmark::State& state) {
    Compare(state,
            "  put 0 into n\n"
            "  repeat for each line tLine in sLines\n"
            "    if matchText(tLine, \"(\\d+),(\\w+)\", a, b) then add 1 to n\n"
            "  end repeat\n",
            "n = 0\n"
            "for line in lines.splitlines():\n"
            "    m = re.search(r'(\\d+),(\\w+)', line)\n"
            "    if m:\n"
            "        a, b = m.group(1), m.group(2)\n"
            "        n += 1\n");
}

void OffsetTenMegabytes(benchmark::State& state) {
    double own = Compare(state, "  get offset(\"needle\", sText)\n", "n = text.find('needle')\n");
    // memmem over the same bytes, the floor any search of a native text can reach.
    std::string text;
    for (int i = 0; i < 227273; i++)
        text += "the quick brown fox jumps over the lazy dog ";
    text += "needle";
    auto start = std::chrono::steady_clock::now();
    const int runs = 20;
    for (int i = 0; i < runs; i++)
        benchmark::DoNotOptimize(memmem(text.data(), text.size(), "needle", 6));
    double memmem_seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / runs;
    state.counters["memmem_seconds"] = memmem_seconds;
    state.counters["engine_over_memmem"] = own / memmem_seconds;
}

void FormatNumbers(benchmark::State& state) {
    Compare(state,
            "  repeat with i = 1 to 1000000\n"
            "    put format(\"%d:%5.2f\", i, i / 7) into x\n"
            "  end repeat\n",
            "for i in range(1, 1000001):\n"
            "    x = '%d:%5.2f' % (i, i / 7)\n");
}

BENCHMARK(ReplaceTextTenMegabytes)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(MatchTextLines)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(OffsetTenMegabytes)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(FormatNumbers)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) { return KwBenchMain(argc, argv, KwBenchNeeds::kEngineGlobals); }
