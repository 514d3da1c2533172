// "wait [for] <time> [unit] [with messages]", "wait until|while <condition> [with messages]"
// and "wait for messages".
#pragma once

#include "script/statement.h"

class KwWait : public KwStatement {
  public:
    // The form: the id of the repeat word read ("for" also when none is); "until" and "while"
    // wait on a condition, and the other repeat words parse and do nothing.
    enum : uint32_t { kFormFor = 2, kFormUntil = 5, kFormWhile = 6 };

    ~KwWait() override;
    uint32_t parse(KwScriptTokenizer& sp) override;
    void exec(KwExecContext& ctxt) override;

    uint32_t getForm() const { return form_; }
    uint32_t getUnit() const { return unit_; }
    bool letsMessagesRun() const { return messages_; }
    bool waitsForMessages() const { return operand_ == nullptr; }

  private:
    uint32_t form_ = kFormFor;
    KwExpression* operand_ = nullptr; // the duration or the condition; none for messages
    uint32_t unit_ = kKwDelayUnitTicks;
    bool messages_ = false;
};
