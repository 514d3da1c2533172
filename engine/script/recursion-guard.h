// The recursion guard: how much of the engine's stack running script may take before it is refused.
#pragma once

#include <cstdint>

#include "base/engine-fiber.h"

class KwExecContext;

// Guards one entry that can recurse (a handler run; later do, value and merge) with the runtime's
// recursion check: the calling frame's distance from the stack bottom of the running turn against
// "recursionlimit" (which the engine fiber keeps below its stack size less the reserve), so that
// runaway recursion is a script error long before the stack runs out. Script run outside a turn
// (no stack bottom recorded) measures from the outermost guard's frame. A refused entry has added
// execution error 2 at the context's position and set the status to error.
class KwRecursionGuard {
  public:
    // Inline for the common case, a turn's stack bottom recorded and the depth within the limit:
    // every handler call takes it.
    explicit KwRecursionGuard(KwExecContext& ctxt) {
        if (passesQuickly())
            entered_ = true;
        else
            enterFrom(ctxt);
    }
    ~KwRecursionGuard() {
        if (marked_bottom_)
            Kwstackbottom = nullptr;
    }
    KwRecursionGuard(const KwRecursionGuard&) = delete;
    KwRecursionGuard& operator=(const KwRecursionGuard&) = delete;

    bool entered() const { return entered_; }

    // Whether the calling frame may start without a guard: a turn's stack bottom is recorded and
    // the frame lies within the limit below it. A frame above the bottom reads as beyond the
    // limit here, and is left to the guard's own check.
    [[gnu::always_inline]] static bool passesQuickly() {
        if (Kwstackbottom == nullptr)
            return false;
        auto here = uint64_t(reinterpret_cast<uintptr_t>(__builtin_frame_address(0)));
        auto bottom = uint64_t(reinterpret_cast<uintptr_t>(Kwstackbottom));
        return !Kwrecursioncheck || bottom - here <= Kwrecursionlimit;
    }

  private:
    void enterFrom(KwExecContext& ctxt);

    bool entered_ = false;
    bool marked_bottom_ = false;
};
