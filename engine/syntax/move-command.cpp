// The move command.
#include "syntax/move-command.h"

#include "base/exec-errors.h"
#include "base/point-lists.h"
#include "exec/exec-context.h"
#include "objects/exec-interface-moves.h"
#include "script/parse-errors.h"
#include "script/parse-steps.h"
#include "syntax/chunk.h"

namespace {
// "relative" and "to" share the token type kKwTokenTypeTo, so only these ids tell the two words
// apart.
constexpr uint32_t kToRelative = 10;
constexpr uint32_t kToTo = 11;
constexpr uint32_t kPrepositionWithout = 12;
constexpr uint32_t kWithoutMessages = 1;
constexpr uint32_t kWithoutWaiting = 2;
} // namespace

// A parse that stops early leaves the later clauses null, which delete accepts.
KwMove::~KwMove() {
    delete object_;
    delete from_;
    delete to_;
    delete duration_;
}

uint32_t KwMove::parse(KwScriptTokenizer& sp) {
    initPosition(sp);
    // A failed allocation gives null here instead of an exception and is reported with the same
    // code as an object that does not parse.
    object_ = new (std::nothrow) KwChunk(false);
    if (object_ == nullptr || object_->parse(sp, false) != kKwParseOk)
        return KwParseFail(sp, kKwParseErrorMoveObject);
    if (KwParseAccepts(sp, kKwKeywordSubTableFactor, kKwTokenTypeFrom, 0) &&
        KwParseClauseExpression(sp, false, true, kKwParseErrorMoveSource, from_) != kKwParseOk)
        return kKwParseError;
    // One of the two words is required. "relative" is tried first, and its flag later goes to the
    // move along a list of points.
    if (KwParseAccepts(sp, kKwKeywordSubTableFactor, kKwTokenTypeTo, kToRelative))
        relative_ = true;
    else if (!KwParseAccepts(sp, kKwKeywordSubTableFactor, kKwTokenTypeTo, kToTo))
        return KwParseFail(sp, kKwParseErrorMoveNoTo);
    if (KwParseClauseExpression(sp, false, true, kKwParseErrorMoveDestination, to_) != kKwParseOk)
        return kKwParseError;
    if (parseDelay(sp, duration_, duration_unit_) != kKwParseOk)
        return kKwParseError;
    // One "without" clause is read, so a single statement can turn off the messages or the
    // waiting, and both flags stay true without it.
    if (KwParseAccepts(sp, kKwKeywordSubTableModifier, kKwTokenTypePreposition,
                       kPrepositionWithout)) {
        bool none;
        const KwKeywordRow* row = KwParseNextWord(sp, kKwKeywordSubTableMessagesWaiting, none);
        if (row == nullptr)
            return KwParseFail(sp, kKwParseErrorMoveWithout);
        if (row->id == kWithoutMessages)
            send_messages_ = false;
        else if (row->id == kWithoutWaiting)
            wait_for_end_ = false;
    }
    return kKwParseOk;
}

void KwMove::exec(KwExecContext& ctxt) {
    KwObjectAndPart object;
    if (!object_->getObjectOrThrow(ctxt, object, true)) {
        ctxt.throwError(kKwExecErrorMoveObject);
        return;
    }
    double duration = 0;
    // The 0 is the duration used when the script gives none.
    if (!ctxt.evalOptionalExprAsDouble(duration_, 0, kKwExecErrorMoveDuration, duration))
        return;
    if (from_ != nullptr) {
        KwPoint end, start;
        // The destination is evaluated before the source, so when both are bad the destination's
        // error is the one raised.
        if (!ctxt.evalExprAsPoint(to_, kKwExecErrorMoveDestination, end) ||
            !ctxt.evalExprAsPoint(from_, kKwExecErrorMoveSource, start))
            return;
        KwInterfaceExecMoveObjectBetween(ctxt, object.object, start, end, duration,
                                         duration_unit_, wait_for_end_, send_messages_);
        return;
    }
    KwStringRef text = nullptr;
    if (!ctxt.evalExprAsString(to_, kKwExecErrorMoveDestination, text))
        return;
    KwPoint* points = nullptr;
    uint32_t count = 0;
    bool parsed = KwStringToPoints(text, points, count);
    // The text has done its work once the points are read, so it goes before either outcome is
    // handled.
    KwValueRelease(text);
    if (parsed)
        KwInterfaceExecMoveObjectAlong(ctxt, object.object, points, count, relative_, duration,
                                       duration_unit_, wait_for_end_, send_messages_);
    else
        ctxt.throwError(kKwExecErrorMovePoints);
    // This runs after a failed reading too, which is why points starts as null.
    KwMemoryDeleteArray(points);
}
