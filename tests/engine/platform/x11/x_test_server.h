// An X server of the test's own: Xvfb on a display number it picks itself, stopped with the object.
#pragma once

#include <string>
#include <sys/types.h>

// A test that needs a display starts one of these and fails, rather than skips, when no server
// starts: a machine without Xvfb must not pass the window tests unseen.
class XTestServer {
  public:
    XTestServer() = default;
    XTestServer(const XTestServer&) = delete;
    XTestServer& operator=(const XTestServer&) = delete;
    ~XTestServer() { stop(); }

    // One screen of the size given, 24 bits deep; false with the reason in error() when the
    // server did not start within ten seconds.
    bool start(int width = 1024, int height = 768);
    void stop();
    // ":N", for XOpenDisplay.
    const std::string& displayName() const { return display_name_; }
    const std::string& error() const { return error_; }

  private:
    pid_t pid_ = -1;
    std::string display_name_;
    std::string error_;
};
