// The dispatcher: the message top, the main and library stacks, and the services it installs.
#include "app/dispatcher.h"

#include <algorithm>

#include "app/dispatcher-main-stacks.h"
#include "app/event-queue.h"
#include "app/main-loop.h"
#include "app/startup-services.h"
#include "base/engine-fiber.h"
#include "base/hook-list.h"
#include "base/key-codes.h"
#include "base/exec-errors.h"
#include "base/main-loop-services.h"
#include "base/mode-hooks.h"
#include "base/script-run-globals.h"
#include "base/object-services.h"
#include "base/script-error-globals.h"
#include "base/stack-services.h"
#include "objects/message-path.h"
#include "objects/object-globals.h"
#include "script/handler-list.h"
#include "script/parameter.h"
#include "stacks/stack-file-search.h"
#include "stacks/stack-file.h"
#include "stacks/stack-list.h"
#include "stacks/stack-members.h"
#include "stacks/stack.h"

KwDispatcher* Kwdispatcher = nullptr;

namespace {
// The start-up flag of a stack receiving "startUp".
constexpr uint32_t kStackStateStartingUp = 0x4000000;

// Offers the message to each live stack with no passing on, under the top's rule.
KwExecStatus OfferToStacks(const std::vector<KwObjectHandle>& stacks, uint32_t kind,
                           KwNameRef message, KwParameter* parameters, bool& x_passed) {
    KwExecStatus status = kKwExecStatusNotHandled;
    // By index from the last: handlers may add or remove libraries while the walk goes on.
    for (size_t i = stacks.size(); i-- > 0;) {
        if (i >= stacks.size())
            continue;
        KwObject* stack = stacks[i].getObject();
        if (stack == nullptr)
            continue;
        status = stack->handle(kind, message, parameters, nullptr);
        if (!KwIsPassedOrNotHandled(status))
            return status;
        x_passed |= status == kKwExecStatusPass;
    }
    return status;
}

void Remove(std::vector<KwObjectHandle>& stacks, const KwObject* stack) {
    std::erase_if(stacks, [stack](const KwObjectHandle& h) { return h.getObject() == stack; });
}
} // namespace

KwDispatcher::KwDispatcher() {
    assignNameFromCString("dispatch");
}

// The dispatcher is the root owner: the main stacks still alive go with it.
KwDispatcher::~KwDispatcher() {
    std::vector<KwObjectHandle> stacks;
    stacks.swap(main_stacks_);
    for (auto handle = stacks.rbegin(); handle != stacks.rend(); ++handle)
        delete static_cast<KwStack*>(handle->getObject());
    if (Kwdispatcher == this)
        Kwdispatcher = nullptr;
}

KwExecStatus KwDispatcher::handle(uint32_t kind, KwNameRef message, KwParameter* parameters,
                                  KwObject*) {
    // Outside a turn there is no stack bottom to measure from; the handlers' own guard holds then.
    if (Kwstackbottom != nullptr && !KwRecursionCheckPasses()) {
        Kwexecutionerrors.addAt(kKwExecErrorRecursionLimit, 0, 0);
        Kwerrorobject.setObject(getFirstStack());
        return kKwExecStatusError;
    }
    bool passed = false;
    KwExecStatus status = OfferToStacks(Kwstacksinuse, kind, message, parameters, passed);
    if (KwIsPassedOrNotHandled(status)) {
        if (passed)
            status = kKwExecStatusPass;
        KwExecStatus back = KwBackScriptsHandle(kind, message, parameters);
        if (!KwIsPassedOrNotHandled(back))
            return back;
        passed |= back == kKwExecStatusPass;
        status = back;
    }
    if (KwIsPassedOrNotHandled(status) && Kwstartupservices.dispatchMessage != nullptr) {
        bool had_target = Kwtarget.isValid();
        status = KwExecStatus(Kwstartupservices.dispatchMessage(message, parameters));
        if (KwIsPassedOrNotHandled(status) && had_target && !Kwtarget.isValid()) {
            status = kKwExecStatusNormal; // the compiled handler deleted the target
            passed = false;
        }
    }
    if (KwIsPassedOrNotHandled(status)) {
        // A registered library may take the message nothing else did.
        uint32_t hooked = status;
        if (KwHookHandleMessage(Kwtarget.getObject(), message, hooked))
            status = KwExecStatus(hooked);
    }
    if (Kwmessagemessages && status != kKwExecStatusPass && !passed && Kwtarget.isValid())
        Kwtarget.getObject()->notifyMessageWatcher(kind, message, false);
    return passed && KwIsPassedOrNotHandled(status) ? kKwExecStatusPass : status;
}

