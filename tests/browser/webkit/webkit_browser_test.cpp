// The WebKit browser through the library's exported interface: a page from a loopback server of
// the test's own, its load events, JavaScript and its calls to the host, the properties, the
// bounded wait for a script that never ends, and how the page looks.
#include "browser.h"
#include "foundation-memory.h"
#include "png-file.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>
// After the test framework: X's None would otherwise rename one of its types.
#include <gdk/gdkx.h>
#include <webkit2/webkit2.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

// With no body margin, the blue block covers x 0 to 119 and y 0 to 39, and the red one x 40 to 119
// and y 40 to 79. The pixel checks and the stored picture rest on these numbers, and the script
// tests on the title, so a change here must be carried to them.
constexpr const char* kPage =
    "<html><head><title>Orvane page</title></head>"
    "<body style=\"margin:0;background:#ffffff\">"
    "<div style=\"width:120px;height:40px;background:#0000ff\"></div>"
    "<div style=\"margin-left:40px;width:80px;height:40px;background:#ff0000\"></div>"
    "</body></html>";

// Answers every request on 127.0.0.1 with the page until it stops.
class PageServer {
  public:
    // Binds to port 0, which the zeroed address leaves in place, so the system picks a free port
    // and getsockname reads it back. If one of the calls fails, the address text stays empty and
    // no thread starts; a test can tell by checking url().
    PageServer() {
        listener_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (bind(listener_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
            listen(listener_, 8) != 0 ||
            getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            return;
        url_ = "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/page.html";
        // Started last: the thread uses the listening socket at once, and by the constructor's
        // body the members declared after it are initialised too.
        thread_ = std::thread([this] { serve(); });
    }
    // The flag is seen when the current poll ends, within about 50 ms if no client is being
    // served. The join comes before the close, so the thread never polls or accepts on a
    // descriptor that is already closed.
    ~PageServer() {
        stopping_ = true;
        if (thread_.joinable())
            thread_.join();
        close(listener_);
    }
    const std::string& url() const { return url_; }
    int requests() const { return requests_; }
    // Returns a copy made under the lock, since the server's thread may replace the text as soon
    // as the lock is released.
    std::string lastRequest() {
        std::lock_guard<std::mutex> lock(mutex_);
        return last_request_;
    }

  private:
    // Serves one connection at a time and one request on each. The reply announces its length and
    // that the connection closes, so the client does not wait for more or send a second request on
    // it.
    void serve() {
        while (!stopping_) {
            pollfd entry{listener_, POLLIN, 0};
            // The short timeout brings the loop back to its stop flag while no client connects;
            // without it the destructor's join could wait for ever.
            if (poll(&entry, 1, 50) <= 0)
                continue;
            int client = accept(listener_, nullptr, nullptr);
            if (client < 0)
                continue;
            char request[4096];
            pollfd readable{client, POLLIN, 0};
            ssize_t got = 0;
            // A client that connects but sends nothing holds the server for at most 2 seconds and
            // is then closed, uncounted. A single read is kept, so at most the first 4096 bytes of
            // a request are seen.
            if (poll(&readable, 1, 2000) > 0 && (got = read(client, request, sizeof request)) > 0) {
                {
                    // The request is stored and counted before the reply goes out. A test that has
                    // seen its page finish loading can therefore read both without a further wait.
                    std::lock_guard<std::mutex> lock(mutex_);
                    last_request_.assign(request, size_t(got));
                }
                requests_++;
                std::string body = kPage;
                std::string reply = "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\n"
                                    "Connection: close\r\nContent-Length: " +
                                    std::to_string(body.size()) + "\r\n\r\n" + body;
                ssize_t written = write(client, reply.data(), reply.size());
                (void)written;
            }
            close(client);
        }
    }
    int listener_ = -1;
    std::string url_;
    std::thread thread_;
    std::atomic<bool> stopping_{false};
    std::atomic<int> requests_{0};
    std::mutex mutex_;
    std::string last_request_;
};

// Does nothing itself: its firing is what ends a blocking turn of the loop. It removes itself
// after that one run.
gboolean Tick(gpointer) {
    return G_SOURCE_REMOVE;
}

// The host's turn of its loop while the library waits: GLib's, at most 10 ms.
bool TurnGLib() {
    // The timer bounds the turn: the iteration below may block, and with no other source ready it
    // would otherwise sleep without limit.
    guint tick = g_timeout_add(10, Tick, nullptr);
    g_main_context_iteration(nullptr, TRUE);
    // If another source ended the turn first, the timer is still pending and is destroyed here, or
    // unused timers would pile up over thousands of turns. If it fired, it has removed itself and
    // the lookup finds nothing.
    if (GSource* source = g_main_context_find_source_by_id(nullptr, tick))
        g_source_destroy(source);
    return true;
}

// Tests the condition before the clock, so one that already holds returns true without a turn, and
// one met during the last turn still counts after the deadline. A condition that is always false
// makes this a plain way to run the loop for a given time.
bool TurnUntil(const std::function<bool()>& done, double seconds = 20) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        TurnGLib();
    }
    return true;
}

