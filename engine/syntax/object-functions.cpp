// The functions that test objects or report on them: owner, exists, textHeightSum, target,
// within, intersect, the selected-text functions and selectedButton.
#include "syntax/object-functions.h"

#include "base/exec-errors.h"
#include "exec/exec-context.h"
#include "objects/exec-engine.h"
#include "objects/exec-legacy.h"
#include "objects/exec-interface-hit-tests.h"
#include "render/exec-interface-intersect.h"
#include "text/exec-interface-text-queries.h"
#include "script/keyword-tables.h"
#include "script/parse-errors.h"
#include "script/parse-steps.h"
#include "script/script-char-classes.h"
#include "script/script-tokenizer.h"
#include "stacks/exec-legacy-buttons.h"
#include "syntax/chunk.h"
#include "syntax/exec-interface-existence.h"

namespace {
// Function ids of the selected-text functions.
enum : uint32_t {
    // These numbers are compared with id_ in KwSelectedTextFunction::eval, so they must agree with
    // the ids that the function is created with.
    kSelectedChunk = 193,
    kSelectedLine = 196,
    kSelectedLoc = 197,
    kSelectedText = 198,
    // A property id, not a function id: the selectedButton parser matches it against a token of
    // property type.
    kPropertyFamily = 495,
};

// The parsers below try one alternative after another with this, which relies on a mismatch
// leaving the token in place for the next attempt. Callers leave id at 0 where the token type
// alone decides, as with "of" and the parentheses.
bool accepts(KwScriptTokenizer& sp, uint32_t token_type, uint32_t id = 0) {
    return sp.skipToken(kKwKeywordSubTableFactor, token_type, id) == kKwParseOk;
}

KwParseStatus closeParen(KwScriptTokenizer& sp) {
    return accepts(sp, kKwTokenTypeRightParen) ? kKwParseOk
                                               : KwParseFail(sp, kKwParseErrorNoRightParen);
}

// A comma next; the token is read either way.
bool readsComma(KwScriptTokenizer& sp) {
    uint32_t type;
    return sp.next(type) == kKwParseOk && type == kKwCharClassComma;
}

// "of" and a chunk, or "(" chunk ")".
KwParseStatus parseObjectParam(KwScriptTokenizer& sp, KwChunk*& r_object) {
    // After "of" the chunk ends the parameter and no parenthesis is looked for, so "of button 1"
    // returns here while "(button 1)" goes on to need its closing one.
    if (accepts(sp, kKwTokenTypeOf))
        return KwChunkParseClause(sp, false, kKwParseErrorBadObjectParam, r_object);
    if (!accepts(sp, kKwTokenTypeLeftParen))
        return KwParseFail(sp, kKwParseErrorNoLeftParen);
    if (KwChunkParseClause(sp, false, kKwParseErrorBadObjectParam, r_object) != kKwParseOk)
        return kKwParseError;
    return closeParen(sp);
}

// Type and payload are set together, because the type tells a reader which payload member is
// valid.
void setBool(KwExecValue& r_value, bool value) {
    r_value.type = kKwExecTypeBool;
    r_value.payload.boolValue = value;
}
} // namespace

// --- owner ---

KwOwnerFunction::~KwOwnerFunction() {
    delete object_;
}

// The flag is ignored: both spellings, with "of" and with parentheses, are accepted whether or not
// it is set.
uint32_t KwOwnerFunction::parse(KwScriptTokenizer& sp, bool) {
    initPosition(sp);
    return parseObjectParam(sp, object_);
}

void KwOwnerFunction::eval(KwExecContext& ctxt, KwExecValue& r_value) {
    KwObjectAndPart object;
    KwStringRef owner;
    // The owner is looked up only once the chunk has resolved, and the result is written only if
    // both steps succeed; otherwise r_value stays as the caller passed it.
    if (object_->getObjectOrThrow(ctxt, object, true) &&
        KwEngineEvalOwner(ctxt, object.object, object.part, owner))
        KwExecValueSetValueRef(r_value, owner);
}

// --- textHeightSum ---

