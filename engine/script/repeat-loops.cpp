// Repeat loops at run time: one pass of a body and its status, and the loop forms.
#include "script/repeat-loops.h"

#include <cmath>

#include "base/exec-errors.h"
#include "base/run-hooks.h"
#include "base/value-tests.h"
#include "base/script-run-globals.h"
#include "exec/debugger-hooks.h"
#include "exec/exec-context.h"
#include "exec/exec-failures.h"
#include "exec/exec-logic.h"
#include "exec/exec-strings-support.h"
#include "script/statement-list.h"
#include "script/token-chunk-iterator.h"
#include "script/variable-ref.h"

static bool EndLoop(KwExecContext& ctxt, KwExecStatus status) {
    ctxt.setStatus(status);
    return false;
}

// Runs the body once (its statements fail with 490) and reads its status: true when the loop
// goes on. When it ends the context holds the repeat statement's status: normal after exit
// repeat or an exit to top, 488 when the abort key was pressed, else the body's own. Inline in
// each loop form: a pass of a short body costs little more than its statements.
static inline bool RunBody(KwExecContext& ctxt, KwStatement* body, uint32_t line, uint32_t column) {
    KwExecStatus status = KwExecuteStatementList(body, ctxt, kKwExecErrorRepeatStatement);
    if (status == kKwExecStatusNormal && Kwexitall)
        return EndLoop(ctxt, kKwExecStatusNormal);
    if (status == kKwExecStatusExitRepeat)
        return EndLoop(ctxt, kKwExecStatusNormal);
    if (status != kKwExecStatusNormal && status != kKwExecStatusNextRepeat)
        return EndLoop(ctxt, status); // errors, exit, pass and return travel on
    if (KwAbortKeyPressed()) {
        ctxt.setLineAndColumn(line, column);
        ctxt.throwError(kKwExecErrorLoopAborted);
        return false;
    }
    if (KwDebuggerIsEngaged()) {
        KwDebugCheckBreakpoint(ctxt, line, column); // stepping stops on the repeat line
        if (Kwexitall)
            return EndLoop(ctxt, kKwExecStatusNormal);
    }
    return true;
}

void KwRepeatForever(KwExecContext& ctxt, KwStatement* body, uint32_t line, uint32_t column) {
    while (RunBody(ctxt, body, line, column)) {
    }
}

// Until is while with the condition turned round.
static void RepeatWhileEquals(KwExecContext& ctxt, KwStatement* body, KwExpression* condition,
                              bool going_on_while, uint32_t line, uint32_t column) {
    for (;;) {
        bool value;
        if (!ctxt.tryEvalExprAsBool(condition, line, column, kKwExecErrorRepeatCondition, value))
            return;
        if (value != going_on_while) {
            ctxt.setStatus(kKwExecStatusNormal);
            return;
        }
        if (!RunBody(ctxt, body, line, column))
            return;
    }
}

void KwRepeatUntil(KwExecContext& ctxt, KwStatement* body, KwExpression* condition, uint32_t line,
                   uint32_t column) {
    RepeatWhileEquals(ctxt, body, condition, false, line, column);
}

void KwRepeatWhile(KwExecContext& ctxt, KwStatement* body, KwExpression* condition, uint32_t line,
                   uint32_t column) {
    RepeatWhileEquals(ctxt, body, condition, true, line, column);
}

void KwRepeatCount(KwExecContext& ctxt, KwStatement* body, KwExpression* count, uint32_t line,
                   uint32_t column) {
    KwValueRef value;
    if (!ctxt.tryEvalExpr(count, line, column, kKwExecErrorRepeatCount, value))
        return;
    double real = 0;
    bool converted = false;
    ctxt.tryConvertToReal(value, converted, real);
    KwValueRelease(value);
    if (!converted || real != std::floor(real)) {
        ctxt.setLineAndColumn(line, column);
        if (KwDebugMayOfferError()) {
            Kwdebuggerservices.traceError(ctxt, line, column, kKwExecErrorRepeatCount);
            ctxt.setStatus(kKwExecStatusNormal);
            return;
        }
        ctxt.throwError(kKwExecErrorRepeatCount);
        return;
    }
    for (double left = real; left > 0; left--)
        if (!RunBody(ctxt, body, line, column))
            return;
    ctxt.setStatus(kKwExecStatusNormal);
}

