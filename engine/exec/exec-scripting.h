// The Scripting module: other installed script languages, and the messages between programs,
// which this system has not (fixed answers).
#pragma once

#include <cstdint>

#include "foundation.h"

class KwExecContext;

// Each sets the result to "not supported"; the requests also empty "it". A send's event type, when
// given, must be 8 characters (else 529), and process access must be allowed (681).
void KwScriptingExecSendToProgram(KwExecContext& ctxt, KwStringRef message, KwStringRef program,
                                  KwStringRef event, bool want_reply);
void KwScriptingExecReply(KwExecContext& ctxt, KwStringRef reply, KwStringRef keyword);
void KwScriptingExecReplyError(KwExecContext& ctxt, KwStringRef error);
void KwScriptingExecRequestAppleEvent(KwExecContext& ctxt, uint32_t event_part,
                                      KwStringRef keyword);
void KwScriptingExecRequestFromProgram(KwExecContext& ctxt, KwStringRef message,
                                       KwStringRef program);

// Runs the script in the installed language and puts its answer, or why it did not run, in the
// result; secure mode may deny it (697).
void KwScriptingExecDoAsAlternateLanguage(KwExecContext& ctxt, KwStringRef script,
                                          KwStringRef language);
// The script languages installed beside this one, a line each; secure mode denying them or a host
// without them gives empty.
void KwScriptingEvalAlternateLanguages(KwExecContext& ctxt, KwStringRef& r_languages);
