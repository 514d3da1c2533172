// The Interface module's changes of the object tree.
#include "stacks/exec-interface-objects.h"

#include "base/exec-errors.h"
#include "base/mode-hooks.h"
#include "base/stack-services.h"
#include "exec/exec-context.h"
#include "objects/object-globals.h"
#include "objects/selection-list.h"
#include "objects/stack-messages.h"
#include "objects/undo-list.h"
#include "stacks/card.h"
#include "stacks/group.h"
#include "stacks/object-templates.h"
#include "stacks/stack.h"

#include <vector>

namespace {
// Most commands here take a model or an existing object, point the default stack or the object's
// owner at the destination, call clone(), put the old state back and finish through
// KwInterfaceFinishNewObject, which names the copy and reports it. The default stack is shared
// global state, so code that switches it does so under a DefaultStackKeeper. Grouping and
// ungrouping are tied together by Waitinggroup: ungroup fills it, and the next group command in
// the same stack takes it over. Grouping checks its whole list before it moves anything, while
// deleting goes object by object and can stop halfway.
constexpr uint32_t kPropertyName = 216;
// Passed to the clone() of a control: new controls use this value, cloned controls the next one,
// and copies into a container pass 0.
constexpr uint32_t kPlaceCentred = 3;
constexpr uint32_t kPlaceCascaded = 11;

// The group ungroup emptied last, kept for the next group command; in no list, owned here.
KwGroup* Waitinggroup = nullptr;

// Null for a null object as well as for any other type, so callers can chain it without a check of
// their own.
KwStack* AsStack(KwObject* object) {
    return object != nullptr && object->getType() == kKwObjectTypeStack
               ? static_cast<KwStack*>(object)
               : nullptr;
}

// A stack counts as its own stack; any other object is asked for the stack it belongs to, and null
// comes back when it has none.
KwStack* StackOf(KwObject* object) {
    if (KwStack* stack = AsStack(object))
        return stack;
    return object != nullptr ? AsStack(object->getStackObject()) : nullptr;
}

// Relies on the order of the type codes, with group as the lowest code of a control. The object
// must not be null.
bool IsControl(const KwObject* object) {
    return object->getType() >= kKwObjectTypeGroup;
}

// The default stack when the operation began comes back, when it still exists.
class DefaultStackKeeper {
  public:
    // Saved as a handle and not a pointer, since the stack may be deleted while the operation
    // runs.
    DefaultStackKeeper() : saved_(Kwdefaultstack) {}
    ~DefaultStackKeeper() {
        // When the saved stack is gone, the default stack stays at whatever the operation set
        // last.
        if (saved_.isValid())
            Kwdefaultstack = saved_;
    }
    // A copy would restore the default stack a second time at the end of its own life, so copying
    // is ruled out.
    DefaultStackKeeper(const DefaultStackKeeper&) = delete;
    DefaultStackKeeper& operator=(const DefaultStackKeeper&) = delete;

  private:
    KwObjectHandle saved_;
};

} // namespace

// The name is set first, so that the long id is read from the object in its final state.
void KwInterfaceFinishNewObject(KwExecContext& ctxt, KwObject* object, KwStringRef name) {
    if (name != nullptr)
        object->setStringProperty(ctxt, 0, kPropertyName, false, name);
    KwStringRef long_id = nullptr;
    // When no long id can be formed, `it` keeps its earlier value. The string belongs to this
    // function once it is returned, hence the release.
    if (object->getNameForm(kKwNameFormLongId, long_id)) {
        ctxt.setItToValue(long_id);
        KwValueRelease(long_id);
    }
}

