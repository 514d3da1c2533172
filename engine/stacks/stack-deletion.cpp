// The end of a stack: deleting it with its substacks, the references to it that go first, and
// the closed stacks marked destroyStack that go at the end of a main-loop turn.
#include "stacks/stack.h"

#include "base/scoped-restore.h"
#include "base/stack-services.h"
#include "objects/interface-state.h"
#include "objects/message-path.h"
#include "objects/object-globals.h"
#include "objects/stack-messages.h"
#include "stacks/card.h"

#include <algorithm>
#include <vector>

namespace {
// Calls each object of the ring; the call may take the object out of the ring.
template <typename Call> void eachOfRing(KwObject* first, Call call) {
    // The following object is read before the call, since an object taken out of the ring may no
    // longer lead to its neighbour.
    KwObject* object = first;
    if (object == nullptr)
        return;
    do {
        KwObject* following = static_cast<KwObject*>(object->next());
        call(object);
        object = following;
    } while (object != first);
}

// The stack that scripts address once this one is gone: the one handlers made the default, else
// the first main stack.
KwObject* SuccessorOf(const KwStack* stack) {
    // A recorded default equal to the stack is passed over, so a stack is not named as its own
    // successor. The result is null when the first main stack is this one too.
    KwObject* recorded = Kwrecordeddefaultstack.getObject();
    if (recorded != nullptr && recorded != stack)
        return recorded;
    KwStack* first = KwFirstMainStack();
    return first != stack ? first : nullptr;
}

// Main stacks waiting for KwStacksDestroyPending. They are kept as handles, so one deleted in the
// meantime leaves an invalid entry and no dangling pointer.
std::vector<KwObjectHandle> s_to_destroy;

bool HasOpenSubstack(const KwStack* stack) {
    bool open = false;
    eachOfRing(stack->getSubstacks(), [&](KwObject* substack) {
        open = open || static_cast<KwStack*>(substack)->isOpen();
    });
    return open;
}
} // namespace

bool KwStack::deleteObject(bool check_cant_delete) {
    if (!isDeletable(check_cant_delete))
        return false;
    // Each pass takes the first substack left. The loop ends because the substack's
    // removeReferences unlinks it here through removeSubstack; without that the same substack
    // would come back each time.
    while (KwStack* substack = getSubstacks()) {
        if (!substack->deleteObject(false))
            return false;
        substack->scheduleDeletion(false);
    }
    // Set before close and the "deleteStack" message, so whatever they run can tell that the stack
    // is going. True tells the caller to call scheduleDeletion, as nothing here does it for this
    // stack.
    setState(true, kKwStackStateBeingDeleted);
    if (isOpen())
        close();
    KwCard* card = current_card_ != nullptr ? current_card_ : getCards();
    if (card != nullptr)
        KwStackSendMessage(card, "deleteStack");
    removeReferences();
    return true;
}

void KwStack::removeReferences() {
    auto removeOwn = [](KwObject* object) { object->removeReferences(); };
    eachOfRing(getControls(), removeOwn);
    eachOfRing(static_cast<KwObject*>(audio_clips_), removeOwn);
    eachOfRing(static_cast<KwObject*>(video_clips_), removeOwn);
    eachOfRing(getCards(), removeOwn);
    if (isMainStack()) {
        if (Kwstackservices.removeStack != nullptr)
            Kwstackservices.removeStack(this);
    } else if (KwObject* owner = getOwner()) {
        static_cast<KwStack*>(owner)->removeSubstack(this);
    }
    // The stack has left its list by now, which lets SuccessorOf find another one. The recorded
    // default changes before Kwdefaultstack because SuccessorOf reads it: if both name this stack
    // and B is now first, the recorded one becomes B and the second call returns that B.
    if (Kwrecordeddefaultstack.refersTo(this))
        Kwrecordeddefaultstack.setObject(SuccessorOf(this));
    if (Kwdefaultstack.refersTo(this))
        Kwdefaultstack.setObject(SuccessorOf(this));
    dependants_.clear();
    KwStacksInUseRemove(this);
    if (Kwstackservices.flushEventsForStack != nullptr)
        Kwstackservices.flushEventsForStack(this);
    KwObject::removeReferences();
}

// Works on the main stack even when called on a substack, and an open substack keeps the whole
// file's stacks alive.
void KwStack::destroyIfClosed() {
    KwStack* main = getMainStack();
    KwStack* first = KwFirstMainStack();
    if (main == nullptr || main->isOpen() || main == first ||
        !main->getFlag(kKwStackFlagDestroyStack) || HasOpenSubstack(main))
        return;
    // Dropping an earlier entry first keeps a stack from being queued twice.
    KwStacksForgetPendingDestroy(main);
    s_to_destroy.emplace_back(main);
}

void KwStacksForgetPendingDestroy(KwStack* stack) {
    std::erase_if(s_to_destroy, [stack](const KwObjectHandle& held) {
        return !held.isValid() || held.refersTo(stack);
    });
}

void KwStacksDestroyPending() {
    if (s_to_destroy.empty())
        return;
    KwScopedRestore<bool> locked(Kwlockmessages, true);
    // The queue is moved out first, so a stack queued during these deletions waits for the next
    // call and cannot upset the loop.
    std::vector<KwObjectHandle> pending = std::move(s_to_destroy);
    s_to_destroy.clear();
    for (KwObjectHandle& held : pending)
        if (auto* stack = static_cast<KwStack*>(held.getObject()); stack != nullptr &&
                                                                 stack->deleteObject(false))
            stack->scheduleDeletion(false);
}
