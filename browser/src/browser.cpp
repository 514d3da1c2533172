// The abstract browser: its handlers, the events it passes on, and the exported functions over
// it, each answering false (or none) for no browser. The host's C callbacks are wrapped in
// handler objects that the browser retains.
#include "browser-objects.h"

#include <new>

namespace {

// Swaps the counted reference held in slot: the slot owns one reference to whatever it points at,
// and a null handler leaves it empty.
template <typename Handler> void Replace(Handler*& slot, Handler* handler) {
    // Retaining comes before releasing because handler may be the object already in the slot. With
    // a count of 1 it goes to 2 and back to 1; the other order would drop it to 0 and store a dead
    // pointer.
    if (handler != nullptr)
        handler->retain();
    if (slot != nullptr)
        slot->release();
    slot = handler;
}

// Turns seven handler methods into one C callback by encoding each as a type and a state.
// InstallCallback creates it only for a non-null callback, so the pointer is called without a
// check.
class RequestCallbackHandler : public KwBrowserEventHandler {
  public:
    RequestCallbackHandler(KwBrowserRequestCallback callback, void* context)
        : callback_(callback), context_(context) {}
    void onNavigationBegin(KwBrowser* browser, bool frame, const char* url) override {
        report(browser, kKwBrowserRequestTypeNavigate, kKwBrowserRequestStateBegin, frame, url);
    }
    void onNavigationComplete(KwBrowser* browser, bool frame, const char* url) override {
        report(browser, kKwBrowserRequestTypeNavigate, kKwBrowserRequestStateComplete, frame,
               url);
    }
    void onNavigationFailed(KwBrowser* browser, bool frame, const char* url,
                            const char* error) override {
        report(browser, kKwBrowserRequestTypeNavigate, kKwBrowserRequestStateFailed, frame, url,
               error);
    }
    void onDocumentLoadBegin(KwBrowser* browser, bool frame, const char* url) override {
        report(browser, kKwBrowserRequestTypeDocumentLoad, kKwBrowserRequestStateBegin, frame,
               url);
    }
    void onDocumentLoadComplete(KwBrowser* browser, bool frame, const char* url) override {
        report(browser, kKwBrowserRequestTypeDocumentLoad, kKwBrowserRequestStateComplete, frame,
               url);
    }
    void onDocumentLoadFailed(KwBrowser* browser, bool frame, const char* url,
                              const char* error) override {
        report(browser, kKwBrowserRequestTypeDocumentLoad, kKwBrowserRequestStateFailed, frame,
               url, error);
    }
    // Reported as a navigation in the unhandled state, with no error text. In WebKitBrowser this
    // accompanies a navigation that was stopped, so no begin event has to precede it.
    void onNavigationRequestUnhandled(KwBrowser* browser, bool frame, const char* url) override {
        report(browser, kKwBrowserRequestTypeNavigate, kKwBrowserRequestStateUnhandled, frame,
               url);
    }

  private:
    // The context moves to the front of the callback's arguments. The error stays null except from
    // the two failure events. The strings are passed on uncopied, and WebKitBrowser passes text of
    // local strings, so a callback that needs them later must copy them.
    void report(KwBrowser* browser, KwBrowserRequestType type, KwBrowserRequestState state,
                bool frame, const char* url, const char* error = nullptr) {
        callback_(context_, browser, type, state, frame, url, error);
    }
    KwBrowserRequestCallback callback_;
    // Borrowed: it is handed back with each call and never freed here, so the host must keep it
    // valid while the handler can still be called.
    void* context_;
};

class JavaScriptCallbackHandler : public KwBrowserJavaScriptHandler {
  public:
    JavaScriptCallbackHandler(KwBrowserJavaScriptCallback callback, void* context)
        : callback_(callback), context_(context) {}
    // The list is lent for the call: WebKitBrowser releases its reference as soon as this returns.
    void onJavaScriptCall(KwBrowser* browser, const char* handler,
                          KwBrowserListRef arguments) override {
        callback_(context_, browser, handler, arguments);
    }

