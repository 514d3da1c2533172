// The window-mode commands (toplevel, modeless, palette, modal, sheet, drawer, pulldown, popup
// and option), which open a stack in a window mode, and revert.
#pragma once

#include "foundation.h"
#include "script/statement.h"

#include <cstdint>

class KwChunk;
class KwExpression;
class KwStack;

// "mode stack [at location] [in this stack | in stack parent] [aligned [to] alignment]", the
// mode set by the keyword that made it; "popup" also takes a button, and
// "popup widget kind [at location] [with [properties] array]" shows a widget of a kind.
class KwSubwindow : public KwStatement {
  public:
    explicit KwSubwindow(int32_t mode) : mode_(mode) {}
    ~KwSubwindow() override;
    uint32_t parse(KwScriptTokenizer& sp) override;
    void exec(KwExecContext& ctxt) override;

    // The statement for the command word's id: its window mode.
    static KwStatement* make(uint32_t command);

  private:
    void execDrawer(KwExecContext& ctxt, KwStack* stack, KwNameRef name);
    void execPopupWidget(KwExecContext& ctxt);

    KwChunk* stack_ = nullptr;
    bool this_window_ = false;
    KwExpression* parent_window_ = nullptr;
    KwExpression* location_ = nullptr;
    KwExpression* alignment_ = nullptr;
    KwExpression* widget_ = nullptr; // the kind of a popup widget
    KwExpression* properties_ = nullptr;
    int32_t mode_;
};

// "revert [stack]": the top stack, or the stack named, read again from its file.
class KwRevert : public KwStatement {
  public:
    ~KwRevert() override;
    uint32_t parse(KwScriptTokenizer& sp) override;
    void exec(KwExecContext& ctxt) override;

  private:
    KwChunk* stack_ = nullptr;
};
