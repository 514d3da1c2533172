// The offset functions: where one text occurs in another, counted in characters, lines, items,
// words and the other chunk units ("offset(part, whole [, skip])", "itemOffset", ...).
#pragma once

#include "exec/exec-strings.h"
#include "script/expression.h"

// One member: its keyword id and the routine that searches in its unit; the byte unit, which
// compares data, has none.
struct KwOffsetMember {
    uint32_t id;
    KwStringsOffsetFunction routine;
};

// One class for every unit. The list of two or three parameters is required, "the" or not.
class KwOffsetFunction : public KwExpression {
  public:
    explicit KwOffsetFunction(const KwOffsetMember& member) : member_(member) {}
    ~KwOffsetFunction() override;

    // The factory's creator: the member of the id, or null for an id that has no row.
    static KwExpression* create(uint32_t id);

    uint32_t parse(KwScriptTokenizer& sp, bool the_flag) override;
    void eval(KwExecContext& ctxt, KwExecValue& r_value) override;

  private:
    const KwOffsetMember& member_;
    KwExpression* part_ = nullptr;
    KwExpression* whole_ = nullptr;
    KwExpression* skip_ = nullptr;
};
