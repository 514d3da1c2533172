// The remove command: scripts out of the front or back of the message path.
#pragma once

#include "script/statement.h"

class KwChunk;

// "remove [the] script [of] object from front|back", "remove all scripts from front|back", and
// "remove group [from] card", which takes a background off a card.
class KwRemove : public KwStatement {
  public:
    ~KwRemove() override;
    uint32_t parse(KwScriptTokenizer& sp) override;
    void exec(KwExecContext& ctxt) override;

  private:
    void execGroupFromCard(KwExecContext& ctxt);

    KwChunk* object_ = nullptr; // null: all scripts; the group of the group form
    KwChunk* card_ = nullptr;   // the card of the group form
    bool front_ = false;
};
