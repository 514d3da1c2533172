// The evaluations of the text encoding functions whose parameters are evaluated in an order of
// their own or with a default.
#include "syntax/text-encoding-functions.h"

#include "base/exec-errors.h"
#include "exec/exec-context.h"
#include "exec/exec-filters.h"
#include "exec/exec-strings.h"
#include "syntax/builtin-function-forms.h"

namespace {

// The encoding named by the second parameter, "native" without one.
bool EvalEncoding(KwExecContext& ctxt, KwExpression* expr, uint16_t error,
                  KwStringRef& r_encoding) {
    // A null expression takes the default. On success the caller holds a reference in r_encoding
    // and must release it; on false there is nothing to release.
    return ctxt.evalOptionalExprAsStringWithDefault(expr, KwSTR("native"), error, r_encoding);
}

} // namespace

void KwTextDecodeCall(KwExecContext& ctxt, KwExpression* data_expr, KwExpression* encoding_expr,
                      KwExecValue& r_value) {
    KwExecValue data;
    KwExpression::evalTyped(data_expr, ctxt, kKwExecTypeDataRef, data);
    // evalTyped returns no verdict here, so the type tag is what shows success. The payload may be
    // read as data, and must later be released, only once the tag matches.
    if (data.type != kKwExecTypeDataRef) {
        ctxt.throwError(kKwExecErrorTextDecodeData);
        return;
    }
    KwStringRef encoding;
    // The encoding is evaluated after the data. If it fails, nothing is handed out, but control
    // still reaches the release of the data below.
    if (EvalEncoding(ctxt, encoding_expr, kKwExecErrorDecodeUnknownEncoding, encoding)) {
        KwStringRef text = nullptr;
        KwStringsEvalTextDecode(ctxt, encoding, data.payload.dataRef, text);
        KwValueRelease(encoding);
        KwHandOutAnswer(ctxt, text, r_value);
    }
    KwValueRelease(data.payload.dataRef);
}

void KwTextEncodeCall(KwExecContext& ctxt, KwExpression* text_expr, KwExpression* encoding_expr,
                      KwExecValue& r_value) {
    // Neither string is initialised, so each may be used or released only after its own evaluation
    // has succeeded; the nesting below keeps to that.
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

namespace {

// The language of uniEncode and uniDecode, evaluated first; the empty name without one.
bool EvalLanguage(KwExecContext& ctxt, KwExpression* expr, uint16_t error, KwNameRef& r_language) {
    return ctxt.evalOptionalExprAsNameWithDefault(expr, kKwEmptyName, error, r_language);
}

} // namespace

void KwUniDecodeCall(KwExecContext& ctxt, KwExpression* data_expr, KwExpression* language_expr,
                     KwExecValue& r_value) {
    // The language comes first, the reverse of textDecode. When it fails, the data expression is
    // not evaluated at all, so neither its side effects nor its errors occur.
    KwNameRef language;
    if (!EvalLanguage(ctxt, language_expr, kKwExecErrorUniDecodeLanguage, language))
        return;
    KwDataRef data;
    if (ctxt.evalExprAsData(data_expr, kKwExecErrorUniDecodeData, data)) {
        // The empty name stands for a left-out language, and a parameter that evaluates to the
        // empty name takes the same path. The answer's type depends on this test: a string without
        // a language, data with one.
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

void KwUniEncodeCall(KwExecContext& ctxt, KwExpression* value_expr, KwExpression* language_expr,
                     KwExecValue& r_value) {
    KwNameRef language;
    if (!EvalLanguage(ctxt, language_expr, kKwExecErrorUniEncodeLanguage, language))
        return;
    // The value stays unconverted at first because the type needed depends on the language: text
    // without one, bytes in that language with one.
    KwValueRef value;
    if (ctxt.evalExprAsValue(value_expr, kKwExecErrorUniEncodeValue, value)) {
        KwDataRef utf16 = nullptr;
        if (KwNameIsEmpty(language)) {
            KwStringRef text = nullptr;
            if (ctxt.convertToString(value, text)) {
                KwFiltersEvalUniEncode(ctxt, text, utf16);
                KwValueRelease(text);
            } else {
                // A failed conversion raises the same error code as a failed evaluation and leaves
                // utf16 null.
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
        // Both branches meet here, converted or not, so the value is released once and utf16 is
        // handed out from one place.
        KwValueRelease(value);
        KwHandOutAnswer(ctxt, utf16, r_value);
    }
    // Reached whether or not the value could be evaluated, which balances the reference
    // EvalLanguage gave.
    KwValueRelease(language);
}
