// The lists of controls that cards and groups answer: names or ids, one a line, in layer order.
#include "stacks/control-lists.h"

#include "stacks/stack-members.h"

// Appends a control's id or short name to the list and, when asked to descend, calls itself for
// each control of a group, so a group's line comes before those of its contents.
bool KwControlListAppend(KwListRef list, KwObject* control, bool ids, bool descend) {
    if (ids) {
        if (!KwListAppendFormat(list, "%d", int32_t(control->getId())))
            return false;
    } else {
        KwStringRef name = nullptr;
        bool appended =
            control->getNameForm(kKwNameFormShortName, name) && KwListAppend(list, name);
        // The name is released whether or not the append worked.
        if (name != nullptr)
            KwValueRelease(name);
        if (!appended)
            return false;
    }
    if (!descend || control->getType() != kKwObjectTypeGroup)
        return true;
    KwCardControl* first = static_cast<KwGroupBase*>(control)->getControls();
    KwCardControl* child = first;
    // The children form a ring, so the loop tests for the first child only after stepping; an
    // empty group is skipped.
    if (child != nullptr)
        do {
            if (!KwControlListAppend(list, child, ids, true))
                return false;
            child = static_cast<KwCardControl*>(child->next());
        } while (child != first);
    return true;
}
