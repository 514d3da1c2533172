// The start and stop commands.
#include "syntax/start-stop-commands.h"

#include "base/exec-errors.h"
#include "base/script-error-list.h"
#include "controls/exec-multimedia.h"
#include "exec/exec-context.h"
#include "objects/exec-interface-moves.h"
#include "objects/exec-message-path.h"
#include "objects/object.h"
#include "script/keyword-tables.h"
#include "script/parse-errors.h"
#include "script/parse-steps.h"
#include "script/script-tokenizer.h"
#include "stacks/exec-interface-backgrounds.h"
#include "stacks/exec-library-stacks.h"
#include "syntax/chunk.h"
#include "text/exec-text.h"

namespace {
// The two words that let parseUsing recognise a stack chunk, as opposed to an expression that
// gives a stack's name.
constexpr uint32_t kChunkStack = 41; // also "window", "wd", "project"
constexpr uint32_t kChunkThis = 10;  // also "current"
constexpr uint32_t kModifierFont = 25;
constexpr uint32_t kModifierGlobally = 26;
constexpr uint32_t kModifierFile = 27;
} // namespace

KwStart::~KwStart() {
    delete object_;
    delete stack_name_;
    delete font_file_;
}

// Reads the target word unless target_ is already set, then sends each target to its own grammar.
// Using has three forms of its own, session takes nothing more, stop recording ends at once, and
// the rest need or allow an object.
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
    // The statement parses without an object, and exec then throws the not supported error for
    // start and stop alike.
    case kTargetSession:
        return kKwParseOk;
    case kTargetRecording:
        if (!is_start_)
            return kKwParseOk;
        break;
    case kTargetPlayer:
        sp.backup(); // "me" or "player" begins the chunk
        break;
    default:
        break;
    }
    return parseObject(sp);
}

// The object of the target. Stop may go without one: at the end of the statement for every
// target but moving, and before anything that is no object for editing.
uint32_t KwStart::parseObject(KwScriptTokenizer& sp) {
    if (!is_start_ && target_ != kTargetMoving) {
        // The look-ahead runs on a copy, so sp still stands before the token if an object does
        // follow. "else" counts as an end as well, so that "stop playing" can stand in front of an
        // else on the same line.
        KwScriptTokenizer at_end = sp;
        uint32_t type;
        KwParseStatus status = at_end.next(type);
        if (KwParseIsLineEnd(status) || (status == kKwParseOk && KwParseIsElse(at_end)))
            return kKwParseOk;
    }
    // Start always needs an object. When the chunk fails to parse, object_ stays set and the
    // destructor frees it.
    if (is_start_) {
        object_ = new (std::nothrow) KwChunk(false);
        if (object_ == nullptr || object_->parse(sp, false) != kKwParseOk)
            return KwParseFail(sp, kKwParseErrorStartObject);
        return kKwParseOk;
    }
    // The position is kept because a failed chunk parse may already have read some tokens, and
    // "stop editing" has to give them back.
    KwScriptTokenizer before = sp;
    // Raised only around the trial parse and lowered before any return. An exit added between the
    // two lines would leave the lock raised.
    Kwerrorlock++;
    object_ = new (std::nothrow) KwChunk(false);
    bool parsed = object_ != nullptr && object_->parse(sp, false) == kKwParseOk;
    Kwerrorlock--;
    if (parsed)
        return kKwParseOk;
    // The failed chunk must be dropped and the pointer cleared, because execStop takes a non-null
    // object_ as an object to resolve and a null one as a stop without an object.
    delete object_;
    object_ = nullptr;
    if (target_ != kTargetEditing)
        return KwParseFail(sp, kKwParseErrorStopObject);
    sp = before;
    return kKwParseOk;
}

