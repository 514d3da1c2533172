// The place command.
#include "syntax/place-command.h"

#include "base/exec-errors.h"
#include "exec/exec-context.h"
#include "objects/object.h"
#include "script/parse-errors.h"
#include "script/parse-steps.h"
#include "stacks/exec-interface-backgrounds.h"
#include "syntax/chunk.h"

// Parses a group and then a card as chunks, and at run time resolves both to objects before
// passing them to the interface routine that places the group. The statement owns both chunks, and
// exec uses them without null checks, so parse must have succeeded. Nothing is placed unless both
// objects are found and have the right type.
KwPlace::~KwPlace() {
    delete group_;
    delete card_;
}

uint32_t KwPlace::parse(KwScriptTokenizer& sp) {
    initPosition(sp);
    group_ = new (std::nothrow) KwChunk(false);
    if (group_ == nullptr || group_->parse(sp, false) != kKwParseOk)
        return KwParseFail(sp, kKwParseErrorPlaceGroup);
    // The body is empty because the test itself consumes the word; the preposition may be left
    // out.
    while (KwParseAccepts(sp, kKwKeywordSubTableFactor, kKwTokenTypePreposition, 0)) {
    }
    card_ = new (std::nothrow) KwChunk(false);
    if (card_ == nullptr || card_->parse(sp, false) != kKwParseOk)
        return KwParseFail(sp, kKwParseErrorPlaceCard);
    return kKwParseOk;
}

void KwPlace::exec(KwExecContext& ctxt) {
    KwObjectAndPart group, card;
    if (!group_->getObjectOrThrow(ctxt, group, true)) {
        ctxt.throwError(kKwExecErrorPlaceGroup);
        return;
    }
    if (group.object->getType() != kKwObjectTypeGroup) {
        ctxt.throwError(kKwExecErrorPlaceNotGroup);
        return;
    }
    if (!card_->getObjectOrThrow(ctxt, card, true)) {
        ctxt.throwError(kKwExecErrorPlaceCard);
        return;
    }
    if (card.object->getType() != kKwObjectTypeCard) {
        ctxt.throwError(kKwExecErrorPlaceNotCard);
        return;
    }
    KwInterfaceExecPlaceGroupOnCard(ctxt, group.object, card.object);
}
