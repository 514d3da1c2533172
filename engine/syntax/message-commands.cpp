// The message commands: send and call, which deliver a message text, dispatch, insert, cancel,
// reply and request.
#include "syntax/message-commands.h"

#include "base/exec-errors.h"
#include "base/script-error-globals.h"
#include "controls/exec-printing.h"
#include "exec/exec-context.h"
#include "exec/exec-scripting.h"
#include "exec/exec-value.h"
#include "objects/exec-engine.h"
#include "objects/exec-message-path.h"
#include "objects/exec-messages.h"
#include "script/container.h"
#include "script/handler.h"
#include "script/keyword-tables.h"
#include "script/parameter.h"
#include "script/parse-errors.h"
#include "script/parse-steps.h"
#include "script/script-tokenizer.h"
#include "syntax/chunk.h"

namespace {

constexpr uint32_t kPropertyScript = 318;
constexpr uint32_t kDialogProgram = 10; // "program", "process", "application"
constexpr uint32_t kRepeatWordWith = 7;
constexpr uint32_t kModifierWithout = 12;
constexpr uint32_t kWordWaiting = 2;
constexpr uint32_t kCommandReply = 94;
constexpr uint32_t kHandlerWordCommand = 1;
constexpr uint32_t kHandlerWordFunction = 2;
constexpr uint32_t kPrepositionInto = 7; // also "onto"
constexpr uint32_t kResetPrinting = 3;
constexpr uint32_t kLockDialogErrors = 3; // "error", "dialog", "dialogs"
constexpr uint32_t kAppleEventWord = 1;   // "ae", "appleevent"

bool Accepts(KwScriptTokenizer& sp, uint32_t sub_table, uint32_t token_type, uint32_t id) {
    return sp.skipToken(sub_table, token_type, id) == kKwParseOk;
}

// "with" and one of the words that may name what follows ("keyword", "message" ...), which
// changes nothing: true when "with" came.
bool AcceptsWithKeyword(KwScriptTokenizer& sp) {
    if (!Accepts(sp, kKwKeywordSubTableRepeat, kKwTokenTypePlain, kRepeatWordWith))
        return false;
    Accepts(sp, kKwKeywordSubTableModifier, kKwTokenTypeChunk, 0);
    return true;
}

// The id of the next word in the sub-table; kKwParseNotFound (the token stepped back over) for
// another word, kKwParseError when no token follows.
KwParseStatus NextWordIn(KwScriptTokenizer& sp, uint32_t sub_table, uint32_t& r_id) {
    uint32_t type;
    if (sp.next(type) != kKwParseOk)
        return kKwParseError;
    const KwKeywordRow* row;
    if (sp.lookup(sub_table, row) != kKwParseOk) {
        sp.backup();
        return kKwParseNotFound;
    }
    r_id = row->id;
    return kKwParseOk;
}

} // namespace

KwSend::~KwSend() {
    delete message_;
    delete target_;
    delete program_event_;
    delete program_or_delay_;
}

uint32_t KwSend::parse(KwScriptTokenizer& sp) {
    initPosition(sp);
    if (is_send_) {
        KwScriptTokenizer before(sp);
        if (Accepts(sp, kKwKeywordSubTableFactor, kKwTokenTypeProperty, kPropertyScript)) {
            Kwerrorlock++;
            KwExpression* script = nullptr;
            if (sp.parseExpression(false, true, script) == kKwParseOk) {
                message_ = script;
                is_script_ = true;
            } else {
                delete script;
                sp = before;
            }
            Kwerrorlock--;
        }
    }
    if (!is_script_ &&
        KwParseClauseExpression(sp, false, true, kKwParseErrorSendMessage, message_) != kKwParseOk)
        return kKwParseError;
    if (Accepts(sp, kKwKeywordSubTableFactor, kKwTokenTypeTo, 0) ||
        Accepts(sp, kKwKeywordSubTableFactor, kKwTokenTypeOf, 0)) {
        if (Accepts(sp, kKwKeywordSubTableDialog, kKwTokenTypePlain, kDialogProgram))
            return parseProgram(sp);
        target_ = new (std::nothrow) KwChunk(false);
        if (target_ == nullptr || target_->parse(sp, false) != kKwParseOk)
            return KwParseFail(sp, kKwParseErrorSendTarget);
        if (is_script_) {
            // The script form takes nothing after its target.
            return sp.skipToEndOfLine() == kKwParseEndOfScript
                       ? KwParseFail(sp, kKwParseErrorSendScriptEnd)
                       : kKwParseOk;
        }
    }
    // Without a target the message goes to the sender's object, now or after the delay.
    return parseDelay(sp, program_or_delay_, delay_unit_) == kKwParseOk ? kKwParseOk
                                                                        : kKwParseError;
}

