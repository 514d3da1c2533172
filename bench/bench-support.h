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