namespace {

// A new stack copied from the template stack, visible as the template is unless invisible;
// appended to the dispatcher's stacks unless it is to be a substack of main_stack.
KwStack* CopyTemplateStack(bool invisible, KwStack* main_stack) {
    auto* model = AsStack(KwTemplateGet(kKwTemplateStack));
    if (model == nullptr)
        return nullptr;
    // The template serves later creations too, so its flag is changed for the cloning alone. A
    // visible template used with invisible set gives a hidden stack and is itself visible again
    // afterwards.
    bool was_visible = model->getFlag(kKwObjectFlagVisible);
    if (invisible)
        model->setFlag(false, kKwObjectFlagVisible);
    KwStack* stack = nullptr;
    // The branches differ in who finishes the stack: the hook's copy is added to its main stack
    // and sent newStack here, while nothing more is done after clone().
    if (main_stack == nullptr) {
        stack = model->clone();
    } else if (Kwmodehooks.cloneStack(*model, stack)) {
        main_stack->appendSubstack(stack);
        // Sent once the stack is a substack, so a handler already finds it in its place.
        KwStackSendMessage(stack, "newStack");
    }
    // Runs after a failed copy too, when stack is still null; otherwise the template would stay
    // hidden.
    model->setFlag(was_visible, kKwObjectFlagVisible);
    return stack;
}

// The stack opens as the default stack, which comes back afterwards.
void OpenAsDefault(KwStack* stack) {
    // The keeper must come before the next line, as its constructor is what saves the old default
    // stack.
    DefaultStackKeeper keeper;
    Kwdefaultstack.setObject(stack);
    stack->open();
}

// The default stack, when there is one (91 else) and it may be modified (134 else).
KwStack* StackToCreateIn(KwExecContext& ctxt) {
    // Null is returned exactly when an error has been thrown, so callers need only return.
    KwStack* stack = KwDefaultStack();
    if (stack == nullptr)
        ctxt.throwError(kKwExecErrorNoStack);
    else if (stack->isCantModify())
        ctxt.throwError(kKwExecErrorCreateCantModify);
    else
        return stack;
    return nullptr;
}

// The table of allowed pairings. A card into a stack gives true, a card into a group false; a type
// that matches neither test fits nowhere.
bool CanHold(const KwObject* object, const KwObject* container) {
    KwObjectTypeCode type = object->getType();
    KwObjectTypeCode into = container->getType();
    if (type > kKwObjectTypeCard)
        return into == kKwObjectTypeStack || into == kKwObjectTypeCard ||
               into == kKwObjectTypeGroup;
    if (type == kKwObjectTypeCard || type == kKwObjectTypeAudioClip ||
        type == kKwObjectTypeVideoClip)
        return into == kKwObjectTypeStack;
    return false;
}

// Stops at the first object that does not fit, with one error thrown. An empty list passes.
bool CheckContainer(KwExecContext& ctxt, const KwObjectAndPart* objects, uint32_t count,
                    KwObject* container) {
    for (uint32_t i = 0; i < count; i++)
        if (!CanHold(objects[i].object, container)) {
            ctxt.throwError(kKwExecErrorCopyContainer);
            return false;
        }
    return true;
}
} // namespace

// --- create ---

void KwInterfaceExecCreateStack(KwExecContext& ctxt, KwObject* main_stack, KwStringRef name,
                                bool invisible) {
    KwStack* owner = nullptr;
    if (main_stack != nullptr) {
        owner = AsStack(main_stack)->getMainStack();
        // Nothing has been created at this point, and only the status tells of the failure; no
        // error is thrown.
        if (owner == nullptr) {
            ctxt.setStatus(kKwExecStatusError);
            return;
        }
    }
    KwStack* stack = CopyTemplateStack(invisible, owner);
    // Without a template or a copy the command ends quietly, with `it` unchanged.
    if (stack == nullptr)
        return;
    // Opened before it is named; the script-only stack below is named first and opened last.
    OpenAsDefault(stack);
    KwInterfaceFinishNewObject(ctxt, stack, name);
}

void KwInterfaceExecCreateStackWithGroup(KwExecContext& ctxt, KwObject* group, KwStringRef name,
                                         bool invisible) {
    KwStack* stack = CopyTemplateStack(invisible, nullptr);
    if (stack == nullptr)
        return;
    // A group that belongs to no stack leaves the new stack with the template's rectangle.
    if (KwStack* from = StackOf(group))
        stack->applyRect(from->getRect());
    // The copy is not placed yet: attach() follows further down, once the new stack has a card to
    // put it on.
    auto* copy = static_cast<KwCardControl*>(group)->clone(false, 0, false);
    // When the group can't be copied, the new stack is still opened and named, just without it.
    if (copy != nullptr) {
        copy->setOwner(stack);
        // Its scope ends with this block, so the old default stack is back before OpenAsDefault
        // saves it again.
        DefaultStackKeeper keeper;
        // attach() is given no destination, so the new stack has to be the default stack, with a
        // current card, by the time it is called.
        Kwdefaultstack.setObject(stack);
        if (stack->getCurrentCard() == nullptr)
            stack->getCardByChunk(kKwOrdinalFirst, nullptr, kKwObjectTypeCard); // its first card
        // The text the group's fields show on the cards of the old stack: the first card's stays.
        copy->resetCardData();
        copy->attach(0, false);
    }
    OpenAsDefault(stack);
    KwInterfaceFinishNewObject(ctxt, stack, name);
}

