// "combine", "split", "intersect" and "union": an array variable (or an element of one) changed
// in place.
#pragma once

#include "script/statement.h"

class KwVariableRef;

// combine <variable> with|by|using <delimiter> [and <key delimiter>] [as set], or by row or by
// column; split the same way, from text into an array.
class KwCombine : public KwStatement {
  public:
    explicit KwCombine(bool is_combine) : is_combine_(is_combine) {}
    ~KwCombine() override;
    uint32_t parse(KwScriptTokenizer& sp) override;
    void exec(KwExecContext& ctxt) override;

  private:
    enum Source : uint8_t { kExpressions, kRow, kColumn };

    KwVariableRef* variable_ = nullptr;
    KwExpression* delimiter_ = nullptr;
    KwExpression* key_delimiter_ = nullptr;
    bool is_combine_;
    Source source_ = kExpressions;
    bool as_set_ = false;
};

// intersect|union <variable> [with|by] <array> [recursively].
class KwIntersect : public KwStatement {
  public:
    explicit KwIntersect(bool is_intersect) : is_intersect_(is_intersect) {}
    ~KwIntersect() override;
    uint32_t parse(KwScriptTokenizer& sp) override;
    void exec(KwExecContext& ctxt) override;

  private:
    KwVariableRef* variable_ = nullptr;
    KwExpression* other_ = nullptr;
    bool is_intersect_;
    bool recursive_ = false;
};
