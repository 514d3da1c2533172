// Input to pixels under the X server: the engine program runs a card of 200 controls in a window
// of a server of the benchmark's own (Xvfb, started as the window tests start theirs), driven
// through XTest and watched through XGetImage. Two measures: from a button press to the window
// showing the button in its new colour (the input latency; the target is one frame, 16 ms), and
// the frames a second while a control is dragged across the card, each step counted when the
// control shows at its new place.
#include "../../tests/engine/platform/x11/x_test_server.h"
#include "bench-support.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <sys/wait.h>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

// The card: a target button that each press recolours (red, green, red ...), a grid of 198
// buttons, and a sprite graphic that a click picks up: it then follows the mouse, 100 pixels
// below it.
constexpr const char* kStackScript = R"(script "RenderBench"
global gRed, gCarrying
on startUp
  set the title of this stack to "Render Bench"
  set the rect of this stack to 20,20,820,620
  set the backgroundColor of this stack to 255,255,255
  repeat with i = 0 to 197
    create button ("B" & i)
    put 40 * (i mod 20) + 2 into tLeft
    put 200 + 40 * (i div 20) + 2 into tTop
    set the rect of button ("B" & i) to tLeft, tTop, tLeft + 36, tTop + 36
    set the backgroundColor of button ("B" & i) to 200, 200, 120 + (i mod 100)
  end repeat
  create button "Target"
  set the rect of button "Target" to 20,20,220,120
  set the autoHilite of button "Target" to false
  set the showBorder of button "Target" to false
  set the label of button "Target" to empty
  set the backgroundColor of button "Target" to 0,160,0
  create graphic "Sprite"
  set the style of graphic "Sprite" to "rectangle"
  set the rect of graphic "Sprite" to 40,380,80,420
  set the opaque of graphic "Sprite" to true
  set the showBorder of graphic "Sprite" to false
  set the backgroundColor of graphic "Sprite" to 255,0,255
  set the visible of this stack to true
  go this stack
end startUp
on mouseDown
  if the short name of the target is "Sprite" then put true into gCarrying
  if the short name of the target is not "Target" then exit mouseDown
  put not gRed into gRed
  if gRed then set the backgroundColor of button "Target" to 255,0,0
  else set the backgroundColor of button "Target" to 0,160,0
end mouseDown
-- The presses come quicker than the double-click time.
on mouseDoubleDown
  mouseDown
end mouseDoubleDown
on mouseMove x, y
  if gCarrying then set the loc of graphic "Sprite" to x, y + 100
end mouseMove
)";

constexpr unsigned long kGreen = 0x00A000, kRed = 0xFF0000, kMagenta = 0xFF00FF;

