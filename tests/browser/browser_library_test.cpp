// The browser library over a factory table of the tests' own: factory names, reference counts,
// the handlers a browser reports to, the run-loop actions and the allocator hooks.
#include "browser-factories.h"
#include "browser-objects.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Runs the browser library against fake engines and browsers that count or record what happens to
// them. The library looks engines up in s_table, whose working entry makes a RecordingFactory,
// which in turn makes RecordingBrowser objects. The counters and the s_ran list are shared by the
// whole file, so tests reset them or depend on their starting value. The fixture starts the
// library before each test body and ends it afterwards, and the tests call the public functions in
// between.
int s_destroyed = 0;

class RecordingBrowser : public KwBrowser {
  public:
    // Counting here lets a test see the exact release that deletes the browser.
    ~RecordingBrowser() override { s_destroyed++; }
    void* getNativeLayer() override { return this; }
    // The comma expression assigns first and then yields true, so one return statement does both.
    bool getRect(KwBrowserRect& r_rect) override { return (r_rect = rect_, true); }
    bool setRect(const KwBrowserRect& rect) override { return (rect_ = rect, true); }
    bool getBoolProperty(KwBrowserProperty, bool&) override { return false; }
    bool setBoolProperty(KwBrowserProperty, bool) override { return false; }
    bool getStringProperty(KwBrowserProperty, char*&) override { return false; }
    bool setStringProperty(KwBrowserProperty, const char*) override { return false; }
    bool goBack() override { return false; }
    bool goForward() override { return false; }
    bool goToURL(const char*) override { return true; }
    bool evaluateJavaScript(const char*, char*&) override { return false; }

  private:
    // Zeroed at the start, so a getRect before any setRect reads a zero rectangle.
    KwBrowserRect rect_{};
};

class RecordingFactory : public KwBrowserFactory {
  public:
    bool createBrowser(void*, void*, KwBrowserRef& r_browser) override {
        r_browser = new RecordingBrowser();
        return true;
    }
};

int s_created = 0;
// The count shows whether the library keeps a factory or makes a new one at each lookup.
bool CreateFactory(KwBrowserFactory*& r_instance) {
    s_created++;
    r_instance = new RecordingFactory();
    return true;
}
// Stands for an engine that cannot start, and leaves the result parameter unwritten.
bool FailToCreate(KwBrowserFactory*&) {
    return false;
}

// A first engine that cannot start, then one that can: the default passes over the first.
KwBrowserFactoryEntry s_table[] = {
    {"Missing", nullptr, FailToCreate},
    {"CEF", nullptr, CreateFactory},
    {nullptr, nullptr, nullptr},
};

struct BrowserLibraryTest : testing::Test {
    void SetUp() override {
        ASSERT_TRUE(KwBrowserLibraryInitialize());
        // Cleared after the library has started, so each test counts only what its own body
        // causes.
        s_created = s_destroyed = 0;
    }
    void TearDown() override { KwBrowserLibraryFinalize(); }
};

} // namespace

// Has external linkage, outside the unnamed namespace, because the library finds its engines by
// calling this function. The row of nulls in s_table marks the end.
KwBrowserFactoryEntry* KwBrowserFactoryTable() {
    return s_table;
}

TEST_F(BrowserLibraryTest, FactoryNames) {
    KwBrowserFactoryRef by_default = nullptr, factory = nullptr;
    ASSERT_TRUE(KwBrowserFactoryGet(nullptr, by_default));
    // Null, the empty name and "Default" all pass over "Missing" and settle on "CEF". Asking for
    // that engine directly, in either case, must give the same object.
    for (const char* name : {"Default", "", "cef", "CEF"}) {
        // Cleared each time round, so a pointer left from the previous name cannot satisfy the
        // comparison.
        factory = nullptr;
        EXPECT_TRUE(KwBrowserFactoryGet(name, factory)) << name;
        EXPECT_EQ(factory, by_default) << name;
    }
    EXPECT_EQ(s_created, 1); // made on first use and kept
    // Three ways to fail: an entry whose engine cannot start, a name not in the table, and a mere
    // prefix of "CEF", which shows that whole names are compared.
    for (const char* name : {"Missing", "Other", "CE"})
        EXPECT_FALSE(KwBrowserFactoryGet(name, factory)) << name;
    KwBrowserRef browser = nullptr;
    EXPECT_FALSE(KwBrowserFactoryCreateBrowser(nullptr, nullptr, nullptr, browser));
}

