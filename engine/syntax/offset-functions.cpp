// The offset functions: the units' rows, their parse and their evaluation.
#include "syntax/offset-functions.h"

#include "base/exec-errors.h"
#include "exec/exec-context.h"
#include "script/parse-errors.h"
#include "script/parse-steps.h"
#include "syntax/builtin-function-forms.h"
#include "syntax/syntax-factories.h"

namespace {

// Sorted by id; wordOffset and segmentOffset share id 258.
constexpr KwOffsetMember kMembers[] = {
    {19, nullptr},
    {37, KwStringsEvalCodepointOffset},
    {38, KwStringsEvalCodeunitOffset},
    {102, KwStringsEvalItemOffset},
    {107, KwStringsEvalLineOffset},
    {152, KwStringsEvalOffset},
    {161, KwStringsEvalParagraphOffset},
    {200, KwStringsEvalSentenceOffset},
    {240, KwStringsEvalTokenOffset},
    {243, KwStringsEvalTrueWordOffset},
    {258, KwStringsEvalWordOffset},
};

// The part and the whole in the routine's kind, then the search.
template <typename Operand, typename Routine>
void Search(KwExecContext& ctxt, Routine routine, KwExpression* part_expr,
            KwExpression* whole_expr, uint32_t skip, KwExecValue& r_value) {
    Operand part, whole;
    if (!KwEvalArgument(ctxt, part_expr, kKwExecErrorOffsetPart, part))
        return;
    if (KwEvalArgument(ctxt, whole_expr, kKwExecErrorOffsetWhole, whole)) {
        uint32_t position = 0;
        routine(ctxt, part, whole, skip, position);
        KwReleaseArgument(whole);
        KwHandOutAnswer(ctxt, position, r_value);
    }
    KwReleaseArgument(part);
}

} // namespace

KwOffsetFunction::~KwOffsetFunction() {
    delete part_;
    delete whole_;
    delete skip_;
}

KwExpression* KwOffsetFunction::create(uint32_t id) {
    return KwSyntaxMakeMember<KwOffsetFunction>(kMembers, id);
}

uint32_t KwOffsetFunction::parse(KwScriptTokenizer& sp, bool) {
    initPosition(sp);
    if (parseTwoOrThreeParams(sp, part_, whole_, skip_) != kKwParseOk)
        return KwParseFail(sp, kKwParseErrorOffsetParams);
    return kKwParseOk;
}

void KwOffsetFunction::eval(KwExecContext& ctxt, KwExecValue& r_value) {
    // The skip first: a bad one stops before either text is evaluated.
    uint32_t skip;
    if (!ctxt.evalOptionalExprAsUInt(skip_, 0, kKwExecErrorOffsetSkip, skip))
        return;
    if (member_.routine == nullptr)
        Search<KwDataRef>(ctxt, KwStringsEvalByteOffset, part_, whole_, skip, r_value);
    else
        Search<KwStringRef>(ctxt, member_.routine, part_, whole_, skip, r_value);
}
