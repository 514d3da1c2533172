// The font functions: their parameter forms, and calls of the Text module.
#include "syntax/font-functions.h"

#include "base/exec-errors.h"
#include "exec/exec-context.h"
#include "exec/exec-value.h"
#include "script/parse-errors.h"
#include "script/parse-steps.h"
#include "script/script-char-classes.h"
#include "syntax/chunk.h"
#include "text/exec-text.h"

namespace {

// In KwFontFaceFunction id 74 selects fontLanguage, and whatever other id it was built with takes
// the fontSizes path. Id 270 sets unicode_ in KwMeasureTextFunction.
constexpr uint32_t kFontLanguageId = 74, kMeasureUnicodeTextId = 270;

// A string result of a routine goes into the value unless the routine failed.
void GiveString(KwExecContext& ctxt, KwStringRef result, KwExecValue& r_value) {
    // The caller's reference to result is used up on both branches: released after an error,
    // otherwise handed to the value. A caller must not release result after this call.
    if (ctxt.hasError())
        KwValueRelease(result);
    else
        KwExecValueSetValueRef(r_value, result);
}

bool SkipRightParen(KwScriptTokenizer& sp) {
    return sp.skipToken(kKwKeywordSubTableFactor, kKwTokenTypeRightParen, 0) == kKwParseOk;
}

// Consumes the token only when it is a comma. Otherwise the token is put back, so the caller can
// test for something else or report the error at that place.
bool SkipComma(KwScriptTokenizer& sp) {
    uint32_t type;
    if (sp.next(type) == kKwParseOk && type == kKwCharClassComma)
        return true;
    sp.backup();
    return false;
}

} // namespace

KwFontNamesFunction::~KwFontNamesFunction() {
    delete type_;
}

uint32_t KwFontNamesFunction::parse(KwScriptTokenizer& sp, bool the_flag) {
    initPosition(sp);
    // The "the" form reads no parameter list, so type_ stays null and eval falls back to the empty
    // string.
    if (the_flag)
        return kKwParseOk;
    if (parseOptionalParam(sp, type_, false) != kKwParseOk)
        return KwParseFail(sp, kKwParseErrorFontNames);
    return kKwParseOk;
}

void KwFontNamesFunction::eval(KwExecContext& ctxt, KwExecValue& r_value) {
    KwStringRef type, names = nullptr;
    if (!ctxt.evalOptionalExprAsStringWithDefault(type_, kKwEmptyString, kKwExecErrorFontNamesType,
                                                  type))
        return;
    KwTextEvalFontNames(ctxt, type, names);
    KwValueRelease(type);
    GiveString(ctxt, names, r_value);
}

KwFontStylesFunction::~KwFontStylesFunction() {
    delete name_;
    delete size_;
}

uint32_t KwFontStylesFunction::parse(KwScriptTokenizer& sp, bool) {
    initPosition(sp);
    if (parseTwoParams(sp, name_, size_) != kKwParseOk)
        return KwParseFail(sp, kKwParseErrorFontStyles);
    return kKwParseOk;
}

void KwFontStylesFunction::eval(KwExecContext& ctxt, KwExecValue& r_value) {
    KwStringRef name, styles = nullptr;
    uint32_t size;
    if (!ctxt.evalExprAsString(name_, kKwExecErrorFontStylesName, name))
        return;
    // A bad size does not return early, because name is already held and must be released. In that
    // case styles is still null and GiveString sees the error, so r_value is left as it was.
    if (ctxt.evalExprAsStrictUInt(size_, kKwExecErrorFontStylesSize, size))
        KwTextEvalFontStyles(ctxt, name, size, styles);
    KwValueRelease(name);
    GiveString(ctxt, styles, r_value);
}

KwFontFaceFunction::~KwFontFaceFunction() {
    delete name_;
}

uint32_t KwFontFaceFunction::parse(KwScriptTokenizer& sp, bool the_flag) {
    initPosition(sp);
    if (parseOneParam(sp, name_, the_flag) != kKwParseOk)
        return KwParseFail(sp, id_ == kFontLanguageId ? kKwParseErrorFontNames
                                                      : kKwParseErrorFontSizes);
    return kKwParseOk;
}