std::string Taken(char* text) {
    std::string copy = text != nullptr ? text : "<none>";
    KwMemoryDeallocate(text);
    return copy;
}

// What the two handlers below write and the tests read. It owns one reference to the latest
// argument list and gives it up at the end; the lists of earlier calls are not kept.
struct Heard {
    std::vector<std::string> requests, calls;
    KwBrowserListRef last_arguments = nullptr;
    ~Heard() { KwBrowserListRelease(last_arguments); }
};

void OnRequest(void* context, KwBrowserRef, KwBrowserRequestType type, KwBrowserRequestState state,
               bool frame, const char* url, const char* error) {
    static_cast<Heard*>(context)->requests.push_back(
        std::to_string(type) + "," + std::to_string(state) + (frame ? ",frame," : ",main,") + url +
        (error != nullptr ? std::string(",") + error : ""));
}

// Keeps a reference to the arguments so the test can read them after the callback has returned.
// The reference to the previous call's list is dropped first, so a pointer taken from an earlier
// call must not be used once another has arrived.
void OnJavaScript(void* context, KwBrowserRef, const char* handler, KwBrowserListRef arguments) {
    auto* heard = static_cast<Heard*>(context);
    heard->calls.push_back(handler);
    KwBrowserListRelease(heard->last_arguments);
    heard->last_arguments = KwBrowserListRetain(arguments);
}

// Gives each test a server, a browser and a record of its own. The browser is released in
// TearDown, before the members are destroyed, because its handlers hold the address of the record.
struct WebKitBrowserTest : testing::Test {
    void SetUp() override {
        // Set before the browser exists, so that any wait inside the library turns GLib's loop, on
        // which the engine's answers arrive. It is taken away again after the browser's release.
        KwBrowserLibrarySetWaitFunction(TurnGLib);
        KwBrowserFactoryRef factory = nullptr;
        ASSERT_TRUE(KwBrowserFactoryGet("default", factory));
        // The view stays off the screen until a native layer holds it; any parent will do.
        ASSERT_TRUE(KwBrowserFactoryCreateBrowser(factory, nullptr, this, browser));
        ASSERT_TRUE(KwBrowserSetRequestHandler(browser, OnRequest, &heard));
        ASSERT_TRUE(KwBrowserSetJavaScriptHandler(browser, OnJavaScript, &heard));
        // The view is 200 by 120, larger than the two blocks together, and the snapshot test
        // expects exactly this size.
        ASSERT_TRUE(KwBrowserSetRect(browser, {0, 0, 200, 120}));
    }
    // A test that releases the browser itself must leave null in the member, as those below do
    // with std::exchange; otherwise the same reference would be released twice.
    void TearDown() override {
        KwBrowserRelease(browser);
        KwBrowserLibrarySetWaitFunction(nullptr);
    }
    // Loads an address and turns the loop until the final event of a successful main load is the
    // latest one heard. A failed assertion in here ends this helper but not the test that called
    // it.
    void load(const std::string& url) {
        // Without this, loading the same address a second time would find the old final event
        // still in the record and return before the new page had loaded.
        heard.requests.clear();
        ASSERT_TRUE(KwBrowserGoToURL(browser, url.c_str()));
        std::string complete = "0,1,main," + url;
        ASSERT_TRUE(TurnUntil([&] {
            return !heard.requests.empty() && heard.requests.back() == complete;
        })) << testing::PrintToString(heard.requests);
    }
    // Gives the script's result as text, or "<failed>" when the call reports failure. A script
    // that succeeds with no value gives an empty string, so the two can be told apart.
    std::string evaluate(const char* script) {
        char* result = nullptr;
        return KwBrowserEvaluateJavaScript(browser, script, result) ? Taken(result) : "<failed>";
    }

