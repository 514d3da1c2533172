// The functions of patterns: matchText and matchChunk, replaceText, and format.
#pragma once

#include "syntax/param-list-function.h"

// "matchText(text, pattern, var...)" stores each group's text in its variable, and
// "matchChunk" the first and last positions of each group, two variables a group, but only
// when the pattern matches. Ids 118 (matchChunk) and 119 share the class.
class KwMatchFunction : public KwParamListFunction {
  public:
    explicit KwMatchFunction(uint32_t id);
    uint32_t parse(KwScriptTokenizer& sp, bool the_flag) override;
    void eval(KwExecContext& ctxt, KwExecValue& r_value) override;

  private:
    bool chunk_;
};

// "replaceText(text, pattern, replacement)".
class KwReplaceTextFunction : public KwExpression {
  public:
    ~KwReplaceTextFunction() override;
    uint32_t parse(KwScriptTokenizer& sp, bool the_flag) override;
    void eval(KwExecContext& ctxt, KwExecValue& r_value) override;

  private:
    KwExpression* text_ = nullptr;
    KwExpression* pattern_ = nullptr;
    KwExpression* replacement_ = nullptr;
};

// "format(format, value...)".
class KwFormatFunction : public KwParamListFunction {
  public:
    uint32_t parse(KwScriptTokenizer& sp, bool the_flag) override;
    void eval(KwExecContext& ctxt, KwExecValue& r_value) override;
};