void KwFontFaceFunction::eval(KwExecContext& ctxt, KwExecValue& r_value) {
    KwStringRef name;
    if (!ctxt.evalExprAsString(name_, kKwExecErrorFontName, name))
        return;
    // The two functions share the name parameter but not the result type: fontLanguage yields a
    // name reference, which GiveString does not take, so its error test is written out here.
    if (id_ == kFontLanguageId) {
        KwNameRef language = nullptr;
        KwTextEvalFontLanguage(ctxt, name, language);
        if (!ctxt.hasError())
            KwExecValueSetValueRef(r_value, language);
    } else {
        KwStringRef sizes = nullptr;
        KwTextEvalFontSizes(ctxt, name, sizes);
        GiveString(ctxt, sizes, r_value);
    }
    KwValueRelease(name);
}

KwMeasureTextFunction::KwMeasureTextFunction(uint32_t id) : unicode_(id == kMeasureUnicodeTextId) {}

KwMeasureTextFunction::~KwMeasureTextFunction() {
    delete text_;
    delete object_;
    delete mode_;
}

uint32_t KwMeasureTextFunction::parse(KwScriptTokenizer& sp, bool) {
    initPosition(sp);
    if (sp.skipToken(kKwKeywordSubTableFactor, kKwTokenTypeLeftParen, 0) != kKwParseOk)
        return KwParseFail(sp, kKwParseErrorNoLeftParen);
    // The clause parser is given the error code to use, so a failure is passed on without a second
    // KwParseFail.
    if (KwParseClauseExpression(sp, true, false, kKwParseErrorMeasureTextText, text_) !=
        kKwParseOk)
        return kKwParseError;
    if (!SkipComma(sp))
        return KwParseFail(sp, kKwParseErrorMeasureTextObject);
    // The chunk is stored in object_ before it is parsed, so the destructor frees it even when the
    // parse fails halfway.
    object_ = new (std::nothrow) KwChunk(false);
    if (object_ == nullptr || object_->parse(sp, false) != kKwParseOk)
        return KwParseFail(sp, kKwParseErrorMeasureTextObject);
    // With two parameters, as in measureText(t, field 1), parsing ends here and mode_ stays null,
    // which eval treats as no mode.
    if (SkipRightParen(sp))
        return kKwParseOk;
    if (!SkipComma(sp))
        return KwParseFail(sp, kKwParseErrorNoRightParen);
    if (KwParseClauseExpression(sp, true, false, kKwParseErrorMeasureTextMode, mode_) !=
        kKwParseOk)
        return kKwParseError;
    if (SkipRightParen(sp))
        return kKwParseOk;
    // A comma after the mode ends the list as ")" does; a ")" just after it belongs to the list.
    if (!SkipComma(sp))
        return KwParseFail(sp, kKwParseErrorNoRightParen);
    // The outcome is ignored on purpose, as the parse has succeeded either way. In "(t, field 1,
    // m,)" this takes the ")"; in "(t, field 1, m, x" the x stays unread for the caller.
    SkipRightParen(sp);
    return kKwParseOk;
}

void KwMeasureTextFunction::eval(KwExecContext& ctxt, KwExecValue& r_value) {
    KwObjectAndPart found;
    // The object is resolved before the text and the mode, while no string is held yet, so the
    // error exit below has nothing to release.
    object_->evalObjectReference(ctxt, found, true);
    if (found.object == nullptr) {
        ctxt.throwError(kKwExecErrorMeasureTextObject);
        return;
    }
    KwStringRef text, mode = nullptr, result = nullptr;
    if (!ctxt.evalExprAsString(text_, kKwExecErrorMeasureText, text))
        return;
    // When the mode fails to evaluate, the measuring is skipped but the releases below still run,
    // and GiveString then leaves r_value alone.
    if (ctxt.evalOptionalExprAsString(mode_, kKwExecErrorMeasureText, mode))
        KwTextEvalMeasureText(ctxt, found.object, text, mode, unicode_, result);
    KwValueRelease(mode);
    KwValueRelease(text);
    GiveString(ctxt, result, r_value);
}
