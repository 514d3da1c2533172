// A browser widget in a real stack window: the engine program, under the test's own X server,
// shows a widget of the test's browser widget module (test-browser-widget.ovm, made by the build)
// that loads a page from a loopback HTTP server of the test's own; the stack's script reads the
// page's title through JavaScript and hears the page's call of a function the widget gave it, and
// the window shows the page where the widget is. Regenerate the stored image with
// ORVANE_WRITE_GOLDEN=<folder> set, and look at what it wrote.
#include "engine_run.h"
#include "x_test_capture.h"
#include "x_test_server.h"
#include "x_test_windows.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <utility>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr const char* kTitle = "Browser Widget Test";
constexpr int kWidth = 240, kHeight = 160;

// A title, a blue block, a line of text and a button; on load the page calls the widget's
// function with a text and a number, and a press of the button calls it again.
constexpr const char* kPage = R"page(<html><head><title>Orvane widget page</title></head>
<body style="margin:0;background:#ffffff;font:14px sans-serif" onload="orvaneCall('loaded', 42)">
<div style="width:120px;height:40px;background:#0000ff"></div>
<p style="margin:6px 0">Hello widget</p>
<button onclick="orvaneCall('pressed')">Press</button>
</body></html>
)page";

// The widget at 20,20 to 220,140 of the card, showing the address in url.txt; what reaches the
// script goes to log.txt, one line each, and the script quits once the test leaves a file named
// "finish".
constexpr const char* kStackScript = R"(script "BrowserWidgetTest"
on startUp
  set the title of this stack to "Browser Widget Test"
  set the rect of this stack to 100,100,340,260
  set the backgroundColor of this stack to 236,236,236
  load extension from file ")" ORVANE_SCRIPT_FIXTURES R"(/test-browser-widget.ovm"
  set the visible of this stack to true
  go this stack
  create widget "Page" as "com.orvane.tests.browserwidget"
  set the rect of widget "Page" to 20,20,220,140
  set the javaScriptHandlers of widget "Page" to "orvaneCall"
  set the pageUrl of widget "Page" to url "file:url.txt"
  send "checkFinish" to me in 100 milliseconds
end startUp
on browserRequest pType, pState, pUrl
  if pType is 0 and pState is 1 and pUrl ends with "/page.html" then
    logLine "title:" && the javaScript["document.title"] of widget "Page"
  end if
end browserRequest
on orvaneCall pWhat, pNumber
  logLine "call:" && pWhat && pNumber
end orvaneCall
on checkFinish
  if there is a file "finish" then quit 0
  send "checkFinish" to me in 100 milliseconds
end checkFinish
command logLine pText
  put pText & return after url "file:log.txt"
end logLine
)";

// "python3 -m http.server" on a free loopback port, serving the folder; stopped with the object.
class PageServer {
  public:
    ~PageServer() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    // The address of the file in the folder, or empty when the server did not start in time.
    std::string start(const std::string& folder, const std::string& file) {
        std::string output = folder + "/server.txt";
        pid_ = fork();
        if (pid_ == 0) {
            if (freopen(output.c_str(), "w", stdout) == nullptr)
                _exit(126);
            execlp("python3", "python3", "-u", "-m", "http.server", "--bind", "127.0.0.1", "--directory",
                   folder.c_str(), "0", static_cast<char*>(nullptr));
            _exit(127);
        }
        std::smatch port;
        std::string text;
        const std::regex serving("port ([0-9]+)");
        if (pid_ < 0 || !WaitFor([&] { return std::regex_search(text = ReadFile(output), port, serving); }, 20000))
            return "";
        return "http://127.0.0.1:" + port[1].str() + "/" + file;
    }

  private:
    pid_t pid_ = -1;
};

// WebKit confines its web processes with bubblewrap, which needs user namespaces.
bool WebProcessesCanStart(std::string& r_reason) {
    if (std::system("bwrap --unshare-all --ro-bind / / true > /dev/null 2>&1") != 0) {
        r_reason = "bubblewrap cannot make the web processes' sandbox here";
        return false;
    }
    return true;
}

