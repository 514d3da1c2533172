// "filter [lines|items|keys|elements of] <source> with|without|[not] matching [regex|wildcard]
// [pattern] <pattern> [into <target>]".
#pragma once

#include "script/statement.h"

class KwChunk;

// A container source is filtered in place, or into the target; a plain value's result goes into
// the target, or into "it" when there is none.
class KwFilter : public KwStatement {
  public:
    ~KwFilter() override;
    uint32_t parse(KwScriptTokenizer& sp) override;
    void exec(KwExecContext& ctxt) override;

  private:
    enum What : uint8_t { kLines, kItems, kKeys, kElements };

    What what_ = kLines;
    KwChunk* container_ = nullptr;
    KwChunk* target_ = nullptr;
    KwExpression* source_ = nullptr;
    KwExpression* pattern_ = nullptr;
    bool regex_ = false;
    bool invert_ = false;
};
