// The place command: a group put on a card as a background.
#pragma once

#include "script/statement.h"

class KwChunk;

// "place group [on|onto ...] card".
class KwPlace : public KwStatement {
  public:
    ~KwPlace() override;
    uint32_t parse(KwScriptTokenizer& sp) override;
    void exec(KwExecContext& ctxt) override;

  private:
    KwChunk* group_ = nullptr;
    KwChunk* card_ = nullptr;
};