KwTextHeightSumFunction::~KwTextHeightSumFunction() {
    delete object_;
}

uint32_t KwTextHeightSumFunction::parse(KwScriptTokenizer& sp, bool) {
    initPosition(sp);
    return parseObjectParam(sp, object_);
}

void KwTextHeightSumFunction::eval(KwExecContext& ctxt, KwExecValue& r_value) {
    KwObjectAndPart object;
    if (!object_->getObjectOrThrow(ctxt, object, true)) {
        // Adds this function's own error on top of a failed lookup, and the return keeps the
        // unresolved object from being measured.
        ctxt.throwError(kKwExecErrorTextHeightSumObject);
        return;
    }
    int32_t height = 0;
    KwLegacyEvalTextHeightSum(ctxt, object.object, object.part, height);
    // The measuring call returns nothing, so failure shows only in the context. Checking it here
    // keeps the starting height of 0 from being passed off as a real result.
    if (!ctxt.hasError()) {
        r_value.type = kKwExecTypeInt;
        r_value.payload.intValue = height;
    }
}

// --- exists ---

KwExistenceFunction::~KwExistenceFunction() {
    delete object_;
}

uint32_t KwExistenceFunction::parse(KwScriptTokenizer& sp, bool) {
    initPosition(sp);
    return parseObjectParam(sp, object_);
}

// The chunk is handed over unresolved, unlike in the other functions here. Resolving it first with
// getObjectOrThrow would treat a missing object as a failure, when that is the very thing being
// asked.
void KwExistenceFunction::eval(KwExecContext& ctxt, KwExecValue& r_value) {
    setBool(r_value, KwInterfaceEvalThereIsAnObject(ctxt, object_));
}

// --- within ---

KwWithinFunction::~KwWithinFunction() {
    // The node owns both operands. If parsing stops at the point, the object read before it is
    // still released here.
    delete object_;
    delete point_;
}

uint32_t KwWithinFunction::parse(KwScriptTokenizer& sp, bool) {
    initPosition(sp);
    if (!accepts(sp, kKwTokenTypeLeftParen))
        return KwParseFail(sp, kKwParseErrorNoLeftParen);
    if (KwChunkParseClause(sp, false, kKwParseErrorWithinObject, object_) != kKwParseOk)
        return kKwParseError;
    if (!readsComma(sp))
        return KwParseFail(sp, kKwParseErrorWithinPoint);
    if (KwParseClauseExpression(sp, true, false, kKwParseErrorWithinPoint, point_) != kKwParseOk)
        return kKwParseError;
    // The point is one factor: anything but ")" after it is the point's error.
    uint32_t type;
    // Running out of tokens and finding a wrong one give different errors, which is why closeParen
    // is not used. "within(button 1, x" ends without a token and reports the missing parenthesis;
    // "within(button 1, x + 1)" reads x as the point, meets "+" and reports the point.
    if (sp.next(type) != kKwParseOk)
        return KwParseFail(sp, kKwParseErrorNoRightParen);
    const KwKeywordRow* row;
    // The row is filled in by the lookup, so the status has to be tested before its token type is
    // read.
    if (sp.lookup(kKwKeywordSubTableFactor, row) != kKwParseOk ||
        row->token_type != kKwTokenTypeRightParen)
        return KwParseFail(sp, kKwParseErrorWithinPoint);
    return kKwParseOk;
}

void KwWithinFunction::eval(KwExecContext& ctxt, KwExecValue& r_value) {
    KwObjectAndPart object;
    // The object is resolved before the point is evaluated, so when both are bad the object's
    // error is the one reported.
    if (!object_->getObjectOrThrow(ctxt, object, true)) {
        ctxt.throwError(kKwExecErrorWithinObject);
        return;
    }
    KwPoint point;
    // The evaluation is given the error to report, so a bad point needs no throwError of its own
    // here.
    if (!ctxt.evalExprAsPoint(point_, kKwExecErrorWithinPoint, point))
        return;
    setBool(r_value, KwInterfaceEvalWithin(ctxt, object.object, object.part, point));
}