// The leak checker's options of this run, with what WebKit and GTK keep to the end left out, and
// the threads' TLS unscanned: the checker's tracer faults on the dynamic TLS of WebKit's libraries,
// which the browser's companion library brings in at run time.
std::pair<std::string, std::string> LeakCheckOptions() {
    const char* options = std::getenv("LSAN_OPTIONS");
    std::string text = options != nullptr && *options != '\0' ? std::string(options) + ":" : "";
    return {"LSAN_OPTIONS", text + "use_tls=0:suppressions=" ORVANE_SOURCE_DIR "/tests/fixtures/platform/webkit-lsan.supp"};
}

class X11BrowserWidgetTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string reason;
        if (!WebProcessesCanStart(reason))
            GTEST_SKIP() << reason;
        ASSERT_TRUE(server_.start(640, 480)) << server_.error();
        display_ = XOpenDisplay(server_.displayName().c_str());
        ASSERT_NE(display_, nullptr);
    }
    void TearDown() override {
        if (display_ != nullptr)
            XCloseDisplay(display_);
    }
    XTestServer server_;
    Display* display_ = nullptr;
};

} // namespace

TEST_F(X11BrowserWidgetTest, APageLoadsRunsItsScriptCallsTheScriptAndShowsInTheWidget) {
    EngineRun engine;
    ASSERT_TRUE(engine.prepare(kStackScript));
    std::string site = engine.folder + "/site";
    std::filesystem::create_directories(site);
    std::ofstream(site + "/page.html") << kPage;
    PageServer pages;
    std::string url = pages.start(site, "page.html");
    ASSERT_FALSE(url.empty()) << "the page server did not start";
    std::ofstream(engine.folder + "/url.txt") << url;

    // The web processes keep their caches and settings in the run's own folder.
    EngineRun::Environment environment{
        {"GTK_THEME", "Adwaita"}, {"GSETTINGS_BACKEND", "memory"}, {"NO_AT_BRIDGE", "1"}, LeakCheckOptions()};
    for (const char* name : {"HOME", "XDG_RUNTIME_DIR", "XDG_CACHE_HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME"}) {
        std::string path = engine.folder + "/" + name;
        std::filesystem::create_directories(path);
        std::filesystem::permissions(path, std::filesystem::perms::owner_all);
        environment.emplace_back(name, path);
    }
    ASSERT_GT(engine.pid = engine.launch(server_.displayName(), environment), 0);

    // The web process needs a while to start: the page's call and its title come when they come.
    std::string log;
    bool heard = WaitFor(
        [&] {
            log = ReadFile(engine.folder + "/log.txt");
            return log.find("title:") != std::string::npos && log.find("call:") != std::string::npos;
        },
        60000);
    ASSERT_TRUE(heard) << "the script heard: " << log << "\nprogram output: "
                       << ReadFile(engine.folder + "/output.txt");
    EXPECT_NE(log.find("title: Orvane widget page\n"), std::string::npos) << log;
    EXPECT_NE(log.find("call: loaded 42\n"), std::string::npos) << log;

    // The page in the widget's place: the blue block at its top left, the card around it.
    Window window = xtest::FindShownWindow(display_, kTitle);
    ASSERT_NE(window, 0u) << "no window titled " << kTitle;
    std::vector<uint32_t> pixels;
    auto at = [&](int x, int y) { return pixels[size_t(y) * kWidth + size_t(x)] & 0xFFFFFFu; };
    EXPECT_TRUE(WaitFor(
        [&] {
            pixels = xtest::Capture(display_, window, kWidth, kHeight);
            return pixels.size() == size_t(kWidth) * kHeight && at(25, 25) == 0x0000FFu;
        },
        20000))
        << "the page never showed in the widget";
    ASSERT_EQ(pixels.size(), size_t(kWidth) * kHeight);
    EXPECT_EQ(at(10, 10), 0xECECECu);
    EXPECT_EQ(at(139, 25), 0x0000FFu);
    EXPECT_EQ(at(141, 25), 0xFFFFFFu);
    // Once two looks agree the page is drawn whole. Text and the button are drawn by the web
    // process's fonts and theme: a little leeway.
    std::vector<uint32_t> before;
    WaitFor(
        [&] {
            before = std::exchange(pixels, xtest::Capture(display_, window, kWidth, kHeight));
            return before == pixels;
        },
        5000);
    xtest::ExpectMatchesGolden("x11-browser-widget.png", pixels, kWidth, kHeight, 48);

    std::ofstream(engine.folder + "/finish") << "";
    EXPECT_EQ(engine.finish(30000), 0) << ReadFile(engine.folder + "/output.txt");
}