void KwInterfaceExecCreateScriptOnlyStack(KwExecContext& ctxt, KwStringRef name) {
    KwStack* stack = nullptr;
    // Made by the hook and not from the template stack, so owner, stack list, message and
    // visibility are set one by one below.
    if (!Kwmodehooks.createStack(stack) || stack == nullptr)
        return;
    KwStack* first =
        KwFirstMainStack();
    stack->setOwner(first);
    // The service may not be installed; the stack is then still created and opened, just not
    // appended.
    if (Kwstackservices.appendStack != nullptr)
        Kwstackservices.appendStack(stack);
    // Sent before the stack is made script-only, so a handler runs ahead of that change.
    KwStackSendMessage(stack, "newStack");
    stack->setFlag(false, kKwObjectFlagVisible);
    stack->setAsScriptOnly(kKwEmptyString);
    KwInterfaceFinishNewObject(ctxt, stack, name);
    OpenAsDefault(stack);
}

void KwInterfaceExecCreateCard(KwExecContext& ctxt, KwStringRef name) {
    KwStack* stack = StackToCreateIn(ctxt);
    if (stack == nullptr)
        return;
    auto* model = static_cast<KwCard*>(KwTemplateGet(kKwTemplateCard));
    if (model == nullptr)
        return;
    // Comes after the checks, so a refused command leaves the group that is being edited as it
    // was.
    stack->stopEditingGroup();
    KwCard* card = model->clone(true, false);
    if (card != nullptr)
        KwInterfaceFinishNewObject(ctxt, card, name);
}

// The stack is checked before the template is looked up, so a stack that can't be modified is an
// error even for a type code that would create nothing. KwInterfaceExecCreateControlFrom checks
// again for callers that reach it directly.
void KwInterfaceExecCreateControl(KwExecContext& ctxt, KwStringRef name, uint32_t type_code,
                                  bool invisible, KwObject* group) {
    KwStack* stack = StackToCreateIn(ctxt);
    if (stack == nullptr)
        return;
    auto* model = static_cast<KwCardControl*>(KwTemplateGet(KwTemplateIdForControlType(type_code)));
    if (model == nullptr)
        return; // a kind without a class creates nothing
    KwInterfaceExecCreateControlFrom(ctxt, name, *model, invisible, group);
}

KwObject* KwInterfaceExecCreateControlFrom(KwExecContext& ctxt, KwStringRef name, KwCardControl& model,
                                           bool invisible, KwObject* group) {
    KwStack* stack = StackToCreateIn(ctxt);
    if (stack == nullptr)
        return nullptr;
    KwObject* container = group;
    if (container == nullptr)
        container = stack->getCurrentCard();
    // With neither a group nor a current card there is nowhere to put the control: null, and no
    // error.
    if (container == nullptr)
        return nullptr;
    // clone() takes no destination, so the model's owner tells it where the copy belongs. The
    // owner is cleared right after, copy or no copy, or the model would go on pointing at a
    // container that may be deleted.
    model.setOwner(container);
    KwCardControl* control = model.clone(true, kPlaceCentred, invisible);
    model.setOwner(nullptr);
    if (control != nullptr)
        KwInterfaceFinishNewObject(ctxt, control, name);
    return control;
}

// --- clone ---

