// The print command: its grammar and the printing routine each form calls.
#include "syntax/print-command.h"

#include "base/exec-errors.h"
#include "base/script-error-globals.h"
#include "controls/exec-printing.h"
#include "exec/exec-context.h"
#include "objects/object-and-part.h"
#include "objects/object.h"
#include "script/keyword-tables.h"
#include "script/parse-errors.h"
#include "script/parse-steps.h"
#include "script/script-tokenizer.h"
#include "stacks/card.h"
#include "stacks/stack.h"
#include "syntax/chunk.h"

namespace {

// Ids of the words the grammar tests.
enum : uint32_t {
    // Parses the forms of the print command into a mode and up to four operands, then evaluates
    // those operands and calls the printing routine of that mode. The operand slots are shared, so
    // what each one holds depends on mode_, and a parse method has to agree with the exec code
    // that reads its slots. For cards, object_ holds a card, a stack or a number of cards, and the
    // mode is refined as words are read. Strings evaluated from operands are released once the
    // routine has returned.
    kModifierAnchor = 6, // sub-table 27
    kModifierLink = 7,
    kModifierBookmark = 10,
    kModifierLevel = 11,
    kModifierUnicode = 13,
    kModifierURL = 14,
    kModifierInitially = 15,
    kModifierOpen = 16,
    kModifierClosed = 17,
    kShowAll = 1, // sub-table 23
    kShowBreak = 4,
    kShowCard = 5,
    kShowMarked = 7,
    kRepeatWith = 7, // sub-table 21
    kPrepositionAt = 3,
    kPrepositionInto = 7, // also "onto"
    kPropertyRectangle = 263,
};

bool Accepts(KwScriptTokenizer& sp, uint32_t sub_table, uint32_t token_type, uint32_t id) {
    return KwParseAccepts(sp, sub_table, token_type, id);
}

bool AcceptsModifier(KwScriptTokenizer& sp, uint32_t id) {
    return Accepts(sp, kKwKeywordSubTableModifier, kKwTokenTypePlain, id);
}

bool AcceptsCards(KwScriptTokenizer& sp) {
    return Accepts(sp, kKwKeywordSubTableFactor, kKwTokenTypePluralChunk, kKwChunkTypeCard);
}

bool AcceptsRectWord(KwScriptTokenizer& sp) {
    return Accepts(sp, kKwKeywordSubTableFactor, kKwTokenTypeProperty, kPropertyRectangle);
}

// An operand in which commas join items into one value (a point, a rectangle).
KwParseStatus Operand(KwScriptTokenizer& sp, uint16_t code, KwExpression*& r_expression) {
    return KwParseClauseExpression(sp, false, true, code, r_expression);
}

} // namespace

KwPrintCommand::~KwPrintCommand() {
    delete object_;
    delete operand1_;
    delete operand2_;
    delete operand3_;
    delete operand4_;
}

uint32_t KwPrintCommand::parse(KwScriptTokenizer& sp) {
    initPosition(sp);
    if (AcceptsModifier(sp, kModifierAnchor))
        return parseAnchor(sp);
    if (AcceptsModifier(sp, kModifierLink))
        return parseLink(sp);
    // Read ahead of the bookmark word, which must follow it. When neither an anchor, a link nor a
    // bookmark is named, the statement is taken as a print of cards.
    bool unicode = AcceptsModifier(sp, kModifierUnicode);
    if (AcceptsModifier(sp, kModifierBookmark)) {
        mode_ = unicode ? kModeUnicodeBookmark : kModeBookmark;
        return parseBookmark(sp);
    }
    if (unicode)
        return KwParseFail(sp, kKwParseErrorPrintUnicodeNoBookmark);
    return parseCards(sp);
}

KwParseStatus KwPrintCommand::parseAnchor(KwScriptTokenizer& sp) {
    mode_ = kModeAnchor;
    if (Operand(sp, kKwParseErrorPrintAnchorName, operand1_) != kKwParseOk)
        return kKwParseError;
    if (!Accepts(sp, kKwKeywordSubTableFactor, kKwTokenTypePreposition, kPrepositionAt))
        return KwParseFail(sp, kKwParseErrorPrintAnchorNoAt);
    // The point goes into the third slot and the second stays null, which is how exec reads an
    // anchor.
    return Operand(sp, kKwParseErrorPrintAnchorPoint, operand3_);
}

