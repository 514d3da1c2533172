// The Engine module's message sends: send, call, the delayed send, dispatch and the script send.
#pragma once

#include "foundation.h"

#include <cstdint>

class KwExecContext;
class KwObject;
class KwParameter;

// A message text to its name and parameters: the name ends at the first white space; the rest is
// cut at each comma outside double quotes, and each piece is evaluated as one expression in the
// running handler's context, or kept as its written text when it is no single expression or
// fails. False only when memory runs out.
bool KwEngineSplitMessage(KwExecContext& ctxt, KwStringRef message, KwNameRef& r_name,
                          KwParameter*& r_parameters);
// The statement a message nobody handled runs as: its name and its parameters joined by commas,
// each piece kept as written as it stands ("put 1 into x"), each value quoted, so that no value
// is read as script. False when memory runs out.
bool KwEngineBuildMessageStatement(KwExecContext& ctxt, KwNameRef name, KwParameter* parameters,
                                   KwStringRef& r_script);
// Whether the target's own script has a private message handler of the name, which no message
// from outside may reach.
bool KwEngineHasPrivateHandler(KwObject* target, KwNameRef name);

// The message to the target (the context's object when null) with messages unlocked: send makes
// the target's stack the default stack while it runs, call does not. A message nobody handles
// runs as a statement on the target (KwEngineBuildMessageStatement). A private handler of that
// name, or a failed message, is 529.
void KwEngineExecSend(KwExecContext& ctxt, KwStringRef message, KwObject* target);
void KwEngineExecCall(KwExecContext& ctxt, KwStringRef message, KwObject* target);
// Queues the message for the target at now + delay (milliseconds, seconds or ticks by the unit's
// word id) and puts the pending message's id in the result; 807 while the queue is full.
void KwEngineExecSendInTime(KwExecContext& ctxt, KwStringRef message, KwObject* target,
                            double delay, uint32_t unit);
// Runs script text on the target (the context's object when null) with messages unlocked.
void KwEngineExecSendScript(KwExecContext& ctxt, KwStringRef script, KwObject* target);
// The call of a command (kind 1) or function (kind 2) with its parameters as they stand, to the
// target and the part it was named with (the context's object when null); "it" becomes
// "handled", "passed" or "unhandled".
void KwEngineExecDispatch(KwExecContext& ctxt, uint32_t kind, KwNameRef name, KwObject* target,
                          uint32_t part, KwParameter* parameters);
