// The engine fiber on this host: ucontext on mmap'ed stacks with a guard page.
#include "base/engine-fiber-host.h"
#include "base/engine-fiber.h"

#include <cerrno>
#include <cstdlib>
#include <sys/mman.h>
#include <ucontext.h>
#include <unistd.h>
#include <utility>

#include "foundation-sanitizers.h"
#ifdef KW_ADDRESS_SANITIZED
#include <sanitizer/asan_interface.h>
#include <sanitizer/common_interface_defs.h>
#endif

size_t KwFiberPageSize() {
    static const size_t page = size_t(sysconf(_SC_PAGESIZE));
    return page;
}

// The guard page below the stack is mapped without access, so an overflow faults at once.
void* KwFiberDefaultStackAllocator(size_t size) {
    size_t total = KwFiberRoundToPages(size) + KwFiberPageSize();
    void* block = mmap(nullptr, total, PROT_READ | PROT_WRITE,
                       MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (block == MAP_FAILED)
        return nullptr;
    if (mprotect(block, KwFiberPageSize(), PROT_NONE) != 0) {
        munmap(block, total);
        return nullptr;
    }
    return static_cast<char*>(block) + KwFiberPageSize();
}

KwFiberStackAllocator Kwfiberstackallocator = KwFiberDefaultStackAllocator;

namespace {
// The stack of the last fiber deleted, kept for the next fiber of its size: start-up's fiber and
// the main loop's first one then share one mapping and the pages already touched.
void* s_spare_stack = nullptr;
size_t s_spare_stack_size = 0;

void UnmapStack(void* stack, size_t size) {
    munmap(static_cast<char*>(stack) - KwFiberPageSize(), size + KwFiberPageSize());
}

// The spare stack when it has the size; a spare of another size is released.
void* TakeSpareStack(size_t size) {
    void* stack = std::exchange(s_spare_stack, nullptr);
    if (stack == nullptr)
        return nullptr;
    if (s_spare_stack_size != size) {
        UnmapStack(stack, s_spare_stack_size);
        return nullptr;
    }
#ifdef KW_ADDRESS_SANITIZED
    // The ended fiber's frames left their guards poisoned in the shadow.
    __asan_unpoison_memory_region(stack, size);
#endif
    return stack;
}
} // namespace

struct KwFiber {
    ucontext_t context;
    ucontext_t caller;
    void* stack;
    size_t stack_size;
    bool ended;
    void (*routine)(void*);
    void* routine_context;
#ifdef KW_ADDRESS_SANITIZED
    void* caller_fake_stack;
    const void* caller_stack_bottom;
    size_t caller_stack_size;
#endif
};

// Called on the fiber's side just after a switch arrives there.
static void FinishSwitchIntoFiber([[maybe_unused]] KwFiber* fiber) {
#ifdef KW_ADDRESS_SANITIZED
    __sanitizer_finish_switch_fiber(nullptr, &fiber->caller_stack_bottom,
                                    &fiber->caller_stack_size);
#endif
}

// The fiber's last switch: it is never resumed.
static void EndFiber(KwFiber* fiber) {
    fiber->ended = true;
#ifdef KW_ADDRESS_SANITIZED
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
    fiber->stack_size = KwFiberRoundToPages(stack_size);
    // A replaced allocator sees every request.
    if (Kwfiberstackallocator == KwFiberDefaultStackAllocator)
        fiber->stack = TakeSpareStack(fiber->stack_size);
    if (fiber->stack == nullptr)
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
#ifdef KW_ADDRESS_SANITIZED
    void* fake_stack = nullptr;
    __sanitizer_start_switch_fiber(&fake_stack, fiber->stack, fiber->stack_size);
#endif
    swapcontext(&fiber->caller, &fiber->context);
#ifdef KW_ADDRESS_SANITIZED
    __sanitizer_finish_switch_fiber(fake_stack, nullptr, nullptr);
#endif
    Kwerrnolocation = &errno;
}

void KwFiberSuspend(KwFiber* fiber) {
#ifdef KW_ADDRESS_SANITIZED
    void* fake_stack = nullptr;
    __sanitizer_start_switch_fiber(&fake_stack, fiber->caller_stack_bottom, fiber->caller_stack_size);
#endif
    swapcontext(&fiber->context, &fiber->caller);
#ifdef KW_ADDRESS_SANITIZED
    __sanitizer_finish_switch_fiber(fake_stack, &fiber->caller_stack_bottom, &fiber->caller_stack_size);
#endif
    Kwerrnolocation = &errno;
}

void KwFiberDelete(KwFiber* fiber) {
    if (fiber == nullptr)
        return;
    if (fiber->stack != nullptr) {
        if (s_spare_stack == nullptr) {
            s_spare_stack = fiber->stack;
            s_spare_stack_size = fiber->stack_size;
        } else {
            UnmapStack(fiber->stack, fiber->stack_size);
        }
    }
    free(fiber);
}
