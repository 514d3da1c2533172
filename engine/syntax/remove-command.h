// The remove command: scripts out of the front or back of the message path.
#pragma once

#include "script/statement.h"

class KwChunk;

// "remove [the] script [of] object from front|back" and "remove all scripts from front|back".
// Removing a group from a card comes with background editing: that form is refused as not built
// yet.
class KwRemove : public KwStatement {
  public:
    ~KwRemove() override;
    uint32_t parse(KwScriptTokenizer& sp) override;
    void exec(KwExecContext& ctxt) override;

  private:
    KwChunk* object_ = nullptr; // null: all scripts
    bool front_ = false;
};