KwIntersectFunction::~KwIntersectFunction() {
    delete first_;
    delete second_;
    delete threshold_;
}

uint32_t KwIntersectFunction::parse(KwScriptTokenizer& sp, bool) {
    initPosition(sp);
    if (!accepts(sp, kKwTokenTypeLeftParen))
        return KwParseFail(sp, kKwParseErrorNoLeftParen);
    if (KwChunkParseClause(sp, false, kKwParseErrorIntersectParam, first_) != kKwParseOk)
        return kKwParseError;
    if (!readsComma(sp))
        return KwParseFail(sp, kKwParseErrorIntersectParam);
    if (KwChunkParseClause(sp, false, kKwParseErrorIntersectParam, second_) != kKwParseOk)
        return kKwParseError;
    // The closing parenthesis must be tried before the comma, since readsComma uses up whatever
    // token it finds. "intersect(button 1, button 2)" ends here with threshold_ unset; a third
    // parameter carries on below.
    if (accepts(sp, kKwTokenTypeRightParen))
        return kKwParseOk;
    if (!readsComma(sp))
        return KwParseFail(sp, kKwParseErrorNoRightParen);
    if (KwParseClauseExpression(sp, false, false, kKwParseErrorIntersectParam, threshold_) !=
        kKwParseOk)
        return kKwParseError;
    return closeParen(sp);
}

void KwIntersectFunction::eval(KwExecContext& ctxt, KwExecValue& r_value) {
    KwObjectAndPart first, second;
    // The second object is not resolved when the first one fails, and either failure ends in the
    // same error.
    if (!first_->getObjectOrThrow(ctxt, first, true) ||
        !second_->getObjectOrThrow(ctxt, second, true)) {
        ctxt.throwError(kKwExecErrorIntersectObject);
        return;
    }
    // A missing threshold selects a separate test rather than a default value, so threshold_ must
    // stay null when only two objects are given.
    if (threshold_ == nullptr) {
        setBool(r_value, KwInterfaceEvalIntersect(ctxt, first.object, first.part, second.object,
                                                  second.part));
        return;
    }
    KwStringRef threshold = nullptr;
    if (!ctxt.evalExprAsString(threshold_, kKwExecErrorIntersectThresholdValue, threshold))
        return;
    bool overlaps = KwInterfaceEvalIntersectWithThreshold(ctxt, first.object, first.part,
                                                          second.object, second.part, threshold);
    // The evaluated string belongs to this method and is released before the error check, so that
    // it is freed on both outcomes.
    KwValueRelease(threshold);
    if (!ctxt.hasError())
        setBool(r_value, overlaps);
}

// --- the selected-text functions ---

KwSelectedTextFunction::~KwSelectedTextFunction() {
    delete object_;
}

uint32_t KwSelectedTextFunction::parse(KwScriptTokenizer& sp, bool the_flag) {
    initPosition(sp);
    // Four forms are read: "of" with a chunk, nothing at all when the_flag is set, an empty pair
    // of parentheses, and a chunk in parentheses. The second and third leave object_ null, which
    // eval takes to mean the current selection rather than that of a given object.
    if (accepts(sp, kKwTokenTypeOf))
        return KwChunkParseClause(sp, false, kKwParseErrorBadObjectParam, object_);
    // Must come before the parenthesis test: with the_flag set, a parenthesis that follows is not
    // part of this function and is left unread.
    if (the_flag)
        return kKwParseOk;
    if (!accepts(sp, kKwTokenTypeLeftParen))
        return KwParseFail(sp, kKwParseErrorNoLeftParen);
    if (accepts(sp, kKwTokenTypeRightParen))
        return kKwParseOk;
    if (KwChunkParseClause(sp, false, kKwParseErrorBadObjectParam, object_) != kKwParseOk)
        return kKwParseError;
    return closeParen(sp);
}

