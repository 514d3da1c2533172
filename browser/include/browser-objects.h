// The browser library's objects as the browser implementations derive from them: the reference
// count every object shares, factories, the abstract browser and the handlers it reports to.
#pragma once

#include "browser.h"

// Starts at one reference; the last release calls destroy, which deletes the object unless a
// class has more to do first.
class KwBrowserRefCounted {
  public:
    virtual ~KwBrowserRefCounted() = default;
    virtual void destroy() { delete this; }
    void retain() { references_++; }
    void release() {
        if (references_-- <= 1)
            destroy();
    }

  protected:
    KwBrowserRefCounted() = default;
    KwBrowserRefCounted(const KwBrowserRefCounted&) = delete;
    KwBrowserRefCounted& operator=(const KwBrowserRefCounted&) = delete;

  private:
    uint32_t references_ = 1;
};

class KwBrowserFactory : public KwBrowserRefCounted {
  public:
    virtual bool createBrowser(void* display, void* parent_view, KwBrowserRef& r_browser) = 0;
};

class KwBrowserEventHandler : public KwBrowserRefCounted {
  public:
    virtual void onNavigationBegin(KwBrowser* browser, bool frame, const char* url) = 0;
    virtual void onNavigationComplete(KwBrowser* browser, bool frame, const char* url) = 0;
    virtual void onNavigationFailed(KwBrowser* browser, bool frame, const char* url,
                                    const char* error) = 0;
    virtual void onDocumentLoadBegin(KwBrowser* browser, bool frame, const char* url) = 0;
    virtual void onDocumentLoadComplete(KwBrowser* browser, bool frame, const char* url) = 0;
    virtual void onDocumentLoadFailed(KwBrowser* browser, bool frame, const char* url,
                                      const char* error) = 0;
    virtual void onNavigationRequestUnhandled(KwBrowser* browser, bool frame, const char* url) = 0;
};

class KwBrowserJavaScriptHandler : public KwBrowserRefCounted {
  public:
    virtual void onJavaScriptCall(KwBrowser* browser, const char* handler,
                                  KwBrowserListRef arguments) = 0;
};

// A browser embedded in a parent view. The event operations pass each event to the installed
// handler on the calling thread; an implementation whose engine raises events on other threads
// overrides them to deliver on the main thread.
class KwBrowser : public KwBrowserRefCounted {
  public:
    ~KwBrowser() override;
    void setEventHandler(KwBrowserEventHandler* handler);
    void setJavaScriptHandler(KwBrowserJavaScriptHandler* handler);

    virtual void* getNativeLayer() = 0;
    virtual bool getRect(KwBrowserRect& r_rect) = 0;
    virtual bool setRect(const KwBrowserRect& rect) = 0;
    virtual bool getBoolProperty(KwBrowserProperty property, bool& r_value) = 0;
    virtual bool setBoolProperty(KwBrowserProperty property, bool value) = 0;
    // A string handed out is a new copy from the foundation allocator.
    virtual bool getStringProperty(KwBrowserProperty property, char*& r_utf8_string) = 0;
    virtual bool setStringProperty(KwBrowserProperty property, const char* utf8_string) = 0;
    virtual bool goBack() = 0;
    virtual bool goForward() = 0;
    virtual bool goToURL(const char* url) = 0;
    virtual bool evaluateJavaScript(const char* script, char*& r_result) = 0;

    virtual void onNavigationBegin(bool frame, const char* url);
    virtual void onNavigationComplete(bool frame, const char* url);
    virtual void onNavigationFailed(bool frame, const char* url, const char* error);
    virtual void onDocumentLoadBegin(bool frame, const char* url);
    virtual void onDocumentLoadComplete(bool frame, const char* url);
    virtual void onDocumentLoadFailed(bool frame, const char* url, const char* error);
    virtual void onNavigationRequestUnhandled(bool frame, const char* url);
    virtual void onJavaScriptCall(const char* handler, KwBrowserListRef arguments);

  private:
    KwBrowserEventHandler* event_handler_ = nullptr;
    KwBrowserJavaScriptHandler* javascript_handler_ = nullptr;
};

// The library's allocator hooks (the C heap unless the host sets its own), through which the
// value arrays and the run-loop entries are allocated.
bool KwBrowserAllocate(size_t size, void*& r_block);
bool KwBrowserReallocate(void* block, size_t size, void*& r_block);
void KwBrowserDeallocate(void* block);

// What the library waits through while a browser engine works: one turn of the host's loop
// (true at once when the host gave none), and the call that ends such a wait early.
bool KwBrowserWaitTurn();
void KwBrowserBreakWait();

// How a browser engine's event dispatch runs: through the host's runner when it set one (a host
// that runs on stacks of its own hands the dispatch to the thread's stack, which the engine's
// JavaScript checks it runs on), else where it is called.
using KwBrowserDispatchRunner = void (*)(void (*dispatch)(void* context), void* context);
void KwBrowserSetDispatchRunner(KwBrowserDispatchRunner runner);
void KwBrowserRunDispatch(void (*dispatch)(void* context), void* context);

// Actions the host's run loop runs for the library at each turn; adding one already there adds
// a reference to it.
bool KwBrowserAddRunloopAction(KwBrowserRunloopCallback callback, void* context);
void KwBrowserRemoveRunloopAction(KwBrowserRunloopCallback callback, void* context);
