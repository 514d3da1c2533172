// The Pasteboard module's objects: copy, cut and paste through the engine's own clipboard, which
// holds one object pickle (object-pickle.h) until the platform clipboard takes its place.
#pragma once

#include "foundation.h"
#include "objects/object-and-part.h"

#include <cstdint>

class KwExecContext;

// The objects become the clipboard's pickle, in their order; cut then deletes them as the delete
// command does.
void KwPasteboardExecCopyObjectsToClipboard(KwExecContext& ctxt, const KwObjectAndPart* objects,
                                            uint32_t count);
void KwPasteboardExecCutObjectsToClipboard(KwExecContext& ctxt, const KwObjectAndPart* objects,
                                           uint32_t count);
// New copies of the clipboard's objects: controls onto the default stack's current card (centred
// when their centre lies outside it), cards after its current card, stacks as new main stacks.
// `it` is the long id of the last one. Nothing for an empty clipboard; nothing but stacks when
// the default stack can't be modified.
void KwPasteboardExecPaste(KwExecContext& ctxt);

// The clipboard's pickle (lent, null when empty); and its release at shutdown.
KwDataRef KwPasteboardGetObjects();
void KwPasteboardRelease();
