// Running a test's work on a stack the size of the engine's fiber, as scripts run in the program.
#pragma once

#include "base/engine-fiber.h"
#include "app/main-loop.h"

#include <gtest/gtest.h>

#include <functional>

// Runs the work on a fiber of the engine's stack size, with the recursion check measuring from
// the fiber's own bottom: a native stack overflow in the work crashes the test, as it would crash
// the engine.
inline void RunOnEngineStack(const std::function<void()>& work) {
    struct Job {
        const std::function<void()>* work;
        void* saved_bottom;
    } job{&work, Kwstackbottom};
    auto run = [](void* context) {
        Kwstackbottom = __builtin_frame_address(0);
        (*static_cast<Job*>(context)->work)();
    };
    KwFiber* fiber = KwFiberCreate(Kweffectivestacklimit, run, &job);
    ASSERT_NE(fiber, nullptr);
    KwFiberRun(fiber);
    KwFiberDelete(fiber);
    Kwstackbottom = job.saved_bottom;
}
