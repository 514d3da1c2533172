// What the targets that run script share: the engine started once, runs on a stack the size of the
// engine fiber's with a bounded number of steps, and the state a run leaves put back.
#pragma once

#include "app/main-loop.h"
#include "app/startup.h"
#include "base/engine-fiber.h"
#include "base/name-constants.h"
#include "base/script-error-globals.h"
#include "base/script-run-globals.h"
#include "exec/debugger-hooks.h"
#include "fuzz-engine-support.h"
#include "objects/object-pool.h"
#include "objects/object.h"
#include "script/variable.h"
#include "system/system-interface.h"

#include <functional>

// Statements and loop passes a run may take before it is made to exit to top.
inline constexpr uint32_t kFuzzMostSteps = 100000; // room for values nested 20,000 deep
inline uint32_t g_fuzz_steps = 0;

// Sees every statement and loop pass while the debugger is engaged, and ends the run when it has
// taken its steps.
inline void FuzzCountStep(KwExecContext&, uint32_t, uint32_t) {
    if (++g_fuzz_steps >= kFuzzMostSteps)
        Kwexitall = true;
}

// The foundation, the system layer, the engine's names, error lists, object pool and result,
// once.
inline void FuzzStartScriptEngine() {
    static bool s_started = [] {
        FuzzStartEngine();             // the seams first: the debugger slot below is set over them
        FuzzRequire(KwS_initialize()); // the clock and the file tests read the system layer
        KwInitializeNames();
        KwScriptErrorListsCreate();
        FuzzRequire(KwObjectPoolInitialize());
        KwVariable* result = nullptr;
        FuzzRequire(KwVariableCreate(result));
        Kwresult = result;
        Kwdebuggerservices.checkBreakpoint = FuzzCountStep;
        return true;
    }();
    (void)s_started;
}

// An object in a tree, as messages need it to parse its script.
class FuzzObject : public KwObject {
  public:
    explicit FuzzObject(KwStringRef script) {
        setOwner(&owner_);
        assignScript(script);
    }

  private:
    KwObject owner_;
};

// The work on a fiber of the engine's stack size, with a budget of steps (the debugger engaged,
// no breakpoint stops); every flag that ends runs is put back afterwards, and every error list,
// global and pending error is emptied, so that each input starts as the first.
inline void FuzzRunScript(const std::function<void()>& work) {
    struct Job {
        const std::function<void()>* work;
    } job{&work};
    auto run = [](void* context) {
        Kwstackbottom = __builtin_frame_address(0);
        g_fuzz_steps = 0;
        Kwnbreakpoints = 1;
        (*static_cast<Job*>(context)->work)();
        Kwnbreakpoints = 0;
    };
    KwFiber* fiber = KwFiberCreate(Kweffectivestacklimit, run, &job);
    FuzzRequire(fiber != nullptr);
    KwFiberRun(fiber);
    KwFiberDelete(fiber);
    Kwexitall = false;
    Kwquitting = false;
    Kwexitcode = 0;
    Kwparsingerrors.clear();
    Kwexecutionerrors.clear();
    KwVariableDestroyGlobals();
    Kwresult->clear();
    FuzzDropPendingError();
}

// A run may make no single block larger than this, and memory that runs out is a result of the
// run like any other: the allocator answers null instead of ending the process. Each target that
// runs script names it once.
#define FUZZ_SCRIPT_ALLOCATOR_OPTIONS                                                              \
    extern "C" const char* __asan_default_options() {                                              \
        return "allocator_may_return_null=1:max_allocation_size_mb=64";                            \
    }
