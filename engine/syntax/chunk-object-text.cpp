// The chunk of an object's text: marked for a put, replace or select, and the put into it.
#include "base/exec-errors.h"
#include "exec/exec-context.h"
#include "objects/object.h"
#include "syntax/chunk.h"
#include "text/exec-interface-field-text.h"
#include "text/field.h"

#include <algorithm>

namespace {
constexpr uint32_t kPropertyText = 568;

// The objects whose text a put changes through their "text".
bool HoldsText(KwObjectTypeCode type) {
    // Fields are left out on purpose: callers test for them separately, and KwPutIntoObjectText
    // sends them to a routine of their own.
    return type == kKwObjectTypeButton || type == kKwObjectTypeImage ||
           type == kKwObjectTypeAudioClip || type == kKwObjectTypeVideoClip;
}
} // namespace

bool KwChunk::markObjectText(KwExecContext& ctxt, bool pad_missing, bool include_delimiter,
                             KwObjectTextChunk& r_chunk, KwChunkTextRange& r_range) {
    KwObjectAndPart found;
    evalObjectReference(ctxt, found, true);
    if (found.object == nullptr) {
        // Evaluation can give no object without an error, so one is thrown here and a false result
        // leaves the context with an error.
        if (!ctxt.hasError())
            ctxt.throwError(kKwExecErrorChunkNoObject);
        return false;
    }
    return markTextOfObject(ctxt, found, pad_missing, include_delimiter, r_chunk, r_range);
}

// The object in found must not be null. r_chunk borrows its string from r_range, so the range has
// to outlive every use of the chunk.
bool KwChunk::markTextOfObject(KwExecContext& ctxt, const KwObjectAndPart& found,
                               bool pad_missing, bool include_delimiter,
                               KwObjectTextChunk& r_chunk, KwChunkTextRange& r_range) {
    r_chunk = {found.object, found.part, true, nullptr, 0, 0, 0};
    // A whole object is accepted before its type is looked at. MarkChangedText tests the type
    // again for that reason.
    if (hasNoTextChunk())
        return true;
    KwObjectTypeCode type = found.object->getType();
    if (type != kKwObjectTypeField && !HoldsText(type)) {
        ctxt.throwError(kKwExecErrorChunkNoText);
        return false;
    }
    KwStringRef text = nullptr;
    found.object->getStringProperty(ctxt, found.part, kPropertyText, false, text);
    if (text == nullptr || ctxt.hasError()) {
        if (text != nullptr)
            KwValueRelease(text);
        if (!ctxt.hasError())
            ctxt.throwError(kKwExecErrorChunkNoText);
        return false;
    }
    // From here the range holds the text, so the paths below do not release it.
    r_range.reset(text);
    if (!markWithOptions(ctxt, pad_missing, include_delimiter, r_range)) {
        if (!ctxt.hasError())
            ctxt.throwError(kKwExecErrorChunkMark);
        return false;
    }
    r_chunk.whole = false;
    r_chunk.padded = r_range.string();
    // The marked range can run backwards, so its ends are put in order: start 7 and end 4 give
    // first 4 and end 7.
    r_chunk.first = std::min(r_range.start, r_range.end);
    r_chunk.end = std::max(r_range.start, r_range.end);
    r_chunk.added = r_range.added;
    return true;
}

// The text into, before or after the marked chunk of a field's or another object's text.
void KwPutIntoObjectText(KwExecContext& ctxt, KwStringRef text, uint32_t preposition,
                         const KwObjectTextChunk& chunk) {
    // The type test is what makes the cast to KwField valid.
    if (chunk.object->getType() == kKwObjectTypeField)
        KwInterfaceExecPutIntoField(ctxt, text, preposition, static_cast<KwField*>(chunk.object),
                                    chunk);
    else
        KwInterfaceExecPutIntoObject(ctxt, text, preposition, chunk);
}

// The chunk of the text of an object a put or delete changes; 97 for an object whose text
// neither can change.
static bool MarkChangedText(KwChunk& chunk, KwExecContext& ctxt, bool for_delete,
                            KwObjectTextChunk& r_chunk, KwChunkTextRange& r_range) {
    // One flag sets two opposite options. A put pads the text out to a missing chunk and leaves
    // the delimiter out; a delete does not pad and takes the delimiter with the chunk.
    if (!chunk.markObjectText(ctxt, !for_delete, for_delete, r_chunk, r_range))
        return false;
    KwObjectTypeCode type = r_chunk.object->getType();
    if (type != kKwObjectTypeField && !HoldsText(type)) {
        ctxt.throwError(kKwExecErrorChunkPutTarget);
        return false;
    }
    return true;
}

bool KwChunk::putIntoObject(KwExecContext& ctxt, uint32_t preposition, KwValueRef value) {
    KwObjectTextChunk chunk;
    // Declared here, not inside the marking call, because chunk.padded points at its string until
    // the put is done.
    KwChunkTextRange range;
    if (!MarkChangedText(*this, ctxt, false, chunk, range))
        return false;
    KwStringRef text = nullptr;
    if (!ctxt.convertToString(value, text)) {
        ctxt.throwError(kKwExecErrorPutConversion);
        return false;
    }
    KwPutIntoObjectText(ctxt, text, preposition, chunk);
    KwValueRelease(text);
    // The put returns nothing, so its outcome is read from the context.
    return !ctxt.hasError();
}

bool KwChunk::markObjectTextDeletion(KwExecContext& ctxt, KwObjectTextChunk& r_chunk) {
    KwChunkTextRange range;
    if (!MarkChangedText(*this, ctxt, true, r_chunk, range))
        return false;
    // The range ends with this call, so the chunk takes a reference of its own, which the caller
    // releases. A whole object has no padded text and needs none.
    if (r_chunk.padded != nullptr)
        KwValueRetain(r_chunk.padded);
    return true;
}