    PageServer server;
    KwBrowserRef browser = nullptr;
    Heard heard;
};

} // namespace

// Covers the plain path: a page loads, its events come in order, the address can be read back, and
// results of different types come back as text.
TEST_F(WebKitBrowserTest, LoadsAPageAndRunsItsScript) {
    ASSERT_FALSE(server.url().empty());
    // The page's web process runs confined.
    EXPECT_TRUE(webkit_web_context_get_sandbox_enabled(webkit_web_context_get_default()));
    load(server.url());
    // The events nest: type 0 begins, type 1 begins, then type 1 completes before type 0 does.
    // State 0 marks a beginning and state 1 a completion, which is why the load helper waits for
    // "0,1".
    EXPECT_EQ(heard.requests, (std::vector<std::string>{"0,0,main," + server.url(),
                                                        "1,0,main," + server.url(),
                                                        "1,1,main," + server.url(),
                                                        "0,1,main," + server.url()}));
    // A lower bound, because the count takes in whatever the engine asks this server for, not just
    // the page.
    EXPECT_GE(server.requests(), 1);
    char* url = nullptr;
    ASSERT_TRUE(KwBrowserGetStringProperty(browser, kKwBrowserPropertyUrl, url));
    EXPECT_EQ(Taken(url), server.url());
    struct Case {
        const char* script;
        const char* result;
    } cases[] = {
        {"document.title", "Orvane page"},
        {"6 * 7", "42"},
        {"-3", "-3"},
        {"2.5", "2.5"},
        {"[1, 'a']", "[1,\"a\"]"},
        {"undefined", ""},
        {"throw new Error('no')", "<failed>"},
        {"this is not JavaScript", "<failed>"},
    };
    // A string comes back bare, but inside an array it is quoted as in JSON: ['a'] would give
    // ["a"]. Whole numbers have no decimal point, undefined succeeds with empty text, and both a
    // thrown error and a syntax error fail.
    for (const Case& c : cases)
        EXPECT_EQ(evaluate(c.script), c.result) << c.script;
    EXPECT_EQ(evaluate(nullptr), "<failed>");
}

