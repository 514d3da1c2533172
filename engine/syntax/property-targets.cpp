// The objects of property references ("the name of button 1"), named by chunk expressions.
#include "syntax/property.h"

#include "base/exec-errors.h"
#include "exec/exec-context.h"
#include "objects/object-globals.h"
#include "stacks/stack.h"
#include "syntax/chunk.h"
#include "text/exec-interface-field-text.h"
#include "text/field.h"

#include <algorithm>

namespace {

KwParseStatus ParseTarget(KwScriptTokenizer& sp, bool the_flag, KwExpression*& r_target) {
    auto* chunk = new (std::nothrow) KwChunk(false);
    if (chunk == nullptr)
        return kKwParseError;
    if (chunk->parse(sp, the_flag) != kKwParseOk) {
        delete chunk;
        return kKwParseError;
    }
    r_target = chunk;
    return kKwParseOk;
}

// Without a target the property belongs to the default stack's current card.
bool ResolveTarget(KwExecContext& ctxt, KwExpression* target, KwObject*& r_object,
                   uint32_t& r_part) {
    if (target == nullptr) {
        auto* stack = KwDefaultStack();
        r_object = stack != nullptr ? stack->getCurrentCard() : nullptr;
        r_part = 0;
        return r_object != nullptr;
    }
    KwObjectAndPart found;
    if (!static_cast<KwChunk*>(target)->getObjectOrThrow(ctxt, found, true))
        return false;
    r_object = found.object;
    r_part = found.part;
    return true;
}

// A chunk with no references counts on the default stack and its current card.
bool CountInTarget(KwExecContext& ctxt, KwExpression* target, uint32_t chunk_type,
                   uint32_t qualifier, uint32_t& r_count) {
    KwChunk here(false);
    KwChunk* chunk = target != nullptr ? static_cast<KwChunk*>(target) : &here;
    uindex_t count = 0;
    if (!chunk->count(ctxt, chunk_type, qualifier, count))
        return false;
    r_count = count;
    return true;
}

// A chunk with text levels names a range of its object's text: a field's, or a button's.
bool ResolveTextRange(KwExecContext& ctxt, KwExpression* target, bool pad_missing,
                      KwPropertyTextRange& r_range) {
    auto* chunk = static_cast<KwChunk*>(target);
    if (chunk == nullptr || chunk->hasNoTextChunk())
        return false;
    KwObjectAndPart found;
    chunk->evalObjectReference(ctxt, found, true);
    if (found.object == nullptr) {
        if (!ctxt.hasError())
            ctxt.throwError(kKwExecErrorChunkNoObject);
        return false;
    }
    KwObjectTypeCode type = found.object->getType();
    if (type != kKwObjectTypeField && type != kKwObjectTypeButton) {
        ctxt.throwError(kKwExecErrorChunkPropertyNotText);
        return false;
    }
    KwObjectTextChunk text;
    KwChunkTextRange range;
    if (!chunk->markTextOfObject(ctxt, found, pad_missing, false, text, range))
        return false;
    if (pad_missing && type == kKwObjectTypeField &&
        !KwFieldChunkAppendMissing(*static_cast<KwField*>(found.object), text)) {
        ctxt.throwError(kKwExecErrorPutConversion);
        return false;
    }
    auto position = [](uindex_t index) {
        return int32_t(std::min<uindex_t>(index, uindex_t(kKwNoIndex)));
    };
    r_range = {found.object, found.part, position(text.first), position(text.end),
               chunk->isLineChunkOnly()};
    return true;
}

} // namespace

const KwPropertyTargetHooks kKwChunkPropertyTargets = {ParseTarget, ResolveTarget, CountInTarget,
                                                       ResolveTextRange};