// Puts a number into the loop variable; 496 when it can't be stored.
static bool StoreNumber(KwExecContext& ctxt, KwVariableRef* variable, double number) {
    KwExecValue value;
    value.type = kKwExecTypeDouble;
    value.payload.doubleValue = number;
    if (variable->giveExecValue(ctxt, value))
        return true;
    ctxt.throwError(kKwExecErrorRepeatVariable);
    return false;
}

// Whether a computed value lies past the bound, counting one that only rounding puts past it
// as lying on it.
static bool IsPast(double value, double bound, double step) {
    double distance = step > 0 ? value - bound : bound - value;
    if (distance <= 0)
        return false;
    double scale = std::fmin(std::fabs(value), std::fabs(bound));
    return distance >= (scale < kKwLogicNumberTolerance ? kKwLogicNumberTolerance
                                                        : kKwLogicNumberTolerance * scale * 16);
}

void KwRepeatWithStep(KwExecContext& ctxt, KwStatement* body, KwExpression* step_expression,
                      KwExpression* start_expression, KwExpression* end_expression,
                      KwVariableRef* variable, double default_step, uint32_t line,
                      uint32_t column) {
    double step = default_step;
    if (step_expression != nullptr) {
        if (!ctxt.tryEvalExprAsDouble(step_expression, line, column, kKwExecErrorRepeatStep, step))
            return;
        if (step == 0) {
            ctxt.setLineAndColumn(line, column);
            ctxt.throwError(kKwExecErrorRepeatStep);
            return;
        }
    }
    double start, end;
    if (!ctxt.tryEvalExprAsDouble(start_expression, line, column, kKwExecErrorRepeatBound, start) ||
        !StoreNumber(ctxt, variable, start - step) ||
        !ctxt.tryEvalExprAsDouble(end_expression, line, column, kKwExecErrorRepeatBound, end))
        return;
    double base = start; // the value of the first pass counted from
    double passes = 0;   // passes since base
    double stored = start - step;
    for (;;) {
        ctxt.setLineAndColumn(line, column); // the body's statements moved it
        // A variable still holding the number stored is read and written in place.
        KwVariable* counter = variable->directVariable(ctxt);
        if (counter != nullptr && !counter->holdsNumber())
            counter = nullptr;
        double current;
        if (counter != nullptr)
            current = counter->getNumber();
        else if (!ctxt.evalExprAsDouble(variable, kKwExecErrorRepeatVariable, current))
            return;
        if (current != stored) { // the body moved the variable: go on from its value
            base = current + step;
            passes = 0;
        }
        if (step > 0 ? !(current < end) : !(current > end))
            break;
        double next = base + passes * step;
        if (step > 0 ? next > end : next < end) {
            if (IsPast(next, end, step))
                break;
            next = end; // only rounding put it past
        }
        passes++;
        if (counter != nullptr)
            counter->storeNumber(ctxt, next);
        else if (!StoreNumber(ctxt, variable, next))
            return;
        stored = next;
        if (!RunBody(ctxt, body, line, column))
            return;
    }
    ctxt.setStatus(kKwExecStatusNormal);
}

// A piece of a for-each loop goes into the variable; 489 when it can't be stored.
static bool StorePiece(KwExecContext& ctxt, KwVariableRef* variable, KwValueRef piece) {
    if (variable->set(ctxt, piece))
        return true;
    ctxt.throwError(kKwExecErrorRepeatCount);
    return false;
}