// Follows calls from page to host: which functions exist, how each kind of argument arrives, which
// calls are dropped, and how long the functions last across reloads and changes of the list.
TEST_F(WebKitBrowserTest, PageFunctionsOfTheHandlerNamesCallTheHost) {
    load(server.url());
    // The names are separated by line breaks, so this asks for two functions.
    ASSERT_TRUE(KwBrowserSetStringProperty(browser, kKwBrowserPropertyJavaScriptHandlers,
                                           "report\nother"));
    // The current document has the functions at once; a function name not listed does not.
    EXPECT_EQ(evaluate("typeof report + ' ' + typeof other + ' ' + typeof missing"),
              "function function undefined");
    // One argument of each kind that is read back below. The script's own result is not used; the
    // call is heard through the handler, which may run later, hence the wait that follows.
    evaluate("report(document.title, 3, 2.5, true, [false], {Name: 'x'})");
    ASSERT_TRUE(TurnUntil([&] { return !heard.calls.empty(); }));
    EXPECT_EQ(heard.calls, std::vector<std::string>{"report"});
    // Borrowed from the record, not retained: it stays valid until the next call reaches the
    // handler, so all reads through it come before the later scripts run.
    KwBrowserListRef arguments = heard.last_arguments;
    uint32_t size = 0;
    ASSERT_TRUE(KwBrowserListGetSize(arguments, size));
    ASSERT_EQ(size, 6u);
    char* title = nullptr;
    ASSERT_TRUE(KwBrowserListGetUTF8String(arguments, 0, title));
    EXPECT_EQ(Taken(title), "Orvane page");
    int32_t whole = 0;
    EXPECT_TRUE(KwBrowserListGetInteger(arguments, 1, whole));
    EXPECT_EQ(whole, 3);
    double real = 0;
    EXPECT_TRUE(KwBrowserListGetDouble(arguments, 2, real));
    EXPECT_EQ(real, 2.5);
    bool flag = false;
    EXPECT_TRUE(KwBrowserListGetBoolean(arguments, 3, flag));
    EXPECT_TRUE(flag);
    // The nested list, and the dictionary after it, are read through the outer list and are not
    // released here.
    KwBrowserListRef nested = nullptr;
    ASSERT_TRUE(KwBrowserListGetList(arguments, 4, nested));
    EXPECT_TRUE(KwBrowserListGetBoolean(nested, 0, flag));
    EXPECT_FALSE(flag);
    KwBrowserDictionaryRef dictionary = nullptr;
    ASSERT_TRUE(KwBrowserListGetDictionary(arguments, 5, dictionary));
    char* text = nullptr;
    // The page wrote the key as Name and it is looked up as name, so the spelling's case does not
    // matter here.
    ASSERT_TRUE(KwBrowserDictionaryGetUTF8String(dictionary, "name", text));
    EXPECT_EQ(Taken(text), "x");

    // Arguments that do not convert (null), a name posted to the channel that is not a handler,
    // and calls after the handler is removed reach nobody.
    evaluate("report(null)");
    evaluate("window.webkit.messageHandlers.orvaneBrowserCall.postMessage(['missing', []])");
    // Nor do arguments of more values than any real call holds: a length far beyond the elements
    // (twice the most a call may bring; a length near 2^31 would keep the page's own process
    // busy cloning its holes), or one array held many times over (2^20 leaves in 20 levels).
    evaluate("report(new Array(200000))");
    evaluate("var a = [1]; for (var i = 0; i < 20; i++) a = [a, a]; report(a)");
    // The one acceptable call, sent last. Calls arrive in order, so once it is heard the refused
    // ones before it have had their turn, and no fixed delay is needed to show that they were
    // dropped.
    evaluate("report(new Array(1000).fill(7))");
    ASSERT_TRUE(TurnUntil([&] { return heard.calls.size() >= 2; }));
    ASSERT_TRUE(KwBrowserListGetSize(heard.last_arguments, size));
    // One argument holding a list of 1000 shows that the second call heard is this last one, and
    // not one of the refused calls.
    ASSERT_EQ(size, 1u);
    ASSERT_TRUE(KwBrowserListGetList(heard.last_arguments, 0, nested));
    ASSERT_TRUE(KwBrowserListGetSize(nested, size));
    EXPECT_EQ(size, 1000u);
    // Nothing waits directly for the call that follows. The reload after it turns the loop long
    // enough for a stray call to show up in the comparison of the calls heard.
    ASSERT_TRUE(KwBrowserSetJavaScriptHandler(browser, nullptr, nullptr));
    evaluate("other(1)");
    // A page that reloads keeps the functions: they are there as each document starts.
    load(server.url());
    EXPECT_EQ(evaluate("typeof other"), "function");
    EXPECT_EQ(heard.calls, (std::vector<std::string>{"report", "report"}));
    // An empty list takes the functions away. The check comes after another reload, so it speaks
    // for a newly started document, not for the one that was open when the list changed.
    ASSERT_TRUE(KwBrowserSetStringProperty(browser, kKwBrowserPropertyJavaScriptHandlers, ""));
    char* names = nullptr;
    ASSERT_TRUE(KwBrowserGetStringProperty(browser, kKwBrowserPropertyJavaScriptHandlers, names));
    EXPECT_EQ(Taken(names), "");
    load(server.url());
    EXPECT_EQ(evaluate("typeof other"), "undefined");
}

