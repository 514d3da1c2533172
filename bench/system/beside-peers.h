// What the benchmarks of scripts beside peer programs share: running a script's "run" handler,
// timing a job of each side, and the ratio of the two at the end.
#pragma once

#include "app/engine-services.h"
#include "base/name-constants.h"
#include "base/script-error-globals.h"
#include "base/script-run-globals.h"
#include "objects/object-pool.h"
#include "objects/object.h"
#include "script/handler.h"
#include "script/variable.h"
#include "system/open-file-table.h"
#include "system/system-interface.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

// The mean seconds of each job, for the comparison at the end.
inline std::map<std::string, double> Kwbenchseconds;

// Runs the script's handler "run" once; false when it failed.
inline bool KwBenchRunScript(const std::string& script) {
    KwStringRef text;
    KwStringCreateWithCString(script.c_str(), text);
    KwObject owner;
    KwObject object;
    object.setOwner(&owner); // scripts are parsed for objects in a tree only
    object.assignScript(text);
    KwValueRelease(text);
    bool ran = object.handle(kKwHandlerKindMessage, KwNAME("run"), nullptr, &object) ==
               kKwExecStatusNormal;
    KwOpenFilesCloseAll();
    return ran;
}

inline bool KwBenchShell(const std::string& command) {
    return std::system(command.c_str()) == 0;
}

// Times the job once an iteration under the name; each iteration counts the bytes given.
template <typename Job>
void KwBenchTime(benchmark::State& state, const char* name, int64_t bytes, Job job) {
    double total = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        if (!job())
            state.SkipWithError("the job failed");
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    Kwbenchseconds[name] = total / double(state.iterations());
    if (bytes > 0)
        state.SetBytesProcessed(int64_t(state.iterations()) * bytes);
}

inline void KwBenchPrintRatio(const char* engine, const char* peer, double goal) {
    if (Kwbenchseconds.count(engine) == 0 || Kwbenchseconds.count(peer) == 0)
        return;
    double ratio = Kwbenchseconds[engine] / Kwbenchseconds[peer];
    printf("%-20s %7.3f s  %-20s %7.3f s  %5.2fx (goal %.1fx)%s\n", engine, Kwbenchseconds[engine],
           peer, Kwbenchseconds[peer], ratio, goal, ratio <= goal ? "" : "  MISSED");
}

// The main: the benchmarks run with the engine's globals, a result and the system layer, and
// then report prints the ratios.
inline int KwBenchBesidePeersMain(int argc, char** argv, void (*report)()) {
    if (!KwInitialize())
        return 1;
    KwEngineInstallServices();
    KwInitializeNames();
    KwScriptErrorListsCreate();
    KwObjectPoolInitialize();
    KwVariable* result = nullptr;
    KwVariableCreate(result);
    Kwresult = result;
    if (!KwS_initialize())
        return 1;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    report();
    KwS_finalize();
    Kwresult = nullptr;
    result->destroy();
    KwObjectPoolFinalize();
    KwScriptErrorListsDestroy();
    KwFinalizeNames();
    KwFinalize();
    return 0;
}
