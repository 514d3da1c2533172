// What every engine fuzz target does first: the foundation started, the engine's seams filled.
#pragma once

#include "app/engine-services.h"
#include "fuzz-support.h"

inline void FuzzStartEngine() {
    static bool s_started = (FuzzStartFoundation(), KwEngineInstallServices(), true);
    (void)s_started;
}
