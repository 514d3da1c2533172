// The remove command: scripts out of the front or back of the message path.
#include "syntax/remove-command.h"

#include "base/exec-errors.h"
#include "exec/exec-context.h"
#include "objects/exec-message-path.h"
#include "objects/object.h"
#include "script/keyword-tables.h"
#include "script/parse-errors.h"
#include "script/parse-steps.h"
#include "script/script-tokenizer.h"
#include "stacks/exec-interface-backgrounds.h"
#include "syntax/chunk.h"

namespace {
constexpr uint32_t kPropertyScript = 318;
constexpr uint32_t kMarkAll = 1;
} // namespace

KwRemove::~KwRemove() {
    delete object_;
    delete card_;
}

uint32_t KwRemove::parse(KwScriptTokenizer& sp) {
    initPosition(sp);
    sp.skipToken(kKwKeywordSubTableFactor, kKwTokenTypeThe, 0);
    if (sp.skipToken(kKwKeywordSubTableFactor, kKwTokenTypeProperty, kPropertyScript) ==
        kKwParseOk) {
        sp.skipToken(kKwKeywordSubTableFactor, kKwTokenTypeOf, 0);
        object_ = new (std::nothrow) KwChunk(false);
        if (object_ == nullptr || object_->parse(sp, false) != kKwParseOk)
            return KwParseFail(sp, kKwParseErrorRemoveObject);
    } else if (sp.skipToken(kKwKeywordSubTableMark, kKwTokenTypePlain, kMarkAll) == kKwParseOk) {
        uint32_t type;
        if (sp.next(type) != kKwParseOk) // the word after all, "scripts" as a rule
            return KwParseFail(sp, kKwParseErrorRemoveFrom);
    } else {
        object_ = new (std::nothrow) KwChunk(false);
        if (object_ == nullptr || object_->parse(sp, false) != kKwParseOk)
            return KwParseFail(sp, kKwParseErrorRemoveObject);
        while (KwParseAccepts(sp, kKwKeywordSubTableFactor, kKwTokenTypeFrom, 0)) {
        }
        card_ = new (std::nothrow) KwChunk(false);
        if (card_ == nullptr || card_->parse(sp, false) != kKwParseOk)
            return KwParseFail(sp, kKwParseErrorRemoveObject);
        return kKwParseOk;
    }
    if (sp.skipToken(kKwKeywordSubTableFactor, kKwTokenTypeFrom, 0) != kKwParseOk)
        return KwParseFail(sp, kKwParseErrorRemoveFrom);
    uint32_t type;
    const KwKeywordRow* row;
    if (sp.next(type) != kKwParseOk || sp.lookup(kKwKeywordSubTableBackFront, row) != kKwParseOk)
        return KwParseFail(sp, kKwParseErrorRemoveWhere);
    front_ = row->id == 1;
    return kKwParseOk;
}

void KwRemove::exec(KwExecContext& ctxt) {
    if (card_ != nullptr) {
        execGroupFromCard(ctxt);
        return;
    }
    if (object_ == nullptr) {
        KwEngineExecRemoveAllScriptsFrom(ctxt, front_);
        return;
    }
    KwObjectAndPart object;
    if (!object_->getObjectOrThrow(ctxt, object, true)) {
        ctxt.throwError(kKwExecErrorRemoveScriptObject);
        return;
    }
    KwEngineExecRemoveScriptOfObjectFrom(ctxt, object.object, front_);
}

void KwRemove::execGroupFromCard(KwExecContext& ctxt) {
    KwObjectAndPart group, card;
    if (!object_->getObjectOrThrow(ctxt, group, true)) {
        ctxt.throwError(kKwExecErrorRemoveScriptObject);
        return;
    }
    if (group.object->getType() != kKwObjectTypeGroup) {
        ctxt.throwError(kKwExecErrorRemoveNotGroup);
        return;
    }
    if (!card_->getObjectOrThrow(ctxt, card, true)) {
        ctxt.throwError(kKwExecErrorRemoveScriptObject);
        return;
    }
    if (card.object->getType() != kKwObjectTypeCard) {
        ctxt.throwError(kKwExecErrorRemoveNotCard);
        return;
    }
    KwInterfaceExecRemoveGroupFromCard(ctxt, group.object, group.part, card.object);
}
