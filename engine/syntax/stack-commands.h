// The commands of engine-wide locks and of stacks as files: lock, unlock, save and compact.
#pragma once

#include "script/statement.h"

class KwChunk;
class KwExpression;

// "lock [the] <target>": the screen, messages, error dialogs, the cursor, menus, moves and the
// recent-card list. The forms that collect a visual effect, and the colour map and clipboard
// locks, are refused at the parse until they are built.
class KwLock : public KwStatement {
  public:
    uint32_t parse(KwScriptTokenizer& sp) override;
    void exec(KwExecContext& ctxt) override;

  private:
    uint32_t what_ = 0;
};

// "unlock [the] <target>", the same targets as lock; an unlock of the screen with a visual
// effect is refused at the parse until effects are built.
class KwUnlock : public KwStatement {
  public:
    uint32_t parse(KwScriptTokenizer& sp) override;
    void exec(KwExecContext& ctxt) override;

  private:
    uint32_t what_ = 0;
};

// "save <stack> [as <file>] [with format <version> | with newest format]".
class KwSave : public KwStatement {
  public:
    ~KwSave() override;
    uint32_t parse(KwScriptTokenizer& sp) override;
    void exec(KwExecContext& ctxt) override;

  private:
    KwChunk* stack_ = nullptr;
    KwExpression* file_ = nullptr;
    KwExpression* format_ = nullptr;
    bool newest_format_ = false;
};

// "compact <stack>".
class KwCompact : public KwStatement {
  public:
    ~KwCompact() override;
    uint32_t parse(KwScriptTokenizer& sp) override;
    void exec(KwExecContext& ctxt) override;

  private:
    KwChunk* stack_ = nullptr;
};
