// The commands that act as the user would: beep, click and drag.
#include "syntax/interface-commands.h"

#include "base/exec-errors.h"
#include "exec/exec-context.h"
#include "exec/exec-interface.h"
#include "objects/object.h"
#include "script/expression.h"
#include "script/parse-errors.h"
#include "script/parse-steps.h"
#include "stacks/exec-interface-input.h"
#include "syntax/chunk.h"

#include <new>

// Parses and runs the commands that stand in for user input: beep, click, drag, type, focus and
// grab. Each parse reads the words in a fixed order and stores the operand expressions as pointers
// the statement owns; each exec evaluates them anew on every run and passes the results to a
// KwInterfaceExec function. An exec gives up at the first operand that fails, so no input is sent
// with half its values. Required operands are not tested for null, so exec counts on a parse that
// succeeded.
KwBeep::~KwBeep() {
    delete count_;
}

uint32_t KwBeep::parse(KwScriptTokenizer& sp) {
    initPosition(sp);
    parseOptionalExpression(sp, count_);
    // Always succeeds: with no count, count_ stays null and exec falls back to one beep.
    return kKwParseOk;
}

void KwBeep::exec(KwExecContext& ctxt) {
    uint32_t count = 1;
    if (!ctxt.evalOptionalExprAsUInt(count_, 1, kKwExecErrorBeepCount, count))
        return;
    KwInterfaceExecBeep(ctxt, count);
}

namespace {
// These ids name a word only together with the sub-table and token type passed beside them, so
// they must match the keyword tables.
constexpr uint32_t kRepeatWith = 7;
constexpr uint32_t kPrepositionAt = 3;
constexpr uint32_t kChunkButton = 50;
constexpr uint32_t kDefaultButton = 1;
} // namespace

KwClick::~KwClick() {
    delete button_;
    delete location_;
}

uint32_t KwClick::parse(KwScriptTokenizer& sp) {
    initPosition(sp);
    // The result is ignored because this "with" is optional. In "click with button 2 at p with
    // ..." it takes the first "with"; the one that brings modifiers is read after the location.
    KwParseAccepts(sp, kKwKeywordSubTableRepeat, kKwTokenTypePlain, kRepeatWith);
    if (KwParseAccepts(sp, kKwKeywordSubTableFactor, kKwTokenTypeChunk, kChunkButton) &&
        KwParseClauseExpression(sp, false, false, kKwParseErrorClickButton, button_) != kKwParseOk)
        return kKwParseError;
    if (!KwParseAccepts(sp, kKwKeywordSubTableFactor, kKwTokenTypePreposition, kPrepositionAt)) {
        Kwparsingerrors.addAtTokenizer(kKwParseErrorClickNoAt, sp);
        return kKwParseError;
    }
    if (KwParseClauseExpression(sp, false, true, kKwParseErrorClickLocation, location_) != kKwParseOk)
        return kKwParseError;
    if (KwParseAccepts(sp, kKwKeywordSubTableRepeat, kKwTokenTypePlain, kRepeatWith) &&
        parseModifierKeys(sp, modifiers_) != kKwParseOk)
        return kKwParseError;
    return kKwParseOk;
}

void KwClick::exec(KwExecContext& ctxt) {
    uint32_t button = kDefaultButton;
    KwPoint location;
    // The button is evaluated before the location, and a failure in either ends the command before
    // any click. A null button_ gives button 1.
    if (!ctxt.evalOptionalExprAsUInt(button_, kDefaultButton, kKwExecErrorClickButton, button) ||
        !ctxt.evalExprAsPoint(location_, kKwExecErrorClickLocation, location))
        return;
    KwInterfaceExecClickCmd(ctxt, button, location, modifiers_);
}

KwDrag::~KwDrag() {
    delete button_;
    delete from_;
    delete to_;
}

uint32_t KwDrag::parse(KwScriptTokenizer& sp) {
    initPosition(sp);
    KwParseAccepts(sp, kKwKeywordSubTableRepeat, kKwTokenTypePlain, kRepeatWith);
    if (KwParseAccepts(sp, kKwKeywordSubTableFactor, kKwTokenTypeChunk, kChunkButton) &&
        KwParseClauseExpression(sp, false, false, kKwParseErrorDragButton, button_) != kKwParseOk)
        return kKwParseError;
    // Unlike "with" and the button, "from" and "to" are mandatory, and each has its own error at
    // the place where it was expected.
    if (!KwParseAccepts(sp, kKwKeywordSubTableFactor, kKwTokenTypeFrom, 0)) {
        Kwparsingerrors.addAtTokenizer(kKwParseErrorDragNoFrom, sp);
        return kKwParseError;
    }
    if (KwParseClauseExpression(sp, false, true, kKwParseErrorDragStart, from_) != kKwParseOk)
        return kKwParseError;
    if (!KwParseAccepts(sp, kKwKeywordSubTableFactor, kKwTokenTypeTo, 0)) {
        Kwparsingerrors.addAtTokenizer(kKwParseErrorDragNoTo, sp);
        return kKwParseError;
    }
    if (KwParseClauseExpression(sp, false, true, kKwParseErrorDragEnd, to_) != kKwParseOk)
        return kKwParseError;
    if (KwParseAccepts(sp, kKwKeywordSubTableRepeat, kKwTokenTypePlain, kRepeatWith) &&
        parseModifierKeys(sp, modifiers_) != kKwParseOk)
        return kKwParseError;
    return kKwParseOk;
}

