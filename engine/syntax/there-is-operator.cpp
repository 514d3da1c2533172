// The "there is" operator: its phrase, and the file, folder, process and object tests it calls.
#include "syntax/there-is-operator.h"

#include "base/exec-errors.h"
#include "base/script-error-globals.h"
#include "exec/exec-files-existence.h"
#include "exec/exec-files.h"
#include "script/keyword-tables.h"
#include "script/parse-errors.h"
#include "script/parse-steps.h"
#include "syntax/chunk.h"
#include "syntax/operator-common.h"

#include <new>

namespace {

// These ids must agree with the rows in syntax-factory-operators.cpp, where 21 is "KwIs" and 2 is
// "KwNot". If they drift apart, the phrase is no longer recognised.
constexpr uint32_t kIsOperatorId = 21;
constexpr uint32_t kNotOperatorId = 2; // "not" and "no"

} // namespace

KwThereIsOperator::KwThereIsOperator() {
    rank = kKwRankUnary;
}

// Defined here because deleting object_ needs the complete KwChunk, which the header merely
// declares. A null object_, as in the kind-word form, is harmless to delete.
KwThereIsOperator::~KwThereIsOperator() {
    delete object_;
}

// Reads everything after "there". In "there is not a file x", "is" is required, "not" sets
// negated_, "a" is skipped, "file" sets kind_ to 2 and x becomes the right operand.
uint32_t KwThereIsOperator::parse(KwScriptTokenizer& sp, bool) {
    initPosition(sp);
    KwParseStatus status =
        sp.skipToken(kKwKeywordSubTableFactor, kKwTokenTypeBinaryOperator, kIsOperatorId);
    // A tokenizer error is passed on as it is; a word that is merely missing gets its own parse
    // error through KwParseFail.
    if (status == kKwParseError)
        return kKwParseError;
    if (status != kKwParseOk)
        return KwParseFail(sp, kKwParseErrorThereNoIs);
    status = sp.skipToken(kKwKeywordSubTableFactor, kKwTokenTypeUnaryOperator, kNotOperatorId);
    if (status == kKwParseError)
        return kKwParseError;
    negated_ = status == kKwParseOk;
    uint32_t type;
    status = sp.next(type);
    const KwKeywordRow* row;
    // The article is optional: when the token is one, the next token takes its place, and status
    // then describes that later token.
    if (status == kKwParseOk && sp.lookup(kKwKeywordSubTableIsA, row) == kKwParseOk)
        status = sp.next(type); // "a" or "an" where the sentence is right
    if (status == kKwParseError)
        return kKwParseError;
    if (status != kKwParseOk)
        return KwParseFail(sp, kKwParseErrorThereIsNothing);
    if (sp.lookup(kKwKeywordSubTableFileSystemKind, row) == kKwParseOk) {
        kind_ = row->id;
        KwExpression* operand = nullptr;
        // The operand is parsed into a local, so a partly built expression is deleted on failure
        // and right is set only to a complete one.
        if (sp.parseExpression(true, false, operand) != kKwParseOk) {
            delete operand;
            return KwParseFail(sp, kKwParseErrorThereIsOperand);
        }
        right = operand;
        return kKwParseRightOperandRead;
    }
    // The word is no file system kind, so it goes back for the chunk to read. In "there is a
    // button 1" the article stays consumed and the chunk starts at "button".
    sp.backup();
    object_ = new (std::nothrow) KwChunk(false);
    // A chunk that fails to parse stays in object_ and is deleted with this node.
    if (object_ == nullptr || object_->parse(sp, false) != kKwParseOk)
        return KwParseFail(sp, kKwParseErrorThereIsNothing);
    // Nothing may take the place of the operand the reference stands for.
    right = new (std::nothrow) KwExpression;
    if (right == nullptr)
        return KwParseFail(sp, kKwParseErrorThereIsNothing);
    return kKwParseRightOperandRead;
}

void KwThereIsOperator::eval(KwExecContext& ctxt, KwExecValue& r_value) {
    bool answer = false;
    if (object_ != nullptr) {
        (negated_ ? KwInterfaceEvalThereIsNotAnObject : KwInterfaceEvalThereIsAnObject)(
            ctxt, object_, answer);
        KwHandOut(ctxt, answer, r_value);
        return;
    }
    KwStringRef name;
    // On failure name holds nothing to release and no answer is handed out.
    if (!KwEvalOperand(ctxt, &KwExecContext::evalExprAsString, right, kKwExecErrorThereIsOperand,
                       name))
        return;
    switch (kind_) {
    case kKindFile:
        (negated_ ? KwFilesEvalThereIsNotAFile : KwFilesEvalThereIsAFile)(ctxt, name, answer);
        break;
    case kKindProcess:
        (negated_ ? KwFilesEvalThereIsNotAProcess : KwFilesEvalThereIsAProcess)(ctxt, name,
                                                                                answer);
        break;
    default: // folder, directory and url alike
        (negated_ ? KwFilesEvalThereIsNotAFolder : KwFilesEvalThereIsAFolder)(ctxt, name, answer);
        break;
    }
    KwValueRelease(name);
    KwHandOut(ctxt, answer, r_value);
}

void KwInterfaceEvalThereIsAnObject(KwExecContext& ctxt, KwChunk* reference, bool& r_result) {
    Kwerrorlock += 1;
    KwObjectAndPart found;
    reference->evalObjectReference(ctxt, found, true);
    Kwerrorlock -= 1;
    // The evaluation runs in the caller's own context, so a failed lookup could leave an error
    // status there. Resetting it turns a missing object into a plain false, and it has to follow
    // the evaluation.
    ctxt.setStatus(kKwExecStatusNormal);
    r_result = found.object != nullptr;
}

void KwInterfaceEvalThereIsNotAnObject(KwExecContext& ctxt, KwChunk* reference, bool& r_result) {
    // Negates the same test, so a reference that cannot be resolved makes "there is not" true.
    KwInterfaceEvalThereIsAnObject(ctxt, reference, r_result);
    r_result = !r_result;
}