void KwDispatcher::appendStack(KwStack* stack) {
    main_stacks_.emplace_back(stack);
    main_stacks_changed_ = true;
}

void KwDispatcher::removeStack(KwStack* stack) {
    Remove(main_stacks_, stack);
    main_stacks_changed_ = true;
}

// A stack that has gone leaves the list at the next change of it.
void KwDispatcher::addInternalStack(KwStack* stack) {
    std::erase_if(internal_stacks_, [](const KwObjectHandle& h) { return !h.isValid(); });
    if (!isInternalStack(stack))
        internal_stacks_.emplace_back(stack);
}

void KwDispatcher::removeInternalStack(const KwStack* stack) {
    Remove(internal_stacks_, stack);
}

bool KwDispatcher::isInternalStack(const KwObject* stack) const {
    return stack != nullptr && std::any_of(internal_stacks_.begin(), internal_stacks_.end(),
                                           [stack](const KwObjectHandle& h) { return h.getObject() == stack; });
}

bool KwDispatcher::recomputeFonts(KwFont* parent_font, bool force) {
    bool changed = KwObject::recomputeFonts(parent_font, force);
    std::vector<KwObjectHandle> stacks = main_stacks_;
    for (const KwObjectHandle& handle : stacks)
        if (KwObject* stack = handle.getObject())
            static_cast<KwStack*>(stack)->refresh();
    return changed;
}

KwStack* KwDispatcher::getFirstStack() const {
    for (const KwObjectHandle& handle : main_stacks_)
        if (KwObject* stack = handle.getObject())
            return static_cast<KwStack*>(stack);
    return nullptr;
}

std::vector<KwStack*> KwDispatcher::getMainStacks() const {
    std::vector<KwStack*> stacks;
    for (const KwObjectHandle& handle : main_stacks_)
        if (KwObject* stack = handle.getObject())
            stacks.push_back(static_cast<KwStack*>(stack));
    return stacks;
}

KwObject* KwDispatcher::findStackByObjectId(KwObjectTypeCode type, uint32_t id) const {
    for (KwStack* stack : getMainStacks())
        if (KwObject* found = stack->findObjectInFamily(type, id))
            return found;
    return nullptr;
}

KwObject* KwDispatcher::findObjectByTypeAndName(KwObjectTypeCode type, KwNameRef name) const {
    for (KwStack* stack : getMainStacks())
        if (KwObject* found = stack->findObjectInFamilyByName(type, name))
            return found;
    return nullptr;
}

KwStack* KwDispatcher::findStackById(uint32_t id) const {
    if (id == 0)
        return nullptr;
    for (KwStack* stack : getMainStacks())
        if (KwStack* found = stack->findSubstackById(id))
            return found;
    return nullptr;
}

KwStack* KwDispatcher::findMainStack(KwNameRef name) const {
    for (const KwObjectHandle& handle : main_stacks_) {
        KwObject* stack = handle.getObject();
        if (stack != nullptr && stack->hasName(name))
            return static_cast<KwStack*>(stack);
    }
    return nullptr;
}

