// The Pasteboard module's commands on objects and the clipboard lock.
#include "stacks/exec-pasteboard.h"

#include "base/clipboard.h"
#include "base/exec-errors.h"
#include "base/stack-services.h"
#include "exec/exec-context.h"
#include "objects/object-globals.h"
#include "objects/selection-list.h"
#include "stacks/card.h"
#include "stacks/exec-interface-objects.h"
#include "stacks/group.h"
#include "stacks/object-pickle.h"
#include "stacks/stack.h"

#include <vector>

namespace {
// The name form comes back as a reference that is released here. When the object can't give its
// long id, `it` keeps its former value.
void SetLongIdAsIt(KwExecContext& ctxt, KwObject* object) {
    KwStringRef long_id = nullptr;
    if (object->getNameForm(kKwNameFormLongId, long_id)) {
        ctxt.setItToValue(long_id);
        KwValueRelease(long_id);
    }
}

// The descendants of a pasted group take new ids in their new stack.
void ClearIds(KwCardControl& control) {
    // The control itself is cleared before its children, and the walk recurses by hand into nested
    // groups.
    control.assignId(0);
    if (KwGroup* group = KwGroupFromObject(&control))
        group->forEachChild([](KwCardControl* child) {
            ClearIds(*child);
            return true;
        });
}

// Takes over a control fresh from the pickle; card must not be null. The ids are cleared before
// the control gets its new owner and is attached.
void PasteControl(KwCardControl* control, KwCard* card) {
    ClearIds(*control);
    control->setOwner(card);
    KwRectangle area = card->getRect();
    KwRectangle rect = control->getRect();
    int32_t cx = rect.x + rect.width / 2, cy = rect.y + rect.height / 2;
    // The right and bottom edges count as outside. On a card 400 wide at 0, a control at x 390
    // with width 40 has its centre at 410 and is realigned, while one at x 370 has it at 390 and
    // stays put.
    bool inside =
        cx >= area.x && cy >= area.y && cx < area.x + area.width && cy < area.y + area.height;
    if (!inside)
        control->alignToRect(area, 3, 8);
    control->attach(0, false);
}

// The card's controls, which follow it in the ring, join the stack with new ids, and the card's
// entries follow them; then the card goes after the current card.
void PasteCard(KwCard* card, KwListNode*& x_objects, KwStack* stack) {
    card->assignId(stack->newObjectId());
    card->setOwner(stack);
    // The controls still have the card as owner from the pickle, so the first node with another
    // owner ends the run. x_objects is the caller's own list head: what is taken here is not
    // pasted a second time there.
    while (x_objects != nullptr && static_cast<KwObject*>(x_objects)->getOwner() == card) {
        auto* control = static_cast<KwCardControl*>(x_objects->remove(x_objects));
        // The entry is looked up while the control still has its pickled id and owner, and gets
        // the new id further down, once there is one.
        KwObjectPointer* entry = card->findEntry(control);
        ClearIds(*control);
        control->setOwner(stack);
        control->assignId(stack->newObjectId());
        // ClearIds left the group's descendants at 0; they are filled in once the group has its
        // own new owner and id.
        if (KwGroup* group = KwGroupFromObject(control))
            group->assignMissingIds();
        stack->appendControl(control);
        if (entry != nullptr)
            entry->setId(control->getId());
    }
    // Waits until the loop has put the new ids into the entries.
    card->refreshEntries();
    stack->insertCard(card);
}
} // namespace

// The pickle is built, ended into data and written in one go. Each path from there on releases
// data once; a missing pickle and an empty one both end in the error.
void KwPasteboardExecCopyObjectsToClipboard(KwExecContext& ctxt, const KwObjectAndPart* objects,
                                            uint32_t count) {
    KwObjectPickle* pickle = KwObjectPickleBegin(true);
    for (uint32_t i = 0; pickle != nullptr && i < count; i++)
        KwObjectPickleAppend(pickle, objects[i].object, objects[i].part);
    KwDataRef data = nullptr;
    if (pickle != nullptr)
        KwObjectPickleEnd(pickle, data);
    if (data == nullptr || KwDataGetLength(data) == 0) {
        if (data != nullptr)
            KwValueRelease(data);
        ctxt.throwError(kKwExecErrorCopyPickle);
        return;
    }
    bool written = Kwclipboard != nullptr && Kwclipboard->lock();
    written = written && Kwclipboard->addObjects(data);
    // The unlock stands left of the && so that it still runs when addObjects failed.
    if (Kwclipboard != nullptr)
        written = Kwclipboard->unlock() && written;
    KwValueRelease(data);
    if (!written)
        ctxt.setTheResultToCString("unable to write to clipboard");
}

