// The Interface module's put into the text of a button, an image or a clip.
#include "objects/exec-interface-object-text.h"

#include "exec/exec-context.h"
#include "objects/object.h"

#include <algorithm>

namespace {
constexpr uint32_t kPropertyText = 568;
} // namespace

void KwInterfaceExecPutIntoObject(KwExecContext& ctxt, KwStringRef text, uint32_t preposition,
                                  const KwObjectTextChunk& chunk) {
    KwObject* object = chunk.object;
    if (chunk.whole && preposition == kKwPutPrepositionInto) {
        object->setStringProperty(ctxt, chunk.part, kPropertyText, false, text);
        return;
    }
    KwStringRef held = nullptr;
    if (chunk.whole) {
        object->getStringProperty(ctxt, chunk.part, kPropertyText, false, held);
        if (held == nullptr || ctxt.hasError()) {
            if (held != nullptr)
                KwValueRelease(held);
            return;
        }
    } else {
        held = static_cast<KwStringRef>(KwValueRetain(chunk.padded));
    }
    KwStringRef changed = nullptr;
    uindex_t length = KwStringGetLength(held);
    uindex_t first = chunk.whole ? 0 : std::min(chunk.first, length);
    uindex_t end = chunk.whole ? length : std::min(chunk.end, length);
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
