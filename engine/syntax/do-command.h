// The commands and function that run script text (do, debugdo, value) or stop in the debugger (breakpoint).
#pragma once

#include "script/expression.h"
#include "script/statement.h"

// "do script", "do script in caller", "do script in browser" and "debugdo script" (the debug flag,
// from the command's id).
// Owns its script expression.
class KwDo : public KwStatement {
  public:
    explicit KwDo(bool debug) : debug_(debug) {}
    ~KwDo() override;
    uint32_t parse(KwScriptTokenizer& sp) override;
    void exec(KwExecContext& ctxt) override;

  private:
    KwExpression* script_ = nullptr;
    // The installed script language of "as"; null for the engine's own.
    KwExpression* language_ = nullptr;
    bool debug_;
    bool in_caller_ = false;
    bool in_browser_ = false;
    class KwChunk* widget_ = nullptr; // "in widget ...": done by the widget's module
};

// "value(text)" and "the value of text": the text evaluated as one expression; "value(text,
// obj)" evaluates it in the object's script context. Owns its operands.
class KwValueFunction : public KwExpression {
  public:
    ~KwValueFunction() override;
    uint32_t parse(KwScriptTokenizer& sp, bool the_flag) override;
    void eval(KwExecContext& ctxt, KwExecValue& r_value) override;

  private:
    KwExpression* text_ = nullptr;
    class KwChunk* object_ = nullptr; // the object whose script context evaluates; null: the running one
};

// "breakpoint": the debugger's break at the command's position.
class KwBreakpointCommand : public KwStatement {
  public:
    void exec(KwExecContext& ctxt) override;
};
