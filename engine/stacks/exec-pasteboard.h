// The Pasteboard module's commands on objects and the clipboard lock: copy and cut of objects to
// the clipboard (base/clipboard.h), the paste command, and the pasting of the clipboard's objects
// into a stack that the dispatcher's paste calls on.
#pragma once

#include "foundation.h"
#include "objects/object-and-part.h"

#include <cstdint>

class KwExecContext;
class KwStack;

// The objects, pickled in their order, become the clipboard's objects; cut then deletes them as
// the delete command does. A pickle that cannot be made is error 1; a clipboard that cannot be
// written leaves "unable to write to clipboard" in the result.
void KwPasteboardExecCopyObjectsToClipboard(KwExecContext& ctxt, const KwObjectAndPart* objects,
                                            uint32_t count);
void KwPasteboardExecCutObjectsToClipboard(KwExecContext& ctxt, const KwObjectAndPart* objects,
                                           uint32_t count);
// What the user does to the selected objects, by key or by a command without a target.
enum class KwSelectionEdit { kDelete, kCopy, kCut };
// A delete goes through the selection, which records the deleted controls for undo; copy and cut
// go to the clipboard as the commands above. False: a delete that deleted nothing.
bool KwPasteboardEditSelectedObjects(KwExecContext& ctxt, KwSelectionEdit edit);

// The dispatcher pastes the clipboard onto the current target as an explicit paste; `it` is the
// long id of the object made, and a paste that did nothing says so in the result.
void KwPasteboardExecPaste(KwExecContext& ctxt);
// The script's clipboard lock, counted; an unlock without a lock does nothing.
void KwPasteboardExecLockClipboard(KwExecContext& ctxt);
void KwPasteboardExecUnlockClipboard(KwExecContext& ctxt);

// New copies of the pickled objects: controls onto the stack's current card (centred when their
// centre lies outside it), cards after its current card, stacks as new main stacks; nothing but
// stacks when the stack can't be modified. r_last is the last object pasted (null: none).
void KwPasteboardPasteObjects(KwDataRef pickle, KwStack* stack, KwObject*& r_last);
