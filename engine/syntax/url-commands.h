// The post command, which hands a URL to scripts.
#pragma once

#include "script/statement.h"

// "post data to [url] url": a library answers ("postURL"); it gets the URL result.
class KwPost : public KwStatement {
  public:
    ~KwPost() override;
    uint32_t parse(KwScriptTokenizer& sp) override;
    void exec(KwExecContext& ctxt) override;

  private:
    KwExpression* data_ = nullptr;
    KwExpression* url_ = nullptr;
};