uint32_t KwSend::parseProgram(KwScriptTokenizer& sp) {
    to_program_ = true;
    if (KwParseClauseExpression(sp, false, true, kKwParseErrorSendTarget, program_or_delay_) !=
        kKwParseOk)
        return kKwParseError;
    if (Accepts(sp, kKwKeywordSubTableRepeat, kKwTokenTypePlain, kRepeatWordWith)) {
        if (Accepts(sp, kKwKeywordSubTableCommand, kKwTokenTypeCommand, kCommandReply))
            sp.backup(); // "with reply" is the reply clause, not an event
        else if (KwParseClauseExpression(sp, false, true, kKwParseErrorSendEvent, program_event_) !=
                 kKwParseOk)
            return kKwParseError;
    }
    if (Accepts(sp, kKwKeywordSubTableModifier, kKwTokenTypePreposition, kModifierWithout)) {
        Accepts(sp, kKwKeywordSubTableCommand, kKwTokenTypeCommand, kCommandReply);
        Accepts(sp, kKwKeywordSubTableMessagesWaiting, kKwTokenTypePlain, kWordWaiting);
        want_reply_ = false;
    }
    return kKwParseOk;
}

void KwSend::exec(KwExecContext& ctxt) {
    KwStringRef message = nullptr;
    if (!ctxt.evalExprAsString(message_, kKwExecErrorSendMessage, message))
        return;
    KwObjectAndPart target;
    if (target_ != nullptr && !target_->getObjectOrThrow(ctxt, target, true)) {
        ctxt.throwError(kKwExecErrorSendTarget);
        KwValueRelease(message);
        return;
    }
    if (to_program_) {
        KwStringRef program = nullptr;
        KwStringRef event = nullptr;
        if (ctxt.evalExprAsString(program_or_delay_, kKwExecErrorSendProgram, program) &&
            ctxt.evalOptionalExprAsString(program_event_, kKwExecErrorSendMessage, event))
            KwScriptingExecSendToProgram(ctxt, message, program, event, want_reply_);
        KwValueRelease(program);
        KwValueRelease(event);
    } else if (program_or_delay_ != nullptr) {
        double delay = 0;
        if (ctxt.evalExprAsDouble(program_or_delay_, kKwExecErrorSendDelay, delay))
            KwEngineExecSendInTime(ctxt, message, target.object, delay, delay_unit_);
    } else {
        ctxt.setLineAndColumn(line, column);
        if (is_script_)
            KwEngineExecSendScript(ctxt, message, target.object);
        else if (is_send_)
            KwEngineExecSend(ctxt, message, target.object);
        else
            KwEngineExecCall(ctxt, message, target.object);
    }
    KwValueRelease(message);
}

KwDispatch::~KwDispatch() {
    delete message_;
    delete target_;
    KwParameter::deleteList(parameters_);
}

