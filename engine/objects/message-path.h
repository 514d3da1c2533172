// The message path's engine-wide state: the target, the front and back scripts, the watcher flag.
#pragma once

#include "base/exec-status.h"
#include "base/list-node.h"
#include "foundation.h"
#include "objects/object-handle.h"

#include <vector>

class KwHandler;
class KwObject;
class KwParameter;

// The object the current message was sent to, and the part number it was addressed with.
extern KwObjectHandle Kwtarget;
extern uint32_t Kwtargetpart;
// "messagemessages": every handler start (and every message the top does not pass) is reported.
extern bool Kwmessagemessages;

// An entry of the front- or back-script list. Removing marks the entry, so that a walk of the
// list is never changed under it; marked entries are destroyed at the end of each turn.
class KwScriptListEntry : public KwListNode {
  public:
    explicit KwScriptListEntry(KwObject* object) : object_(object) {}
    KwObject* getObject() const { return object_; }
    bool isRemoved() const { return removed_; }
    void markRemoved() { removed_ = true; }

  private:
    KwObject* object_; // not a handle: leaving the tree marks the entry instead
    bool removed_ = false;
};

extern KwListNode* Kwfrontscripts;
extern KwListNode* Kwbackscripts;

// A new entry for the object at the head of the list, which is offered messages first; false
// when memory runs out.
bool KwScriptListInsert(KwListNode*& x_list, KwObject* object);
// Marks the object's first entry that is not marked yet.
void KwScriptListMarkRemoved(KwListNode* list, KwObject* object);
// Marks every entry of the list.
void KwScriptListMarkAllRemoved(KwListNode* list);
// The objects of the entries not marked, in the list's order.
std::vector<KwObject*> KwScriptListObjects(KwListNode* list);
// An object leaving the tree: its first entry in each list is marked.
void KwScriptListsMarkObjectRemoved(KwObject* object);
// Destroys the marked entries, back scripts first.
void KwScriptListsPurge();
// Destroys every entry of both lists and empties the stacks in use (shutdown).
void KwScriptListsDestroy();

// The stacks in use as libraries, in the order they were started (the latest last): the message
// top offers a message to them from the latest. A stack that goes reads empty in the list.
extern std::vector<KwObjectHandle> Kwstacksinuse;
// Moves the stack to the end of the list, adding it when absent.
void KwStacksInUseAdd(KwObject* stack);
// Takes the stack out of the list; nothing when it is not there.
void KwStacksInUseRemove(KwObject* stack);

// Offers the message to each front script in turn with no passing on.
KwExecStatus KwFrontScriptsHandle(uint32_t kind, KwNameRef name, KwParameter* parameters);
// Offers the message to each back script in turn: the same walk as the front scripts'.
KwExecStatus KwBackScriptsHandle(uint32_t kind, KwNameRef name, KwParameter* parameters);

// Under no user interface, a script failure that nothing handled goes to standard error after
// the program's name ("<program>: <text>"), and the run ends with a failure status.
void KwReportUnhandledScriptFailure(const char* text);

// What a call site found the last time: the object its call started from, the handler of that
// object's own script the call ran first (null: none, the path was walked), and the count of
// script changes then.
struct KwCallSite {
    KwObject* object = nullptr;
    KwHandler* handler = nullptr;
    uint64_t changes = 0;
};
// object->handle(kind, message, parameters, object), through the handler the site found while no
// script change can have changed it; the site keeps what the object's script decides now.
// Inline (objects/call-site-run.h); its two ways out of line are these.
inline KwExecStatus KwHandleFromCallSite(KwObject* object, uint32_t kind, KwNameRef message,
                                         KwParameter* parameters, KwCallSite& x_site);
// The call where the site holds no handler for the object as it stands: the whole path is
// walked, and the site keeps what the object's script decides now.
KwExecStatus KwHandleFromCallSiteGenerally(KwObject* object, uint32_t kind, KwNameRef message,
                                           KwParameter* parameters, KwCallSite& x_site);
// After the site's handler ran with that status (passed or not handled), the rest of the path
// from the object's own step on, as it stands now.
KwExecStatus KwHandleRestOfPathFromCallSite(KwObject* object, uint32_t kind, KwNameRef message,
                                            KwParameter* parameters, KwExecStatus status);

// A pass, or a not-handled answer, lets a message continue.
inline bool KwIsPassedOrNotHandled(KwExecStatus status) {
    return status == kKwExecStatusPass || status == kKwExecStatusNotHandled;
}
// The answer after a further step: a message that was passed stays passed when nothing further
// up handles it.
inline KwExecStatus KwCombinePassed(KwExecStatus before, KwExecStatus after) {
    return before == kKwExecStatusPass && after == kKwExecStatusNotHandled ? kKwExecStatusPass
                                                                           : after;
}
