// The functions of patterns: their parse, and the calls of the Strings module.
#include "syntax/pattern-functions.h"

#include "base/exec-errors.h"
#include "exec/exec-context.h"
#include "exec/exec-strings.h"
#include "script/container.h"
#include "script/parameter.h"
#include "script/parse-errors.h"
#include "script/parse-steps.h"
#include "syntax/builtin-function-forms.h"

#include <memory>
#include <new>

namespace {

// Evaluates script functions on text by turning their parameters into strings or values, calling a
// KwStringsEval routine and handing out its answer. Matching and formatting take their parameters
// from the list kept by the base class, while replacing text parses three expressions of its own.
// The operand strings are released before eval returns, also when a later operand fails.
constexpr uint32_t kMatchChunkId = 118;

// Each variable parameter from first on receives its slot, in order; a parameter that is no
// variable or element stops with the code.
bool StoreSlots(KwExecContext& ctxt, KwParameter* first, KwStringRef* slots) {
    uint32_t i = 0;
    for (KwParameter* param = first; param != nullptr; param = param->getNext(), i++) {
        KwContainer* container = nullptr;
        if (!param->evalContainer(ctxt, container)) {
            ctxt.throwError(kKwExecErrorMatchVariable);
            return false;
        }
        bool stored = container->set(ctxt, slots[i]);
        // The container is freed before the outcome is tested, so a failed store frees it too.
        // Variables stored before the failure keep their new text.
        KwContainerFree(container);
        if (!stored)
            return false;
    }
    return true;
}

} // namespace

KwMatchFunction::KwMatchFunction(uint32_t id) : chunk_(id == kMatchChunkId) {}

uint32_t KwMatchFunction::parse(KwScriptTokenizer& sp, bool) {
    // Two is the minimum because eval reads the second parameter through getNext without a null
    // check. With exactly two, the pattern is tested and no variable is stored.
    return parseList(sp, 2, true, kKwParseErrorMatchParams);
}

void KwMatchFunction::eval(KwExecContext& ctxt, KwExecValue& r_value) {
    KwParameter* pattern_param = params_->getNext();
    KwStringRef text = nullptr, pattern = nullptr;
    if (!evalParamString(ctxt, params_, kKwExecErrorMatchText, text))
        return;
    if (!evalParamString(ctxt, pattern_param, kKwExecErrorBadPattern, pattern)) {
        KwValueRelease(text);
        return;
    }
    KwParameter* variables = pattern_param->getNext();
    uint32_t count = KwParameter::count(variables);
    // The empty parentheses set the slots to null, which is how a slot the routine did not fill is
    // told apart below.
    std::unique_ptr<KwStringRef[]> slots(new (std::nothrow) KwStringRef[count + 1]());
    bool matched = false;
    if (slots == nullptr)
        ctxt.setStatus(kKwExecStatusError);
    else if (chunk_)
        KwStringsEvalMatchChunk(ctxt, text, pattern, slots.get(), count, matched);
    else
        KwStringsEvalMatchText(ctxt, text, pattern, slots.get(), count, matched);
    KwValueRelease(pattern);
    KwValueRelease(text);
    if (slots == nullptr || ctxt.hasError())
        return;
    // A failed match touches no variable.
    bool stored = !matched || StoreSlots(ctxt, variables, slots.get());
    for (uint32_t i = 0; i < count; i++)
        if (slots[i] != nullptr)
            KwValueRelease(slots[i]);
    // A pattern that did not match counts as stored, so the function answers false. A failed store
    // hands out nothing.
    if (stored)
        KwHandOut(ctxt, matched, r_value);
}

KwReplaceTextFunction::~KwReplaceTextFunction() {
    delete text_;
    delete pattern_;
    delete replacement_;
}

uint32_t KwReplaceTextFunction::parse(KwScriptTokenizer& sp, bool) {
    initPosition(sp);
    // The shared step also accepts two parameters, so a null replacement_ is refused here. That
    // lets eval use the three expressions without testing them.
    if (parseTwoOrThreeParams(sp, text_, pattern_, replacement_) != kKwParseOk ||
        replacement_ == nullptr)
        return KwParseFail(sp, kKwParseErrorReplaceTextParams);
    return kKwParseOk;
}

void KwReplaceTextFunction::eval(KwExecContext& ctxt, KwExecValue& r_value) {
    KwStringRef text, pattern, replacement, result = nullptr;
    if (!ctxt.evalExprAsString(text_, kKwExecErrorReplaceTextString, text))
        return;
    if (ctxt.evalExprAsString(pattern_, kKwExecErrorReplaceBadPattern, pattern)) {
        // Each string is released at the level that obtained it: when the replacement does not
        // evaluate, the pattern and the text are still released.
        if (ctxt.evalExprAsString(replacement_, kKwExecErrorReplaceTextString, replacement)) {
            KwStringsEvalReplaceText(ctxt, text, pattern, replacement, result);
            KwValueRelease(replacement);
            KwHandOutAnswer(ctxt, result, r_value);
        }
        KwValueRelease(pattern);
    }
    KwValueRelease(text);
}

uint32_t KwFormatFunction::parse(KwScriptTokenizer& sp, bool) {
    return parseList(sp, 1, true, kKwParseErrorFormatParams);
}

void KwFormatFunction::eval(KwExecContext& ctxt, KwExecValue& r_value) {
    KwStringRef format;
    if (!evalParamString(ctxt, params_, kKwExecErrorFormat, format))
        return;
    std::unique_ptr<KwValueRef[]> values;
    uint32_t count;
    if (evalParamValues(ctxt, params_->getNext(), kKwExecErrorFormat, values, count)) {
        KwStringRef result = nullptr;
        KwStringsEvalFormat(ctxt, format, values.get(), count, result);
        KwHandOutAnswer(ctxt, result, r_value);
    }
    // Runs after a failure as well. The count then covers just the values that were evaluated, and
    // is 0 when there is no array.
    releaseValues(values.get(), count);
    KwValueRelease(format);
}
