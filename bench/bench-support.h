// The main of a benchmark program: the benchmarks named on its command line run within the
// foundation's lifetime and, for those that parse or evaluate script or make objects, the
// engine's names, error lists and object pool.
#pragma once

#include "app/engine-services.h"
#include "base/name-constants.h"
#include "base/script-error-globals.h"
#include "foundation.h"
#include "objects/object-pool.h"

#include <benchmark/benchmark.h>

#include <climits>
#include <string>
#include <unistd.h>

// The engine program beside the benchmarks' folder: <build>/bench/<name> and <build>/orvane.
inline std::string KwBenchEnginePath() {
    char path[PATH_MAX] = {};
    ssize_t length = readlink("/proc/self/exe", path, sizeof(path) - 1);
    std::string self(path, length > 0 ? size_t(length) : 0);
    std::string folder = self.substr(0, self.rfind('/'));
    return folder.substr(0, folder.rfind('/')) + "/orvane";
}

enum class KwBenchNeeds { kFoundation, kEngineGlobals };

inline int KwBenchMain(int argc, char** argv, KwBenchNeeds needs = KwBenchNeeds::kFoundation) {
    if (!KwInitialize())
        return 1;
    KwEngineInstallServices();
    bool engine = needs == KwBenchNeeds::kEngineGlobals;
    if (engine) {
        KwInitializeNames();
        KwScriptErrorListsCreate();
        if (!KwObjectPoolInitialize())
            return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (engine) {
        KwObjectPoolFinalize();
        KwScriptErrorListsDestroy();
        KwFinalizeNames();
    }
    KwFinalize();
    return 0;
}
