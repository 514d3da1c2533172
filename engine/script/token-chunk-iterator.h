// The chunk iterator over the tokens of a text, as the script tokenizer reads them.
#pragma once

#include "foundation.h"
#include "script/script-tokenizer.h"

// Each chunk is one token's text: a quoted literal without its quotes. Line ends are no tokens.
// Reading stops at the end of the text or at what the tokenizer can't read (an unclosed quote),
// reporting nothing: the text is data here, not script.
class KwTokenChunkIterator final : public KwTextChunkIterator {
  public:
    explicit KwTokenChunkIterator(KwStringRef text);
    bool next() override;

  private:
    KwScriptTokenizer tokenizer_;
};