TEST_F(BrowserLibraryTest, ABrowserRetainedTwiceClosesAtTheSecondRelease) {
    KwBrowserFactoryRef factory = nullptr;
    KwBrowserRef browser = nullptr;
    ASSERT_TRUE(KwBrowserFactoryGet("default", factory));
    ASSERT_TRUE(KwBrowserFactoryCreateBrowser(factory, nullptr, nullptr, browser));
    KwBrowserRect rect{1, 2, 30, 40}, read{};
    EXPECT_TRUE(KwBrowserSetRect(browser, rect));
    EXPECT_TRUE(KwBrowserGetRect(browser, read));
    EXPECT_EQ(read.right, 30);
    // Creation gives one reference and this adds a second. The first release leaves one, so
    // nothing is destroyed yet; the next reaches zero and deletes the browser.
    EXPECT_EQ(KwBrowserRetain(browser), browser);
    KwBrowserRelease(browser);
    EXPECT_EQ(s_destroyed, 0);
    KwBrowserRelease(browser);
    EXPECT_EQ(s_destroyed, 1);
    // A null browser is accepted by every call here: release does nothing, and the others report
    // false or null.
    KwBrowserRelease(nullptr);
    KwBrowserRect none{};
    EXPECT_FALSE(KwBrowserGetRect(nullptr, none));
    EXPECT_FALSE(KwBrowserGoToURL(nullptr, "about:blank"));
    EXPECT_EQ(KwBrowserGetNativeLayer(nullptr), nullptr);
}

namespace {
struct Heard {
    std::vector<std::string> events;
};
void OnRequest(void* context, KwBrowserRef, KwBrowserRequestType type, KwBrowserRequestState state,
               bool frame, const char* url, const char* error) {
    // Writes one event as type, state, frame or main, url, and then the error if there is one. A
    // failed navigation in a frame therefore begins "0,2,frame," and ends with ",refused".
    static_cast<Heard*>(context)->events.push_back(
        std::to_string(type) + "," + std::to_string(state) + (frame ? ",frame," : ",main,") + url +
        (error != nullptr ? std::string(",") + error : ""));
}
void OnJavaScript(void* context, KwBrowserRef, const char* handler, KwBrowserListRef arguments) {
    uint32_t size = 0;
    KwBrowserListGetSize(arguments, size);
    static_cast<Heard*>(context)->events.push_back(std::string(handler) + "/" +
                                                   std::to_string(size));
}
} // namespace

TEST_F(BrowserLibraryTest, EventsReachTheHandlersUntilTheyAreRemoved) {
    // Made directly, without a factory. It starts with one reference, which the release at the end
    // of the test drops.
    RecordingBrowser* browser = new RecordingBrowser();
    Heard heard;
    ASSERT_TRUE(KwBrowserSetRequestHandler(browser, OnRequest, &heard));
    ASSERT_TRUE(KwBrowserSetJavaScriptHandler(browser, OnJavaScript, &heard));
    browser->onNavigationBegin(false, "http://a/");
    browser->onNavigationFailed(true, "http://b/", "refused");
    browser->onDocumentLoadComplete(false, "http://a/");
    browser->onNavigationRequestUnhandled(false, "mailto:x");
    KwBrowserListRef arguments = nullptr;
    ASSERT_TRUE(KwBrowserListCreate(arguments, 2));
    // The call only lends the list to the handler: the test still owns it, uses it again below and
    // releases it itself.
    browser->onJavaScriptCall("tell", arguments);
    EXPECT_EQ(heard.events,
              (std::vector<std::string>{"0,0,main,http://a/", "0,2,frame,http://b/,refused",
                                        "1,1,main,http://a/", "0,3,main,mailto:x", "tell/2"}));
    // A null handler removes the old one. The two events sent after this must go nowhere, so the
    // count stays at 5.
    ASSERT_TRUE(KwBrowserSetRequestHandler(browser, nullptr, nullptr));
    ASSERT_TRUE(KwBrowserSetJavaScriptHandler(browser, nullptr, nullptr));
    browser->onNavigationComplete(false, "http://c/");
    browser->onJavaScriptCall("tell", arguments);
    EXPECT_EQ(heard.events.size(), 5u);
    EXPECT_FALSE(KwBrowserSetRequestHandler(nullptr, OnRequest, &heard));
    KwBrowserListRelease(arguments);
    KwBrowserRelease(browser);
}

