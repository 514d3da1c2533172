// The commands that act as the user would: beep, click, drag, type, focus and grab.
#pragma once

#include "script/statement.h"

class KwChunk;

// "beep [count]"; the parse never fails: a count that does not parse is left out, and what
// follows ends the statement as any stray token does.
class KwBeep : public KwStatement {
  public:
    ~KwBeep() override;
    uint32_t parse(KwScriptTokenizer& sp) override;
    void exec(KwExecContext& ctxt) override;
    bool hasCount() const { return count_ != nullptr; }

  private:
    KwExpression* count_ = nullptr;
};

// "click [with] [button b] at point [with modifiers]": a click of button b (1 when not given) at
// the point of the default stack's card.
class KwClick : public KwStatement {
  public:
    ~KwClick() override;
    uint32_t parse(KwScriptTokenizer& sp) override;
    void exec(KwExecContext& ctxt) override;

  private:
    KwExpression* button_ = nullptr;
    KwExpression* location_ = nullptr;
    uint32_t modifiers_ = 0;
};

// "drag [with] [button b] from point to point [with modifiers]": a press at the first point and a
// release at the second.
class KwDrag : public KwStatement {
  public:
    ~KwDrag() override;
    uint32_t parse(KwScriptTokenizer& sp) override;
    void exec(KwExecContext& ctxt) override;

  private:
    KwExpression* button_ = nullptr;
    KwExpression* from_ = nullptr;
    KwExpression* to_ = nullptr;
    uint32_t modifiers_ = 0;
};

// "type text [with modifiers]": each character as a key pressed in the default stack.
class KwType : public KwStatement {
  public:
    ~KwType() override;
    uint32_t parse(KwScriptTokenizer& sp) override;
    void exec(KwExecContext& ctxt) override;

  private:
    KwExpression* text_ = nullptr;
    uint32_t modifiers_ = 0;
};

// "focus [on] object" or "focus [on] nothing": the keyboard focus moves to a control, or off the
// focused stack's card.
class KwFocus : public KwStatement {
  public:
    ~KwFocus() override;
    uint32_t parse(KwScriptTokenizer& sp) override;
    void exec(KwExecContext& ctxt) override;

  private:
    KwChunk* object_ = nullptr; // null for nothing
};

// "grab control": the control follows the mouse until the button comes up.
class KwGrab : public KwStatement {
  public:
    ~KwGrab() override;
    uint32_t parse(KwScriptTokenizer& sp) override;
    void exec(KwExecContext& ctxt) override;

  private:
    KwChunk* control_ = nullptr;
};
