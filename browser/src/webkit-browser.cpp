// A browser over a WebKitGTK web view: navigation and its events, properties, JavaScript with a
// bounded wait, and page functions of the handler names that call the host's handler.
#include "webkit-browser.h"

#include "browser-text.h"
#include "webkit-runtime.h"
#include "webkit-values.h"

#include <gdk/gdkx.h>

#include <cstdio>
#include <new>
#include <string>
#include <vector>

namespace {

// Documents the browser loads itself (the first blank page, HTML text) have this address, which
// no real page has (.invalid is never a real domain); their loads raise no events.
constexpr const char* kPlaceholderURL = "http://orvane-browser.invalid/";
// The message channel through which the page functions of the handler names call the browser.
constexpr const char* kChannel = "orvaneBrowserCall";
// The schemes WebKit loads itself; a navigation to any other is the host's to handle.
constexpr const char* kHandledSchemes[] = {"http", "https", "file", "data", "about", "blob"};

// Where the view's window waits before a native layer places it.
constexpr int kOutOfSight = -32000;
constexpr const char* kEmptyPage = "<html><head></head><body></body></html>";

// How long the engine waits for a page's answer: a script that never ends (or a page that never
// answers) fails after this instead of holding the engine.
constexpr double kAnswerSeconds = 5.0;

const char* const kScrollbarExpressions[] = {"document.body.style.overflowY",
                                             "document.body.style.overflowX"};

std::string JsonString(const std::string& text) {
    std::string quoted = "\"";
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') {
            quoted += '\\';
            quoted += char(c);
        } else if (c < 0x20 || c == 0x7f) {
            char escape[8];
            snprintf(escape, sizeof escape, "\\u%04x", c);
            quoted += escape;
        } else {
            quoted += char(c);
        }
    }
    return quoted + "\"";
}

// What an asynchronous WebKit call answers; it outlives an abandoned wait, and the call's
// completion frees it then.
struct Answer {
    bool arrived = false, abandoned = false, success = false;
    std::string text;
    GCancellable* cancellable = g_cancellable_new();
    ~Answer() { g_object_unref(cancellable); }

    // Waits for the answer; false (with the call cancelled) when none comes in time.
    static bool await(Answer* answer, std::string& r_text) {
        bool arrived = KwWebKitWaitUntil([answer] { return answer->arrived; }, kAnswerSeconds);
        if (!arrived) {
            answer->abandoned = true;
            g_cancellable_cancel(answer->cancellable);
            return false;
        }
        bool success = answer->success;
        r_text = std::move(answer->text);
        delete answer;
        return success;
    }
    // From the call's completion: true when the waiter is still there to read it.
    bool deliver() {
        if (abandoned) {
            delete this;
            return false;
        }
        arrived = true;
        KwBrowserBreakWait();
        return true;
    }
};

