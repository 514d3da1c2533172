// The base of the functions of a parameter list: its parse and the values of its parameters.
#include "syntax/param-list-function.h"

#include "base/script-error-globals.h"
#include "exec/exec-context.h"
#include "script/parameter.h"
#include "script/script-tokenizer.h"

#include <new>

// Parses a parameter list into params_, which the object owns, and turns its parameters into
// values for the eval methods of derived classes. parseList has to succeed first, since its
// minimum is what lets those methods use the leading parameters without null checks. Values and
// strings handed out here are released by the caller.
KwParamListFunction::~KwParamListFunction() {
    KwParameter::deleteList(params_);
}

uint32_t KwParamListFunction::parseList(KwScriptTokenizer& sp, uint32_t minimum,
                                        bool backslashes, uint16_t error) {
    initPosition(sp);
    sp.setBackslashMode(backslashes);
    KwParseStatus status = parseParamList(sp, params_);
    // The mode is turned off before the status is looked at, so a list that fails does not leave
    // the tokenizer keeping backslashes.
    sp.setBackslashMode(false);
    if (status == kKwParseOk && KwParameter::count(params_) >= minimum)
        return kKwParseOk;
    Kwparsingerrors.addAt(error, line, column);
    return kKwParseError;
}

bool KwParamListFunction::evalParamValue(KwExecContext& ctxt, KwParameter* param, uint16_t error,
                                         KwValueRef& r_value) {
    if (param->getExpression() == nullptr) {
        r_value = KwValueRetain(kKwEmptyString);
        return true;
    }
    return ctxt.evalExprAsValue(param->getExpression(), error, r_value);
}

bool KwParamListFunction::evalParamString(KwExecContext& ctxt, KwParameter* param, uint16_t error,
                                          KwStringRef& r_string) {
    KwValueRef value;
    if (!evalParamValue(ctxt, param, error, value))
        return false;
    bool converted = ctxt.convertToString(value, r_string);
    KwValueRelease(value);
    if (!converted)
        ctxt.throwError(error);
    return converted;
}

bool KwParamListFunction::evalParamValues(KwExecContext& ctxt, KwParameter* first,
                                          uint16_t error, std::unique_ptr<KwValueRef[]>& r_values,
                                          uint32_t& r_count) {
    r_count = 0;
    // One slot more than the parameters, so that an empty list (first is null, count 0) still gets
    // an array.
    r_values.reset(new (std::nothrow) KwValueRef[KwParameter::count(first) + 1]);
    if (r_values == nullptr) {
        ctxt.setStatus(kKwExecStatusError);
        return false;
    }
    for (KwParameter* param = first; param != nullptr; param = param->getNext()) {
        if (!evalParamValue(ctxt, param, error, r_values[r_count]))
            return false;
        // Counted only after success: if the third of three parameters fails, r_count is 2 and
        // releaseValues frees exactly the first two.
        r_count += 1;
    }
    return true;
}

void KwParamListFunction::releaseValues(KwValueRef* values, uint32_t count) {
    for (uint32_t i = 0; i < count; i++)
        KwValueRelease(values[i]);
}
