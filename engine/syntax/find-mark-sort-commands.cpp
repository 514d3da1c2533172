// The find, mark, unmark and sort commands: their grammar, and the Interface routines they call.
#include "syntax/find-mark-sort-commands.h"

#include "base/exec-errors.h"
#include "base/scoped-restore.h"
#include "base/script-error-list.h"
#include "exec/exec-context.h"
#include "objects/object-globals.h"
#include "script/exec-interface-sort-text.h"
#include "script/keyword-tables.h"
#include "script/parse-errors.h"
#include "script/parse-steps.h"
#include "script/script-tokenizer.h"
#include "stacks/card.h"
#include "stacks/exec-interface-find-sort.h"
#include "stacks/stack.h"
#include "syntax/chunk.h"
#include "text/exec-interface-field-text.h"
#include "text/field.h"

#include <new>

namespace {

constexpr uint32_t kPutInto = 7;
constexpr uint32_t kUnmarkCommand = 130;

// The words of the mark command.
enum : uint32_t { kMarkAll = 1, kMarkBy = 2, kMarkCards = 3, kMarkFinding = 4, kMarkWhere = 5 };

// The words of the sort command.
enum : uint32_t {
    kSortOf = 1,
    kSortBy = 2,
    kSortLines = 3,
    kSortItems = 4,
    kSortMarked = 5,
    kSortCards = 6,
    kSortText = 7,
    kSortDateTime = 11,
    kSortAscending = 12,
    kSortDescending = 13,
};

// The token just read as a find mode word, or stepped back over when it is none.
void TakeFindMode(KwScriptTokenizer& sp, uint16_t& x_mode) {
    const KwKeywordRow* row;
    if (sp.lookup(kKwKeywordSubTableFindForm, row) == kKwParseOk)
        x_mode = uint16_t(row->id);
    else
        sp.backup();
}

// "in <field>" when "in" comes next.
KwParseStatus ParseInField(KwScriptTokenizer& sp, uint16_t code, KwChunk*& r_field) {
    if (!KwParseAccepts(sp, kKwKeywordSubTableFactor, kKwTokenTypeIn, 0))
        return kKwParseOk;
    return KwChunkParseClause(sp, false, code, r_field);
}

} // namespace

// --- find ---

KwFind::~KwFind() {
    delete text_;
    delete field_;
}

uint32_t KwFind::parse(KwScriptTokenizer& sp) {
    initPosition(sp);
    uint32_t type;
    if (sp.next(type) != kKwParseOk)
        return KwParseFail(sp, kKwParseErrorFindNothing);
    TakeFindMode(sp, mode_);
    if (KwParseClauseExpression(sp, false, true, kKwParseErrorFindText, text_) != kKwParseOk)
        return kKwParseError;
    return ParseInField(sp, kKwParseErrorFindField, field_);
}

void KwFind::exec(KwExecContext& ctxt) {
    KwStringRef text = nullptr;
    if (!ctxt.evalExprAsString( text_, kKwExecErrorFindText, text))
        return;
    KwInterfaceExecFind(ctxt, mode_, text, field_);
    KwValueRelease(text);
    ctxt.setStatus(kKwExecStatusNormal);
}

// --- mark and unmark ---

KwMark::KwMark(uint32_t id) : mark_(id != kUnmarkCommand) {}

KwMark::~KwMark() {
    delete condition_;
    delete find_text_;
    delete field_;
    delete card_;
}

uint32_t KwMark::parse(KwScriptTokenizer& sp) {
    initPosition(sp);
    bool none;
    const KwKeywordRow* row = KwParseNextWord(sp, kKwKeywordSubTableMark, none);
    if (none)
        return KwParseFail(sp, kKwParseErrorMarkForm);
    if (row == nullptr) {
        sp.backup();
        return KwChunkParseClause(sp, false, kKwParseErrorMarkCard, card_);
    }
    if (row->id == kMarkAll)
        return KwParseAccepts(sp, kKwKeywordSubTableMark, kKwTokenTypePlain, kMarkCards)
                   ? kKwParseOk
                   : KwParseFail(sp, kKwParseErrorMarkForm);
    if (row->id != kMarkCards)
        return KwParseFail(sp, kKwParseErrorMarkForm);
    row = KwParseNextWord(sp, kKwKeywordSubTableMark, none);
    if (none)
        return KwParseFail(sp, kKwParseErrorMarkNoCards);
    if (row != nullptr && row->id == kMarkWhere)
        return KwParseClauseExpression(sp, false, true, kKwParseErrorMarkCondition, condition_);
    if (row == nullptr || row->id != kMarkBy)
        return KwParseFail(sp, kKwParseErrorMarkCardsWord);
    if (!KwParseAccepts(sp, kKwKeywordSubTableMark, kKwTokenTypePlain, kMarkFinding))
        return KwParseFail(sp, kKwParseErrorMarkNoFinding);
    uint32_t type;
    if (sp.next(type) != kKwParseOk)
        return KwParseFail(sp, kKwParseErrorMarkNoText);
    TakeFindMode(sp, mode_);
    if (KwParseClauseExpression(sp, false, true, kKwParseErrorMarkText, find_text_) !=
        kKwParseOk)
        return kKwParseError;
    return ParseInField(sp, kKwParseErrorMarkField, field_);
}

