// The functions of text encodings and Unicode: textDecode, textEncode, uniDecode, uniEncode,
// normalizeText and codepointProperty.
#pragma once

#include "script/expression.h"

// One member: its keyword id, the code its parse lists at the token where it failed, whether the
// second parameter may be left out (then "the" and "of" with one factor is a form too), and its
// evaluation.
struct KwTextEncodingMember {
    uint32_t id;
    uint16_t parse_error;
    bool second_optional;
    void (*call)(KwExecContext& ctxt, KwExpression* first, KwExpression* second,
                 KwExecValue& r_value);
};

// One class for every member: they differ in their row (text-encoding-functions.cpp).
class KwTextEncodingFunction : public KwExpression {
  public:
    explicit KwTextEncodingFunction(const KwTextEncodingMember& member) : member_(member) {}
    ~KwTextEncodingFunction() override;

    // The factory's creator: the member of the id, or null for an id that has no row.
    static KwExpression* create(uint32_t id);

    uint32_t parse(KwScriptTokenizer& sp, bool the_flag) override;
    void eval(KwExecContext& ctxt, KwExecValue& r_value) override;

  private:
    const KwTextEncodingMember& member_;
    KwExpression* first_ = nullptr;
    KwExpression* second_ = nullptr;
};
