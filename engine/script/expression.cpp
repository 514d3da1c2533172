// The expression node base: operand ownership, the default operations and typed evaluation.
#include "script/expression.h"

#include <cstdio>
#include <vector>

#include "exec/exec-context.h"
#include "script/script-tokenizer.h"

// Operand trees can be as deep as a script is long (a chain of ten thousand operators), so the
// operands are freed from a work list rather than by each destructor recursing into the next.
// An operand with other owners loses this one and stays. The operand taken last is freed next
// without going through the list: down a chain whose other operands are shared (a repeated
// number) the list stays empty; one of unique leaves passes each link through it once.
KwExpression::~KwExpression() {
    if (left == nullptr && right == nullptr)
        return;
    std::vector<KwExpression*> pending;
    KwExpression* next = nullptr;
    auto take = [&pending, &next](KwExpression*& operand) {
        if (operand != nullptr && operand->other_owners > 0) {
            operand->other_owners -= 1;
        } else if (operand != nullptr) {
            if (next != nullptr)
                pending.push_back(next);
            next = operand;
        }
        operand = nullptr;
    };
    take(left);
    take(right);
    while (next != nullptr) {
        KwExpression* node = next;
        next = nullptr;
        take(node->left);
        take(node->right);
        delete node; // its operands are already taken: its destructor stops at once
        if (next == nullptr && !pending.empty()) {
            next = pending.back();
            pending.pop_back();
        }
    }
}

uint32_t KwExpression::parse(KwScriptTokenizer& sp, bool) {
    initPosition(sp);
    return kKwParseOk;
}

void KwExpression::eval(KwExecContext&, KwExecValue&) {
    fputs("ERROR: eval method for expression not implemented properly\n", stderr);
}

bool KwExpression::evalContainer(KwExecContext&, KwContainer*&) {
    return false;
}

KwVariable* KwExpression::evalVariable(KwExecContext&) {
    return nullptr;
}

bool KwExpression::evalRealDirectly(KwExecContext&, double&, bool& r_done) {
    r_done = false;
    return false;
}

bool KwExpression::evalNumberDirectly(KwExecContext&, double&, bool& r_done) {
    r_done = false;
    return false;
}

bool KwExpression::evalConditionDirectly(KwExecContext&, bool&) {
    return false;
}

void KwExpression::evalPreferringNumber(KwExecContext& ctxt, KwExecValue& r_value) {
    eval(ctxt, r_value);
}

KwVariableRef* KwExpression::getVariableReference() {
    return nullptr;
}

bool KwExpression::getLiteralNumber(double&) const {
    return false;
}

bool KwExpression::evalOfferingText(KwExecContext& ctxt, TextTaker, void*, KwExecValue& r_value) {
    ctxt.evalQuietly(this, r_value);
    return false;
}

void KwExpression::initPosition(const KwScriptTokenizer& sp) {
    line = sp.getLine();
    column = sp.errorColumn();
}

void KwExpression::evalTyped(KwExpression* expr, KwExecContext& ctxt, KwExecType type,
                             KwExecValue& r_value) {
    KwExecValue value;
    expr->eval(ctxt, value);
    if (ctxt.hasError()) {
        KwExecValueRelease(value);
        r_value = KwExecValue{};
        return;
    }
    KwExecValue converted;
    if (!KwExecValueConvert(ctxt, value.type, value.payload, type, converted.payload)) {
        r_value = KwExecValue{};
        return;
    }
    converted.type = type;
    r_value = converted;
}

void KwExpression::freeExpressions(KwExpression** exprs, uint32_t count) {
    while (count > 0) {
        count -= 1;
        delete exprs[count];
        exprs[count] = nullptr;
    }
}
