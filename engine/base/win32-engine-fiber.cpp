// The engine fiber on Win32 fibers: each fiber reserves its stack through CreateFiberEx, and the
// thread that runs them is itself converted to a fiber the first time it starts one.
#include "base/engine-fiber-host.h"
#include "base/engine-fiber.h"

#include <cerrno>
#include <cstdlib>
#include <windows.h>

namespace {
// What a fiber commits of its reserve at once; the rest is committed as the stack grows.
constexpr SIZE_T kCommittedStack = 64 * 1024;

// The fiber a switch is starting: CreateFiberEx fixes the parameter before the KwFiber exists.
KwFiber* s_starting = nullptr;
} // namespace

struct KwFiber {
    void* handle;
    void* caller;
    bool ended;
    void (*routine)(void*);
    void* routine_context;
};

static void WINAPI FiberStart(void*) {
    KwFiber* fiber = s_starting;
    Kwerrnolocation = &errno;
    fiber->routine(fiber->routine_context);
    fiber->ended = true;
    SwitchToFiber(fiber->caller);
    abort(); // an ended fiber is never resumed
}

// Here the stack is the fiber itself: the size is its reserve.
void* KwFiberDefaultStackAllocator(size_t size) {
    return CreateFiberEx(kCommittedStack, size, FIBER_FLAG_FLOAT_SWITCH, FiberStart, nullptr);
}

KwFiberStackAllocator Kwfiberstackallocator = KwFiberDefaultStackAllocator;

KwFiber* KwFiberCreate(uint32_t stack_size, void (*routine)(void*), void* context) {
    auto* fiber = static_cast<KwFiber*>(calloc(1, sizeof(KwFiber)));
    if (fiber == nullptr)
        return nullptr;
    fiber->handle = Kwfiberstackallocator(KwFiberRoundToPages(stack_size));
    fiber->routine = routine;
    fiber->routine_context = context;
    if (fiber->handle == nullptr) {
        KwFiberDelete(fiber);
        return nullptr;
    }
    return fiber;
}

void KwFiberRun(KwFiber* fiber) {
    if (fiber->ended)
        return;
    if (!IsThreadAFiber() && ConvertThreadToFiber(nullptr) == nullptr)
        return;
    fiber->caller = GetCurrentFiber();
    s_starting = fiber;
    SwitchToFiber(fiber->handle);
    Kwerrnolocation = &errno;
}

void KwFiberSuspend(KwFiber* fiber) {
    SwitchToFiber(fiber->caller);
    Kwerrnolocation = &errno;
}

void KwFiberDelete(KwFiber* fiber) {
    if (fiber == nullptr)
        return;
    if (fiber->handle != nullptr)
        DeleteFiber(fiber->handle);
    free(fiber);
}

size_t KwFiberPageSize() {
    static const size_t page = [] {
        SYSTEM_INFO info;
        GetSystemInfo(&info);
        return size_t(info.dwPageSize);
    }();
    return page;
}
