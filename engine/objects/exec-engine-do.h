// The do routines: script text run in the running context or its caller's, and value's evaluation.
#pragma once

#include <cstdint>

#include "foundation.h"

class KwExecContext;
class KwObject;

// Runs the text as statements in the context, which is pushed on the debug context stack at the
// statement's position while the text runs.
void KwEngineExecDo(KwExecContext& ctxt, KwStringRef script, uint32_t line, uint32_t column);
// The same in the context of the caller of the running handler; error 778 when there is none.
void KwEngineExecDoInCaller(KwExecContext& ctxt, KwStringRef script, uint32_t line,
                            uint32_t column);
// The text evaluated as one expression in the context (error 831), empty for an empty text; a text
// that does not parse or evaluate adds 618. The value is the caller's.
bool KwEngineEvalValue(KwExecContext& ctxt, KwStringRef text, KwValueRef& r_value);
// The same in the object's own script context, as a handler of the object would evaluate it (the
// object is the target meanwhile); 618 when that fails.
bool KwEngineEvalValueWithObject(KwExecContext& ctxt, KwStringRef text, KwObject* object,
                                 KwValueRef& r_value);
