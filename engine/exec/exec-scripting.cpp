// The Scripting module's messages between programs: the answers of a system that has none.
#include "exec/exec-scripting.h"

#include "base/exec-errors.h"
#include "exec/exec-context.h"

namespace {
constexpr const char* kNotSupported = "not supported";

// An event class and id are four characters each.
constexpr uindex_t kEventTypeLength = 8;
} // namespace

void KwScriptingExecSendToProgram(KwExecContext& ctxt, KwStringRef, KwStringRef,
                                  KwStringRef event, bool) {
    if (event != nullptr && KwStringGetLength(event) != kEventTypeLength) {
        ctxt.throwError(kKwExecErrorSendMessage, event);
        return;
    }
    if (!ctxt.ensureProcessIsAllowed())
        return;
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

void KwScriptingEvalAlternateLanguages(KwExecContext&, KwStringRef& r_languages) {
    r_languages = KwValueRetain(kKwEmptyString); // this host installs none
}
