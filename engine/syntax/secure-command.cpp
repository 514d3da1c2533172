// The secure command: an open socket becomes an SSL socket at its next read or write.
#include "syntax/secure-command.h"

#include "base/exec-errors.h"
#include "exec/exec-context.h"
#include "exec/exec-security.h"
#include "script/keyword-tables.h"
#include "script/parse-errors.h"
#include "script/parse-steps.h"
#include "script/script-tokenizer.h"

namespace {

// Ids count only within their own sub-table: kOpenKindSocket and kRepeatWith are both 7 and never
// clash, because each is passed along with the table it belongs to.
constexpr uint32_t kOpenKindSocket = 7;
constexpr uint32_t kRepeatFor = 2;
constexpr uint32_t kRepeatWith = 7;
constexpr uint32_t kModifierWithout = 12;
constexpr uint32_t kModifierHost = 33;
constexpr uint32_t kCertificateVerification = 2;

// Both the "with" and the "without" branch of the parse need this word next, and each reports its
// absence with the same error.
bool AcceptsVerification(KwScriptTokenizer& sp) {
    return KwParseAccepts(sp, kKwKeywordSubTableCertificate, kKwTokenTypePlain,
                          kCertificateVerification);
}

} // namespace

KwSecure::~KwSecure() {
    delete socket_;
    delete host_;
}

// Only the socket name is required. "secure socket s" ends with verify_ still true and host_ null,
// and exec works from exactly those defaults.
uint32_t KwSecure::parse(KwScriptTokenizer& sp) {
    initPosition(sp);
    if (!KwParseAccepts(sp, kKwKeywordSubTableOpenKind, kKwTokenTypePlain, kOpenKindSocket))
        return KwParseFail(sp, kKwParseErrorSecureNoSocket);
    if (KwParseClauseExpression(sp, false, true, kKwParseErrorSecureSocket, socket_) != kKwParseOk)
        return kKwParseError;
    // "for host" is looked for only inside this branch, so a host can be given only together with
    // "with verification". After "without verification" the parse stops and leaves whatever
    // follows unread.
    if (KwParseAccepts(sp, kKwKeywordSubTableRepeat, kKwTokenTypePlain, kRepeatWith)) {
        if (!AcceptsVerification(sp))
            return KwParseFail(sp, kKwParseErrorSecureNoVerification);
        verify_ = true;
        if (KwParseAccepts(sp, kKwKeywordSubTableRepeat, kKwTokenTypePlain, kRepeatFor)) {
            if (!KwParseAccepts(sp, kKwKeywordSubTableModifier, kKwTokenTypePlain, kModifierHost))
                return KwParseFail(sp, kKwParseErrorSecureNoHost);
            if (KwParseClauseExpression(sp, false, true, kKwParseErrorSecureHost, host_) !=
                kKwParseOk)
                return kKwParseError;
        }
    } else if (KwParseAccepts(sp, kKwKeywordSubTableModifier, kKwTokenTypePreposition,
                              kModifierWithout)) {
        if (!AcceptsVerification(sp))
            return KwParseFail(sp, kKwParseErrorSecureNoVerification);
        verify_ = false;
    }
    return kKwParseOk;
}

void KwSecure::exec(KwExecContext& ctxt) {
    KwNameRef socket = nullptr, host = nullptr;
    // The socket name comes first, and if it fails the host is not evaluated at all. A statement
    // without a host clause has a null host_, for which the empty name is supplied as the default.
    if (ctxt.evalExprAsName(socket_, kKwExecErrorSecureSocketName, socket) &&
        ctxt.evalOptionalExprAsNameWithDefault(host_, kKwEmptyName, kKwExecErrorSecureSocketHost,
                                               host))
        KwSecurityExecSecureSocket(ctxt, socket, verify_, host);
    KwValueRelease(socket);
    KwValueRelease(host);
}
