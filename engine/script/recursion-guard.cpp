// The recursion guard: the outermost frame of running script and the distance of each nested one.
#include "script/recursion-guard.h"

#include <sys/resource.h>

#include "exec/exec-context.h"
#include "exec/exec-errors.h"

uint32_t Kwrecursionlimit = kKwRecursionLimitDefault;

static size_t s_stack_size = 0; // 0: not set, ask the process limit
static uintptr_t s_outermost_frame = 0;
static uint32_t s_depth = 0;

void KwRecursionSetStackSize(size_t bytes) {
    s_stack_size = bytes;
}

static size_t StackSize() {
    if (s_stack_size != 0)
        return s_stack_size;
    rlimit limit{};
    if (getrlimit(RLIMIT_STACK, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
        return size_t(limit.rlim_cur);
    return size_t(8) * 1024 * 1024;
}

size_t KwRecursionEffectiveLimit() {
    size_t stack = StackSize();
    size_t room = stack > kKwRecursionStackReserve ? stack - kKwRecursionStackReserve : 0;
    return Kwrecursionlimit < room ? Kwrecursionlimit : room;
}

// The frame address, not a local's: sanitizers may move locals off the stack.
KwRecursionGuard::KwRecursionGuard(KwExecContext& ctxt) {
    uintptr_t frame = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
    if (s_depth == 0)
        s_outermost_frame = frame;
    uintptr_t distance = frame < s_outermost_frame ? s_outermost_frame - frame
                                                   : frame - s_outermost_frame;
    if (distance > KwRecursionEffectiveLimit()) {
        ctxt.throwError(kKwExecErrorRecursionLimit);
        return;
    }
    s_depth++;
    entered_ = true;
}

KwRecursionGuard::~KwRecursionGuard() {
    if (entered_)
        s_depth--;
}