// Goes through the properties in one browser, and the order matters: new windows are allowed in an
// early step, used in a later one, and the window opened there is counted at the end.
TEST_F(WebKitBrowserTest, Properties) {
    // HTML text loads under the browser's own address, which raises no events.
    ASSERT_TRUE(KwBrowserSetStringProperty(browser, kKwBrowserPropertyHtmlText,
                                           "<html><body><p id=\"p\">text</p></body></html>"));
    // There is no load event to wait for, so the wait asks the page itself. Until the paragraph
    // exists the script gives "false" or fails, and the loop goes on.
    ASSERT_TRUE(TurnUntil([&] { return evaluate("document.getElementById('p') != null") == "true"; }));
    char* source = nullptr;
    ASSERT_TRUE(KwBrowserGetStringProperty(browser, kKwBrowserPropertyHtmlText, source));
    // The text comes back exactly as it was set, not as the engine would write out its document,
    // which would have a head element as well.
    EXPECT_EQ(Taken(source), "<html><body><p id=\"p\">text</p></body></html>");
    EXPECT_TRUE(heard.requests.empty()) << testing::PrintToString(heard.requests);

    for (KwBrowserProperty bar : {kKwBrowserPropertyVerticalScrollbarEnabled,
                                  kKwBrowserPropertyHorizontalScrollbarEnabled}) {
        // Starts as the opposite of the expected value, so the check fails if the getter leaves it
        // untouched. The second loop does the same with true.
        bool enabled = false;
        ASSERT_TRUE(KwBrowserGetBoolProperty(browser, bar, enabled));
        EXPECT_TRUE(enabled);
        ASSERT_TRUE(KwBrowserSetBoolProperty(browser, bar, false));
        ASSERT_TRUE(KwBrowserGetBoolProperty(browser, bar, enabled));
        EXPECT_FALSE(enabled);
    }
    // Both start switched off and are left on, which the new window test further down depends on.
    for (KwBrowserProperty stored : {kKwBrowserPropertyAllowNewWindows,
                                     kKwBrowserPropertyEnableContextMenu}) {
        bool value = true;
        ASSERT_TRUE(KwBrowserGetBoolProperty(browser, stored, value));
        EXPECT_FALSE(value);
        ASSERT_TRUE(KwBrowserSetBoolProperty(browser, stored, true));
        ASSERT_TRUE(KwBrowserGetBoolProperty(browser, stored, value));
        EXPECT_TRUE(value);
    }
    char* agent = nullptr;
    ASSERT_TRUE(KwBrowserGetStringProperty(browser, kKwBrowserPropertyUserAgent, agent));
    // Empty means that no agent has been set; the engine's own default is not reported.
    EXPECT_EQ(Taken(agent), "");
    ASSERT_TRUE(KwBrowserSetStringProperty(browser, kKwBrowserPropertyUserAgent, "Orvane/1"));
    ASSERT_TRUE(KwBrowserGetStringProperty(browser, kKwBrowserPropertyUserAgent, agent));
    EXPECT_EQ(Taken(agent), "Orvane/1");
    // The open document sees the new agent at once, with no reload between.
    EXPECT_EQ(evaluate("navigator.userAgent"), "Orvane/1");
    // Each later request carries it, once.
    load(server.url());
    std::string request = server.lastRequest();
    // The line ending is part of the search, so an agent with something added after it would not
    // match. The second search starts just past this header and must find no other.
    size_t first = request.find("User-Agent: Orvane/1\r\n");
    EXPECT_NE(first, std::string::npos) << request;
    EXPECT_EQ(request.find("User-Agent:", first + 1), std::string::npos) << request;

    // A page's new window opens only while they are allowed (allowed above).
    EXPECT_EQ(evaluate("window.open('about:blank') !== null"), "true");
    // The window opened a moment ago stays open. The next attempt must give null, so exactly one
    // window is left for the count below.
    ASSERT_TRUE(KwBrowserSetBoolProperty(browser, kKwBrowserPropertyAllowNewWindows, false));
    EXPECT_EQ(evaluate("window.open('about:blank') === null"), "true");
    // Ids outside the tables are accepted and ignored.
    EXPECT_TRUE(KwBrowserSetStringProperty(browser, KwBrowserProperty(99), "x"));
    EXPECT_TRUE(KwBrowserSetStringProperty(browser, kKwBrowserPropertyUrl, "http://ignored/"));
    bool ignored = false;
    EXPECT_TRUE(KwBrowserGetBoolProperty(browser, KwBrowserProperty(99), ignored));
    // Refused because the third value, 5, lies below the first, 10: the right edge would be left
    // of the left one.
    EXPECT_FALSE(KwBrowserSetRect(browser, {10, 10, 5, 20}));
    // A browser is made for a parent view only.
    KwBrowserFactoryRef factory = nullptr;
    KwBrowserRef orphan = nullptr;
    ASSERT_TRUE(KwBrowserFactoryGet("CEF", factory));
    EXPECT_FALSE(KwBrowserFactoryCreateBrowser(factory, nullptr, nullptr, orphan));

    // The window its page opened goes with the browser.
    auto opened_windows = [] {
        // Counts GTK's windows of the ordinary top-level type; the list can hold other types,
        // which are passed over. Freeing the list leaves the windows themselves alone.
        GList* all = gtk_window_list_toplevels();
        int count = 0;
        for (GList* item = all; item != nullptr; item = item->next)
            count += gtk_window_get_window_type(GTK_WINDOW(item->data)) == GTK_WINDOW_TOPLEVEL;
        g_list_free(all);
        return count;
    };
    EXPECT_EQ(opened_windows(), 1);
    // The member becomes null, so TearDown does not release the browser again. The count right
    // after it runs without a turn of the loop, so the opened window must be gone by the time the
    // release returns.
    KwBrowserRelease(std::exchange(browser, nullptr));
    EXPECT_EQ(opened_windows(), 0);
}

