// The base of the functions whose parameters are a list of any length: a pattern or format and
// then values or variables (matchText, format, binaryEncode, binaryDecode).
#pragma once

#include "script/expression.h"

#include <cstdint>
#include <memory>

class KwParameter;

class KwParamListFunction : public KwExpression {
  public:
    ~KwParamListFunction() override;

  protected:
    // The list, which needs at least minimum parameters; otherwise the code is listed at the
    // keyword. With backslashes set, a backslash in a quoted literal of the list keeps the
    // character after it (a pattern's \").
    uint32_t parseList(KwScriptTokenizer& sp, uint32_t minimum, bool backslashes,
                       uint16_t error);

    // The parameter evaluated as a value (a missing expression, as in "f(a,)", is empty); the
    // code is listed when it does not evaluate.
    static bool evalParamValue(KwExecContext& ctxt, KwParameter* param, uint16_t error,
                               KwValueRef& r_value);
    // The parameter's value as a string (the caller releases it); the code is listed when it
    // does not evaluate or convert.
    static bool evalParamString(KwExecContext& ctxt, KwParameter* param, uint16_t error,
                                KwStringRef& r_string);

    // The values of the parameters from first on: count of them in r_values (all released by
    // the caller), false with the code listed when one does not evaluate, or with nothing listed
    // when memory runs out.
    static bool evalParamValues(KwExecContext& ctxt, KwParameter* first, uint16_t error,
                                std::unique_ptr<KwValueRef[]>& r_values, uint32_t& r_count);
    static void releaseValues(KwValueRef* values, uint32_t count);

    KwParameter* params_ = nullptr;
};
