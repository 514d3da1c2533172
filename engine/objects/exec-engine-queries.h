// The Engine module's facts and reads of the running handler: build number, parameters, result.
#pragma once

#include "foundation.h"

class KwExecContext;

// Each hands out a new reference where it gives a value; a failed copy sets the status to error.
void KwEngineEvalBuildNumber(KwExecContext& ctxt, int32_t& r_number);
// Parameter n of the running handler: 0 its name (empty for a handler without one), past the last
// (or below 0) empty; empty without a handler.
void KwEngineEvalParam(KwExecContext& ctxt, int32_t n, KwValueRef& r_value);
// The running handler's parameter count; 0 without a handler.
void KwEngineEvalParamCount(KwExecContext& ctxt, int32_t& r_count);
// The running handler's call as text: its name, then its parameters each in double quotes and
// separated by commas, in parentheses for a function and after a space for any other handler;
// empty without a handler.
void KwEngineEvalParams(KwExecContext& ctxt, KwStringRef& r_text);
// A copy of the result.
void KwEngineEvalResult(KwExecContext& ctxt, KwValueRef& r_value);
// Whether the abort key was pressed where the stack did not let it abort.
void KwEngineEvalInterrupt(KwExecContext& ctxt, bool& r_interrupted);
// The system's last error number.
void KwEngineEvalSysError(KwExecContext& ctxt, uint32_t& r_error);
