// What the benchmarks of a stack's handlers share: a result variable while they run, and one run
// of a handler of the fixture's stack an iteration.
#pragma once

#include "base/exec-status.h"
#include "base/name-constants.h"
#include "base/script-run-globals.h"
#include "foundation.h"
#include "script/variable.h"

#include <benchmark/benchmark.h>

// Makes a Fixture (which has a stack member), then sends the handler's message to its stack once
// an iteration; each run counts as steps items.
template <typename Fixture>
void KwBenchRunStackHandler(benchmark::State& state, const char* handler, int64_t steps) {
    KwVariable* result;
    if (!KwVariableCreate(result)) {
        state.SkipWithError("no result variable");
        return;
    }
    Kwresult = result;
    {
        Fixture fixture;
        KwNameRef name = KwNAME(handler);
        for (auto _ : state)
            if (fixture.stack.message(name) != kKwExecStatusNormal)
                state.SkipWithError("the handler failed");
        state.SetItemsProcessed(state.iterations() * steps);
    }
    Kwresult = nullptr;
    result->destroy();
}
