// The declarations: global, local and constant names, declared while the script is parsed.
#pragma once

#include "foundation.h"
#include "script/statement.h"

// "global a, b": the names become globals of the handler being parsed, or of the script when the
// declaration stands outside handlers. Nothing happens when it runs.
class KwGlobalDeclaration : public KwStatement {
  public:
    uint32_t parse(KwScriptTokenizer& sp) override;
    void exec(KwExecContext& ctxt) override;
};

// "local a, b = 1" and "constant k = 2" (the constant flag); inside a handler they go to the
// handler, outside handlers to the script. Nothing happens when it runs.
class KwLocalDeclaration : public KwStatement {
  public:
    explicit KwLocalDeclaration(bool constant) : constant_(constant) {}
    uint32_t parse(KwScriptTokenizer& sp) override;
    void exec(KwExecContext& ctxt) override;

  private:
    uint32_t parseInitialValue(KwScriptTokenizer& sp, KwStringRef& r_value) const;
    uint32_t declare(KwScriptTokenizer& sp, KwNameRef name, KwStringRef value) const;

    bool constant_;
};