// A piece of a text goes into the variable: written into the short text only the variable holds
// where it can be, so that a pass makes and frees no string. The text's native characters are
// asked for at each piece: a body that asks the same immutable text for its UTF-16 form (format(),
// measuring it) converts it in place and frees the bytes a pointer taken earlier would read.
static bool StoreTextPiece(KwExecContext& ctxt, KwVariableRef* variable, KwStringRef text,
                           KwRange range) {
    const char_t* native = KwStringIsMutable(text) ? nullptr : KwStringGetNativeCharPtr(text);
    if (native != nullptr) {
        KwVariable* target = variable->directVariable(ctxt);
        if (target != nullptr &&
            target->replaceTextInPlace(ctxt, native + range.offset, range.length, nullptr))
            return true;
    }
    KwStringRef piece;
    if (!KwStringCopySubstring(text, range.offset, range.length, piece)) {
        ctxt.throwError(kKwExecErrorRepeatCount);
        return false;
    }
    bool stored = StorePiece(ctxt, variable, piece);
    KwValueRelease(piece);
    return stored;
}

static void ForEachByte(KwExecContext& ctxt, KwStatement* body, KwValueRef source,
                        KwVariableRef* variable, uint32_t line, uint32_t column) {
    KwDataRef data;
    if (!ctxt.convertToData(source, data)) {
        ctxt.throwError(kKwExecErrorRepeatCount);
        return;
    }
    uindex_t count = KwDataGetLength(data);
    bool going = true;
    for (uindex_t i = 0; i < count && going; i++) {
        KwDataRef piece;
        if (!KwDataCreateWithBytes(KwDataGetBytePtr(data) + i, 1, piece)) {
            ctxt.throwError(kKwExecErrorRepeatCount);
            going = false;
            break;
        }
        going = StorePiece(ctxt, variable, piece) && RunBody(ctxt, body, line, column);
        if (going && i + 1 == count)
            going = StorePiece(ctxt, variable, piece); // the last byte again, whatever the body did
        KwValueRelease(piece);
    }
    KwValueRelease(data);
    if (going)
        ctxt.setStatus(kKwExecStatusNormal);
}

// Whether every key is the exact text of an index and the keys form one unbroken range; r_first
// is the smallest. Keys such as "01", " 2" or "1.0" read as numbers but a fetch by index never
// finds them, so they make no range. False too, r_failed set, when an entry could not be handed
// out.
static bool IsIndexRange(KwArrayRef array, index_t& r_first, bool& r_failed) {
    r_failed = false;
    uindex_t count = KwArrayGetCount(array);
    if (count == 0)
        return false;
    int64_t smallest = INT64_MAX, largest = INT64_MIN;
    uindex_t iterator = 0;
    KwNameRef key;
    KwValueRef value;
    while (KwArrayIterate(array, iterator, key, value)) {
        int32_t index;
        if (!KwArrayKeyIsExactIndex(key, index))
            return false;
        smallest = index < smallest ? index : smallest;
        largest = index > largest ? index : largest;
    }
    r_failed = KwArrayIterationFailed(iterator);
    r_first = index_t(smallest);
    return !r_failed && largest - smallest + 1 == int64_t(count);
}

static void ForEachEntry(KwExecContext& ctxt, KwStatement* body, KwValueRef source,
                         KwVariableRef* variable, bool keys, uint32_t line, uint32_t column) {
    KwArrayRef array;
    if (!ctxt.convertToArray(source, array)) {
        ctxt.throwError(kKwExecErrorRepeatCount);
        return;
    }
    index_t first = 0;
    bool failed = false;
    bool by_index = !keys && IsIndexRange(array, first, failed);
    uindex_t count = KwArrayGetCount(array);
    uindex_t iterator = 0;
    bool going = !failed;
    for (uindex_t i = 0; i < count && going; i++) {
        KwNameRef key = nullptr;
        KwValueRef value = nullptr;
        if (by_index) {
            KwArrayFetchResult found =
                KwArrayFetchValueAtIndex(array, index_t(int64_t(first) + i), value);
            going = bool(found);
            failed = found.failed();
        } else {
            going = KwArrayIterate(array, iterator, key, value);
            failed = KwArrayIterationFailed(iterator);
        }
        going = going && StorePiece(ctxt, variable, keys ? KwValueRef(key) : value) &&
                RunBody(ctxt, body, line, column);
    }
    if (failed)
        KwExecThrowFailure(ctxt, 0);
    KwValueRelease(array);
    if (going)
        ctxt.setStatus(kKwExecStatusNormal);
}

