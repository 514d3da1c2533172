// The Interface module's put into the text of a button, an image or a clip.
#include "objects/exec-interface-object-text.h"

#include "base/exec-errors.h"
#include "exec/exec-context.h"
#include "objects/object.h"

#include <algorithm>

namespace {
constexpr uint32_t kPropertyText = 568;
constexpr uint32_t kPropertyMenuHistory = 478;
} // namespace

bool KwObjectTextChunkGetText(KwExecContext& ctxt, const KwObjectTextChunk& chunk,
                              KwStringRef& r_text, uindex_t& r_first, uindex_t& r_end) {
    KwStringRef text = nullptr;
    if (chunk.whole || chunk.padded == nullptr) {
        chunk.object->getStringProperty(ctxt, chunk.part, kPropertyText, false, text);
        if (text == nullptr || ctxt.hasError()) {
            if (text != nullptr)
                KwValueRelease(text);
            return false;
        }
    } else {
        text = static_cast<KwStringRef>(KwValueRetain(chunk.padded));
    }
    uindex_t length = KwStringGetLength(text);
    r_first = chunk.whole ? 0 : std::min(chunk.first, length);
    r_end = chunk.whole ? length : std::min(chunk.end, length);
    r_text = text;
    return true;
}

bool KwInterfaceIsSelectable(const KwObject* object) {
    return object->getOpenCount() != 0 || object->getId() == 0;
}

void KwInterfaceExecPutIntoObject(KwExecContext& ctxt, KwStringRef text, uint32_t preposition,
                                  const KwObjectTextChunk& chunk) {
    KwObject* object = chunk.object;
    if (chunk.whole && preposition == kKwPutPrepositionInto) {
        object->setStringProperty(ctxt, chunk.part, kPropertyText, false, text);
        return;
    }
    KwStringRef held = nullptr;
    uindex_t first, end;
    if (!KwObjectTextChunkGetText(ctxt, chunk, held, first, end))
        return;
    KwStringRef changed = nullptr;
    uindex_t at = preposition == kKwPutPrepositionAfter ? end : first;
    uindex_t replaced = preposition == kKwPutPrepositionInto ? end - first : 0;
    bool ok = KwStringMutableCopy(held, changed) && KwStringReplace(changed, at, replaced, text);
    KwValueRelease(held);
    if (ok)
        object->setStringProperty(ctxt, chunk.part, kPropertyText, false, changed);
    else
        ctxt.setStatus(kKwExecStatusError);
    if (changed != nullptr)
        KwValueRelease(changed);
}

void KwInterfaceExecSelectTextOfButton(KwExecContext& ctxt, const KwObjectTextChunk& chunk) {
    if (!KwInterfaceIsSelectable(chunk.object)) {
        ctxt.throwError(kKwExecErrorSelectNotOpen);
        return;
    }
    KwStringRef text = nullptr;
    uindex_t first, end;
    if (!KwObjectTextChunkGetText(ctxt, chunk, text, first, end)) {
        ctxt.setStatus(kKwExecStatusError);
        return;
    }
    uint32_t item = 1 + KwStringCountChar(text, 0, first, '\n', kKwStringOptionExact);
    KwValueRelease(text);
    chunk.object->setUnsignedProperty(ctxt, chunk.part, kPropertyMenuHistory, false, item);
}

void KwInterfaceExecSelectAllTextOfButton(KwExecContext& ctxt, KwObject* button, uint32_t part) {
    if (!KwInterfaceIsSelectable(button)) {
        ctxt.throwError(kKwExecErrorSelectNotOpen);
        return;
    }
    KwStringRef text = nullptr;
    button->getStringProperty(ctxt, part, kPropertyText, false, text);
    if (text == nullptr || ctxt.hasError()) {
        if (text != nullptr)
            KwValueRelease(text);
        return;
    }
    bool any = !KwStringIsEmpty(text);
    KwValueRelease(text);
    if (any)
        button->setUnsignedProperty(ctxt, part, kPropertyMenuHistory, false, 1);
}
