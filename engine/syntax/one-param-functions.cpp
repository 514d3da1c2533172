// The built-in functions of one parameter: the members' rows, their parse and their evaluation.
#include "syntax/one-param-functions.h"

#include "base/exec-errors.h"
#include "base/script-error-globals.h"
#include "exec/exec-arrays.h"
#include "exec/exec-filters.h"
#include "objects/exec-legacy.h"
#include "exec/exec-math.h"
#include "exec/exec-registry.h"
#include "exec/exec-security.h"
#include "exec/exec-strings.h"
#include "objects/exec-engine-queries.h"
#include "objects/exec-interface-queries.h"
#include "script/exec-strings-merge.h"
#include "script/parse-errors.h"
#include "script/script-tokenizer.h"
#include "stacks/exec-interface-stack-queries.h"
#include "syntax/builtin-function-forms.h"
#include "syntax/syntax-factories.h"

#include <new>

namespace {

template <auto Routine>
void Call(KwExecContext& ctxt, KwExpression* param, uint16_t error, KwExecValue& r_value) {
    KwCallWithArgument(Routine, ctxt, param, error, r_value);
}

// A digest reads a native text's own bytes, which are its data, where they stand: copying a
// large text into data first would cost more than the digest itself.
template <void (*Digest)(KwExecContext&, const void*, size_t, KwDataRef&)>
void CallDigest(KwExecContext& ctxt, KwExpression* param, uint16_t error, KwExecValue& r_value) {
    KwValueRef value;
    if (!ctxt.evalExprAsValue(param, error, value))
        return;
    KwDataRef answer = nullptr;
    uindex_t length;
    const char_t* chars = nullptr;
    if (KwValueGetTypeCode(value) == kKwValueTypeCodeString &&
        KwStringIsNative(static_cast<KwStringRef>(value)))
        chars = KwStringGetNativeCharPtrAndLength(static_cast<KwStringRef>(value), length);
    if (chars != nullptr) {
        Digest(ctxt, chars, length, answer);
    } else {
        KwDataRef data;
        if (!ctxt.convertToData(value, data)) {
            KwValueRelease(value);
            ctxt.throwError(error);
            return;
        }
        Digest(ctxt, KwDataGetBytePtr(data), KwDataGetLength(data), answer);
        KwValueRelease(data);
    }
    KwValueRelease(value);
    KwHandOutAnswer(ctxt, answer, r_value);
}

// Sorted by id. A function word of this family whose routine is not built has no row here (and
// its factory row no creator), so it still refuses to parse.
constexpr KwOneParamMember kMembers[] = {
    {1, kKwParseErrorAbsParam, kKwExecErrorAbsParam, Call<KwMathEvalAbs>},
    {2, kKwParseErrorAcosParam, kKwExecErrorAcosParam, Call<KwMathEvalAcos>},
    {7, kKwParseErrorAsinParam, kKwExecErrorAsinParam, Call<KwMathEvalAsin>},
    {8, kKwParseErrorAtanParam, kKwExecErrorAtanParam, Call<KwMathEvalAtan>},
    {13, kKwParseErrorBase64DecodeParam, kKwExecErrorBase64DecodeParam,
     Call<KwFiltersEvalBase64Decode>},
    {14, kKwParseErrorBase64EncodeParam, kKwExecErrorBase64EncodeParam,
     Call<KwFiltersEvalBase64Encode>},
    {15, kKwParseErrorBidiDirectionParam, kKwExecErrorBidiDirectionParam,
     Call<KwStringsEvalBidiDirection>},
    {22, kKwParseErrorByteToNumParam, kKwExecErrorByteToNumTooLong, Call<KwStringsEvalByteToNum>},
    {23, kKwParseErrorCeilParam, kKwExecErrorCeilParam, Call<KwMathEvalCeil>},
    {24, kKwParseErrorCharToNumParam, kKwExecErrorCharToNumParam, Call<KwStringsEvalCharToNum>},
    {45, kKwParseErrorCompressParam, kKwExecErrorCompressParam, Call<KwFiltersEvalCompress>},
    {49, kKwParseErrorCosParam, kKwExecErrorCosParam, Call<KwMathEvalCos>},
    {52, kKwParseErrorDecompressParam, kKwExecErrorDecompressParam, Call<KwFiltersEvalDecompress>},
    {62, kKwParseErrorKwEncryptParam, kKwExecErrorKwEncryptParam, Call<KwSecurityEvalEncrypt>},
    {65, kKwParseErrorExpParam, kKwExecErrorExpParam, Call<KwMathEvalExp>},
    {66, kKwParseErrorExp1Param, kKwExecErrorExp1Param, Call<KwMathEvalExp1>},
    {67, kKwParseErrorExp10Param, kKwExecErrorExp10Param, Call<KwMathEvalExp10>},
    {68, kKwParseErrorExp2Param, kKwExecErrorExp2Param, Call<KwMathEvalExp2>},
    {69, kKwParseErrorExtentsParam, kKwExecErrorExtentsParam, Call<KwArraysEvalExtents>},
    {71, kKwParseErrorFlushEventsParam, kKwExecErrorFlushEventsParam,
     Call<KwInterfaceEvalFlushEvents>},
    {72, kKwParseErrorFloorParam, kKwExecErrorFloorParam, Call<KwMathEvalFloor>},
    {89, kKwParseErrorGlobalLocParam, kKwExecErrorGlobalLocPoint,
     Call<KwInterfaceEvalGlobalLoc>},
    {92, kKwParseErrorHasMemoryParam, kKwExecErrorHasMemoryParam, Call<KwLegacyEvalHasMemory>},
    {100, kKwParseErrorIsNumberParam, kKwExecErrorIsNumberParam, Call<KwLegacyEvalIsNumber>},
    {101, kKwParseErrorIsoToMacParam, kKwExecErrorIsoToMacParam, Call<KwFiltersEvalIsoToMac>},
    {105, kKwParseErrorLengthParam, kKwExecErrorLengthParam, Call<KwStringsEvalLength>},
    {108, kKwParseErrorLnParam, kKwExecErrorLnParam, Call<KwMathEvalLn>},
    {109, kKwParseErrorLn1Param, kKwExecErrorLn1Param, Call<KwMathEvalLn1>},
    {110, kKwParseErrorLocalLocParam, kKwExecErrorLocalLocPoint,
     Call<KwInterfaceEvalLocalLoc>},
    {112, kKwParseErrorLog10Param, kKwExecErrorLog10Param, Call<KwMathEvalLog10>},
    {113, kKwParseErrorLog2Param, kKwExecErrorLog2Param, Call<KwMathEvalLog2>},
    {115, kKwParseErrorMacToIsoParam, kKwExecErrorMacToIsoParam, Call<KwFiltersEvalMacToIso>},
    {123, kKwParseErrorMd5DigestParam, kKwExecErrorMd5DigestParam, CallDigest<KwFiltersEvalMD5Digest>},
    {128, kKwParseErrorMergeParam, kKwExecErrorMergeParam, Call<KwStringsEvalMerge>},
    {147, kKwParseErrorCharToNumParam, kKwExecErrorCharToNumParam,
     Call<KwStringsEvalNativeCharToNum>},
    {148, kKwParseErrorNumToCharParam, kKwExecErrorNumToCharParam, Call<KwStringsEvalNumToChar>},
    {149, kKwParseErrorNumToCharParam, kKwExecErrorNumToCharParam,
     Call<KwStringsEvalNumToNativeChar>},
    {150, kKwParseErrorNumToCharParam, kKwExecErrorNumToCharParam,
     Call<KwStringsEvalNumToCodepoint>},
    {151, kKwParseErrorNumToByteParam, kKwExecErrorNumToByteParam, Call<KwStringsEvalNumToByte>},
    {162, kKwParseErrorParamParam, kKwExecErrorParamParam, Call<KwEngineEvalParam>},
    {175, kKwParseErrorRandomParam, kKwExecErrorRandomRange, Call<KwMathEvalRandom>},
    {206, kKwParseErrorSinParam, kKwExecErrorSinParam, Call<KwMathEvalSin>},
    {211, kKwParseErrorSqrtParam, kKwExecErrorSqrtParam, Call<KwMathEvalSqrt>},
    {218, kKwParseErrorTanParam, kKwExecErrorTanParam, Call<KwMathEvalTan>},
    {238, kKwParseErrorToLowerParam, kKwExecErrorToLowerParam, Call<KwStringsEvalToLower>},
    {239, kKwParseErrorToUpperParam, kKwExecErrorToUpperParam, Call<KwStringsEvalToUpper>},
    {242, kKwParseErrorTransposeParam, kKwExecErrorTransposeParam,
     Call<KwArraysEvalTransposeMatrix>},
    {244, kKwParseErrorTruncParam, kKwExecErrorTruncParam, Call<KwMathEvalTrunc>},
    {245, kKwParseErrorCharToNumParam, kKwExecErrorCharToNumParam,
     Call<KwStringsEvalCodepointToNum>},
    {248, kKwParseErrorUrlDecodeParam, kKwExecErrorUrlDecodeParam, Call<KwFiltersEvalUrlDecode>},
    {249, kKwParseErrorUrlEncodeParam, kKwExecErrorUrlEncodeParam, Call<KwFiltersEvalUrlEncode>},
    {259, kKwParseErrorRegistryParams, kKwExecErrorRegistryArgument,
     Call<KwFilesEvalDeleteRegistry>},
    {260, kKwParseErrorRegistryParams, kKwExecErrorRegistryArgument,
     Call<KwFilesEvalListRegistry>},
    {263, kKwParseErrorArrayDecodeParam, kKwExecErrorArrayDecodeParam,
     Call<KwArraysEvalArrayDecode>},
    {264, kKwParseErrorRandomBytesParam, kKwExecErrorRandomBytesParam,
     Call<KwSecurityEvalRandomBytes>},
    {265, kKwParseErrorSha1DigestParam, kKwExecErrorSha1DigestParam,
     CallDigest<KwFiltersEvalSHA1Digest>},
};

} // namespace

KwOneParamFunction::~KwOneParamFunction() {
    delete param_;
}

KwExpression* KwOneParamFunction::create(uint32_t id) {
    return KwSyntaxMakeMember<KwOneParamFunction>(kMembers, id);
}

uint32_t KwOneParamFunction::parse(KwScriptTokenizer& sp, bool the_flag) {
    initPosition(sp);
    if (parseOneParam(sp, param_, the_flag) == kKwParseOk)
        return kKwParseOk;
    Kwparsingerrors.addAtTokenizer(member_.parse_error, sp);
    return kKwParseError;
}

void KwOneParamFunction::eval(KwExecContext& ctxt, KwExecValue& r_value) {
    member_.call(ctxt, param_, member_.eval_error, r_value);
}
