// The built-in functions without parameters: "the ticks", "ticks()" and their kin.
#pragma once

#include "script/expression.h"

// One member of the family: its keyword id and its routine's call.
struct KwNoParamMember {
    uint32_t id;
    void (*call)(KwExecContext& ctxt, KwExecValue& r_value);
};

// One class for every member (no-param-functions.cpp has their rows). After "the" the word is
// the whole call; otherwise an empty pair of parentheses must follow.
class KwNoParamFunction : public KwExpression {
  public:
    explicit KwNoParamFunction(const KwNoParamMember& member) : member_(member) {}

    // The factory's creator: the member of the id, or null for an id that has no row.
    static KwExpression* create(uint32_t id);

    uint32_t parse(KwScriptTokenizer& sp, bool the_flag) override;
    void eval(KwExecContext& ctxt, KwExecValue& r_value) override;

  private:
    const KwNoParamMember& member_;
};
