// The convert command in a loop beside python3 doing the same in the same run: 10^5 moments in
// seconds written as long dates (time.strftime), and 10^5 internet dates read as seconds
// (email.utils.parsedate_to_datetime). The goal is at most twice python's time.
#include "bench-support.h"
#include "handler-run-support.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <unistd.h>

namespace {

constexpr int kPasses = 100000;
constexpr int kPeerRuns = 3;

// The seconds python3 takes for the loop: it times itself, so that its start-up does not count.
// The best of the runs counts; 0 when python3 cannot be run.
double PythonSeconds(const std::string& loop) {
    std::string path = "/tmp/kw_date_bench_" + std::to_string(getpid()) + ".py";
    FILE* file = fopen(path.c_str(), "w");
    if (file == nullptr)
        return 0;
    fprintf(file,
            "import time, email.utils\n"
            "start = time.perf_counter()\n"
            "for i in range(%d):\n"
            "    %s\n"
            "print(time.perf_counter() - start)\n",
            kPasses, loop.c_str());
    fclose(file);
    double best = 0;
    for (int run = 0; run < kPeerRuns; run++) {
        FILE* pipe = popen(("python3 " + path + " 2>/dev/null").c_str(), "r");
        if (pipe == nullptr)
            break;
        double seconds = 0;
        if (fscanf(pipe, "%lf", &seconds) == 1 && (best == 0 || seconds < best))
            best = seconds;
        pclose(pipe);
    }
    remove(path.c_str());
    return best;
}

// Runs the loop body kPasses times in the handler "run" and sets the counters against python.
void RunBeside(benchmark::State& state, const char* body, const char* python_loop) {
    std::string script = "on run\nrepeat with i = 1 to " + std::to_string(kPasses) + "\n" +
                         body + "\nend repeat\nend run";
    KwBenchScriptObject object(script.c_str());
    double best = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        if (!object.run())
            state.SkipWithError("the handler failed");
        double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        best = best == 0 || seconds < best ? seconds : best;
    }
    double python = PythonSeconds(python_loop);
    state.counters["engine_seconds"] = best;
    state.counters["python3_seconds"] = python;
    state.counters["python3_over_engine"] = python > 0 ? python / best : 0; // goal: 0.5 or more
}

void SecondsToLongDate(benchmark::State& state) {
    RunBeside(state, "put 1700000000 + i * 97 into s\nconvert s to long date",
              "time.strftime('%A, %B %d, %Y', time.localtime(1700000000 + i * 97))");
}

void InternetDateToSeconds(benchmark::State& state) {
    RunBeside(state, "convert \"Tue, 15 Jan 2024 10:30:00 -0500\" to seconds",
              "email.utils.parsedate_to_datetime('Tue, 15 Jan 2024 10:30:00 -0500').timestamp()");
}

BENCHMARK(SecondsToLongDate)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(InternetDateToSeconds)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    setenv("TZ", "UTC0", 1); // the same zone for the engine and python
    tzset();
    return KwBenchMain(argc, argv, KwBenchNeeds::kEngineGlobals);
}