KwStack* KwDispatcher::findStackFile(KwNameRef name) {
    if (KwNameIsEmpty(name))
        return nullptr;
    for (const KwObjectHandle& handle : main_stacks_) {
        auto* stack = static_cast<KwStack*>(handle.getObject());
        if (stack == nullptr)
            continue;
        if (stack->hasName(name))
            return stack;
        if (KwStack* substack = stack->findSubstackByName(name))
            return substack;
    }
    // Loading may add main stacks: the list is walked by index, each stack held by its handle.
    for (size_t i = 0; i < main_stacks_.size(); i++)
        if (auto* stack = static_cast<KwStack*>(main_stacks_[i].getObject()))
            if (KwStack* found = stack->findStackInStackFiles(name))
                return found;
    return KwDispatcherLoadStackFileForName(KwNameGetString(name));
}

bool KwDispatcher::isStack(const KwObject* object) const {
    return std::any_of(main_stacks_.begin(), main_stacks_.end(),
                       [object](const KwObjectHandle& h) { return h.getObject() == object; });
}

void KwDispatcher::sendStartup(bool check_relaunch) {
    KwStringRef relaunch_name = nullptr;
    if (check_relaunch && Kwstartupservices.relaunchToRunningInstance != nullptr &&
        Kwmodehooks.getRelaunchName(relaunch_name)) {
        bool handed_over = Kwstartupservices.relaunchToRunningInstance(relaunch_name);
        KwValueRelease(relaunch_name);
        if (handed_over) {
            Kwquitting = true;
            return;
        }
    }
    KwObject* stack = Kwdefaultstack.getObject();
    KwObject* card = stack != nullptr ? stack->getCard(0) : nullptr;
    if (card == nullptr)
        return;
    stack->setState(true, kStackStateStartingUp);
    card->message(KwNAME("startUp"));
    if (Kwdefaultstack.refersTo(stack))
        stack->setState(false, kStackStateStartingUp);
}

// --- the services ---

namespace {
KwObject* FindBehaviorObject(KwObject* referrer, uint32_t id, KwNameRef stack_name) {
    auto* from = static_cast<KwStack*>(referrer->getStackObject());
    KwStack* stack = from != nullptr ? from->findStackByName(stack_name) : nullptr;
    if (stack == nullptr && Kwstackservices.findStackFile != nullptr)
        stack = Kwstackservices.findStackFile(stack_name);
    if (stack == nullptr || id == 0)
        return stack;
    return stack->findControlById(kKwObjectTypeButton, id, true);
}

// Parses without reporting, keeping the parse errors for the caller to read.
bool ParseScript(KwObject* object, uint32_t& r_handler_count, uint32_t& r_line,
                 uint32_t& r_column) {
    Kwparsingerrors.clear();
    bool parsed = object->parseScript(false, true);
    Kwparsingerrors.getPosition(r_line, r_column);
    r_handler_count = 0;
    if (KwHandlerList* list = parsed ? object->getHandlers() : nullptr)
        for (uint32_t kind = kKwHandlerKindMessage; kind <= kKwHandlerKindAfter; kind++)
            r_handler_count += list->getHandlerCount(KwHandlerKind(kind));
    return parsed;
}

uint32_t SendWithText(KwObject* target, KwNameRef name, KwStringRef text) {
    if (text == nullptr)
        return target->message(name);
    KwParameter parameter;
    parameter.setValueRef(text);
    return target->message(name, &parameter);
}
} // namespace

