// The Pasteboard module's objects through the engine's own clipboard.
#include "stacks/exec-pasteboard.h"

#include "exec/exec-context.h"
#include "objects/object-globals.h"
#include "stacks/card.h"
#include "stacks/exec-interface-objects.h"
#include "stacks/group.h"
#include "stacks/object-pickle.h"
#include "stacks/stack.h"

namespace {
KwDataRef Clipboard = nullptr;

void SetLongIdAsIt(KwExecContext& ctxt, KwObject* object) {
    KwStringRef long_id = nullptr;
    if (object->getNameForm(kKwNameFormLongId, long_id)) {
        ctxt.setItToValue(long_id);
        KwValueRelease(long_id);
    }
}

// The descendants of a pasted group take new ids in their new stack.
void ClearIds(KwCardControl& control) {
    control.assignId(0);
    if (KwGroup* group = KwGroupFromObject(&control))
        group->forEachChild([](KwCardControl* child) {
            ClearIds(*child);
            return true;
        });
}

void PasteControl(KwCardControl* control, KwCard* card) {
    ClearIds(*control);
    control->setOwner(card);
    KwRectangle area = card->getRect();
    KwRectangle rect = control->getRect();
    int32_t cx = rect.x + rect.width / 2, cy = rect.y + rect.height / 2;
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
    while (x_objects != nullptr && static_cast<KwObject*>(x_objects)->getOwner() == card) {
        auto* control = static_cast<KwCardControl*>(x_objects->remove(x_objects));
        KwObjectPointer* entry = card->findEntry(control);
        ClearIds(*control);
        control->setOwner(stack);
        control->assignId(stack->newObjectId());
        if (KwGroup* group = KwGroupFromObject(control))
            group->assignMissingIds();
        stack->appendControl(control);
        if (entry != nullptr)
            entry->setId(control->getId());
    }
    card->refreshEntries();
    stack->insertCard(card);
}
} // namespace

void KwPasteboardExecCopyObjectsToClipboard(KwExecContext&, const KwObjectAndPart* objects,
                                            uint32_t count) {
    KwObjectPickle* pickle = KwObjectPickleBegin(true);
    if (pickle == nullptr)
        return;
    for (uint32_t i = 0; i < count; i++)
        KwObjectPickleAppend(pickle, objects[i].object, objects[i].part);
    KwDataRef data = nullptr;
    KwObjectPickleEnd(pickle, data);
    if (data == nullptr)
        return;
    KwPasteboardRelease();
    Clipboard = data;
}

void KwPasteboardExecCutObjectsToClipboard(KwExecContext& ctxt, const KwObjectAndPart* objects,
                                           uint32_t count) {
    KwPasteboardExecCopyObjectsToClipboard(ctxt, objects, count);
    KwInterfaceExecDeleteObjects(ctxt, objects, count);
}

void KwPasteboardExecPaste(KwExecContext& ctxt) {
    auto* stack = KwDefaultStack();
    if (Clipboard == nullptr || stack == nullptr || stack->getType() != kKwObjectTypeStack)
        return;
    KwListNode* objects = KwObjectUnpickle(Clipboard, stack);
    KwObject* last = nullptr;
    while (objects != nullptr) {
        auto* object = static_cast<KwObject*>(objects->remove(objects));
        KwObjectTypeCode type = object->getType();
        auto* card = static_cast<KwCard*>(stack->getCurrentCard());
        if (type == kKwObjectTypeStack) {
            object->paste();
        } else if (stack->isCantModify() || (type != kKwObjectTypeCard && card == nullptr)) {
            if (type == kKwObjectTypeCard) // its controls go with it
                while (objects != nullptr && static_cast<KwObject*>(objects)->getOwner() == object)
                    delete objects->remove(objects);
            delete object;
            continue;
        } else if (type == kKwObjectTypeCard) {
            PasteCard(static_cast<KwCard*>(object), objects, stack);
        } else {
            PasteControl(static_cast<KwCardControl*>(object), card);
        }
        last = object;
    }
    if (last != nullptr)
        SetLongIdAsIt(ctxt, last);
}

KwDataRef KwPasteboardGetObjects() {
    return Clipboard;
}

void KwPasteboardRelease() {
    if (Clipboard != nullptr)
        KwValueRelease(Clipboard);
    Clipboard = nullptr;
}