namespace {
std::vector<int> s_ran;
void ActionOne(void*) {
    s_ran.push_back(1);
}
// Removes itself and the first action while the actions run.
void ActionTwo(void*) {
    s_ran.push_back(2);
    KwBrowserRemoveRunloopAction(ActionTwo, nullptr);
    KwBrowserRemoveRunloopAction(ActionOne, nullptr);
}
} // namespace

TEST_F(BrowserLibraryTest, RunloopActionsCountTheirReferencesAndMayGoWhileRunning) {
    KwBrowserRunloopCallback run = nullptr;
    // Starts as a non-null pointer, so finding null afterwards proves that the library wrote it.
    void* context = this;
    ASSERT_TRUE(KwBrowserLibraryGetRunloopCallback(run, context));
    EXPECT_EQ(context, nullptr);
    run(context); // nothing registered: safe to call
    s_ran.clear();
    ASSERT_TRUE(KwBrowserAddRunloopAction(ActionOne, nullptr));
    ASSERT_TRUE(KwBrowserAddRunloopAction(ActionOne, nullptr)); // a second reference
    ASSERT_TRUE(KwBrowserAddRunloopAction(ActionTwo, nullptr));
    // The latest action runs first. ActionTwo records 2, removes itself and takes ActionOne from
    // two references to one; ActionOne then still runs in the same pass. The second pass finds
    // only ActionOne, which gives 2, 1, 1. Two references do not make an action run twice in a
    // pass.
    run(context);
    run(context);
    // ActionTwo went after its first run; ActionOne kept one reference.
    EXPECT_EQ(s_ran, (std::vector<int>{2, 1, 1}));
    // Drops the last reference, so the next pass has nothing to run.
    KwBrowserRemoveRunloopAction(ActionOne, nullptr);
    s_ran.clear();
    run(context);
    EXPECT_TRUE(s_ran.empty());
}

namespace {
int s_allocations = 0;
bool CountingAllocate(size_t size, void*& r_block) {
    s_allocations++;
    r_block = malloc(size);
    return r_block != nullptr;
}
bool FailingAllocate(size_t, void*&) {
    return false;
}
} // namespace

TEST_F(BrowserLibraryTest, AllocatorHooksAndTheirDefault) {
    KwBrowserLibrarySetAllocator(CountingAllocate);
    KwBrowserListRef list = nullptr;
    ASSERT_TRUE(KwBrowserListCreate(list, 3));
    // Creating a list with three slots asks the allocator for memory exactly once.
    EXPECT_EQ(s_allocations, 1);
    KwBrowserListRelease(list);
    KwBrowserLibrarySetAllocator(FailingAllocate);
    // A refusal by the allocator must come back as a false result from the create call.
    EXPECT_FALSE(KwBrowserListCreate(list, 3));
    // Null brings back the default allocator. The count staying at 1 shows that the counting hook
    // was not used again, and later tests need the default in place.
    KwBrowserLibrarySetAllocator(nullptr);
    ASSERT_TRUE(KwBrowserListCreate(list, 3));
    EXPECT_EQ(s_allocations, 1);
    KwBrowserListRelease(list);
}