void KwDispatcherInstallServices() {
    Kwstackfilehooks.defaultOwner = []() -> KwObject* {
        if (Kwdispatcher == nullptr)
            return nullptr;
        KwStack* home = Kwdispatcher->getFirstStack();
        return home != nullptr ? static_cast<KwObject*>(home) : Kwdispatcher;
    };
    Kwstackfilehooks.appendMainStack = [](KwStringRef path, KwStack*& x_stack) {
        x_stack = KwDispatcherAppendMainStack(x_stack, path);
    };
    Kwstackservices.handleSelf = [](KwObject* object, uint32_t kind, KwNameRef message,
                                    KwParameter* parameters) {
        return object->handleSelf(kind, message, parameters);
    };
    Kwstackservices.sendMessage = [](KwObject* object, KwNameRef message, KwParameter* p) {
        return object->message(message, p);
    };
    Kwstackservices.hasHandler = [](KwObject* object, KwNameRef message) {
        return object->hasHandler(message);
    };
    Kwstackservices.dispatcherHandle = [](uint32_t kind, KwNameRef message, KwParameter* p,
                                          KwObject* from) {
        return Kwdispatcher != nullptr ? Kwdispatcher->handle(kind, message, p, from)
                                       : kKwExecStatusNotHandled;
    };
    Kwstackservices.parseScript = ParseScript;
    Kwstackservices.paste = [](bool explicit_paste, KwObject*& r_object) {
        r_object = nullptr;
        return Kwdispatcher != nullptr && Kwdispatcher->paste(explicit_paste, r_object);
    };
    Kwstackservices.getFirstStack = [] {
        return Kwdispatcher != nullptr ? Kwdispatcher->getFirstStack() : nullptr;
    };
    Kwstackservices.getMainStacks = [] {
        return Kwdispatcher != nullptr ? Kwdispatcher->getMainStacks() : std::vector<KwStack*>();
    };
    Kwstackservices.findStackByObjectId = [](KwObjectTypeCode type, uint32_t id) {
        return Kwdispatcher != nullptr ? Kwdispatcher->findStackByObjectId(type, id) : nullptr;
    };
    Kwstackservices.findObjectByTypeAndName = [](KwObjectTypeCode type, KwNameRef name) {
        return Kwdispatcher != nullptr ? Kwdispatcher->findObjectByTypeAndName(type, name)
                                       : nullptr;
    };
    Kwstackservices.findStackById = [](uint32_t id) {
        return Kwdispatcher != nullptr ? Kwdispatcher->findStackById(id) : nullptr;
    };
    Kwstackservices.findStackFile = [](KwNameRef name) {
        return Kwdispatcher != nullptr ? Kwdispatcher->findStackFile(name) : nullptr;
    };
    Kwstackservices.addInternalStack = [](KwStack* stack) {
        if (Kwdispatcher != nullptr)
            Kwdispatcher->addInternalStack(stack);
    };
    Kwstackservices.removeInternalStack = [](const KwStack* stack) {
        if (Kwdispatcher != nullptr)
            Kwdispatcher->removeInternalStack(stack);
    };
    Kwstackservices.isInternalStack = [](const KwObject* stack) {
        return Kwdispatcher != nullptr && Kwdispatcher->isInternalStack(stack);
    };
    Kwstackservices.appendStack = [](KwStack* stack) {
        if (Kwdispatcher != nullptr)
            Kwdispatcher->appendStack(stack);
    };
    Kwstackservices.removeStack = [](KwStack* stack) {
        if (Kwdispatcher != nullptr)
            Kwdispatcher->removeStack(stack);
    };
    Kwstackservices.flushEventsForStack = KwEventQueueFlushForStack;
    Kwstackservices.saveStack = [](KwStack* stack, KwStringRef path, int32_t version) {
        return KwDispatcherSaveFile(stack, path, version) == kKwIOStatusNormal;
    };
    Kwobjectservices.findBehaviorObject = FindBehaviorObject;
    Kwmainloopservices.sendMessage = SendWithText;
    Kwmainloopservices.dispatchEvent = KwEventQueueDispatchEvent;
    Kwmainloopservices.purgeScriptLists = KwScriptListsPurge;
}

bool KwDispatcher::wkdown(KwObject* stack, KwStringRef text, uint32_t key) {
    constexpr uint16_t kOption = 4;
    if (stack != nullptr && stack->keyDown(text, key))
        return true;
    if ((Kwmodifierstate & kOption) == 0 || Kwstacks == nullptr)
        return false;
    auto* button =
        static_cast<KwCardControl*>(Kwstacks->findMnemonic(KwKeyCodeToLower(key)));
    if (button == nullptr)
        return false;
    button->activateByKey(key);
    return true;
}
