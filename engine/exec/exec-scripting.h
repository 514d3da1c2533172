// The Scripting module's messages between programs, which this system has not: fixed answers.
#pragma once

#include <cstdint>

#include "foundation.h"

class KwExecContext;

// Each sets the result to "not supported"; the requests also empty "it".
void KwScriptingExecSendToProgram(KwExecContext& ctxt, KwStringRef message, KwStringRef program,
                                  KwStringRef event, bool want_reply);
void KwScriptingExecReply(KwExecContext& ctxt, KwStringRef reply, KwStringRef keyword);
void KwScriptingExecReplyError(KwExecContext& ctxt, KwStringRef error);
void KwScriptingExecRequestAppleEvent(KwExecContext& ctxt, uint32_t event_part,
                                      KwStringRef keyword);
void KwScriptingExecRequestFromProgram(KwExecContext& ctxt, KwStringRef message,
                                       KwStringRef program);
