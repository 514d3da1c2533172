// The engine fiber: the chain that runs turns, the size-lowering rule and the recursion limit; the
// fibers themselves are the host's (posix-engine-fiber.cpp, win32-engine-fiber.cpp).
#include "base/engine-fiber.h"
#include "base/engine-fiber-host.h"

#include "base/script-run-globals.h"

#include <algorithm>
#include <utility>

uint32_t Kwstacklimit = kKwFiberStackStep;
uint32_t Kweffectivestacklimit = kKwFiberStackStep;
uint32_t Kwrecursionlimit = 400000;
bool Kwrecursioncheck = true;
void* Kwstackbottom = nullptr;
int* Kwerrnolocation = nullptr;

size_t KwFiberRoundToPages(size_t size) {
    return (size + KwFiberPageSize() - 1) / KwFiberPageSize() * KwFiberPageSize();
}

// The deepest a recursion limit may reach on the running fiber: the room for reporting an
// overflow is kept, and is never negative.
static uint32_t RecursionCeiling() {
    int64_t highest = int64_t(Kweffectivestacklimit) - int64_t(kKwFiberMinimumStack);
    return uint32_t(highest < 0 ? 0 : highest);
}

void KwRecursionLimitSet(uint32_t request) {
    uint64_t used = Kwstackbottom != nullptr ? KwFiberStackDepth() : 0;
    uint64_t limit = std::max<uint64_t>({request, 3 * used, kKwFiberMinimumStack});
    Kwrecursionlimit = uint32_t(std::min<uint64_t>(limit, RecursionCeiling()));
}

namespace {
struct ChainTurn {
    void (*turn)();
};
struct ThreadStackCall {
    void (*routine)(void*);
    void* context;
};
// The chain's fiber while it runs on its own stack, and the call it suspended for.
KwFiber* s_running_fiber = nullptr;
ThreadStackCall* s_thread_stack_call = nullptr;
} // namespace

void KwFiberCallOnThreadStack(void (*routine)(void*), void* context) {
    KwFiber* fiber = s_running_fiber;
    if (fiber == nullptr) {
        routine(context);
        return;
    }
    ThreadStackCall call{routine, context};
    s_thread_stack_call = &call;
    KwFiberSuspend(fiber);
}

// Runs the fiber, and each call it suspends for on this stack, until the fiber ends.
static void RunServingThreadStackCalls(KwFiber* fiber) {
    s_running_fiber = fiber;
    KwFiberRun(fiber);
    while (ThreadStackCall* call = std::exchange(s_thread_stack_call, nullptr)) {
        s_running_fiber = nullptr; // calls that the routine makes run where they are
        call->routine(call->context);
        s_running_fiber = fiber;
        KwFiberRun(fiber);
    }
    s_running_fiber = nullptr;
}

static void FiberLoop(void* context) {
    auto* chain = static_cast<ChainTurn*>(context);
    Kwstackbottom = __builtin_frame_address(0);
    while (!Kwquitting) {
        chain->turn();
        if (Kwstacklimit != Kweffectivestacklimit)
            break;
    }
}

// A refused request is lowered a step at a time while it is at least one step. Never below the
// minimum: a request lowered to 0 would make a stack too small to report its own overflow.
static KwFiber* CreateFiberLowering(void (*routine)(void*), void* context) {
    if (Kwstacklimit < kKwFiberMinimumStack)
        Kwstacklimit = kKwFiberMinimumStack;
    KwFiber* fiber = KwFiberCreate(Kwstacklimit, routine, context);
    while (fiber == nullptr && Kwstacklimit >= kKwFiberStackStep) {
        Kwstacklimit -= kKwFiberStackStep;
        if (Kwstacklimit < kKwFiberMinimumStack)
            Kwstacklimit = kKwFiberMinimumStack;
        fiber = KwFiberCreate(Kwstacklimit, routine, context);
    }
    return fiber;
}

bool KwEngineRunFiberChain(void (*turn)()) {
    ChainTurn chain{turn};
    while (!Kwquitting) {
        KwFiber* fiber = CreateFiberLowering(FiberLoop, &chain);
        if (fiber == nullptr)
            return false;
        Kweffectivestacklimit = Kwstacklimit;
        Kwrecursionlimit = std::min(Kwrecursionlimit, RecursionCeiling());
        RunServingThreadStackCalls(fiber);
        KwFiberDelete(fiber);
    }
    return true;
}
