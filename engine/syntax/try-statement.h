// Try, catch and finally, and throw: scripts catching the errors of their own statements.
#pragma once

#include <cstdint>

#include "foundation.h"
#include "script/statement.h"

class KwVariableRef;

// "try ... catch v ... finally ... end try". What is caught is the text of the execution error
// list; the catch variable (none without a catch line) receives it. Owns its three lists and the
// catch variable's reference.
class KwTry : public KwStatement {
  public:
    ~KwTry() override;
    uint32_t parse(KwScriptTokenizer& sp) override;
    void exec(KwExecContext& ctxt) override;

  private:
    uint32_t parseCatchVariable(KwScriptTokenizer& sp);

    KwStatement* try_statements_ = nullptr;
    KwStatement* catch_statements_ = nullptr;
    KwStatement* finally_statements_ = nullptr;
    KwVariableRef* catch_variable_ = nullptr;
};

// Runs the three lists as a try statement at that position does and leaves the final status in
// the context. The lists and the variable are lent.
void KwExecuteTry(KwExecContext& ctxt, KwStatement* try_statements, KwStatement* catch_statements,
                  KwStatement* finally_statements, KwVariableRef* catch_variable, uint32_t line,
                  uint32_t column);

// "throw value": the value's text replaces the execution error list, which then takes no more
// lines, so that a catch variable or the uncaught report shows exactly that text.
class KwThrow : public KwStatement {
  public:
    ~KwThrow() override;
    uint32_t parse(KwScriptTokenizer& sp) override;
    void exec(KwExecContext& ctxt) override;

  private:
    KwExpression* value_ = nullptr;
};

// Replaces the execution error list's text by the thrown one and sets the status to error.
void KwExecuteThrow(KwExecContext& ctxt, KwStringRef thrown);
