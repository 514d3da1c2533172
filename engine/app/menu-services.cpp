// The dispatcher keeps the button whose menu is open; the event queue the time of its event.
#include "app/menu-services.h"

#include "app/dispatcher.h"
#include "app/event-queue.h"
#include "base/menu-services.h"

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
}