  private:
    KwBrowserJavaScriptCallback callback_;
    void* context_;
};

// Installs a new wrapper of the callback (or clears the handler), leaving the browser's
// reference as the wrapper's only one.
template <typename Wrapper, typename Callback, typename Install>
bool InstallCallback(Callback callback, void* context, Install install) {
    // Without a callback there is nothing to wrap: the slot is emptied and the context is ignored.
    if (callback == nullptr) {
        install(nullptr);
        return true;
    }
    // The wrapper is allocated before anything is installed, so when memory runs out the previous
    // handler stays in place and the caller gets false.
    Wrapper* wrapper = new (std::nothrow) Wrapper(callback, context);
    if (wrapper == nullptr)
        return false;
    install(wrapper);
    // Gives up the creator's reference. The count goes from 1 at creation to 2 in install and back
    // to 1 here, so a later replacement or the browser's end destroys the wrapper.
    wrapper->release();
    return true;
}

} // namespace

// Runs after the derived class's destructor, so both handlers are still held while a concrete
// browser takes itself apart.
KwBrowser::~KwBrowser() {
    // The template argument is spelled out because Handler cannot be deduced from a bare nullptr.
    Replace<KwBrowserEventHandler>(event_handler_, nullptr);
    Replace<KwBrowserJavaScriptHandler>(javascript_handler_, nullptr);
}

// The browser takes a reference of its own and the caller keeps its own; null clears the handler.
void KwBrowser::setEventHandler(KwBrowserEventHandler* handler) {
    Replace(event_handler_, handler);
}

void KwBrowser::setJavaScriptHandler(KwBrowserJavaScriptHandler* handler) {
    Replace(javascript_handler_, handler);
}

// Concrete browsers raise events through these overloads without a browser argument; this is added
// here, so one handler can serve several browsers. With no handler the event is dropped. The host
// may release the browser inside the call, so the raiser must hold a reference across it, as
// WebKitBrowser does around its load events.
void KwBrowser::onNavigationBegin(bool frame, const char* url) {
    if (event_handler_ != nullptr)
        event_handler_->onNavigationBegin(this, frame, url);
}
void KwBrowser::onNavigationComplete(bool frame, const char* url) {
    if (event_handler_ != nullptr)
        event_handler_->onNavigationComplete(this, frame, url);
}
void KwBrowser::onNavigationFailed(bool frame, const char* url, const char* error) {
    if (event_handler_ != nullptr)
        event_handler_->onNavigationFailed(this, frame, url, error);
}
void KwBrowser::onDocumentLoadBegin(bool frame, const char* url) {
    if (event_handler_ != nullptr)
        event_handler_->onDocumentLoadBegin(this, frame, url);
}
void KwBrowser::onDocumentLoadComplete(bool frame, const char* url) {
    if (event_handler_ != nullptr)
        event_handler_->onDocumentLoadComplete(this, frame, url);
}
void KwBrowser::onDocumentLoadFailed(bool frame, const char* url, const char* error) {
    if (event_handler_ != nullptr)
        event_handler_->onDocumentLoadFailed(this, frame, url, error);
}
void KwBrowser::onNavigationRequestUnhandled(bool frame, const char* url) {
    if (event_handler_ != nullptr)
        event_handler_->onNavigationRequestUnhandled(this, frame, url);
}
// Uses a slot separate from the event handler's, so either can be set or cleared without touching
// the other.
void KwBrowser::onJavaScriptCall(const char* handler, KwBrowserListRef arguments) {
    if (javascript_handler_ != nullptr)
        javascript_handler_->onJavaScriptCall(this, handler, arguments);
}

bool KwBrowserGetRect(KwBrowserRef browser, KwBrowserRect& r_rect) {
    return browser != nullptr && browser->getRect(r_rect);
}

