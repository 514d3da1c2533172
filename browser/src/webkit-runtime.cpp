// The WebKitGTK runtime: the shared web context, GLib's work dispatched from the host's run loop,
// the thread that wakes the host's wait while browsers live, and bounded waits.
#include "webkit-runtime.h"

#include "browser-objects.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

WebKitWebContext* s_context = nullptr;
uint32_t s_live = 0;

// GLib's sources are not among what the host's wait sleeps on, so while a browser lives a thread
// breaks that wait this often; the run-loop action then dispatches what GLib has ready.
constexpr auto kWakeInterval = std::chrono::milliseconds(10);

class WakeThread {
  public:
    // A browser still alive as the process exits leaves the thread running: it stops here.
    ~WakeThread() { stop(); }
    void start() {
        std::lock_guard<std::mutex> lock(mutex_);
        running_ = true;
        thread_ = std::thread([this] { run(); });
    }
    void stop() {
        if (!thread_.joinable())
            return;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            running_ = false;
        }
        changed_.notify_all();
        thread_.join();
    }

  private:
    void run() {
        std::unique_lock<std::mutex> lock(mutex_);
        while (!changed_.wait_for(lock, kWakeInterval, [this] { return !running_; }))
            KwBrowserBreakWait();
    }
    std::mutex mutex_;
    std::condition_variable changed_;
    bool running_ = false;
    std::thread thread_;
};
WakeThread s_waker;

void DispatchReady(void*) {
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
}

void DispatchPending() {
    KwBrowserRunDispatch(DispatchReady, nullptr);
}

void DispatchAction(void*) {
    DispatchPending();
}

} // namespace

bool KwWebKitRuntimeReady() {
    return gdk_display_get_default() != nullptr;
}

WebKitWebContext* KwWebKitContext() {
    if (s_context == nullptr) {
        s_context = webkit_web_context_get_default();
        // Web content runs confined: a page that breaks its web process gets no further.
        webkit_web_context_set_sandbox_enabled(s_context, TRUE);
    }
    return s_context;
}

void KwWebKitRuntimeRetain() {
    if (s_live++ > 0)
        return;
    KwBrowserAddRunloopAction(DispatchAction, nullptr);
    s_waker.start();
}

void KwWebKitRuntimeRelease() {
    if (s_live == 0 || --s_live > 0)
        return;
    s_waker.stop();
    KwBrowserRemoveRunloopAction(DispatchAction, nullptr);
}

bool KwWebKitWaitUntil(const std::function<bool()>& done, double seconds) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    for (;;) {
        DispatchPending();
        if (done())
            return true;
        if (std::chrono::steady_clock::now() >= deadline || !KwBrowserWaitTurn())
            return false;
    }
}
