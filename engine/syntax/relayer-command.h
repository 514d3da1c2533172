// The relayer command: a control moved in the layer order of its card.
#pragma once

#include "script/statement.h"

class KwChunk;

// "relayer control [to front of | to back of | before | after] layer n | owner | control".
class KwRelayer : public KwStatement {
  public:
    ~KwRelayer() override;
    uint32_t parse(KwScriptTokenizer& sp) override;
    void exec(KwExecContext& ctxt) override;

  private:
    enum class Form { kLayer, kControl, kOwner };
    KwChunk* control_ = nullptr;
    Form form_ = Form::kControl;
    uint32_t relation_ = 0; // the kKwRelayer relations; 0 none given
    KwExpression* layer_ = nullptr;
    KwChunk* target_ = nullptr;
};
