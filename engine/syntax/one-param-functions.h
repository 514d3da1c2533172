// The built-in functions of one parameter: "abs(x)", "the length of x" and their kin.
#pragma once

#include "script/expression.h"

// What one member of the family is: its keyword id, the parse code it lists when its parameter
// form fails, the code its parameter lists when it does not evaluate, and its routine's call.
struct KwOneParamMember {
    uint32_t id;
    uint16_t parse_error;
    uint16_t eval_error;
    void (*call)(KwExecContext& ctxt, KwExpression* param, uint16_t eval_error,
                 KwExecValue& r_value);
};

// One class for every member: the members differ only in their row (one-param-functions.cpp).
// The parameter is owned; parse reads "(x)", or "of" and one factor after "the".
class KwOneParamFunction : public KwExpression {
  public:
    explicit KwOneParamFunction(const KwOneParamMember& member) : member_(member) {}
    ~KwOneParamFunction() override;

    // The factory's creator: the member of the id, or null for an id that has no row.
    static KwExpression* create(uint32_t id);

    uint32_t parse(KwScriptTokenizer& sp, bool the_flag) override;
    void eval(KwExecContext& ctxt, KwExecValue& r_value) override;

  private:
    const KwOneParamMember& member_;
    KwExpression* param_ = nullptr;
};