KwParseStatus KwPrintCommand::parseLink(KwScriptTokenizer& sp) {
    mode_ = kModeLink;
    if (!Accepts(sp, kKwKeywordSubTableFactor, kKwTokenTypeTo, 0))
        return KwParseFail(sp, kKwParseErrorPrintLinkNoTo);
    // Neither word is required. With an anchor or URL word the mode changes and the target
    // follows; otherwise the expression right after "to" is the target of a plain link.
    if (AcceptsModifier(sp, kModifierAnchor))
        mode_ = kModeLinkToAnchor;
    else if (AcceptsModifier(sp, kModifierURL))
        mode_ = kModeLinkToURL;
    if (Operand(sp, kKwParseErrorPrintLinkTarget, operand2_) != kKwParseOk)
        return kKwParseError;
    // Both words are required, in this order, because execLink evaluates operand3_ without testing
    // it for null.
    if (!Accepts(sp, kKwKeywordSubTableRepeat, kKwTokenTypePlain, kRepeatWith) ||
        !AcceptsRectWord(sp))
        return KwParseFail(sp, kKwParseErrorPrintLinkNoRect);
    return Operand(sp, kKwParseErrorPrintLinkRect, operand3_);
}

KwParseStatus KwPrintCommand::parseBookmark(KwScriptTokenizer& sp) {
    if (Operand(sp, kKwParseErrorPrintBookmarkTitle, operand1_) != kKwParseOk)
        return kKwParseError;
    // The clauses after the title are optional but have a fixed order: level, point, initial
    // state. Once "with" is read, a level must follow.
    if (Accepts(sp, kKwKeywordSubTableRepeat, kKwTokenTypePlain, kRepeatWith)) {
        if (!AcceptsModifier(sp, kModifierLevel))
            return KwParseFail(sp, kKwParseErrorPrintBookmarkNoLevel);
        if (Operand(sp, kKwParseErrorPrintBookmarkLevel, operand2_) != kKwParseOk)
            return kKwParseError;
    }
    if (Accepts(sp, kKwKeywordSubTableFactor, kKwTokenTypePreposition, kPrepositionAt) &&
        Operand(sp, kKwParseErrorPrintBookmarkPoint, operand3_) != kKwParseOk)
        return kKwParseError;
    // The words open and closed are settled here and leave operand4_ null. Anything else is kept
    // as an expression, and evalInitialState decides it at run time.
    if (AcceptsModifier(sp, kModifierInitially)) {
        if (AcceptsModifier(sp, kModifierOpen))
            initially_closed_ = false;
        else if (AcceptsModifier(sp, kModifierClosed))
            initially_closed_ = true;
        else if (Operand(sp, kKwParseErrorPrintBookmarkState, operand4_) != kKwParseOk)
            return kKwParseError;
    }
    return kKwParseOk;
}

KwParseStatus KwPrintCommand::parseCards(KwScriptTokenizer& sp) {
    // Set once "card" has been read and a chunk parse tried, so that the required chunk parse
    // further down is skipped. Without it, a plain "print card" would fail there.
    bool tried_chunk = false;
    uint32_t type;
    if (sp.next(type) == kKwParseOk) {
        const KwKeywordRow* row;
        if (sp.lookup(kKwKeywordSubTableShowHide, row) != kKwParseOk) {
            // The word belongs to no form tested here, so it is given back for the chunk parse
            // below.
            sp.backup();
        } else if (row->id == kShowAll || row->id == kShowMarked) {
            mode_ = row->id == kShowAll ? kModeAllCards : kModeMarkedCards;
            if (!AcceptsCards(sp))
                return KwParseFail(sp, kKwParseErrorPrintObject);
        } else if (row->id == kShowBreak) {
            mode_ = kModeBreak;
            return kKwParseOk;
        } else if (row->id == kShowCard) {
            // "card 3 of stack s" names a card; "card" alone is the current card.
            tried_chunk = true;
            // The copy is taken just past "card", then the word is given back so the trial can
            // start with it. If the trial fails, the copy puts the tokenizer after "card" again,
            // object_ stays null, and execCards passes on a null card.
            KwScriptTokenizer after(sp);
            sp.backup();
            // Errors are locked out because a failed trial is a valid outcome here: it means
            // "card" stood alone.
            Kwerrorlock++;
            KwChunk* chunk = nullptr;
            if (KwChunkParseClause(sp, false, kKwParseErrorPrintObject, chunk) == kKwParseOk) {
                object_ = chunk;
            } else {
                delete chunk;
                sp = after;
            }
            Kwerrorlock--;
        }
    }
    if (mode_ == kModeAllCards || mode_ == kModeMarkedCards) {
        // The stack is optional; without "of", object_ stays null and the routine receives a null
        // stack.
        if (Accepts(sp, kKwKeywordSubTableFactor, kKwTokenTypeOf, 0) &&
            KwChunkParseClause(sp, false, kKwParseErrorPrintObject, object_) != kKwParseOk)
            return kKwParseError;
    } else if (!tried_chunk &&
               KwChunkParseClause(sp, false, kKwParseErrorPrintObject, object_) != kKwParseOk) {
        return kKwParseError;
    }
    // A plural "cards" after the chunk shows that it was a number: in "print 3 cards", object_
    // holds the 3, which execCards evaluates as an integer. The mode test keeps the forms for all
    // and marked cards out of this.
    if (mode_ == kModeCard && object_ != nullptr && AcceptsCards(sp))
        mode_ = kModeSomeCards;
    if (Accepts(sp, kKwKeywordSubTableFactor, kKwTokenTypeFrom, 0)) {
        // A "from" without a "to" is an error, so after a good parse operand1_ alone tells
        // execCards that both corners are there.
        if (Operand(sp, kKwParseErrorPrintFrom, operand1_) != kKwParseOk)
            return kKwParseError;
        if (!Accepts(sp, kKwKeywordSubTableFactor, kKwTokenTypeTo, 0))
            return KwParseFail(sp, kKwParseErrorPrintNoTo);
        if (Operand(sp, kKwParseErrorPrintTo, operand2_) != kKwParseOk)
            return kKwParseError;
    }
    if (Accepts(sp, kKwKeywordSubTableFactor, kKwTokenTypePreposition, kPrepositionInto)) {
        // The rectangle word is optional, so its result is dropped.
        AcceptsRectWord(sp);
        return Operand(sp, kKwParseErrorPrintInto, operand3_);
    }
    return kKwParseOk;
}