void KwDrag::exec(KwExecContext& ctxt) {
    uint32_t button = kDefaultButton;
    KwPoint start, end;
    // Operands run in the order button, start, end; the first failure skips the rest, and no press
    // is sent.
    if (!ctxt.evalOptionalExprAsUInt(button_, kDefaultButton, kKwExecErrorDragButton, button) ||
        !ctxt.evalExprAsPoint(from_, kKwExecErrorDragStart, start) ||
        !ctxt.evalExprAsPoint(to_, kKwExecErrorDragEnd, end))
        return;
    KwInterfaceExecDrag(ctxt, button, start, end, modifiers_);
}

KwType::~KwType() {
    delete text_;
}

uint32_t KwType::parse(KwScriptTokenizer& sp) {
    initPosition(sp);
    if (KwParseClauseExpression(sp, false, true, kKwParseErrorTypeText, text_) != kKwParseOk)
        return kKwParseError;
    if (KwParseAccepts(sp, kKwKeywordSubTableRepeat, kKwTokenTypePlain, kRepeatWith) &&
        parseModifierKeys(sp, modifiers_) != kKwParseOk)
        return kKwParseError;
    return kKwParseOk;
}

void KwType::exec(KwExecContext& ctxt) {
    KwStringRef text = nullptr;
    if (!ctxt.evalExprAsString(text_, kKwExecErrorTypeText, text))
        return;
    KwInterfaceExecType(ctxt, text, modifiers_);
    // The evaluated string belongs to this call and is released once the typing call returns.
    KwValueRelease(text);
}

namespace {
constexpr uint32_t kOfOn = 9;
constexpr uint32_t kModifierNothing = 1;
} // namespace

KwFocus::~KwFocus() {
    delete object_;
}

uint32_t KwFocus::parse(KwScriptTokenizer& sp) {
    initPosition(sp);
    KwParseAccepts(sp, kKwKeywordSubTableFactor, kKwTokenTypeOf, kOfOn);
    // "nothing" ends the parse with object_ still null, which is how exec recognises it.
    if (KwParseAccepts(sp, kKwKeywordSubTableModifier, kKwTokenTypePlain, kModifierNothing))
        return kKwParseOk;
    // The chunk goes into the member before it is parsed, so the destructor frees it even when the
    // parse fails. A failed allocation is reported with the same error as a bad object.
    object_ = new (std::nothrow) KwChunk(false);
    if (object_ == nullptr || object_->parse(sp, false) != kKwParseOk)
        return KwParseFail(sp, kKwParseErrorFocusObject);
    return kKwParseOk;
}

void KwFocus::exec(KwExecContext& ctxt) {
    if (object_ == nullptr) {
        KwInterfaceExecFocusOnNothing(ctxt);
        return;
    }
    KwObjectAndPart object;
    object_->evalObjectReference(ctxt, object, true);
    // An unresolved reference takes kKwObjectTypeNone, so the range test below refuses it without
    // touching a null object. That test relies on the order of the type codes from group to field.
    KwObjectTypeCode type = object.object != nullptr ? object.object->getType() : kKwObjectTypeNone;
    if (type < kKwObjectTypeGroup || type > kKwObjectTypeField) {
        ctxt.setStatus(kKwExecStatusNormal);
        ctxt.throwError(kKwExecErrorFocusObject);
        return;
    }
    KwInterfaceExecFocusOn(ctxt, object.object);
}

KwGrab::~KwGrab() {
    delete control_;
}

uint32_t KwGrab::parse(KwScriptTokenizer& sp) {
    initPosition(sp);
    control_ = new (std::nothrow) KwChunk(false);
    if (control_ == nullptr || control_->parse(sp, false) != kKwParseOk)
        return KwParseFail(sp, kKwParseErrorGrabObject);
    return kKwParseOk;
}

void KwGrab::exec(KwExecContext& ctxt) {
    KwObjectAndPart object;
    control_->evalObjectReference(ctxt, object, true);
    // The null test must come first, as getType is called on the object. Only a lower bound
    // applies here, whereas focus also has an upper one.
    if (object.object == nullptr || object.object->getType() < kKwObjectTypeGroup) {
        ctxt.setStatus(kKwExecStatusNormal);
        ctxt.throwError(kKwExecErrorGrabObject);
        return;
    }
    KwInterfaceExecGrab(ctxt, object.object);
}
