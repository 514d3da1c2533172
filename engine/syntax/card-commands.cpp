// The commands that keep and flip through cards: push, pop and show cards.
#include "syntax/card-commands.h"

#include "base/exec-errors.h"
#include "base/script-error-globals.h"
#include "exec/exec-context.h"
#include "objects/exec-interface-visibility.h"
#include "script/keyword-tables.h"
#include "script/parse-errors.h"
#include "script/parse-steps.h"
#include "script/script-tokenizer.h"
#include "stacks/card.h"
#include "stacks/exec-interface-navigation.h"
#include "stacks/exec-interface-windows.h"
#include "syntax/chunk.h"

namespace {
// Ids of the words the grammars test.
enum : uint32_t {
    kChunkRecent = 9,
    kPrepositionAfter = 1,
    kPrepositionBefore = 4,
    kPrepositionInto = 7,
    kPrepositionAt = 3,
    kRepeatWith = 7,
    kCommandVisual = 131,
};

// The show-hide words (sub-table 23).
enum : uint32_t {
    kShowAll = 1,
    kShowBackground = 3,
    kShowCards = 5,
    kShowGroups = 6,
    kShowMarked = 7,
    kShowPicture = 11,
    kShowWindow = 14,
    kShowMessageBox = 9, // "message", "msg" and "box"
    kShowBackgroundWindow = 10, // what a card or background window is shown as
};

bool accepts(KwScriptTokenizer& sp, uint32_t sub_table, uint32_t token_type, uint32_t id) {
    return sp.skipToken(sub_table, token_type, id) == kKwParseOk;
}

bool acceptsCardWord(KwScriptTokenizer& sp) {
    return accepts(sp, kKwKeywordSubTableFactor, kKwTokenTypeChunk, kKwChunkTypeCard) ||
           accepts(sp, kKwKeywordSubTableFactor, kKwTokenTypePluralChunk, kKwChunkTypeCard);
}

bool atLineEnd(KwScriptTokenizer& sp) {
    KwScriptTokenizer ahead(sp);
    uint32_t type;
    return KwParseIsLineEnd(ahead.next(type));
}

} // namespace

// --- push ---

KwPush::~KwPush() {
    delete card_;
}

uint32_t KwPush::parse(KwScriptTokenizer& sp) {
    initPosition(sp);
    if (accepts(sp, kKwKeywordSubTableFactor, kKwTokenTypeChunk, kChunkRecent)) {
        recent_ = true;
        acceptsCardWord(sp);
        return kKwParseOk;
    }
    KwScriptTokenizer before(sp);
    if (accepts(sp, kKwKeywordSubTableFactor, kKwTokenTypeChunk, kKwChunkTypeCard) && atLineEnd(sp))
        return kKwParseOk; // the current card
    sp = before;
    return KwChunkParseClause(sp, false, kKwParseErrorPushCard, card_);
}

void KwPush::exec(KwExecContext& ctxt) {
    ctxt.setLineAndColumn(line, column);
    if (card_ == nullptr) {
        if (recent_)
            KwInterfaceExecPushRecentCard(ctxt);
        else
            KwInterfaceExecPushCurrentCard(ctxt);
        return;
    }
    KwObjectAndPart card;
    if (!card_->getObjectOrThrow(ctxt, card, true)) {
        ctxt.throwError(kKwExecErrorPushCard);
        return;
    }
    if (card.object->getType() != kKwObjectTypeCard) {
        ctxt.throwError(kKwExecErrorPushNotACard);
        return;
    }
    KwInterfaceExecPushCard(ctxt, static_cast<KwCard*>(card.object));
}

// --- pop ---

KwPop::~KwPop() {
    delete destination_;
}

uint32_t KwPop::parse(KwScriptTokenizer& sp) {
    initPosition(sp);
    uint32_t type;
    const KwKeywordRow* row;
    if (sp.next(type) != kKwParseOk || sp.lookup(kKwKeywordSubTableFactor, row) != kKwParseOk ||
        row->token_type != kKwTokenTypeChunk)
        return KwParseFail(sp, kKwParseErrorPopNoCard);
    KwParseStatus status = sp.next(type);
    if (status == kKwParseError)
        return kKwParseError;
    if (status != kKwParseOk)
        return kKwParseOk;
    if (sp.lookup(kKwKeywordSubTableFactor, row) != kKwParseOk ||
        row->token_type != kKwTokenTypePreposition) {
        sp.backup();
        return kKwParseOk;
    }
    if (row->id != kPrepositionAfter && row->id != kPrepositionBefore &&
        row->id != kPrepositionInto)
        return KwParseFail(sp, kKwParseErrorPopPreposition);
    preposition_ = row->id;
    return KwChunkParseClause(sp, true, kKwParseErrorPopDestination, destination_);
}

