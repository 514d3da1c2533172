// The move command: an object animated along a path.
#pragma once

#include "script/statement.h"

class KwChunk;

// "move object [from p] to|relative path [in duration [unit]] [without messages|waiting]".
// Without "from" the destination is a list of points, one a line.
class KwMove : public KwStatement {
  public:
    ~KwMove() override;
    uint32_t parse(KwScriptTokenizer& sp) override;
    void exec(KwExecContext& ctxt) override;

  private:
    KwChunk* object_ = nullptr;
    KwExpression* from_ = nullptr;
    KwExpression* to_ = nullptr;
    KwExpression* duration_ = nullptr;
    uint32_t duration_unit_ = 0;
    bool relative_ = false;
    bool send_messages_ = true;
    bool wait_for_end_ = true;
};
