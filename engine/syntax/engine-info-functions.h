// The functions over the message's target, the command line and UUIDs, each with a parse of its own.
#pragma once

#include "script/expression.h"

// "the target" and "target()" name the target; the bare word "target" reads a field's text.
class KwTargetFunction : public KwExpression {
  public:
    uint32_t parse(KwScriptTokenizer& sp, bool the_flag) override;
    void eval(KwExecContext& ctxt, KwExecValue& r_value) override;

  private:
    bool contents_ = false;
};

// "commandArguments" ("cmdArgs"): the array of the arguments, or one of them by number.
class KwCommandArgumentsFunction : public KwExpression {
  public:
    ~KwCommandArgumentsFunction() override;
    uint32_t parse(KwScriptTokenizer& sp, bool the_flag) override;
    void eval(KwExecContext& ctxt, KwExecValue& r_value) override;

  private:
    KwExpression* index_ = nullptr;
};

// "uuid()", "uuid(kind)" or "uuid(kind, namespace, name)": random, or named with MD5 or SHA-1.
class KwUuidFunction : public KwExpression {
  public:
    ~KwUuidFunction() override;
    uint32_t parse(KwScriptTokenizer& sp, bool the_flag) override;
    void eval(KwExecContext& ctxt, KwExecValue& r_value) override;

  private:
    KwExpression* kind_ = nullptr;
    KwExpression* name_space_ = nullptr;
    KwExpression* name_ = nullptr;
};
