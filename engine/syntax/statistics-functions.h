// The statistics functions: "sum(1, 2, 3)", "average(x)" and their kin over a list of numbers.
#pragma once

#include "script/expression.h"

#include <cstdint>
#include <memory>

// One member: its keyword id, the code its parse lists after the list's own, the code its
// evaluation lists when the numbers cannot be had (after 220 for one that is no number), and its
// routine over the numbers.
struct KwListMember {
    uint32_t id;
    uint16_t parse_error;
    uint16_t eval_error;
    void (*operation)(KwExecContext& ctxt, double* values, uint32_t count, double& r_result);
};

// One class for every member. The parameters are a parenthesised list of any length, even after
// "the": several numbers, or one array or comma-separated text of them.
class KwListFunction : public KwExpression {
  public:
    explicit KwListFunction(const KwListMember& member) : member_(member) {}
    ~KwListFunction() override;

    // The factory's creator: the member of the id, or null for an id that has no row.
    static KwExpression* create(uint32_t id);

    uint32_t parse(KwScriptTokenizer& sp, bool the_flag) override;
    void eval(KwExecContext& ctxt, KwExecValue& r_value) override;

    // The parameters as numbers: false when one is no number (220 listed) or memory runs out
    // (nothing listed); r_values may then hold part of them.
    bool evalNumbers(KwExecContext& ctxt, std::unique_ptr<double[]>& r_values, uint32_t& r_count);

    KwParameter* getParams() const { return params_; }

  private:
    const KwListMember& member_;
    KwParameter* params_ = nullptr;
};
