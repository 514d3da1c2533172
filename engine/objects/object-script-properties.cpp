// The object's rows of its script's use: the behaviour, and the handlers and variables that a
// debugger or an editor lists.
#include "objects/object-properties.h"

#include <algorithm>
#include <vector>

#include "exec/exec-context.h"
#include "objects/behavior-table.h"
#include "objects/message-path.h"
#include "objects/object.h"
#include "script/handler-list.h"
#include "script/handler.h"

namespace {
enum : uint32_t {
    kPropertyAvailableHandlers = 611,
    kPropertyBehavior = 617,
    kPropertyAvailableVariables = 650,
};

void getBehavior(KwExecContext& ctxt, const void* target, KwStringRef& r_value) {
    KwPropertyAccessorCheck(ctxt, KwObjectOfTarget(target).copyBehaviorReference(r_value));
}
void setBehavior(KwExecContext& ctxt, const void* target, KwStringRef value) {
    KwObjectOfTarget(target).setBehavior(ctxt, value);
}

// --- the available handlers ---

// The objects of the message path from object on, each once, in the order a message meets them:
// the front scripts, the object and each owner followed by its behaviours, the back scripts and
// the stacks in use.
std::vector<KwObject*> PathObjects(KwObject& object) {
    std::vector<KwObject*> path;
    auto take = [&path](KwObject* candidate) {
        if (candidate != nullptr && std::find(path.begin(), path.end(), candidate) == path.end())
            path.push_back(candidate);
    };
    for (KwObject* front : KwScriptListObjects(Kwfrontscripts))
        take(front);
    for (KwObject* at = &object; at != nullptr; at = at->getOwner()) {
        take(at);
        for (KwParentScriptUse* use = at->getBehaviorUse(); use != nullptr;
             use = use->getInheritedUse()) {
            KwParentScript* entry = use->getParentScript();
            if (entry == nullptr || entry->isFailed() || entry->getObject() == nullptr)
                break;
            take(entry->getObject());
        }
    }
    for (KwObject* back : KwScriptListObjects(Kwbackscripts))
        take(back);
    for (const KwObjectHandle& library : Kwstacksinuse)
        take(library.getObject());
    return path;
}

// Plain: every handler of the object's own script, one a line. Effective: the handlers of every
// object on its message path, each object's first line ending with its long id; private handlers
// only of the object itself.
template <bool effective>
void getAvailableHandlers(KwExecContext& ctxt, const void* target, KwStringRef& r_value) {
    KwObject& object = KwObjectOfTarget(target);
    if (!effective) {
        KwHandlerList* list = object.getHandlers();
        r_value = nullptr;
        if (list != nullptr)
            KwPropertyAccessorCheck(ctxt, list->listHandlers(true, false, r_value));
        return;
    }
    KwListRef lines;
    if (!KwListCreateMutable('\n', lines)) {
        KwPropertyAccessorCheck(ctxt, false);
        return;
    }
    bool done = true;
    for (KwObject* on_path : PathObjects(object)) {
        KwHandlerList* list = on_path->getHandlers();
        KwStringRef text = nullptr;
        if (list == nullptr)
            continue;
        done = list->listHandlers(on_path == &object, true, text) &&
               (KwStringIsEmpty(text) || KwListAppend(lines, text));
        if (text != nullptr)
            KwValueRelease(text);
        if (!done)
            break;
    }
    done = done && KwListCopyAsStringAndRelease(lines, r_value);
    if (!done)
        KwValueRelease(lines);
    KwPropertyAccessorCheck(ctxt, done);
}

// --- the available variables ---

// Two lines: the script's globals and its script locals, each comma-separated.
void getAvailableVariables(KwExecContext& ctxt, const void* target, KwStringRef& r_value) {
    KwHandlerList* list = KwObjectOfTarget(target).getHandlers();
    if (list == nullptr) {
        r_value = KwValueRetain(kKwEmptyString);
        return;
    }
    KwStringRef globals = nullptr, locals = nullptr;
    KwPropertyAccessorCheck(ctxt, list->listGlobalNames(globals) && list->listLocalNames(locals) &&
                                      KwStringFormat(r_value, "%@\n%@", globals, locals));
    KwValueRelease(globals);
    KwValueRelease(locals);
}

// The kind a key's first character names: After, Before, Function, Getprop, Setprop, else a
// message handler.
KwHandlerKind KindOfKey(unichar_t letter) {
    switch (letter) {
    case 'A':
        return kKwHandlerKindAfter;
    case 'B':
        return kKwHandlerKindBefore;
    case 'F':
        return kKwHandlerKindFunction;
    case 'G':
        return kKwHandlerKindGetProp;
    case 'S':
        return kKwHandlerKindSetProp;
    default:
        return kKwHandlerKindMessage;
    }
}

// Keyed by "<kind letter>...,<handler name>": the variables the handler sees, one a line.
void getHandlerVariables(KwExecContext& ctxt, const void* target, KwStringRef& r_value) {
    KwStringRef key = KwNameGetString(static_cast<const KwObjectPartIndexRef*>(target)->index);
    KwHandlerList* list = KwObjectOfTarget(target).getHandlers();
    uindex_t comma;
    r_value = nullptr;
    if (list == nullptr || !KwStringFirstIndexOfChar(key, ',', 0, kKwStringOptionExact, comma))
        return;
    KwStringRef handler_name = nullptr;
    KwNameRef name = nullptr;
    bool made = KwStringCopySubstring(key, comma + 1, UINT32_MAX, handler_name) &&
                KwNameCreate(handler_name, name);
    KwValueRelease(handler_name);
    KwHandler* handler = nullptr;
    if (made && list->findHandler(KindOfKey(KwStringGetCharAtIndex(key, 0)), name, handler) ==
                    kKwExecStatusNormal)
        made = handler->getVariableNames(true, r_value);
    if (name != nullptr)
        KwValueRelease(name);
    KwPropertyAccessorCheck(ctxt, made);
}

constexpr KwPropertyInfo effectiveRow(uint32_t id, bool effective, KwPropertyAccessor getter) {
    return {id, effective, kKwPropertyTypeString, nullptr, getter, nullptr, true, false, 0};
}

const KwPropertyInfo kScriptUseRows[] = {
    KwObjectPropertyRow(kPropertyBehavior, kKwPropertyTypeOptionalString,
                        KwPropertyAccess(getBehavior), KwPropertyAccess(setBehavior)),
    effectiveRow(kPropertyAvailableHandlers, false, KwPropertyAccess(getAvailableHandlers<false>)),
    effectiveRow(kPropertyAvailableHandlers, true, KwPropertyAccess(getAvailableHandlers<true>)),
    KwObjectPropertyRow(kPropertyAvailableVariables, kKwPropertyTypeString,
                        KwPropertyAccess(getAvailableVariables)),
    KwObjectPropertyRow(kPropertyAvailableVariables, kKwPropertyTypeString,
                        KwPropertyAccess(getHandlerVariables), nullptr, nullptr, true),
};
} // namespace

const KwObjectPropertyTable kKwObjectScriptUsePropertyTable = {
    &kKwObjectPropertiesArrayTable, uint32_t(sizeof kScriptUseRows / sizeof kScriptUseRows[0]),
    kScriptUseRows};
