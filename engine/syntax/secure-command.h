// "secure socket <name> [with verification [for host <host>] | without verification]".
#pragma once

#include "script/statement.h"

// Verification is on unless the script turns it off.
class KwSecure : public KwStatement {
  public:
    ~KwSecure() override;
    uint32_t parse(KwScriptTokenizer& sp) override;
    void exec(KwExecContext& ctxt) override;

  private:
    KwExpression* socket_ = nullptr;
    KwExpression* host_ = nullptr;
    bool verify_ = true;
};
