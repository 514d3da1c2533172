// Failures of steps that allocate: memory that ran out is reported as the out-of-memory error.
#pragma once

#include <cstdint>

class KwExecContext;

// A step failed: lists the out-of-memory error (1) when the foundation's pending error says
// memory ran out, taking that error, else code (nothing listed when code is 0). The context's
// status becomes error either way.
void KwExecThrowFailure(KwExecContext& ctxt, uint16_t code);
