// Image lookup through behaviours, owners and stacks.
#include "stacks/image-lookup.h"

#include "exec/exec-context.h"
#include "objects/behavior-table.h"
#include "objects/object.h"
#include "stacks/stack.h"

#include <algorithm>
#include <vector>

namespace {

KwStack* StackOf(const KwObject* object) {
    return static_cast<KwStack*>(object->getStackObject());
}

// The behaviour an object's entry names, resolved on first use; null when it names none or the
// behaviour cannot be found.
KwObject* BehaviorOf(KwObject* object) {
    KwParentScript* entry = object->getBehaviorEntry();
    // An entry marked as failed is not resolved again.
    if (entry == nullptr || entry->isFailed())
        return nullptr;
    if (entry->getObject() == nullptr)
        object->resolveParentScript();
    return entry->getObject();
}

// Searches from the nearest object outwards: for a button on a card, the stacks holding the
// button's behaviours, then those of the card's, then those of the stack's, and last the object's
// own stack through in_family. The first image found wins.
template <typename InStack, typename InFamily>
KwObject* Resolve(KwObject* object, InStack in_stack, InFamily in_family) {
    if (object == nullptr)
        return nullptr;
    // Behaviours read from files may name each other in a ring: each is visited once.
    std::vector<const KwObject*> visited;
    for (KwObject* owner = object; owner != nullptr; owner = owner->getOwner()) {
        for (KwObject* behavior = BehaviorOf(owner); behavior != nullptr;
             behavior = BehaviorOf(behavior)) {
            // The list is shared by all owners. Meeting a behaviour again ends this chain, since
            // what follows it has been walked already; the loop then goes on with the next owner.
            if (std::find(visited.begin(), visited.end(), behavior) != visited.end())
                break;
            visited.push_back(behavior);
            if (KwStack* stack = StackOf(behavior))
                if (KwObject* image = in_stack(stack))
                    return image;
        }
        // The stack's own behaviours have been searched by now; the owner of the stack is not
        // visited.
        if (owner->getType() == kKwObjectTypeStack)
            break;
    }
    KwStack* stack = StackOf(object);
    return stack != nullptr ? in_family(stack) : nullptr;
}

// Gives the same empty result when there is no image and when its long id cannot be formed, so a
// script cannot tell the two apart.
void PutLongIdIntoIt(KwExecContext& ctxt, KwObject* image) {
    KwStringRef long_id = nullptr;
    if (image != nullptr && image->getNameForm(kKwNameFormLongId, long_id)) {
        ctxt.setItToValue(long_id);
        // The reference from getNameForm belongs to this function and is released once it has been
        // used.
        KwValueRelease(long_id);
        return;
    }
    ctxt.setItToEmpty();
}

} // namespace

KwObject* KwObjectResolveImageById(KwObject* object, uint32_t id) {
    // 0 stands for no image, so nothing is searched.
    if (id == 0)
        return nullptr;
    return Resolve(
        object,
        [id](KwStack* stack) { return stack->findControlById(kKwObjectTypeImage, id, true); },
        [id](KwStack* stack) { return stack->findObjectById(kKwObjectTypeImage, id); });
}

// The name is only borrowed: the lambdas hold the bare reference, and the caller must keep it
// alive until this returns.
KwObject* KwObjectResolveImage(KwObject* object, KwNameRef name) {
    return Resolve(
        object,
        [name](KwStack* stack) { return stack->findControlByName(kKwObjectTypeImage, name); },
        [name](KwStack* stack) { return stack->findObjectByTypeAndName(kKwObjectTypeImage, name); });
}

void KwInterfaceExecResolveImageById(KwExecContext& ctxt, KwObject* object, uint32_t id) {
    PutLongIdIntoIt(ctxt, KwObjectResolveImageById(object, id));
}

void KwInterfaceExecResolveImageByName(KwExecContext& ctxt, KwObject* object, KwStringRef name) {
    KwNameRef image_name = nullptr;
    // With no name created there is nothing to look up or release, and the result is empty as for
    // an image not found.
    if (!KwNameCreate(name, image_name)) {
        ctxt.setItToEmpty();
        return;
    }
    PutLongIdIntoIt(ctxt, KwObjectResolveImage(object, image_name));
    // Released only now because the lookup above still uses it.
    KwValueRelease(image_name);
}