void KwPop::exec(KwExecContext& ctxt) {
    ctxt.setLineAndColumn(line, column);
    if (destination_ == nullptr) {
        KwInterfaceExecPopToLast(ctxt);
        return;
    }
    KwStringRef long_id = nullptr;
    KwInterfaceExecPop(ctxt, long_id);
    if (long_id == nullptr)
        return;
    if (!destination_->put(ctxt, preposition_, long_id)) {
        ctxt.setLineAndColumn(line, column);
        ctxt.throwError(kKwExecErrorPopStore);
    }
    KwValueRelease(long_id);
}

// --- show ---

KwShow::~KwShow() {
    delete object_;
    delete location_;
}

KwParseStatus KwShow::refuse(KwScriptTokenizer&) {
    Kwparsingerrors.addCString(kKwParseErrorBadStatement, line, column, "KwShow");
    return kKwParseError;
}

// The object (or the number of cards), a location after "at", or "cards" after the number.
KwParseStatus KwShow::parseObject(KwScriptTokenizer& sp) {
    if (KwChunkParseClause(sp, false, kKwParseErrorShowObject, object_) != kKwParseOk)
        return kKwParseError;
    if (accepts(sp, kKwKeywordSubTableFactor, kKwTokenTypePreposition, kPrepositionAt))
        return KwParseClauseExpression(sp, false, false, kKwParseErrorShowLocation, location_);
    if (acceptsCardWord(sp))
        what_ = kShowCards;
    return kKwParseOk;
}

uint32_t KwShow::parse(KwScriptTokenizer& sp) {
    initPosition(sp);
    uint32_t type;
    if (sp.next(type) != kKwParseOk)
        return KwParseFail(sp, kKwParseErrorShowObject);
    const KwKeywordRow* row;
    bool word = sp.lookup(kKwKeywordSubTableShowHide, row) == kKwParseOk;
    bool done = false;
    if (!word) {
        sp.backup();
    } else {
        what_ = row->id;
        switch (row->id) {
        case kShowAll:
        case kShowMarked:
            if (!accepts(sp, kKwKeywordSubTableFactor, kKwTokenTypePluralChunk, kKwChunkTypeCard))
                return KwParseFail(sp, kKwParseErrorShowObject);
            done = true;
            break;
        case kShowCards:
        case kShowBackground:
            if (accepts(sp, kKwKeywordSubTableShowHide, kKwTokenTypePlain, kShowPicture)) {
                card_picture_ = row->id == kShowCards;
                what_ = kShowPicture;
                done = true;
            } else if (accepts(sp, kKwKeywordSubTableShowHide, kKwTokenTypePlain, kShowWindow)) {
                what_ = kShowBackgroundWindow;
                done = true;
            } else {
                sp.backup();
                what_ = 2;
            }
            break;
        case kShowWindow:
            sp.backup();
            what_ = 2;
            break;
        case kShowGroups:
            done = true;
            break;
        case kShowPicture:
            accepts(sp, kKwKeywordSubTableFactor, kKwTokenTypeOf, 0);
            break;
        default:
            while (accepts(sp, kKwKeywordSubTableShowHide, kKwTokenTypePlain, 0)) {
            }
            if (accepts(sp, kKwKeywordSubTableFactor, kKwTokenTypePreposition, kPrepositionAt) &&
                KwParseClauseExpression(sp, false, false, kKwParseErrorShowLocation, location_) !=
                    kKwParseOk)
                return kKwParseError;
            done = true;
            break;
        }
    }
    if (!done && parseObject(sp) != kKwParseOk)
        return kKwParseError;
    if (accepts(sp, kKwKeywordSubTableRepeat, kKwTokenTypePlain, kRepeatWith)) {
        accepts(sp, kKwKeywordSubTableCommand, kKwTokenTypeCommand, kCommandVisual);
        has_effect_ = true;
    }
    // The card forms and objects without a location are built: the other forms and the
    // effects come later.
    bool object = what_ == 2 && location_ == nullptr;
    bool message_box = what_ == kShowMessageBox && location_ == nullptr;
    if ((what_ != kShowAll && what_ != kShowMarked && what_ != kShowCards && !object &&
         !message_box) ||
        has_effect_)
        return refuse(sp);
    return kKwParseOk;
}

void KwShow::exec(KwExecContext& ctxt) {
    ctxt.setLineAndColumn(line, column);
    switch (what_) {
    case kShowAll:
        KwInterfaceExecShowAllCards(ctxt);
        return;
    case kShowMarked:
        KwInterfaceExecShowMarkedCards(ctxt);
        return;
    case kShowCards: {
        uint32_t count;
        if (object_ == nullptr) {
            ctxt.throwError(kKwExecErrorShowCount);
            return;
        }
        if (ctxt.evalExprAsUInt(object_, kKwExecErrorShowCount, count))
            KwInterfaceExecShowCards(ctxt, count);
        return;
    }
    case 2: {
        KwObjectAndPart object;
        if (!object_->getObjectOrThrow(ctxt, object, true)) {
            ctxt.throwError(kKwExecErrorShowObject);
            return;
        }
        KwInterfaceExecShowObject(ctxt, object.object, object.part);
        return;
    }
    case kShowMessageBox:
        KwIdeExecShowMessageBox(ctxt);
        return;
    default:
        return;
    }
}
