// The commands of processes that are no channel: kill, and launch of programs, documents and
// URLs.
#pragma once

#include "foundation.h"
#include "script/statement.h"

class KwChunk;

// "kill [signal] process name". Owns its expressions.
class KwKill : public KwStatement {
  public:
    ~KwKill() override;
    uint32_t parse(KwScriptTokenizer& sp) override;
    void exec(KwExecContext& ctxt) override;

  private:
    KwExpression* signal_ = nullptr;
    KwExpression* process_ = nullptr;
};

// "launch document path", "launch url address [in widget]", "launch application" or
// "launch document with application". Owns its expressions and the widget chunk.
class KwLaunch : public KwStatement {
  public:
    ~KwLaunch() override;
    uint32_t parse(KwScriptTokenizer& sp) override;
    void exec(KwExecContext& ctxt) override;

  private:
    // The URL goes to the widget's module.
    void launchInWidget(KwExecContext& ctxt, KwStringRef url);

    KwExpression* document_ = nullptr; // the document or URL
    KwExpression* application_ = nullptr;
    KwChunk* widget_ = nullptr;
    bool url_ = false;
};
