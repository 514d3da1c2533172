// Actual parameters: parsing one, holding a value or a bound container, and evaluating it.
#include "script/parameter.h"

#include "base/exec-errors.h"
#include "base/script-error-globals.h"
#include "exec/exec-context.h"
#include "script/container.h"
#include "script/expression.h"
#include "script/parse-errors.h"
#include "script/script-tokenizer.h"
#include "script/variable-ref.h"

// The destructor leaves next alone, so deleting one parameter does not free those after it;
// deleteList walks the chain for that.
KwParameter::~KwParameter() {
    delete expression;
    dropContainer();
    releaseValue();
}

KwParseStatus KwParameter::parse(KwScriptTokenizer& sp) {
    // The position is read before parseExpression moves the tokenizer on, so an error points at
    // the parameter's first token and not at where parsing stopped.
    line = sp.getLine();
    column = sp.errorColumn();
    KwExpression* parsed = nullptr;
    if (sp.parseExpression(false, false, parsed) != kKwParseOk) {
        // A failed parse may still have handed back a partial tree. It is deleted here, and the
        // parameter keeps the expression it had.
        delete parsed;
        Kwparsingerrors.addAt(kKwParseErrorBadParameter, line, column);
        return kKwParseError;
    }
    setExpression(parsed);
    return kKwParseOk;
}

void KwParameter::setValueRef(KwValueRef new_value) {
    KwValueRef retained = KwValueRetain(new_value); // before the release: it may be the held one
    releaseValue();
    KwExecValueSetValueRef(value, retained);
}

void KwParameter::replaceValueRef(KwValueRef new_value) {
    // The new value is retained before bind drops the container, so a value that only the
    // container kept alive survives the switch.
    setValueRef(new_value);
    bind(nullptr);
}

void KwParameter::setWrittenText(KwStringRef text) {
    setValueRef(text);
    // Set last, because setValueRef goes through releaseValue, which clears the mark.
    written_text_ = true;
}

void KwParameter::setNumber(double number) {
    // The release must come before the payload is overwritten, or a held reference would be lost.
    // A bound container stays bound, and evalForHandler still prefers it to this number.
    releaseValue();
    value.type = kKwExecTypeDouble;
    value.payload.doubleValue = number;
}

void KwParameter::bind(KwContainer* new_container) {
    // Binding the container already held must not free it, since the same pointer is stored again
    // below.
    if (new_container != container)
        dropContainer();
    container = new_container;
}

void KwParameter::bindWhole(KwVariable* variable) {
    // When whole_ is already bound, only its variable changes.
    if (container != &whole_)
        dropContainer();
    container = &whole_;
    whole_.variable = variable;
}

void KwOuterParameterBindings::setAside() {
    // more_ is a union member, so nothing has constructed it yet; in_use_ records that
    // releaseAndRestore must destroy it.
    new (&more_) std::vector<KwParameter::Binding>();
    in_use_ = true;
    // Every parameter with an expression gets an entry, even an unbound one, so that entries can
    // be matched by order alone. For a list of expression, no expression, expression, more_ holds
    // two entries, and the third parameter's is more_[1].
    for (KwParameter* p = parameters_; p != nullptr; p = p->getNext())
        if (p->getExpression() != nullptr)
            more_.push_back(p->takeBinding());
}

void KwOuterParameterBindings::releaseAndRestore() {
    size_t i = 0;
    for (KwParameter* p = parameters_; p != nullptr; p = p->getNext()) {
        // This must skip the same parameters as setAside did, or i would pair a binding with the
        // wrong parameter.
        if (p->getExpression() == nullptr)
            continue;
        if (in_use_)
            p->releaseAndRestoreBinding(more_[i++]);
        else
            p->clear();
    }
    if (in_use_)
        more_.~vector();
}

bool KwParameter::evalContainer(KwExecContext& ctxt, KwContainer*& r_container) {
    return expression != nullptr && expression->evalContainer(ctxt, r_container);
}

static void SetEmpty(KwExecValue& r_value) {
    // Overwrites r_value without releasing it, so the caller must not pass one that still owns a
    // reference.
    r_value = KwExecValue{};
    KwExecValueSetValueRef(r_value, KwValueRetain(kKwEmptyString));
}

bool KwParameter::evalExecValue(KwExecContext& ctxt, KwExecValue& r_value) {
    // A held value wins over the expression, which is then not evaluated again. A bound container
    // is not consulted here.
    if (value.type != kKwExecTypeNone) {
        if (KwExecValueCopy(value, r_value))
            return true;
        ctxt.throwError(kKwExecErrorBadParameter);
        return false;
    }
    if (expression != nullptr)
        return ctxt.evalExpr(expression, kKwExecErrorBadParameter, r_value);
    SetEmpty(r_value);
    return true;
}

bool KwParameter::evalValueRef(KwExecContext& ctxt, KwValueRef& r_value) {
    if (expression != nullptr && value.type == kKwExecTypeNone)
        return ctxt.evalExprAsValue(expression, kKwExecErrorBadParameter, r_value);
    KwExecValue copy;
    if (!evalExecValue(ctxt, copy))
        return false;
    return KwExecTypeToValueRef(ctxt, copy.type, copy.payload, r_value);
}

KwValueRef KwParameter::getValueRef() {
    if (value.type == kKwExecTypeNone)
        return nullptr;
    // The conversion happens once: a held number is replaced by its value, and later calls lend
    // that same reference until the held value is replaced or released.
    if (!KwExecTypeIsValueRef(value.type)) {
        // Plain data becomes a number, boolean or string; only running out of memory fails, and
        // then the held value is gone, so a context of its own serves to take the failure.
        KwExecContext scratch(nullptr, nullptr, nullptr);
        KwValueRef converted;
        if (!KwExecTypeToValueRef(scratch, value.type, value.payload, converted)) {
            value = KwExecValue{};
            return nullptr;
        }
        KwExecValueSetValueRef(value, converted);
    }
    return value.payload.valueRef;
}

bool KwParameter::evalBoundOrReferenceForHandler(KwExecContext& ctxt, KwExecValue& r_value) {
    // The container comes first even when a value is held as well.
    if (container != nullptr)
        return container->evalExecValue(ctxt, r_value);
    r_value = KwExecValue{};
    if (value.type == kKwExecTypeNone)
        return true;
    if (KwExecValueCopy(value, r_value))
        return true;
    ctxt.throwError(kKwExecErrorBadParameter);
    return false;
}

bool KwParameter::evalForHandlerAsValueRef(KwExecContext& ctxt, KwValueRef& r_value) {
    if (container != nullptr)
        return container->eval(ctxt, r_value);
    KwExecValue copy;
    if (!evalForHandler(ctxt, copy))
        return false;
    // Nothing held becomes the empty string here, where evalForHandler reports none; the
    // expression is not evaluated in either case.
    if (copy.type == kKwExecTypeNone) {
        r_value = KwValueRetain(kKwEmptyString);
        return true;
    }
    return KwExecTypeToValueRef(ctxt, copy.type, copy.payload, r_value);
}

void KwParameter::setExpression(KwExpression* expr) {
    if (expr != expression)
        delete expression;
    expression = expr;
    // Worked out anew with each expression, since it points into the tree and would otherwise
    // dangle once the old one is deleted.
    whole_reference_ = expr != nullptr ? KwWholeVariableReferenceOf(expr) : nullptr;
}

void KwParameter::deleteList(KwParameter* first) {
    while (first != nullptr) {
        // Read before the delete, which destroys the link.
        KwParameter* following = first->next;
        delete first;
        first = following;
    }
}