void KwPrintCommand::exec(KwExecContext& ctxt) {
    ctxt.setLineAndColumn(line, column);
    switch (mode_) {
    case kModeAnchor: {
        KwStringRef name;
        if (!ctxt.evalExprAsString(operand1_, kKwExecErrorPrintAnchorName, name))
            return;
        KwPoint location;
        // The name is released whether or not the point evaluates; only the printing depends on
        // it.
        if (ctxt.evalExprAsPoint(operand3_, kKwExecErrorPrintAnchorPoint, location))
            KwPrintingExecPrintAnchor(ctxt, name, location);
        KwValueRelease(name);
        return;
    }
    case kModeLink:
    case kModeLinkToAnchor:
    case kModeLinkToURL:
        execLink(ctxt);
        return;
    case kModeBookmark:
    case kModeUnicodeBookmark:
        execBookmark(ctxt);
        return;
    case kModeBreak:
        KwPrintingExecPrintBreak(ctxt);
        return;
    default:
        execCards(ctxt);
        return;
    }
}

void KwPrintCommand::execLink(KwExecContext& ctxt) {
    // The routine takes the kind of link as a number: 1 for an anchor, 2 for a URL and 0 for a
    // plain link.
    uint32_t type = mode_ == kModeLinkToAnchor ? 1 : mode_ == kModeLinkToURL ? 2 : 0;
    KwStringRef target;
    if (!ctxt.evalExprAsString(operand2_, kKwExecErrorPrintLinkTarget, target))
        return;
    KwRectangle area;
    if (ctxt.evalExprAsRect(operand3_, kKwExecErrorPrintLinkRectangle, area))
        KwPrintingExecPrintLink(ctxt, type, target, area);
    KwValueRelease(target);
}

void KwPrintCommand::execBookmark(KwExecContext& ctxt) {
    bool unicode = mode_ == kModeUnicodeBookmark;
    KwStringRef title = nullptr;
    KwDataRef title_data = nullptr;
    // Only one of the two forms of the title is evaluated, and the other stays null. The release
    // at the end chooses by the same flag, so the two choices must stay in step.
    if (unicode ? !ctxt.evalExprAsData(operand1_, kKwExecErrorPrintBookmarkTitle, title_data)
                : !ctxt.evalExprAsString(operand1_, kKwExecErrorPrintBookmarkTitle, title))
        return;
    uint32_t level = 0;
    KwPoint origin = {0, 0}, point = {0, 0};
    KwPoint* location = &point;
    bool closed = initially_closed_;
    // The chain stops at the first operand that fails, which skips both routines but not the
    // release of the title. Level 0 and the point 0,0 are the defaults for clauses that were left
    // out.
    bool ok = ctxt.evalOptionalExprAsUInt(operand2_, 0, kKwExecErrorPrintBookmarkLevel, level) &&
              ctxt.evalOptionalExprAsPoint(operand3_, &origin, kKwExecErrorPrintBookmarkPoint,
                                           location) &&
              evalInitialState(ctxt, closed);
    if (ok && unicode)
        KwPrintingExecPrintUnicodeBookmark(ctxt, title_data, level, *location, closed);
    else if (ok)
        KwPrintingExecPrintNativeBookmark(ctxt, title, level, *location, closed);
    KwValueRelease(unicode ? KwValueRef(title_data) : KwValueRef(title));
}