// On success just one of three members is set: object_ for a stack chunk, font_file_ for "font
// file f", or stack_name_ for any other expression. execUsing relies on this to tell the forms
// apart.
uint32_t KwStart::parseUsing(KwScriptTokenizer& sp) {
    uint16_t error = kKwParseErrorStartObject;
    if (sp.skipToken(kKwKeywordSubTableFactor, kKwTokenTypeChunk, kChunkStack) == kKwParseOk ||
        sp.skipToken(kKwKeywordSubTableFactor, kKwTokenTypeChunk, kChunkThis) == kKwParseOk) {
        // The word was only being tested. It is part of the chunk, so it goes back before the
        // chunk parser starts.
        sp.backup();
        object_ = new (std::nothrow) KwChunk(false);
        if (object_ == nullptr || object_->parse(sp, false) != kKwParseOk)
            return KwParseFail(sp, error);
        return kKwParseOk;
    }
    if (KwParseAccepts(sp, kKwKeywordSubTableModifier, kKwTokenTypePlain, kModifierFont)) {
        if (!KwParseAccepts(sp, kKwKeywordSubTableModifier, kKwTokenTypePlain, kModifierFile))
            return KwParseFail(sp, error);
        if (KwParseClauseExpression(sp, false, true, error, font_file_) != kKwParseOk)
            return kKwParseError;
        // "globally" belongs to start alone. For a stop it is not even looked for, and globally_
        // keeps its initial value.
        if (is_start_ &&
            KwParseAccepts(sp, kKwKeywordSubTableModifier, kKwTokenTypePlain, kModifierGlobally))
            globally_ = true;
        return kKwParseOk;
    }
    return KwParseClauseExpression(sp, false, true, error, stack_name_);
}

// Session and using are tested before is_start_ because each handles start and stop in one place.
// The other targets split into execStart and execStop.
void KwStart::exec(KwExecContext& ctxt) {
    if (target_ == kTargetSession)
        ctxt.throwError(kKwExecErrorNotSupported);
    else if (target_ == kTargetUsing)
        execUsing(ctxt);
    else if (is_start_)
        execStart(ctxt);
    else
        execStop(ctxt);
}

// The type of the object decides what starts, not the target word: a player begins to play, a
// group is opened for editing, and anything else is an error.
void KwStart::execStart(KwExecContext& ctxt) {
    KwObjectAndPart object;
    if (!object_->getObjectOrThrow(ctxt, object, true)) {
        ctxt.throwError(kKwExecErrorStartUsing);
        return;
    }
    if (object.object->getType() == kKwObjectTypePlayer)
        KwMultimediaExecStartPlayer(ctxt, object.object);
    else if (object.object->getType() == kKwObjectTypeGroup)
        KwInterfaceExecStartEditingGroup(ctxt, object.object);
    else
        ctxt.throwError(kKwExecErrorStartObject);
}

void KwStart::execStop(KwExecContext& ctxt) {
    KwObjectAndPart object;
    // Without an object_ the lookup is skipped and object keeps its initial state, so the null
    // tests in the cases below depend on that state holding no object.
    if (object_ != nullptr && !object_->getObjectOrThrow(ctxt, object, true)) {
        ctxt.throwError(kKwExecErrorStopObject);
        return;
    }
    switch (target_) {
    case kTargetEditing:
        if (object.object == nullptr)
            KwInterfaceExecStopEditingDefaultStack(ctxt);
        else if (object.object->getType() == kKwObjectTypeGroup)
            KwInterfaceExecStopEditingGroup(ctxt, object.object);
        else
            ctxt.throwError(kKwExecErrorStopEditingNotGroup);
        return;
    // No null test is needed here: the parse never lets "stop moving" through without an object,
    // and a failed lookup has returned above.
    case kTargetMoving:
        KwInterfaceExecStopMovingObject(ctxt, object.object);
        return;
    // Both targets act alike: with an object that one is stopped, and without one the general stop
    // is called.
    case kTargetPlayer:
    case kTargetPlaying:
        if (object.object != nullptr)
            KwMultimediaExecStopPlayingObject(ctxt, object.object);
        else
            KwMultimediaExecStopPlaying(ctxt);
        return;
    case kTargetRecording:
        KwMultimediaExecStopRecording(ctxt);
        return;
    default: // a drag: nothing is running that a stop could end
        return;
    }
}

// Tests the members in the order font, chunk, name. A null font_file_ and a null object_ together
// mean that stack_name_ was parsed, so it can be evaluated without a check.
void KwStart::execUsing(KwExecContext& ctxt) {
    uint16_t error = is_start_ ? kKwExecErrorStartUsing : kKwExecErrorStopUsing;
    if (font_file_ != nullptr) {
        // Only a start asks for disk access, and it asks before the path is evaluated, so a
        // refusal ends the command without running the script's expression.
        if (is_start_ && !ctxt.ensureDiskAccessIsAllowed())
            return;
        KwStringRef path = nullptr;
        if (!ctxt.evalExprAsString(font_file_, kKwExecErrorFontFileName, path))
            return;
        if (is_start_)
            KwTextExecStartUsingFont(ctxt, path, globally_);
        else
            KwTextExecStopUsingFont(ctxt, path);
        KwValueRelease(path);
        return;
    }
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
    // The order matters: the type is read only when the lookup succeeded. A failed lookup and an
    // object that is no stack both end in the same start or stop error.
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
