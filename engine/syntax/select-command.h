// "select": the selected objects, or the selected text of a field.
#pragma once

#include "script/statement.h"

class KwChunk;

// "select [the] [text | empty | <preposition> [text]] [of | on] <chunks>".
class KwSelect : public KwStatement {
  public:
    ~KwSelect() override;
    uint32_t parse(KwScriptTokenizer& sp) override;
    void exec(KwExecContext& ctxt) override;

  private:
    // The text of the one object the first chunk names: its whole text, or a range of it, or the
    // insertion point before or after it.
    void execText(KwExecContext& ctxt);

    KwChunk* chunks_ = nullptr;
    uint32_t preposition_ = 0; // 1 after, 4 before; 0 for none
    bool text_ = false;
};
