// The Scripting module: other script languages installed on the system, and the messages between
// programs, which this system has not (fixed answers).
#include "exec/exec-scripting.h"

#include "base/exec-errors.h"
#include "base/secure-mode.h"
#include "exec/exec-context.h"
#include "system/system-interface.h"
#include "system/system-settings.h"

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

namespace {
bool AlternateAllowed(KwExecContext& ctxt) {
    if ((Kwsecuremode & kKwSecureModeAlternate) == 0)
        return true;
    ctxt.throwError(kKwExecErrorAlternateDenied);
    return false;
}
} // namespace

void KwScriptingExecDoAsAlternateLanguage(KwExecContext& ctxt, KwStringRef script,
                                          KwStringRef language) {
    if (!AlternateAllowed(ctxt))
        return;
    KwStringRef answer = nullptr;
    if (Kwsysteminterface == nullptr) {
        ctxt.setTheResultToCString("alternate language not found");
    } else if (Kwsysteminterface->runAlternateLanguage(script, language, answer)) {
        ctxt.setTheResultToValue(answer);
        KwValueRelease(answer);
    } else {
        ctxt.setTheResultToCString(KwSystemResultText());
    }
}

// Secure mode denying the languages gives empty, not an error.
void KwScriptingEvalAlternateLanguages(KwExecContext& ctxt, KwStringRef& r_languages) {
    if ((Kwsecuremode & kKwSecureModeAlternate) != 0 || Kwsysteminterface == nullptr) {
        r_languages = KwValueRetain(kKwEmptyString);
        return;
    }
    if (!Kwsysteminterface->listAlternateLanguages(r_languages)) {
        r_languages = KwValueRetain(kKwEmptyString);
        ctxt.setStatus(kKwExecStatusError);
    }
}
