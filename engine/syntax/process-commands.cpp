// The commands of processes that are no channel: kill, and launch of programs, documents and
// URLs.
#include "syntax/process-commands.h"

#include "base/exec-errors.h"
#include "controls/exec-interface-widgets.h"
#include "exec/exec-context.h"
#include "exec/exec-files.h"
#include "script/keyword-tables.h"
#include "script/parse-errors.h"
#include "script/parse-steps.h"
#include "script/script-tokenizer.h"
#include "syntax/channel-kinds.h"
#include "syntax/chunk.h"

#include <new>

namespace {

constexpr uint32_t kChunkUrl = 30;
constexpr uint32_t kChunkDocument = 33;
constexpr uint32_t kRepeatWith = 7;

} // namespace

KwKill::~KwKill() {
    delete signal_;
    delete process_;
}

uint32_t KwKill::parse(KwScriptTokenizer& sp) {
    initPosition(sp);
    if (!KwParseAccepts(sp, kKwKeywordSubTableOpenKind, kKwTokenTypePlain, kKwChannelProcess) &&
        (sp.parseExpression(false, true, signal_) != kKwParseOk ||
         !KwParseAccepts(sp, kKwKeywordSubTableOpenKind, kKwTokenTypePlain, kKwChannelProcess)))
        return KwParseFail(sp, kKwParseErrorKillNoProcess);
    return KwParseClauseExpression(sp, false, true, kKwParseErrorKillProcess, process_);
}

void KwKill::exec(KwExecContext& ctxt) {
    KwStringRef signal = nullptr, process = nullptr;
    if (ctxt.evalOptionalExprAsString(signal_, kKwExecErrorKillSignal, signal) &&
        ctxt.evalExprAsString(process_, kKwExecErrorKillProcess, process))
        KwFilesExecKillProcess(ctxt, process, signal);
    for (KwStringRef text : {signal, process})
        if (text != nullptr)
            KwValueRelease(text);
}

KwLaunch::~KwLaunch() {
    delete document_;
    delete application_;
    delete widget_;
}

uint32_t KwLaunch::parse(KwScriptTokenizer& sp) {
    initPosition(sp);
    if (KwParseAccepts(sp, kKwKeywordSubTableFactor, kKwTokenTypeChunk, kChunkDocument))
        return KwParseClauseExpression(sp, false, true, kKwParseErrorLaunchOperand, document_);
    if (KwParseAccepts(sp, kKwKeywordSubTableFactor, kKwTokenTypeChunk, kChunkUrl)) {
        url_ = true;
        if (KwParseClauseExpression(sp, false, true, kKwParseErrorLaunchOperand, document_) !=
            kKwParseOk)
            return kKwParseError;
        if (!KwParseAccepts(sp, kKwKeywordSubTableFactor, kKwTokenTypeIn, 0))
            return kKwParseOk;
        widget_ = new (std::nothrow) KwChunk(false);
        if (widget_ == nullptr || widget_->parse(sp, false) != kKwParseOk)
            return KwParseFail(sp, kKwParseErrorLaunchWidget);
        return kKwParseOk;
    }
    if (KwParseClauseExpression(sp, false, true, kKwParseErrorLaunchOperand, application_) !=
        kKwParseOk)
        return kKwParseError;
    if (!KwParseAccepts(sp, kKwKeywordSubTableRepeat, kKwTokenTypePlain, kRepeatWith))
        return kKwParseOk;
    // "launch document with application": the first is the document.
    document_ = application_;
    application_ = nullptr;
    return KwParseClauseExpression(sp, false, true, kKwParseErrorLaunchOperand, application_);
}

void KwLaunch::exec(KwExecContext& ctxt) {
    KwNameRef application = nullptr;
    KwStringRef document = nullptr;
    if (application_ != nullptr &&
        !ctxt.evalExprAsName(application_, kKwExecErrorLaunchOperand, application))
        return;
    if (ctxt.evalOptionalExprAsString(document_, kKwExecErrorLaunchOperand, document)) {
        if (application != nullptr)
            KwFilesExecLaunchApp(ctxt, application, document);
        else if (url_ && widget_ != nullptr)
            launchInWidget(ctxt, document);
        else if (url_)
            KwFilesExecLaunchUrl(ctxt, document);
        else
            KwFilesExecLaunchDocument(ctxt, document);
    }
    if (application != nullptr)
        KwValueRelease(application);
    if (document != nullptr)
        KwValueRelease(document);
}

void KwLaunch::launchInWidget(KwExecContext& ctxt, KwStringRef url) {
    KwObjectAndPart object;
    widget_->evalObjectReference(ctxt, object, true);
    if (object.object != nullptr)
        KwInterfaceExecLaunchUrlInWidget(ctxt, url, object.object);
}