TEST_F(WebKitBrowserTest, ThePageAsItLooks) {
    load(server.url());
    // The native layer is the X window of the view's own window.
    Window xid = Window(uintptr_t(KwBrowserGetNativeLayer(browser)));
    ASSERT_NE(xid, Window(0));
    // Goes from the X window back to the widget: GDK finds its own window for the id, that
    // window's user data is the GTK window, and its child is the web view. This works because the
    // view lives in this process.
    GdkWindow* native = gdk_x11_window_lookup_for_display(gdk_display_get_default(), xid);
    ASSERT_NE(native, nullptr);
    gpointer owner = nullptr;
    gdk_window_get_user_data(native, &owner);
    ASSERT_TRUE(GTK_IS_WINDOW(owner));
    WebKitWebView* view = WEBKIT_WEB_VIEW(gtk_bin_get_child(GTK_BIN(owner)));
    cairo_surface_t* shot = nullptr;
    // Takes a snapshot and waits for it. The engine answers later through a callback, so a small
    // heap pair carries the addresses of the surface and the flag, and the callback frees it. An
    // earlier surface is destroyed first, so calling this again does not leak.
    auto take = [&] {
        bool done = false;
        if (shot != nullptr)
            cairo_surface_destroy(shot);
        shot = nullptr;
        webkit_web_view_get_snapshot(
            view, WEBKIT_SNAPSHOT_REGION_VISIBLE, WEBKIT_SNAPSHOT_OPTIONS_NONE, nullptr,
            [](GObject* source, GAsyncResult* result, gpointer data) {
                auto* state = static_cast<std::pair<cairo_surface_t**, bool*>*>(data);
                *state->first = webkit_web_view_get_snapshot_finish(WEBKIT_WEB_VIEW(source), result,
                                                                    nullptr);
                *state->second = true;
                delete state;
            },
            new std::pair<cairo_surface_t**, bool*>(&shot, &done));
        return TurnUntil([&] { return done; });
    };
    ASSERT_TRUE(take());
    // A separate check, since a snapshot that fails also sets the flag but leaves the surface
    // null.
    ASSERT_NE(shot, nullptr);
    // Cairo may still hold drawing back; the flush makes the bytes read directly below complete.
    cairo_surface_flush(shot);
    int width = cairo_image_surface_get_width(shot), height = cairo_image_surface_get_height(shot);
    ASSERT_EQ(width, 200);
    ASSERT_EQ(height, 120);
    // Packed rows of 4 bytes a pixel. They are copied one by one because the surface's rows may be
    // padded beyond width * 4.
    std::vector<uint32_t> pixels(size_t(width) * height);
    for (int y = 0; y < height; y++)
        memcpy(&pixels[size_t(y) * width],
               cairo_image_surface_get_data(shot) + y * cairo_image_surface_get_stride(shot),
               size_t(width) * 4);
    cairo_surface_destroy(shot);
    PngImage drawn = PngImageFromPremultiplied(pixels.data(), width, height, width * 4);
    const char* golden = "webkit-page.png";
    // With the variable set, the drawn picture is written to that folder under the same name. The
    // comparison with the stored one still follows, so such a run can fail and leave the new
    // picture behind.
    if (const char* out = std::getenv("ORVANE_WRITE_GOLDEN")) {
        ASSERT_TRUE(PngWrite(std::string(out) + "/" + golden, drawn));
    }
    PngImage stored;
    std::string error;
    ASSERT_TRUE(PngRead(std::string(ORVANE_SOURCE_DIR "/tests/fixtures/browser/") + golden, stored,
                        error))
        << error;
    ASSERT_EQ(stored.rgba.size(), drawn.rgba.size());
    // The largest difference in any one channel of any pixel. Up to 2 passes, so 253 against 255
    // is accepted and 252 is not; this allows for small differences in rendering.
    int worst = 0;
    for (size_t i = 0; i < drawn.rgba.size(); i++)
        worst = std::max(worst, std::abs(int(drawn.rgba[i]) - int(stored.rgba[i])));
    EXPECT_LE(worst, 2);
}

