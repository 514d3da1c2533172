// The start and stop commands: library stacks, players and the current sound, and the answers
// for targets this system has not.
#include "syntax/start-stop-commands.h"

#include "base/exec-errors.h"
#include "base/script-error-list.h"
#include "controls/exec-multimedia.h"
#include "exec/exec-context.h"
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
    case kTargetPlayer:
        sp.backup(); // "player" or "me" begins the object's chunk
        return parsePlaying(sp);
    case kTargetPlaying:
        return parsePlaying(sp);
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

// The player's chunk; "stop playing" may end the statement, naming the current sound.
uint32_t KwStart::parsePlaying(KwScriptTokenizer& sp) {
    uint16_t error = is_start_ ? kKwParseErrorStartObject : kKwParseErrorStopObject;
    if (!is_start_ && target_ == kTargetPlaying) {
        uint32_t type;
        KwParseStatus status = sp.next(type);
        if (status == kKwParseEndOfLine || status == kKwParseEndOfScript)
            return kKwParseOk;
        if (status != kKwParseOk)
            return KwParseFail(sp, error);
        sp.backup();
    }
    object_ = new (std::nothrow) KwChunk(false);
    Kwerrorlock++;
    bool parsed = object_ != nullptr && object_->parse(sp, false) == kKwParseOk;
    Kwerrorlock--;
    return parsed ? uint32_t(kKwParseOk) : KwParseFail(sp, error);
}

void KwStart::exec(KwExecContext& ctxt) {
    ctxt.setLineAndColumn(line, column);
    switch (target_) {
    case kTargetUsing:
        execUsing(ctxt);
        break;
    case kTargetSession:
        ctxt.throwError(kKwExecErrorNotSupported);
        break;
    case kTargetPlayer:
    case kTargetPlaying:
        execPlaying(ctxt);
        break;
    case kTargetRecording:
        KwMultimediaExecStopRecording(ctxt);
        break;
    default:
        break; // no drag runs that a stop could end
    }
}

void KwStart::execPlaying(KwExecContext& ctxt) {
    if (object_ == nullptr) {
        KwMultimediaExecStopPlaying(ctxt);
        return;
    }
    KwObjectAndPart found;
    if (!object_->getObjectOrThrow(ctxt, found, true)) {
        ctxt.throwError(is_start_ ? kKwExecErrorStartUsing : kKwExecErrorStopObject);
        return;
    }
    if (!is_start_)
        KwMultimediaExecStopPlayingObject(ctxt, found.object);
    else if (found.object->getType() == kKwObjectTypePlayer)
        KwMultimediaExecStartPlayer(ctxt, found.object);
    else
        ctxt.throwError(kKwExecErrorStartObject); // only players start here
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