void KwInterfaceExecClone(KwExecContext& ctxt, KwObject* object, KwStringRef name, bool invisible) {
    // The stack branch makes the copy the default stack; the old one comes back when the function
    // returns, after the copy is named.
    DefaultStackKeeper keeper;
    KwObject* copy = nullptr;
    KwObjectTypeCode type = object->getType();
    if (type == kKwObjectTypeStack) {
        KwStack* stack = static_cast<KwStack*>(object)->clone();
        if (stack == nullptr)
            return;
        // A stack named Main becomes "Copy of Main". KwInterfaceFinishNewObject then gets the null
        // name and so leaves this one in place.
        if (name == nullptr) {
            KwStringRef short_name = nullptr;
            KwStringRef copy_name = nullptr;
            // If either step fails, the copy keeps the name clone() gave it. The two strings are
            // tested separately below, as the second may not exist when the first does.
            if (object->getNameForm(kKwNameFormShortName, short_name) &&
                KwStringFormat(copy_name, "Copy of %@", short_name))
                stack->setStringProperty(ctxt, 0, kPropertyName, false, copy_name);
            if (short_name != nullptr)
                KwValueRelease(short_name);
            if (copy_name != nullptr)
                KwValueRelease(copy_name);
        }
        if (invisible)
            stack->setFlag(false, kKwObjectFlagVisible);
        Kwdefaultstack.setObject(stack);
        stack->open();
        copy = stack;
    } else if (type == kKwObjectTypeCard) {
        // Two stacks matter: the default stack receives the copy and must allow changes, while the
        // card's own stack has its group editing ended. They may be the same one.
        KwStack* into = KwDefaultStack();
        KwStack* from = StackOf(object);
        if (into == nullptr || from == nullptr) {
            ctxt.throwError(kKwExecErrorNoStack);
            return;
        }
        if (into->isCantModify()) {
            ctxt.throwError(kKwExecErrorCloneCantModify);
            return;
        }
        from->stopEditingGroup();
        copy = static_cast<KwCard*>(object)->clone(true, true);
    } else if (IsControl(object)) {
        // The control's own stack must allow the change, not the default stack, since the copy is
        // placed beside the original.
        KwStack* stack = StackOf(object);
        if (stack == nullptr) {
            ctxt.throwError(kKwExecErrorCloneNotAllowed);
            return;
        }
        if (stack->getEditedBackground() == object) {
            ctxt.throwError(kKwExecErrorCloneNotAllowed);
            return;
        }
        if (stack->isCantModify()) {
            ctxt.throwError(kKwExecErrorCloneCantModify);
            return;
        }
        copy = static_cast<KwCardControl*>(object)->clone(true, kPlaceCascaded, invisible);
    } else {
        ctxt.throwError(kKwExecErrorCloneNotAllowed);
        return;
    }
    if (copy != nullptr)
        KwInterfaceFinishNewObject(ctxt, copy, name);
}

// --- copy and cut into a container ---

void KwInterfaceExecCopyObjectsToContainer(KwExecContext& ctxt, const KwObjectAndPart* objects,
                                           uint32_t count, KwObjectAndPart container) {
    if (!CheckContainer(ctxt, objects, count, container.object))
        return;
    KwObject* last = nullptr;
    for (uint32_t i = 0; i < count; i++) {
        KwObject* object = objects[i].object;
        if (object->getType() == kKwObjectTypeCard) {
            // CheckContainer lets a card through for a stack only, so this cast holds.
            auto* into = static_cast<KwStack*>(container.object);
            // One keeper for each card, so the default stack is back before the next object is
            // handled.
            DefaultStackKeeper keeper;
            Kwdefaultstack.setObject(into);
            into->stopEditingGroup();
            if (KwCard* card = static_cast<KwCard*>(object)->clone(true, true))
                last = card;
            continue;
        }
        if (!IsControl(object)) { // clips: no class of them is built
            // Copies made earlier in the loop stay, but `it` is not set, as the function leaves
            // before its last step.
            ctxt.throwError(kKwExecErrorCopyObject);
            return;
        }
        KwObject* into = container.object;
        // A stack stands for its current card; when it has none, the control is passed over
        // without an error.
        if (KwStack* stack = AsStack(into))
            into = stack->getCurrentCard();
        if (into == nullptr)
            continue;
        auto* control = static_cast<KwCardControl*>(object);
        // The original is given the destination as its owner for the time of the cloning, so its
        // real owner must be remembered and put back, or the original would claim to lie in the
        // container.
        KwObjectHandle old_owner = control->getOwnerHandle();
        control->setOwner(into);
        if (KwCardControl* copy = control->clone(true, 0, false))
            last = copy;
        control->setOwner(old_owner.getObject());
    }
    // The null name leaves the copy's own name alone. When nothing was copied, `it` stays
    // unchanged.
    if (last != nullptr)
        KwInterfaceFinishNewObject(ctxt, last, nullptr);
}

void KwInterfaceExecCutObjectsToContainer(KwExecContext& ctxt, const KwObjectAndPart* objects,
                                          uint32_t count, KwObjectAndPart container) {
    // The result is not needed: a pairing that does not fit has thrown its error already, and no
    // step follows that depends on it.
    CheckContainer(ctxt, objects, count, container.object);
}

// --- delete ---