uint32_t KwDispatch::parse(KwScriptTokenizer& sp) {
    initPosition(sp);
    if (Accepts(sp, kKwKeywordSubTableHandler, kKwTokenTypeHandler, kHandlerWordFunction))
        is_function_ = true;
    else
        Accepts(sp, kKwKeywordSubTableHandler, kKwTokenTypeHandler, kHandlerWordCommand);
    if (KwParseClauseExpression(sp, false, true, kKwParseErrorDispatchMessage, message_) !=
        kKwParseOk)
        return kKwParseError;
    if (Accepts(sp, kKwKeywordSubTableFactor, kKwTokenTypeTo, 0)) {
        target_ = new (std::nothrow) KwChunk(false);
        if (target_ == nullptr || target_->parse(sp, false) != kKwParseOk)
            return KwParseFail(sp, kKwParseErrorDispatchTarget);
    }
    if (Accepts(sp, kKwKeywordSubTableRepeat, kKwTokenTypePlain, kRepeatWordWith) &&
        parseParameters(sp, parameters_) != kKwParseOk)
        return KwParseFail(sp, kKwParseErrorDispatchParameters);
    return kKwParseOk;
}

// A parameter that names a container is passed by reference, any other by its value.
void KwDispatch::exec(KwExecContext& ctxt) {
    KwNameRef name = nullptr;
    if (!ctxt.evalExprAsName(message_, kKwExecErrorDispatchMessage, name))
        return;
    KwObjectAndPart target;
    if (target_ != nullptr && !target_->getObjectOrThrow(ctxt, target, true)) {
        ctxt.throwError(kKwExecErrorDispatchTarget);
        KwValueRelease(name);
        return;
    }
    KwOuterParameterBindings outer(parameters_); // back once this call's are cleared
    bool ready = true;
    for (KwParameter* p = parameters_; ready && p != nullptr; p = p->getNext()) {
        KwContainer* container = nullptr;
        if (p->evalContainer(ctxt, container)) {
            p->bind(container);
            continue;
        }
        ctxt.setStatus(kKwExecStatusNormal);
        p->clear();
        KwExecValue value;
        if (p->evalExecValue(ctxt, value)) {
            p->giveExecValue(value);
        } else {
            ctxt.throwError(kKwExecErrorCommandParameter);
            ready = false;
        }
    }
    if (ready) {
        ctxt.setLineAndColumn(line, column);
        KwEngineExecDispatch(ctxt, is_function_ ? kKwHandlerKindFunction : kKwHandlerKindMessage,
                             name, target.object, target.part, parameters_);
    }
    for (KwParameter* p = parameters_; p != nullptr; p = p->getNext())
        p->clear();
    KwValueRelease(name);
}

KwInsert::~KwInsert() {
    delete object_;
}

uint32_t KwInsert::parse(KwScriptTokenizer& sp) {
    initPosition(sp);
    Accepts(sp, kKwKeywordSubTableFactor, kKwTokenTypeThe, 0);
    if (!Accepts(sp, kKwKeywordSubTableFactor, kKwTokenTypeProperty, kPropertyScript) ||
        !Accepts(sp, kKwKeywordSubTableFactor, kKwTokenTypeOf, 0))
        return KwParseFail(sp, kKwParseErrorInsertScript);
    object_ = new (std::nothrow) KwChunk(false);
    if (object_ == nullptr || object_->parse(sp, false) != kKwParseOk)
        return KwParseFail(sp, kKwParseErrorInsertObject);
    if (!Accepts(sp, kKwKeywordSubTableFactor, kKwTokenTypePreposition, kPrepositionInto))
        return KwParseFail(sp, kKwParseErrorInsertInto);
    uint32_t where = 0;
    if (NextWordIn(sp, kKwKeywordSubTableBackFront, where) != kKwParseOk)
        return KwParseFail(sp, kKwParseErrorInsertWhere);
    front_ = where == 1;
    return kKwParseOk;
}

void KwInsert::exec(KwExecContext& ctxt) {
    KwObjectAndPart object;
    if (!object_->getObjectOrThrow(ctxt, object, true)) {
        ctxt.throwError(kKwExecErrorInsertScript);
        return;
    }
    KwEngineExecInsertScriptOfObjectInto(ctxt, object.object, front_);
}

KwCancel::~KwCancel() {
    delete message_id_;
}

