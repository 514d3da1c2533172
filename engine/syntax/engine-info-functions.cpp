// The functions over the message's target, the command line and UUIDs: their parse and evaluation.
#include "syntax/engine-info-functions.h"

#include "base/exec-errors.h"
#include "base/script-error-globals.h"
#include "exec/exec-context.h"
#include "objects/exec-engine-info.h"
#include "script/parse-errors.h"
#include "script/parse-steps.h"
#include "syntax/builtin-function-forms.h"

// Parses and evaluates the functions for the message's target, the command-line arguments and
// UUIDs. What parse stores decides which engine routine eval calls: a flag for the target, a null
// or set operand for the others, so parse has to run first. The value obtained goes to
// KwHandOutAnswer together with r_value. When an operand fails to evaluate, eval returns without
// handing out an answer.
uint32_t KwTargetFunction::parse(KwScriptTokenizer& sp, bool the_flag) {
    initPosition(sp);
    if (the_flag)
        return kKwParseOk;
    if (!KwParseAccepts(sp, kKwKeywordSubTableFactor, kKwTokenTypeLeftParen, 0)) {
        contents_ = true;
        return kKwParseOk;
    }
    if (!KwParseAccepts(sp, kKwKeywordSubTableFactor, kKwTokenTypeRightParen, 0))
        return KwParseFail(sp, kKwParseErrorNoRightParen);
    return kKwParseOk;
}

void KwTargetFunction::eval(KwExecContext& ctxt, KwExecValue& r_value) {
    KwStringRef target = nullptr;
    (contents_ ? KwEngineEvalTargetContents : KwEngineEvalTarget)(ctxt, target);
    KwHandOutAnswer(ctxt, target, r_value);
}

KwCommandArgumentsFunction::~KwCommandArgumentsFunction() {
    delete index_;
}

uint32_t KwCommandArgumentsFunction::parse(KwScriptTokenizer& sp, bool the_flag) {
    initPosition(sp);
    // With no parameter index_ stays null, which eval takes as a request for the whole array.
    if (parseOptionalParam(sp, index_, the_flag) == kKwParseOk)
        return kKwParseOk;
    Kwparsingerrors.addAt(kKwParseErrorBadParam, line, column);
    return kKwParseError;
}

void KwCommandArgumentsFunction::eval(KwExecContext& ctxt, KwExecValue& r_value) {
    if (index_ == nullptr) {
        KwArrayRef arguments = nullptr;
        KwEngineEvalCommandArguments(ctxt, arguments);
        KwHandOutAnswer(ctxt, arguments, r_value);
        return;
    }
    uint32_t index;
    if (!ctxt.evalExprAsUInt(index_, kKwExecErrorCommandArgument, index))
        return;
    KwStringRef argument = nullptr;
    KwEngineEvalCommandArgument(ctxt, index, argument);
    KwHandOutAnswer(ctxt, argument, r_value);
}

KwUuidFunction::~KwUuidFunction() {
    delete kind_;
    delete name_space_;
    delete name_;
}

uint32_t KwUuidFunction::parse(KwScriptTokenizer& sp, bool) {
    initPosition(sp);
    // No parameter is required, but a namespace without a name is refused here. So uuid(kind,
    // namespace) is a parse error, and eval can rely on name_ being set whenever name_space_ is.
    if (parseParams(sp, 0, {&kind_, &name_space_, &name_}) != kKwParseOk ||
        (name_space_ != nullptr && name_ == nullptr))
        return KwParseFail(sp, kKwParseErrorUuidParams);
    return kKwParseOk;
}

void KwUuidFunction::eval(KwExecContext& ctxt, KwExecValue& r_value) {
    KwStringRef uuid = nullptr;
    if (kind_ == nullptr) {
        KwEngineEvalRandomUuid(ctxt, uuid);
        KwHandOutAnswer(ctxt, uuid, r_value);
        return;
    }
    KwStringRef kind;
    if (!ctxt.evalExprAsString(kind_, kKwExecErrorUuidKind, kind))
        return;
    auto is = [&](const char* word) {
        return KwStringIsEqualToCString(kind, word, kKwStringOptionCaseless);
    };
    // The three comparisons are made together because kind is released straight after them; is
    // must not be called later.
    bool random = is("random"), md5 = is("md5"), sha1 = is("sha1");
    KwValueRelease(kind);
    // The kind is known only at run time, so this mismatch cannot be caught by parse:
    // uuid("random") is accepted, uuid("random", n, m) raises an error.
    if (random && name_space_ != nullptr) {
        ctxt.throwError(kKwExecErrorUuidParameters);
        return;
    }
    if (random) {
        KwEngineEvalRandomUuid(ctxt, uuid);
        KwHandOutAnswer(ctxt, uuid, r_value);
        return;
    }
    if (!md5 && !sha1) {
        ctxt.throwError(kKwExecErrorUuidUnknownKind);
        return;
    }
    // The opposite case: uuid("md5") parses, but a named UUID needs its namespace and name.
    if (name_space_ == nullptr) {
        ctxt.throwError(kKwExecErrorUuidParameters);
        return;
    }
    // Both start as null so that, if the name fails to evaluate, the namespace already obtained is
    // still released below.
    KwStringRef name_space = nullptr, name = nullptr;
    if (ctxt.evalExprAsString(name_space_, kKwExecErrorUuidNamespace, name_space) &&
        ctxt.evalExprAsString(name_, kKwExecErrorUuidName, name)) {
        (md5 ? KwEngineEvalMd5Uuid : KwEngineEvalSha1Uuid)(ctxt, name_space, name, uuid);
        KwHandOutAnswer(ctxt, uuid, r_value);
    }
    if (name_space != nullptr)
        KwValueRelease(name_space);
    if (name != nullptr)
        KwValueRelease(name);
}