void KwInterfaceExecDeleteObjects(KwExecContext& ctxt, const KwObjectAndPart* objects,
                                  uint32_t count) {
    // Handles, as deleting one object may delete another of the list (a group's child).
    std::vector<KwObjectHandle> handles(count);
    for (uint32_t i = 0; i < count; i++)
        handles[i].setObject(objects[i].object);
    // When a group is listed before its child, the child's handle may be empty once its turn
    // comes, and it is skipped.
    for (KwObjectHandle& handle : handles) {
        KwObject* object = handle.getObject();
        if (object == nullptr)
            continue;
        // A refusal ends the command; the objects before it in the list are already deleted and do
        // not come back.
        if (!object->deleteObject(true)) {
            ctxt.throwError(kKwExecErrorDeleteRefused);
            return;
        }
        object->scheduleDeletion(false);
    }
}

// --- group and ungroup ---

namespace {
// The group the last ungroup emptied in the stack, else a copy of the template group.
KwGroup* NewGroupIn(KwStack* stack) {
    // The exchange hands the group over and clears the global in one step, so it can't be reused
    // or released while in use. A group of another stack goes on waiting.
    if (Waitinggroup != nullptr && Waitinggroup->getStackObject() == stack)
        return std::exchange(Waitinggroup, nullptr);
    auto* model = static_cast<KwGroup*>(KwTemplateGet(kKwTemplateGroup));
    if (model == nullptr)
        return nullptr;
    model->setOwner(stack);
    auto* group = static_cast<KwGroup*>(model->clone(false, 0, false));
    model->setOwner(nullptr);
    return group;
}

// The parent's children among the controls, in the parent's order, grouped in its place.
KwGroup* GroupControlsInGroup(KwExecContext& ctxt, KwGroup& parent,
                              const std::vector<KwObjectAndPart>& controls) {
    KwGroup* group = NewGroupIn(StackOf(&parent));
    if (group == nullptr)
        return nullptr;
    // Collected first and moved later, since removing a child during the walk would change the
    // list being walked. With children A, B, C and a selection of C then A, the group gets A, C.
    std::vector<KwCardControl*> collected;
    parent.forEachChild([&](KwCardControl* child) {
        for (const KwObjectAndPart& control : controls)
            if (control.object == child)
                collected.push_back(child);
        return true;
    });
    for (KwCardControl* control : collected)
        parent.removeControl(control, true);
    group->setOwner(&parent);
    for (KwCardControl* control : collected)
        group->appendAndOpenControl(control);
    // Id 0 marks a fresh copy, which attach() places through the owner set above. A group that
    // already has an id is added to the parent directly.
    if (group->getId() == 0)
        group->attach(0, false);
    else // the group that waited
        parent.appendAndOpenControl(group);
    KwInterfaceFinishNewObject(ctxt, group, nullptr);
    return group;
}

// The controls, all on one card, grouped there; null when they are not or no group is made.
KwGroup* GroupControlsOnCard(KwExecContext& ctxt, const KwObjectAndPart* controls,
                             uint32_t count) {
    if (count == 0)
        return nullptr;
    // All controls are checked before any moves and before the waiting group is taken, so an error
    // leaves the card and that group as they were.
    KwCard* card = nullptr;
    for (uint32_t i = 0; i < count; i++) {
        KwObject* control = controls[i].object;
        KwObject* owner = control->getOwner();
        // A control whose direct owner is a group is refused, even though it shows on the card;
        // the selection command handles that case with GroupControlsInGroup.
        KwObject* on = owner == nullptr || owner->getType() == kKwObjectTypeGroup
                           ? nullptr
                           : control->getCard(controls[i].part);
        if (on == nullptr || static_cast<KwCard*>(on)->findEntry(control) == nullptr) {
            ctxt.throwError(kKwExecErrorGroupNotOnCard);
            return nullptr;
        }
        KwGroup* group = KwGroupFromObject(control);
        if (group != nullptr && group->isShared()) {
            ctxt.throwError(kKwExecErrorGroupShared);
            return nullptr;
        }
        // Null in the first round only; later rounds compare with the card found before.
        if (card != nullptr && on != card) {
            ctxt.throwError(kKwExecErrorGroupOtherCards);
            return nullptr;
        }
        card = static_cast<KwCard*>(on);
    }
    KwStack* stack = card->getOwningStack();
    KwGroup* group = NewGroupIn(stack);
    if (group == nullptr)
        return nullptr;
    // The controls leave the card's layers and the stack's list for the group, in the order
    // of the card's layers.
    std::vector<KwCardControl*> collected;
    // The entries form a ring, so the walk ends on coming back to the first one, and an empty card
    // skips the loop.
    for (KwObjectPointer* entry = card->getEntries(); entry != nullptr;) {
        KwObject* object = entry->getObject();
        for (uint32_t i = 0; i < count; i++)
            if (controls[i].object == object) {
                collected.push_back(static_cast<KwCardControl*>(object));
                // A control listed twice in the input is collected once.
                break;
            }
        entry = entry->nextEntry();
        if (entry == card->getEntries())
            break;
    }
    for (KwCardControl* control : collected) {
        card->removeObject(control, true);
        stack->removeControl(control);
    }
    group->setOwner(card);
    for (KwCardControl* control : collected)
        group->appendAndOpenControl(control);
    // A fresh copy is placed by attach(). A reused group needs both steps by hand, the stack's
    // list and the card's layers, the same two places its controls were just taken from.
    if (group->getId() == 0) {
        group->attach(0, false);
    } else { // the group that waited goes back where it was made
        group->setOwner(stack);
        stack->appendControl(group);
        card->insertObject(group);
    }
    KwInterfaceFinishNewObject(ctxt, group, nullptr);
    return group;
}

// The first selected object; null when nothing is selected.
KwObject* FirstSelected() {
    if (Kwselected == nullptr)
        return nullptr;
    std::vector<KwObject*> selected = Kwselected->getObjects();
    return selected.empty() ? nullptr : selected.front();
}
} // namespace

