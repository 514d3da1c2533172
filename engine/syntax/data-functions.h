// The functions of data and arrays: binaryEncode and binaryDecode, baseConvert, arrayEncode and
// keys.
#pragma once

#include "syntax/param-list-function.h"

// "binaryEncode(format, value...)".
class KwBinaryEncodeFunction : public KwParamListFunction {
  public:
    uint32_t parse(KwScriptTokenizer& sp, bool the_flag) override;
    void eval(KwExecContext& ctxt, KwExecValue& r_value) override;
};

// "binaryDecode(format, data, var...)": the number of variables it set.
class KwBinaryDecodeFunction : public KwParamListFunction {
  public:
    uint32_t parse(KwScriptTokenizer& sp, bool the_flag) override;
    void eval(KwExecContext& ctxt, KwExecValue& r_value) override;
};

// "baseConvert(value, source base, destination base)".
class KwBaseConvertFunction : public KwExpression {
  public:
    ~KwBaseConvertFunction() override;
    uint32_t parse(KwScriptTokenizer& sp, bool the_flag) override;
    void eval(KwExecContext& ctxt, KwExecValue& r_value) override;

  private:
    KwExpression* value_ = nullptr;
    KwExpression* source_ = nullptr;
    KwExpression* destination_ = nullptr;
};

// "arrayEncode(array [, version])" or "the arrayEncode of array".
class KwArrayEncodeFunction : public KwExpression {
  public:
    ~KwArrayEncodeFunction() override;
    uint32_t parse(KwScriptTokenizer& sp, bool the_flag) override;
    void eval(KwExecContext& ctxt, KwExecValue& r_value) override;

  private:
    KwExpression* array_ = nullptr;
    KwExpression* version_ = nullptr;
};

// "keys(array)" or "the keys of array"; something that is no array has no keys.
class KwKeysFunction : public KwExpression {
  public:
    ~KwKeysFunction() override;
    uint32_t parse(KwScriptTokenizer& sp, bool the_flag) override;
    void eval(KwExecContext& ctxt, KwExecValue& r_value) override;

  private:
    KwExpression* array_ = nullptr;
    uint32_t pasteboard_ = 0; // the board property of "the keys of the clipboardData"
};