uint32_t KwCancel::parse(KwScriptTokenizer& sp) {
    initPosition(sp);
    if (Accepts(sp, kKwKeywordSubTableResetTarget, kKwTokenTypePlain, kResetPrinting))
        return kKwParseOk;
    return KwParseClauseExpression(sp, false, true, kKwParseErrorCancelId, message_id_);
}

void KwCancel::exec(KwExecContext& ctxt) {
    if (message_id_ == nullptr) {
        KwPrintingExecCancelPrinting(ctxt);
        return;
    }
    int32_t id = 0;
    if (ctxt.evalExprAsInt(message_id_, kKwExecErrorCancelId, id))
        KwEngineExecCancelMessage(ctxt, uint32_t(id));
}

KwReply::~KwReply() {
    delete reply_;
    delete keyword_;
}

uint32_t KwReply::parse(KwScriptTokenizer& sp) {
    initPosition(sp);
    is_error_ = Accepts(sp, kKwKeywordSubTableLockTarget, kKwTokenTypePlain, kLockDialogErrors);
    if (KwParseClauseExpression(sp, false, true, kKwParseErrorReplyText, reply_) != kKwParseOk)
        return kKwParseError;
    if (AcceptsWithKeyword(sp))
        return KwParseClauseExpression(sp, true, false, kKwParseErrorReplyKeyword, keyword_);
    return kKwParseOk;
}

void KwReply::exec(KwExecContext& ctxt) {
    KwStringRef reply = nullptr;
    if (!ctxt.evalExprAsString(reply_, kKwExecErrorReplyText, reply))
        return;
    KwStringRef keyword = nullptr;
    if (is_error_)
        KwScriptingExecReplyError(ctxt, reply);
    else if (ctxt.evalOptionalExprAsString(keyword_, kKwExecErrorReplyKeyword, keyword))
        KwScriptingExecReply(ctxt, reply, keyword);
    KwValueRelease(reply);
    KwValueRelease(keyword);
}

KwRequest::~KwRequest() {
    delete message_;
    delete program_or_keyword_;
}

uint32_t KwRequest::parse(KwScriptTokenizer& sp) {
    initPosition(sp);
    if (Accepts(sp, kKwKeywordSubTableAppleEvent, kKwTokenTypePlain, kAppleEventWord)) {
        KwParseStatus part = NextWordIn(sp, kKwKeywordSubTableAppleEvent, event_part_);
        if (part != kKwParseOk)
            return KwParseFail(sp, part == kKwParseError ? kKwParseErrorRequestNoEventPart
                                                         : kKwParseErrorRequestEventPart);
        if (AcceptsWithKeyword(sp))
            return KwParseClauseExpression(sp, false, true, kKwParseErrorRequestExpression,
                                           program_or_keyword_);
        return kKwParseOk;
    }
    if (KwParseClauseExpression(sp, false, true, kKwParseErrorRequestExpression, message_) !=
        kKwParseOk)
        return kKwParseError;
    Accepts(sp, kKwKeywordSubTableFactor, kKwTokenTypeFrom, 0);
    Accepts(sp, kKwKeywordSubTableFactor, kKwTokenTypeOf, 0);
    Accepts(sp, kKwKeywordSubTableDialog, kKwTokenTypePlain, kDialogProgram);
    return KwParseClauseExpression(sp, false, true, kKwParseErrorRequestProgram,
                                   program_or_keyword_);
}

void KwRequest::exec(KwExecContext& ctxt) {
    KwStringRef first = nullptr;
    KwStringRef second = nullptr;
    if (event_part_ != 0) {
        if (ctxt.evalOptionalExprAsString(program_or_keyword_, kKwExecErrorRequestKeyword, first))
            KwScriptingExecRequestAppleEvent(ctxt, event_part_, first);
    } else if (ctxt.evalExprAsString(message_, kKwExecErrorRequestExpression, first) &&
               ctxt.evalExprAsString(program_or_keyword_, kKwExecErrorRequestProgram, second)) {
        KwScriptingExecRequestFromProgram(ctxt, first, second);
    }
    KwValueRelease(first);
    KwValueRelease(second);
}
