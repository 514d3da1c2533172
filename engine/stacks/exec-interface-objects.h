// The Interface module's changes of the object tree: creating stacks, cards and controls from
// the templates, cloning, copying into a container, deleting, grouping and ungrouping, and
// resetting a template. Each new object's long id goes to `it`; a name given is stored as the
// new object's "name"; the default stack is as it was when the operation ends.
#pragma once

#include "foundation.h"
#include "objects/object-and-part.h"

#include <cstdint>

class KwExecContext;
class KwCardControl;
class KwObject;

// A new main stack copied from the template stack, opened; with a main stack it becomes a
// substack of that stack instead. A main stack whose name cannot be read sets the status to
// error.
void KwInterfaceExecCreateStack(KwExecContext& ctxt, KwObject* main_stack, KwStringRef name,
                                bool invisible);
// A new stack as above, with the rectangle of the group's stack and a copy of the group.
void KwInterfaceExecCreateStackWithGroup(KwExecContext& ctxt, KwObject* group, KwStringRef name,
                                         bool invisible);
// A new script-only stack with an empty script, opened.
void KwInterfaceExecCreateScriptOnlyStack(KwExecContext& ctxt, KwStringRef name);
// The name given to a new object, then `it`: its long id.
void KwInterfaceFinishNewObject(KwExecContext& ctxt, KwObject* object, KwStringRef name);
// A copy of the template card after the default stack's current card, which it becomes; 134
// when the stack can't be modified.
void KwInterfaceExecCreateCard(KwExecContext& ctxt, KwStringRef name);
// A copy of the template of the type code (object.h, 0x2d background, 0x33 menu) in the group,
// or on the default stack's current card; 134 when the stack can't be modified. A type code
// without a template creates nothing, and is no error.
void KwInterfaceExecCreateControl(KwExecContext& ctxt, KwStringRef name, uint32_t type_code,
                                  bool invisible, KwObject* group);
// The same from a model of the caller's (a control without a template); the new control, or null.
KwObject* KwInterfaceExecCreateControlFrom(KwExecContext& ctxt, KwStringRef name, KwCardControl& model,
                                           bool invisible, KwObject* group);
// A copy of a stack (named "Copy of <name>" when no name is given), a card (into the default
// stack) or a control (beside it, moved by the grid step). 104 for any other object, the group
// being edited or a card of a stack that forbids copying; 105 when the stack can't be modified.
void KwInterfaceExecClone(KwExecContext& ctxt, KwObject* object, KwStringRef name, bool invisible);
// Copies of the objects in the container: controls into a stack (its current card), a card or a
// group, cards into a stack. Every pairing is checked first: 124 and nothing copied when one
// does not fit. A password-protected stack's object is passed over with the result "can't cut
// object (stack is password protected)". `it` is the last copy's long id.
void KwInterfaceExecCopyObjectsToContainer(KwExecContext& ctxt, const KwObjectAndPart* objects,
                                           uint32_t count, KwObjectAndPart container);
// The same checks; moving applies to audio and video clips only, which this build has not, so
// nothing is moved.
void KwInterfaceExecCutObjectsToContainer(KwExecContext& ctxt, const KwObjectAndPart* objects,
                                          uint32_t count, KwObjectAndPart container);
// Deletes each object in turn; one that refuses adds 76 and keeps itself and the rest. The
// deleted objects are freed once the handlers running now have returned.
void KwInterfaceExecDeleteObjects(KwExecContext& ctxt, const KwObjectAndPart* objects,
                                  uint32_t count);
// Puts the controls of one card into a group: the one ungroup emptied last when it is of the
// same stack, else a copy of the template group. 796 for a control not on a card, 723 for a
// shared group, 782 for controls of different cards.
void KwInterfaceExecGroupControls(KwExecContext& ctxt, const KwObjectAndPart* controls,
                                  uint32_t count);
// The group's controls take its place on the current card; the group waits to be reused.
void KwInterfaceExecUngroupObject(KwExecContext& ctxt, KwObject* group);
// The selected controls grouped where they lie, on their card or in their group (all must share
// one owner: 782; no shared group: 723), the group then the selection and `it` its long id; `it` empty when nothing was
// grouped. Ungrouping the selection ungroups its first object, which must be a group (607).
void KwInterfaceExecGroupSelection(KwExecContext& ctxt);
void KwInterfaceExecUngroupSelection(KwExecContext& ctxt);
// Template ids 4-15 (object-templates.h); other ids do nothing.
void KwInterfaceExecResetTemplate(KwExecContext& ctxt, uint32_t template_id);
// Undoes the last recorded edit; nothing when none is recorded.
void KwInterfaceExecUndo(KwExecContext& ctxt);

// The group ungroup emptied last (owned here), and shutdown's release of it.
void KwInterfaceReleaseUngroupedGroup();