void KwSelectedTextFunction::eval(KwExecContext& ctxt, KwExecValue& r_value) {
    KwStringRef value = nullptr;
    bool evaluated;
    // Both switches choose by id_ in the same way, so a new id needs a case in each. Any id
    // without a case is answered as the selected text.
    if (object_ == nullptr) {
        switch (id_) {
        case kSelectedChunk:
            evaluated = KwInterfaceEvalSelectedChunk(ctxt, value);
            break;
        case kSelectedLine:
            evaluated = KwInterfaceEvalSelectedLine(ctxt, value);
            break;
        case kSelectedLoc:
            evaluated = KwInterfaceEvalSelectedLoc(ctxt, value);
            break;
        default:
            evaluated = KwInterfaceEvalSelectedText(ctxt, value);
            break;
        }
    } else {
        KwObjectAndPart object;
        if (!object_->getObjectOrThrow(ctxt, object, true)) {
            ctxt.throwError(kKwExecErrorSelectedNotText);
            return;
        }
        KwObject* target = object.object;
        uint32_t part = object.part;
        switch (id_) {
        case kSelectedChunk:
            evaluated = KwInterfaceEvalSelectedChunkOf(ctxt, target, part, value);
            break;
        case kSelectedLine:
            evaluated = KwInterfaceEvalSelectedLineOf(ctxt, target, part, value);
            break;
        case kSelectedLoc:
            evaluated = KwInterfaceEvalSelectedLocOf(ctxt, target, part, value);
            break;
        default:
            evaluated = KwInterfaceEvalSelectedTextOf(ctxt, target, part, value);
            break;
        }
    }
    // Reached by all branches except a failed object lookup; r_value is left alone when the
    // evaluator reports failure.
    if (evaluated)
        KwExecValueSetValueRef(r_value, value);
}

// --- selectedButton ---

KwSelectedButtonFunction::~KwSelectedButtonFunction() {
    delete family_;
    delete object_;
}

uint32_t KwSelectedButtonFunction::parse(KwScriptTokenizer& sp, bool) {
    initPosition(sp);
    if (!accepts(sp, kKwTokenTypeOf))
        return KwParseFail(sp, kKwParseErrorNoOf);
    // The word before the family is optional. "background" sets background_, while "card" or its
    // plural is skipped without effect, so "of card family 2" and "of family 2" parse alike. The
    // result of the last accepts is ignored for that reason.
    if (accepts(sp, kKwTokenTypeChunk, kKwChunkTypeBackground))
        background_ = true;
    else if (!accepts(sp, kKwTokenTypeChunk, kKwChunkTypeCard))
        accepts(sp, kKwTokenTypePluralChunk, kKwChunkTypeCard);
    if (!accepts(sp, kKwTokenTypeProperty, kPropertyFamily))
        return KwParseFail(sp, kKwParseErrorSelectedButtonFamily);
    // Read with the same flags as the point of within, as a single factor, so that a following
    // "of" is left to introduce the object.
    if (KwParseClauseExpression(sp, true, false, kKwParseErrorBadParam, family_) != kKwParseOk)
        return kKwParseError;
    if (accepts(sp, kKwTokenTypeOf))
        return KwChunkParseClause(sp, false, kKwParseErrorSelectedButtonObject, object_);
    return kKwParseOk;
}

void KwSelectedButtonFunction::eval(KwExecContext& ctxt, KwExecValue& r_value) {
    int32_t family;
    // The family number is evaluated before any object is looked up, so its error comes first and
    // ends the call.
    if (!ctxt.evalExprAsInt(family_, kKwExecErrorSelectedButtonFamily, family))
        return;
    KwStringRef value = nullptr;
    bool evaluated;
    // Without a second "of" clause no object is passed and the callee settles where to look;
    // background_ and the family go along in both cases.
    if (object_ == nullptr) {
        evaluated = KwLegacyEvalSelectedButton(ctxt, background_, family, value);
    } else {
        KwObjectAndPart object;
        if (!object_->getObjectOrThrow(ctxt, object, true)) {
            ctxt.throwError(kKwExecErrorSelectedButtonObject);
            return;
        }
        evaluated = KwLegacyEvalSelectedButtonOf(ctxt, background_, family, object.object,
                                                 object.part, value);
    }
    if (evaluated)
        KwExecValueSetValueRef(r_value, value);
}
