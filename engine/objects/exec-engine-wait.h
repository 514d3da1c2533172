// The Engine module's waits: for a time, until or while a condition holds, or for messages.
#pragma once

#include <cstdint>

class KwExecContext;
class KwExpression;

// Units of the wait for a time: the delay units of the statement base, or 0 for seconds of a
// wait that also ends at the first event (the wait for messages).
enum : uint32_t { kKwWaitUnitSecondsOrEvent = 0 };

// Waits the duration in the unit, letting pending messages run when messages is set. 624 when
// the wait is interrupted (the engine quits), or, for the wait that ends at an event, when the
// engine's abort flag is set as it ends.
void KwEngineExecWaitFor(KwExecContext& ctxt, double duration, uint32_t unit, bool messages);
// Evaluates the condition, then every quarter of a second (sooner at any event), until it is
// true or while it is true. 625 when it does not evaluate, 624 as above.
void KwEngineExecWaitUntil(KwExecContext& ctxt, KwExpression* condition, bool messages);
void KwEngineExecWaitWhile(KwExecContext& ctxt, KwExpression* condition, bool messages);
