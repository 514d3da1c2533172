// The interface functions with a parse of their own: mouse, controlAtLoc and controlAtScreenLoc,
// and topStack.
#pragma once

#include "script/expression.h"

// "the mouse", "mouse([button])": whether the button (any for 0, the default) is held.
class KwMouseFunction : public KwExpression {
  public:
    ~KwMouseFunction() override;
    uint32_t parse(KwScriptTokenizer& sp, bool the_flag) override;
    void eval(KwExecContext& ctxt, KwExecValue& r_value) override;

  private:
    KwExpression* button_ = nullptr;
};

// "controlAtLoc(point)" and "controlAtScreenLoc(point)" (the screen flag).
class KwControlAtLocFunction : public KwExpression {
  public:
    explicit KwControlAtLocFunction(bool screen) : screen_(screen) {}
    ~KwControlAtLocFunction() override;
    uint32_t parse(KwScriptTokenizer& sp, bool the_flag) override;
    void eval(KwExecContext& ctxt, KwExecValue& r_value) override;

  private:
    KwExpression* point_ = nullptr;
    bool screen_;
};

// "the topStack": the long name of the top stack. The open-stack list that a number would index
// is not part of this build: a number is refused at the parse.
class KwTopStackFunction : public KwExpression {
  public:
    uint32_t parse(KwScriptTokenizer& sp, bool the_flag) override;
    void eval(KwExecContext& ctxt, KwExecValue& r_value) override;
};
