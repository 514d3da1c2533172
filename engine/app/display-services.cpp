// The display connection's answers to the layers below the shell: forwarders to Kwscreen.
#include "app/display-services.h"

#include "app/display-base.h"
#include "base/display-services.h"

void KwDisplayInstallServices() {
    Kwdisplayservices.abortKeyPressed = [] {
        return Kwscreen != nullptr && Kwscreen->abortKeyPressed();
    };
    Kwdisplayservices.beep = [] {
        if (Kwscreen == nullptr)
            return false;
        Kwscreen->beep();
        return true;
    };
    Kwdisplayservices.waitFor = KwWaitFor;
    Kwdisplayservices.wait = [](double duration, bool dispatch, bool any_event) {
        return Kwscreen == nullptr || Kwscreen->wait(duration, dispatch, any_event);
    };
    Kwdisplayservices.willSendMessage = [](KwStackBase* stack) {
        if (Kwscreen != nullptr)
            Kwscreen->willSendMessage(stack);
    };
    Kwdisplayservices.addMessage = [](KwObject* object, KwNameRef name, KwStringRef first,
                                      KwStringRef second) {
        if (Kwscreen != nullptr)
            Kwscreen->addMessage(object, name, first, second);
    };
    Kwdisplayservices.delayMessage = [](KwObject* object, KwNameRef name, double milliseconds) {
        if (Kwscreen != nullptr)
            Kwscreen->delayMessage(object, name, milliseconds);
    };
    Kwdisplayservices.cancelMessage = [](KwObject* object, KwNameRef name, KwValueRef value) {
        if (Kwscreen != nullptr)
            Kwscreen->cancelMessage(object, name, value);
    };
    Kwdisplayservices.cancelMessageById = [](uint32_t id) {
        if (Kwscreen != nullptr)
            Kwscreen->cancelMessageById(id);
    };
    Kwdisplayservices.queuePostedMessage = [](KwObject* object, KwNameRef name, double due,
                                              KwParameter* parameters) {
        return Kwscreen != nullptr && Kwscreen->queuePostedMessage(object, name, due, parameters);
    };
    Kwdisplayservices.getLockMoves = [] { return Kwscreen != nullptr && Kwscreen->getLockMoves(); };
    Kwdisplayservices.setLockMoves = [](bool locked) {
        if (Kwscreen != nullptr)
            Kwscreen->setLockMoves(locked);
    };
    Kwdisplayservices.updateMenubar = [] {
        if (Kwscreen != nullptr)
            Kwscreen->updateMenubar();
    };
    Kwdisplayservices.getStandardColors = [](KwStandardColors& r_colors) {
        if (Kwscreen == nullptr) {
            r_colors = kKwDefaultStandardColors;
            return;
        }
        r_colors = {Kwscreen->getBlack(), Kwscreen->getWhite(), Kwscreen->getGray(),
                    Kwscreen->getBackground()};
    };
}
