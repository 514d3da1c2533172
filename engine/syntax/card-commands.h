// The commands that keep and flip through cards: push, pop and show cards.
#pragma once

#include "script/statement.h"

class KwChunk;

// "push card", "push recent card", "push <card>": a card saved on the pushed cards.
class KwPush : public KwStatement {
  public:
    ~KwPush() override;
    uint32_t parse(KwScriptTokenizer& sp) override;
    void exec(KwExecContext& ctxt) override;

  private:
    KwChunk* card_ = nullptr;
    bool recent_ = false;
};

// "pop card" goes to the card pushed last; "pop card into|after|before <container>" stores its
// long id without going there.
class KwPop : public KwStatement {
  public:
    ~KwPop() override;
    uint32_t parse(KwScriptTokenizer& sp) override;
    void exec(KwExecContext& ctxt) override;

  private:
    uint32_t preposition_ = 0;
    KwChunk* destination_ = nullptr;
};

// "show all cards", "show marked cards", "show <n> cards", "show <object>", "show message box".
// The show forms of groups, the menu bar and the task bar, and an object's location and visual
// effect clauses, are refused at the parse until they are built.
class KwShow : public KwStatement {
  public:
    ~KwShow() override;
    uint32_t parse(KwScriptTokenizer& sp) override;
    void exec(KwExecContext& ctxt) override;
    uint32_t getWhat() const { return what_; }

  private:
    KwParseStatus parseObject(KwScriptTokenizer& sp);
    KwParseStatus refuse(KwScriptTokenizer& sp);

    uint32_t what_ = 2; // a show-hide word's id, or 2 for an object
    bool card_picture_ = false;
    KwChunk* object_ = nullptr; // the object, or the number of cards
    KwExpression* location_ = nullptr;
    bool has_effect_ = false;
};
