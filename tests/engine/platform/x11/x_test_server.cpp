// Starting and stopping the tests' own Xvfb: it writes the display number it took to a pipe.
#include "x_test_server.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

bool XTestServer::start(int width, int height) {
    stop();
    int channel[2];
    if (pipe2(channel, O_CLOEXEC) != 0) {
        error_ = "no pipe";
        return false;
    }
    std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    pid_ = fork();
    if (pid_ < 0) {
        error_ = "no fork";
        ::close(channel[0]);
        ::close(channel[1]);
        return false;
    }
    if (pid_ == 0) {
        // A test program that dies takes its server with it.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        // The server's end of the pipe must survive exec; its chatter goes nowhere.
        int descriptor = dup(channel[1]);
        int quiet = ::open("/dev/null", O_WRONLY);
        if (quiet >= 0) {
            dup2(quiet, STDOUT_FILENO);
            dup2(quiet, STDERR_FILENO);
        }
        std::string fd = std::to_string(descriptor);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(),
               "-nolisten", "tcp", "-noreset", static_cast<char*>(nullptr));
        _exit(127);
    }
    ::close(channel[1]);
    std::string number;
    for (;;) {
        pollfd entry{channel[0], POLLIN, 0};
        if (::poll(&entry, 1, 10000) <= 0)
            break;
        char c;
        ssize_t got = read(channel[0], &c, 1);
        if (got <= 0 || c == '\n')
            break;
        number += c;
    }
    ::close(channel[0]);
    if (number.empty()) {
        error_ = "Xvfb did not start (is the xvfb package installed?)";
        stop();
        return false;
    }
    display_name_ = ":" + number;
    // An engine program started on this server starts GTK, whose caches live until the process
    // ends: its leak check skips them, with full stacks so that only GTK's own frames match.
    setenv("LSAN_OPTIONS",
           "suppressions=" ORVANE_SOURCE_DIR "/tests/lsan-gtk.supp:fast_unwind_on_malloc=0", 1);
    return true;
}

void XTestServer::stop() {
    if (pid_ <= 0)
        return;
    kill(pid_, SIGTERM);
    int status;
    while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    pid_ = -1;
}
