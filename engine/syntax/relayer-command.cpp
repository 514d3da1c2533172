// The relayer command.
#include "syntax/relayer-command.h"

#include "base/exec-errors.h"
#include "exec/exec-context.h"
#include "objects/object.h"
#include "script/parse-errors.h"
#include "script/parse-steps.h"
#include "stacks/exec-interface-relayer.h"
#include "syntax/chunk.h"

namespace {
constexpr uint32_t kToTo = 11;
constexpr uint32_t kPrepositionAfter = 1;
constexpr uint32_t kPrepositionBefore = 4;
constexpr uint32_t kPropertyLayer = 455; // also "partnumber"
constexpr uint32_t kFunctionOwner = 159;
} // namespace

KwRelayer::~KwRelayer() {
    delete control_;
    delete layer_;
    delete target_;
}

uint32_t KwRelayer::parse(KwScriptTokenizer& sp) {
    initPosition(sp);
    control_ = new (std::nothrow) KwChunk(false);
    if (control_ == nullptr || control_->parse(sp, false) != kKwParseOk)
        return KwParseFail(sp, kKwParseErrorRelayerControl);
    if (KwParseAccepts(sp, kKwKeywordSubTableFactor, kKwTokenTypeTo, kToTo)) {
        bool none;
        const KwKeywordRow* row = KwParseNextWord(sp, kKwKeywordSubTableBackFront, none);
        if (row == nullptr)
            return KwParseFail(sp, kKwParseErrorRelayerFrontBack);
        relation_ = row->id == 1 ? kKwRelayerToFront : kKwRelayerToBack;
        if (!KwParseAccepts(sp, kKwKeywordSubTableFactor, kKwTokenTypeOf, 0))
            return KwParseFail(sp, kKwParseErrorRelayerTarget);
    } else if (KwParseAccepts(sp, kKwKeywordSubTableFactor, kKwTokenTypePreposition,
                              kPrepositionBefore)) {
        relation_ = kKwRelayerBefore;
    } else if (KwParseAccepts(sp, kKwKeywordSubTableFactor, kKwTokenTypePreposition,
                              kPrepositionAfter)) {
        relation_ = kKwRelayerAfter;
    }
    if (KwParseAccepts(sp, kKwKeywordSubTableFactor, kKwTokenTypeProperty, kPropertyLayer)) {
        form_ = Form::kLayer;
        return KwParseClauseExpression(sp, false, true, kKwParseErrorRelayerTarget, layer_);
    }
    if (KwParseAccepts(sp, kKwKeywordSubTableFactor, kKwTokenTypeFunction, kFunctionOwner)) {
        form_ = Form::kOwner;
        return kKwParseOk;
    }
    target_ = new (std::nothrow) KwChunk(false);
    if (target_ == nullptr || target_->parse(sp, false) != kKwParseOk)
        return KwParseFail(sp, kKwParseErrorRelayerTarget);
    return kKwParseOk;
}

void KwRelayer::exec(KwExecContext& ctxt) {
    KwObjectAndPart control;
    if (!control_->getObjectOrThrow(ctxt, control, true)) {
        ctxt.throwError(kKwExecErrorRelayerControl);
        return;
    }
    switch (form_) {
    case Form::kLayer: {
        uint32_t layer = 0;
        if (!ctxt.evalExprAsUInt(layer_, kKwExecErrorRelayerLayer, layer))
            return;
        KwInterfaceExecRelayerRelativeToLayer(ctxt, relation_, control.object, control.part,
                                              layer);
        return;
    }
    case Form::kOwner:
        KwInterfaceExecRelayerRelativeToOwner(ctxt, relation_, control.object, control.part);
        return;
    case Form::kControl: {
        KwObjectAndPart target;
        if (!target_->getObjectOrThrow(ctxt, target, true)) {
            ctxt.throwError(kKwExecErrorRelayerTarget);
            return;
        }
        KwInterfaceExecRelayerRelativeToControl(ctxt, relation_, control.object, control.part,
                                                target.object, target.part);
        return;
    }
    }
}
