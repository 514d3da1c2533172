// The dispatcher keeps the button whose menu is open; the event queue the time of its event; the
// focused stack names its menu bar, else the default menu bar serves.
#include "app/menu-services.h"

#include "app/dispatcher.h"
#include "app/event-queue.h"
#include "app/interface-global-properties.h"
#include "base/menu-services.h"
#include "stacks/stack.h"

void KwMenuInstallServices() {
    Kwmenuservices.setMenuObject = [](KwObject* button) {
        if (Kwdispatcher != nullptr)
            Kwdispatcher->setMenuStack(button);
    };
    Kwmenuservices.clearMenuObject = [] {
        if (Kwdispatcher != nullptr)
            Kwdispatcher->clearMenuStack();
    };
    Kwmenuservices.getMenuObject = []() -> KwObject* {
        return Kwdispatcher != nullptr ? Kwdispatcher->getMenuStack() : nullptr;
    };
    Kwmenuservices.eventTime = []() -> uint32_t { return Kweventtime; };
    Kwmenuservices.getMenuBar = []() -> KwObject* {
        if (auto* stack = static_cast<KwStack*>(Kwfocusedstack.getObject()))
            if (KwNameRef name = stack->getMenuBarName(); name != nullptr && !KwNameIsEmpty(name))
                if (KwObject* group = stack->findControlByName(kKwObjectTypeGroup, name))
                    return group;
        return Kwdefaultmenubar.getObject();
    };
}
