// The engine fiber: ucontext on mmap'ed stacks with a guard page, and the chain that runs turns.
#include "base/engine-fiber.h"

#include "base/script-run-globals.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <sys/mman.h>
#include <ucontext.h>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/common_interface_defs.h>
#define KW_FIBER_ASAN 1
#endif

uint32_t Kwstacklimit = kKwFiberStackStep;
uint32_t Kweffectivestacklimit = kKwFiberStackStep;
uint32_t Kwrecursionlimit = 400000;
bool Kwrecursioncheck = true;
void* Kwstackbottom = nullptr;
int* Kwerrnolocation = nullptr;

static size_t PageSize() {
    static const size_t page = size_t(sysconf(_SC_PAGESIZE));
    return page;
}

static size_t RoundToPages(size_t size) {
    return (size + PageSize() - 1) / PageSize() * PageSize();
}

// The guard page below the stack is mapped without access, so an overflow faults at once.
void* KwFiberDefaultStackAllocator(size_t size) {
    size_t total = RoundToPages(size) + PageSize();
    void* block = mmap(nullptr, total, PROT_READ | PROT_WRITE,
                       MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (block == MAP_FAILED)
        return nullptr;
    if (mprotect(block, PageSize(), PROT_NONE) != 0) {
        munmap(block, total);
        return nullptr;
    }
    return static_cast<char*>(block) + PageSize();
}

KwFiberStackAllocator Kwfiberstackallocator = KwFiberDefaultStackAllocator;

struct KwFiber {
    ucontext_t context;
    ucontext_t caller;
    void* stack;
    size_t stack_size;
    bool ended;
    void (*routine)(void*);
    void* routine_context;
#ifdef KW_FIBER_ASAN
    void* caller_fake_stack;
    const void* caller_stack_bottom;
    size_t caller_stack_size;
#endif
};

// Called on the fiber's side just after a switch arrives there.
static void FinishSwitchIntoFiber([[maybe_unused]] KwFiber* fiber) {
#ifdef KW_FIBER_ASAN
    __sanitizer_finish_switch_fiber(nullptr, &fiber->caller_stack_bottom,
                                    &fiber->caller_stack_size);
#endif
}

// The fiber's last switch: it is never resumed.
static void EndFiber(KwFiber* fiber) {
    fiber->ended = true;
#ifdef KW_FIBER_ASAN
    // A null save slot tells the sanitizer that this stack is done with.
    __sanitizer_start_switch_fiber(nullptr, fiber->caller_stack_bottom, fiber->caller_stack_size);
#endif
    swapcontext(&fiber->context, &fiber->caller);
}

// makecontext passes int arguments only: the fiber's address goes in two halves.
static void FiberTrampoline(unsigned high, unsigned low) {
    auto* fiber = reinterpret_cast<KwFiber*>((uintptr_t(high) << 32) | uintptr_t(low));
    FinishSwitchIntoFiber(fiber);
    Kwerrnolocation = &errno;
    fiber->routine(fiber->routine_context);
    EndFiber(fiber);
    abort(); // an ended fiber is never resumed
}

// Apart from KwFiberCreate: getcontext returns like setjmp, and nothing here changes after it.
static bool PrepareContext(KwFiber* const fiber) {
    if (getcontext(&fiber->context) != 0)
        return false;
    fiber->context.uc_stack.ss_sp = fiber->stack;
    fiber->context.uc_stack.ss_size = fiber->stack_size;
    fiber->context.uc_link = nullptr;
    uintptr_t address = reinterpret_cast<uintptr_t>(fiber);
    makecontext(&fiber->context, reinterpret_cast<void (*)()>(FiberTrampoline), 2,
                unsigned(address >> 32), unsigned(address & 0xFFFFFFFFu));
    return true;
}

KwFiber* KwFiberCreate(uint32_t stack_size, void (*routine)(void*), void* context) {
    auto* fiber = static_cast<KwFiber*>(calloc(1, sizeof(KwFiber)));
    if (fiber == nullptr)
        return nullptr;
    fiber->stack_size = RoundToPages(stack_size);
    fiber->stack = Kwfiberstackallocator(stack_size);
    fiber->routine = routine;
    fiber->routine_context = context;
    if (fiber->stack == nullptr || !PrepareContext(fiber)) {
        KwFiberDelete(fiber);
        return nullptr;
    }
    return fiber;
}

void KwFiberRun(KwFiber* fiber) {
    if (fiber->ended)
        return;
#ifdef KW_FIBER_ASAN
    void* fake_stack = nullptr;
    __sanitizer_start_switch_fiber(&fake_stack, fiber->stack, fiber->stack_size);
#endif
    swapcontext(&fiber->caller, &fiber->context);
#ifdef KW_FIBER_ASAN
    __sanitizer_finish_switch_fiber(fake_stack, nullptr, nullptr);
#endif
    Kwerrnolocation = &errno;
}

void KwFiberDelete(KwFiber* fiber) {
    if (fiber == nullptr)
        return;
    if (fiber->stack != nullptr)
        munmap(static_cast<char*>(fiber->stack) - PageSize(), fiber->stack_size + PageSize());
    free(fiber);
}

uint32_t KwFiberStackDepth() {
    auto here = reinterpret_cast<intptr_t>(__builtin_frame_address(0));
    auto bottom = reinterpret_cast<intptr_t>(Kwstackbottom);
    intptr_t depth = here > bottom ? here - bottom : bottom - here;
    return depth > intptr_t(UINT32_MAX) ? UINT32_MAX : uint32_t(depth);
}

bool KwRecursionCheckPasses() {
    return !Kwrecursioncheck || KwFiberStackDepth() <= Kwrecursionlimit;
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
} // namespace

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
        KwFiberRun(fiber);
        KwFiberDelete(fiber);
    }
    return true;
}