// The deletion depends on the copy raising no error, so objects that could not be pickled stay
// where they are.
void KwPasteboardExecCutObjectsToClipboard(KwExecContext& ctxt, const KwObjectAndPart* objects,
                                           uint32_t count) {
    KwPasteboardExecCopyObjectsToClipboard(ctxt, objects, count);
    if (!ctxt.hasError())
        KwInterfaceExecDeleteObjects(ctxt, objects, count);
}

void KwPasteboardExecPaste(KwExecContext& ctxt) {
    KwObject* made = nullptr;
    if (Kwstackservices.paste == nullptr || !Kwstackservices.paste(true, made)) {
        ctxt.setTheResultToCString("can't paste (empty clipboard or locked destination)");
        return;
    }
    // A paste can succeed without naming an object; `it` is then left alone.
    if (made != nullptr)
        SetLongIdAsIt(ctxt, made);
}

void KwPasteboardExecLockClipboard(KwExecContext&) {
    if (Kwclipboard == nullptr)
        return;
    Kwclipboard->lock();
    Kwclipboardscriptlocks++;
}

void KwPasteboardExecUnlockClipboard(KwExecContext&) {
    // The count keeps the script from undoing a lock it did not take, such as the one a copy holds
    // while it writes.
    if (Kwclipboard == nullptr || Kwclipboardscriptlocks == 0)
        return;
    Kwclipboardscriptlocks--;
    Kwclipboard->unlock();
}

// Empties the unpickled list from its head. Each object is either placed in a stack or deleted, so
// none is left without an owner at the end.
void KwPasteboardPasteObjects(KwDataRef pickle, KwStack* stack, KwObject*& r_last) {
    r_last = nullptr;
    KwListNode* objects = KwObjectUnpickle(pickle, stack);
    while (objects != nullptr) {
        auto* object = static_cast<KwObject*>(objects->remove(objects));
        KwObjectTypeCode type = object->getType();
        // Read on each pass and not once before the loop, so that a control lands on the card that
        // is current by then.
        auto* card = static_cast<KwCard*>(stack->getCurrentCard());
        if (type == kKwObjectTypeStack) {
            // Stacks are dealt with ahead of the isCantModify test, since they don't change the
            // target stack.
            object->paste();
        } else if (stack->isCantModify() || (type != kKwObjectTypeCard && card == nullptr)) {
            if (type == kKwObjectTypeCard) // its controls go with it
                while (objects != nullptr && static_cast<KwObject*>(objects)->getOwner() == object)
                    delete objects->remove(objects);
            delete object;
            // Skips the two steps below, which would use the deleted object.
            continue;
        } else if (type == kKwObjectTypeCard) {
            PasteCard(static_cast<KwCard*>(object), objects, stack);
        } else {
            PasteControl(static_cast<KwCardControl*>(object), card);
        }
        object->resolveParentScript();
        r_last = object;
    }
}

bool KwPasteboardEditSelectedObjects(KwExecContext& ctxt, KwSelectionEdit edit) {
    // Only this branch reports whether something happened; copy and cut answer true even for an
    // empty selection.
    if (edit == KwSelectionEdit::kDelete)
        return Kwselected != nullptr && Kwselected->deleteSelected();
    std::vector<KwObjectAndPart> objects = KwSelectedObjectsAndParts();
    if (!objects.empty())
        (edit == KwSelectionEdit::kCut
             ? KwPasteboardExecCutObjectsToClipboard
             : KwPasteboardExecCopyObjectsToClipboard)(ctxt, objects.data(),
                                                       uint32_t(objects.size()));
    return true;
}
