// Start-up: the engine program run to its fatal error (no capsule) beside /bin/true, and the
// engine brought up to an empty main loop and shut down in-process. Each should take a few
// milliseconds: start-up builds no table it does not need.
#include "app/main-loop.h"
#include "app/startup-services.h"
#include "app/startup.h"
#include "bench-support.h"
#include "foundation.h"

#include <benchmark/benchmark.h>

#include <climits>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

// Runs the program with its output thrown away; the exit status.
int Run(const std::string& program, std::vector<const char*> arguments) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    arguments.insert(arguments.begin(), program.c_str());
    arguments.push_back(nullptr);
    pid_t child = 0;
    int status = -1;
    if (posix_spawn(&child, program.c_str(), &actions, nullptr,
                    const_cast<char* const*>(arguments.data()), environ) == 0)
        waitpid(child, &status, 0);
    posix_spawn_file_actions_destroy(&actions);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void ProcessTrue(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(Run("/bin/true", {}));
}
BENCHMARK(ProcessTrue)->Unit(benchmark::kMillisecond);

void ProcessEngineToFatalError(benchmark::State& state) {
    std::string engine = KwBenchEnginePath();
    if (Run(engine, {"-u"}) != 255) {
        state.SkipWithError("the engine program did not end with its start-up error");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(Run(engine, {"-u"}));
}
BENCHMARK(ProcessEngineToFatalError)->Unit(benchmark::kMillisecond);

// Start-up with an installer that starts nothing, one turn (which quits at once) and shutdown.
void InProcessStartupToEmptyLoop(benchmark::State& state) {
    KwStringRef arguments[2] = {nullptr, nullptr};
    KwStringCreateWithCString("/usr/bin/orvane", arguments[0]);
    KwStringCreateWithCString("-u", arguments[1]);
    const KwStringRef environment[] = {nullptr};
    Kwstartupservices.startInstaller = [] { return 0u; };
    for (auto _ : state) {
        if (!KwStartupInit(2, arguments, environment)) {
            state.SkipWithError("start-up failed");
            break;
        }
        KwMainLoopIteration();
        KwStartupShutdown();
    }
    Kwstartupservices = {};
    KwValueRelease(arguments[0]);
    KwValueRelease(arguments[1]);
}
BENCHMARK(InProcessStartupToEmptyLoop)->Unit(benchmark::kMillisecond);

} // namespace

// Start-up needs the system layer as well as the foundation, as the program's entry starts both.
int main(int argc, char** argv) {
    if (!KwInitialize() || !KwSInitialize())
        return 1;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    KwSFinalize();
    KwFinalize();
    return 0;
}
