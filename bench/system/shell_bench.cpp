// 1000 shell commands of "true" from a script, beside python3's subprocess.run of the same
// command through the shell with its output collected as the shell function collects it, timed
// inside python3 so that its own start is not counted.
#include "system/beside-peers.h"

#include <cstdio>

namespace {

constexpr int kCommands = 1000;

void ScriptShell(benchmark::State& state) {
    std::string script = "on run\nrepeat " + std::to_string(kCommands) +
                         " times\nget shell(\"true\")\nif the result <> empty then nosuchcommand\n"
                         "end repeat\nend run";
    KwBenchTime(state, "script shell", 0, [&] { return KwBenchRunScript(script); });
}

// The seconds python3 reports for its loop; a negative number when it failed.
double PythonSeconds() {
    std::string command =
        "python3 -c 'import subprocess, time\nstart = time.perf_counter()\n"
        "for i in range(" +
        std::to_string(kCommands) +
        "): subprocess.run(\"true\", shell=True, check=True, stdout=subprocess.PIPE, "
        "stderr=subprocess.STDOUT)\n"
        "print(time.perf_counter() - start)'";
    FILE* output = popen(command.c_str(), "r");
    double seconds = -1;
    if (output == nullptr)
        return seconds;
    if (fscanf(output, "%lf", &seconds) != 1)
        seconds = -1;
    return pclose(output) == 0 ? seconds : -1;
}

void PythonSubprocessRun(benchmark::State& state) {
    double total = 0;
    for (auto _ : state) {
        double seconds = PythonSeconds();
        if (seconds < 0)
            state.SkipWithError("python3 failed");
        state.SetIterationTime(seconds);
        total += seconds;
    }
    Kwbenchseconds["python3 subprocess.run"] = total / double(state.iterations());
}

BENCHMARK(ScriptShell)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(PythonSubprocessRun)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return KwBenchBesidePeersMain(
        argc, argv, [] { KwBenchPrintRatio("script shell", "python3 subprocess.run", 1.2); });
}
