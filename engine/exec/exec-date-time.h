// The DateTime module: the clock in seconds, milliseconds and ticks.
#pragma once

class KwExecContext;

// Whole seconds, milliseconds and ticks (sixtieths of a second) since 1970, universal time.
void KwDateTimeEvalSeconds(KwExecContext& ctxt, double& r_seconds);
void KwDateTimeEvalMilliseconds(KwExecContext& ctxt, double& r_milliseconds);
void KwDateTimeEvalTicks(KwExecContext& ctxt, double& r_ticks);
