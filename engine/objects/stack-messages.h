// Messages sent by name through the stacks' message slot (base/stack-services.h).
#pragma once

#include "base/exec-status.h"
#include "foundation.h"

class KwObject;

// Sends the message named by the C string through the sendMessage slot; with_number adds one
// numeric parameter. Not handled when the slot is empty or the name cannot be made.
KwExecStatus KwStackSendMessage(KwObject* object, const char* message);
// The same for a name the caller holds (a name constant): the card change sends these often.
KwExecStatus KwStackSendName(KwObject* object, KwNameRef message);
// Whether that send ended in an error (a handler failed).
inline bool KwStackSendFailed(KwObject* object, KwNameRef message) {
    return KwStackSendName(object, message) == kKwExecStatusError;
}
KwExecStatus KwStackSendMessageWithNumber(KwObject* object, const char* message, double number);
KwExecStatus KwStackSendMessageWithNumbers(KwObject* object, const char* message, double first,
                                           double second);
// Two values (lent) as the parameters.
KwExecStatus KwStackSendMessageWithValues(KwObject* object, const char* message, KwValueRef first,
                                          KwValueRef second);
// Sends only when the object or a behaviour has a handler for the message; else not handled.
KwExecStatus KwStackSendMessageIfHandled(KwObject* object, const char* message);
