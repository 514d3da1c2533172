// The functions of text encodings and Unicode: the members' rows, their parse and evaluation.
#include "syntax/text-encoding-functions.h"

#include "base/exec-errors.h"
#include "exec/exec-context.h"
#include "exec/exec-filters.h"
#include "exec/exec-strings.h"
#include "script/parse-errors.h"
#include "script/parse-steps.h"
#include "syntax/builtin-function-forms.h"
#include "syntax/syntax-factories.h"

namespace {

// The encoding named by the second parameter, "native" without one.
bool EvalEncoding(KwExecContext& ctxt, KwExpression* expr, uint16_t error,
                  KwStringRef& r_encoding) {
    return ctxt.evalOptionalExprAsStringWithDefault(expr, KwSTR("native"), error, r_encoding);
}

void TextDecode(KwExecContext& ctxt, KwExpression* data_expr, KwExpression* encoding_expr,
                KwExecValue& r_value) {
    KwExecValue data;
    KwExpression::evalTyped(data_expr, ctxt, kKwExecTypeDataRef, data);
    if (data.type != kKwExecTypeDataRef) {
        ctxt.throwError(kKwExecErrorTextDecodeData);
        return;
    }
    KwStringRef encoding;
    if (EvalEncoding(ctxt, encoding_expr, kKwExecErrorDecodeUnknownEncoding, encoding)) {
        KwStringRef text = nullptr;
        KwStringsEvalTextDecode(ctxt, encoding, data.payload.dataRef, text);
        KwValueRelease(encoding);
        KwHandOutAnswer(ctxt, text, r_value);
    }
    KwValueRelease(data.payload.dataRef);
}

void TextEncode(KwExecContext& ctxt, KwExpression* text_expr, KwExpression* encoding_expr,
                KwExecValue& r_value) {
    KwStringRef text, encoding;
    if (!ctxt.evalExprAsString(text_expr, kKwExecErrorTextEncodeText, text))
        return;
    if (EvalEncoding(ctxt, encoding_expr, kKwExecErrorEncodeUnknownEncoding, encoding)) {
        KwDataRef data = nullptr;
        KwStringsEvalTextEncode(ctxt, encoding, text, data);
        KwValueRelease(encoding);
        KwHandOutAnswer(ctxt, data, r_value);
    }
    KwValueRelease(text);
}

// The language of uniEncode and uniDecode, evaluated first; the empty name without one.
bool EvalLanguage(KwExecContext& ctxt, KwExpression* expr, uint16_t error, KwNameRef& r_language) {
    return ctxt.evalOptionalExprAsNameWithDefault(expr, kKwEmptyName, error, r_language);
}

void UniDecode(KwExecContext& ctxt, KwExpression* data_expr, KwExpression* language_expr,
               KwExecValue& r_value) {
    KwNameRef language;
    if (!EvalLanguage(ctxt, language_expr, kKwExecErrorUniDecodeLanguage, language))
        return;
    KwDataRef data;
    if (ctxt.evalExprAsData(data_expr, kKwExecErrorUniDecodeData, data)) {
        if (KwNameIsEmpty(language)) {
            KwStringRef text = nullptr;
            KwFiltersEvalUniDecode(ctxt, data, text);
            KwHandOutAnswer(ctxt, text, r_value);
        } else {
            KwDataRef bytes = nullptr;
            KwFiltersEvalUniDecodeToLanguage(ctxt, data, language, bytes);
            KwHandOutAnswer(ctxt, bytes, r_value);
        }
        KwValueRelease(data);
    }
    KwValueRelease(language);
}

void UniEncode(KwExecContext& ctxt, KwExpression* value_expr, KwExpression* language_expr,
               KwExecValue& r_value) {
    KwNameRef language;
    if (!EvalLanguage(ctxt, language_expr, kKwExecErrorUniEncodeLanguage, language))
        return;
    KwValueRef value;
    if (ctxt.evalExprAsValue(value_expr, kKwExecErrorUniEncodeValue, value)) {
        KwDataRef utf16 = nullptr;
        if (KwNameIsEmpty(language)) {
            KwStringRef text = nullptr;
            if (ctxt.convertToString(value, text)) {
                KwFiltersEvalUniEncode(ctxt, text, utf16);
                KwValueRelease(text);
            } else {
                ctxt.throwError(kKwExecErrorUniEncodeValue);
            }
        } else {
            KwDataRef bytes = nullptr;
            if (ctxt.convertToData(value, bytes)) {
                KwFiltersEvalUniEncodeFromLanguage(ctxt, bytes, language, utf16);
                KwValueRelease(bytes);
            } else {
                ctxt.throwError(kKwExecErrorUniEncodeValue);
            }
        }
        KwValueRelease(value);
        KwHandOutAnswer(ctxt, utf16, r_value);
    }
    KwValueRelease(language);
}

template <auto Routine, uint16_t FirstError, uint16_t SecondError>
void Call(KwExecContext& ctxt, KwExpression* first, KwExpression* second, KwExecValue& r_value) {
    KwCallWithArguments(Routine, ctxt, first, FirstError, second, SecondError, r_value);
}

// Sorted by id.
constexpr KwTextEncodingMember kMembers[] = {
    {233, kKwParseErrorTextDecodeParams, true, TextDecode},
    {234, kKwParseErrorTextEncodeParams, true, TextEncode},
    {246, kKwParseErrorUniCodeParams, true, UniDecode},
    {247, kKwParseErrorUniCodeParams, true, UniEncode},
    {271, kKwParseErrorNormalizeTextParams, false,
     Call<KwStringsEvalNormalizeText, kKwExecErrorNormalizeTextText,
          kKwExecErrorUnknownNormalForm>},
    {272, kKwParseErrorCodepointPropertyParams, false,
     Call<KwStringsEvalCodepointProperty, kKwExecErrorNotOneCodepoint,
          kKwExecErrorUnknownProperty>},
};

} // namespace

KwTextEncodingFunction::~KwTextEncodingFunction() {
    delete first_;
    delete second_;
}

KwExpression* KwTextEncodingFunction::create(uint32_t id) {
    return KwSyntaxMakeMember<KwTextEncodingFunction>(kMembers, id);
}

uint32_t KwTextEncodingFunction::parse(KwScriptTokenizer& sp, bool the_flag) {
    initPosition(sp);
    KwParseStatus status = member_.second_optional
                               ? parseOneOrTwoParams(sp, first_, second_, the_flag)
                               : parseTwoParams(sp, first_, second_);
    if (status != kKwParseOk)
        return KwParseFail(sp, member_.parse_error);
    return kKwParseOk;
}

void KwTextEncodingFunction::eval(KwExecContext& ctxt, KwExecValue& r_value) {
    member_.call(ctxt, first_, second_, r_value);
}
