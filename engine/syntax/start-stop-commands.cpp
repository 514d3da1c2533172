// The start and stop commands: library stacks, and the answers for targets this system has not.
#include "syntax/start-stop-commands.h"

#include "base/exec-errors.h"
#include "exec/exec-context.h"
#include "objects/exec-interface-moves.h"
#include "objects/exec-message-path.h"
#include "objects/object.h"
#include "script/keyword-tables.h"
#include "script/parse-errors.h"
#include "script/parse-steps.h"
#include "script/placeholder-syntax.h"
#include "script/script-tokenizer.h"
#include "stacks/exec-library-stacks.h"
#include "syntax/chunk.h"

namespace {
constexpr uint32_t kChunkStack = 41; // also "window", "wd", "project"
constexpr uint32_t kChunkThis = 10;  // also "current"
constexpr uint32_t kModifierFont = 25;
constexpr uint32_t kCommandStart = 114;
constexpr uint32_t kCommandStop = 115;
} // namespace

KwStart::~KwStart() {
    delete object_;
    delete stack_name_;
}

uint32_t KwStart::parse(KwScriptTokenizer& sp) {
    initPosition(sp);
    if (target_ == 0) {
        uint32_t type;
        if (sp.next(type) != kKwParseOk)
            return KwParseFail(sp,
                               is_start_ ? kKwParseErrorStartNoTarget : kKwParseErrorStopNoTarget);
        const KwKeywordRow* row;
        if (sp.lookup(kKwKeywordSubTableStartStop, row) != kKwParseOk)
            return KwParseFail(sp, is_start_ ? kKwParseErrorStartBadTarget
                                             : kKwParseErrorStopBadTarget);
        target_ = row->id;
    }
    switch (target_) {
    case kTargetUsing:
        return parseUsing(sp);
    case kTargetSession:
        return kKwParseOk;
    case kTargetRecording:
    case kTargetDrag:
        if (!is_start_)
            return kKwParseOk;
        break;
    case kTargetMoving:
        if (is_start_)
            break;
        object_ = new (std::nothrow) KwChunk(false);
        if (object_ == nullptr || object_->parse(sp, false) != kKwParseOk)
            return KwParseFail(sp, kKwParseErrorStopObject);
        return kKwParseOk;
    default:
        break;
    }
    return refuseAsNotBuilt(sp); // players, moving objects and background editing
}

// The form's subsystem is not built yet: the statement is refused as an unbuilt command is.
uint32_t KwStart::refuseAsNotBuilt(KwScriptTokenizer& sp) {
    return KwPlaceholderStatement(is_start_ ? kCommandStart : kCommandStop,
                                  is_start_ ? "KwStart" : "KwStop")
        .parse(sp);
}

uint32_t KwStart::parseUsing(KwScriptTokenizer& sp) {
    uint16_t error = is_start_ ? kKwParseErrorStartObject : kKwParseErrorStopObject;
    if (sp.skipToken(kKwKeywordSubTableFactor, kKwTokenTypeChunk, kChunkStack) == kKwParseOk ||
        sp.skipToken(kKwKeywordSubTableFactor, kKwTokenTypeChunk, kChunkThis) == kKwParseOk) {
        sp.backup();
        object_ = new (std::nothrow) KwChunk(false);
        if (object_ == nullptr || object_->parse(sp, false) != kKwParseOk)
            return KwParseFail(sp, error);
        return kKwParseOk;
    }
    if (sp.skipToken(kKwKeywordSubTableModifier, kKwTokenTypePlain, kModifierFont) == kKwParseOk)
        return refuseAsNotBuilt(sp); // private fonts come with the font subsystem
    return KwParseClauseExpression(sp, false, true, error, stack_name_);
}

void KwStart::exec(KwExecContext& ctxt) {
    if (target_ == kTargetUsing)
        execUsing(ctxt);
    else if (target_ == kTargetSession)
        ctxt.throwError(kKwExecErrorNotSupported);
    else if (target_ == kTargetMoving)
        execStopMoving(ctxt);
    // Nothing records and no drag runs that a stop could end.
}

void KwStart::execStopMoving(KwExecContext& ctxt) {
    KwObjectAndPart object;
    if (!object_->getObjectOrThrow(ctxt, object, true)) {
        ctxt.throwError(kKwExecErrorStopUsing);
        return;
    }
    KwInterfaceExecStopMovingObject(ctxt, object.object);
}

void KwStart::execUsing(KwExecContext& ctxt) {
    uint16_t error = is_start_ ? kKwExecErrorStartUsing : kKwExecErrorStopUsing;
    if (object_ == nullptr) {
        KwStringRef name = nullptr;
        if (!ctxt.evalExprAsString(stack_name_, error, name))
            return;
        if (is_start_)
            KwEngineExecStartUsingStackByName(ctxt, name);
        else
            KwEngineExecStopUsingStackByName(ctxt, name);
        KwValueRelease(name);
        return;
    }
    KwObjectAndPart stack;
    if (!object_->getObjectOrThrow(ctxt, stack, true) ||
        stack.object->getType() != kKwObjectTypeStack) {
        ctxt.throwError(error);
        return;
    }
    if (is_start_)
        KwEngineExecStartUsingStack(ctxt, stack.object);
    else
        KwEngineExecStopUsingStack(ctxt, stack.object);
}