// The server, the engine on it, and a connection of the benchmark's that drives and watches it.
class Session {
  public:
    static Session* get() {
        static std::unique_ptr<Session> session = [] {
            auto made = std::make_unique<Session>();
            return made->start() ? std::move(made) : nullptr;
        }();
        return session.get();
    }
    // The engine ends as its window is closed; killed when it has not within ten seconds.
    ~Session() {
        if (display_ != nullptr && window_ != 0) {
            XEvent close{};
            close.xclient.type = ClientMessage;
            close.xclient.window = window_;
            close.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
            close.xclient.format = 32;
            close.xclient.data.l[0] = long(XInternAtom(display_, "WM_DELETE_WINDOW", False));
            XSendEvent(display_, window_, False, NoEventMask, &close);
            XSync(display_, False);
        }
        if (engine_ > 0) {
            auto end = Clock::now() + std::chrono::seconds(10);
            while (waitpid(engine_, nullptr, WNOHANG) != engine_) {
                if (Clock::now() > end) {
                    kill(engine_, SIGKILL);
                    waitpid(engine_, nullptr, 0);
                    break;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        }
        if (display_ != nullptr)
            XCloseDisplay(display_);
        if (!folder_.empty())
            std::system(("rm -rf '" + folder_ + "'").c_str());
    }

    // The pixel of the card at (x, y).
    unsigned long pixel(int x, int y) {
        XImage* image = XGetImage(display_, window_, x, y, 1, 1, AllPlanes, ZPixmap);
        if (image == nullptr)
            return ~0ul;
        unsigned long value = XGetPixel(image, 0, 0) & 0xFFFFFF;
        XDestroyImage(image);
        return value;
    }
    // Waits until the card's pixel is the colour; false after a second.
    bool waitForPixel(int x, int y, unsigned long colour) {
        auto end = Clock::now() + std::chrono::seconds(1);
        while (pixel(x, y) != colour)
            if (Clock::now() > end)
                return false;
        return true;
    }
    void moveTo(int x, int y) {
        XTestFakeMotionEvent(display_, DefaultScreen(display_), origin_x_ + x, origin_y_ + y, 0);
        XFlush(display_);
    }
    void button(bool press) {
        XTestFakeButtonEvent(display_, 1, press ? True : False, 0);
        XFlush(display_);
    }

  private:
    bool start() {
        if (!server_.start(1024, 768))
            return false;
        char pattern[] = "/tmp/orvane-bench-XXXXXX";
        if (mkdtemp(pattern) == nullptr)
            return false;
        folder_ = pattern;
        std::string program = folder_ + "/orvane";
        std::ofstream(folder_ + "/stack.txt") << kStackScript;
        std::string build = "cp '" + KwBenchEnginePath() + "' '" + program + "' && '" +
                            ORVANE_SOURCE_DIR "/tools/make-capsule' build -o '" + program +
                            ".dat' --main '" + folder_ + "/stack.txt'";
        if (std::system(build.c_str()) != 0)
            return false;
        engine_ = fork();
        if (engine_ == 0) {
            setenv("DISPLAY", server_.displayName().c_str(), 1);
            execl(program.c_str(), program.c_str(), nullptr);
            _exit(127);
        }
        // A window not yet shown refuses to be read; that is no reason to stop.
        XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
        display_ = XOpenDisplay(server_.displayName().c_str());
        return engine_ > 0 && display_ != nullptr && findWindow();
    }
    std::string titleOf(Window window) {
        Atom type = 0;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        std::string title;
        if (XGetWindowProperty(display_, window, XInternAtom(display_, "_NET_WM_NAME", False), 0,
                               64, False, XInternAtom(display_, "UTF8_STRING", False), &type,
                               &format, &count, &after, &data) == Success &&
            data != nullptr)
            title.assign(reinterpret_cast<char*>(data), count);
        if (data != nullptr)
            XFree(data);
        return title;
    }
    // The engine's window once it shows the whole card.
    bool findWindow() {
        auto end = Clock::now() + std::chrono::seconds(30);
        while (Clock::now() < end) {
            Window root = 0, parent = 0, *children = nullptr;
            unsigned count = 0;
            if (XQueryTree(display_, DefaultRootWindow(display_), &root, &parent, &children,
                           &count)) {
                for (unsigned i = 0; i < count && window_ == 0; ++i)
                    if (titleOf(children[i]) == "Render Bench")
                        window_ = children[i];
                XFree(children);
            }
            if (window_ != 0 && pixel(60, 400) == kMagenta && pixel(120, 70) == kGreen) {
                Window child = 0;
                XTranslateCoordinates(display_, window_, DefaultRootWindow(display_), 0, 0,
                                      &origin_x_, &origin_y_, &child);
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }

    XTestServer server_;
    std::string folder_;
    pid_t engine_ = -1;
    Display* display_ = nullptr;
    Window window_ = 0;
    int origin_x_ = 0, origin_y_ = 0;
};

double SecondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// A press on the target until the window shows it recoloured; the release follows untimed.
void ClickToRepaint(benchmark::State& state) {
    Session* session = Session::get();
    if (session == nullptr) {
        state.SkipWithError("no X server or no engine window (is Xvfb installed?)");
        return;
    }
    session->moveTo(120, 70);
    unsigned long next = session->pixel(120, 70) == kGreen ? kRed : kGreen;
    for (auto _ : state) {
        auto start = Clock::now();
        session->button(true);
        if (!session->waitForPixel(120, 70, next)) {
            state.SkipWithError("the click was never shown");
            break;
        }
        state.SetIterationTime(SecondsSince(start));
        session->button(false);
        next = next == kGreen ? kRed : kGreen;
    }
}
BENCHMARK(ClickToRepaint)->UseManualTime()->Iterations(200)->Unit(benchmark::kMillisecond);

// The sprite carried 8 pixels a step across the grid, back and forth, the pointer above it
// passing over the grid's buttons; each step counts when the column the sprite newly covers
// shows it.
void DragAcrossTheCard(benchmark::State& state) {
    Session* session = Session::get();
    if (session == nullptr) {
        state.SkipWithError("no X server or no engine window (is Xvfb installed?)");
        return;
    }
    int x = 60, step = 8;
    session->moveTo(x, 400);
    session->button(true);
    session->button(false);
    session->moveTo(x, 300);
    double total = 0;
    for (auto _ : state) {
        if (x + step > 740 || x + step < 60)
            step = -step;
        x += step;
        auto start = Clock::now();
        session->moveTo(x, 300);
        if (!session->waitForPixel(step > 0 ? x + 15 : x - 16, 400, kMagenta)) {
            state.SkipWithError("the sprite did not follow");
            break;
        }
        double seconds = SecondsSince(start);
        total += seconds;
        state.SetIterationTime(seconds);
    }
    if (total > 0)
        state.counters["frames_per_second"] = double(state.iterations()) / total;
}
BENCHMARK(DragAcrossTheCard)->UseManualTime()->Iterations(300)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