// The browser may refuse the rectangle too: in WebKitBrowser left 20 and right 10 give a width of
// -10 and false, while a width of 0 is accepted and the window is made 1 pixel wide.
bool KwBrowserSetRect(KwBrowserRef browser, const KwBrowserRect& rect) {
    return browser != nullptr && browser->setRect(rect);
}

extern "C" {

// Hands back the same pointer, null included, so the call can be used inside an assignment.
KwBrowserRef KwBrowserRetain(KwBrowserRef browser) {
    if (browser != nullptr)
        browser->retain();
    return browser;
}

void KwBrowserRelease(KwBrowserRef browser) {
    if (browser != nullptr)
        browser->release();
}

// Null means either no browser or no native layer yet. For WebKitBrowser the value is an X window
// id carried in a pointer, so it must not be dereferenced.
void* KwBrowserGetNativeLayer(KwBrowserRef browser) {
    return browser != nullptr ? browser->getNativeLayer() : nullptr;
}

// In WebKitBrowser the scrollbar properties are read by a script in the page, so this can block
// for up to five seconds and then fail; the other flags come straight from fields.
bool KwBrowserGetBoolProperty(KwBrowserRef browser, KwBrowserProperty property, bool& r_value) {
    return browser != nullptr && browser->getBoolProperty(property, r_value);
}

bool KwBrowserSetBoolProperty(KwBrowserRef browser, KwBrowserProperty property, bool value) {
    return browser != nullptr && browser->setBoolProperty(property, value);
}

bool KwBrowserGetStringProperty(KwBrowserRef browser, KwBrowserProperty property,
                                char*& r_utf8_string) {
    return browser != nullptr && browser->getStringProperty(property, r_utf8_string);
}

// WebKitBrowser treats a null string as empty, which loads a blank page, restores the default user
// agent or removes all handler names, depending on the property.
bool KwBrowserSetStringProperty(KwBrowserRef browser, KwBrowserProperty property,
                                const char* utf8_string) {
    return browser != nullptr && browser->setStringProperty(property, utf8_string);
}

// With WebKitBrowser true means only that the request was passed on, even if there is no page to
// go back to.
bool KwBrowserGoBack(KwBrowserRef browser) {
    return browser != nullptr && browser->goBack();
}

bool KwBrowserGoForward(KwBrowserRef browser) {
    return browser != nullptr && browser->goForward();
}

// WebKitBrowser refuses a null address and otherwise returns true at once; whether the load
// succeeded is learnt from the events.
bool KwBrowserGoToURL(KwBrowserRef browser, const char* url) {
    return browser != nullptr && browser->goToURL(url);
}

// Blocks until the page answers. WebKitBrowser gives up after five seconds, cancels the call and
// returns false, as it does for a null script.
bool KwBrowserEvaluateJavaScript(KwBrowserRef browser, const char* script, char*& r_result) {
    return browser != nullptr && browser->evaluateJavaScript(script, r_result);
}

bool KwBrowserSetRequestHandler(KwBrowserRef browser, KwBrowserRequestCallback callback,
                                void* context) {
    // The wrapper type is named because it appears in no argument. The lambda's raw browser
    // pointer is enough, since InstallCallback runs it before returning and does not keep it.
    return browser != nullptr &&
           InstallCallback<RequestCallbackHandler>(
               callback, context,
               [browser](KwBrowserEventHandler* handler) { browser->setEventHandler(handler); });
}

// Setting the callback creates no page functions: in WebKitBrowser their names come from the
// JavaScript handlers string property, and calls under other names are dropped.
bool KwBrowserSetJavaScriptHandler(KwBrowserRef browser, KwBrowserJavaScriptCallback callback,
                                   void* context) {
    return browser != nullptr &&
           InstallCallback<JavaScriptCallbackHandler>(
               callback, context, [browser](KwBrowserJavaScriptHandler* handler) {
                   browser->setJavaScriptHandler(handler);
               });
}

} // extern "C"
