// Storing into a variable or into a character or byte range of its value, by put preposition.
#include "script/exec-variable-stores.h"

#include "base/exec-errors.h"
#include "exec/exec-context.h"
#include "exec/exec-failures.h"
#include "exec/exec-value.h"
#include "script/variable-ref.h"

// Turns a put into the matching store on a variable: without a chunk the whole value goes through
// a set mode, with one a start..end range is narrowed by the preposition and then replaced. An
// exec value stored into a chunk is first converted to a data or string reference and passes on
// through the plain value store. Ranges count bytes when both values are data, else characters of
// both values' text. A failed set, replacement or conversion ends in the put conversion failure.
KwVariableSetMode KwEnginePrepositionToSetMode(uint32_t preposition) {
    return preposition == kKwPutInto    ? kKwVariableSetInto
           : preposition == kKwPutAfter ? kKwVariableSetAfter
                                        : kKwVariableSetBefore;
}

namespace {

bool IsData(KwValueRef value) {
    return value != nullptr && KwValueGetTypeCode(value) == kKwValueTypeCodeData;
}

// The range the preposition edits: empty at the start for before, at the end for after.
void NarrowRange(uint32_t preposition, uint32_t& x_start, uint32_t& x_end) {
    // With start 2 and end 5, before gives 2..2 and after 5..5, so the later replacement has
    // length 0 and only inserts; into keeps 2..5 and replaces 3 units.
    if (preposition == kKwPutBefore)
        x_end = x_start;
    else if (preposition == kKwPutAfter)
        x_start = x_end;
}

bool StoreCopyOfData(KwExecContext& ctxt, KwVariableRef& variable, KwDataRef old_value,
                     KwDataRef value, uint32_t start, uint32_t length) {
    KwDataRef copy;
    if (!KwDataMutableCopy(old_value, copy))
        return false;
    // The variable is set only once the replacement in the copy has worked. The copy's own
    // reference is released either way.
    bool stored = KwDataReplace(copy, start, length, value) && variable.set(ctxt, copy);
    KwValueRelease(copy);
    return stored;
}

bool StoreCopyOfString(KwExecContext& ctxt, KwVariableRef& variable, KwStringRef old_value,
                       KwStringRef value, uint32_t start, uint32_t length) {
    KwStringRef copy;
    if (!KwStringMutableCopy(old_value, copy))
        return false;
    bool stored = KwStringReplace(copy, start, length, value) && variable.set(ctxt, copy);
    KwValueRelease(copy);
    return stored;
}

} // namespace

void KwChunkStoreIntoVariable(KwExecContext& ctxt, KwValueRef value, uint32_t preposition,
                              KwVariableRef& variable, bool chunk, KwValueRef old_value,
                              uint32_t start, uint32_t end, bool whole_value) {
    variable.clearEvaluatesToOwnName();
    if (!chunk) {
        if (!variable.set(ctxt, value, KwEnginePrepositionToSetMode(preposition)))
            KwExecThrowFailure(ctxt, kKwExecErrorPutConversion);
        return;
    }
    NarrowRange(preposition, start, end);
    // Unsigned, so for into the caller must pass a start no greater than end.
    uint32_t length = end - start;
    if (IsData(old_value) && IsData(value)) {
        bool stored = whole_value ? StoreCopyOfData(ctxt, variable, KwDataRef(old_value),
                                                    KwDataRef(value), start, length)
                                  : variable.replaceRange(ctxt, value, start, length);
        if (!stored)
            KwExecThrowFailure(ctxt, kKwExecErrorPutConversion);
        return;
    }
    // Reached when either value is not data, a null one included: both become text, and the range
    // counts characters.
    KwStringRef old_text = nullptr;
    KwStringRef text = nullptr;
    if (!ctxt.convertToString(old_value, old_text) || !ctxt.convertToString(value, text)) {
        KwValueRelease(old_text);
        KwExecThrowFailure(ctxt, kKwExecErrorPutConversion);
        return;
    }
    bool stored = whole_value ? StoreCopyOfString(ctxt, variable, old_text, text, start, length)
                              : variable.replaceRange(ctxt, text, start, length);
    KwValueRelease(old_text);
    KwValueRelease(text);
    if (!stored)
        KwExecThrowFailure(ctxt, kKwExecErrorPutConversion);
}

void KwChunkStoreExecValueIntoVariable(KwExecContext& ctxt, KwExecValue& x_value,
                                       uint32_t preposition, KwVariableRef& variable, bool chunk,
                                       KwValueRef old_value, uint32_t start, uint32_t end,
                                       bool whole_value) {
    if (!chunk) {
        variable.clearEvaluatesToOwnName();
        if (!variable.giveExecValue(ctxt, x_value, KwEnginePrepositionToSetMode(preposition)))
            KwExecThrowFailure(ctxt, kKwExecErrorPutConversion);
        return;
    }
    // Data is kept only when the old value is data too, since KwChunkStoreIntoVariable works in
    // bytes only for such a pair; otherwise the value is needed as text anyway.
    KwExecType kind = x_value.type == kKwExecTypeDataRef && IsData(old_value)
                          ? kKwExecTypeDataRef
                          : kKwExecTypeStringRef;
    KwExecValuePayload converted{};
    if (!KwExecValueConvert(ctxt, x_value.type, x_value.payload, kind, converted)) {
        x_value = KwExecValue{};
        KwExecThrowFailure(ctxt, kKwExecErrorPutConversion);
        return;
    }
    // The value is emptied on success as on failure; from here the converted reference is the one
    // to release, after the store has used it.
    x_value = KwExecValue{};
    KwChunkStoreIntoVariable(ctxt, converted.valueRef, preposition, variable, true, old_value,
                             start, end, whole_value);
    KwValueRelease(converted.valueRef);
}
