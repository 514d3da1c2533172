// The commands that act as the user would: beep.
#pragma once

#include "script/statement.h"

// "beep [count]"; the parse never fails: a count that does not parse is left out, and what
// follows ends the statement as any stray token does.
class KwBeep : public KwStatement {
  public:
    ~KwBeep() override;
    uint32_t parse(KwScriptTokenizer& sp) override;
    void exec(KwExecContext& ctxt) override;
    bool hasCount() const { return count_ != nullptr; }

  private:
    KwExpression* count_ = nullptr;
};
