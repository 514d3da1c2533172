// The functions of one or two parameters: "annuity(rate, periods)", "atan2(y, x)",
// "round(x [, n])", "matrixMultiply(a, b)", "textDecode(data [, encoding])",
// "normalizeText(text, form)" and their kin.
#pragma once

#include "script/expression.h"

// One member: its keyword id, the code its parse lists (at the keyword, or with at_token set at
// the token where the list failed), whether the second parameter may be left out (then "the"
// and "of" with one factor is a form too), the codes of its two parameters when they do not
// evaluate, and its routine's call.
struct KwTwoParamMember {
    uint32_t id;
    uint16_t parse_error;
    bool at_token;
    bool second_optional;
    uint16_t first_error;
    uint16_t second_error;
    void (*call)(KwExecContext& ctxt, KwExpression* first, KwExpression* second,
                 const KwTwoParamMember& member, KwExecValue& r_value);
};

// One class for every member: the members differ only in their row (two-param-functions.cpp).
class KwTwoParamFunction : public KwExpression {
  public:
    explicit KwTwoParamFunction(const KwTwoParamMember& member) : member_(member) {}
    ~KwTwoParamFunction() override;

    // The factory's creator: the member of the id, or null for an id that has no row.
    static KwExpression* create(uint32_t id);

    uint32_t parse(KwScriptTokenizer& sp, bool the_flag) override;
    void eval(KwExecContext& ctxt, KwExecValue& r_value) override;

  private:
    const KwTwoParamMember& member_;
    KwExpression* first_ = nullptr;
    KwExpression* second_ = nullptr;
};
