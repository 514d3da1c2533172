// Failures of steps that allocate: memory that ran out is reported as the out-of-memory error.
#pragma once

#include <cstdint>

class KwExecContext;

// A step failed: lists the out-of-memory error (1) when the foundation's pending error says
// memory ran out, taking that error, else code (nothing listed when code is 0). The context's
// status becomes error either way.
void KwExecThrowFailure(KwExecContext& ctxt, uint16_t code);

// After a statement ran with an error of the foundation pending, which it takes: memory that ran
// out fails the statement with the out-of-memory error (1), also one that failed for another
// reason, so that a failed allocation anywhere ends the script with that error (which a try
// catches). Any other pending error is a failure its step has handled.
void KwExecReportPendingFailure(KwExecContext& ctxt);