void KwInterfaceExecGroupControls(KwExecContext& ctxt, const KwObjectAndPart* controls,
                                  uint32_t count) {
    GroupControlsOnCard(ctxt, controls, count);
}

void KwInterfaceExecGroupSelection(KwExecContext& ctxt) {
    ctxt.setItToValue(kKwEmptyString);
    KwObject* first = FirstSelected();
    if (first == nullptr || first->getType() < kKwObjectTypeGroup)
        return;
    // Checked in selection order before anything moves: the selection stays as it was.
    std::vector<KwObjectAndPart> controls;
    // Comparing each owner with the first object's is enough to show that all share one.
    for (KwObject* object : Kwselected->getObjects()) {
        KwGroup* group = KwGroupFromObject(object);
        if (group != nullptr && group->isShared()) {
            ctxt.throwError(kKwExecErrorGroupShared);
            return;
        }
        if (object->getOwner() != first->getOwner()) {
            ctxt.throwError(kKwExecErrorGroupOtherCards);
            return;
        }
        controls.push_back({object, 0});
    }
    // The owner decides the path, as GroupControlsOnCard refuses controls that lie in a group.
    KwGroup* parent = KwGroupFromObject(first->getOwner());
    KwGroup* group = parent != nullptr
                         ? GroupControlsInGroup(ctxt, *parent, controls)
                         : GroupControlsOnCard(ctxt, controls.data(), uint32_t(controls.size()));
    // The selection changes only once the group exists; after a failure it still holds the
    // controls.
    if (group != nullptr)
        Kwselected->replace(group);
}

void KwInterfaceExecUngroupSelection(KwExecContext& ctxt) {
    KwObject* first = FirstSelected();
    if (first == nullptr)
        return;
    if (first->getType() != kKwObjectTypeGroup) {
        ctxt.throwError(kKwExecErrorUngroupNotGroup);
        return;
    }
    KwInterfaceExecUngroupObject(ctxt, first);
}

void KwInterfaceExecUngroupObject(KwExecContext& ctxt, KwObject* object) {
    KwGroup* group = KwGroupFromObject(object);
    KwStack* stack = StackOf(object);
    if (group == nullptr || stack == nullptr) {
        ctxt.throwError(kKwExecErrorUngroupNotGroup);
        return;
    }
    // A refusal throws nothing here, and a group that was waiting before goes on waiting.
    if (!stack->ungroup(group, true))
        return;
    // One group can wait at a time: the earlier one is released before the pointer is overwritten,
    // or nobody would own it any more.
    KwInterfaceReleaseUngroupedGroup();
    Waitinggroup = group;
}

// Does nothing when no group waits, so calling it twice is harmless. The pointer is cleared before
// the deletion is scheduled.
void KwInterfaceReleaseUngroupedGroup() {
    if (KwGroup* group = std::exchange(Waitinggroup, nullptr))
        group->scheduleDeletion(false);
}

// --- templates and undo ---

void KwInterfaceExecResetTemplate(KwExecContext&, uint32_t template_id) {
    KwTemplateReset(template_id);
}

void KwInterfaceExecUndo(KwExecContext&) {
    if (Kwundos != nullptr)
        Kwundos->undo();
}
