// The functions of one or two parameters: the members' rows, their parse and their evaluation.
#include "syntax/two-param-functions.h"

#include "base/exec-errors.h"
#include "base/script-error-globals.h"
#include "exec/exec-arrays.h"
#include "exec/exec-math.h"
#include "exec/exec-strings.h"
#include "script/parse-errors.h"
#include "script/script-tokenizer.h"
#include "syntax/builtin-function-forms.h"
#include "syntax/syntax-factories.h"
#include "syntax/text-encoding-functions.h"

namespace {

// Each routine named in a row makes its own instance, which gives it the one signature that the
// row's call pointer needs. The row's two error codes go along, one beside each argument, so the
// shared caller can tell which argument failed.
template <auto Routine>
void Call(KwExecContext& ctxt, KwExpression* first, KwExpression* second,
          const KwTwoParamMember& member, KwExecValue& r_value) {
    KwCallWithArguments(Routine, ctxt, first, member.first_error, second, member.second_error,
                        r_value);
}

// A member whose evaluation is a function of its own.
template <void (*Evaluation)(KwExecContext&, KwExpression*, KwExpression*, KwExecValue&)>
void CallOwn(KwExecContext& ctxt, KwExpression* first, KwExpression* second,
             const KwTwoParamMember&, KwExecValue& r_value) {
    // The row is not handed on, so its two argument codes are not read; the rows that use this
    // call have 0 there.
    Evaluation(ctxt, first, second, r_value);
}

// Rounding: without places the whole-number routine, with them the routine to a precision.
template <auto ToWhole, auto ToPrecision>
void CallRound(KwExecContext& ctxt, KwExpression* number, KwExpression* places,
               const KwTwoParamMember& member, KwExecValue& r_value) {
    // The second argument is null when the script gave only one. "round(2.567)" thus goes to the
    // whole-number routine, and "round(2.567, 2)" to the one that takes a precision, with both
    // arguments evaluated.
    if (places != nullptr) {
        Call<ToPrecision>(ctxt, number, places, member, r_value);
        return;
    }
    // With a single argument only the first error code can be needed.
    KwCallWithArgument(ToWhole, ctxt, number, member.first_error, r_value);
}

// Round and statRound list the code that random lists for a range it cannot take.
constexpr uint16_t kRoundParam = kKwExecErrorRandomRange;

// Sorted by id.
constexpr KwTwoParamMember kMembers[] = {
    {5, kKwParseErrorAnnuityParams, false, false, kKwExecErrorAnnuityRate,
     kKwExecErrorAnnuityPeriods, Call<KwMathEvalAnnuity>},
    {9, kKwParseErrorAtan2Params, false, false, kKwExecErrorAtan2Y, kKwExecErrorAtan2X,
     Call<KwMathEvalAtan2>},
    {44, kKwParseErrorCompoundParams, false, false, kKwExecErrorCompoundParams,
     kKwExecErrorCompoundParams, Call<KwMathEvalCompound>},
    {120, kKwParseErrorMatrixMultiplyParams, true, false, kKwExecErrorMatrixMultiplyParams,
     kKwExecErrorMatrixMultiplyParams, Call<KwArraysEvalMatrixMultiply>},
    {180, kKwParseErrorRoundParams, false, true, kRoundParam, kRoundParam,
     CallRound<KwMathEvalRound, KwMathEvalRoundToPrecision>},
    {214, kKwParseErrorRoundParams, false, true, kRoundParam, kRoundParam,
     CallRound<KwMathEvalStatRound, KwMathEvalStatRoundToPrecision>},
    {233, kKwParseErrorTextDecodeParams, true, true, 0, 0, CallOwn<KwTextDecodeCall>},
    {234, kKwParseErrorTextEncodeParams, true, true, 0, 0, CallOwn<KwTextEncodeCall>},
    {246, kKwParseErrorUniCodeParams, true, true, 0, 0, CallOwn<KwUniDecodeCall>},
    {247, kKwParseErrorUniCodeParams, true, true, 0, 0, CallOwn<KwUniEncodeCall>},
    {271, kKwParseErrorNormalizeTextParams, true, false, kKwExecErrorNormalizeTextText,
     kKwExecErrorUnknownNormalForm, Call<KwStringsEvalNormalizeText>},
    {272, kKwParseErrorCodepointPropertyParams, true, false, kKwExecErrorNotOneCodepoint,
     kKwExecErrorUnknownProperty, Call<KwStringsEvalCodepointProperty>},
    {273, kKwParseErrorVectorDotProductParams, true, false, kKwExecErrorDotProductLeft,
     kKwExecErrorDotProductRight, Call<KwArraysEvalVectorDotProduct>},
};

} // namespace

KwTwoParamFunction::~KwTwoParamFunction() {
    delete first_;
    delete second_;
}

KwExpression* KwTwoParamFunction::create(uint32_t id) {
    // The node keeps a reference to its row and not a copy, so the rows must outlive every node;
    // the table has static lifetime and does.
    return KwSyntaxMakeMember<KwTwoParamFunction>(kMembers, id);
}

uint32_t KwTwoParamFunction::parse(KwScriptTokenizer& sp, bool the_flag) {
    initPosition(sp);
    // Only rows with an optional second parameter take the form with "the", so the flag is passed
    // to that parse alone. When one parameter is given, second_ stays null, and the routine's call
    // must be ready for that, as the rounding call is.
    KwParseStatus status = member_.second_optional
                               ? parseOneOrTwoParams(sp, first_, second_, the_flag)
                               : parseTwoParams(sp, first_, second_);
    if (status == kKwParseOk)
        return kKwParseOk;
    // The member's own code is listed after a failed list. For atan2 it points at the keyword,
    // whose position initPosition stored; for matrixMultiply, with at_token set, it points to
    // where the tokenizer now stands.
    if (member_.at_token)
        Kwparsingerrors.addAtTokenizer(member_.parse_error, sp);
    else
        Kwparsingerrors.addAt(member_.parse_error, line, column);
    return kKwParseError;
}

void KwTwoParamFunction::eval(KwExecContext& ctxt, KwExecValue& r_value) {
    // The row is passed to its own call so that the shared templates find the error codes of this
    // member; the class itself needs no switch over ids.
    member_.call(ctxt, first_, second_, member_, r_value);
}
