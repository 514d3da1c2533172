// Running the engine program under the tests' X server and typing into its windows.
#include "x_test_engine.h"

#include <X11/XKBlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace xtest {

// Runs the engine program as a child process in a throwaway folder and drives its windows from the
// test with faked key events. EngineRun::start makes the folder, puts the program, the script and
// its capsule there, and forks; finish, readFile and the destructor then work from folder_ and
// pid_. A test that wants the exit status calls finish before the object goes, because the
// destructor gives a running program no time and removes the folder. WaitFor asks before it looks
// at the clock, so even a wait of 0 checks once.
bool WaitFor(const std::function<bool()>& done, int milliseconds) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

static std::string Title(Display* display, Window window) {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::string title;
    // The length 256 counts 32-bit units, so up to 1024 bytes of title are read. A window without
    // the property gives an empty title.
    if (XGetWindowProperty(display, window, XInternAtom(display, "_NET_WM_NAME", False), 0, 256,
                           False, XInternAtom(display, "UTF8_STRING", False), &type, &format,
                           &count, &after, &data) == Success &&
        data != nullptr)
        title.assign(reinterpret_cast<char*>(data), count);
    if (data != nullptr)
        XFree(data);
    return title;
}

// Windows of the engine come and go while the test looks at them: a request about one that has
// just gone is no failure of the test.
static int IgnoreError(Display*, XErrorEvent*) {
    return 0;
}

Window FindShownWindow(Display* display, const std::string& title) {
    // Xlib's default handler ends the process on an error, and a window may vanish between
    // XQueryTree and the requests below. The handler is process-wide and stays set after the
    // return.
    XSetErrorHandler(IgnoreError);
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    Window found = 0;
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) {
        for (unsigned i = 0; i < count && found == 0; ++i) {
            XWindowAttributes attributes{};
            if (Title(display, children[i]) == title &&
                XGetWindowAttributes(display, children[i], &attributes) &&
                attributes.map_state == IsViewable)
                found = children[i];
        }
        XFree(children);
    }
    return found;
}

static void Press(Display* display, KeyCode code, bool down) {
    // The 10 is a delay in milliseconds before the server acts on the event.
    XTestFakeKeyEvent(display, code, down ? True : False, 10);
    XSync(display, False);
}

void TypeKey(Display* display, KeySym key, const std::vector<KeySym>& modifiers) {
    for (KeySym modifier : modifiers)
        Press(display, XKeysymToKeycode(display, modifier), true);
    KeyCode code = XKeysymToKeycode(display, key);
    Press(display, code, true);
    Press(display, code, false);
    // Modifiers are released in reverse, so Control then Shift going down come up as Shift then
    // Control.
    for (auto modifier = modifiers.rbegin(); modifier != modifiers.rend(); ++modifier)
        Press(display, XKeysymToKeycode(display, *modifier), false);
}

void TypeText(Display* display, const std::string& text) {
    for (char c : text) {
        // Latin-1 keysyms are the characters' codes.
        KeySym key = KeySym(static_cast<unsigned char>(c));
        KeyCode code = XKeysymToKeycode(display, key);
        // Level 0 is the unshifted symbol. On a US layout 'A' shares its key with 'a', level 0
        // gives 'a', and the mismatch asks for Shift.
        bool shifted = XkbKeycodeToKeysym(display, code, 0, 0) != key;
        TypeKey(display, key, shifted ? std::vector<KeySym>{XK_Shift_L} : std::vector<KeySym>{});
    }
}

bool EngineRun::start(const std::string& stack_script, const std::string& display_name,
                      const std::vector<std::pair<std::string, std::string>>& environment) {
    char pattern[] = "/tmp/orvane-x11-XXXXXX";
    if (mkdtemp(pattern) == nullptr)
        return false;
    folder_ = pattern;
    std::string program = folder_ + "/orvane";
    // A hard link cannot cross file systems; the copy covers that case.
    if (link(ORVANE_PROGRAM, program.c_str()) != 0 &&
        std::system(("cp '" ORVANE_PROGRAM "' '" + program + "'").c_str()) != 0)
        return false;
    // The temporary stream closes at the end of this statement, so the script is complete before
    // make-capsule reads it.
    std::ofstream(folder_ + "/stack.txt") << stack_script;
    std::string build = "'" ORVANE_SOURCE_DIR "/tools/make-capsule' build -o '" + program +
                        ".dat' --main '" + folder_ + "/stack.txt'";
    if (std::system(build.c_str()) != 0)
        return false;
    pid_ = fork();
    if (pid_ == 0) {
        if (chdir(folder_.c_str()) != 0)
            _exit(126);
        setenv("DISPLAY", display_name.c_str(), 1);
        for (const auto& [name, value] : environment)
            setenv(name.c_str(), value.c_str(), 1);
        execl(program.c_str(), program.c_str(), nullptr);
        // _exit skips the test program's exit handlers in the child. A failed exec shows up as 127
        // from finish, since start has by then answered true.
        _exit(127);
    }
    return pid_ > 0;
}

int EngineRun::finish(int milliseconds) {
    int status = 0;
    bool ended = WaitFor([&] { return waitpid(pid_, &status, WNOHANG) == pid_; }, milliseconds);
    if (!ended) {
        kill(pid_, SIGKILL);
        // The killed child is still waited for, so that no zombie remains.
        waitpid(pid_, &status, 0);
    }
    pid_ = -1;
    // A program ended by a signal also gives -1, not just one that ran out of time.
    return ended && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string EngineRun::readFile(const std::string& name) const {
    std::ifstream in(folder_ + "/" + name);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

EngineRun::~EngineRun() {
    if (pid_ > 0)
        finish(0);
    if (!folder_.empty())
        std::system(("rm -rf '" + folder_ + "'").c_str());
}

} // namespace xtest
