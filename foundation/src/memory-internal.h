// The tests' hook into the allocators: make the n-th allocation from now on fail.
#pragma once

#include "foundation-types.h"

// Arms the n-th allocation (allocate, reallocate or new) from now on to fail as out of memory;
// 0 disarms. Only the tests call it, to drive the release-on-failure paths.
void KwMemoryFailAllocation(uint32_t n);
// Counts one allocation against the armed failure: true when it is the one to fail. Allocators
// that hand out recycled blocks call it too, so that their callers' failure paths are driven.
// Disarmed, it is one load: recycled records are handed out millions of times a second.
extern uint32_t g_kw_allocations_before_failure; // 0 when none is armed
bool KwMemoryCountArmedAllocation();
inline bool KwMemoryFailsNow() {
    return g_kw_allocations_before_failure != 0 && KwMemoryCountArmedAllocation();
}
// Disarms, and tells whether the armed allocation was reached (and failed) since arming.
bool KwMemoryDisarmFailure();
