// The Scripting module's messages between programs: the answers of a system that has none.
#include "exec/exec-scripting.h"

#include "exec/exec-context.h"

namespace {
constexpr const char* kNotSupported = "not supported";
} // namespace

void KwScriptingExecSendToProgram(KwExecContext& ctxt, KwStringRef, KwStringRef, KwStringRef,
                                  bool) {
    ctxt.setTheResultToCString(kNotSupported);
}

void KwScriptingExecReply(KwExecContext& ctxt, KwStringRef, KwStringRef) {
    ctxt.setTheResultToCString(kNotSupported);
}

void KwScriptingExecReplyError(KwExecContext& ctxt, KwStringRef) {
    ctxt.setTheResultToCString(kNotSupported);
}

void KwScriptingExecRequestAppleEvent(KwExecContext& ctxt, uint32_t, KwStringRef) {
    ctxt.setItToEmpty();
    ctxt.setTheResultToCString(kNotSupported);
}

void KwScriptingExecRequestFromProgram(KwExecContext& ctxt, KwStringRef, KwStringRef) {
    ctxt.setItToEmpty();
    ctxt.setTheResultToCString(kNotSupported);
}
