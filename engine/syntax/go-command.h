// The go command: to a card, a background's card or a stack, back and forth through the recent
// cards, home, help, and back or forward in a widget.
#pragma once

#include "foundation.h"
#include "script/keyword-tables.h"
#include "script/statement.h"

class KwCard;
class KwChunk;
class KwStack;

// "go [invisible] [to] <destination> [in window w | in this window] [as mode]". The destination
// names a card, a background and a stack, each by ordinal, id or name, in that order with "of"
// between; or is one of start, back [n], forth [n], finish, home, help and recent.
class KwGo : public KwStatement {
  public:
    ~KwGo() override;
    uint32_t parse(KwScriptTokenizer& sp) override;
    void exec(KwExecContext& ctxt) override;

    // One object part of the destination: its kind (a navigation word's id, an ordinal, 27 by id
    // or 28 by name), its chunk type (41 stack, 45 background, 46 card) and its expression.
    struct Part {
        uint32_t kind = 0;
        uint32_t chunk_type = 0;
        KwExpression* expression = nullptr;
        Part* next = nullptr; // the stack part written before this one
        ~Part();
    };

    // For the tests: what the parse found.
    const Part* getCard() const { return card_; }
    const Part* getBackground() const { return background_; }
    const Part* getStacks() const { return stacks_; }
    int32_t getMode() const { return mode_; }
    bool isMarked() const { return marked_; }
    bool isVisible() const { return visible_; }
    bool isThisWindow() const { return this_window_; }
    bool hasWindow() const { return window_ != nullptr; }
    bool hasWidget() const { return widget_ != nullptr; }

  private:
    KwParseStatus parseObjectWord(KwScriptTokenizer& sp, const KwKeywordRow& row,
                                  uint32_t& x_ordinal, uint32_t& x_last_type);
    KwParseStatus parseNavigationWord(KwScriptTokenizer& sp, uint32_t id, bool& r_done);
    KwParseStatus parseWindow(KwScriptTokenizer& sp);
    KwParseStatus parseMode(KwScriptTokenizer& sp);
    bool hasPart() const {
        return card_ != nullptr || background_ != nullptr || stacks_ != nullptr;
    }
    // The stack the parts name (none when they name none), and a card found on the way.
    bool findStack(KwExecContext& ctxt, KwStack*& r_stack, KwCard*& r_card);
    bool findCard(KwExecContext& ctxt, KwStack* stack, KwCard*& x_card, bool& r_recent);

    Part* background_ = nullptr;
    Part* stacks_ = nullptr;
    Part* card_ = nullptr;
    KwExpression* window_ = nullptr;
    int32_t mode_ = 16;
    bool marked_ = false;
    bool visible_ = true;
    bool this_window_ = false;
    KwChunk* widget_ = nullptr;
    uint32_t widget_direction_ = 2;
};

// The stack a text names: a stack-file image held in the text ("QRLN" or "# Tesselon "), else,
// unless only images are asked for (kind 41), a stack by name, or an object reference that
// resolves to a stack or a card (handed out in r_card). Null with the reason in the result.
KwStack* KwGoFindStack(KwExecContext& ctxt, KwStringRef text, uint32_t kind, KwCard*& r_card);