void KwMark::exec(KwExecContext& ctxt) {
    if (card_ != nullptr) {
        KwObjectAndPart found;
        card_->evalObjectReference(ctxt, found, false);
        if (found.object == nullptr || found.object->getType() != kKwObjectTypeCard) {
            ctxt.setLineAndColumn(line, column);
            ctxt.throwError(kKwExecErrorMarkCard);
            return;
        }
        KwInterfaceExecMarkCard(ctxt, static_cast<KwCard*>(found.object), mark_);
        return;
    }
    if (find_text_ != nullptr) {
        KwStringRef text = nullptr;
        if (!ctxt.evalExprAsString( find_text_, kKwExecErrorMarkCondition, text))
            return;
        KwInterfaceExecMarkCardsByFinding(ctxt, mode_, text, field_, mark_);
        KwValueRelease(text);
    } else if (condition_ != nullptr) {
        KwInterfaceExecMarkCardsWhere(ctxt, condition_, mark_);
    } else {
        KwInterfaceExecMarkAllCards(ctxt, mark_);
    }
    ctxt.setStatus(kKwExecStatusNormal);
}

// --- sort ---

KwSort::~KwSort() {
    delete target_;
    delete key_;
}

uint32_t KwSort::parse(KwScriptTokenizer& sp) {
    initPosition(sp);
    for (;;) {
        uint32_t type;
        KwParseStatus status = sp.next(type);
        if (status == kKwParseError)
            return kKwParseError;
        if (KwParseIsLineEnd(status))
            break;
        const KwKeywordRow* row;
        if (KwParseIsElse(sp) || sp.lookup(kKwKeywordSubTableSort, row) != kKwParseOk) {
            sp.backup();
            if (target_ != nullptr || KwParseIsElse(sp))
                break;
            target_ = new (std::nothrow) KwChunk(true);
            if (target_ == nullptr || target_->parse(sp, false) != kKwParseOk)
                return KwParseFail(sp, kKwParseErrorSortTarget);
            continue;
        }
        switch (row->id) {
        case kSortOf:
            if (KwChunkParseClause(sp, true, kKwParseErrorSortTarget, target_) != kKwParseOk)
                return kKwParseError;
            break;
        case kSortLines:
            chunk_type_ = kKwChunkTypeLine;
            break;
        case kSortItems:
            chunk_type_ = kKwChunkTypeItem;
            break;
        case kSortMarked:
            chunk_type_ = kKwChunkTypeMarked;
            break;
        case kSortCards:
            if (chunk_type_ != kKwChunkTypeMarked)
                chunk_type_ = kKwChunkTypeCard;
            break;
        case kSortAscending:
        case kSortDescending:
            ascending_ = row->id == kSortAscending;
            break;
        case kSortBy:
            if (target_ == nullptr && chunk_type_ == kNoChunkType)
                chunk_type_ = kKwChunkTypeCard;
            return KwParseClauseExpression(sp, false, true, kKwParseErrorSortKey, key_);
        default:
            if (row->id >= kSortText && row->id <= kSortDateTime)
                type_ = row->id;
            break;
        }
    }
    if (target_ == nullptr && chunk_type_ == kNoChunkType)
        return KwParseFail(sp, kKwParseErrorSortNothing);
    return kKwParseOk;
}

void KwSort::exec(KwExecContext& ctxt) {
    KwObject* object = target_ == nullptr ? KwDefaultStack() : nullptr;
    KwStringRef text = nullptr;
    uint32_t chunk_type = chunk_type_;
    KwObjectAndPart found;
    if (target_ != nullptr) {
        // A container names no object; a button's text sorts as a container's.
        {
            KwScopedRestore<uint32_t> quiet(Kwerrorlock, Kwerrorlock + 1);
            target_->evalObjectReference(ctxt, found, false);
        }
        ctxt.setStatus(kKwExecStatusNormal);
        if (found.object != nullptr && found.object->getType() != kKwObjectTypeButton)
            object = found.object;
        else if (!ctxt.evalExprAsString(target_, kKwExecErrorSortTarget, text))
            return;
        if (object != nullptr && object->getType() > kKwObjectTypeCard &&
            (chunk_type == kKwChunkTypeCard || chunk_type == kKwChunkTypeMarked))
            chunk_type = kKwChunkTypeLine;
    }
    // A stack named alone sorts its cards.
    bool stack = object != nullptr && object->getType() == kKwObjectTypeStack;
    if (chunk_type == kKwChunkTypeCard || chunk_type == kKwChunkTypeMarked ||
        (stack && chunk_type == kNoChunkType)) {
        if (stack)
            KwInterfaceExecSortCardsOfStack(ctxt, static_cast<KwStack*>(object), ascending_,
                                            type_, key_, chunk_type == kKwChunkTypeMarked);
        else
            ctxt.throwError(kKwExecErrorSort);
        return;
    }
    // A whole field sorts its own lines or items; a chunk of its text, other objects and the
    // lines of no target do not sort.
    if (object != nullptr || target_ == nullptr) {
        KwField* field = KwFieldFromObject(object);
        if (field == nullptr || target_ == nullptr || !target_->hasNoTextChunk())
            ctxt.throwError(kKwExecErrorSort);
        else
            KwInterfaceExecSortField(ctxt, field, found.part, chunk_type, ascending_, type_, key_);
        return;
    }
    KwInterfaceExecSortContainer(ctxt, text, chunk_type, ascending_, type_, key_);
    if (!ctxt.hasError()) {
        ctxt.setLineAndColumn(line, column);
        target_->put(ctxt, kPutInto, text);
    }
    KwValueRelease(text);
}
