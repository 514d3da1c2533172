// The recursion guard: how much of the engine's stack running script may take before it is refused.
#pragma once

#include <cstddef>
#include <cstdint>

class KwExecContext;

// "recursionlimit": the bytes of stack that nested script may take, measured from the outermost
// guarded entry. Default 400000.
extern uint32_t Kwrecursionlimit;
inline constexpr uint32_t kKwRecursionLimitDefault = 400000;
// What the engine keeps free of its stack whatever the limit says.
inline constexpr size_t kKwRecursionStackReserve = 64 * 1024;

// The stack the engine runs on (the fiber's, once there is one); the limit never reaches past it
// less the reserve. Until it is set, the process's stack limit is taken.
void KwRecursionSetStackSize(size_t bytes);
// The limit in force: the smaller of the setting and the stack size less the reserve.
size_t KwRecursionEffectiveLimit();

// Guards one entry that can recurse (a handler run; later do, value and merge). The outermost
// guard records where its frame lies; every guard measures its own frame against it, so that
// runaway recursion is refused as a script error long before the stack runs out. A refused
// entry has added execution error 2 at the context's position and set the status to error.
class KwRecursionGuard {
  public:
    explicit KwRecursionGuard(KwExecContext& ctxt);
    ~KwRecursionGuard();
    KwRecursionGuard(const KwRecursionGuard&) = delete;
    KwRecursionGuard& operator=(const KwRecursionGuard&) = delete;

    bool entered() const { return entered_; }

  private:
    bool entered_ = false;
};
