// The functions that list the message path's parts and the pending messages.
#pragma once

#include "script/expression.h"

// "the pendingMessages" or "pendingMessages()": "id,due,name,long id" of each message a script
// sent with a delay, one a line.
class KwPendingMessagesFunction : public KwExpression {
  public:
    uint32_t parse(KwScriptTokenizer& sp, bool the_flag) override;
    void eval(KwExecContext& ctxt, KwExecValue& r_value) override;
};

// "the frontScripts" and "the backScripts": the long ids of the objects inserted there, the one
// offered messages first first.
class KwScriptListFunction : public KwExpression {
  public:
    explicit KwScriptListFunction(bool front) : front_(front) {}
    uint32_t parse(KwScriptTokenizer& sp, bool the_flag) override;
    void eval(KwExecContext& ctxt, KwExecValue& r_value) override;

  private:
    bool front_;
};
