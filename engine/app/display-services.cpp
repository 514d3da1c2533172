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
    Kwdisplayservices.listPendingMessages = [](KwExecContext& ctxt, KwStringRef& r_text) {
        if (Kwscreen != nullptr)
            return Kwscreen->listPendingMessages(ctxt, r_text);
        r_text = KwValueRetain(kKwEmptyString);
        return true;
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
    Kwdisplayservices.loadFontFile = [](KwStringRef path, bool globally, void*& r_handle) {
        return Kwscreen != nullptr && Kwscreen->loadFontFile(path, globally, r_handle);
    };
    Kwdisplayservices.unloadFontFile = [](KwStringRef path, bool globally, void* handle) {
        return Kwscreen != nullptr && Kwscreen->unloadFontFile(path, globally, handle);
    };
}