class WebKitBrowser : public KwBrowser {
  public:
    WebKitBrowser() {
        KwWebKitRuntimeRetain();
        content_ = webkit_user_content_manager_new();
        view_ = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context",
                                             KwWebKitContext(), "user-content-manager", content_,
                                             nullptr));
        // The view's native window is an X window of its own, which the host's native layer
        // takes into the stack's window; until then it waits out of sight, where it still lays
        // out, draws and runs its pages.
        window_ = gtk_window_new(GTK_WINDOW_POPUP);
        gtk_window_move(GTK_WINDOW(window_), kOutOfSight, kOutOfSight);
        gtk_container_add(GTK_CONTAINER(window_), GTK_WIDGET(view_));
        gtk_widget_set_size_request(GTK_WIDGET(view_), 1, 1);
        // Nothing is dropped into the browser.
        gtk_drag_dest_unset(GTK_WIDGET(view_));
        // The host's native layer sizes the view's window to its control: the view follows.
        g_signal_connect(window_, "configure-event", G_CALLBACK(OnWindowConfigured), this);
        g_signal_connect(view_, "load-changed", G_CALLBACK(OnLoadChanged), this);
        g_signal_connect(view_, "load-failed", G_CALLBACK(OnLoadFailed), this);
        g_signal_connect(view_, "create", G_CALLBACK(OnCreate), this);
        g_signal_connect(view_, "decide-policy", G_CALLBACK(OnDecidePolicy), this);
        g_signal_connect(view_, "context-menu", G_CALLBACK(OnContextMenu), this);
        webkit_user_content_manager_register_script_message_handler(content_, kChannel);
        g_signal_connect(content_, (std::string("script-message-received::") + kChannel).c_str(),
                         G_CALLBACK(OnScriptMessage), this);
        gtk_widget_show_all(window_);
        webkit_web_view_load_html(view_, kEmptyPage, kPlaceholderURL);
    }

    ~WebKitBrowser() override {
        g_signal_handlers_disconnect_by_data(view_, this);
        g_signal_handlers_disconnect_by_data(content_, this);
        webkit_user_content_manager_unregister_script_message_handler(content_, kChannel);
        for (GtkWidget* opened : opened_windows_) {
            g_signal_handlers_disconnect_by_data(opened, this);
            gtk_widget_destroy(opened);
        }
        gtk_widget_destroy(window_);
        g_object_unref(content_);
        KwWebKitRuntimeRelease();
    }

    // The X window id of the view's window.
    void* getNativeLayer() override {
        GdkWindow* window = gtk_widget_get_window(window_);
        return window != nullptr && GDK_IS_X11_WINDOW(window)
                   ? reinterpret_cast<void*>(uintptr_t(gdk_x11_window_get_xid(window)))
                   : nullptr;
    }

    bool getRect(KwBrowserRect& r_rect) override {
        r_rect = rect_;
        return true;
    }
    bool setRect(const KwBrowserRect& rect) override {
        int width = rect.right - rect.left, height = rect.bottom - rect.top;
        if (width < 0 || height < 0)
            return false;
        rect_ = rect;
        sizeTo(width, height);
        return true;
    }
    // The view and its window at the size (at least one pixel each way: X has no empty windows).
    void sizeTo(int width, int height) {
        width = width > 0 ? width : 1;
        height = height > 0 ? height : 1;
        asked_width_ = width;
        asked_height_ = height;
        sized_as_asked_ = false;
        gtk_widget_set_size_request(GTK_WIDGET(view_), width, height);
        gtk_window_resize(GTK_WINDOW(window_), width, height);
    }

    bool getBoolProperty(KwBrowserProperty property, bool& r_value) override {
        switch (property) {
        case kKwBrowserPropertyVerticalScrollbarEnabled:
        case kKwBrowserPropertyHorizontalScrollbarEnabled:
            return getScrollbar(property, r_value);
        case kKwBrowserPropertyAllowNewWindows:
            r_value = new_windows_;
            return true;
        case kKwBrowserPropertyEnableContextMenu:
            r_value = context_menu_;
            return true;
        default:
            return true;
        }
    }
    bool setBoolProperty(KwBrowserProperty property, bool value) override {
        switch (property) {
        case kKwBrowserPropertyVerticalScrollbarEnabled:
        case kKwBrowserPropertyHorizontalScrollbarEnabled: {
            std::string ignored;
            return evaluate(std::string(kScrollbarExpressions[property]) + " = \"" +
                                (value ? "" : "hidden") + "\"",
                            ignored);
        }
        case kKwBrowserPropertyAllowNewWindows:
            new_windows_ = value;
            return true;
        case kKwBrowserPropertyEnableContextMenu:
            context_menu_ = value;
            return true;
        default:
            return true;
        }
    }

    bool getStringProperty(KwBrowserProperty property, char*& r_utf8_string) override {
        switch (property) {
        case kKwBrowserPropertyUrl: {
            const char* uri = webkit_web_view_get_uri(view_);
            return KwBrowserCopyString(uri != nullptr ? uri : "", r_utf8_string);
        }
        case kKwBrowserPropertyHtmlText: {
            std::string source;
            return readSource(source) && KwBrowserCopyString(source.c_str(), r_utf8_string);
        }
        case kKwBrowserPropertyUserAgent:
            return KwBrowserCopyString(user_agent_.c_str(), r_utf8_string);
        case kKwBrowserPropertyJavaScriptHandlers:
            return KwBrowserCopyString(handler_text_.c_str(), r_utf8_string);
        default:
            return true;
        }
    }
    bool setStringProperty(KwBrowserProperty property, const char* utf8_string) override {
        std::string text = utf8_string != nullptr ? utf8_string : "";
        switch (property) {
        case kKwBrowserPropertyHtmlText:
            webkit_web_view_load_html(view_, text.empty() ? kEmptyPage : text.c_str(),
                                      kPlaceholderURL);
            return true;
        case kKwBrowserPropertyUserAgent:
            // Every later request carries exactly this one; the empty text restores WebKit's.
            user_agent_ = text;
            webkit_settings_set_user_agent(webkit_web_view_get_settings(view_),
                                           text.empty() ? nullptr : text.c_str());
            return true;
        case kKwBrowserPropertyJavaScriptHandlers:
            return setHandlerText(text);
        default:
            return true;
        }
    }

    bool goBack() override {
        webkit_web_view_go_back(view_);
        return true;
    }
    bool goForward() override {
        webkit_web_view_go_forward(view_);
        return true;
    }
    bool goToURL(const char* url) override {
        if (url == nullptr)
            return false;
        webkit_web_view_load_uri(view_, url);
        return true;
    }

    bool evaluateJavaScript(const char* script, char*& r_result) override {
        std::string text;
        return script != nullptr && evaluate(script, text) &&
               KwBrowserCopyString(text.c_str(), r_result);
    }

  private:
    // Runs the script in the page's main frame and waits, at most the answer time, for its value.
    bool evaluate(const std::string& script, std::string& r_text) {
        Answer* answer = new (std::nothrow) Answer();
        if (answer == nullptr)
            return false;
        webkit_web_view_evaluate_javascript(view_, script.c_str(), gssize(script.size()), nullptr,
                                            nullptr, answer->cancellable, OnEvaluated, answer);
        return Answer::await(answer, r_text);
    }
    static void OnEvaluated(GObject* view, GAsyncResult* result, gpointer data) {
        auto* answer = static_cast<Answer*>(data);
        GError* error = nullptr;
        JSCValue* value =
            webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(view), result, &error);
        if (value != nullptr) {
            answer->success = true;
            answer->text = KwWebKitResultText(value);
            g_object_unref(value);
        }
        g_clear_error(&error);
        answer->deliver();
    }

    // The main document's source as the page gave it.
    bool readSource(std::string& r_source) {
        WebKitWebResource* resource = webkit_web_view_get_main_resource(view_);
        Answer* answer = resource != nullptr ? new (std::nothrow) Answer() : nullptr;
        if (answer == nullptr)
            return false;
        webkit_web_resource_get_data(resource, answer->cancellable, OnSourceRead, answer);
        return Answer::await(answer, r_source);
    }
    static void OnSourceRead(GObject* resource, GAsyncResult* result, gpointer data) {
        auto* answer = static_cast<Answer*>(data);
        gsize length = 0;
        guchar* bytes =
            webkit_web_resource_get_data_finish(WEBKIT_WEB_RESOURCE(resource), result, &length, nullptr);
        if (bytes != nullptr) {
            answer->success = true;
            answer->text.assign(reinterpret_cast<const char*>(bytes), length);
            g_free(bytes);
        }
        answer->deliver();
    }

    bool getScrollbar(KwBrowserProperty property, bool& r_value) {
        std::string overflow;
        if (!evaluate(kScrollbarExpressions[property], overflow))
            return false;
        r_value = overflow != "hidden";
        return true;
    }

    // Handler names one a line; the empty text removes them all.
    bool setHandlerText(const std::string& text) {
        std::vector<std::string> names;
        for (size_t start = 0; !text.empty() && start <= text.size();) {
            size_t end = text.find('\n', start);
            if (end == std::string::npos)
                end = text.size();
            names.push_back(text.substr(start, end - start));
            start = end + 1;
        }
        setHandlerNames(names);
        handler_text_ = text;
        return true;
    }

    // Each name becomes a page function that sends the name and its arguments through the
    // browser's one WebKit message channel; every document gets them as it starts, and the
    // current one at once.
    void setHandlerNames(const std::vector<std::string>& names) {
        webkit_user_content_manager_remove_all_scripts(content_);
        handlers_.clear();
        std::string list;
        for (const std::string& name : names) {
            handlers_.push_back(name);
            list += (list.empty() ? "" : ",") + JsonString(name);
        }
        if (handlers_.empty())
            return;
        std::string source = std::string("(function(names){names.forEach(function(name){"
                                         "window[name]=function(){window.webkit.messageHandlers.") +
                             kChannel +
                             ".postMessage([name,Array.prototype.slice.call(arguments)]);};});})([" +
                             list + "]);";
        WebKitUserScript* script = webkit_user_script_new(
            source.c_str(), WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
            WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
        webkit_user_content_manager_add_script(content_, script);
        webkit_user_script_unref(script);
        webkit_web_view_evaluate_javascript(view_, source.c_str(), gssize(source.size()), nullptr,
                                            nullptr, nullptr, nullptr, nullptr);
    }

    // A call of a page function: [name, arguments]. A name that is not among the handlers (a
    // page may post to the channel itself) and arguments that do not convert are dropped.
    static void OnScriptMessage(WebKitUserContentManager*, WebKitJavascriptResult* result,
                                gpointer data) {
        auto* browser = static_cast<WebKitBrowser*>(data);
        JSCValue* message = webkit_javascript_result_get_js_value(result);
        if (!jsc_value_is_array(message))
            return;
        JSCValue* name_value = jsc_value_object_get_property_at_index(message, 0);
        JSCValue* arguments = jsc_value_object_get_property_at_index(message, 1);
        char* name = jsc_value_is_string(name_value) ? jsc_value_to_string(name_value) : nullptr;
        KwBrowserListRef list = nullptr;
        if (name != nullptr && browser->isHandler(name) && KwWebKitListFromArray(arguments, list)) {
            browser->onJavaScriptCall(name, list);
            KwBrowserListRelease(list);
        }
        g_free(name);
        g_object_unref(arguments);
        g_object_unref(name_value);
    }
    bool isHandler(const char* name) const {
        for (const std::string& handler : handlers_)
            if (handler == name)
                return true;
        return false;
    }

    // A navigation of the main frame: one to an address whose scheme WebKit has no handler for
    // goes no further and is reported unhandled (the host may open it elsewhere); for any other
    // the address is kept, since as its load starts the view may not show it yet.
    static gboolean OnDecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision,
                                   WebKitPolicyDecisionType type, gpointer data) {
        if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION)
            return FALSE; // WebKit's own decision
        auto* browser = static_cast<WebKitBrowser*>(data);
        WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(
            WEBKIT_NAVIGATION_POLICY_DECISION(decision));
        const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
        std::string url = uri != nullptr ? uri : "";
        if (!HasSchemeHandler(url)) {
            webkit_policy_decision_ignore(decision);
            browser->onNavigationRequestUnhandled(false, url.c_str());
            return TRUE;
        }
        browser->requested_ = url;
        return FALSE;
    }
    static bool HasSchemeHandler(const std::string& url) {
        char* scheme = g_uri_parse_scheme(url.c_str());
        bool handled = scheme == nullptr; // a relative address stays with WebKit
        for (const char* known : kHandledSchemes)
            handled = handled || g_ascii_strcasecmp(scheme, known) == 0;
        g_free(scheme);
        return handled;
    }

    // Load events of the main frame; WebKit reports no other frame's loads to this process.
    // The window's sizes come in order: until the one asked for last arrives, any other is an
    // earlier one; after it, another size is the host's.
    static gboolean OnWindowConfigured(GtkWidget*, GdkEventConfigure* event, gpointer data) {
        auto* browser = static_cast<WebKitBrowser*>(data);
        bool as_asked = event->width == browser->asked_width_ && event->height == browser->asked_height_;
        if (as_asked)
            browser->sized_as_asked_ = true;
        else if (browser->sized_as_asked_)
            browser->sizeTo(event->width, event->height);
        return FALSE;
    }

    static void OnLoadChanged(WebKitWebView* view, WebKitLoadEvent event, gpointer data) {
        auto* browser = static_cast<WebKitBrowser*>(data);
        const char* uri = webkit_web_view_get_uri(view);
        std::string url = uri != nullptr && *uri != '\0' ? uri : browser->requested_;
        if (url == kPlaceholderURL)
            return;
        // Each event goes to the host, which may release the browser; it lives until the last.
        browser->retain();
        if (event == WEBKIT_LOAD_STARTED) {
            browser->failure_.clear();
            browser->failed_ = false;
            browser->onNavigationBegin(false, url.c_str());
            browser->onDocumentLoadBegin(false, url.c_str());
        } else if (event == WEBKIT_LOAD_FINISHED) {
            if (browser->failed_) {
                browser->onDocumentLoadFailed(false, url.c_str(), browser->failure_.c_str());
                browser->onNavigationFailed(false, url.c_str(), browser->failure_.c_str());
            } else {
                browser->onDocumentLoadComplete(false, url.c_str());
                browser->onNavigationComplete(false, url.c_str());
            }
        }
        browser->release();
    }
    // A cancelled load ends as complete; a failed one as failed, at its end. WebKit's error page
    // is not shown: its load would raise events of its own.
    static gboolean OnLoadFailed(WebKitWebView*, WebKitLoadEvent, char* uri, GError* error,
                                 gpointer data) {
        auto* browser = static_cast<WebKitBrowser*>(data);
        std::string url = uri != nullptr ? uri : "";
        if (url == kPlaceholderURL ||
            g_error_matches(error, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED))
            return FALSE;
        browser->failed_ = true;
        browser->failure_ = error != nullptr ? error->message : "";
        return TRUE;
    }

    // A page's new window opens only when allowed, in a window of its own, which goes when the
    // page closes it or with the browser.
    static GtkWidget* OnCreate(WebKitWebView* view, WebKitNavigationAction*, gpointer data) {
        auto* browser = static_cast<WebKitBrowser*>(data);
        if (!browser->new_windows_)
            return nullptr;
        GtkWidget* popup = webkit_web_view_new_with_related_view(view);
        GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
        gtk_container_add(GTK_CONTAINER(window), popup);
        g_signal_connect_swapped(popup, "ready-to-show", G_CALLBACK(gtk_widget_show_all), window);
        g_signal_connect_swapped(popup, "close", G_CALLBACK(gtk_widget_destroy), window);
        g_signal_connect(window, "destroy", G_CALLBACK(OnOpenedWindowDestroyed), browser);
        browser->opened_windows_.push_back(window);
        return popup;
    }
    static void OnOpenedWindowDestroyed(GtkWidget* window, gpointer data) {
        std::erase(static_cast<WebKitBrowser*>(data)->opened_windows_, window);
    }

    static gboolean OnContextMenu(WebKitWebView*, WebKitContextMenu*, GdkEvent*,
                                  WebKitHitTestResult*, gpointer data) {
        return !static_cast<WebKitBrowser*>(data)->context_menu_; // true: no menu shows
    }

    WebKitUserContentManager* content_ = nullptr;
    WebKitWebView* view_ = nullptr;
    GtkWidget* window_ = nullptr;
    int asked_width_ = 1, asked_height_ = 1;
    bool sized_as_asked_ = false;
    KwBrowserRect rect_{};
    std::string user_agent_, handler_text_, failure_, requested_;
    std::vector<std::string> handlers_;
    std::vector<GtkWidget*> opened_windows_;
    bool context_menu_ = false, new_windows_ = false, failed_ = false;
};

class WebKitFactory : public KwBrowserFactory {
  public:
    bool createBrowser(void*, void* parent_view, KwBrowserRef& r_browser) override {
        if (parent_view == nullptr || !KwWebKitRuntimeReady())
            return false;
        WebKitBrowser* browser = new (std::nothrow) WebKitBrowser();
        if (browser == nullptr)
            return false;
        r_browser = browser;
        return true;
    }
};

} // namespace

bool KwWebKitFactoryCreate(KwBrowserFactory*& r_instance) {
    if (!KwWebKitRuntimeReady())
        return false;
    r_instance = new (std::nothrow) WebKitFactory();
    return r_instance != nullptr;
}