static KwTextUnit TextUnitOf(uint32_t unit) {
    switch (unit) {
    case kKwRepeatUnitLine:
        return kKwTextUnitLine;
    case kKwRepeatUnitParagraph:
        return kKwTextUnitParagraph;
    case kKwRepeatUnitSentence:
        return kKwTextUnitSentence;
    case kKwRepeatUnitItem:
        return kKwTextUnitItem;
    case kKwRepeatUnitWord:
        return kKwTextUnitWord;
    case kKwRepeatUnitTrueWord:
        return kKwTextUnitTrueWord;
    case kKwRepeatUnitToken:
        return kKwTextUnitToken;
    case kKwRepeatUnitCodepoint:
        return kKwTextUnitCodepoint;
    case kKwRepeatUnitCodeunit:
        return kKwTextUnitCodeunit;
    default:
        return kKwTextUnitCharacter; // chars and the binary unit words
    }
}

static void ForEachPiece(KwExecContext& ctxt, KwStatement* body, KwValueRef source,
                         KwVariableRef* variable, uint32_t unit, uint32_t line, uint32_t column) {
    KwStringRef text;
    if (!ctxt.convertToString(source, text)) {
        ctxt.throwError(kKwExecErrorRepeatCount);
        return;
    }
    KwTextUnit type = TextUnitOf(unit);
    KwTextChunkIterator* pieces =
        type == kKwTextUnitToken
            ? new (std::nothrow) KwTokenChunkIterator(text)
            : KwTextChunkIteratorCreate(text, nullptr, type, ctxt.getLineDelimiter(),
                                        ctxt.getItemDelimiter(), KwStringsOptionsOf(ctxt));
    if (pieces == nullptr) {
        KwValueRelease(text);
        ctxt.throwError(kKwExecErrorRepeatCount);
        return;
    }
    bool going = true;
    bool any = false;
    KwRange last = {0, 0};
    while (going && pieces->next()) {
        any = true;
        last = {pieces->chunkStart(), pieces->chunkLength()};
        going =
            StoreTextPiece(ctxt, variable, text, last) && RunBody(ctxt, body, line, column);
    }
    // After the last piece the variable holds it again, whatever the body did; no piece empties it.
    if (going)
        going = any ? StoreTextPiece(ctxt, variable, text, last)
                    : StorePiece(ctxt, variable, kKwEmptyString);
    delete pieces;
    KwValueRelease(text);
    if (going)
        ctxt.setStatus(kKwExecStatusNormal);
}

void KwRepeatForEach(KwExecContext& ctxt, KwStatement* body, KwExpression* container,
                     KwVariableRef* variable, uint32_t unit, uint32_t line, uint32_t column) {
    KwValueRef source;
    if (!ctxt.tryEvalExpr(container, line, column, kKwExecErrorRepeatCount, source))
        return;
    ctxt.setLineAndColumn(line, column);
    if (unit == kKwRepeatUnitByte)
        ForEachByte(ctxt, body, source, variable, line, column);
    else if (unit == kKwRepeatUnitElement || unit == kKwRepeatUnitKey)
        ForEachEntry(ctxt, body, source, variable, unit == kKwRepeatUnitKey, line, column);
    else
        ForEachPiece(ctxt, body, source, variable, unit, line, column);
    KwValueRelease(source);
}