// The state given as an expression must be one of the words in exactly these letters.
bool KwPrintCommand::evalInitialState(KwExecContext& ctxt, bool& x_closed) {
    // With no expression, the state settled in parsing is kept: the caller has already put it in
    // x_closed.
    if (operand4_ == nullptr)
        return true;
    KwStringRef state;
    if (!ctxt.evalExprAsString(operand4_, kKwExecErrorPrintBookmarkState, state))
        return false;
    // Both comparisons come before the release because they read the string. "Open" with a capital
    // matches neither and raises the error.
    bool closed = KwStringIsEqualToCString(state, "closed", kKwStringOptionExact);
    bool open = KwStringIsEqualToCString(state, "open", kKwStringOptionExact);
    KwValueRelease(state);
    if (!closed && !open) {
        ctxt.throwError(kKwExecErrorPrintBookmarkState);
        return false;
    }
    // Written only on success, so a failure leaves the caller's value as it was.
    x_closed = closed;
    return true;
}

bool KwPrintCommand::evalArea(KwExecContext& ctxt, KwPoint& r_from, KwPoint& r_to) {
    return ctxt.evalExprAsPoint(operand1_, kKwExecErrorPrintPoint, r_from) &&
           ctxt.evalExprAsPoint(operand2_, kKwExecErrorPrintPoint, r_to);
}

void KwPrintCommand::execCards(KwExecContext& ctxt) {
    bool with_area = operand1_ != nullptr;
    KwPoint from = {0, 0}, to = {0, 0};
    // Handled before the object lookup because object_ is a number in this mode and names no
    // object.
    if (mode_ == kModeSomeCards) {
        int32_t count;
        if (!ctxt.evalExprAsInt(object_, kKwExecErrorPrintCount, count))
            return;
        if (!with_area)
            KwPrintingExecPrintSomeCards(ctxt, count);
        else if (evalArea(ctxt, from, to))
            KwPrintingExecPrintRectOfSomeCards(ctxt, count, from, to);
        return;
    }
    KwObject* object = nullptr;
    if (object_ != nullptr) {
        KwObjectAndPart found;
        if (!object_->getObjectOrThrow(ctxt, found, true)) {
            ctxt.throwError(kKwExecErrorPrintNoObject);
            return;
        }
        object = found.object;
    }
    // A null object is not a stack, so the checks below test for null separately and let an
    // unnamed object through.
    bool is_stack = object != nullptr && object->getType() == kKwObjectTypeStack;
    bool all = mode_ == kModeAllCards || mode_ == kModeMarkedCards;
    // All or marked cards can be taken only from a stack, so a card named after "of" is refused
    // here.
    if (all && object != nullptr && !is_stack) {
        ctxt.throwError(kKwExecErrorPrintNoObject);
        return;
    }
    if (!all && object != nullptr && !is_stack && object->getType() != kKwObjectTypeCard) {
        ctxt.throwError(kKwExecErrorPrintNotCardOrStack);
        return;
    }
    if (with_area && !evalArea(ctxt, from, to))
        return;
    // A named stack prints all its cards even when the script did not say "all"; marked is then
    // false. The checks above leave only a stack or null for the cast.
    if (all || is_stack) {
        auto* stack = static_cast<KwStack*>(object);
        bool marked = mode_ == kModeMarkedCards;
        if (with_area)
            KwPrintingExecPrintRectOfAllCards(ctxt, stack, marked, from, to);
        else
            KwPrintingExecPrintAllCards(ctxt, stack, marked);
        return;
    }
    // By now the object is a card or null, so the cast is valid, and null stands for a card that
    // was not named.
    auto* card = static_cast<KwCard*>(object);
    if (operand3_ != nullptr) {
        KwRectangle destination;
        if (!ctxt.evalExprAsRect(operand3_, kKwExecErrorPrintRectangle, destination))
            return;
        // A source area and a destination are independent, which gives four cases with a routine
        // each. For example, "print card from 0,0 to 100,50 into 10,10,60,35" has both and is
        // handled by this first call.
        if (with_area)
            KwPrintingExecPrintRectOfCardIntoRect(ctxt, card, from, to, destination);
        else
            KwPrintingExecPrintCardIntoRect(ctxt, card, destination);
    } else if (with_area) {
        KwPrintingExecPrintRectOfCard(ctxt, card, from, to);
    } else {
        KwPrintingExecPrintCard(ctxt, card);
    }
}
