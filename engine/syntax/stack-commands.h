// The commands of engine-wide locks and of stacks as files: lock, unlock, save and compact.
#pragma once

#include "script/statement.h"

class KwChunk;
class KwExpression;

class KwVisual;

// "lock [the] <target>": the screen, messages, error dialogs, the cursor, menus, moves and the
// recent-card list; "lock screen for visual effect [in rect <rectangle>]" keeps the look of the
// rectangle for the effect that the unlock plays. The colour map and clipboard locks are refused
// at the parse until they are built.
class KwLock : public KwStatement {
  public:
    ~KwLock() override;
    uint32_t parse(KwScriptTokenizer& sp) override;
    void exec(KwExecContext& ctxt) override;

  private:
    uint32_t what_ = 0;
    KwExpression* effect_rect_ = nullptr;
};

// "unlock [the] <target>", the same targets as lock; "unlock screen with [visual] <effect>"
// queues the effect before the unlock plays the queue.
class KwUnlock : public KwStatement {
  public:
    ~KwUnlock() override;
    uint32_t parse(KwScriptTokenizer& sp) override;
    void exec(KwExecContext& ctxt) override;

  private:
    uint32_t what_ = 0;
    KwVisual* effect_ = nullptr;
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