// Two ways a navigation can go wrong: a refused connection, which begins and then fails, and an
// unknown scheme, which never begins.
TEST_F(WebKitBrowserTest, FailedAndUnhandledNavigations) {
    // A port nobody listens on: refused.
    int probe = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ASSERT_EQ(bind(probe, reinterpret_cast<sockaddr*>(&address), length), 0);
    ASSERT_EQ(getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length), 0);
    // The socket was bound to learn a free port but never listened; closing it leaves a number at
    // which a connection is refused at once.
    close(probe);
    std::string refused = "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/";
    ASSERT_TRUE(KwBrowserGoToURL(browser, refused.c_str()));
    ASSERT_TRUE(TurnUntil([&] { return heard.requests.size() >= 4; }))
        << testing::PrintToString(heard.requests);
    ASSERT_EQ(heard.requests.size(), 4u) << testing::PrintToString(heard.requests);
    EXPECT_EQ(heard.requests[0], "0,0,main," + refused);
    EXPECT_EQ(heard.requests[1], "1,0,main," + refused);
    // A search that may match at position 0 alone is a test for a prefix. The comma at its end
    // requires that an error text follows, while the wording, which comes from the engine, is left
    // open. The inner type fails before the outer one.
    EXPECT_EQ(heard.requests[2].rfind("1,2,main," + refused + ",", 0), 0u) << heard.requests[2];
    EXPECT_EQ(heard.requests[3].rfind("0,2,main," + refused + ",", 0), 0u) << heard.requests[3];

    // An address whose scheme nothing handles: one unhandled event, no failure.
    heard.requests.clear();
    ASSERT_TRUE(KwBrowserGoToURL(browser, "orvane-unknown-scheme:nothing"));
    // The condition never holds, so this runs the loop for 1.5 seconds and gives any further event
    // the time to appear before the exact comparison.
    TurnUntil([&] { return false; }, 1.5);
    EXPECT_EQ(heard.requests, std::vector<std::string>{"0,3,main,orvane-unknown-scheme:nothing"});
}

