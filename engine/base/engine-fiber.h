// The engine fiber: stacks of a chosen size that the engine runs on, and the chain of them.
#pragma once

#include <cstddef>
#include <cstdint>

// "stacklimit": the stack size that scripts ask for; the next fiber takes it.
extern uint32_t Kwstacklimit;
// The size of the fiber that runs the engine now.
extern uint32_t Kweffectivestacklimit;
// "recursionlimit": the deepest a handler call may start, in bytes from Kwstackbottom.
extern uint32_t Kwrecursionlimit;
// Off while externals or the debugger run script: no recursion check then.
extern bool Kwrecursioncheck;
// The frame of the running turn: how deep script recursion may go is measured from it.
extern void* Kwstackbottom;
// Where the running fiber's errno lives, recorded each time a fiber starts.
extern int* Kwerrnolocation;

constexpr uint32_t kKwFiberMinimumStack = 64 * 1024;
constexpr uint32_t kKwFiberStackStep = 1024 * 1024;

// Reserves a stack of the size (page-rounded, with a guard page below it); null when refused.
// KwFiberDefaultStackAllocator is the host's (an mmap'ed stack here, a Win32 fiber reserving the
// size on Windows); a replacement (a test's, refusing some sizes) answers null or what the
// default answers, since deleting a fiber releases what the default made.
using KwFiberStackAllocator = void* (*)(size_t size);
extern KwFiberStackAllocator Kwfiberstackallocator;
void* KwFiberDefaultStackAllocator(size_t size);

// A fiber runs its routine once, on its own stack, and ends by switching back to the fiber that
// started it for the last time; it is never resumed after that.
struct KwFiber;
KwFiber* KwFiberCreate(uint32_t stack_size, void (*routine)(void* context), void* context);
// Runs the fiber until it switches back (it ends, or suspends itself); false when it has already
// ended.
void KwFiberRun(KwFiber* fiber);
// Called on the fiber: switches back to the one that ran it, until that runs it again.
void KwFiberSuspend(KwFiber* fiber);
void KwFiberDelete(KwFiber* fiber);

// How deep the calling frame is on the engine's stack; the recursion check compares it with
// Kwrecursionlimit.
// Inline: the recursion check of every handler call asks it. Measured in 64 bits: on a 32-bit
// build UINT32_MAX as a pointer-sized signed number is -1, which every depth would exceed.
inline uint32_t KwFiberStackDepth() {
    auto here = uint64_t(reinterpret_cast<uintptr_t>(__builtin_frame_address(0)));
    auto bottom = uint64_t(reinterpret_cast<uintptr_t>(Kwstackbottom));
    uint64_t depth = here > bottom ? here - bottom : bottom - here;
    return depth > UINT32_MAX ? UINT32_MAX : uint32_t(depth);
}
// Whether a handler call at the current depth may start (inline: every handler call asks).
inline bool KwRecursionCheckPasses() {
    return !Kwrecursioncheck || KwFiberStackDepth() <= Kwrecursionlimit;
}
// Sets Kwrecursionlimit to the request, raised to three times the depth of the calling frame (and
// at least the minimum stack) so that the script setting it can go on, and lowered to the fiber's
// size less the minimum stack, the room kept for reporting an overflow.
void KwRecursionLimitSet(uint32_t request);

// Runs the routine on the thread's own stack, for code that checks where its stack lies (a
// JavaScript engine's): the chain's fiber suspends for the call and resumes after it. Called off
// the chain's fibers (or nested inside such a call) it runs the routine where it is.
void KwFiberCallOnThreadStack(void (*routine)(void* context), void* context);

// Runs turn repeatedly on fibers of Kwstacklimit bytes until Kwquitting; a changed stack limit
// takes effect on a new fiber between turns. False when no fiber can be made even after lowering
// the request.
bool KwEngineRunFiberChain(void (*turn)());