// A host may release the browser from the first of the events a load change raises; the browser
// still reports the rest of that change, and nothing after it.
TEST_F(WebKitBrowserTest, AHostMayReleaseTheBrowserFromAnEvent) {
    // Holds the address of the fixture's own pointer, so the handler can clear it and both the
    // wait below and TearDown see that the browser is gone.
    struct Releaser {
        KwBrowserRef* browser;
        std::vector<std::string> requests;
    } releaser{&browser, {}};
    ASSERT_TRUE(KwBrowserSetRequestHandler(
        browser,
        [](void* context, KwBrowserRef, KwBrowserRequestType type, KwBrowserRequestState state,
           bool, const char*, const char*) {
            auto* host = static_cast<Releaser*>(context);
            host->requests.push_back(std::to_string(type) + "," + std::to_string(state));
            // The pointer is cleared before the release runs, so the reference is given up once.
            // The second event finds null there.
            KwBrowserRelease(std::exchange(*host->browser, nullptr));
        },
        &releaser));
    ASSERT_TRUE(KwBrowserGoToURL(browser, server.url().c_str()));
    ASSERT_TRUE(TurnUntil([&] { return browser == nullptr; }));
    // One more second of the loop, so that a completion event coming after the release would be
    // caught.
    TurnUntil([] { return false; }, 1);
    // Both beginnings belong to the same load change, so the second is still reported although the
    // first released the browser. The completions, "1,1" and "0,1", must not come.
    EXPECT_EQ(releaser.requests, (std::vector<std::string>{"0,0", "1,0"}));
}

// What a control's native layer does with the view: takes its window into a window of the
// stack's, places and maps it there; the page then shows in that window.
TEST_F(WebKitBrowserTest, TheViewShowsInAWindowThatTakesIt) {
    load(server.url());
    Display* display = gdk_x11_display_get_xdisplay(gdk_display_get_default());
    Window view = Window(uintptr_t(KwBrowserGetNativeLayer(browser)));
    // The green background matches neither block, so a container that the page has not yet covered
    // cannot pass for the page.
    Window container = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 200, 120, 0,
                                           0, 0x00ff00);
    XMapWindow(display, container);
    XReparentWindow(display, view, container, 0, 0);
    XMapWindow(display, view);
    // Waits until the X server has carried out the requests, which Xlib would otherwise be free to
    // hold in its buffer.
    XSync(display, False);
    // The blue block's corner and the red block, as the page draws them.
    auto pixel = [&](int x, int y) {
        // Reads from the container and not from the view, so the page has to be showing inside it.
        // The mask leaves the 24 colour bits, and a failed read gives black, which is neither of
        // the expected colours.
        XImage* image = XGetImage(display, container, x, y, 1, 1, AllPlanes, ZPixmap);
        unsigned long value = image != nullptr ? XGetPixel(image, 0, 0) & 0xffffff : 0;
        if (image != nullptr)
            XDestroyImage(image);
        return value;
    };
    // The point (5, 5) lies in the blue block and (60, 60) in the red one. The page paints some
    // time after the window is mapped, so the check is repeated until both match.
    EXPECT_TRUE(TurnUntil([&] { return pixel(5, 5) == 0x0000ff && pixel(60, 60) == 0xff0000; }))
        << std::hex << pixel(5, 5) << " " << pixel(60, 60);
    // X destroys a window's children with it, so the view is moved out, far off the screen, before
    // the container goes. Otherwise the browser's window would vanish while the browser still uses
    // it.
    XReparentWindow(display, view, DefaultRootWindow(display), -32000, -32000);
    XDestroyWindow(display, container);
    XSync(display, False);
}

// Last: the page's web process stays busy with the endless script.
TEST_F(WebKitBrowserTest, AScriptThatNeverEndsFailsAfterTheBound) {
    ASSERT_TRUE(KwBrowserSetStringProperty(browser, kKwBrowserPropertyHtmlText, "<p>x</p>"));
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(evaluate("while (true) {}"), "<failed>");
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // The lower limit shows that the call failed by waiting, not by refusing the script at once.
    // The upper one is loose, to leave room for a slow machine.
    EXPECT_GE(seconds, 4.5);
    EXPECT_LT(seconds, 15);
}
